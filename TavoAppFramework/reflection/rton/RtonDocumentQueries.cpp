// Queries on the indexed form of an RtonDocument, and its reader cursor.

#include <bit>
#include <cmath>
#include <cstdlib>
#include <cwchar>
#include <limits>

#include "TavoAppFramework/core/FormatString.h"
#include "TavoAppFramework/reflection/rton/RtonDocument.h"
#include "TavoAppFramework/reflection/rton/RtonIdCodec.h"
#include "TavoAppFramework/reflection/rton/RtonTypeCodes.h"

namespace Tavo {

namespace {

// Truncation toward zero that stays defined outside the target's range:
// saturates there, and NaN gives 0.
template <typename T>
T TruncateSaturating(double value) {
    // NaN has to be caught first: it compares false with both bounds below and would reach the
    // cast, which is undefined for it.
    if (std::isnan(value))
        return 0;
    // For int32 the bounds are -2147483648 and 2 * (1073741823 + 1) = 2147483648. A value of
    // 2147483647.9 lies under the upper bound and truncates to 2147483647. For an unsigned target
    // the lower bound is 0, so negative values give 0.
    constexpr double kLow = static_cast<double>(std::numeric_limits<T>::min());
    // One past the largest value, exactly representable (a power of two).
    constexpr double kHighExclusive = 2.0 * static_cast<double>(std::numeric_limits<T>::max() / 2 + 1);
    if (value <= kLow)
        return std::numeric_limits<T>::min();
    if (value >= kHighExclusive)
        return std::numeric_limits<T>::max();
    return static_cast<T>(value);
}

// The leading decimal integer of a text, as the C library's atoi reads it
// (only the low 32 bits of a longer number are kept).
std::int32_t LeadingInt(const char* text) { return static_cast<std::int32_t>(std::strtol(text, nullptr, 10)); }

std::int32_t LeadingInt(const std::wstring& text) {
    return static_cast<std::int32_t>(std::wcstol(text.c_str(), nullptr, 10));
}

// Each byte becomes one wide character with the same value, without UTF-8 decoding. The step
// through unsigned char keeps byte 0xE9 at 0xE9 where plain char is signed.
std::wstring WidenQueryText(const std::string& text) {
    std::wstring wide;
    wide.reserve(text.size());
    for (const char c : text)
        wide.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
    return wide;
}

// Keeps the low 8 bits of each character, so text above 0xFF does not survive: 0x141 comes out as
// 0x41, 'A'.
std::string Narrow(const std::wstring& text) {
    std::string narrow;
    narrow.reserve(text.size());
    for (const wchar_t c : text)
        narrow.push_back(static_cast<char>(static_cast<std::uint32_t>(c) & 0xFF));
    return narrow;
}

}  // namespace

// A stored value, read once for the typed getters.
struct RtonDocument::Number {
    // The kind tells which of the fields below holds the value; ReadNumber leaves the others at
    // their defaults, so a getter must switch on it before it reads one.
    enum class Kind { Integer, Float, Double, Bool, Text, WideText, Id } kind = Kind::Integer;
    std::uint64_t bits = 0;  // Integer: sign- or zero-extended to 64 bits; Bool: 0 or 1; Id: the value
    bool isSigned = false;   // Integer
    double real = 0.0;       // Float, Double
    // Points into mIndexed rather than owning a copy, so it lasts only as long as that buffer
    // stays unchanged. NarrowCharacters has checked its terminator, which lets the getters hand it
    // to the C parsing functions.
    const char* text = nullptr;
    std::wstring wideText;
};

// On failure the caller's value is left as it was, so callers set their own fallback beforehand.
bool RtonDocument::ReadByte(std::uint64_t pos, std::uint8_t& value) const {
    if (pos >= mIndexed.GetSize())
        return false;
    value = mIndexed.GetData()[pos];
    return true;
}

// Positions are 64 bits wide here so that the end check cannot wrap for a 32-bit position near its
// maximum. The bytes are joined one by one, low byte first, because values in the form need not be
// aligned: 10 27 00 00 in hex reads as 0x2710.
bool RtonDocument::ReadU32(std::uint64_t pos, std::uint32_t& value) const {
    if (pos + 4 > mIndexed.GetSize())
        return false;
    const std::uint8_t* bytes = mIndexed.GetData() + pos;
    value = static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
            static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
    return true;
}

// Position 0 doubles as the "not found" result of the lookups, so their results can be passed
// straight on to another query, which then sees no value.
std::uint8_t RtonDocument::TypeAt(std::uint32_t pos) const {
    // 0x00 never starts an indexed value (bools are 0xBC), so it stands for
    // "nothing here".
    std::uint8_t type = 0;
    if (pos == 0 || !ReadByte(pos, type))
        return 0;
    return type;
}

// An inline copy is a type byte, a 4-byte count and then the characters, and a reference stores
// the position of the characters. A target of 105 therefore needs its type byte at 100. Values and
// keys share their text, so either inline type is accepted; 0 means the reference is unusable.
std::uint64_t RtonDocument::ReferenceTarget(std::uint64_t at, std::uint8_t inlineValue, std::uint8_t inlineKey) const {
    // A reference names the characters of an inline copy; check that one
    // really starts there before trusting its byte count.
    std::uint32_t target = 0;
    std::uint8_t targetType = 0;
    if (!ReadU32(at, target) || target < 5 || !ReadByte(target - 5, targetType) ||
        (targetType != inlineValue && targetType != inlineKey))
        return 0;
    return target;
}

// The count in the 4 bytes before the characters includes the terminating zero: "abc" is stored
// with 4 and gives length 3. A count of 0 is refused because there would be no terminator to check
// and the length would wrap. The result points into mIndexed.
const char* RtonDocument::NarrowCharacters(std::uint64_t characters, std::size_t* length) const {
    std::uint32_t byteCount = 0;
    std::uint8_t terminator = 1;
    if (characters < 4 || !ReadU32(characters - 4, byteCount) || byteCount == 0 ||
        characters + byteCount > mIndexed.GetSize() || !ReadByte(characters + byteCount - 1, terminator) ||
        terminator != 0)
        return nullptr;
    if (length)
        *length = byteCount - 1;
    return reinterpret_cast<const char*>(mIndexed.GetData() + characters);
}

// Units are 4 bytes each and the count covers a terminating unit, so "ab" has a count of 12 and
// yields 12 / 4 - 1 = 2 units. The text is cleared only after the checks pass, which keeps the
// caller's string intact on failure.
bool RtonDocument::WideCharacters(std::uint64_t characters, std::wstring& text) const {
    std::uint32_t byteCount = 0;
    if (characters < 4 || !ReadU32(characters - 4, byteCount) || byteCount < 4 || byteCount % 4 != 0 ||
        characters + byteCount > mIndexed.GetSize())
        return false;
    const std::uint32_t units = byteCount / 4 - 1;
    text.clear();
    text.reserve(units);
    for (std::uint32_t i = 0; i < units; ++i) {
        std::uint32_t unit = 0;
        ReadU32(characters + 4ull * i, unit);
        text.push_back(static_cast<wchar_t>(unit));
    }
    return true;
}

// Accepts narrow text only, inline or by reference; any other type, wide text included, gives
// null. The characters of an inline value start 5 bytes on, after the type byte and the count.
const char* RtonDocument::NarrowTextAt(std::uint32_t pos, std::size_t* length) const {
    switch (TypeAt(pos)) {
    case RtonCode::kIxString:
        return NarrowCharacters(static_cast<std::uint64_t>(pos) + 5, length);
    case RtonCode::kIxStringRef: {
        const std::uint64_t target = ReferenceTarget(static_cast<std::uint64_t>(pos) + 1, RtonCode::kIxString,
                                                     RtonCode::kIxKeyString);
        return target == 0 ? nullptr : NarrowCharacters(target, length);
    }
    default:
        return nullptr;
    }
}

bool RtonDocument::WideTextAt(std::uint32_t pos, std::wstring& text) const {
    switch (TypeAt(pos)) {
    case RtonCode::kIxWString:
        return WideCharacters(static_cast<std::uint64_t>(pos) + 5, text);
    case RtonCode::kIxWStringRef: {
        const std::uint64_t target = ReferenceTarget(static_cast<std::uint64_t>(pos) + 1, RtonCode::kIxWString,
                                                     RtonCode::kIxKeyWString);
        return target != 0 && WideCharacters(target, text);
    }
    default:
        return false;
    }
}

// The stream spans the whole indexed form, so the codec's positions are the document's own, and
// reading starts just past the type byte. ReadRtIdPayload resolves keys against the live object
// database, so the result depends on which objects exist at the time of the call.
bool RtonDocument::ReadIdAt(std::uint32_t pos, RtId& id) const {
    if (TypeAt(pos) != RtonCode::kIxRtId)
        return false;
    RtonStream payload = RtonStream::OverReadOnly(mIndexed.GetData(), mIndexed.GetSize());
    payload.mReadMode = true;
    payload.mPosition = pos + 1;
    return ReadRtIdPayload(payload, id) == RtonIdRecord::ReadResult::Ok;
}

// Decodes whatever scalar, text or id starts at the position, and fails for objects, arrays, blobs
// and values cut off by the end of the data. The typed getters turn that failure into their
// default value.
bool RtonDocument::ReadNumber(std::uint32_t pos, Number& number) const {
    const std::uint8_t type = TypeAt(pos);
    std::uint8_t bytes[8] = {};
    // Copies the payload only if all of it lies inside the form; the sum is done in 64 bits so
    // that it cannot wrap.
    auto fixed = [&](std::uint32_t size) {
        if (static_cast<std::uint64_t>(pos) + 1 + size > mIndexed.GetSize())
            return false;
        for (std::uint32_t i = 0; i < size; ++i)
            bytes[i] = mIndexed.GetData()[pos + 1 + i];
        return true;
    };
    auto little = [&](std::uint32_t size) {
        std::uint64_t value = 0;
        for (std::uint32_t i = 0; i < size; ++i)
            value |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
        return value;
    };
    auto integer = [&](std::uint32_t size, bool isSigned) {
        if (!fixed(size))
            return false;
        // An Int8 byte of 0xFE has its top bit set, so the bits above it are filled and the result
        // is -2 in 64 bits. Eight-byte values skip this step, since shifting a 64-bit number by 64
        // is undefined.
        std::uint64_t value = little(size);
        if (isSigned && size < 8 && (value >> (8 * size - 1)) != 0)
            value |= ~0ull << (8 * size);  // sign-extend
        number.kind = Number::Kind::Integer;
        number.bits = value;
        number.isSigned = isSigned;
        return true;
    };

    switch (type) {
    case RtonCode::kInt8:
        return integer(1, true);
    case RtonCode::kUInt8:
        return integer(1, false);
    case RtonCode::kInt16:
        return integer(2, true);
    case RtonCode::kUInt16:
        return integer(2, false);
    case RtonCode::kInt32:
        return integer(4, true);
    case RtonCode::kUInt32:
        return integer(4, false);
    case RtonCode::kInt64:
        return integer(8, true);
    case RtonCode::kUInt64:
        return integer(8, false);
    case RtonCode::kFloat:
        if (!fixed(4))
            return false;
        number.kind = Number::Kind::Float;
        number.real = std::bit_cast<float>(static_cast<std::uint32_t>(little(4)));
        return true;
    case RtonCode::kDouble:
        if (!fixed(8))
            return false;
        number.kind = Number::Kind::Double;
        number.real = std::bit_cast<double>(little(8));
        return true;
    case RtonCode::kIxBool:
        if (!fixed(1))
            return false;
        number.kind = Number::Kind::Bool;
        number.bits = bytes[0];
        return true;
    case RtonCode::kIxString:
    case RtonCode::kIxStringRef:
        number.kind = Number::Kind::Text;
        number.text = NarrowTextAt(pos, nullptr);
        return number.text != nullptr;
    case RtonCode::kIxWString:
    case RtonCode::kIxWStringRef:
        number.kind = Number::Kind::WideText;
        return WideTextAt(pos, number.wideText);
    case RtonCode::kIxRtId: {
        RtId id;
        if (!ReadIdAt(pos, id))
            return false;
        number.kind = Number::Kind::Id;
        number.bits = id.GetValue();
        return true;
    }
    default:
        return false;
    }
}

bool RtonDocument::IsObject(std::uint32_t pos) const { return TypeAt(pos) == RtonCode::kIxObject; }

bool RtonDocument::IsArray(std::uint32_t pos) const { return TypeAt(pos) == RtonCode::kIxArray; }

// The count follows the type byte and one further byte. The result is 0 for an empty array and
// also for a position that holds no array.
std::uint32_t RtonDocument::GetArraySize(std::uint32_t pos) const {
    std::uint32_t count = 0;
    if (!IsArray(pos) || !ReadU32(static_cast<std::uint64_t>(pos) + 2, count))
        return 0;
    return count;
}

// The count is followed by a table of 4-byte element positions, so the entry for index 2 is at pos
// + 6 + 8. The table holds absolute positions, not offsets from the array.
std::uint32_t RtonDocument::GetElement(std::uint32_t pos, std::uint32_t index) const {
    if (index >= GetArraySize(pos))
        return 0;
    std::uint32_t element = 0;
    if (!ReadU32(static_cast<std::uint64_t>(pos) + 6 + 4ull * index, element) || element >= mIndexed.GetSize())
        return 0;
    return element;
}

// Returns the position of the member entry, not of its value; SkipValue leads from one to the
// other. If several members have the same key, the first one wins.
std::uint32_t RtonDocument::FindMember(std::uint32_t pos, const std::string& key) const {
    if (pos == 0)
        return 0;
    // Keys are compared by the position of their characters, not by their text. A key without an
    // entry in mNarrowStrings therefore cannot match, and the walk is skipped.
    const auto found = mNarrowStrings.find(key);
    if (found == mNarrowStrings.end() || !IsObject(pos))
        return 0;
    const std::uint32_t keyCharacters = found->second;

    std::uint64_t entry = static_cast<std::uint64_t>(pos) + 1;
    for (;;) {
        std::uint8_t type = 0;
        if (!ReadByte(entry, type))
            return 0;
        std::uint32_t link = 0;
        switch (type) {
        case RtonCode::kIxKeyString:
        case RtonCode::kIxKeyWString: {
            std::uint32_t byteCount = 0;
            // An inline key is its own copy, so its characters begin 5 bytes into the entry.
            // Otherwise the link to the next entry comes right after the characters, terminator
            // included.
            if (entry + 5 == keyCharacters)
                return static_cast<std::uint32_t>(entry);
            if (!ReadU32(entry + 1, byteCount) || !ReadU32(entry + 5 + byteCount, link))
                return 0;
            break;
        }
        case RtonCode::kIxKeyStringRef:
        case RtonCode::kIxKeyWStringRef: {
            std::uint32_t characters = 0;
            if (!ReadU32(entry + 1, characters))
                return 0;
            // A reference key stores the position of the shared characters, which makes this one
            // comparison enough.
            if (characters == keyCharacters)
                return static_cast<std::uint32_t>(entry);
            if (!ReadU32(entry + 5, link))
                return 0;
            break;
        }
        default:  // 0xFF ends the object; anything else is not a member entry
            return 0;
        }
        // Links only ever point forward; anything else is not our data.
        if (link <= entry)
            return 0;
        // The position grows with every step, so the walk ends even if the links are damaged.
        entry = link;
    }
}

// Gives the position of the link field, which sits between key and value. For an entry at 100 with
// the inline key "hp" (count 3) that is 100 + 5 + 3 = 108; with a reference key it is 105. A
// position that is not a member entry gives 0.
std::uint64_t RtonDocument::MemberLinkAt(std::uint32_t entry) const {
    switch (TypeAt(entry)) {
    case RtonCode::kIxKeyString:
    case RtonCode::kIxKeyWString: {
        std::uint32_t byteCount = 0;
        if (!ReadU32(static_cast<std::uint64_t>(entry) + 1, byteCount))
            return 0;
        return static_cast<std::uint64_t>(entry) + 5 + byteCount;
    }
    case RtonCode::kIxKeyStringRef:
    case RtonCode::kIxKeyWStringRef:
        return static_cast<std::uint64_t>(entry) + 5;
    default:
        return 0;
    }
}

// Takes a member entry and returns where its value starts, just past the 4-byte link. An entry of
// 0 gives 0, so a failed FindMember can be passed in directly.
std::uint32_t RtonDocument::SkipValue(std::uint32_t entry) const {
    const std::uint64_t linkAt = MemberLinkAt(entry);
    if (linkAt == 0)
        return 0;
    const std::uint64_t value = linkAt + 4;
    return value < mIndexed.GetSize() ? static_cast<std::uint32_t>(value) : 0;
}

std::uint32_t RtonDocument::GetFirstMember(std::uint32_t pos) const {
    if (!IsObject(pos))
        return 0;
    // The first entry directly follows the object's type byte. In an empty object the end marker
    // stands there instead, for which SkipValue gives 0.
    const std::uint32_t entry = pos + 1;
    return SkipValue(entry) != 0 ? entry : 0;
}

// Follows the link in stored order. The link may lead to the end marker rather than to a member,
// so the target must pass SkipValue before it is returned.
std::uint32_t RtonDocument::GetNextMember(std::uint32_t entry) const {
    const std::uint64_t linkAt = MemberLinkAt(entry);
    if (linkAt == 0)
        return 0;
    std::uint32_t link = 0;
    if (!ReadU32(linkAt, link) || link <= entry)
        return 0;
    return SkipValue(link) != 0 ? link : 0;
}

// Wide keys are narrowed to 8 bits per character, so the returned text need not find the same
// member again through FindMember. An unreadable key gives the same empty string as an empty key.
std::string RtonDocument::GetMemberKey(std::uint32_t entry) const {
    const std::uint64_t at = static_cast<std::uint64_t>(entry);
    std::size_t length = 0;
    const char* narrow = nullptr;
    std::wstring wide;
    switch (TypeAt(entry)) {
    case RtonCode::kIxKeyString:
        narrow = NarrowCharacters(at + 5, &length);
        break;
    case RtonCode::kIxKeyStringRef: {
        const std::uint64_t target = ReferenceTarget(at + 1, RtonCode::kIxString, RtonCode::kIxKeyString);
        narrow = target == 0 ? nullptr : NarrowCharacters(target, &length);
        break;
    }
    case RtonCode::kIxKeyWString:
        return WideCharacters(at + 5, wide) ? Narrow(wide) : std::string();
    case RtonCode::kIxKeyWStringRef: {
        const std::uint64_t target = ReferenceTarget(at + 1, RtonCode::kIxWString, RtonCode::kIxKeyWString);
        return target != 0 && WideCharacters(target, wide) ? Narrow(wide) : std::string();
    }
    default:
        break;
    }
    return narrow ? std::string(narrow, length) : std::string();
}

// Text counts as true when it is not empty; its content is not parsed, so "0" and "false" both
// give true.
bool RtonDocument::GetBool(std::uint32_t pos, bool defaultValue) const {
    Number number;
    if (!ReadNumber(pos, number))
        return defaultValue;
    switch (number.kind) {
    case Number::Kind::Float:
    case Number::Kind::Double:
        return number.real != 0.0;
    case Number::Kind::Text:
        return number.text[0] != '\0';
    case Number::Kind::WideText:
        return !number.wideText.empty() && number.wideText[0] != L'\0';
    default:
        return number.bits != 0;
    }
}

// Floating-point values saturate, whereas integers keep their low bits: as uint32, a stored double
// -1.0 gives 0 but a stored Int32 -1 gives 4294967295. Text behaves like a signed integer, so "-1"
// read as uint64 gives all bits set.
template <typename T>
T RtonDocument::IntegerFrom(const Number& number) {
    switch (number.kind) {
    case Number::Kind::Float:
    case Number::Kind::Double:
        return TruncateSaturating<T>(number.real);
    // Text gives its leading int, sign-extended before it is narrowed or
    // reinterpreted.
    case Number::Kind::Text:
        return static_cast<T>(static_cast<std::int64_t>(LeadingInt(number.text)));
    case Number::Kind::WideText:
        return static_cast<T>(static_cast<std::int64_t>(LeadingInt(number.wideText)));
    default:
        return static_cast<T>(number.bits);
    }
}

std::int32_t RtonDocument::GetInt32(std::uint32_t pos, std::int32_t defaultValue) const {
    Number number;
    return ReadNumber(pos, number) ? IntegerFrom<std::int32_t>(number) : defaultValue;
}

std::uint32_t RtonDocument::GetUInt32(std::uint32_t pos, std::uint32_t defaultValue) const {
    Number number;
    return ReadNumber(pos, number) ? IntegerFrom<std::uint32_t>(number) : defaultValue;
}

std::int64_t RtonDocument::GetInt64(std::uint32_t pos, std::int64_t defaultValue) const {
    Number number;
    return ReadNumber(pos, number) ? IntegerFrom<std::int64_t>(number) : defaultValue;
}

std::uint64_t RtonDocument::GetUInt64(std::uint32_t pos, std::uint64_t defaultValue) const {
    Number number;
    return ReadNumber(pos, number) ? IntegerFrom<std::uint64_t>(number) : defaultValue;
}

float RtonDocument::GetFloat(std::uint32_t pos, float defaultValue) const {
    Number number;
    if (!ReadNumber(pos, number))
        return defaultValue;
    switch (number.kind) {
    case Number::Kind::Integer:
        // The bits are held unsigned, so a signed value must go back through int64 first;
        // otherwise -1 would come out as about 1.8e19.
        return number.isSigned ? static_cast<float>(static_cast<std::int64_t>(number.bits))
                               : static_cast<float>(number.bits);
    case Number::Kind::Float:
    case Number::Kind::Double:
        return static_cast<float>(number.real);
    case Number::Kind::Text:
        return static_cast<float>(std::strtod(number.text, nullptr));
    case Number::Kind::WideText:
        return std::wcstof(number.wideText.c_str(), nullptr);
    default:  // bool byte, id as an unsigned number
        return static_cast<float>(number.bits);
    }
}

// Differs from GetFloat for text: narrow text keeps full double precision, while the wide text
// "0.1" gives roughly 0.1000000015.
double RtonDocument::GetDouble(std::uint32_t pos, double defaultValue) const {
    Number number;
    if (!ReadNumber(pos, number))
        return defaultValue;
    switch (number.kind) {
    case Number::Kind::Integer:
        return number.isSigned ? static_cast<double>(static_cast<std::int64_t>(number.bits))
                               : static_cast<double>(number.bits);
    case Number::Kind::Float:
    case Number::Kind::Double:
        return number.real;
    case Number::Kind::Text:
        return std::strtod(number.text, nullptr);
    case Number::Kind::WideText:
        // Wide text is read in single precision, as it always was.
        return std::wcstof(number.wideText.c_str(), nullptr);
    default:
        return static_cast<double>(number.bits);
    }
}

// Null for everything but narrow text, with no conversion of numbers or ids. The pointer refers to
// mIndexed and must not be freed.
const char* RtonDocument::GetCString(std::uint32_t pos) const { return NarrowTextAt(pos, nullptr); }

// Turns any readable value into text and writes to the output only on success. Text, ids and
// containers are settled in the first switch, so ReadNumber below is left with the plain scalars.
bool RtonDocument::TextOf(std::uint32_t pos, std::string& text) const {
    const std::uint8_t type = TypeAt(pos);
    switch (type) {
    case RtonCode::kIxString:
    case RtonCode::kIxStringRef: {
        std::size_t length = 0;
        const char* characters = NarrowTextAt(pos, &length);
        if (characters == nullptr)
            return false;
        // Assigning by length keeps zero characters inside the text, which a plain C string copy
        // would cut at.
        text.assign(characters, length);
        return true;
    }
    case RtonCode::kIxWString:
    case RtonCode::kIxWStringRef: {
        std::wstring wide;
        if (!WideTextAt(pos, wide))
            return false;
        text = Narrow(wide);
        return true;
    }
    case RtonCode::kIxRtId: {
        RtId id;
        if (!ReadIdAt(pos, id))
            return false;
        text = id.ToString();
        return true;
    }
    case RtonCode::kIxObject:
        text = "<Object>";
        return true;
    case RtonCode::kIxArray:
        text = "<Array>";
        return true;
    case RtonCode::kIxBinaryBlob:
        text = "<BinaryBlob>";
        return true;
    default:
        break;
    }

    Number number;
    if (!ReadNumber(pos, number))
        return false;
    switch (number.kind) {
    case Number::Kind::Bool:
        text = number.bits != 0 ? "true" : "false";
        return true;
    case Number::Kind::Float:
    case Number::Kind::Double:
        // This format always gives six decimals: 1.5 becomes "1.500000" and 0.0000001 becomes
        // "0.000000".
        text = FormatString("%f", number.real);
        return true;
    case Number::Kind::Integer:
        if (type == RtonCode::kInt64 || type == RtonCode::kUInt64)
            text = FormatString("%lld", static_cast<long long>(static_cast<std::int64_t>(number.bits)));
        else  // the 32-bit and smaller types print as a signed int
            text = FormatString("%d", static_cast<int>(static_cast<std::int32_t>(static_cast<std::uint32_t>(number.bits))));
        return true;
    default:
        return false;
    }
}

std::string RtonDocument::ValueToText(std::uint32_t pos, const std::string& defaultValue) const {
    std::string text;
    return TextOf(pos, text) ? text : defaultValue;
}

std::wstring RtonDocument::ValueToWText(std::uint32_t pos, const std::wstring& defaultValue) const {
    const std::uint8_t type = TypeAt(pos);
    // Wide text is taken directly because the route through TextOf would cut its characters to 8
    // bits.
    if (type == RtonCode::kIxWString || type == RtonCode::kIxWStringRef) {
        std::wstring text;
        return WideTextAt(pos, text) ? text : defaultValue;
    }
    std::string text;
    return TextOf(pos, text) ? WidenQueryText(text) : defaultValue;
}

// Only an id, a 64-bit integer or text can yield an id. A 64-bit integer is taken as the raw id
// value, and text goes through RtId::Parse.
RtId RtonDocument::GetRtId(std::uint32_t pos, const RtId& defaultValue) const {
    const std::uint8_t type = TypeAt(pos);
    switch (type) {
    case RtonCode::kIxRtId: {
        RtId id;
        return ReadIdAt(pos, id) ? id : defaultValue;
    }
    case RtonCode::kInt64:
    case RtonCode::kUInt64: {
        Number number;
        return ReadNumber(pos, number) ? RtId(number.bits) : defaultValue;
    }
    case RtonCode::kIxString:
    case RtonCode::kIxStringRef: {
        std::size_t length = 0;
        const char* text = NarrowTextAt(pos, &length);
        return text ? RtId::Parse(std::string(text, length)) : defaultValue;
    }
    case RtonCode::kIxWString:
    case RtonCode::kIxWStringRef: {
        std::wstring text;
        return WideTextAt(pos, text) ? RtId::Parse(text) : defaultValue;
    }
    // These types are present but cannot hold an id, so they give a default-constructed id; the
    // caller's default is kept for missing or unreadable values, objects, arrays and blobs.
    case RtonCode::kInt8:
    case RtonCode::kUInt8:
    case RtonCode::kInt16:
    case RtonCode::kUInt16:
    case RtonCode::kInt32:
    case RtonCode::kUInt32:
    case RtonCode::kFloat:
    case RtonCode::kDouble:
    case RtonCode::kIxBool:
        return RtId();
    default:
        return defaultValue;
    }
}

// Starts the cursor over at the root and drops any containers still entered. Until this has
// succeeded, the Enter calls find nothing.
bool RtonDocument::BeginReading() {
    mCursors.clear();
    if (mRoot == 0)
        return false;
    // An index of -1 marks a container whose values are found by key; 0 or more is the next
    // element of an array.
    mCursors.push_back({mRoot, -1});
    return true;
}

// Inside an object the key picks the value and nothing moves, so members can be read in any order
// and repeatedly. Inside an array the key is ignored and each call takes the next element.
std::uint32_t RtonDocument::LocateValue(const std::string& key) {
    if (mCursors.empty())
        return 0;
    Cursor& top = mCursors.back();
    if (top.nextIndex < 0)
        return SkipValue(FindMember(top.container, key));
    const std::uint32_t element = GetElement(top.container, static_cast<std::uint32_t>(top.nextIndex));
    // The index moves on even when the element is missing or turns out to have the wrong type. It
    // stops at the maximum because an overflow to a negative value would make the array look like
    // an object.
    if (top.nextIndex < std::numeric_limits<std::int32_t>::max())
        ++top.nextIndex;
    return element;
}

// On failure the cursor stack is unchanged, so Leave must be called only after a successful Enter;
// an extra call would leave the parent. Within an array, a failed call has still used up one
// element.
bool RtonDocument::EnterObject(const std::string& key) {
    const std::uint32_t pos = LocateValue(key);
    if (!IsObject(pos))
        return false;
    mCursors.push_back({pos, -1});
    return true;
}

bool RtonDocument::EnterArray(const std::string& key, std::uint32_t& count) {
    count = 0;
    const std::uint32_t pos = LocateValue(key);
    if (!IsArray(pos))
        return false;
    // The size is reported so that the caller knows how many elements to ask for; past the end,
    // LocateValue just gives 0.
    count = GetArraySize(pos);
    mCursors.push_back({pos, 0});
    return true;
}

void RtonDocument::Leave() {
    if (!mCursors.empty())
        mCursors.pop_back();
}

}  // namespace Tavo
