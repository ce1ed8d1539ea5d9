/*
 * Converts between the bytes of a mesh file and a list of pieces, with little-endian numbers and
 * texts that carry a 16-bit length in front. Parse runs a bounds-checked reader over the header,
 * the groups and their pieces, and hands over the list only once all of them have been read. Write
 * produces the same layout as version 2, so a change to the order or width of a field must be made
 * on both sides.
 */
#include "TavoAppFramework/gles2/MeshFile.h"

#include <cstring>

namespace Tavo {

namespace {

// A cursor over bytes it does not own, which must outlive it. The position never passes the size,
// so the subtraction in Left cannot wrap. A failed number read leaves the position alone, while a
// failed Text may already have consumed its length.
class MeshReader {
public:
    MeshReader(const std::uint8_t* data, std::size_t size) : mData(data), mSize(size) {}

    std::size_t Left() const { return mSize - mPos; }
    bool Bytes(void* out, std::size_t count)
    {
        // Comparing with what is left, instead of adding count to the position, keeps a huge count
        // from overflowing.
        if (count > Left())
            return false;
        // An empty read may come with a null pointer, which memcpy does not allow even for zero
        // bytes.
        if (count > 0)
            std::memcpy(out, mData + mPos, count);
        mPos += count;
        return true;
    }
    bool U8(std::uint8_t& value) { return Bytes(&value, 1); }
    bool I16(std::int16_t& value)
    {
        std::uint8_t b[2];
        if (!Bytes(b, 2))
            return false;
        // The value is signed: bytes FF FF give -1, which is why callers refuse negative counts.
        // The largest count is 32767.
        value = static_cast<std::int16_t>(b[0] | b[1] << 8);
        return true;
    }
    bool U32(std::uint32_t& value)
    {
        std::uint8_t b[4];
        if (!Bytes(b, 4))
            return false;
        // Each byte is widened before the shift; a top byte of 0x80 or more would not fit a signed
        // int when shifted by 24.
        value = static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
                static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
        return true;
    }
    bool Text(std::string& text)
    {
        std::int16_t length = 0;
        if (!I16(length) || length < 0 || static_cast<std::size_t>(length) > Left())
            return false;
        text.assign(reinterpret_cast<const char*>(mData + mPos), static_cast<std::size_t>(length));
        mPos += static_cast<std::size_t>(length);
        return true;
    }

private:
    const std::uint8_t* mData;
    std::size_t mSize;
    std::size_t mPos = 0;
};

// Reads one piece in strict file order, each part starting where the last one ended. On failure
// the piece may be half filled, and Parse throws it away.
bool ReadMeshPiece(MeshReader& reader, MeshFile::Piece& piece, std::string& error)
{
    std::int16_t propertyCount = 0;
    if (!reader.Text(piece.mName) || !reader.I16(propertyCount) || propertyCount < 0) {
        error = "mesh file damaged: piece header";
        return false;
    }
    for (int i = 0; i < propertyCount; ++i) {
        std::pair<std::string, std::string> property;
        if (!reader.Text(property.first) || !reader.Text(property.second)) {
            error = "mesh file damaged: properties of piece \"" + piece.mName + "\"";
            return false;
        }
        piece.mProperties.push_back(std::move(property));
    }
    std::int16_t reserved = 0;
    std::int16_t vertexCount = 0;
    // The bytes must be there before the resize, so a damaged count cannot allocate more than the
    // file holds: 100 vertices need 3600 bytes.
    if (!reader.I16(reserved) || !reader.U32(piece.mVertexFormat) || !reader.I16(vertexCount) ||
        vertexCount < 0 ||
        static_cast<std::size_t>(vertexCount) * MeshFile::kVertexSize > reader.Left()) {
        error = "mesh file damaged: vertices of piece \"" + piece.mName + "\"";
        return false;
    }
    piece.mVertexCount = vertexCount;
    piece.mVertices.resize(static_cast<std::size_t>(vertexCount) * MeshFile::kVertexSize);
    // The result can be ignored because the check above has made sure of the room.
    reader.Bytes(piece.mVertices.data(), piece.mVertices.size());
    std::int16_t triangleCount = 0;
    // A triangle is three 2-byte indices, hence 6 bytes; this check also covers the unchecked
    // reads in the loop below.
    if (!reader.I16(triangleCount) || triangleCount < 0 ||
        static_cast<std::size_t>(triangleCount) * 6 > reader.Left()) {
        error = "mesh file damaged: triangles of piece \"" + piece.mName + "\"";
        return false;
    }
    piece.mIndices.resize(static_cast<std::size_t>(triangleCount) * 3);
    for (std::uint16_t& index : piece.mIndices) {
        std::uint8_t b[2];
        reader.Bytes(b, 2);
        index = static_cast<std::uint16_t>(b[0] | b[1] << 8);
        // With 4 vertices the highest index allowed is 3, and a piece without vertices can have no
        // triangles.
        if (index >= piece.mVertexCount) {
            error = "mesh file damaged: piece \"" + piece.mName +
                    "\" has a triangle index past its vertices";
            return false;
        }
    }
    return true;
}

void PutMeshU16(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

// The low half goes first: 0x11223344 is written as 44 33 22 11, the order U32 reads.
void PutMeshU32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    PutMeshU16(out, value & 0xFFFF);
    PutMeshU16(out, value >> 16);
}

void PutMeshText(std::vector<std::uint8_t>& out, const std::string& text)
{
    // The reader takes this length as signed, so a text reads back when it has at most 32767
    // bytes.
    PutMeshU16(out, static_cast<std::uint32_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
}

}  // namespace

bool MeshFile::Parse(const std::uint8_t* data, std::size_t size, std::string& error)
{
    // A failed parse therefore leaves the list empty, not with the pieces of an earlier file.
    mPieces.clear();
    // Null data is treated as zero bytes and fails at the magic number.
    MeshReader reader(data, data != nullptr ? size : 0);
    std::uint32_t magic = 0;
    std::uint32_t version = 0;
    if (!reader.U32(magic) || magic != kMagic) {
        error = "not a mesh file (wrong magic)";
        return false;
    }
    if (!reader.U32(version) || version >= kFirstUnsupportedVersion) {
        error = "mesh file version not supported";
        return false;
    }
    std::int16_t groupCount = 0;
    if (!reader.I16(groupCount) || groupCount < 0) {
        error = "mesh file damaged: group count";
        return false;
    }
    std::vector<Piece> pieces;
    for (int g = 0; g < groupCount; ++g) {
        std::string groupName;
        std::int16_t pieceCount = 0;
        if (!reader.Text(groupName) || !reader.I16(pieceCount) || pieceCount < 0) {
            error = "mesh file damaged: group header";
            return false;
        }
        for (int p = 0; p < pieceCount; ++p) {
            // In version 2 a byte before each piece says whether it is there. An absent one still
            // uses up a place in the count: a count of 3 with the bytes 1, 0, 1 gives two pieces.
            if (version == 2) {
                std::uint8_t present = 0;
                if (!reader.U8(present)) {
                    error = "mesh file damaged: piece header";
                    return false;
                }
                if (present == 0)
                    continue;
            }
            Piece piece;
            // The group's name lives on in its pieces alone, so a group without pieces leaves no
            // trace.
            piece.mGroupName = groupName;
            if (!ReadMeshPiece(reader, piece, error))
                return false;
            pieces.push_back(std::move(piece));
        }
    }
    mPieces = std::move(pieces);
    return true;
}

std::vector<std::uint8_t> MeshFile::Write(const std::vector<Piece>& pieces, bool absentPieces)
{
    std::vector<std::pair<std::string, std::vector<const Piece*>>> groups;
    for (const Piece& piece : pieces) {
        // Only neighbours share a group, which keeps the order of the pieces: groups A, A, B, A
        // are written as three groups, A, B and A.
        if (groups.empty() || groups.back().first != piece.mGroupName)
            groups.push_back({piece.mGroupName, {}});
        groups.back().second.push_back(&piece);
    }
    std::vector<std::uint8_t> out;
    PutMeshU32(out, kMagic);
    PutMeshU32(out, 2);
    PutMeshU16(out, static_cast<std::uint32_t>(groups.size()));
    for (const auto& group : groups) {
        PutMeshText(out, group.first);
        // The absent piece takes a place in the count, so a group of 3 is written as 4, and its
        // single 0 byte follows at once.
        PutMeshU16(out, static_cast<std::uint32_t>(group.second.size() + (absentPieces ? 1 : 0)));
        if (absentPieces)
            out.push_back(0);
        for (const Piece* piece : group.second) {
            out.push_back(1);
            PutMeshText(out, piece->mName);
            PutMeshU16(out, static_cast<std::uint32_t>(piece->mProperties.size()));
            for (const auto& property : piece->mProperties) {
                PutMeshText(out, property.first);
                PutMeshText(out, property.second);
            }
            // Fills the reserved field, which ReadMeshPiece reads and ignores.
            PutMeshU16(out, 0);
            PutMeshU32(out, piece->mVertexFormat);
            // The count and the bytes come from separate fields; mVertices must hold exactly
            // mVertexCount times kVertexSize bytes, or everything after it is read from the wrong
            // place.
            PutMeshU16(out, static_cast<std::uint32_t>(piece->mVertexCount));
            out.insert(out.end(), piece->mVertices.begin(), piece->mVertices.end());
            // Counted in triangles, so the list must hold a multiple of three: 6 indices are
            // written as 2.
            PutMeshU16(out, static_cast<std::uint32_t>(piece->mIndices.size() / 3));
            for (std::uint16_t index : piece->mIndices)
                PutMeshU16(out, index);
        }
    }
    return out;
}

}  // namespace Tavo
