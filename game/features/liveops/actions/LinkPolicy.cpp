/*
 * Decides whether an address may be opened: https addresses go by the shared host check, and plain
 * http passes only for a loopback address.
 */
#include "game/features/liveops/actions/LinkPolicy.h"

#include <algorithm>
#include <optional>

#include "TavoAppFramework/core/WebAddress.h"

namespace Tavo {

bool IsAllowedLink(const std::string& url, const std::vector<std::string>& allowedHosts)
{
    return IsHttpsOnHosts(url, allowedHosts);
}

bool IsAllowedPage(const std::string& url, const std::vector<std::string>& allowedHosts)
{
    if (IsAllowedLink(url, allowedHosts))
        return true;
    const std::optional<WebAddress> address = ParseWebAddress(url);
    if (!address || address->scheme != "http" || !address->IsLoopback())
        return false;
    // Each list entry is parsed as an address too, so both hosts compare in the parser's form; an
    // unparsable entry matches nothing.
    return std::any_of(allowedHosts.begin(), allowedHosts.end(), [&address](const std::string& host) {
        const std::optional<WebAddress> allowed = ParseWebAddress("http://" + host + "/");
        return allowed && allowed->host == address->host;
    });
}

}  // namespace Tavo
