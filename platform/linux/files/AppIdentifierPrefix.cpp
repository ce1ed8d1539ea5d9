/*
 * Answers the access-group prefix from one process-wide string, which, while it is empty, gives
 * way to the team identifier built into the program.
 */
#include "platform/linux/files/AppIdentifierPrefix.h"

#include "PlatformSettings.h"

namespace Tavo {

namespace {
std::string gAppIdentifierPrefixFallback;
}

std::string GetAppIdentifierPrefix()
{
    return gAppIdentifierPrefixFallback.empty() ? std::string(TavoBuild::kTeamIdentifier) : gAppIdentifierPrefixFallback;
}

void SetAppIdentifierPrefixFallback(const std::string& prefix)
{
    gAppIdentifierPrefixFallback = prefix;
}

} // namespace Tavo
