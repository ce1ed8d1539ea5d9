/*
 * Moves raw bytes, varints and UTF-8 text through one buffer, which is either owned and growing or
 * lent by the caller and fixed. Writes of varints and text all end in TryWrite, where EnsureRoom
 * alone decides whether they fit. Varint reads go through Read a byte at a time, while the two
 * string readers check their counts first and then take the bytes straight from the buffer. Reads
 * and writes share mPosition, so going back over written data means setting it by hand. The error
 * flags stay set until ClearErrors, so a run of calls can be checked once at its end.
 */
#include "TavoAppFramework/core/storage/RtonStream.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <limits>

#include "TavoAppFramework/core/StringUtils.h"

namespace Tavo {

namespace {

constexpr std::uint32_t kMaxCodePoint = 0x10FFFF;

// UTF-8 length of a code point that has an encoding (0 when it has none).
constexpr std::uint32_t Utf8Length(std::uint32_t codePoint) {
    if (codePoint < 0x80)
        return 1;
    if (codePoint < 0x800)
        return 2;
    if (codePoint < 0x10000)
        return 3;
    if (codePoint <= kMaxCodePoint)
        return 4;
    return 0;
}

} // namespace

RtonStream::RtonStream(std::vector<std::uint8_t> bytes) : mOwned(std::move(bytes)) {}

// A null pointer leaves mExternal null, so the stream then works as an empty owned one rather than
// as caller memory of size 0.
RtonStream::RtonStream(std::uint8_t* data, std::uint32_t capacity)
    : mExternal(data), mExternalWritable(data), mExternalCapacity(data ? capacity : 0) {}

RtonStream RtonStream::OverReadOnly(const std::uint8_t* data, std::uint32_t capacity) {
    RtonStream stream;
    // mExternalWritable stays null here, and that is what EnsureRoom looks at to refuse writes.
    stream.mExternal = data;
    stream.mExternalCapacity = data ? capacity : 0;
    return stream;
}

bool RtonStream::Read(void* dst, std::uint32_t len) {
    if (len == 0)
        return true;
    // GetBytesLeft is 0 when mPosition was set past the end, so such a read fails here instead of
    // wrapping around.
    if (len > GetBytesLeft()) {
        if (dst)
            std::memset(dst, 0, len);
        mReadError = true;
        return false;
    }
    // A null dst skips the bytes: the position advances with nothing copied.
    if (dst)
        std::memcpy(dst, GetData() + mPosition, len);
    mPosition += len;
    return true;
}

std::uint8_t* RtonStream::WritableData() { return mExternal ? mExternalWritable : mOwned.data(); }

// `end` is 64 bits wide so that position + len cannot wrap: 0xFFFFFFF0 + 32 arrives as 0x100000010
// and is refused, for owned storage as well, because mPosition could not hold it.
bool RtonStream::EnsureRoom(std::uint64_t end) {
    if (end > std::numeric_limits<std::uint32_t>::max())
        return false;
    if (mExternal)
        return mExternalWritable != nullptr && end <= mExternalCapacity;
    // With a capacity of 8, an end of 9 reserves 16 bytes, while an end of 40 reserves 40. A write
    // that stays inside the present size skips this, so patching earlier bytes keeps what follows
    // them.
    if (mOwned.size() < end) {
        // Grow by doubling (or to the size needed) so that appending stays cheap.
        if (mOwned.capacity() < end)
            mOwned.reserve(std::max<std::uint64_t>(end, 2 * static_cast<std::uint64_t>(mOwned.capacity())));
        mOwned.resize(static_cast<std::size_t>(end), 0);
    }
    return true;
}

bool RtonStream::TryWrite(const void* src, std::uint32_t len) {
    if (len == 0)
        return true;
    const std::uint64_t end = static_cast<std::uint64_t>(mPosition) + len;
    if (!EnsureRoom(end)) {
        mWriteError = true;
        return false;
    }
    if (src)
        std::memcpy(WritableData() + mPosition, src, len);
    // The cast loses nothing, since EnsureRoom has refused any end above 32 bits.
    mPosition = static_cast<std::uint32_t>(end);
    return true;
}

bool RtonStream::Write(const void* src, std::uint32_t len) { return TryWrite(src, len); }

template <typename T>
void RtonStream::WriteVarUInt(T value) {
    // Rounds the width up to whole 7-bit groups: 5 bytes for 32 bits, 10 for 64.
    std::uint8_t bytes[(sizeof(T) * 8 + 6) / 7];
    std::uint32_t count = 0;
    // 300 leaves as 0xAC 0x02: its low seven bits are 0x2C, marked with 0x80 because 2 remains.
    // Testing at the end lets a value of 0 still write its one byte.
    do {
        std::uint8_t byte = value & 0x7F;
        value >>= 7;
        if (value != 0)
            byte |= 0x80;
        bytes[count++] = byte;
    } while (value != 0);
    Write(bytes, count);
}

template <typename T>
bool RtonStream::TryReadVarUInt(T& value) {
    value = 0;
    // Kept so that a varint failing midway gives back the bytes already consumed.
    const std::uint32_t start = mPosition;
    constexpr int kMaxBytes = (sizeof(T) * 8 + 6) / 7;
    for (int i = 0; i < kMaxBytes; ++i) {
        std::uint8_t byte = 0;
        if (!Read(&byte, 1)) {
            mPosition = start;
            value = 0;
            return false;
        }
        // Undoes the writer's grouping: 0xAC 0x02 gives 0x2C + (2 << 7) = 300.
        value |= static_cast<T>(byte & 0x7F) << (7 * i);
        if ((byte & 0x80) == 0)
            return true;
    }
    // No value of this width needs a further byte.
    mPosition = start;
    value = 0;
    // Set by hand because each Read succeeded; on the path above, Read has set the flag itself.
    mReadError = true;
    return false;
}

void RtonStream::WriteVarUInt32(std::uint32_t value) { WriteVarUInt(value); }

bool RtonStream::TryReadVarUInt32(std::uint32_t& value) { return TryReadVarUInt(value); }

void RtonStream::WriteVarUInt64(std::uint64_t value) { WriteVarUInt(value); }

bool RtonStream::TryReadVarUInt64(std::uint64_t& value) { return TryReadVarUInt(value); }

std::uint32_t RtonStream::ReadVarUInt32() {
    // A returned 0 may be a stored zero or a failed read; HasReadError tells them apart.
    std::uint32_t value = 0;
    TryReadVarUInt32(value);
    return value;
}

bool RtonStream::ReadString(std::string& text) {
    const std::uint32_t start = mPosition;
    std::uint32_t length = 0;
    if (!TryReadVarUInt32(length))
        return false;
    if (length > GetBytesLeft()) {
        // Goes back before the count too, and leaves `text` as it was.
        mPosition = start;
        mReadError = true;
        return false;
    }
    text.assign(reinterpret_cast<const char*>(GetData() + mPosition), length);
    mPosition += length;
    return true;
}

bool RtonStream::ReadUtf8WString(std::wstring& text) {
    const std::uint32_t start = mPosition;
    std::uint32_t count = 0;
    std::uint32_t byteCount = 0;
    if (!TryReadVarUInt32(count) || !TryReadVarUInt32(byteCount)) {
        // The second varint rewinds only to its own start, so the first count has to be given back
        // here.
        mPosition = start;
        return false;
    }
    // Every character takes at least one byte, so neither count can exceed
    // the bytes that are really there.
    if (byteCount > GetBytesLeft() || count > byteCount) {
        mPosition = start;
        mReadError = true;
        return false;
    }

    const std::uint8_t* cursor = GetData() + mPosition;
    const std::uint8_t* const end = cursor + byteCount;
    text.clear();
    // The check above bounds `count`, so a damaged one cannot ask for more characters than there
    // are bytes left.
    text.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t codePoint = 0;
        if (DecodeUtf8CodePoint(cursor, static_cast<std::size_t>(end - cursor), codePoint))
            text.push_back(static_cast<wchar_t>(codePoint));
        else
            text.push_back(L'\0');
    }
    mPosition += byteCount;
    return true;
}

