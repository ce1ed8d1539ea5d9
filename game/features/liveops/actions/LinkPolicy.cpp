#include "game/features/liveops/actions/LinkPolicy.h"

#include "TavoAppFramework/core/WebAddress.h"

namespace Tavo {

bool IsAllowedLink(const std::string& url, const std::vector<std::string>& allowedHosts)
{
    return IsHttpsOnHosts(url, allowedHosts);
}

}  // namespace Tavo
