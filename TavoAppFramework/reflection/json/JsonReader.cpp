#include "TavoAppFramework/reflection/json/JsonReader.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "TavoAppFramework/core/storage/AppFileIO.h"
#include "TavoAppFramework/core/Buffer.h"
#include "TavoAppFramework/core/HexFormat.h"

namespace Tavo {
namespace {

// Integers whose magnitude has reached this before another digit is added
// are read as doubles: everything up to 9223372036854775799 stays exact.
constexpr uint64_t kIntegerDigitLimit = 922337203685477580ULL;
// Digits that can never reach the limit: it has eighteen.
constexpr ptrdiff_t kSafeDigits = 18;

std::atomic<AppFileIO*> g_fileSource{nullptr};

bool EndsWithCompressedSuffix(const char* path) {
    const size_t length = std::strlen(path);
    return length >= 2 && path[length - 2] == '.' && path[length - 1] == 'Z';
}

bool IsNumberChar(char c) {
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E';
}

bool IsJsonDigit(char c) { return c >= '0' && c <= '9'; }

// Bytes that end a run of plain string bytes: the quote, the backslash, the
// line breaks (which the position counts) and NUL (which ends the decoded
// string early, so the string is decoded byte by byte).
struct StringStops {
    bool stop[256] = {};
    constexpr StringStops() {
        stop[static_cast<unsigned char>('"')] = true;
        stop[static_cast<unsigned char>('\\')] = true;
        stop[static_cast<unsigned char>('\r')] = true;
        stop[static_cast<unsigned char>('\n')] = true;
        stop[0] = true;
    }
};
constexpr StringStops kStringStops;

// The first stop byte in [p, end), or end: sixteen bytes a step where the
// processor compares them at once.
char* SkipPlainStringBytes(char* p, char* end) {
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i carriageReturn = _mm_set1_epi8('\r');
    const __m128i lineFeed = _mm_set1_epi8('\n');
    const __m128i zero = _mm_setzero_si128();
    while (end - p >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i quotes = _mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, backslash));
        const __m128i breaks = _mm_or_si128(_mm_cmpeq_epi8(bytes, carriageReturn), _mm_cmpeq_epi8(bytes, lineFeed));
        const int mask = _mm_movemask_epi8(_mm_or_si128(_mm_or_si128(quotes, breaks), _mm_cmpeq_epi8(bytes, zero)));
        if (mask != 0) return p + __builtin_ctz(static_cast<unsigned>(mask));
        p += 16;
    }
#endif
    while (p != end && !kStringStops.stop[static_cast<unsigned char>(*p)]) ++p;
    return p;
}

// An upper bound of the values in a text: every value but the first follows
// a comma or opens a container, or is the first of one.
size_t CountValuesAtMost(const char* start, const char* end) {
    size_t count = 1;
#if defined(__SSE2__)
    const __m128i comma = _mm_set1_epi8(',');
    const __m128i bracket = _mm_set1_epi8('[');
    const __m128i brace = _mm_set1_epi8('{');
    // Each lane counts up to 255 hits (a hit compares as -1), then the lanes are summed.
    while (end - start >= 16) {
        __m128i lanes = _mm_setzero_si128();
        for (int step = 0; step < 255 && end - start >= 16; ++step, start += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(start));
            const __m128i hits = _mm_or_si128(
                _mm_or_si128(_mm_cmpeq_epi8(bytes, comma), _mm_cmpeq_epi8(bytes, bracket)), _mm_cmpeq_epi8(bytes, brace));
            lanes = _mm_sub_epi8(lanes, hits);
        }
        const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
        count += static_cast<size_t>(_mm_cvtsi128_si32(sums)) + static_cast<size_t>(_mm_extract_epi16(sums, 4));
    }
#endif
    // Blocks of at most 255 bytes count into one byte each, which vectorises.
    while (start < end) {
        const size_t block = std::min<size_t>(static_cast<size_t>(end - start), 255);
        uint8_t inBlock = 0;
        for (size_t i = 0; i < block; ++i) {
            const char c = start[i];
            inBlock += static_cast<uint8_t>((c == ',') | (c == '[') | (c == '{'));
        }
        count += inBlock;
        start += block;
    }
    return count;
}

