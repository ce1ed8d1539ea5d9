#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Tavo {

// Growable byte buffer for binary data (structured data, compressed files,
// saved records). Content length and both positions are counted in bits, so
// values may sit at any bit offset; bit k is bit (k mod 8) of byte k / 8.
// Multi-byte values are little-endian.
//
// Fixed-size reads never fail: bytes missing at the end read as 0 and the read
// position stops at the end. Strings, whose 16-bit count bounds them, read the
// same way: a text cut off by the end comes back padded with NULs to its
// declared length. Byte vectors and embedded buffers, whose 32-bit count could
// ask for gigabytes, only accept a count that fits in what is left; a larger
// count is treated as corrupt data: the value comes back empty and the read
// position moves to the end of the data. Any short read raises a sticky flag
// (HasReadError) so a caller can tell real data from the zero padding once it
// has read a whole record.
class Buffer {
public:
    // Longest text the 16-bit count of WriteString / WriteWideString can hold.
    static constexpr std::size_t kMaxStringLength = 0x7FFF;

    Buffer() = default;
    virtual ~Buffer() = default;

    // Owners pass buffers by reference; moves are fine, implicit copies are not.
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;
    // A moved-from buffer is left empty.
    Buffer(Buffer&& other) noexcept;
    Buffer& operator=(Buffer&& other) noexcept;

    // --- whole-buffer operations -------------------------------------------
    void Clear();                          // empty (capacity kept), positions 0
    void SeekFront();                      // read position = 0, read error cleared
    void Reserve(std::size_t byteCount);   // capacity becomes exactly byteCount when smaller
    void AllocZeroed(std::size_t byteCount);
    void Resize(std::size_t byteCount);
    void SetData(const std::vector<std::uint8_t>& bytes);
    void SetDataBytes(const void* bytes, std::size_t length);

    std::uint8_t* GetDataPtr();            // null when empty
    const std::uint8_t* GetDataPtr() const;
    std::uint8_t* GetDataPtrCopy() { return GetDataPtr(); }
    const std::vector<std::uint8_t>& GetData() const { return mData; }

    std::size_t GetDataLen() const { return static_cast<std::size_t>((mBitLength + 7) / 8); }
    bool AtEnd() const { return mReadBitPos >= mBitLength; }
    std::size_t GetBytesLeft() const;
    std::uint64_t GetBitLength() const { return mBitLength; }
    std::uint64_t GetWriteBitPos() const { return mWriteBitPos; }

    // UTF-8 content as a wide string: a leading byte-order mark is dropped and
    // decoding stops at the first invalid sequence. Does not use the read position.
    std::wstring ToWideString() const;

    // True once any read since the last rewind ran past the data or met a
    // count larger than the data left.
    bool HasReadError() const { return mReadError; }
    void ClearReadError() { mReadError = false; }

    // --- writers (append at the write position) ----------------------------
    void WriteByte(std::uint32_t value);
    void WriteUInt8(std::uint8_t value) { WriteByte(value); }
    void WriteChar(char value) { WriteByte(static_cast<std::uint8_t>(value)); }
    void WriteBoolean(bool value) { WriteByte(value ? 1u : 0u); }
    void WriteInt16(std::int16_t value);
    void WriteInt32(std::int32_t value);
    void WriteUInt32(std::uint32_t value);
    void WriteInt64(std::int64_t value);
    void WriteFloat(float value);
    void WriteDouble(double value);
    // Texts longer than kMaxStringLength units are cut to that length so the
    // stream stays readable; the writers return false when they had to cut.
    bool WriteString(const std::string& text);
    bool WriteWideString(const std::wstring& text);
    void WriteBytes(const void* bytes, std::size_t length);
    void WriteLine(const std::string& text);  // bytes, then CR LF
    void WriteByteVector(const std::vector<std::uint8_t>& bytes);
    void WriteBuffer(const Buffer& other);     // byte vector of the other's whole data

    // --- readers (advance the read position by 8 bits per byte read) -------
    std::uint8_t ReadByte();
    bool ReadBoolean() { return ReadByte() != 0; }
    char ReadChar() { return static_cast<char>(static_cast<std::int8_t>(ReadByte())); }
    std::int16_t ReadInt16();
    std::int16_t ReadInt16Copy() { return ReadInt16(); }
    std::int32_t ReadInt32();
    std::int32_t ReadInt32Copy() { return ReadInt32(); }
    std::uint32_t ReadUInt32() { return static_cast<std::uint32_t>(ReadInt32()); }
    float ReadFloat();
    std::int64_t ReadInt64();
    double ReadDouble();
    // Nine floats in storage order (row by row), as a 3x3 matrix keeps them.
    std::array<float, 9> ReadFloatArray9();
    // Two doubles narrowed to an (x, y) pair of floats.
    std::pair<float, float> ReadDoublePairAsFloats();

    std::string ReadString();
    std::wstring ReadWideString();
    void ReadBytes(void* destination, std::size_t length);  // missing bytes are 0
    std::string ReadLine();  // up to LF or NUL (consumed), CRs skipped
    // Replace the vector's contents with a counted block. Returns false (vector
    // empty, read position at the end) when the count exceeds the bytes left.
    bool ReadByteVector(std::vector<std::uint8_t>& bytes);
    // ReadByteVector into the other buffer's data; its read position is kept.
    bool ReadBuffer(Buffer& other);

    // Next bit to read. Public on purpose: owners align it or skip measured
    // chunks by setting it directly.
    std::uint64_t mReadBitPos = 0;

private:
    bool ReadOneByte(std::uint8_t& value);
    std::uint64_t ReadLittleEndian(int byteCount);
    // Reads the 16-bit string count; returns -1 when the count is unusable.
    std::int32_t ReadStringCount();
    void FailCountedRead();

    std::vector<std::uint8_t> mData;
    std::uint64_t mBitLength = 0;
    std::uint64_t mWriteBitPos = 0;
    bool mReadError = false;
};

}  // namespace Tavo
