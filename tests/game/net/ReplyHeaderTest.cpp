/*
 * Checks how the header of a server reply is turned into a result code and which side effects go
 * with it. Each test parses a small JSON reply, passes it to the reader and compares the code. A
 * fake environment, installed for the length of a scope, counts session expiries, login requests
 * and forced updates.
 */
#include <gtest/gtest.h>

#include "NetTestSupport.h"
#include "game/net/ReplyHeader.h"

namespace {

TEST(ReplyHeaderTest, HeaderWordsAndCodesMapToResults)
{
    struct Case {
        const char* reply;
        int expected;
    };
    // The result word decides first, so "success" wins even with error code 102. The code must be
    // a number: "100" as a string gives the general error, as does the unlisted 105. The word is
    // compared with its case, so "Success" counts as no result, like a number or an empty reply.
    const Case cases[] = {
        {R"({"result":"success","error_code":102})", Tavo::RESPONSE_SUCCESS},
        {R"({"result":"upgrade"})", Tavo::RESPONSE_UPGRADE},
        {R"({"result":"error","error_code":100})", Tavo::RESPONSE_ERROR_100},
        {R"({"result":"error","error_code":101})", Tavo::RESPONSE_ERROR_101},
        {R"({"result":"error","error_code":103})", Tavo::RESPONSE_ERROR_103},
        {R"({"result":"error","error_code":104})", Tavo::RESPONSE_ERROR_104},
        {R"({"result":"error","error_code":105})", Tavo::RESPONSE_ERROR},
        {R"({"result":"error"})", Tavo::RESPONSE_ERROR},
        {R"({"result":"error","error_code":"100"})", Tavo::RESPONSE_ERROR},
        {R"({"result":"Success"})", Tavo::RESPONSE_NO_RESULT},
        {R"({"result":7})", Tavo::RESPONSE_NO_RESULT},
        {R"({})", Tavo::RESPONSE_NO_RESULT},
        {R"([])", Tavo::RESPONSE_NO_RESULT},
    };
    NetTest::FakeRequestEnvironment environment;
    NetTest::ScopedRequestEnvironment scoped(&environment);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        Tavo::StructuredData reply = NetTest::FromJson(c.reply);
        EXPECT_EQ(Tavo::VXReadResponseHeader(reply, "Task"), c.expected);
    }
    // No row combines "error" with 102, so no session expires, and the single "upgrade" row
    // accounts for the one forced update.
    EXPECT_EQ(environment.sessionExpiries, 0);
    EXPECT_EQ(environment.forcedUpdates.size(), 1u);
}

TEST(ReplyHeaderTest, ExpiredSessionFlagsReauthenticationOnlyForSocialLogin)
{
    for (int loginState : {2, 0}) {
        NetTest::FakeRequestEnvironment environment;
        environment.loginState = loginState;
        NetTest::ScopedRequestEnvironment scoped(&environment);
        Tavo::StructuredData reply = NetTest::FromJson(R"({"result":"error","error_code":102})");
        EXPECT_EQ(Tavo::VXReadResponseHeader(reply, "Task"), Tavo::RESPONSE_SESSION_EXPIRED);
        // The expiry is reported in both login states, but a new login is requested only in state
        // 2.
        EXPECT_EQ(environment.authenticationRequests, loginState == 2 ? 1 : 0);
        EXPECT_EQ(environment.sessionExpiries, 1);
    }
}

TEST(ReplyHeaderTest, UpgradeShowsTheMessageOrTheDefault)
{
    NetTest::FakeRequestEnvironment environment;
    NetTest::ScopedRequestEnvironment scoped(&environment);
    Tavo::StructuredData plain = NetTest::FromJson(R"({"result":"upgrade","current_version":"4567"})");
    EXPECT_EQ(Tavo::VXReadResponseHeader(plain, "Task"), Tavo::RESPONSE_UPGRADE);
    Tavo::StructuredData given =
        NetTest::FromJson(R"({"result":"upgrade","message":"Update!","app_url":"https://store/app"})");
    EXPECT_EQ(Tavo::VXReadResponseHeader(given, "Task"), Tavo::RESPONSE_UPGRADE);
    ASSERT_EQ(environment.forcedUpdates.size(), 2u);
    // Without a message the default text is shown, and a missing app_url is passed on as an empty
    // string.
    EXPECT_EQ(environment.forcedUpdates[0].first, Tavo::GenericVexlinResponseHandler::kDefaultUpgradeMessage);
    EXPECT_EQ(environment.forcedUpdates[0].second, "");
    EXPECT_EQ(environment.forcedUpdates[1].first, "Update!");
    EXPECT_EQ(environment.forcedUpdates[1].second, "https://store/app");
}

TEST(ReplyHeaderTest, CurrentVersionReadsLeadingDigits)
{
    struct Case {
        const char* reply;
        int32_t expected;
    };
    // Strings are read up to the first character that is no digit, after blanks and a sign, and
    // are clamped when too large. The number 4294967297 is 2^32 + 1 and keeps only its low 32
    // bits, giving 1. A fraction or a missing key gives -1, while a string without digits gives 0.
    const Case cases[] = {
        {R"({"current_version":"4567"})", 4567},   {R"({"current_version":"  -12abc"})", -12},
        {R"({"current_version":"new"})", 0},       {R"({"current_version":4294967297})", 1},
        {R"({"current_version":1.5})", -1},        {R"({})", -1},
        {R"({"current_version":"99999999999999999999"})", INT32_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        EXPECT_EQ(Tavo::GenericVexlinResponseHandler::ReadCurrentVersion(NetTest::FromJson(c.reply)), c.expected);
    }
}

} // namespace
