/*
 * Stateless text helpers, most of them building a new string and leaving the input alone. Case
 * changes and byte widening run through one per-unit mapper, and narrowing goes through
 * WideToNarrowStringChecked. UTF-8 reading rests on a single strict decoder over bytes, which the
 * char overload, the bool variants and Utf8ToWideString share. Null C strings and arrays are
 * checked before use and give an empty or false result. Functions that take std::string but
 * forward c_str() see only the text before an embedded NUL, while those that iterate over the
 * string keep it.
 */
#include "TavoAppFramework/core/StringUtils.h"

#include <cstring>

#include "TavoAppFramework/core/NumberFormat.h"

namespace Tavo {

namespace {

constexpr char ToUpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr char ToLowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr wchar_t ToUpperAscii(wchar_t c) { return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - L'a' + L'A') : c; }

constexpr bool IsSpaceAscii(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Takes an unsigned char so that bytes from 0x80 up compare as large positive values and fall
// outside all three ranges.
constexpr bool IsAlnumAscii(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Bytes that URLEncode copies unchanged.
constexpr bool IsPlainUrlByte(unsigned char c) {
    // '-', '.' and '_' are not in this set, so they come out as %2d, %2e and %5f. A space becomes
    // %20, not '+'.
    return IsAlnumAscii(c) || c == '!' || c == '\'' || c == '(' || c == ')' || c == '*' || c == '~';
}

// Applies fn to each unit and collects the results in order. Out is a separate parameter because
// widening produces another string type than it reads. The result has as many units as the input,
// embedded NULs included.
template <typename Out, typename In, typename Fn>
Out MapUnits(const In& text, Fn fn) {
    Out result;
    result.reserve(text.size());
    for (auto c : text)
        result.push_back(fn(c));
    return result;
}

} // namespace

// ---- case conversion ----------------------------------------------------------

std::string UppercaseString(const std::string& text) {
    return MapUnits<std::string>(text, [](char c) { return ToUpperAscii(c); });
}

std::string LowercaseString(const std::string& text) {
    return MapUnits<std::string>(text, [](char c) { return ToLowerAscii(c); });
}

std::wstring UppercaseWideString(const std::wstring& text) {
    return MapUnits<std::wstring>(text, [](wchar_t c) { return ToUpperAscii(c); });
}

// Despite the name, the argument stays unchanged: the work is done on a copy, which the caller
// must take from the return value.
std::string UppercaseStringInPlace(const std::string& text) {
    std::string copy = text;
    for (char& c : copy)
        c = ToUpperAscii(c);
    return copy;
}

std::string LowercaseStringInPlace(const std::string& text) {
    std::string copy = text;
    for (char& c : copy)
        c = ToLowerAscii(c);
    return copy;
}

std::wstring UppercaseWideStringInPlace(const std::wstring& text) {
    std::wstring copy = text;
    for (wchar_t& c : copy)
        c = ToUpperAscii(c);
    return copy;
}

// ---- width conversions ----------------------------------------------------------

std::wstring NarrowToWideString(const std::string& text) {
    // The step through unsigned char prevents sign extension where char is signed: byte 0xE9
    // becomes unit 0xE9, not a negative value or a huge one.
    return MapUnits<std::wstring>(text, [](char c) { return static_cast<wchar_t>(static_cast<unsigned char>(c)); });
}

std::wstring NarrowToWideStringCopy(const std::string& text) { return NarrowToWideString(text); }
std::wstring NarrowToWideStringAlt(const std::string& text) { return NarrowToWideString(text); }

std::string WideToNarrowString(const std::wstring& text) { return WideToNarrowStringChecked(text, nullptr); }
std::string WideToNarrowStringCopy(const std::wstring& text) { return WideToNarrowStringChecked(text, nullptr); }

// The flag starts as true and is only ever lowered, so empty text counts as lossless. Unit 0x20AC,
// for instance, is stored as byte 0xAC and sets the flag to false, yet the conversion carries on
// to the end.
std::string WideToNarrowStringChecked(const std::wstring& text, bool* lossless) {
    if (lossless)
        *lossless = true;
    std::string result;
    result.reserve(text.size());
    for (wchar_t c : text) {
        const auto unit = static_cast<std::uint32_t>(c);
        if (unit > 0xFF && lossless)
            *lossless = false;
        result.push_back(static_cast<char>(unit & 0xFF));
    }
    return result;
}

std::string WideToNarrowString(const std::string& text) { return text; }
std::wstring NarrowToWideString(const std::wstring& text) { return text; }
std::wstring NarrowToWideStringAlt(const std::wstring& text) { return text; }

// Works on a local pointer and writes cursor and codePoint only once a sequence has passed all
// checks, so a caller can rely on both being unchanged after a 0.
int DecodeUtf8Char(const std::uint8_t*& cursor, std::size_t available, std::uint32_t& codePoint) {
    if (available == 0)
        return 0;
    const std::uint8_t* p = cursor;
    const std::uint8_t lead = p[0];
    if (lead < 0x80) {
        codePoint = lead;
        cursor += 1;
        return 1;
    }
    // 0x80-0xBF are continuation bytes and cannot start a sequence; 0xFC and above would announce
    // more than five bytes.
    if (lead < 0xC0 || lead >= 0xFC)
        return 0;

    // The lead byte gives the length and its own payload bits. For E2 82 AC the length is 3 and
    // the value starts as 2; the loop below makes it 0x82, then 0x20AC.
    int length = 0;
    std::uint32_t value = 0;
    if (lead < 0xE0) {
        length = 2;
        value = lead & 0x1Fu;
    } else if (lead < 0xF0) {
        length = 3;
        value = lead & 0x0Fu;
    } else if (lead < 0xF8) {
        length = 4;
        value = lead & 0x07u;
    } else {
        length = 5;
        value = lead & 0x03u;
    }
    // Must come before the loop, which reads up to p[length - 1] and would otherwise run past the
    // available bytes.
    if (static_cast<std::size_t>(length) > available)
        return 0;
    for (int i = 1; i < length; ++i) {
        if ((p[i] & 0xC0u) != 0x80u)
            return 0;
        value = (value << 6) | (p[i] & 0x3Fu);
    }

    // Overlong forms: a shorter sequence could have held the value.
    if (lead == 0xC0 || lead == 0xC1)
        return 0;
    // For the longer forms the lead byte alone does not reveal an overlong sequence; the second
    // byte does. E0 80 80 would decode to 0, and E0 A0 80 is the first three-byte form allowed,
    // giving 0x800.
    if ((lead == 0xE0 && p[1] < 0xA0) || (lead == 0xF0 && p[1] < 0x90) || (lead == 0xF8 && p[1] < 0x88))
        return 0;
    if ((value >= 0xD800 && value <= 0xDFFF) || value == 0xFFFE || value == 0xFFFF)
        return 0;

    codePoint = value;
    cursor += length;
    return length;
}

// The decoder moves the local byte pointer, so the caller's cursor is advanced here by the
// returned length, which is 0 on failure.
int DecodeUtf8Char(const char*& cursor, std::size_t available, std::uint32_t& codePoint) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(cursor);
    const int length = DecodeUtf8Char(bytes, available, codePoint);
    cursor += length;
    return length;
}

bool DecodeUtf8CodePoint(const std::uint8_t*& cursor, std::size_t limit, std::uint32_t& codePoint) {
    return DecodeUtf8Char(cursor, limit, codePoint) != 0;
}

bool DecodeUtf8CodePoint(const char*& cursor, std::size_t limit, std::uint32_t& codePoint) {
    return DecodeUtf8Char(cursor, limit, codePoint) != 0;
}

std::wstring Utf8ToWideString(const char* utf8) {
    std::wstring result;
    if (!utf8)
        return result;
    const char* cursor = utf8;
    const char* const end = utf8 + std::strlen(utf8);
    while (cursor < end) {
        std::uint32_t codePoint = 0;
        // A failed decode leaves the cursor in place, so without this break the loop would never
        // end. What was decoded before the bad sequence is still returned.
        if (DecodeUtf8Char(cursor, static_cast<std::size_t>(end - cursor), codePoint) == 0)
            break;
        result.push_back(static_cast<wchar_t>(codePoint));
    }
    return result;
}

std::wstring Utf8ToWideString(const std::string& utf8) { return Utf8ToWideString(utf8.c_str()); }

// The value picks the shortest form, from one to four bytes: 0x20AC takes the three-byte branch
// and gives E2 82 AC. Surrogates, 0xFFFE and 0xFFFF are written too, although DecodeUtf8Char
// refuses them, so such text does not survive a round trip.
std::string WideToUtf8String(const wchar_t* text) {
    std::string result;
    if (!text)
        return result;
    for (const wchar_t* p = text; *p != L'\0'; ++p) {
        const auto unit = static_cast<std::uint32_t>(*p);
        if (unit < 0x80) {
            result.push_back(static_cast<char>(unit));
        } else if (unit < 0x800) {
            result.push_back(static_cast<char>(0xC0 | (unit >> 6)));
            result.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
        } else if (unit <= 0xFFFF) {
            result.push_back(static_cast<char>(0xE0 | (unit >> 12)));
            result.push_back(static_cast<char>(0x80 | ((unit >> 6) & 0x3F)));
            result.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
        } else if (unit <= 0x10FFFF) {
            result.push_back(static_cast<char>(0xF0 | (unit >> 18)));
            result.push_back(static_cast<char>(0x80 | ((unit >> 12) & 0x3F)));
            result.push_back(static_cast<char>(0x80 | ((unit >> 6) & 0x3F)));
            result.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
        }
    }
    return result;
}

std::string WideToUtf8String(const std::wstring& text) { return WideToUtf8String(text.c_str()); }

// ---- lists and matching ----------------------------------------------------------

std::string TrimString(const std::string& text) {
    std::size_t first = 0;
    while (first < text.size() && IsSpaceAscii(text[first]))
        ++first;
    std::size_t last = text.size();
    // The bound is first, not 0, so text made only of white space stops with last equal to first
    // and yields an empty string instead of a negative length.
    while (last > first && IsSpaceAscii(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

// Elements that become empty stay in the list, so positions and size do not change.
void TrimStrings(std::vector<std::string>& list) {
    for (std::string& element : list)
        element = TrimString(element);
}

// "a,,b," cut at ',' gives "a", "" and "b": after the last comma start equals the size and the
// loop ends. A lone "," gives one empty field.
std::vector<std::string> SplitString(const std::string& text, char delimiter) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find(delimiter, start);
        if (end == std::string::npos) {
            fields.push_back(text.substr(start));
            break;
        }
        fields.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return fields;
}

std::string JoinStrings(const std::vector<std::string>& list, const std::string& separator) {
    std::string result;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i != 0)
            result += separator;
        result += list[i];
    }
    return result;
}

// The array must end with a null pointer, as it is the only stop condition.
std::vector<std::string> StringVectorFromArray(const char* const* array) {
    std::vector<std::string> result;
    if (!array)
        return result;
    for (const char* const* p = array; *p != nullptr; ++p)
        result.emplace_back(*p);
    return result;
}

std::vector<std::string> IntersectStrings(const std::vector<std::string>& first,
                                          const std::vector<std::string>& second) {
    std::vector<std::string> result;
    for (const std::string& candidate : second) {
        for (const std::string& known : first) {
            if (candidate == known) {
                result.push_back(candidate);
                // Stops at the first hit, so a string repeated in first is still added once per
                // occurrence in second.
                break;
            }
        }
    }
    return result;
}

// Walks pattern and text together. While a '*' is active p stays on it and only t moves; star
// remembers where the rest of the pattern begins. An empty pattern matches only empty text.
bool WildcardMatch(const char* pattern, const char* text, bool allowEarlyEnd) {
    if (!pattern || !text)
        return false;
    enum class Mode { Literal, Any, Star };
    Mode mode = Mode::Literal;
    std::size_t p = 0;
    std::size_t t = 0;
    std::size_t star = 0;

    while (pattern[p] != '\0') {
        if (pattern[p] == '*') {
            mode = Mode::Star;
            star = p + 1;
        } else if (pattern[p] == '?') {
            mode = Mode::Any;
        } else {
            mode = Mode::Literal;
        }

        // The text ran out with pattern left. With allowEarlyEnd that is a match, so "abc" accepts
        // "ab"; otherwise the final comparison decides, which lets a trailing '*' match nothing.
        if (text[t] == '\0') {
            if (allowEarlyEnd)
                return true;
            break;
        }

        switch (mode) {
        case Mode::Literal:
            if (text[t] != pattern[p])
                return false;
            ++p;
            ++t;
            break;
        case Mode::Any:
            ++p;
            ++t;
            break;
        case Mode::Star:
            // Swallow one more character; once the rest of the pattern
            // matches from here, step past the '*'.
            ++t;
            // Comparing one character first avoids most recursive calls. The call passes false so
            // that the remainder has to reach the end of the text: for "*ab" on "xacab" the first
            // 'a' is rejected and the second accepted.
            if (text[t] == pattern[star] && WildcardMatch(pattern + star, text + t, false))
                ++p;
            break;
        }
    }
    // Both sides must be at their terminating NUL here. After a '*' the pattern side is read from
    // star, because p may still point at the '*' itself.
    return mode == Mode::Star ? text[t] == pattern[star] : text[t] == pattern[p];
}

bool WildcardMatch(const std::string& pattern, const std::string& text, bool allowEarlyEnd) {
    return WildcardMatch(pattern.c_str(), text.c_str(), allowEarlyEnd);
}

// ---- encoding and decoding ---------------------------------------------------------

std::string URLEncode(const std::string& text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string result;
    result.reserve(text.size());
    for (char c : text) {
        // The byte must be unsigned before it is shifted: a negative char would give a negative
        // index into kHex. '-' is 0x2D, so the indexes are 2 and 13.
        const auto byte = static_cast<unsigned char>(c);
        if (IsPlainUrlByte(byte)) {
            result.push_back(c);
        } else {
            result.push_back('%');
            result.push_back(kHex[byte >> 4]);
            result.push_back(kHex[byte & 0x0F]);
        }
    }
    return result;
}

// Makes one pass from left to right and never rescans its output, so "&amp;lt;" yields the text
// "&lt;" and not '<'.
std::wstring DecodeXmlEntities(const std::wstring& text) {
    std::wstring result;
    result.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const wchar_t c = text[i];
        if (c != L'&') {
            result.push_back(c);
            ++i;
            continue;
        }
        const std::size_t semicolon = text.find(L';', i + 1);
        if (semicolon == std::wstring::npos) {
            result.push_back(L'&');
            ++i;
            continue;
        }

        const std::wstring name = text.substr(i + 1, semicolon - i - 1);
        // This default remains for unknown names and for numbers that ParseInt64 rejects, so
        // "&foo;" turns into '&'.
        wchar_t decoded = L'&';
        if (name == L"lt") {
            decoded = L'<';
        } else if (name == L"gt") {
            decoded = L'>';
        } else if (name == L"amp") {
            decoded = L'&';
        } else if (name == L"quot") {
            decoded = L'"';
        } else if (name == L"apos") {
            decoded = L'\'';
        } else if (name == L"nbsp") {
            decoded = L' ';
        } else if (name == L"cr") {
            decoded = L'\n';
        } else if (name.size() >= 2 && name[0] == L'#') {
            // Rewrites the reference for ParseInt64: "#x41" becomes "0x41" and "#65" becomes "65".
            // The size check above guarantees that name[1] exists.
            const std::wstring number = name[1] == L'x' ? L"0x" + name.substr(2) : name.substr(1);
            std::int64_t value = 0;
            if (ParseInt64(number.c_str(), value))
                decoded = static_cast<wchar_t>(value);
        }
        result.push_back(decoded);
        i = semicolon + 1;
    }
    return result;
}

} // namespace Tavo
