#include "game/features/liveops/actions/LinkPolicy.h"

#include <algorithm>
#include <cctype>

namespace Tavo {

namespace {
std::string LowerCased(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}
}  // namespace

bool IsAllowedLink(const std::string& url, const std::vector<std::string>& allowedHosts)
{
    static const std::string kScheme = "https://";
    if (url.size() <= kScheme.size() || LowerCased(url.substr(0, kScheme.size())) != kScheme)
        return false;
    for (const unsigned char c : url)
        if (c <= ' ' || c == 0x7f || c == '\\')
            return false;
    const std::string rest = url.substr(kScheme.size());
    const std::string authority = rest.substr(0, rest.find_first_of("/?#"));
    if (authority.find('@') != std::string::npos)
        return false;
    const std::string host = LowerCased(authority.substr(0, authority.find(':')));
    if (host.empty())
        return false;
    for (const std::string& allowed : allowedHosts) {
        const std::string wanted = LowerCased(allowed);
        if (wanted.empty())
            continue;
        if (host == wanted ||
            (host.size() > wanted.size() + 1 && host.compare(host.size() - wanted.size(), wanted.size(), wanted) == 0 &&
             host[host.size() - wanted.size() - 1] == '.'))
            return true;
    }
    return false;
}

}  // namespace Tavo
