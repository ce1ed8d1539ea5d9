// fuzz-deps: tavo_gles2
#include <cstddef>
#include <cstdint>
#include <string>

#include "TavoAppFramework/gles2/MeshFile.h"

// Parses the input as a mesh file and, when that succeeds, traps unless each piece holds 36 vertex
// elements per counted vertex and has only indices below its vertex count.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Tavo::MeshFile file;
    std::string error;
    if (file.Parse(data, size, error)) {
        for (const auto& piece : file.GetPieces()) {
            if (piece.mVertices.size() != static_cast<std::size_t>(piece.mVertexCount) * 36)
                __builtin_trap();
            for (std::uint16_t index : piece.mIndices)
                if (index >= piece.mVertexCount)
                    __builtin_trap();
        }
    }
    return 0;
}