// Reads "[-]digits.digits" of at most fifteen digits in all: the digits and
// the power of ten are both exact as doubles, so their quotient is the
// correctly rounded value, as the library would read it.
bool ReadShortDecimal(const char* p, const char* end, double& value) {
    constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    constexpr ptrdiff_t kMaxDigits = 15;
    const bool negative = p != end && *p == '-';
    if (negative) ++p;
    const char* const integerStart = p;
    uint64_t digits = 0;
    for (; p != end && IsJsonDigit(*p); ++p) digits = digits * 10 + static_cast<uint64_t>(*p - '0');
    const ptrdiff_t integerDigits = p - integerStart;
    if (integerDigits == 0 || p == end || *p != '.') return false;
    const char* const fractionStart = ++p;
    for (; p != end && IsJsonDigit(*p); ++p) digits = digits * 10 + static_cast<uint64_t>(*p - '0');
    const ptrdiff_t fractionDigits = p - fractionStart;
    if (p != end || fractionDigits == 0 || integerDigits + fractionDigits > kMaxDigits) return false;
    value = static_cast<double>(digits) / kPowersOfTen[fractionDigits];
    if (negative) value = -value;
    return true;
}

// Writes a code point as UTF-8 at out; returns the new end. Code points above
// U+10FFFF write nothing.
char* WriteUtf8(char* out, uint32_t cp) {
    if (cp <= 0x7F) {
        *out++ = static_cast<char>(cp);
    } else if (cp <= 0x7FF) {
        *out++ = static_cast<char>(0xC0 | (cp >> 6));
        *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp <= 0xFFFF) {
        *out++ = static_cast<char>(0xE0 | (cp >> 12));
        *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp <= 0x10FFFF) {
        *out++ = static_cast<char>(0xF0 | (cp >> 18));
        *out++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

}  // namespace

void JsonReader::Reset(char* start, char* end) {
    if (start == nullptr || end == nullptr || end < start) end = start;
    m_start = start;
    m_end = end;
    m_cursor = start;
    m_line = 1;
    m_lineStart = start;
    m_depth = 0;
}

// Counts the line break at `at` (a CR or an LF): CR, and LF not directly
// after CR, start a new line. Bytes behind the cursor are changed only inside
// string tokens already read, never their closing quote, so the byte before a
// line break is still the one that was read.
void JsonReader::BreakLine(const char* at) {
    if (*at == '\r' || at == m_start || at[-1] != '\r') ++m_line;
    m_lineStart = at + 1;
}

// Reads one character and keeps the position up to date.
char JsonReader::NextChar() {
    const char c = *m_cursor;
    if (c == '\r' || c == '\n') BreakLine(m_cursor);
    ++m_cursor;
    return c;
}

// Consumes the rest of a keyword when it follows; the first letter is already
// read. Keywords hold no line break.
bool JsonReader::Match(const char* pattern, int length) {
    if (m_end - m_cursor < length) return false;
    if (std::memcmp(m_cursor, pattern, static_cast<size_t>(length)) != 0) return false;
    m_cursor += length;
    return true;
}

// The tokenizer's steps are inlined into the readers of values, names and
// separators, which call them for every token.
[[gnu::always_inline]] inline void JsonReader::SkipWhiteSpace() {
    char* cursor = m_cursor;
    for (; cursor != m_end; ++cursor) {
        const char c = *cursor;
        if (static_cast<unsigned char>(c) > ' ') break;
        if (c == '\r' || c == '\n') {
            BreakLine(cursor);
        } else if (c != ' ' && c != '\t') {
            break;
        }
    }
    m_cursor = cursor;
}

void JsonReader::BeginToken(Token& token) {
    token.start = m_cursor;
    token.line = m_line;
    token.lineStart = m_lineStart;
    token.escaped = false;
}

// After the opening quote: up to and with the closing quote.
[[gnu::always_inline]] inline void JsonReader::ReadStringRest(Token& token) {
    token.type = kTokenError;  // until the closing quote is seen
    while (m_cursor != m_end) {
        m_cursor = SkipPlainStringBytes(m_cursor, m_end);
        if (m_cursor == m_end) break;
        const char s = NextChar();
        if (s == '"') {
            token.type = kTokenString;
            break;
        }
        if (s == '\\') {
            token.escaped = true;
            if (m_cursor != m_end) NextChar();
        } else if (s == '\0') {
            token.escaped = true;
        }
    }
    token.end = m_cursor;
}

// After the first character (a digit or '-'): the rest of the number, read
// as an integer on the way when it is one.
[[gnu::always_inline]] inline void JsonReader::ReadNumberRest(Token& token, char first) {
    token.type = kTokenNumber;
    char* p = m_cursor;
    uint64_t value = first == '-' ? 0 : static_cast<uint64_t>(first - '0');
    for (; p != m_end && IsJsonDigit(*p); ++p) value = value * 10 + static_cast<uint64_t>(*p - '0');
    // Integers whose magnitude has reached the limit before another digit is
    // added are read as doubles: only runs of more than kSafeDigits digits
    // can, and are read again with the limit.
    bool integer = true;
    char* const digits = first == '-' ? m_cursor : m_cursor - 1;
    if (p - digits > kSafeDigits) {
        value = 0;
        for (const char* d = digits; d != p; ++d) {
            if (value >= kIntegerDigitLimit) {
                integer = false;
                break;
            }
            value = value * 10 + static_cast<uint64_t>(*d - '0');
        }
    }
    if (p != m_end && IsNumberChar(*p)) {
        integer = false;  // a fraction, an exponent or a sign inside
        while (p != m_end && IsNumberChar(*p)) ++p;
    }
    m_cursor = p;
    token.end = p;
    token.integer = integer;
    token.magnitude = value;
}

[[gnu::always_inline]] inline void JsonReader::ReadToken(Token& token) {
    SkipWhiteSpace();
    BeginToken(token);
    if (m_cursor == m_end || *m_cursor == '\0') {
        // The end of the text, or a NUL that ends it early; not consumed, so
        // every later read sees the end again.
        token.type = kTokenEndOfStream;
        token.end = m_cursor;
        return;
    }
    // Not a line break (white space is skipped).
    const char c = *m_cursor++;
    switch (c) {
        case '{': token.type = kTokenObjectBegin; break;
        case '}': token.type = kTokenObjectEnd; break;
        case '[': token.type = kTokenArrayBegin; break;
        case ']': token.type = kTokenArrayEnd; break;
        case ',': token.type = kTokenArraySeparator; break;
        case ':': token.type = kTokenMemberSeparator; break;
        case '"': ReadStringRest(token); return;
        case 't': token.type = Match("rue", 3) ? kTokenTrue : kTokenError; break;
        case 'f': token.type = Match("alse", 4) ? kTokenFalse : kTokenError; break;
        case 'n': token.type = Match("ull", 3) ? kTokenNull : kTokenError; break;
        case '/': {
            token.type = kTokenError;
            if (m_cursor == m_end) break;
            const char next = NextChar();
            if (next == '/') {
                token.type = kTokenComment;
                while (m_cursor != m_end) {
                    const char s = NextChar();
                    if (s == '\r' || s == '\n') break;
                }
            } else if (next == '*') {
                while (m_cursor != m_end) {
                    const char s = NextChar();
                    if (s == '*' && m_cursor != m_end && *m_cursor == '/') {
                        NextChar();
                        token.type = kTokenComment;
                        break;
                    }
                }
            }
            break;
        }
        default:
            if (c == '-' || IsJsonDigit(c)) {
                ReadNumberRest(token, c);
                return;
            }
            token.type = kTokenError;
            break;
    }
    token.end = m_cursor;
}

void JsonReader::ReadTokenSkippingComments(Token& token) {
    do {
        ReadToken(token);
    } while (token.type == kTokenComment);
}

bool JsonReader::Parse(char* start, char* end, StructuredData& output, StructuredData* errors) {
    Reset(start, end);
    m_output = &output;
    m_errors = errors;

    // Room for every node and string up front: the tree never grows step by
    // step. A text inside the tree's own pool must not be moved.
    const size_t length = static_cast<size_t>(m_end - m_start);
    const char* pool = output.GetPoolData();
    const bool textInPool = pool != nullptr && m_start >= pool && m_start < pool + output.GetPoolLength();
    output.Reserve(CountValuesAtMost(m_start, m_end), textInPool ? 0 : length + 1);

    size_t errorsCount = 0;
    if (m_errors != nullptr) {
        errorsCount = m_errors->GetNodeCount();
        m_errors->BeginArray("jsonParseErrors");
    }

    const bool ok = ReadValue(nullptr);

    // Whatever follows the value is not looked at beyond one token.
    Token trailing;
    ReadTokenSkippingComments(trailing);

    if (m_errors != nullptr) {
        if (ok)
            m_errors->TruncateNodes(errorsCount);
        else
            m_errors->EndArray();
    }
    m_output = nullptr;
    m_errors = nullptr;
    return ok;
}

void JsonReader::SetFileSource(AppFileIO* files) { g_fileSource.store(files); }

AppFileIO* JsonReader::GetFileSource() { return g_fileSource.load(); }

bool JsonReader::ParseFile(const char* path, StructuredData& output, StructuredData* errors) {
    AppFileIO* files = g_fileSource.load();
    if (files == nullptr) {
        if (errors != nullptr) {
            errors->AddString("filePath", path != nullptr ? path : "");
            errors->AddNull("fileReadError");
        }
        output.ResetForLoad();
        return false;
    }
    return ParseFile(*files, path, output, errors);
}

bool JsonReader::ParseFile(AppFileIO& files, const char* path, StructuredData& output, StructuredData* errors) {
    const char* shownPath = path != nullptr ? path : "";
    size_t errorsCount = 0;
    if (errors != nullptr) {
        errorsCount = errors->GetNodeCount();
        errors->AddString("filePath", shownPath);
    }

    // The file's bytes become the tree's pool and nodes point into them.
    output.ResetForLoad();
    bool ok = false;
    if (path != nullptr) {
        Buffer bytes;
        const bool read = EndsWithCompressedSuffix(path) ? files.ReadCompressedFile(path, bytes)
                                                         : files.ReadBufferFromFile(path, bytes);
        if (read) {
            const size_t length = bytes.GetDataLen();
            char* text = output.PreparePoolForLoad(length);
            if (length != 0) std::memcpy(text, bytes.GetDataPtr(), length);
            ok = Parse(text, text + length, output, errors);
        }
    }

    if (errors != nullptr) {
        if (ok)
            errors->TruncateNodes(errorsCount);
        else
            errors->AddNull("fileReadError");
    }
    return ok;
}

bool JsonReader::IsObjectOrArrayText(const char* start, const char* end) {
    // Tokenising only reads the text.
    Reset(const_cast<char*>(start), const_cast<char*>(end));
    Token token;
    ReadTokenSkippingComments(token);
    return token.type == kTokenObjectBegin || token.type == kTokenArrayBegin;
}

bool JsonReader::ReadValue(const char* name) {
    Token token;
    ReadTokenSkippingComments(token);
    switch (token.type) {
        case kTokenObjectBegin:
        case kTokenArrayBegin:
            return ReadContainer(token, name);
        case kTokenString: {
            const char* decoded = nullptr;
            if (!DecodeString(token, decoded)) return false;
            m_output->AddString(name, decoded);
            return true;
        }
        case kTokenNumber:
            return DecodeNumber(token, name);
        case kTokenTrue:
            m_output->AddBool(name, true);
            return true;
        case kTokenFalse:
            m_output->AddBool(name, false);
            return true;
        case kTokenNull:
            m_output->AddNull(name);
            return true;
        default:
            AddError("Syntax error: value, object or array expected.", token);
            return false;
    }
}

bool JsonReader::ReadContainer(const Token& token, const char* name) {
    if (m_depth >= kMaxDepth) {
        AddError(kTooDeepMessage, token);
        return false;
    }
    ++m_depth;
    bool ok;
    if (token.type == kTokenObjectBegin) {
        m_output->BeginObject(name);
        ok = ReadObject();
        m_output->EndObject();
    } else {
        m_output->BeginArray(name);
        ok = ReadArray();
        m_output->EndArray();
    }
    --m_depth;
    return ok;
}

void JsonReader::Recover(int stopType) {
    const size_t errorsCount = m_errors != nullptr ? m_errors->GetNodeCount() : 0;
    Token token;
    do {
        ReadToken(token);
    } while (token.type != stopType && token.type != kTokenEndOfStream);
    if (m_errors != nullptr) m_errors->TruncateNodes(errorsCount);
}

// The separators that follow a name or a value are mostly the very next
// byte: they are taken from the text directly, anything else as a token.
bool JsonReader::ReadObject() {
    Token token;
    bool first = true;
    for (;;) {
        ReadTokenSkippingComments(token);
        if (first && token.type == kTokenObjectEnd) return true;  // {}
        first = false;

        if (token.type != kTokenString) {
            // Also a "}" after a comma: trailing commas are refused.
            AddError("Missing '}' or object member name", token);
            Recover(kTokenObjectEnd);
            return false;
        }
        const char* name = nullptr;
        if (!DecodeString(token, name)) {
            Recover(kTokenObjectEnd);
            return false;
        }

        // No comment is allowed between a name and its colon.
        SkipWhiteSpace();
        if (m_cursor != m_end && *m_cursor == ':') {
            ++m_cursor;
        } else {
            Token colon;
            ReadToken(colon);
            if (colon.type != kTokenMemberSeparator) {
                AddError("Missing ':' after object member name", colon);
                Recover(kTokenObjectEnd);
                return false;
            }
        }

        if (!ReadValue(name)) {
            Recover(kTokenObjectEnd);
            return false;
        }

        SkipWhiteSpace();
        if (m_cursor != m_end) {
            if (*m_cursor == ',') {
                ++m_cursor;
                continue;
            }
            if (*m_cursor == '}') {
                ++m_cursor;
                return true;
            }
        }
        Token separator;
        ReadToken(separator);
        if (separator.type == kTokenComment) {
            // After a comment any token but "}" serves as the separator.
            ReadTokenSkippingComments(separator);
            if (separator.type == kTokenObjectEnd) return true;
            continue;
        }
        AddError("Missing ',' or '}' in object declaration", separator);
        Recover(kTokenObjectEnd);
        return false;
    }
}

bool JsonReader::ReadArray() {
    SkipWhiteSpace();
    if (m_cursor != m_end && *m_cursor == ']') {
        ++m_cursor;
        return true;  // []
    }
    bool ok = ReadValue(nullptr);
    while (ok) {
        SkipWhiteSpace();
        if (m_cursor != m_end && *m_cursor == ']') {
            ++m_cursor;
            return true;
        }
        if (m_cursor != m_end && *m_cursor == ',') {
            ++m_cursor;
        } else {
            Token token;
            ReadTokenSkippingComments(token);
            if (token.type == kTokenArrayEnd) return true;
            // Any other token serves as the separator and is dropped.
        }
        ok = ReadValue(nullptr);
    }
    Recover(kTokenArrayEnd);
    return false;
}

// Decodes the string token in place. A string without escapes stays where it
// is and its closing quote becomes the NUL that ends it; any other is written
// from the opening quote on, trailing the input, so unread text is never
// overwritten. The result is NUL-terminated.
bool JsonReader::DecodeString(const Token& token, const char*& decoded) {
    char* out = token.start;
    char* current = token.start + 1;
    char* end = token.end - 1;  // the closing quote
    if (!token.escaped) {
        *end = '\0';
        decoded = current;
        return true;
    }
    while (current < end) {
        const char c = *current++;
        if (c != '\\') {
            *out++ = c;
            continue;
        }
        if (current == end) {
            AddError("Empty escape sequence in string", token, end);
            return false;
        }
        const char escape = *current++;
        switch (escape) {
            case '"': *out++ = '"'; break;
            case '/': *out++ = '/'; break;
            case '\\': *out++ = '\\'; break;
            case 'b': *out++ = '\b'; break;
            case 'f': *out++ = '\f'; break;
            case 'n': *out++ = '\n'; break;
            case 'r': *out++ = '\r'; break;
            case 't': *out++ = '\t'; break;
            case 'u': {
                uint32_t codePoint = 0;
                if (!DecodeUnicodeCodePoint(token, current, end, codePoint)) return false;
                out = WriteUtf8(out, codePoint);  // U+0000 writes the NUL that ends the string
                break;
            }
            default:
                AddError("Bad escape sequence in string", token, current);
                return false;
        }
    }
    *out = '\0';
    decoded = token.start;
    return true;
}

bool JsonReader::DecodeUnicodeCodePoint(const Token& token, char*& current, char* end, uint32_t& codePoint) {
    if (!DecodeUnicodeEscapeSequence(token, current, end, codePoint)) return false;
    if (codePoint < 0xD800 || codePoint > 0xDBFF) return true;  // a lone low surrogate is kept as it is

    if (end - current < 6) {
        AddError("additional six characters expected to parse unicode surrogate pair.", token, current);
        return false;
    }
    if (*current++ != '\\' || *current++ != 'u') {
        AddError("expecting another \\u token to begin the second half of a unicode surrogate pair", token,
                 current);
        return false;
    }
    uint32_t second = 0;
    if (!DecodeUnicodeEscapeSequence(token, current, end, second)) return false;
    codePoint = 0x10000 + ((codePoint & 0x3FF) << 10) + (second & 0x3FF);
    return true;
}

bool JsonReader::DecodeUnicodeEscapeSequence(const Token& token, char*& current, char* end, uint32_t& value) {
    if (end - current < 4) {
        AddError("Bad unicode escape sequence in string: four digits expected.", token, current);
        return false;
    }
    value = 0;
    for (int i = 0; i < 4; ++i) {
        const int digit = HexDigitValue(*current++);
        if (digit < 0) {
            AddError("Bad unicode escape sequence in string: hexadecimal digit expected.", token, current);
            return false;
        }
        value = (value << 4) | static_cast<uint32_t>(digit);
    }
    return true;
}

bool JsonReader::DecodeNumber(const Token& token, const char* name) {
    if (!token.integer) return DecodeDouble(token, name);
    const int64_t magnitude = static_cast<int64_t>(token.magnitude);
    m_output->AddInt64(name, *token.start == '-' ? -magnitude : magnitude);
    return true;
}

bool JsonReader::DecodeDouble(const Token& token, const char* name) {
    // A number written the usual way is read exactly, as the C library reads
    // it; anything else (a sign inside, a bare exponent, a value out of
    // range) goes through the C library's reading of its leading part.
    double value = 0.0;
    if (ReadShortDecimal(token.start, token.end, value)) {
        m_output->AddDouble(name, value);
        return true;
    }
    const std::from_chars_result quick = std::from_chars(token.start, token.end, value);
    if (quick.ec == std::errc() && quick.ptr == token.end) {
        m_output->AddDouble(name, value);
        return true;
    }
    const std::string text(token.start, token.end);
    value = 0.0;
    if (std::sscanf(text.c_str(), "%lf", &value) != 1) {
        const std::string message = "'" + text + "' is not a number.";
        AddError(message.c_str(), token);
        return false;
    }
    m_output->AddDouble(name, value);
    return true;
}

void JsonReader::AddError(const char* message, const Token& token, const char* extraAt) {
    if (m_errors == nullptr) return;
    m_errors->BeginObject(nullptr);
    m_errors->AddString("message", message);
    m_errors->BeginObject("token");
    m_errors->AddInt64("type", token.type);
    m_errors->AddInt64("line", token.line);
    m_errors->AddInt64("column", static_cast<int32_t>(token.start - token.lineStart) + 1);
    m_errors->EndObject();
    if (extraAt != nullptr) m_errors->AddInt64("extra", extraAt - token.start);
    m_errors->EndObject();
}

}  // namespace Tavo
