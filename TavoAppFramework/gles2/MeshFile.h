#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Tavo {

// The contents of a mesh file (magic 0x3DBEEF00, versions 0 to 2): groups of named pieces, each
// with text properties, a vertex format, 36-byte vertices and 16-bit triangle indices. All
// integers are little-endian; texts are a 16-bit length and that many bytes.
//
// Every count and length is checked against the bytes that remain, and every triangle index
// against the piece's vertex count, before anything is copied: a cut or damaged file is refused
// as a whole with a message, so whoever draws the pieces can trust the indices.
class MeshFile {
public:
    static constexpr std::uint32_t kMagic = 0x3DBEEF00;
    static constexpr std::uint32_t kFirstUnsupportedVersion = 3;
    static constexpr int kVertexSize = 36;

    struct Piece {
        std::string mGroupName;
        std::string mName;
        std::vector<std::pair<std::string, std::string>> mProperties;  // in file order
        std::uint32_t mVertexFormat = 0;
        int mVertexCount = 0;
        std::vector<std::uint8_t> mVertices;  // mVertexCount x kVertexSize bytes
        std::vector<std::uint16_t> mIndices;  // 3 per triangle, each below mVertexCount
    };

    // False with a message in error for a wrong magic, an unsupported version or a damaged
    // file; the pieces are then empty.
    bool Parse(const std::uint8_t* data, std::size_t size, std::string& error);
    const std::vector<Piece>& GetPieces() const { return mPieces; }

    // The file form (version 2) of the pieces, grouped by consecutive equal group names;
    // absentPieces adds a skipped (not present) piece before each group's first piece.
    static std::vector<std::uint8_t> Write(const std::vector<Piece>& pieces,
                                           bool absentPieces = false);

private:
    std::vector<Piece> mPieces;
};

}  // namespace Tavo
