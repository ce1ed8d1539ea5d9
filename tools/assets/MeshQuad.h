#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "TavoAppFramework/gles2/MeshFile.h"

namespace Tavo::DefaultAssets {

// Three-float position, normal, colour, one texture-coordinate pair: 36 bytes.
constexpr uint32_t kMeshVertexFormat = 0x152;

// A piece of two triangles over a rectangle (x, y, width, height), its texture coordinates from 0
// to 1 across it, its normal towards the viewer, every vertex in `colour`; vertices of the format
// kMeshVertexFormat.
MeshFile::Piece MeshQuadPiece(const char* group, const char* name, float x, float y, float width, float height,
                              uint32_t colour, std::vector<std::pair<std::string, std::string>> properties);

}  // namespace Tavo::DefaultAssets
