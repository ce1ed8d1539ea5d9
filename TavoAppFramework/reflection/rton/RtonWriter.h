#pragma once

// Writes an RTON file in the stream form into an RtonStream: a header, the
// members of the root object, 0xFF and "DONE". Integers take the shortest of a
// zero form, a varint form and the fixed form; keys and strings written in the
// cached form are emitted once and referred to by index afterwards.
//
// Calling order: Reset; member writes and Begin/End pairs; Finish. Inside an
// object every value needs a non-empty key, array elements take an empty key,
// and an array must receive the number of elements it declared: the writer
// does not check these, the caller does. Write failures (caller memory too
// small) show on the stream's HasWriteError.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Tavo {

class RtonStream;
class RtId;
struct RtonIdRecord;

class RtonWriter {
public:
    // The stream is not owned unless ownsStream is set.
    explicit RtonWriter(RtonStream* stream, bool ownsStream = false);
    ~RtonWriter();
    RtonWriter(const RtonWriter&) = delete;
    RtonWriter& operator=(const RtonWriter&) = delete;

    RtonStream* GetStream() const { return mStream; }
    // Number of open containers, the root object included.
    std::size_t GetDepth() const { return mNesting.size(); }
    // True when the innermost open container is an array.
    bool IsInArray() const { return !mNesting.empty() && mNesting.back(); }

    // Starts a file: empties both string tables, writes "RTON", uint16 1,
    // uint16 0 and opens the root object.
    void Reset();
    void BeginDocument() { Reset(); }
    // Closes the root object (0xFF) and writes "DONE".
    void Finish();

    // The key of a member (cached narrow form); nothing for an empty key.
    void WriteKey(const std::string& key);
    // 0x91 + index when the text was cached before, else 0x90 + the text,
    // which takes the next narrow index.
    void WriteCachedStringRef(const std::string& text);
    // 0x93 + index when the text was cached before, else 0x92 + the text,
    // which takes the next wide index.
    void WriteCachedWStringRef(const std::wstring& text);

    void WriteString(const std::string& key, const std::string& text, bool cached);
    void WriteCString(const std::string& key, const char* text, bool cached);  // null: empty
    void WriteWString(const std::string& key, const std::wstring& text, bool cached);
    void WriteCWString(const std::string& key, const wchar_t* text, bool cached);  // null: empty

    void WriteInt32(const std::string& key, std::int32_t value);
    void WriteUInt32(const std::string& key, std::uint32_t value);
    void WriteInt64(const std::string& key, std::int64_t value);
    void WriteUInt64(const std::string& key, std::uint64_t value);
    // The small and floating-point forms, each with its zero form.
    void WriteBool(const std::string& key, bool value);
    void WriteInt8(const std::string& key, std::int8_t value);
    void WriteUInt8(const std::string& key, std::uint8_t value);
    void WriteInt16(const std::string& key, std::int16_t value);
    void WriteUInt16(const std::string& key, std::uint16_t value);
    void WriteFloat(const std::string& key, float value);    // 0x23 for +-0.0
    void WriteDouble(const std::string& key, double value);  // 0x43 for +-0.0

    // 0x84 for the null id, else 0x83 and the id's payload (kind 0 when the
    // id's object cannot be found).
    void WriteRtId(const std::string& key, const RtId& id);
    // 0x84 for an empty record, else 0x83 and the record as it stands.
    void WriteRtIdRecord(const std::string& key, const RtonIdRecord& record);

    void BeginObject(const std::string& key);
    void EndObject();
    // count is the number of elements that follow; callers pass 0xFD as the
    // element type.
    void BeginArray(const std::string& key, std::uint32_t count, std::uint8_t elementType);
    void EndArray();

private:
    void WriteByte(std::uint8_t byte);
    void WriteFixed(std::uint64_t value, std::uint32_t size);
    void PopLevel();

    RtonStream* mStream;
    std::unique_ptr<RtonStream> mOwnedStream;
    std::vector<bool> mNesting;  // one entry per open container: true = array
    std::map<std::string, std::uint32_t> mNarrowTable;
    std::uint32_t mNextNarrowIndex = 0;
    std::map<std::wstring, std::uint32_t> mWideTable;
    std::uint32_t mNextWideIndex = 0;
};

}  // namespace Tavo
