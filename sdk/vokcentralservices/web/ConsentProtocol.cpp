/*
 * Pure text functions that turn the consent page's addresses into requests and reduce page
 * addresses to comparable origins. They keep no state and report bad input through an empty or
 * false result rather than an exception. Two addresses belong to the same page source when
 * pageOrigin gives equal, non-empty texts, so callers have to treat the empty text as no origin
 * and not as a match.
 */
#include "sdk/vokcentralservices/web/ConsentProtocol.h"

#include "sdk/vokcentralservices/core/Utilities.h"
#include "TavoAppFramework/core/HexFormat.h"

#include <cctype>

namespace vokcentralservices {

namespace {

std::string withoutQueryAndFragment(const std::string& url)
{
    return url.substr(0, url.find_first_of("?#"));
}

} // namespace

bool isConsentURL(const std::string& url) { return toLowerCopy(url.substr(0, 10)) == "consent://"; }

// "+" is kept as it is and not turned into a space. On failure `out` holds the part decoded so
// far, so use it only when the result is true.
bool percentDecode(const std::string& text, std::string& out)
{
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Both digits must exist: in "%41" at i = 0 the last index is 2 and the size 3, which
        // passes, while "%4" fails here.
        if (i + 2 >= text.size())
            return false;
        const int high = Tavo::HexDigitValue(text[i + 1]);
        const int low = Tavo::HexDigitValue(text[i + 2]);
        if (high < 0 || low < 0)
            return false;
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return true;
}

ConsentRequest parseConsentURL(const std::string& url)
{
    ConsentRequest request;
    const std::size_t mark = url.find('?');
    if (mark == std::string::npos)
        return request;
    std::string query = url.substr(mark + 1);
    query = query.substr(0, query.find('#'));
    std::size_t start = 0;
    // The bound includes query.size(), where substr still gives an empty piece; start then becomes
    // size + 1 and the loop ends.
    while (start <= query.size()) {
        std::size_t end = query.find('&', start);
        if (end == std::string::npos)
            end = query.size();
        const std::string piece = query.substr(start, end - start);
        const std::size_t equals = piece.find('=');
        // Decoding comes after the split, so an escaped separator survives: "status=a%3Db" gives
        // "a=b", while the raw "status=a=b" is dropped.
        if (equals != std::string::npos && piece.find('=', equals + 1) == std::string::npos) {
            std::string key;
            std::string value;
            if (percentDecode(piece.substr(0, equals), key) && percentDecode(piece.substr(equals + 1), value))
                request.params[key] = value;
        }
        start = end + 1;
    }
    if (const std::string* action = request.param("action"))
        request.action = *action;
    return request;
}

std::string pageOrigin(const std::string& url)
{
    const std::size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0)
        return "";
    const std::string scheme = toLowerCopy(url.substr(0, colon));
    for (char c : scheme) {
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.'))
            return "";
    }
    if (scheme == "file")
        return "file:" + withoutQueryAndFragment(url.substr(colon + 1));
    if (url.compare(colon, 3, "://") != 0)
        return "";
    const std::size_t hostStart = colon + 3;
    const std::size_t hostEnd = url.find_first_of("/?#", hostStart);
    std::string authority = url.substr(hostStart, hostEnd == std::string::npos ? std::string::npos : hostEnd - hostStart);
    // Credentials never name the origin: "https://good@evil" belongs to evil.
    const std::size_t at = authority.rfind('@');
    if (at != std::string::npos)
        authority = authority.substr(at + 1);
    if (authority.empty())
        return "";
    return scheme + "://" + toLowerCopy(authority);
}

std::string loadCompleteFailure(const std::string* status)
{
    if (!status || status->empty())
        return "No information.";
    // The prefix is matched in any letter case, but the status is handed back unchanged.
    if (toLowerCopy(status->substr(0, 5)) == "error")
        return *status;
    return "";
}

} // namespace vokcentralservices
