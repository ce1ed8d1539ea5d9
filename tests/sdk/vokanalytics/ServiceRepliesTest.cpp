// The analytics services' replies as the SDK reads them: a session id is taken only from a
// sound reply and with an id's form, a geolocation keeps only an address and a country code of
// their forms.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sdk/vokanalytics/analytics/ServiceReplies.h"

namespace vokanalytics {
namespace {

// Copies no terminating zero, so an empty string gives an empty body, which one of the cases below
// relies on.
std::vector<std::uint8_t> Bytes(const std::string& text)
{
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

TEST(ServiceRepliesTest, ASessionIdIsTakenOnlyFromASoundReplyWithAnIdsForm)
{
    struct Case {
        int status;
        std::string body;
        bool accepted;
        std::string sessionId;
        std::string error;
    };
    // One character past the limit, the shortest id that must be refused for its length.
    const std::string longId(kMaxSessionIdLength + 1, 'a');
    const Case cases[] = {
        {200, R"({"status":{"code":2000},"data":{"sessionId":"S-1"}})", true, "S-1", ""},
        {200, R"({"status":{"code":2000}})", true, "", ""},
        {500, R"({"status":{"code":2000},"data":{"sessionId":"S-1"}})", false, "", ""},
        {200, "", false, "", ""},
        {200, "{nope", false, "", "the reply is not JSON"},
        {200, R"({"status":{"code":4001,"errorMessage":"device unknown"}})", false, "", "device unknown"},
        {200, R"({"status":{"code":4001,"errorMessage":"a\nb"}})", false, "", "a?b"},
        {200, R"({"status":{"code":2000},"data":{"sessionId":")" + longId + R"("}})", false, "",
         "the session id has no id's form"},
        {200, R"({"status":{"code":2000},"data":{"sessionId":"a\u0001b"}})", false, "", "the session id has no id's form"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        const SessionIdReply reply = readSessionIdReply(c.status, Bytes(c.body));
        EXPECT_EQ(reply.accepted, c.accepted);
        EXPECT_EQ(reply.sessionId, c.sessionId);
        EXPECT_EQ(reply.error, c.error);
    }
    // A server's error text reaches the log short.
    const std::string longMessage(5000, 'x');
    // The message of 5000 characters is cut to 200.
    EXPECT_EQ(readSessionIdReply(200, Bytes(R"({"status":{"code":1,"errorMessage":")" + longMessage + R"("}})")).error.size(),
              200u);
}

TEST(ServiceRepliesTest, AGeolocationKeepsOnlyAnAddressAndACountryCodeOfTheirForms)
{
    struct Case {
        int status;
        std::string body;
        bool read;
        std::string ipAddress;
        std::string countryCode;
    };
    // A field of the wrong form or type is blanked and the reply still counts as read; a failed
    // status, an array or text that is not JSON gives no reply at all. The 46 digits are one more
    // than the longest written IPv6 address.
    const Case cases[] = {
        {200, R"({"ipaddress":"127.0.0.1","isocode":"ZZ"})", true, "127.0.0.1", "ZZ"},
        {204, R"({"ipaddress":"2001:db8::1","isocode":"GBR"})", true, "2001:db8::1", "GBR"},
        {200, R"({"ipaddress":"<b>","isocode":"toolong"})", true, "", ""},
        {200, R"({"ipaddress":")" + std::string(46, '1') + R"(","isocode":7})", true, "", ""},
        {500, R"({"ipaddress":"127.0.0.1"})", false, "", ""},
        {200, "[1]", false, "", ""},
        {200, "nope", false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        const std::optional<GeolocationReply> reply = readGeolocationReply(c.status, Bytes(c.body));
        // Stops the test on a mismatch, so the fields are compared only when presence is as
        // expected.
        ASSERT_EQ(reply.has_value(), c.read);
        if (reply) {
            EXPECT_EQ(reply->ipAddress, c.ipAddress);
            EXPECT_EQ(reply->countryCode, c.countryCode);
        }
    }
}

} // namespace
} // namespace vokanalytics
