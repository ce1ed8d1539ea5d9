/*
 * Checks how a URL is split into scheme, host and port, and which addresses may be contacted.
 * Tables of texts go through ParseWebAddress, IsAllowedWebAddress and IsLoopbackHost, and pairs of
 * parsed addresses through SameOrigin. The idea shared by the tests is that a host is reduced to
 * one normal spelling first, so that every later decision rests on the address a connection would
 * use and not on how it was typed.
 */
#include <gtest/gtest.h>

#include "TavoAppFramework/core/WebAddress.h"

TEST(WebAddressTest, OneReadingOfWhereARequestGoes)
{
    const struct {
        const char* url;
        bool parsed;
        // The normalized host: lower case, numeric forms as four decimal parts, IPv6 shortened and
        // kept in its brackets.
        const char* host;
        // The scheme's default, 443 or 80, when the URL names no port.
        int port;
        bool allowed;  // https, or http to this machine
    } cases[] = {
        {"https://director.example/api", true, "director.example", 443, true},
        {"HTTPS://Director.Example:8443", true, "director.example", 8443, true},
        {"http://127.0.0.1:8080/", true, "127.0.0.1", 8080, true},
        {"http://127.0.0.2/x", true, "127.0.0.2", 80, true},
        {"http://localhost?a=1", true, "localhost", 80, true},
        {"http://[::1]:9/", true, "[::1]", 9, true},
        {"http://192.0.2.1:8080/", true, "192.0.2.1", 8080, false},
        {"http://127.0.0.1.example/", true, "127.0.0.1.example", 80, false},
        // Numeric forms the resolver reads as one address are that address.
        {"http://127.1/", true, "127.0.0.1", 80, true},
        {"http://0x7f.1:81/", true, "127.0.0.1", 81, true},
        {"http://0x7F000001/", true, "127.0.0.1", 80, true},
        {"http://2130706433/", true, "127.0.0.1", 80, true},
        {"http://0177.0.0.1/", true, "127.0.0.1", 80, true},
        {"http://127.000.000.001/", true, "127.0.0.1", 80, true},
        {"http://0127.0.0.1/", true, "87.0.0.1", 80, false},
        {"http://3221225985/", true, "192.0.2.1", 80, false},
        {"http://[0:0:0:0:0:0:0:1]/", true, "[::1]", 80, true},
        {"http://[::FFFF:127.0.0.1]/", true, "[::ffff:7f00:1]", 80, true},
        {"http://[::ffff:192.0.2.1]/", true, "[::ffff:c000:201]", 80, false},
        {"http://[2001:db8::1]/", true, "[2001:db8::1]", 80, false},
        // Texts that only look numeric are names the resolver may send anywhere.
        {"http://127.0.0.08/", true, "127.0.0.08", 80, false},
        {"http://127.0.0.1./", true, "127.0.0.1.", 80, false},
        {"http://localhost./", true, "localhost.", 80, false},
        {"http://a.localhost/", true, "a.localhost", 80, false},
        {"http://127.0.0.256/", true, "127.0.0.256", 80, false},
        {"http://127.16777216/", true, "127.16777216", 80, false},
        {"http://0x/", true, "0x", 80, false},
        {"http://[::1::]/", false, "", 0, false},
        {"http://[1:2:3:4:5:6:7:8:9]/", false, "", 0, false},
        {"http://[::1%25lo]/", false, "", 0, false},
        {"http://exa;mple/", false, "", 0, false},
        // A user part moves the host: curl sends these to "otherhost".
        {"http://127.0.0.1:@otherhost/", false, "", 0, false},
        {"http://127.0.0.1@otherhost/", false, "", 0, false},
        {"https://user:pw@director.example/", false, "", 0, false},
        {"http://127.0.0.1\\@otherhost/", false, "", 0, false},
        {"http://127.0.0.1%40otherhost/", false, "", 0, false},
        {"http://127.0.0.1 /", false, "", 0, false},
        {" https://director.example/", false, "", 0, false},
        {"http://127.0.0.1:/", false, "", 0, false},
        {"http://127.0.0.1:0/", false, "", 0, false},
        {"http://127.0.0.1:65536/", false, "", 0, false},
        {"http://127.0.0.1:8x/", false, "", 0, false},
        {"http://[::1/", false, "", 0, false},
        {"http://[::1]x/", false, "", 0, false},
        {"ftp://127.0.0.1/", false, "", 0, false},
        {"file:///etc/passwd", false, "", 0, false},
        {"https://", false, "", 0, false},
        {"", false, "", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        const std::optional<Tavo::WebAddress> address = Tavo::ParseWebAddress(c.url);
        // An assertion, so a wrong result ends the test here and the optional is not read in a
        // state the row did not foresee.
        ASSERT_EQ(address.has_value(), c.parsed);
        if (address) {
            EXPECT_EQ(address->host, c.host);
            EXPECT_EQ(address->port, c.port);
        }
        EXPECT_EQ(Tavo::IsAllowedWebAddress(c.url), c.allowed);
    }
}

TEST(WebAddressTest, AnOriginIsSchemeHostAndPort)
{
    // The optionals are dereferenced unchecked throughout this test, so each URL used in it has to
    // be one that parses.
    const Tavo::WebAddress base = *Tavo::ParseWebAddress("https://a.example/x");
    EXPECT_TRUE(base.SameOrigin(*Tavo::ParseWebAddress("https://A.example:443/y?z")));
    // The port is written out as 443 so that the scheme is the one difference from the base.
    EXPECT_FALSE(base.SameOrigin(*Tavo::ParseWebAddress("http://a.example:443/")));
    EXPECT_FALSE(base.SameOrigin(*Tavo::ParseWebAddress("https://b.example/")));
    EXPECT_FALSE(base.SameOrigin(*Tavo::ParseWebAddress("https://a.example:8443/")));
    // Two spellings of one machine are one origin.
    EXPECT_TRUE(Tavo::ParseWebAddress("http://127.1:8080/")->SameOrigin(*Tavo::ParseWebAddress("http://127.0.0.1:8080/x")));
    EXPECT_TRUE(Tavo::ParseWebAddress("http://[::1]/")->SameOrigin(*Tavo::ParseWebAddress("http://[0::1]:80/")));
}

// The hosts go in directly, without ParseWebAddress, so IsLoopbackHost must itself fold case and
// read the numeric forms.
TEST(WebAddressTest, LoopbackIsDecidedOnTheNumberTheConnectionUses)
{
    const struct {
        const char* host;
        bool loopback;
    } cases[] = {
        {"localhost", true}, {"LocalHost", true}, {"127.0.0.1", true}, {"127.255.255.254", true},
        {"127.1", true}, {"0x7f.0x0.0.1", true}, {"017700000001", true}, {"[::1]", true},
        {"[::ffff:127.0.0.1]", true}, {"[0:0:0:0:0:ffff:7f00:2]", true},
        {"128.0.0.1", false}, {"126.255.255.255", false}, {"0127.0.0.1", false}, {"127.0.0.08", false},
        {"127.0.0.1.", false}, {"127.0.0.1.example", false}, {"localhost.", false}, {"x.localhost", false},
        {"[::2]", false}, {"[::ffff:128.0.0.1]", false}, {"[::127.0.0.1]", false}, {"", false}, {"[]", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host);
        EXPECT_EQ(Tavo::IsLoopbackHost(c.host), c.loopback);
    }
}
