#pragma once

// The address a forced-update reply asks the game to open comes from the
// network: it is stored and opened only when it is a plain https address on
// one of the store hosts the game expects.

#include <string>
#include <vector>

namespace Tavo {

// The hosts a forced update may point at by default (a host matches itself
// and its subdomains).
const std::vector<std::string>& DefaultUpdateHosts();

// True for "https://" addresses without user information,
// white space, control characters or backslashes, whose host is one of
// `hosts` or a subdomain of one.
bool IsTrustedUpdateUrl(const std::string& url, const std::vector<std::string>& hosts);

}  // namespace Tavo
