// fuzz-deps: tavo_platform_linux
// The shell's settings files live in the user's folders where anything may change them:
// parse arbitrary text, and check that what was understood survives a write and a re-read, and
// that what is written is never taken for a damaged file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/linux/files/PrivateValueStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto values = Tavo::PrivateValueStore::Parse(text);
    const std::string written = Tavo::PrivateValueStore::Serialise(values);
    const auto again = Tavo::PrivateValueStore::Parse(written);
    if (again.size() != values.size() || Tavo::PrivateValueStore::Serialise(again) != written)
        __builtin_trap();
    if (!Tavo::PrivateValueStore::IsWholeStoreText(written))
        __builtin_trap();
    // A whole text loses no line to the parse: each of its values is there.
    if (Tavo::PrivateValueStore::IsWholeStoreText(text) && values.empty() != text.empty())
        __builtin_trap();
    (void)Tavo::PrivateValueStore::IsSafeStoreName(text);
    return 0;
}
