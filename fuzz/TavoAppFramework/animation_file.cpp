// fuzz-deps: tavo_effects
// Animation files of any bytes: the loader must refuse or load them without reading past the
// data or allocating from an unchecked count or past its size limit, and whatever loads must
// play, loop, run its frame commands and draw for hundreds of updates without fault.
#include <cstddef>
#include <cstdint>
#include <string>

#include "TavoAppFramework/effects/anim/AnimPlayer.h"
#include "TavoAppFramework/graphics/Graphics.h"
#include "TavoAppFramework/graphics/MemoryImage.h"

namespace {

class FuzzAnimImages : public Tavo::AnimImageProvider {
public:
    Tavo::MemoryImage image;
    FuzzAnimImages() { image.Create(4, 4); }
    Tavo::Image* GetSharedImage(const std::string&, bool, bool* created) override {
        *created = false;
        return &image;
    }
    Tavo::Image* GetWhitePixel() override { return &image; }
};

class FuzzAnimListener : public Tavo::VexAnimListener {
public:
    void VexAnimStopped(int) override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FuzzAnimImages images;
    FuzzAnimListener listener;
    Tavo::VexAnim anim(1, &listener);
    anim.mImageProvider = &images;
    if (!anim.LoadBytes(data, size, "fuzz\\anim.vam"))
        return 0;
    Tavo::MemoryImage dest;
    dest.Create(16, 16);
    Tavo::Graphics g(&dest);
    anim.mInterpolate = (size & 1) != 0;
    anim.Play(0, true);
    // Enough updates for fast nested sprites to run their clocks and loop counts far out (an
    // overflow once took about a hundred), drawing now and then.
    for (int i = 0; i < 400; ++i) {
        anim.Update();
        if (i % 50 == 0)
            anim.Draw(&g);
    }
    anim.PlayLabel("a", true);
    anim.Update();
    anim.Draw(&g);
    return 0;
}
