/*
 * Gathers the text and JSON helpers the SDK's configuration and web code rests on: lenient JSON
 * parsing and merging, URL coding and splitting, comparison and HMAC, and typed reads by dotted
 * path. Text to be merged is first stripped of comments and blanks, then parsed, then laid over a
 * base object. The typed getters share one route: getByPath walks to the value, lookUp picks
 * between value, default and zero, and readTyped applies the getter's own conversion. The only
 * state passed between calls is the caller's error text, which getters read as well as write.
 */
#include "sdk/vokcentralservices/core/Utilities.h"

#include "TavoAppFramework/core/HexFormat.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <cctype>
#include <cmath>
#include <cstdio>

namespace vokcentralservices {

namespace {

bool isJsonSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Type numbers as error texts name them: null, number, bool, string, array, object.
int typeNumber(const Json& value)
{
    if (value.is_null())
        return 0;
    if (value.is_number())
        return 1;
    if (value.is_boolean())
        return 2;
    if (value.is_string())
        return 3;
    if (value.is_array())
        return 4;
    return 5;
}

// Both arguments must be objects. For example {"a":{"x":1}} updated with {"a":{"y":2}} becomes
// {"a":{"x":1,"y":2}}, while {"a":5} replaces the inner object whole.
void mergeInto(Json& base, const Json& update)
{
    for (auto it = update.begin(); it != update.end(); ++it) {
        // Indexing creates a missing member as null, which is not an object, so a new key falls
        // through to plain assignment.
        Json& target = base[it.key()];
        if (target.is_object() && it.value().is_object())
            mergeInto(target, it.value());
        else
            target = it.value();
    }
}

// The parser's result and error text are dropped here, so a caller has to judge the outcome by the
// type of the value it gets back.
Json parseLenient(const std::string& text)
{
    Json out;
    std::string error;
    parseJson(minifyJson(text), out, error);
    return out;
}

// The shared front of the typed getters: the value to convert, or nothing when the getter must
// return its default (absent) or its zero value (failed).
enum class Lookup { Value, Default, Zero };
Lookup lookUp(const Json& root, const std::string& path, std::string* error, Json& value)
{
    value = getByPath(root, path, error);
    // An error left by an earlier getter counts too, since nothing here clears the text. Without
    // an error pointer, a path that runs through a non-object yields null and therefore the
    // default, not the zero value.
    if (error && !error->empty())
        return Lookup::Zero;
    // A member that is present but null is treated like an absent one.
    return value.is_null() ? Lookup::Default : Lookup::Value;
}

void typeError(std::string* error, const char* expected, const Json& value)
{
    if (error)
        *error = std::string(expected) + std::to_string(typeNumber(value)) + ".";
}

int hexValue(char c)
{
    return Tavo::HexDigitValue(c);
}

} // namespace

const char* getSdkVersion()
{
    return "7.1.1-d0e9027";
}

std::string minifyJson(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        char c = text[i];
        if (c == '"') {
            std::size_t start = i++;
            // A backslash takes the next character with it, so an escaped quote does not end the
            // string. That step can overshoot the end by one when the text stops after a
            // backslash, hence the clamp that follows. An unterminated string is copied up to the
            // end.
            while (i < n && text[i] != '"')
                i += text[i] == '\\' ? 2 : 1;
            i = i < n ? i + 1 : n;
            out.append(text, start, i - start);
        } else if (c == '/' && i + 1 < n && text[i + 1] == '*') {
            std::size_t end = text.find("*/", i + 2);
            // An unclosed block comment swallows the rest of the text.
            i = end == std::string::npos ? n : end + 2;
        } else if (c == '/' && i + 1 < n && text[i + 1] == '/') {
            // Stops at the line break instead of after it; the next round drops the break as white
            // space.
            std::size_t end = text.find_first_of("\n\r", i + 2);
            i = end == std::string::npos ? n : end;
        } else if (isJsonSpace(c)) {
            ++i;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

bool mergeJsonText(const Json& base, const std::string& updateText, Json& out)
{
    Json update = parseLenient(updateText);
    // A base that is not an object counts as an empty one. The output is filled before the update
    // is checked, so after a false return it still holds the base.
    out = base.is_object() ? base : Json::object();
    if (!update.is_object())
        return false;
    mergeInto(out, update);
    // Tells whether the update had members, not whether a value changed: merging {"a":1} into
    // {"a":1} gives true.
    return !update.empty();
}

bool tryMergeTags(const std::string& baseText, const std::string& updateText, std::string& out)
{
    Json merged;
    bool changed = mergeJsonText(parseLenient(baseText), updateText, merged);
    out = dumpJson(merged);
    return changed;
}

std::string urlEncode(const std::string& text)
{
    std::string out;
    // Bytes are taken as unsigned because isalnum is undefined for negative values, which UTF-8
    // bytes would be where char is signed. In the C locale "a b/é" becomes "a+b%2F%C3%A9".
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            // Room for the percent sign, two digits and the terminator.
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

std::string urlDecode(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%' || i + 1 >= text.size() || hexValue(text[i + 1]) < 0) {
            out += text[i];
            continue;
        }
        int value = hexValue(text[i + 1]);
        // The first digit moves up one hexadecimal place: "%2F" gives 2 * 16 + 15 = 47, a slash.
        if (i + 2 < text.size() && hexValue(text[i + 2]) >= 0)
            value = value * 16 + hexValue(text[i + 2]);
        out += static_cast<char>(value & 0xFF);
        i += 2;
    }
    return out;
}

void parseURI(const std::string& uri, std::string* scheme, std::string* authority, std::string* path,
              std::string* query, std::string* fragment)
{
    std::size_t n = 0;
    std::size_t first = uri.find_first_of(":/?#");
    // A colon ends a scheme only if it comes before any slash, question mark or hash, so "/a:b" is
    // all path.
    if (first != std::string::npos && uri[first] == ':') {
        if (scheme)
            *scheme = uri.substr(0, first);
        n = first + 1;
    }
    if (uri.compare(n, 2, "//") == 0) {
        std::size_t end = uri.find_first_of("/?#", n + 2);
        if (end == std::string::npos)
            end = uri.size();
        if (authority)
            *authority = uri.substr(n + 2, end - n - 2);
        n = end;
    }
    if (n < uri.size() && uri[n] != '?' && uri[n] != '#') {
        std::size_t end = uri.find_first_of("?#", n);
        if (end == std::string::npos)
            end = uri.size();
        if (path)
            *path = uri.substr(n, end - n);
        n = end;
    }
    if (n < uri.size() && uri[n] == '?') {
        std::size_t end = uri.find('#', n);
        if (end == std::string::npos)
            end = uri.size();
        if (query)
            *query = uri.substr(n + 1, end - n - 1);
        n = end;
    }
    if (n < uri.size() && uri[n] == '#' && fragment)
        *fragment = uri.substr(n + 1);
}

// Appends to the output without clearing it, keeps order and duplicates, and leaves percent codes
// undecoded. "a=1&&b&c=x=y" gives (a, 1), (b, empty) and (c, x=y): empty segments are dropped and
// only the first equals sign splits.
void parseQueryString(const std::string& query, QueryParams& out)
{
    std::size_t start = 0;
    while (start <= query.size()) {
        std::size_t end = query.find('&', start);
        if (end == std::string::npos)
            end = query.size();
        std::string segment = query.substr(start, end - start);
        if (!segment.empty()) {
            std::size_t eq = segment.find('=');
            if (eq == std::string::npos)
                out.emplace_back(segment, std::string());
            else
                out.emplace_back(segment.substr(0, eq), segment.substr(eq + 1));
        }
        // After the last segment this is size + 1, which ends the loop; with an empty query that
        // happens after one round.
        start = end + 1;
    }
}

std::string toLowerCopy(const std::string& text)
{
    std::string out = text;
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool startsWith(const std::string& text, const std::string& prefix)
{
    return prefix.size() <= text.size() && text.compare(0, prefix.size(), prefix) == 0;
}

bool endsWith(const std::string& text, const std::string& suffix)
{
    return suffix.size() <= text.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool equalInConstantTime(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && (a.empty() || CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0);
}

std::string hmacSha256Hex(const std::uint8_t* key, std::size_t keyLength, const std::uint8_t* message,
                          std::size_t messageLength)
{
    // Besides setting the limit, this keeps the later cast of the length to int in range.
    if (keyLength > 64)
        return {};
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    static const std::uint8_t kEmpty = 0;
    // A null pointer is swapped for the address of one readable byte, so null must come with
    // length zero.
    if (!HMAC(EVP_sha256(), key ? key : &kEmpty, static_cast<int>(keyLength), message ? message : &kEmpty,
              messageLength, digest, &digestLength))
        return {};
    return Tavo::HexOfBytes(digest, digestLength);
}

Json getByPath(const Json& root, const std::string& path, std::string* error)
{
    // Walks by pointer so that only the final value is copied. For "a.b" it takes "a" from 0 to 1,
    // then "b" from 2 to 3. An empty path returns the root.
    const Json* current = &root;
    std::size_t start = 0;
    while (start < path.size()) {
        std::size_t dot = path.find('.', start);
        if (dot == std::string::npos)
            dot = path.size();
        // Checked before each step, so null in the middle of a path fails as well: "a.b" on
        // {"a":null} reports "Expected object, got 0.".
        if (!current->is_object()) {
            if (error)
                *error = "Expected object, got " + std::to_string(typeNumber(*current)) + ".";
            return nullptr;
        }
        current = &jsonMember(*current, path.substr(start, dot - start).c_str());
        start = dot + 1;
    }
    return *current;
}

namespace {

// Runs the shared part of every typed getter: the default for an absent value, the zero value
// after an error, else `convert`, which returns false for a value of the wrong type.
template <typename T, typename Convert>
T readTyped(const Json& root, const std::string& path, const T& def, std::string* error, const char* expected,
            Convert convert)
{
    Json value;
    switch (lookUp(root, path, error, value)) {
    case Lookup::Zero:
        return T{};
    case Lookup::Default:
        return def;
    case Lookup::Value:
        break;
    }
    T out{};
    if (convert(value, out))
        return out;
    // Reached only for a value of the wrong type. The result is then a fresh zero value, neither
    // the default nor anything the conversion may have put in its output.
    typeError(error, expected, value);
    return T{};
}

std::int64_t truncatedInt(const Json& value)
{
    if (value.is_number_integer())
        return value.get<std::int64_t>();
    if (value.is_number_unsigned()) {
        auto u = value.get<std::uint64_t>();
        return u > static_cast<std::uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<std::int64_t>(u);
    }
    // Out-of-range numbers saturate rather than overflow the conversion.
    double d = std::trunc(value.get<double>());
    if (std::isnan(d))
        return 0;
    // The bound is 2 to the 63rd. INT64_MAX has no exact double and would round up to this same
    // number, so equality has to saturate too. 1e30 gives INT64_MAX, and -2.9 was already
    // truncated to -2.
    if (d >= 9.2233720368547758e18)
        return INT64_MAX;
    if (d <= -9.2233720368547758e18)
        return INT64_MIN;
    return static_cast<std::int64_t>(d);
}

// Items that fail the test are left out silently: ["a",1,"b"] read as strings gives a and b. The
// test passed in must match T, because get is called on whatever it lets through.
template <typename T>
bool collectItems(const Json& value, std::vector<T>& out, bool (Json::*keep)() const noexcept)
{
    if (!value.is_array())
        return false;
    for (const Json& item : value) {
        if ((item.*keep)())
            out.push_back(item.get<T>());
    }
    return true;
}

} // namespace

bool getBool(const Json& root, const std::string& path, bool def, std::string* error)
{
    return readTyped(root, path, def, error, "Expected bool, got ", [](const Json& v, bool& out) {
        // No conversion from other types: the number 7 gives false and "Expected bool, got 1.",
        // even when the default is true.
        if (!v.is_boolean())
            return false;
        out = v.get<bool>();
        return true;
    });
}

double getDouble(const Json& root, const std::string& path, double def, std::string* error)
{
    return readTyped(root, path, def, error, "Expected number, got ", [](const Json& v, double& out) {
        if (!v.is_number())
            return false;
        out = v.get<double>();
        return true;
    });
}

std::int64_t getInt(const Json& root, const std::string& path, std::int64_t def, std::string* error)
{
    return readTyped(root, path, def, error, "Expected number, got ", [](const Json& v, std::int64_t& out) {
        if (!v.is_number())
            return false;
        // Fractions are accepted and cut toward zero, so 2.9 reads as 2.
        out = truncatedInt(v);
        return true;
    });
}

std::string getString(const Json& root, const std::string& path, const std::string& def, std::string* error)
{
    return readTyped(root, path, def, error, "Expected string, got ", [](const Json& v, std::string& out) {
        if (!v.is_string())
            return false;
        out = v.get<std::string>();
        return true;
    });
}

std::vector<std::string> getStringArray(const Json& root, const std::string& path,
                                        const std::vector<std::string>& def, std::string* error)
{
    return readTyped(root, path, def, error, "Expected object, got ",
                     [](const Json& v, std::vector<std::string>& out) { return collectItems(v, out, &Json::is_string); });
}

std::vector<Json> getObjectArray(const Json& root, const std::string& path, const std::vector<Json>& def,
                                 std::string* error)
{
    return readTyped(root, path, def, error, "Expected object, got ",
                     [](const Json& v, std::vector<Json>& out) { return collectItems(v, out, &Json::is_object); });
}

} // namespace vokcentralservices
