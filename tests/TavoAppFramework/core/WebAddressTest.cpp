#include <gtest/gtest.h>

#include "TavoAppFramework/core/WebAddress.h"

TEST(WebAddressTest, OneReadingOfWhereARequestGoes)
{
    const struct {
        const char* url;
        bool parsed;
        const char* host;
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
        {"http://127.1/", true, "127.1", 80, false},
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
    const Tavo::WebAddress base = *Tavo::ParseWebAddress("https://a.example/x");
    EXPECT_TRUE(base.SameOrigin(*Tavo::ParseWebAddress("https://A.example:443/y?z")));
    EXPECT_FALSE(base.SameOrigin(*Tavo::ParseWebAddress("http://a.example:443/")));
    EXPECT_FALSE(base.SameOrigin(*Tavo::ParseWebAddress("https://b.example/")));
    EXPECT_FALSE(base.SameOrigin(*Tavo::ParseWebAddress("https://a.example:8443/")));
}
