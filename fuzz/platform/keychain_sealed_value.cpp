// fuzz-deps: tavo_platform_linux
// Sealed personal values lie in the registry file, where anything may change them: open
// arbitrary text under a kept key. Whatever opens is a value; every text seals and opens back
// to itself, and a sealed text with any one character changed does not open.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/support/FuzzScratch.h"
#include "platform/linux/files/KeychainSealer.h"
#include "platform/linux/files/PrivateFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string folder = [] {
        const std::string path = FuzzScratchPath("keychain_sealed_value", true);
        Tavo::MakePrivateFolder(path);
        return path;
    }();
    Tavo::KeychainSealer sealer(folder, "Seal");
    const std::string text(reinterpret_cast<const char*>(data), size);
    (void)sealer.Open(text);
    const std::string sealed = sealer.Seal(text);
    if (sealed.empty() || sealer.Open(sealed) != text)
        __builtin_trap();
    if (size > 0) {
        std::string changed = sealed;
        char& c = changed[3 + data[0] % (changed.size() - 3)];
        c = c == '0' ? '1' : '0';
        if (sealer.Open(changed).has_value())
            __builtin_trap();
    }
    return 0;
}
