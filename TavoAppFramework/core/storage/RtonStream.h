#pragma once

// Byte stream under the RTON writer and reader: one position used for both
// reading and writing, over either caller memory of a fixed size (not owned)
// or an owned byte vector that grows as it is written.
//
// Reads never go outside the data: a read that does not fit returns false,
// delivers zeros, leaves the position where it was and sets the sticky read
// error flag. Writes into caller memory never pass its capacity.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Tavo {

class RtonStream {
public:
    // Empty stream with owned storage.
    RtonStream() = default;
    // Takes over `bytes` as owned storage; position 0.
    explicit RtonStream(std::vector<std::uint8_t> bytes);
    // Over caller memory that the stream may write into; not owned.
    RtonStream(std::uint8_t* data, std::uint32_t capacity);
    // Over caller memory that must not change (resource-pack bytes, say):
    // every write into it is refused.
    static RtonStream OverReadOnly(const std::uint8_t* data, std::uint32_t capacity);

    RtonStream(const RtonStream&) = delete;
    RtonStream& operator=(const RtonStream&) = delete;
    RtonStream(RtonStream&&) noexcept = default;
    RtonStream& operator=(RtonStream&&) noexcept = default;

    bool IsExternal() const { return mExternal != nullptr; }
    bool IsWritable() const { return mExternal == nullptr || mExternalWritable != nullptr; }
    // The stream's data: the caller memory, or the owned bytes.
    const std::uint8_t* GetData() const { return mExternal ? mExternal : mOwned.data(); }
    // Size of the data: the caller memory's capacity, or the owned bytes' count.
    std::uint32_t GetSize() const {
        return mExternal ? mExternalCapacity : static_cast<std::uint32_t>(mOwned.size());
    }
    // Bytes from the position to the end of the data (0 when past it).
    std::uint32_t GetBytesLeft() const { return mPosition < GetSize() ? GetSize() - mPosition : 0; }
    // The owned storage (empty for a stream over caller memory).
    const std::vector<std::uint8_t>& GetOwnedBytes() const { return mOwned; }

    // Copies len bytes from the position into dst and advances. When fewer
    // bytes are left, dst is zero-filled, nothing moves and false is returned.
    bool Read(void* dst, std::uint32_t len);
    // Copies len bytes to the position and advances. Owned storage first grows
    // zero-filled to position + len (it never shrinks), so a write may also go
    // back over earlier bytes. Caller memory must hold the whole write; when it
    // cannot (or is read-only) nothing is written and false is returned.
    bool Write(const void* src, std::uint32_t len);
    // As Write. len 0 succeeds at once; a null src only makes room (owned
    // storage grows zero-filled, existing bytes are kept) and advances, which
    // is how a stream is sized before it is filled directly.
    bool TryWrite(const void* src, std::uint32_t len);

    // Unsigned LEB-style varint: 7-bit groups, least significant first.
    void WriteVarUInt32(std::uint32_t value);
    // Reads a varint of at most 5 bytes; returns 0 and flags a read error when
    // the data ends first or the fifth byte still has its continuation bit.
    std::uint32_t ReadVarUInt32();
    bool TryReadVarUInt32(std::uint32_t& value);
    // The same for 64-bit values: 1 to 10 bytes.
    void WriteVarUInt64(std::uint64_t value);
    bool TryReadVarUInt64(std::uint64_t& value);

    // Varint byte count, then that many bytes. A count larger than the bytes
    // left fails without consuming anything.
    bool ReadString(std::string& text);

    // Varint character count, varint UTF-8 byte count, then the characters.
    // Characters are decoded within the byte count; a sequence the decoder
    // rejects gives a 0 character. The position always ends right after the
    // declared bytes, so one bad character cannot shift the rest of the stream.
    // Counts that cannot fit in the bytes left fail without consuming anything.
    bool ReadUtf8WString(std::wstring& text);
    // 1 to 4 bytes by the usual UTF-8 thresholds; nothing above U+10FFFF.
    void WriteUtf8CodePoint(std::uint32_t codePoint);
    // Varint character count, varint UTF-8 byte count, then the characters.
    // Characters above U+10FFFF (and negative units) have no encoding and are
    // left out of both counts. A null C string counts as empty.
    void WriteUtf8WString(const std::wstring& text);
    void WriteUtf8WString(const wchar_t* text);

    // True after any read that did not fit or a malformed varint or count.
    bool HasReadError() const { return mReadError; }
    // True after any write that could not be made.
    bool HasWriteError() const { return mWriteError; }
    void ClearErrors() {
        mReadError = false;
        mWriteError = false;
    }

    // Offset of the next byte to read or write. Public: writers and readers
    // set it directly to patch or revisit earlier bytes.
    std::uint32_t mPosition = 0;
    // Set on streams that are read; the plain byte operations ignore it.
    bool mReadMode = false;

private:
    // Makes the owned storage reach `end` bytes (zero-filled); false when the
    // stream is over caller memory that does not reach that far.
    bool EnsureRoom(std::uint64_t end);
    std::uint8_t* WritableData();
    void WriteUtf8Units(const wchar_t* units, std::size_t length);
    // Seven bits a byte, low group first; the high bit marks "more follows".
    template <typename T>
    void WriteVarUInt(T value);
    template <typename T>
    bool TryReadVarUInt(T& value);

    const std::uint8_t* mExternal = nullptr;
    std::uint8_t* mExternalWritable = nullptr;
    std::uint32_t mExternalCapacity = 0;
    std::vector<std::uint8_t> mOwned;
    bool mReadError = false;
    bool mWriteError = false;
};

} // namespace Tavo
