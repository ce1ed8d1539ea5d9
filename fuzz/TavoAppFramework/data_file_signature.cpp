// fuzz-deps: tavo_app
// A data file and its signature companion of any bytes through the signature check: it never
// reads past either, it never passes a companion whose signature text holds anything but
// hexadecimal digits, and white space in the data file never changes its answer.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/app/application/TavoApp.h"
#include "TavoAppFramework/core/Buffer.h"
#include "fuzz/support/FuzzBytesFileStore.h"
#include "tests/support/DataFileSigning.h"

namespace {

bool Verify(Tavo::TavoApp& app, const std::string& text)
{
    Tavo::Buffer buffer;
    buffer.SetDataBytes(text.data(), text.size());
    return app.VerifyDataFileSignature(buffer, "properties\\partner.xml");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Serves the companion the run gives it, and no other file.
    static FuzzBytesFileStore* store = nullptr;
    static Tavo::TavoApp* app = [] {
        Tavo::AppPlatform platform;
        auto files = std::make_unique<FuzzBytesFileStore>();
        files->path = "properties\\partner.xml.sig";
        store = files.get();
        platform.files = std::move(files);
        auto* made = new Tavo::TavoApp(std::move(platform));
        // The tests' key, which signed the seeds: a build without one refuses every file unread.
        made->SetSignatureKey(std::string(Tavo::test::kTestSignatureModulus),
                              std::string(Tavo::test::kTestSignatureExponent), 0);
        return made;
    }();
    if (size == 0)
        return 0;
    // The first byte is the companion's length, then the companion, then the data file.
    const std::size_t companionSize = std::min<std::size_t>(data[0], size - 1);
    store->bytes.assign(data + 1, data + 1 + companionSize);
    const std::string text(reinterpret_cast<const char*>(data + 1 + companionSize), size - 1 - companionSize);

    const bool passed = Verify(*app, text);
    std::string signature(store->bytes.begin(), store->bytes.begin() + std::min<std::size_t>(store->bytes.size(), 24));
    signature = signature.substr(0, signature.find('\0'));
    bool hex = !signature.empty();
    for (char c : signature)
        hex = hex && std::isxdigit(static_cast<unsigned char>(c));
    if (passed && !hex)
        __builtin_trap();
    std::string packed;
    for (char c : text)
        if (!std::isspace(static_cast<unsigned char>(c)))
            packed += c;
    if (Verify(*app, packed) != passed)
        __builtin_trap();
    return 0;
}
