// fuzz-deps: tavo_effects
// Animation mod files of any bytes: both passes run over a small valid animation; a load
// must end with success or a message, whatever the commands, patterns and parameters.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/TavoAppFramework/effects/WriterNames.h"
#include "TavoAppFramework/effects/anim/AnimPlayer.h"
#include "TavoAppFramework/graphics/MemoryImage.h"

namespace {

// One image "ball.png" and a main sprite of two frames with a "playsample" command.
std::vector<std::uint8_t> FuzzModAnimation() {
    TavoTest::AnimFileWriter w;
    w.Header(6).I16(1).Image("ball.png").I16(0).U8(1).Sprite("main", 100, 2, 0, 1);
    w.U8(0x22).U8(1).AddImageObject(1, 0).U8(1).Str("playsample").Str("boom");
    w.U8(0x30).U8(1).Str("playsample").Str("bang");
    return w.bytes;
}

class FuzzModImages : public Tavo::AnimImageProvider {
public:
    Tavo::MemoryImage image;
    FuzzModImages() { image.Create(4, 4); }
    Tavo::Image* GetSharedImage(const std::string&, bool, bool* created) override {
        *created = false;
        return &image;
    }
    Tavo::Image* GetWhitePixel() override { return &image; }
};

bool FuzzModReadFile(const std::string&, std::vector<std::uint8_t>& bytes) {
    static const std::vector<std::uint8_t> animation = FuzzModAnimation();
    bytes = animation;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FuzzModImages images;
    Tavo::VexAnim anim(1, nullptr);
    anim.mImageProvider = &images;
    anim.mReadFile = &FuzzModReadFile;
    anim.LoadModText(std::string(reinterpret_cast<const char*>(data), size), "fuzz\\anim.txt");
    return 0;
}
