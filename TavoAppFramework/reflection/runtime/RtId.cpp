/*
 * Packs, copies, prints and reads ids held in one 64-bit value. While a named value sits in
 * mValue, its string references belong to that id, so each path that overwrites mValue must
 * release the old ones or hand them on. FormatId and ParseId do the work for both the narrow and
 * the wide text calls. The key form goes through the object database in both directions, so its
 * result depends on which objects are live at that moment.
 */
#include "TavoAppFramework/reflection/runtime/RtId.h"

#include "TavoAppFramework/core/FormatString.h"
#include "TavoAppFramework/core/NumberFormat.h"
#include "TavoAppFramework/core/StringUtils.h"
#include "TavoAppFramework/reflection/runtime/RtDb.h"
#include "TavoAppFramework/reflection/runtime/RtStringTable.h"

#include <utility>

namespace Tavo {

namespace {

// Masking to 31 bits keeps the result from going negative. It also cuts off the neighbouring
// field: when the low half of a named value is passed in, bit 31 is already the lowest bit of the
// table-name index.
int32_t AsTableNumber(uint32_t index)
{
    return static_cast<int32_t>(index & RtId::kNameIndexMask);
}

// Text forms are built once as wide text; the narrow form keeps the low byte
// of each character, which is also how Parse widens narrow text back.
std::wstring FormatId(const RtId& id, bool slotForm)
{
    if (id.IsNull())
        return L"RTID(0)";

    if (id.IsNamed()) {
        const RtStringTable& strings = RtStringTable::GetInstance();
        std::wstring text = L"RTID(";
        text += strings.GetString(AsTableNumber(id.GetObjectNameIndex()));
        text += L'@';
        text += strings.GetString(AsTableNumber(id.GetTableNameIndex()));
        text += L')';
        return text;
    }

    const uint32_t tableIndex = id.GetTableIndex();
    const bool defaultTable = tableIndex == RtId::GetDefaultTableIndex();
    if (slotForm) {
        const int slot = static_cast<int>(id.GetSlotIndex());
        const int generation = static_cast<int>(id.GetGeneration());
        if (defaultTable)
            return FormatWideString(L"RTID(:%d.%d)", slot, generation);
        return FormatWideString(L"RTID(:%d.%d@%d)", slot, generation, static_cast<int>(tableIndex));
    }

    RtDb& db = RtDb::GetInstance();
    // When the index matches no table, key stays zero and tablePart empty, which prints
    // RTID(0.0.00000000@).
    RtObjectKey key;
    std::wstring tablePart;
    if (defaultTable) {
        tablePart = L".";
    }
    if (const RtDbTable* table = db.GetTable(tableIndex)) {
        if (!defaultTable)
            tablePart = table->GetName().GetText();
        key = table->GetObjectKey(db.ResolveNamedId(id));
    }
    // Unsigned, so that keys of 2^31 and above read back: a leading "-" would
    // make the text read as a named id.
    return FormatWideString(L"RTID(%u.%u.%08x@", static_cast<unsigned>(key.k2), static_cast<unsigned>(key.k1),
                            static_cast<unsigned>(key.k3)) +
           tablePart + L")";
}

// A signed decimal number after optional white space, ending at the first
// other character; 0 without digits. Kept to the low 32 bits.
template <class Char>
uint32_t ReadDecimal(const std::basic_string<Char>& text)
{
    // "-1" gives 0xFFFFFFFF, and digits past 32 bits wrap, so "4294967297" gives 1.
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    uint32_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10u + static_cast<uint32_t>(text[i] - '0');
    return negative ? 0u - value : value;
}

std::wstring Widen(const std::string& text)
{
    return NarrowToWideStringAlt(text);
}

const std::wstring& Widen(const std::wstring& text)
{
    return text;
}

// Splits the text at the first '@', then lets the first character on the left choose the form: a
// digit means a key, anything else a name. So RTID(:5.2@1) becomes a named id for object ":5.2" in
// table "1".
template <class Char>
RtId ParseId(const std::basic_string<Char>& text)
{
    using String = std::basic_string<Char>;
    static constexpr Char kPrefix[] = {'R', 'T', 'I', 'D', '('};

    if (text.size() < 6 || text.compare(0, 5, kPrefix, 5) != 0 || text.back() != ')')
        return RtId();
    const String content = text.substr(5, text.size() - 6);
    if (content.size() == 1 && content[0] == '0')
        return RtId();

    const size_t at = content.find(Char('@'));
    if (at == String::npos || at == 0 || at + 1 == content.size())
        return RtId();
    const String left = content.substr(0, at);
    const String right = content.substr(at + 1);

    // Looking the table up must not add the text to the string table: only
    // texts that name a table can match, and those are already there.
    RtDb& db = RtDb::GetInstance();
    RtDbTable* table = nullptr;
    const std::wstring wideRight = Widen(right);
    // A lone dot leaves table null, which ends a key form in the null id but does not matter to a
    // named one.
    if (!(right.size() == 1 && right[0] == '.'))
        table = db.FindTableByName(static_cast<uint32_t>(RtStringTable::GetInstance().Find(wideRight.c_str())));

    const Char first = left[0];
    if (!(first >= '0' && first <= '9')) {
        const std::wstring wideLeft = Widen(left);
        return RtId::FromNames(wideLeft.c_str(), wideRight.c_str());
    }

    const size_t dot1 = left.find(Char('.'));
    if (dot1 == String::npos)
        return RtId();
    const size_t dot2 = left.find(Char('.'), dot1 + 1);
    if (dot2 == String::npos)
        return RtId();

    // The text puts k2 ahead of k1: in 7.3.0000000a, k2 is 7 and k1 is 3. If ParseInt refuses the
    // hex part, k3 stays 0.
    RtObjectKey key;
    key.k2 = ReadDecimal(left.substr(0, dot1));
    key.k1 = ReadDecimal(left.substr(dot1 + 1, dot2 - dot1 - 1));
    String hex;
    hex.push_back(Char('0'));
    hex.push_back(Char('x'));
    hex += left.substr(dot2 + 1);
    int32_t k3 = 0;
    if (ParseInt(hex, k3))
        key.k3 = static_cast<uint32_t>(k3);

    if (table == nullptr || key.IsZero())
        return RtId();
    return table->FindObjectByKey(key);
}

}  // namespace

RtId::RtId(uint64_t value)
{
    // mValue is still 0 from its member initializer, so Assign has no old references to release.
    Assign(value);
}

RtId::RtId(const RtId& other)
{
    Assign(other);
}

// Moving hands the references over without touching the counts; the source must become 0, or its
// destructor would release them a second time.
RtId::RtId(RtId&& other) noexcept : mValue(std::exchange(other.mValue, 0)) {}

RtId& RtId::operator=(const RtId& other)
{
    Assign(other);
    return *this;
}

RtId& RtId::operator=(RtId&& other) noexcept
{
    // Moving an id onto itself would otherwise release its references and still keep the named
    // value.
    if (this != &other) {
        ReleaseNameRefs(mValue);
        mValue = std::exchange(other.mValue, 0);
    }
    return *this;
}

RtId::~RtId()
{
    ReleaseNameRefs(mValue);
    mValue = 0;
}

// Slot 5, generation 2, table 1 gives 0x0002000000020005. Slot 0x10000 needs the long form and,
// with the same generation and table, gives 0x0003000002010000; there the generation has only 24
// bits and loses the higher ones. The table field ends at bit 62, so the result never looks named.
// Slot, generation and table all 0 give the null value.
RtId RtId::FromSlot(uint32_t slotIndex, uint32_t generation, uint32_t tableIndex)
{
    RtId id;
    const uint64_t table = static_cast<uint64_t>(tableIndex & kTableIndexMask) << kTableIndexShift;
    if ((slotIndex & 0xFFFF0000u) == 0) {
        id.mValue = slotIndex | (static_cast<uint64_t>(generation) << 16) | table;
    } else {
        id.mValue = (slotIndex & kMaxLongSlot) | (static_cast<uint64_t>(generation & kMaxLongGeneration) << 24) |
                    kLongFormBit | table;
    }
    return id;
}

// Object index 3 and table index 2 give 0x8000000100000003. Going through the constructor makes
// Assign take the references.
RtId RtId::FromNameIndices(uint32_t objectNameIndex, uint32_t tableNameIndex)
{
    return RtId(kNamedBit | (static_cast<uint64_t>(tableNameIndex & kNameIndexMask) << kTableNameShift) |
                (objectNameIndex & kNameIndexMask));
}

RtId RtId::FromNames(const wchar_t* objectName, const wchar_t* tableName)
{
    RtStringTable& strings = RtStringTable::GetInstance();
    const uint32_t objectIndex = static_cast<uint32_t>(strings.Intern(objectName));
    const uint32_t tableIndex = static_cast<uint32_t>(strings.Intern(tableName));
    return FromNameIndices(objectIndex, tableIndex);
}

void RtId::Assign(const RtId& other)
{
    const uint64_t old = mValue;
    if (other.IsNamed())
        AddNameRefs(other.mValue);
    mValue = other.mValue;
    ReleaseNameRefs(old);
}

// Ids compare by raw value, so bit 62 is cleared to keep two ids with the same names equal.
void RtId::Assign(uint64_t value)
{
    const uint64_t old = mValue;
    if ((value & kNamedBit) != 0) {
        // A raw value may come from a file: hold it only when the table knows
        // both of its names, so that every reference released later is one
        // this id really took.
        RtStringTable& strings = RtStringTable::GetInstance();
        const int32_t objectIndex = AsTableNumber(static_cast<uint32_t>(value));
        const int32_t tableIndex = AsTableNumber(static_cast<uint32_t>(value >> kTableNameShift));
        const bool objectHeld = objectIndex == 0 || strings.AddRef(objectIndex) != 0;
        const bool tableHeld = tableIndex == 0 || strings.AddRef(tableIndex) != 0;
        // If one name is known and the other is not, the reference just taken on the known one is
        // given back and the id becomes null.
        if (!objectHeld || !tableHeld) {
            if (objectHeld && objectIndex != 0)
                strings.Release(objectIndex);
            if (tableHeld && tableIndex != 0)
                strings.Release(tableIndex);
            value = 0;
        }
        // Bit 62 is never set in a named id.
        value &= ~(1ull << 62);
    }
    mValue = value;
    ReleaseNameRefs(old);
}

void RtId::Clear()
{
    const uint64_t old = mValue;
    mValue = 0;
    ReleaseNameRefs(old);
}

// Bit 48 tells the forms apart only in numeric ids; in a named id it is part of the table-name
// index.
uint32_t RtId::GetSlotIndex() const
{
    return (mValue & kLongFormBit) != 0 ? static_cast<uint32_t>(mValue) & kMaxLongSlot
                                        : static_cast<uint32_t>(mValue) & kMaxShortSlot;
}

uint32_t RtId::GetGeneration() const
{
    // In the short form the cast to 32 bits drops the form bit and the table, leaving bits 16 to
    // 47.
    return (mValue & kLongFormBit) != 0 ? static_cast<uint32_t>(mValue >> 24) & kMaxLongGeneration
                                        : static_cast<uint32_t>(mValue >> 16);
}

void RtId::AddNameRefs(uint64_t value)
{
    if ((value & kNamedBit) == 0)
        return;
    RtStringTable& strings = RtStringTable::GetInstance();
    strings.AddRef(AsTableNumber(static_cast<uint32_t>(value)));
    strings.AddRef(AsTableNumber(static_cast<uint32_t>(value >> kTableNameShift)));
}

// Null and numeric values leave at once, so callers pass whatever old value they had without
// testing it first.
void RtId::ReleaseNameRefs(uint64_t value)
{
    if ((value & kNamedBit) == 0)
        return;
    RtStringTable& strings = RtStringTable::GetInstance();
    strings.Release(AsTableNumber(static_cast<uint32_t>(value)));
    strings.Release(AsTableNumber(static_cast<uint32_t>(value >> kTableNameShift)));
}

std::string RtId::ToString(bool slotForm) const
{
    return WideToNarrowStringChecked(FormatId(*this, slotForm));
}

std::wstring RtId::ToWString(bool slotForm) const
{
    return FormatId(*this, slotForm);
}

RtId RtId::Parse(const std::string& text)
{
    return ParseId(text);
}

RtId RtId::Parse(const std::wstring& text)
{
    return ParseId(text);
}

}  // namespace Tavo
