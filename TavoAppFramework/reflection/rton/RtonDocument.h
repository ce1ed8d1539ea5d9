#pragma once

// Random-access reader of RTON files. Loading converts a stream-form file
// once into an indexed form in which every value keeps a type byte, numbers
// have fixed widths, each distinct string is stored once (later occurrences
// refer to its position), every object member carries a link to the next
// member and every array a table of element positions. Queries then address
// values by their uint32 position in the indexed form; position 0 means "no
// value" and makes every query answer its default.
//
// The file is untrusted: a truncated or malformed file fails to load with a
// message (GetError) and leaves the document without a root. Every query
// checks its position against the indexed data, so a bad position gives the
// default, never a read outside the data.
//
// Not thread-safe: one document is read by one thread at a time.

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "TavoAppFramework/core/storage/RtonStream.h"
#include "TavoAppFramework/reflection/runtime/RtId.h"

namespace Tavo {

class RtonDocument {
public:
    // One open container of a reader walking the document.
    struct Cursor {
        std::uint32_t container = 0;
        std::int32_t nextIndex = -1;  // -1 in an object; the next element's index in an array
    };

    // Deepest container nesting a file may have.
    static constexpr std::uint32_t kMaxNesting = 256;

    // Loads a stream-form file from caller memory, which may be released
    // once the constructor returns.
    RtonDocument(const void* data, std::size_t size);
    ~RtonDocument();
    RtonDocument(const RtonDocument&) = delete;
    RtonDocument& operator=(const RtonDocument&) = delete;

    // Replaces the document by the conversion of another file. False (with
    // GetError set, no root and empty indexed data) when the file is rejected.
    bool Load(const void* data, std::size_t size);

    // Position of the root object: 8 after a successful load, 0 otherwise.
    std::uint32_t GetRoot() const { return mRoot; }
    bool IsValid() const { return mRoot != 0; }
    // Why the last load failed; empty after a successful one.
    const std::string& GetError() const { return mError; }
    // The indexed form (read mode, position 0 after loading).
    const RtonStream& GetIndexedData() const { return mIndexed; }

    bool IsObject(std::uint32_t pos) const;
    bool IsArray(std::uint32_t pos) const;
    // Element count of an array, 0 for anything else.
    std::uint32_t GetArraySize(std::uint32_t pos) const;
    // Position of element `index` of an array; 0 when pos is not an array,
    // the index is out of range or the file held fewer elements than declared.
    std::uint32_t GetElement(std::uint32_t pos, std::uint32_t index) const;
    // Position of the member entry (key) named `key` in the object at pos; 0
    // when there is none.
    std::uint32_t FindMember(std::uint32_t pos, const std::string& key) const;
    // Position of the value that follows a member entry; 0 for anything else.
    std::uint32_t SkipValue(std::uint32_t entry) const;
    // Member entries of an object in file order: the first one (0 for an
    // empty object or anything else), then the one after a given entry (0
    // after the last), and an entry's key as narrow text (wide keys keep the
    // low byte of each character).
    std::uint32_t GetFirstMember(std::uint32_t pos) const;
    std::uint32_t GetNextMember(std::uint32_t entry) const;
    std::string GetMemberKey(std::uint32_t entry) const;

