/*
 * Checks that a session id depends on nothing but salt, user and start second, and that starting a
 * session clears the counts that belong to it. The salt has to be set before the session starts,
 * because the id is made at the start.
 */
#include <gtest/gtest.h>

#include "game/data/SessionData.h"

namespace {

TEST(SessionDataTest, IdIsTheSaltedDigestOfUserAndTime)
{
    // Reference values made with a general-purpose SHA-256 and Base64 tool.
    struct Case {
        const char* user;
        int64_t time;
        const char* id;
    };
    const Case cases[] = {
        {"alice", 1700000000, "6ypLCKK7s2mckkxOdmS87uhhUyYJSe+CTg+7Ng+dJho="},
        {"_DEFAULTUSER_", -5, "YvZ1qkRTpYB6u0piYeMuvJhjLrA5ufl81Ub+wEayKQI="},
    };
    for (const Case& c : cases) {
        Tavo::SessionData session;
        session.SetSalt("TestSaltAbcd");
        session.StartSession(c.user, c.time);
        EXPECT_EQ(session.GetSessionId(), c.id) << c.user;
    }
}

TEST(SessionDataTest, IdsHaveOneShapeAndFollowTheSecond)
{
    Tavo::SessionData session;  // the build's own salt
    EXPECT_EQ(Tavo::SessionData::BuildSalt().size(), 12u);
    session.StartSession("user", 1000);
    const std::string first = session.GetSessionId();
    // A SHA-256 digest has 32 bytes, ten groups of three and two left over, so its Base64 text has
    // 44 characters and exactly one '=' at the end.
    ASSERT_EQ(first.size(), 44u);
    EXPECT_EQ(first.back(), '=');
    EXPECT_NE(first[42], '=');
    session.StartSession("user", 1000);
    EXPECT_EQ(session.GetSessionId(), first);
    session.StartSession("user", 1001);
    EXPECT_NE(session.GetSessionId(), first);
    EXPECT_EQ(session.GetSessionId().size(), 44u);
}

TEST(SessionDataTest, CountersAndTargeting)
{
    Tavo::SessionData session;
    session.CountGame(true);
    session.CountGame(false);
    session.CountTournamentGame();
    session.CountSinglePlayerGame();
    // The stale "99" has to be replaced, so the call overwrites entries that are already in the
    // map.
    std::map<std::string, std::string> params{{"gamesSinceSessionStart", "99"}};
    session.GetAdvertTargetingParams(params);
    EXPECT_EQ(params["gamesSinceSessionStart"], "2");
    EXPECT_EQ(params["gamesSinceDlcComplete"], "1");
    EXPECT_EQ(params["KCGamesSinceSessionStart"], "1");
    EXPECT_EQ(params["SPGamesSinceSessionStart"], "1");

    session.StartSession("user", 5);
    session.GetAdvertTargetingParams(params);
    EXPECT_EQ(params["gamesSinceSessionStart"], "0");
    // The count since the DLC was completed survives a new session; the other three start again at
    // zero.
    EXPECT_EQ(params["gamesSinceDlcComplete"], "1");
    EXPECT_EQ(params["KCGamesSinceSessionStart"], "0");
    EXPECT_EQ(params["SPGamesSinceSessionStart"], "0");
}

}  // namespace