void RtonStream::WriteUtf8CodePoint(std::uint32_t codePoint) {
    std::uint8_t bytes[4];
    std::uint32_t count = 0;
    // U+20AC takes the three-byte case and becomes E2 82 AC: the top 4 bits, then two groups of 6.
    switch (Utf8Length(codePoint)) {
    case 1:
        bytes[count++] = static_cast<std::uint8_t>(codePoint);
        break;
    case 2:
        bytes[count++] = static_cast<std::uint8_t>(0xC0 | (codePoint >> 6));
        bytes[count++] = static_cast<std::uint8_t>(0x80 | (codePoint & 0x3F));
        break;
    case 3:
        bytes[count++] = static_cast<std::uint8_t>(0xE0 | (codePoint >> 12));
        bytes[count++] = static_cast<std::uint8_t>(0x80 | ((codePoint >> 6) & 0x3F));
        bytes[count++] = static_cast<std::uint8_t>(0x80 | (codePoint & 0x3F));
        break;
    case 4:
        bytes[count++] = static_cast<std::uint8_t>(0xF0 | (codePoint >> 18));
        bytes[count++] = static_cast<std::uint8_t>(0x80 | ((codePoint >> 12) & 0x3F));
        bytes[count++] = static_cast<std::uint8_t>(0x80 | ((codePoint >> 6) & 0x3F));
        bytes[count++] = static_cast<std::uint8_t>(0x80 | (codePoint & 0x3F));
        break;
    default:
        return;
    }
    Write(bytes, count);
}

void RtonStream::WriteUtf8Units(const wchar_t* units, std::size_t length) {
    // The counts stand before the characters, so a first pass measures and a second one writes.
    // Both rely on Utf8Length, which keeps the counts in step with the units that
    // WriteUtf8CodePoint skips.
    std::uint32_t count = 0;
    std::uint64_t byteCount = 0;
    for (std::size_t i = 0; i < length; ++i) {
        const std::uint32_t unitLength = Utf8Length(static_cast<std::uint32_t>(units[i]));
        if (unitLength != 0) {
            ++count;
            byteCount += unitLength;
        }
    }
    // Tested before the first write, so text that is too long leaves the stream's bytes and
    // position alone.
    if (byteCount > std::numeric_limits<std::uint32_t>::max()) {
        mWriteError = true;
        return;
    }
    WriteVarUInt32(count);
    WriteVarUInt32(static_cast<std::uint32_t>(byteCount));
    for (std::size_t i = 0; i < length; ++i)
        WriteUtf8CodePoint(static_cast<std::uint32_t>(units[i]));
}

void RtonStream::WriteUtf8WString(const wchar_t* text) {
    // Null gives length 0, so the pointer is never followed and two zero counts are written.
    WriteUtf8Units(text, text ? std::wcslen(text) : 0);
}

void RtonStream::WriteUtf8WString(const std::wstring& text) { WriteUtf8Units(text.data(), text.size()); }

} // namespace Tavo
