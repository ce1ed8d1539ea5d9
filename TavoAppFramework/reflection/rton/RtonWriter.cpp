/*
 * Serialises values into an RTON byte stream as an optional cached key, a type byte and a payload.
 * Bytes go to mStream as each call runs and are not patched afterwards, so lengths and element
 * counts must be known before their data. Two tables, one for narrow and one for wide texts, turn
 * repeated texts into indexes that hold for one file only, which is why Reset has to come first.
 * The nesting stack only answers the depth and array queries; it does not influence which bytes
 * are written.
 */
#include "TavoAppFramework/reflection/rton/RtonWriter.h"

#include <bit>
#include <cstring>

#include "TavoAppFramework/core/storage/RtonStream.h"
#include "TavoAppFramework/reflection/rton/RtonIdCodec.h"
#include "TavoAppFramework/reflection/rton/RtonIdRecord.h"
#include "TavoAppFramework/reflection/rton/RtonTypeCodes.h"
#include "TavoAppFramework/reflection/runtime/RtId.h"

namespace Tavo {

namespace {

// Bytes a varint of the value takes.
std::uint32_t VarIntLength(std::uint64_t value) {
    // Counts groups of seven bits, with at least one byte even for 0: 127 takes 1 byte, 128 takes
    // 2, and 2097151 (21 bits) is the largest value that takes 3.
    std::uint32_t length = 1;
    while (value >= 0x80) {
        value >>= 7;
        ++length;
    }
    return length;
}

// Interleaves the signs so that small negative numbers become small unsigned ones: 0, -1, 1, -2
// give 0, 1, 2, 3. The right shift spreads the sign bit into a mask of all ones for a negative
// value, and the XOR then flips the doubled value.
std::uint32_t ZigZag32(std::int32_t value) {
    return (static_cast<std::uint32_t>(value) << 1) ^ static_cast<std::uint32_t>(value >> 31);
}

std::uint64_t ZigZag64(std::int64_t value) {
    return (static_cast<std::uint64_t>(value) << 1) ^ static_cast<std::uint64_t>(value >> 63);
}

}  // namespace

// Writing goes through mStream in both cases; mOwnedStream exists only to delete the stream. A
// stream that is not owned must outlive the writer. No header is written here, that is left to
// Reset.
RtonWriter::RtonWriter(RtonStream* stream, bool ownsStream) : mStream(stream) {
    if (ownsStream)
        mOwnedStream.reset(stream);
}

// Defined here because deleting the owned stream needs the complete RtonStream type, which the
// header only forward-declares. It does not call Finish.
RtonWriter::~RtonWriter() = default;

void RtonWriter::WriteByte(std::uint8_t byte) { mStream->Write(&byte, 1); }

// Shifting makes the output little-endian on any host: 0x1234 with size 2 gives 34 12. The size
// must not exceed 8, the length of the local buffer.
void RtonWriter::WriteFixed(std::uint64_t value, std::uint32_t size) {
    std::uint8_t bytes[8];
    for (std::uint32_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
    mStream->Write(bytes, size);
}

void RtonWriter::PopLevel() {
    // Unbalanced End calls are the caller's fault; they must not underflow.
    if (!mNesting.empty())
        mNesting.pop_back();
}

void RtonWriter::Reset() {
    // Indexes count from 0 in each file, so an entry left from an earlier file would refer to a
    // text this one does not contain.
    mNarrowTable.clear();
    mNextNarrowIndex = 0;
    mWideTable.clear();
    mNextWideIndex = 0;
    mNesting.clear();
    mStream->Write(RtonCode::kMagic, 4);
    WriteFixed(RtonCode::kVersion, 2);
    WriteFixed(0, 2);
    mNesting.push_back(false);
}

void RtonWriter::Finish() {
    // Closes one level only, the root. Containers still open inside it must be ended by the caller
    // first, since no end bytes are added for them.
    PopLevel();
    WriteByte(RtonCode::kEndObject);
    mStream->Write(RtonCode::kDone, 4);
}

// Keys share the narrow table with cached string values. A key "a" followed by the cached value
// "a" therefore gives 90 and the text, then 91 and its index.
void RtonWriter::WriteKey(const std::string& key) {
    if (!key.empty())
        WriteCachedStringRef(key);
}

void RtonWriter::WriteCachedStringRef(const std::string& text) {
    const auto found = mNarrowTable.find(text);
    if (found != mNarrowTable.end()) {
        WriteByte(RtonCode::kCachedStringRef);
        mStream->WriteVarUInt32(found->second);
        return;
    }
    WriteByte(RtonCode::kCachedString);
    mStream->WriteVarUInt32(static_cast<std::uint32_t>(text.size()));
    mStream->Write(text.data(), static_cast<std::uint32_t>(text.size()));
    // The index is not stored in the file; it follows from the order of the 0x90 entries. The
    // counter must therefore advance exactly once for each text written in full, and never for a
    // reference.
    mNarrowTable.emplace(text, mNextNarrowIndex++);
}

// Wide texts have their own numbering from 0. The same characters cached once as narrow and once
// as wide are written in full twice, and the two indexes are unrelated.
void RtonWriter::WriteCachedWStringRef(const std::wstring& text) {
    const auto found = mWideTable.find(text);
    if (found != mWideTable.end()) {
        WriteByte(RtonCode::kCachedWStringRef);
        mStream->WriteVarUInt32(found->second);
        return;
    }
    WriteByte(RtonCode::kCachedWString);
    mStream->WriteUtf8WString(text);
    mWideTable.emplace(text, mNextWideIndex++);
}

void RtonWriter::WriteString(const std::string& key, const std::string& text, bool cached) {
    WriteKey(key);
    if (cached) {
        WriteCachedStringRef(text);
        return;
    }
    // The uncached form does not enter the table, so a later cached write of the same text still
    // emits it in full once. The key is cached either way.
    WriteByte(RtonCode::kString);
    mStream->WriteVarUInt32(static_cast<std::uint32_t>(text.size()));
    mStream->Write(text.data(), static_cast<std::uint32_t>(text.size()));
}

void RtonWriter::WriteCString(const std::string& key, const char* text, bool cached) {
    WriteString(key, text ? std::string(text) : std::string(), cached);
}

void RtonWriter::WriteWString(const std::string& key, const std::wstring& text, bool cached) {
    WriteKey(key);
    if (cached) {
        WriteCachedWStringRef(text);
        return;
    }
    WriteByte(RtonCode::kWString);
    mStream->WriteUtf8WString(text);
}

void RtonWriter::WriteCWString(const std::string& key, const wchar_t* text, bool cached) {
    WriteWString(key, text ? std::wstring(text) : std::wstring(), cached);
}

void RtonWriter::WriteInt32(const std::string& key, std::int32_t value) {
    WriteKey(key);
    if (value == 0) {
        WriteByte(RtonCode::kInt32Zero);
        return;
    }
    const std::uint32_t plain = static_cast<std::uint32_t>(value);
    const std::uint32_t zigZag = ZigZag32(value);
    const std::uint32_t plainLength = VarIntLength(plain);
    const std::uint32_t zigZagLength = VarIntLength(zigZag);
    // A varint of up to 3 bytes beats the 4 fixed bytes; one of 4 bytes would save nothing, so the
    // fixed form is used from there on. For -100 the plain form needs 5 bytes and the zigzag value
    // 199 needs 2, so zigzag wins.
    if (plainLength <= 3 || zigZagLength <= 3) {
        // A tie goes to the plain form. Zigzag doubles a positive value and so is never shorter
        // for it, which leaves the zigzag tag to negative numbers.
        if (zigZagLength < plainLength) {
            WriteByte(RtonCode::kInt32ZigZag);
            mStream->WriteVarUInt32(zigZag);
        } else {
            WriteByte(RtonCode::kInt32VarInt);
            mStream->WriteVarUInt32(plain);
        }
        return;
    }
    WriteByte(RtonCode::kInt32);
    WriteFixed(plain, 4);
}

void RtonWriter::WriteUInt32(const std::string& key, std::uint32_t value) {
    WriteKey(key);
    if (value == 0) {
        WriteByte(RtonCode::kUInt32Zero);
    } else if (VarIntLength(value) <= 3) {
        WriteByte(RtonCode::kUInt32VarInt);
        mStream->WriteVarUInt32(value);
    } else {
        WriteByte(RtonCode::kUInt32);
        WriteFixed(value, 4);
    }
}

void RtonWriter::WriteInt64(const std::string& key, std::int64_t value) {
    WriteKey(key);
    if (value == 0) {
        WriteByte(RtonCode::kInt64Zero);
        return;
    }
    const std::uint64_t plain = static_cast<std::uint64_t>(value);
    const std::uint64_t zigZag = ZigZag64(value);
    const std::uint32_t plainLength = VarIntLength(plain);
    const std::uint32_t zigZagLength = VarIntLength(zigZag);
    // The same choice as in WriteInt32 with 8 fixed bytes to beat, hence the limit of 7, which
    // covers 49 bits.
    if (plainLength <= 7 || zigZagLength <= 7) {
        if (zigZagLength < plainLength) {
            WriteByte(RtonCode::kInt64ZigZag);
            mStream->WriteVarUInt64(zigZag);
        } else {
            WriteByte(RtonCode::kInt64VarInt);
            mStream->WriteVarUInt64(plain);
        }
        return;
    }
    WriteByte(RtonCode::kInt64);
    WriteFixed(plain, 8);
}

void RtonWriter::WriteUInt64(const std::string& key, std::uint64_t value) {
    WriteKey(key);
    if (value == 0) {
        WriteByte(RtonCode::kUInt64Zero);
    } else if (VarIntLength(value) <= 7) {
        WriteByte(RtonCode::kUInt64VarInt);
        mStream->WriteVarUInt64(value);
    } else {
        WriteByte(RtonCode::kUInt64);
        WriteFixed(value, 8);
    }
}

void RtonWriter::WriteBool(const std::string& key, bool value) {
    WriteKey(key);
    WriteByte(value ? RtonCode::kTrue : RtonCode::kFalse);
}

void RtonWriter::WriteInt8(const std::string& key, std::int8_t value) {
    WriteKey(key);
    if (value == 0) {
        WriteByte(RtonCode::kInt8Zero);
        return;
    }
    WriteByte(RtonCode::kInt8);
    WriteFixed(static_cast<std::uint8_t>(value), 1);
}

void RtonWriter::WriteUInt8(const std::string& key, std::uint8_t value) {
    WriteKey(key);
    if (value == 0) {
        WriteByte(RtonCode::kUInt8Zero);
        return;
    }
    WriteByte(RtonCode::kUInt8);
    WriteFixed(value, 1);
}

void RtonWriter::WriteInt16(const std::string& key, std::int16_t value) {
    WriteKey(key);
    if (value == 0) {
        WriteByte(RtonCode::kInt16Zero);
        return;
    }
    WriteByte(RtonCode::kInt16);
    // The cast keeps the 16-bit pattern and prevents sign extension when the value widens to 64
    // bits.
    WriteFixed(static_cast<std::uint16_t>(value), 2);
}

void RtonWriter::WriteUInt16(const std::string& key, std::uint16_t value) {
    WriteKey(key);
    if (value == 0) {
        WriteByte(RtonCode::kUInt16Zero);
        return;
    }
    WriteByte(RtonCode::kUInt16);
    WriteFixed(value, 2);
}

void RtonWriter::WriteFloat(const std::string& key, float value) {
    WriteKey(key);
    // -0.0 compares equal to zero, so its sign is not kept. A NaN compares unequal and goes out
    // with its exact bits.
    if (value == 0.0f) {
        WriteByte(RtonCode::kFloatZero);
        return;
    }
    WriteByte(RtonCode::kFloat);
    WriteFixed(std::bit_cast<std::uint32_t>(value), 4);
}

void RtonWriter::WriteDouble(const std::string& key, double value) {
    WriteKey(key);
    if (value == 0.0) {
        WriteByte(RtonCode::kDoubleZero);
        return;
    }
    WriteByte(RtonCode::kDouble);
    WriteFixed(std::bit_cast<std::uint64_t>(value), 8);
}

void RtonWriter::WriteRtId(const std::string& key, const RtId& id) {
    WriteKey(key);
    if (id.IsNull()) {
        WriteByte(RtonCode::kNullRtId);
        return;
    }
    WriteByte(RtonCode::kRtId);
    WriteRtIdPayload(*mStream, id);
}

void RtonWriter::WriteRtIdRecord(const std::string& key, const RtonIdRecord& record) {
    WriteKey(key);
    // A record with only a table name set is not empty and takes the 0x83 form.
    if (record.IsEmpty()) {
        WriteByte(RtonCode::kNullRtId);
        return;
    }
    WriteByte(RtonCode::kRtId);
    record.WriteTo(*mStream);
}

void RtonWriter::BeginObject(const std::string& key) {
    WriteKey(key);
    WriteByte(RtonCode::kObject);
    mNesting.push_back(false);
}

void RtonWriter::EndObject() {
    PopLevel();
    WriteByte(RtonCode::kEndObject);
}

// With an empty key and element type 0xFD, an array of the int32 values 5 and 0 gives 86 FD 02,
// then 24 05, then 21, and FE from EndArray. The end byte follows even though the count is already
// stated.
void RtonWriter::BeginArray(const std::string& key, std::uint32_t count, std::uint8_t elementType) {
    WriteKey(key);
    WriteByte(RtonCode::kArray);
    WriteByte(elementType);
    mStream->WriteVarUInt32(count);
    mNesting.push_back(true);
}

void RtonWriter::EndArray() {
    PopLevel();
    WriteByte(RtonCode::kEndArray);
}

}  // namespace Tavo
