#include "game/data/sync/ForcedUpdateUrl.h"

#include "TavoAppFramework/core/WebAddress.h"

namespace Tavo {

const std::vector<std::string>& DefaultUpdateHosts()
{
    static const std::vector<std::string> hosts = {"apps.apple.com", "itunes.apple.com"};
    return hosts;
}

bool IsTrustedUpdateUrl(const std::string& url, const std::vector<std::string>& hosts)
{
    // Only https: over plain http anybody on the way could replace the store page the player is
    // sent to; user information could make the address read as one host and open another.
    return url.size() <= 2048 && IsHttpsOnHosts(url, hosts);
}

}  // namespace Tavo
