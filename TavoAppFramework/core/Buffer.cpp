#include "TavoAppFramework/core/Buffer.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "TavoAppFramework/core/StringUtils.h"

namespace Tavo {

// --- whole-buffer operations ------------------------------------------------

Buffer::Buffer(Buffer&& other) noexcept { *this = std::move(other); }

Buffer& Buffer::operator=(Buffer&& other) noexcept {
    if (this != &other) {
        mData = std::move(other.mData);
        mBitLength = other.mBitLength;
        mReadBitPos = other.mReadBitPos;
        mWriteBitPos = other.mWriteBitPos;
        mReadError = other.mReadError;
        other.mData.clear();
        other.mBitLength = other.mReadBitPos = other.mWriteBitPos = 0;
        other.mReadError = false;
    }
    return *this;
}

void Buffer::Clear() {
    mData.clear();
    mBitLength = 0;
    mReadBitPos = 0;
    mWriteBitPos = 0;
    mReadError = false;
}

void Buffer::SeekFront() {
    mReadBitPos = 0;
    mReadError = false;
}

void Buffer::Reserve(std::size_t byteCount) {
    if (mData.size() >= byteCount || mData.capacity() >= byteCount)
        return;
    mData.reserve(byteCount);
}

void Buffer::AllocZeroed(std::size_t byteCount) {
    if (mData.capacity() < byteCount)
        mData.reserve(std::max(mData.capacity() * 2, byteCount));
    mData.assign(byteCount, 0);
    mBitLength = static_cast<std::uint64_t>(byteCount) * 8;
    mReadBitPos = 0;
    mWriteBitPos = 0;
    mReadError = false;
}

void Buffer::Resize(std::size_t byteCount) {
    mData.resize(byteCount, 0);
    mBitLength = static_cast<std::uint64_t>(byteCount) * 8;
    mReadBitPos = std::min(mReadBitPos, mBitLength);
    mWriteBitPos = std::min(mWriteBitPos, mBitLength);
}

void Buffer::SetData(const std::vector<std::uint8_t>& bytes) {
    SetDataBytes(bytes.data(), bytes.size());
}

void Buffer::SetDataBytes(const void* bytes, std::size_t length) {
    const auto* first = static_cast<const std::uint8_t*>(bytes);
    if (length == 0 || first == nullptr)
        mData.clear();
    else
        mData.assign(first, first + length);
    mBitLength = static_cast<std::uint64_t>(mData.size()) * 8;
    mWriteBitPos = mBitLength;
    mReadError = false;
}

std::uint8_t* Buffer::GetDataPtr() {
    return mData.empty() ? nullptr : mData.data();
}

const std::uint8_t* Buffer::GetDataPtr() const {
    return mData.empty() ? nullptr : mData.data();
}

std::size_t Buffer::GetBytesLeft() const {
    if (mReadBitPos >= mBitLength)
        return 0;
    return static_cast<std::size_t>((mBitLength - mReadBitPos) / 8);
}

std::wstring Buffer::ToWideString() const {
    std::wstring result;
    const std::size_t length = std::min(GetDataLen(), mData.size());
    const char* cursor = reinterpret_cast<const char*>(mData.data());
    const char* const end = cursor + length;
    bool first = true;
    while (cursor < end) {
        std::uint32_t codePoint = 0;
        if (DecodeUtf8Char(cursor, static_cast<std::size_t>(end - cursor), codePoint) == 0)
            break;
        if (!(first && codePoint == 0xFEFF))
            result.push_back(static_cast<wchar_t>(codePoint));
        first = false;
    }
    return result;
}

// --- writers -----------------------------------------------------------------

void Buffer::WriteByte(std::uint32_t value) {
    const auto byte = static_cast<std::uint8_t>(value & 0xFF);
    const unsigned shift = static_cast<unsigned>(mWriteBitPos % 8);
    if (shift == 0 || mData.empty()) {
        mData.push_back(byte);
    } else {
        // Finish the partial last byte, carry the top bits into a new one.
        mData.back() = static_cast<std::uint8_t>(mData.back() | (byte << shift));
        mData.push_back(static_cast<std::uint8_t>(byte >> (8 - shift)));
    }
    mWriteBitPos += 8;
    if (mBitLength < mWriteBitPos)
        mBitLength = mWriteBitPos;
}

void Buffer::WriteInt16(std::int16_t value) {
    const auto bits = static_cast<std::uint16_t>(value);
    WriteByte(bits & 0xFF);
    WriteByte(bits >> 8);
}

void Buffer::WriteUInt32(std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        WriteByte(value >> (8 * i));
}

void Buffer::WriteInt32(std::int32_t value) {
    WriteUInt32(static_cast<std::uint32_t>(value));
}

void Buffer::WriteInt64(std::int64_t value) {
    const auto bits = static_cast<std::uint64_t>(value);
    for (int i = 0; i < 8; ++i)
        WriteByte(static_cast<std::uint32_t>(bits >> (8 * i)));
}

void Buffer::WriteFloat(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    WriteUInt32(bits);
}

void Buffer::WriteDouble(double value) {
    std::int64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    WriteInt64(bits);
}

bool Buffer::WriteString(const std::string& text) {
    const std::size_t count = std::min(text.size(), kMaxStringLength);
    WriteInt16(static_cast<std::int16_t>(count));
    WriteBytes(text.data(), count);
    return count == text.size();
}

bool Buffer::WriteWideString(const std::wstring& text) {
    const std::size_t count = std::min(text.size(), kMaxStringLength);
    WriteInt16(static_cast<std::int16_t>(count));
    std::vector<std::uint8_t> bytes;
    bytes.reserve(count * 4);
    for (std::size_t i = 0; i < count; ++i) {
        const auto unit = static_cast<std::uint32_t>(text[i]);
        for (int b = 0; b < 4; ++b)
            bytes.push_back(static_cast<std::uint8_t>(unit >> (8 * b)));
    }
    WriteBytes(bytes.data(), bytes.size());
    return count == text.size();
}

void Buffer::WriteBytes(const void* bytes, std::size_t length) {
    if (length == 0 || bytes == nullptr)
        return;
    const auto* first = static_cast<const std::uint8_t*>(bytes);
    if (mWriteBitPos % 8 != 0) {
        for (std::size_t i = 0; i < length; ++i)
            WriteByte(first[i]);
        return;
    }
    mData.insert(mData.end(), first, first + length);
    mWriteBitPos += static_cast<std::uint64_t>(length) * 8;
    if (mBitLength < mWriteBitPos)
        mBitLength = mWriteBitPos;
}

void Buffer::WriteLine(const std::string& text) {
    WriteBytes(text.data(), text.size());
    static const std::uint8_t kLineEnd[2] = {0x0D, 0x0A};
    WriteBytes(kLineEnd, sizeof kLineEnd);
}

void Buffer::WriteByteVector(const std::vector<std::uint8_t>& bytes) {
    WriteUInt32(static_cast<std::uint32_t>(bytes.size()));
    WriteBytes(bytes.data(), bytes.size());
}

void Buffer::WriteBuffer(const Buffer& other) {
    // The whole data as bytes, not the bit length.
    WriteByteVector(other.mData);
}

// --- readers -----------------------------------------------------------------

bool Buffer::ReadOneByte(std::uint8_t& value) {
    const std::uint64_t index = mReadBitPos / 8;
    const unsigned shift = static_cast<unsigned>(mReadBitPos % 8);
    // Availability is judged on the stored bytes: an unaligned read needs the
    // byte after the current one as well.
    if ((mReadBitPos + 7) / 8 >= mData.size()) {
        value = 0;
        mReadError = true;
        return false;
    }
    if (shift == 0) {
        value = mData[index];
    } else {
        const unsigned pair = (static_cast<unsigned>(mData[index + 1]) << 8) | mData[index];
        value = static_cast<std::uint8_t>((pair >> shift) & 0xFF);
    }
    mReadBitPos += 8;
    return true;
}

std::uint64_t Buffer::ReadLittleEndian(int byteCount) {
    std::uint64_t value = 0;
    for (int i = 0; i < byteCount; ++i) {
        std::uint8_t byte = 0;
        ReadOneByte(byte);
        value |= static_cast<std::uint64_t>(byte) << (8 * i);
    }
    return value;
}

std::uint8_t Buffer::ReadByte() {
    std::uint8_t value = 0;
    ReadOneByte(value);
    return value;
}

std::int16_t Buffer::ReadInt16() {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(ReadLittleEndian(2)));
}

