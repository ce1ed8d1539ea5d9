#include "game/data/sync/ForcedUpdateUrl.h"

#include "TavoAppFramework/app/TavoURL.h"
#include "TavoAppFramework/core/StringUtils.h"

namespace Tavo {

const std::vector<std::string>& DefaultUpdateHosts()
{
    static const std::vector<std::string> hosts = {"apps.apple.com", "itunes.apple.com"};
    return hosts;
}

bool IsTrustedUpdateUrl(const std::string& url, const std::vector<std::string>& hosts)
{
    if (url.empty() || url.size() > 2048) {
        return false;
    }
    for (unsigned char c : url) {
        if (c <= 0x20 || c == 0x7f || c == '\\') {
            return false;
        }
    }
    std::string lowered = LowercaseString(url);
    size_t schemeEnd = lowered.find("://");
    if (schemeEnd == std::string::npos) {
        return false;
    }
    // Only https: over plain http anybody on the way could replace the store
    // page the player is sent to.
    if (lowered.substr(0, schemeEnd) != "https") {
        return false;
    }
    // The authority ends at the first '/', '?' or '#'; user information in it
    // could make the address read as one host and open another.
    size_t authorityStart = schemeEnd + 3;
    size_t authorityEnd = lowered.find_first_of("/?#", authorityStart);
    std::string authority = lowered.substr(authorityStart, authorityEnd == std::string::npos
                                                               ? std::string::npos
                                                               : authorityEnd - authorityStart);
    if (authority.empty() || authority.find('@') != std::string::npos) {
        return false;
    }
    TavoURL parsed(url);
    std::string host = parsed.GetHost();
    if (host.empty() || !parsed.GetUser().empty()) {
        return false;
    }
    size_t colon = authority.find(':');
    std::string authorityHost = authority.substr(0, colon);
    if (authorityHost != host) {
        return false;
    }
    for (const std::string& allowed : hosts) {
        std::string expected = LowercaseString(allowed);
        if (expected.empty()) {
            continue;
        }
        if (host == expected) {
            return true;
        }
        if (host.size() > expected.size() + 1 &&
            host.compare(host.size() - expected.size(), expected.size(), expected) == 0 &&
            host[host.size() - expected.size() - 1] == '.') {
            return true;
        }
    }
    return false;
}

}  // namespace Tavo