    // Typed reads: the value at pos converted to the asked type (numbers from
    // text, text from numbers, ids as numbers), or the default when pos is 0
    // or the stored type has no conversion. Floating-point values outside the
    // range of an integer type saturate to that range; NaN reads as 0.
    bool GetBool(std::uint32_t pos, bool defaultValue) const;
    std::int32_t GetInt32(std::uint32_t pos, std::int32_t defaultValue) const;
    std::uint32_t GetUInt32(std::uint32_t pos, std::uint32_t defaultValue) const;
    std::int64_t GetInt64(std::uint32_t pos, std::int64_t defaultValue) const;
    std::uint64_t GetUInt64(std::uint32_t pos, std::uint64_t defaultValue) const;
    float GetFloat(std::uint32_t pos, float defaultValue) const;
    double GetDouble(std::uint32_t pos, double defaultValue) const;
    // Characters of a narrow string value, valid while the document lives;
    // null for anything else (wide strings included).
    const char* GetCString(std::uint32_t pos) const;
    // Any value as text: numbers in decimal ("%d" for the 32-bit and smaller
    // types, so a uint32 of 2^31 or more prints negative; "%f" for floating
    // point), strings as they are (wide to narrow keeps each character's low
    // byte), ids in their text form, "<Object>", "<Array>", "<BinaryBlob>",
    // "true"/"false"; the default for anything else.
    std::string ValueToText(std::uint32_t pos, const std::string& defaultValue) const;
    std::wstring ValueToWText(std::uint32_t pos, const std::wstring& defaultValue) const;
    std::wstring GetWString(std::uint32_t pos, const std::wstring& defaultValue) const {
        return ValueToWText(pos, defaultValue);
    }
    // An id value resolved against the object database; a 64-bit integer
    // taken as an id value; a string parsed from its "RTID(" text form; the
    // null id for other numbers and bools; the default for anything else.
    RtId GetRtId(std::uint32_t pos, const RtId& defaultValue) const;

    // Reader cursor. BeginReading pushes the root (false without one);
    // LocateValue gives, in an object, the value of member `key`, in an array
    // the next element (advancing the index); the Enter operations locate a
    // value the same way and push it when it is a container of their kind.
    bool BeginReading();
    std::uint32_t LocateValue(const std::string& key);
    bool EnterObject(const std::string& key);
    bool EnterArray(const std::string& key, std::uint32_t& count);
    void Leave();
    const std::vector<Cursor>& GetCursors() const { return mCursors; }
    std::vector<Cursor>& GetCursors() { return mCursors; }

private:
    class Converter;
    friend class Converter;

    struct Number;
    bool ReadNumber(std::uint32_t pos, Number& number) const;
    // The integer getters' shared conversion of a value read once.
    template <typename T>
    static T IntegerFrom(const Number& number);
    bool ReadByte(std::uint64_t pos, std::uint8_t& value) const;
    bool ReadU32(std::uint64_t pos, std::uint32_t& value) const;
    std::uint8_t TypeAt(std::uint32_t pos) const;
    // Characters of a narrow string (inline or reference) at pos.
    const char* NarrowTextAt(std::uint32_t pos, std::size_t* length) const;
    // Characters of a wide string (inline or reference) at pos.
    bool WideTextAt(std::uint32_t pos, std::wstring& text) const;
    // The characters that start at a position, checked against their byte
    // count and terminator.
    const char* NarrowCharacters(std::uint64_t characters, std::size_t* length) const;
    bool WideCharacters(std::uint64_t characters, std::wstring& text) const;
    // Target of the reference stored at `at`, or 0 when no inline copy of one
    // of the two types starts there.
    std::uint64_t ReferenceTarget(std::uint64_t at, std::uint8_t inlineValue, std::uint8_t inlineKey) const;
    bool ReadIdAt(std::uint32_t pos, RtId& id) const;
    // Where the link to the next member sits in the member entry at `entry`
    // (just past its key), or 0 when no member key starts there.
    std::uint64_t MemberLinkAt(std::uint32_t entry) const;
    // Text form of the value at pos; false when it has none.
    bool TextOf(std::uint32_t pos, std::string& text) const;
    void Clear();

    RtonStream mIndexed;
    std::unordered_map<std::string, std::uint32_t> mNarrowStrings;  // text -> position of its characters
    std::unordered_map<std::wstring, std::uint32_t> mWideStrings;
    std::uint32_t mRoot = 0;
    std::string mError;
    std::vector<Cursor> mCursors;
};

}  // namespace Tavo
