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
    // Lower case, in the form the connection uses: a numeric IPv4 host as its dotted quad
    // ("127.1" is "127.0.0.1"), an IPv6 host in its short form with its brackets ("[::1]").
    std::string host;
    int port = 0;        // the given port, else the scheme's (80, 443)

    // The machine itself (IsLoopbackHost). Plain http is allowed there only, since nothing sent
    // to it travels on a network.
    bool IsLoopback() const;
    // https anywhere, http only on loopback.
    bool IsSecureOrLoopback() const { return scheme == "https" || (scheme == "http" && IsLoopback()); }
    // Same scheme, host and port: a redirect may only stay on its origin.
    bool SameOrigin(const WebAddress& other) const
    {
        return scheme == other.scheme && host == other.host && port == other.port;
    }
};

// The one answer to "is this host the machine itself": "localhost", an IPv4 address of
// 127.0.0.0/8 in any numeric form the resolver reads as one ("127.1", "0x7f000001",
// "2130706433", octal parts), "[::1]" and the IPv4 loopback mapped into IPv6, in any spelling.
// A name that only looks numeric ("127.0.0.08", "127.0.0.1.", "127.0.0.1.example"), a trailing
// dot or a sub-domain of localhost goes to the resolver and is not loopback.
bool IsLoopbackHost(const std::string& host);

// Reads "scheme://host[:port][/path][?query][#fragment]". Refused (none): any scheme but http
// and https, an empty host, a user part ("http://127.0.0.1:@otherhost/" goes to "otherhost"),
// a backslash, blanks or control bytes anywhere, a percent sign in the host, a port that is not
// 1 to 65535 in decimal, a bracketed host that is no IPv6 address, a name with bytes other than
// letters, digits, "-", "_" and ".".
std::optional<WebAddress> ParseWebAddress(const std::string& url);

// The rule for every request the program sends: a well-formed address, https, or http to this
// machine.
bool IsAllowedWebAddress(const std::string& url);

// An https address whose host is one of `hosts` or a sub-domain of one (compared without case):
// the rule for addresses that outside data asks the program to open (links, the store's page).
bool IsHttpsOnHosts(const std::string& url, const std::vector<std::string>& hosts);

} // namespace Tavo
