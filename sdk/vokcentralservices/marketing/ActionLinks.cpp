/*
 * Turns a link's text into an action record, fills and escapes text for marketing pages, and
 * decides which URLs an action may open. For a followed link, fillUrlTemplate runs first and
 * parseActionUrl splits its result into a name and data. LinkAllowList::allows is a separate test,
 * made on a URL before it is opened. Nothing here keeps state between calls.
 */
#include "sdk/vokcentralservices/marketing/ActionLinks.h"

#include "sdk/vokcentralservices/core/Utilities.h"

#include <cstdio>

namespace vokcentralservices {

std::optional<ActionRecord> parseActionUrl(const std::string& text)
{
    std::string scheme;
    std::string path;
    std::string query;
    parseURI(text, &scheme, nullptr, &path, &query, nullptr);
    if (scheme != "vokact")
        return std::nullopt;
    // Only the outer slashes go: "/dismiss/" gives first 1 and last 7, so seven characters from
    // index 1, "dismiss". Once first is found, last exists too.
    const std::size_t first = path.find_first_not_of('/');
    if (first == std::string::npos)
        return std::nullopt;
    const std::size_t last = path.find_last_not_of('/');
    ActionRecord action;
    action.action = path.substr(first, last - first + 1);
    if (query.empty())
        return action;
    if (startsWith(query, "url=http")) {
        action.actionData["url"] = query.substr(4);
        return action;
    }
    QueryParams params;
    parseQueryString(query, params);
    for (const auto& [key, value] : params)
        action.actionData[key] = value;
    return action;
}

std::string fillUrlTemplate(const std::string& url, const std::map<std::string, std::string>& data)
{
    // Decoding comes first so that a mark written as "%7Bkey%7D" is found as well. The inserted
    // values are not decoded here.
    std::string out = urlDecode(url);
    for (const auto& [key, value] : data) {
        const std::string mark = "{" + key + "}";
        const std::size_t at = out.find(mark);
        if (at != std::string::npos)
            out.replace(at, mark.size(), value);
    }
    return out;
}

std::string escapeScriptString(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Where char is signed, bytes from 0x80 up would be negative, pass the test for control
        // characters and never equal 0xE2.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\'':
            out += "\\'";
            break;
        case '"':
            out += "\\\"";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        // An HTML parser ends a script at "</script" even inside a string. The escape hides the
        // bracket from it, while JavaScript still reads "<".
        case '<':
            out += "\\x3c";
            break;
        case '>':
            out += "\\x3e";
            break;
        default:
            // U+2028 and U+2029 end a line inside a script string.
            if (c == 0xE2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
                (static_cast<unsigned char>(text[i + 2]) == 0xA8 || static_cast<unsigned char>(text[i + 2]) == 0xA9)) {
                out += static_cast<unsigned char>(text[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
                // The loop's own ++i takes the first of the three bytes. A euro sign (E2 82 AC)
                // fails the 0x80 test and is copied unchanged.
                i += 2;
            } else if (c < 0x20 || c == 0x7F) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
                out += escaped;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out;
}

std::string priceScript(const std::string& price)
{
    return "document.getElementById('iapProduct').innerText = '" + escapeScriptString(price) + "'";
}

bool LinkAllowList::allows(const std::string& url) const
{
    std::string scheme;
    std::string authority;
    parseURI(url, &scheme, &authority, nullptr, nullptr, nullptr);
    scheme = toLowerCopy(scheme);
    if (scheme.empty())
        return false;
    bool schemeListed = false;
    for (const std::string& allowed : schemes)
        schemeListed = schemeListed || toLowerCopy(allowed) == scheme;
    if (!schemeListed)
        return false;
    if (scheme != "http" && scheme != "https")
        return true;
    // The host: the authority without user information and port.
    std::string host = authority;
    if (const std::size_t at = host.rfind('@'); at != std::string::npos)
        host = host.substr(at + 1);
    if (const std::size_t colon = host.find(':'); colon != std::string::npos)
        host = host.substr(0, colon);
    host = toLowerCopy(host);
    if (host.empty())
        return false;
    for (const std::string& entry : hosts) {
        const std::string allowed = toLowerCopy(entry);
        if (startsWith(allowed, "*.")) {
            // The kept dot makes the match end at a label border: "shop.example.com" passes,
            // "myexample.com" does not. The bare "example.com" is matched by the first comparison.
            const std::string domain = allowed.substr(1); // ".example.com"
            if (host == allowed.substr(2) || (host.size() > domain.size() && endsWith(host, domain)))
                return true;
        } else if (host == allowed) {
            return true;
        }
    }
    return false;
}

} // namespace vokcentralservices
