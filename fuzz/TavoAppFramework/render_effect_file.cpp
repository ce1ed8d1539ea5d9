// fuzz-deps: tavo_gles2
#include <cstddef>
#include <cstdint>
#include <string>

#include "TavoAppFramework/gles2/RenderEffectFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Tavo::RenderEffectFile file;
    std::string error;
    if (file.Parse(data, size, error)) {
        // A file that parses writes back to one that parses to the same techniques.
        const auto again = Tavo::RenderEffectFile::Write(file.GetTechniques());
        Tavo::RenderEffectFile second;
        if (!second.Parse(again.data(), again.size(), error) ||
            second.GetTechniques().size() != file.GetTechniques().size())
            __builtin_trap();
    }
    return 0;
}
