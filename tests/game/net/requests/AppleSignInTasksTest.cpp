/*
 * Runs the Apple sign-in, validation, profile sync and link tasks against the Apple routes, with a
 * host that writes its calls down as text. In the validation and link tests the Apple id picks the
 * server's answer, so a row needs just an id and the expected ending. Other failures are scripted
 * on the server before the task runs. The ending and the host's log are checked together, because
 * the two can differ: a task may end as done without having signed the player in.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/net/RequestParams.h"
#include "game/net/requests/AppleSignInTasks.h"
#include "gameserver/RoutesApple.h"
#include "tests/game/net/requests/RequestTestFixture.h"

namespace {

// Calls that change something are logged in order. The const getters return fixed values and stay
// out of the log, so a task may ask them as often as it likes without upsetting the comparison.
class RecordingAppleHost : public Tavo::IAppleSignInHost {
public:
    bool appleSignedIn = false;
    std::vector<std::string> log;
    void StartAppleSignIn() override { log.push_back("authorise"); }
    void CheckAppleSignInState() override { log.push_back("check"); }
    std::string SellId() const override { return "sell-1"; }
    void SetupForUser(const std::string& id, bool resuming) override
    {
        // The suffix makes the resuming flag visible, so a flag that was dropped or wrongly passed
        // on changes the line.
        log.push_back("user " + id + (resuming ? " resuming" : ""));
    }
    void SetLastSignedInAppleId(const std::string& id) override { log.push_back("last " + id); }
    bool PlayerDataIsAppleSignIn() const override { return appleSignedIn; }
    void ShowProfileChoicePopup(const std::string& title, const std::string& message, const std::string& appleId,
                                const std::string& current, const std::string& conflict,
                                const std::string& userId) override
    {
        // Empty arguments still leave their separating spaces. With no current and no conflicting
        // profile, the line reads "ap-confirm", three spaces, then "_DEFAULTUSER_"; with an empty
        // user id it ends in a space.
        log.push_back("popup " + title + " [" + message + "] " + appleId + " " + current + " " + conflict + " " +
                      userId);
    }
    // Ranks count from 0 here while the popup counts from 1: 0 is shown as "Rank - 1" and 1 as
    // "Rank - 2".
    int32_t PlayerRankFromXp(int64_t xp) const override { return xp >= 100000 ? 1 : 0; }
    std::string FormatTimeSince(int64_t time) const override { return std::to_string(time) + "s"; }
    void ResetFeatureProgress() override { log.push_back("reset progress"); }
    void PostMessage(int id) override { log.push_back("message " + std::to_string(id)); }
};

class AppleSignInTasksTest : public TavoTest::RequestTaskTest {
protected:
    void SetUp() override
    {
        RequestTaskTest::SetUp();
        // The routes get the salt that the client's own request code supplies, so both sides work
        // from the same value.
        TavoTest::AddAppleRoutes(server, Tavo::GetRequestSalt());
        environment.secondaryId = "app-sec";
    }
};

TEST_F(AppleSignInTasksTest, AuthoriseTaskEndsAtOnceInEitherMode)
{
    for (bool check : {false, true}) {
        RecordingAppleHost host;
        Tavo::AppleSignInAuthorizeTask task(host, check);
        EXPECT_EQ(Run(task), Tavo::TASK_DONE);
        // The flag picks one of two host calls, and the one-entry list shows that the other was
        // not made as well.
        EXPECT_EQ(host.log, std::vector<std::string>{check ? "check" : "authorise"});
    }
}

TEST_F(AppleSignInTasksTest, ValidationFollowsTheServersStatusWord)
{
    struct Case {
        const char* appleId;
        bool resuming;
        // Decides what comes before the ap-confirm warning. A player not yet signed in with Apple
        // is set up and remembered first; one who already is gets the popup straight away.
        bool appleSignedIn;
        // The rows that raise a popup end as TASK_CANCELLED and post no message 110. The rows that
        // end as TASK_DONE do post it.
        int32_t status;
        std::vector<std::string> log;
    };
    const std::string conflictPopup =
        "popup CHOOSE PROFILE TO SAVE [Profile 1: Rank - 1\nLast Access Time - 100s ago\n\nProfile 2: Rank - 2\nLast "
        "Access Time - 200s ago] ap-conflict p-cur p-other ";
    // Merge and success set the player up under the id with an "A" in front and remember the bare
    // id. Both run with resuming set, but only success passes it on. The status word is matched
    // exactly: "ap-Success" sets nobody up, yet still ends as done with message 110. The half
    // conflict likewise raises no popup and just posts the message.
    const Case cases[] = {
        {"ap-merge", true, false, Tavo::TASK_DONE, {"user A123456", "last 123456", "message 110"}},
        {"ap-success", true, false, Tavo::TASK_DONE, {"user A123456 resuming", "last 123456", "message 110"}},
        {"ap-failed", false, false, Tavo::TASK_ERROR, {}},
        {"ap-conflict", false, false, Tavo::TASK_CANCELLED, {conflictPopup}},
        {"ap-conflict-half", false, false, Tavo::TASK_DONE, {"message 110"}},
        {"ap-confirm", false, false, Tavo::TASK_CANCELLED,
         {"user A123456", "last 123456",
          "popup WARNING [Your Facebook profile will overwrite your Apple profile. Are you sure?] ap-confirm   "
          "_DEFAULTUSER_"}},
        {"ap-confirm", false, true, Tavo::TASK_CANCELLED,
         {"popup WARNING [Your Facebook profile will overwrite your Apple profile. Are you sure?] ap-confirm   "
          "_DEFAULTUSER_"}},
        {"ap-Success", false, false, Tavo::TASK_DONE, {"message 110"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.appleId);
        RecordingAppleHost host;
        host.appleSignedIn = c.appleSignedIn;
        Tavo::VXValidateAppleSignIn task(manager.get(), urls, host, c.appleId, c.resuming);
        EXPECT_EQ(Run(task), c.status);
        EXPECT_EQ(host.log, c.log);
        const auto request = server.GetRequests("kruspV2/validateAppleSignIn.php").back();
        EXPECT_EQ(request.Param("user_id"), "1");
        EXPECT_EQ(request.Param("sell_id"), "sell-1");
    }
}

TEST_F(AppleSignInTasksTest, SocialPlayersAreNotToldAgainThatTheySignedIn)
{
    // A logged-in player gets the same set-up calls for "ap-success" as a guest does, but the
    // closing "message 110" is left out.
    environment.loggedIn = true;
    environment.userId = "fb-1";
    RecordingAppleHost host;
    Tavo::VXValidateAppleSignIn task(manager.get(), urls, host, "ap-success", false);
    EXPECT_EQ(Run(task), Tavo::TASK_DONE);
    EXPECT_EQ(host.log, (std::vector<std::string>{"user A123456", "last 123456"}));
}

TEST_F(AppleSignInTasksTest, ProfileSyncSwitchesToTheApplePlayerWhenTheServerAgrees)
{
    RecordingAppleHost host;
    Tavo::VXSyncProfiles task(manager.get(), urls, host, "777", "p-other", "p-other", "p-cur");
    EXPECT_EQ(Run(task), Tavo::TASK_DONE);
    // The player is switched first and the feature progress reset last. The bare id "777" becomes
    // "A777" for the set-up and stays bare as the last signed-in id.
    EXPECT_EQ(host.log, (std::vector<std::string>{"user A777", "last 777", "reset progress"}));
    const auto request = server.GetRequests("kruspV2/syncProfiles.php").back();
    EXPECT_EQ(request.Param("sourceFbId"), "p-cur");
    EXPECT_EQ(request.Param("sell_id"), "sell-1");

    server.ScriptFailure("kruspV2/syncProfiles.php", {TavoTest::ScriptedFailure::Kind::ErrorCode, 100});
    RecordingAppleHost refused;
    Tavo::VXSyncProfiles again(manager.get(), urls, refused, "777", "p-other", "p-other", "p-cur");
    EXPECT_EQ(Run(again), Tavo::TASK_ERROR);
    // When the server refuses, the current player and their progress must stay as they are, so no
    // host call is allowed.
    EXPECT_TRUE(refused.log.empty());
    EXPECT_EQ(environment.crashValues["VXSyncProfiles"], "ERROR");
}

TEST_F(AppleSignInTasksTest, AppleLinkNeedsAnExactSuccess)
{
    struct Case {
        const char* appleId;
        int32_t status;
    };
    // The two ids differ in the answer they bring back. A capital S in the status word is not
    // accepted here and makes the task an error, whereas validation ends as done on such a word.
    for (const Case& c : {Case{"ap-1", Tavo::TASK_DONE}, Case{"ap-Success", Tavo::TASK_ERROR}}) {
        SCOPED_TRACE(c.appleId);
        Tavo::VXCreateAppleLink task(manager.get(), urls, c.appleId);
        EXPECT_EQ(Run(task), c.status);
        EXPECT_EQ(server.GetRequests("kruspV2/createAppleLink.php").back().Param("apple_id"), c.appleId);
    }
    server.ScriptFailure("kruspV2/createAppleLink.php", {});
    // The id is the one that succeeded above, so the error here comes from the scripted failure.
    Tavo::VXCreateAppleLink failing(manager.get(), urls, "ap-1");
    EXPECT_EQ(Run(failing), Tavo::TASK_ERROR);
}

} // namespace
