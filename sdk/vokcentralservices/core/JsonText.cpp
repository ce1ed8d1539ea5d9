/*
 * Converts between JSON text and Json values and reads single members without throwing on a wrong
 * type. Parsing first scans the raw brackets, and only text within the depth limit reaches the
 * nlohmann parser, whose exceptions become a false return with a message. Writing walks containers
 * recursively and leaves scalars to the library. The typed readers all go through jsonMember,
 * which answers with one shared null when nothing is found.
 */
#include "sdk/vokcentralservices/core/JsonText.h"

namespace vokcentralservices {

namespace {

// Nesting depth of a JSON text, counted outside strings, so that an over-deep text is refused
// before the parser builds it.
bool nestingWithinLimit(std::string_view text)
{
    // Bracket kinds are not matched here; malformed text such as "[}" passes and is left for the
    // parser to reject.
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == '[' || c == '{') {
            // The 256th open level passes and the 257th is refused.
            if (++depth > kMaxJsonDepth)
                return false;
        } else if (c == ']' || c == '}')
            --depth;
    }
    return true;
}

void appendJson(const Json& value, std::string& out)
{
    switch (value.type()) {
    case Json::value_t::object: {
        out += '{';
        bool first = true;
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (!first)
                out += ", ";
            first = false;
            // Dumping the key as a Json string adds quotes and escapes; the replace handler
            // substitutes invalid UTF-8, where the default would throw.
            out += Json(it.key()).dump(-1, ' ', false, Json::error_handler_t::replace);
            out += ": ";
            appendJson(it.value(), out);
        }
        out += '}';
        break;
    }
    case Json::value_t::array: {
        out += '[';
        bool first = true;
        for (const Json& element : value) {
            if (!first)
                out += ", ";
            first = false;
            appendJson(element, out);
        }
        out += ']';
        break;
    }
    default:
        out += value.dump(-1, ' ', false, Json::error_handler_t::replace);
        break;
    }
}

const Json kNullJson;

} // namespace

bool parseJson(std::string_view text, Json& out, std::string& error)
{
    // Resetting first means text must not view a string held inside out.
    out = nullptr;
    if (!nestingWithinLimit(text)) {
        error = "nesting too deep";
        return false;
    }
    try {
        out = Json::parse(text.begin(), text.end());
        error.clear();
        return true;
    } catch (const Json::exception& e) {
        out = nullptr;
        error = e.what();
        return false;
    }
}

std::string dumpJson(const Json& value)
{
    std::string out;
    appendJson(value, out);
    return out;
}

// The reference points into object or at kNullJson, so object must outlive it.
const Json& jsonMember(const Json& object, const char* key)
{
    if (!object.is_object())
        return kNullJson;
    auto it = object.find(key);
    return it == object.end() ? kNullJson : *it;
}

std::string jsonString(const Json& object, const char* key)
{
    const Json& member = jsonMember(object, key);
    return member.is_string() ? member.get<std::string>() : std::string();
}

bool jsonBool(const Json& object, const char* key)
{
    const Json& member = jsonMember(object, key);
    return member.is_boolean() && member.get<bool>();
}

long long jsonInt(const Json& object, const char* key)
{
    const Json& member = jsonMember(object, key);
    if (member.is_number_integer())
        return member.get<long long>();
    if (member.is_number_unsigned())
        return static_cast<long long>(member.get<unsigned long long>());
    if (member.is_number_float()) {
        double d = member.get<double>();
        // Casting an out-of-range double is undefined, so 1e19 and NaN fall through to 0, while
        // 2.9 truncates to 2.
        if (d > -9.2e18 && d < 9.2e18)
            return static_cast<long long>(d);
    }
    return 0;
}

} // namespace vokcentralservices
