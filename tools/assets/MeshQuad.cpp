/*
 * Packs four vertices by hand into a byte buffer and joins them with six indices into one flat,
 * textured rectangle.
 */
#include "tools/assets/MeshQuad.h"

#include <cstring>

namespace Tavo::DefaultAssets {

MeshFile::Piece MeshQuadPiece(const char* group, const char* name, float x, float y, float width, float height,
                              uint32_t colour, std::vector<std::pair<std::string, std::string>> properties)
{
    MeshFile::Piece piece;
    piece.mGroupName = group;
    piece.mName = name;
    piece.mProperties = std::move(properties);
    piece.mVertexFormat = kMeshVertexFormat;
    piece.mVertexCount = 4;
    piece.mVertices.assign(4 * MeshFile::kVertexSize, 0);
    for (int corner = 0; corner < 4; ++corner) {
        // Corner 0 is (x, y), 1 adds the width, 2 the height and 3 both.
        const float u = static_cast<float>(corner % 2);
        const float v = static_cast<float>(corner / 2);
        const float position[3] = {x + u * width, y + v * height, 0.0f};
        const float normal[3] = {0.0f, 0.0f, -1.0f};
        const float uv[2] = {u, v};
        // The offsets 0, 12, 24 and 28 must keep to the layout that kMeshVertexFormat announces.
        uint8_t* at = piece.mVertices.data() + static_cast<size_t>(corner) * MeshFile::kVertexSize;
        std::memcpy(at, position, sizeof(position));
        std::memcpy(at + 12, normal, sizeof(normal));
        std::memcpy(at + 24, &colour, sizeof(colour));
        std::memcpy(at + 28, uv, sizeof(uv));
    }
    // Both triangles share the edge 1-2 and wind the same way, so they face the same side.
    piece.mIndices = {0, 1, 2, 2, 1, 3};
    return piece;
}

}  // namespace Tavo::DefaultAssets
