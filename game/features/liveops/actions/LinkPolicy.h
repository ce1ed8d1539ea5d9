#pragma once

// Which addresses server data and web pages may open. Links arrive from outside (message deep
// links, ad creatives, pages), so only https addresses on a host of the configured list pass.

#include <string>
#include <vector>

namespace Tavo {

// True for "https://host[:port][/...]" whose host (lower-cased) equals an allowed host or is
// one of its sub-domains; an address with user information, blanks or control bytes fails.
bool IsAllowedLink(const std::string& url, const std::vector<std::string>& allowedHosts);

// A page the game may trust: an allowed link, or a plain http page of the machine itself whose
// host is itself on the list (a local game server's pages, which travel on no network).
bool IsAllowedPage(const std::string& url, const std::vector<std::string>& allowedHosts);

}  // namespace Tavo
