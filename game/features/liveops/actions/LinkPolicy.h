#pragma once

// Which addresses server data and web pages may open. Links arrive from outside (message deep
// links, ad creatives, pages), so only https addresses on a host of the configured list pass.

#include <string>
#include <vector>

namespace Tavo {

// True for "https://host[:port][/...]" whose host (lower-cased) equals an allowed host or is
// one of its sub-domains; an address with user information, blanks or control bytes fails.
bool IsAllowedLink(const std::string& url, const std::vector<std::string>& allowedHosts);

}  // namespace Tavo