std::int32_t Buffer::ReadInt32() {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(ReadLittleEndian(4)));
}

float Buffer::ReadFloat() {
    const auto bits = static_cast<std::uint32_t>(ReadLittleEndian(4));
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::int64_t Buffer::ReadInt64() {
    return static_cast<std::int64_t>(ReadLittleEndian(8));
}

double Buffer::ReadDouble() {
    const std::uint64_t bits = ReadLittleEndian(8);
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::array<float, 9> Buffer::ReadFloatArray9() {
    std::array<float, 9> values{};
    for (float& v : values)
        v = ReadFloat();
    return values;
}

std::pair<float, float> Buffer::ReadDoublePairAsFloats() {
    const double x = ReadDouble();
    const double y = ReadDouble();
    return {static_cast<float>(x), static_cast<float>(y)};
}

void Buffer::ReadBytes(void* destination, std::size_t length) {
    auto* out = static_cast<std::uint8_t*>(destination);
    for (std::size_t i = 0; i < length; ++i) {
        std::uint8_t byte = 0;
        ReadOneByte(byte);
        out[i] = byte;
    }
}

void Buffer::FailCountedRead() {
    // The declared length runs past the data: nothing after it can be trusted,
    // so the rest of the data counts as consumed.
    mReadError = true;
    mReadBitPos = std::max(mReadBitPos, mBitLength);
}

std::int32_t Buffer::ReadStringCount() {
    const std::size_t left = GetBytesLeft();
    if (left == 0) {
        mReadError = true;
        return 0;
    }
    if (left == 1)
        return ReadByte();
    const std::int16_t count = ReadInt16();
    if (count < 0) {
        // Counts of 0x8000 and more are outside the format.
        mReadError = true;
        return 0;
    }
    return count;
}

std::string Buffer::ReadString() {
    const std::int32_t count = ReadStringCount();
    if (count <= 0)
        return {};
    // A text cut off by the end of the data is padded with NULs to its declared
    // length (at most 32,767 bytes); the read error tells the caller it was cut.
    if (static_cast<std::size_t>(count) > GetBytesLeft())
        mReadError = true;
    std::string text(static_cast<std::size_t>(count), '\0');
    ReadBytes(text.data(), text.size());
    return text;
}

std::wstring Buffer::ReadWideString() {
    const std::int32_t count = ReadStringCount();
    if (count <= 0)
        return {};
    // As ReadString: missing bytes read as 0, the read error is set.
    if (static_cast<std::size_t>(count) > GetBytesLeft() / 4)
        mReadError = true;
    std::wstring text;
    text.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i)
        text.push_back(static_cast<wchar_t>(static_cast<std::uint32_t>(ReadLittleEndian(4))));
    return text;
}

std::string Buffer::ReadLine() {
    std::string line;
    std::uint8_t byte = 0;
    while (!AtEnd()) {
        if (!ReadOneByte(byte))
            break;
        if (byte == '\n' || byte == 0)
            break;
        if (byte != '\r')
            line.push_back(static_cast<char>(byte));
    }
    return line;
}

bool Buffer::ReadByteVector(std::vector<std::uint8_t>& bytes) {
    bytes.clear();
    const bool earlierError = mReadError;
    mReadError = false;
    const std::int32_t count = ReadInt32();
    const bool countCut = mReadError;
    mReadError = earlierError || countCut || count < 0;
    if (countCut || count < 0)
        return false;  // a cut-off or negative count is not a block
    if (count == 0)
        return true;
    if (static_cast<std::size_t>(count) > GetBytesLeft()) {
        FailCountedRead();
        return false;
    }
    bytes.resize(static_cast<std::size_t>(count));
    ReadBytes(bytes.data(), bytes.size());
    return true;
}

bool Buffer::ReadBuffer(Buffer& other) {
    const bool ok = ReadByteVector(other.mData);
    other.mBitLength = static_cast<std::uint64_t>(other.mData.size()) * 8;
    other.mWriteBitPos = other.mBitLength;
    return ok;
}

}  // namespace Tavo
