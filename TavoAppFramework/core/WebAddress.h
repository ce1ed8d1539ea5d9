#pragma once

#include <optional>
#include <string>
#include <vector>

namespace Tavo {

// The parts of an http or https address that decide where a request goes. Every check of
// "where may this be sent" reads an address through ParseWebAddress, so that no caller's
// reading can differ from another's (or from the transport's): an address whose host could be
// read two ways is refused rather than guessed at.
struct WebAddress {
    std::string scheme;  // "http" or "https", lower case
    std::string host;    // lower case; an IPv6 host keeps its brackets ("[::1]")
    int port = 0;        // the given port, else the scheme's (80, 443)

    // The machine itself: 127.0.0.0/8, "localhost" or [::1]. Plain http is allowed there only,
    // since nothing sent to it travels on a network.
    bool IsLoopback() const;
    // https anywhere, http only on loopback.
    bool IsSecureOrLoopback() const { return scheme == "https" || (scheme == "http" && IsLoopback()); }
    // Same scheme, host and port: a redirect may only stay on its origin.
    bool SameOrigin(const WebAddress& other) const
    {
        return scheme == other.scheme && host == other.host && port == other.port;
    }
};

// Reads "scheme://host[:port][/path][?query][#fragment]". Refused (none): any scheme but http
// and https, an empty host, a user part ("http://127.0.0.1:@otherhost/" goes to "otherhost"),
// a backslash, blanks or control bytes anywhere, a percent sign in the host, a port that is not
// 1 to 65535 in decimal.
std::optional<WebAddress> ParseWebAddress(const std::string& url);

// The rule for every request the program sends: a well-formed address, https, or http to this
// machine.
bool IsAllowedWebAddress(const std::string& url);

// An https address whose host is one of `hosts` or a sub-domain of one (compared without case):
// the rule for addresses that outside data asks the program to open (links, the store's page).
bool IsHttpsOnHosts(const std::string& url, const std::vector<std::string>& hosts);

} // namespace Tavo
