#pragma once

// The 64-bit handle by which every run-time object is addressed.
//
// An id has one of two forms:
//  - numeric: a table of the object database, a slot of that table and the
//    slot's generation. When the slot is reused its generation moves on, so an
//    id of a freed object no longer resolves.
//  - named (bit 63 set): two pooled strings, the object's name and its table's
//    name, resolved through the name maps of the database.
//
// Layout (bit 0 is the least significant):
//   null         : 0
//   named        : bit 63 | table-name index (31 bits) << 31 | object-name index (31 bits)
//   numeric short: bit 48 clear; slot (16 bits) | generation (32 bits) << 16 | table << 49
//   numeric long : bit 48 set;   slot (24 bits) | generation (24 bits) << 24 | table << 49
// The table index has 14 bits; its bit 0x2000 selects the system tables.
//
// A named id owns one reference on each of its two pooled strings: copying,
// assigning and destroying ids keeps the string table's counts exact.
// Numeric ids are plain values and never touch the string table.
//
// Used from the main thread only; nothing is locked.

#include <cstdint>
#include <string>

namespace Tavo {

class RtId {
public:
    static constexpr uint64_t kNamedBit = 1ull << 63;
    static constexpr uint64_t kLongFormBit = 1ull << 48;
    static constexpr uint32_t kTableIndexShift = 49;
    static constexpr uint32_t kTableIndexMask = 0x3FFF;
    static constexpr uint32_t kSystemTableBit = 0x2000;
    static constexpr uint32_t kNameIndexMask = 0x7FFFFFFF;  // 31 bits per pooled-name index
    static constexpr uint32_t kTableNameShift = 31;
    // Largest slot index of each form, and the largest generation the long form holds.
    static constexpr uint32_t kMaxShortSlot = 0xFFFF;
    static constexpr uint32_t kMaxLongSlot = 0xFFFFFF;
    static constexpr uint32_t kMaxLongGeneration = 0xFFFFFF;
    // Table index meaning "no default table"; nothing in the program sets another.
    static constexpr uint32_t kNoTableIndex = 0xFFFFFFFF;

    RtId() = default;
    // Takes a raw 64-bit value; a named value gains its string references.
    explicit RtId(uint64_t value);
    RtId(const RtId& other);
    RtId(RtId&& other) noexcept;
    RtId& operator=(const RtId& other);
    RtId& operator=(RtId&& other) noexcept;
    ~RtId();

    // Numeric id of a slot: the short form while the slot index fits in 16
    // bits, the long form otherwise. Bits beyond each field are dropped.
    static RtId FromSlot(uint32_t slotIndex, uint32_t generation, uint32_t tableIndex);
    // Named id from two string-table indices (each 31 bits; 0 is the empty name).
    static RtId FromNameIndices(uint32_t objectNameIndex, uint32_t tableNameIndex);
    // Named id from two texts, interned in the process-wide string table.
    static RtId FromNames(const wchar_t* objectName, const wchar_t* tableName);

    // Stores a new value: references of a new named value are added before
    // those of the old one are released, so self-assignment is safe.
    void Assign(const RtId& other);
    void Assign(uint64_t value);
    // Releases the strings of a named value and sets the id to 0.
    void Clear();

    uint64_t GetValue() const { return mValue; }
    bool IsNull() const { return mValue == 0; }
    bool IsNamed() const { return (mValue & kNamedBit) != 0; }
    bool IsNumeric() const { return mValue != 0 && !IsNamed(); }
    bool IsLongForm() const { return IsNumeric() && (mValue & kLongFormBit) != 0; }
    explicit operator bool() const { return mValue != 0; }

    // Numeric form fields (meaningful only for numeric ids).
    uint32_t GetTableIndex() const { return static_cast<uint32_t>(mValue >> kTableIndexShift) & kTableIndexMask; }
    uint32_t GetSlotIndex() const;
    uint32_t GetGeneration() const;
    bool IsSystemTable() const { return (GetTableIndex() & kSystemTableBit) != 0; }

    // Named form fields (meaningful only for named ids).
    uint32_t GetObjectNameIndex() const { return static_cast<uint32_t>(mValue) & kNameIndexMask; }
    uint32_t GetTableNameIndex() const { return static_cast<uint32_t>(mValue >> kTableNameShift) & kNameIndexMask; }

    // Text forms, all beginning "RTID(":
    //  - "RTID(0)" for the null id;
    //  - named: "RTID(object@table)";
    //  - numeric, slot form: "RTID(:slot.generation@table index)" (without
    //    "@table index" only for the default table, which never exists);
    //  - numeric, key form: "RTID(k2.k1.k3@$table)", k2 and k1 in unsigned
    //    decimal, k3 as eight hex digits. The key is that of the live object;
    //    an id that does not resolve prints the key 0.0.00000000.
    // The narrow form keeps the low byte of each name character.
    std::string ToString(bool slotForm = false) const;
    std::wstring ToWString(bool slotForm = false) const;

    // Reads a text form back. Every malformed text gives the null id. A key
    // form resolves to the live object with that key in the named table (null
    // when there is none); a named form gives a named id, whether or not such
    // a table exists. Slot forms do not read back to numeric ids.
    static RtId Parse(const std::string& text);
    static RtId Parse(const std::wstring& text);

    // The table index that the text forms treat as the default table.
    static uint32_t GetDefaultTableIndex() { return kNoTableIndex; }

    friend bool operator==(const RtId& a, const RtId& b) { return a.mValue == b.mValue; }
    friend bool operator!=(const RtId& a, const RtId& b) { return a.mValue != b.mValue; }
    friend bool operator<(const RtId& a, const RtId& b) { return a.mValue < b.mValue; }

private:
    static void AddNameRefs(uint64_t value);
    static void ReleaseNameRefs(uint64_t value);

    uint64_t mValue = 0;
};

}  // namespace Tavo
