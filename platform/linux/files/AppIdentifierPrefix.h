#pragma once

#include <string>

namespace Tavo {

// The keychain access-group prefix of the app's team: the fallback when one
// was set, else the build's team identifier (TAVO_TEAM_IDENTIFIER); there is
// no provisioning profile on this platform to read it from.
std::string GetAppIdentifierPrefix();
void SetAppIdentifierPrefixFallback(const std::string& prefix);

} // namespace Tavo
