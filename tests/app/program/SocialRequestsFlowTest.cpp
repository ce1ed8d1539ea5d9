// The social requests a logged-in player makes, in the program under Xvfb against the local game
// server's social stand-in: the weekly leaderboard's INVITE sends the invite to the account's
// friends, the results screen's SHARE posts the round's score, and a rival flagged from a row's
// info element is kept by the server, so the next run shows it again. A guest's SHARE posts
// nothing and says so. With the player's consent an invite that went out reaches the server's
// metrics and tracking.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "ProgramFlowFixture.h"
#include "app/application/parts/GameStates.h"

namespace {

namespace fs = std::filesystem;

using TavoProgramTest::ReadScreenTexts;
using TavoProgramTest::ShowsText;

// A round from the main menu: Play, the loadout's Play, one match of the
// seed's board; the results stay on screen.
const std::string kRound = "tap 320 660\nwait BoostLoadOutView\nframes 10\n"
                           "tap 470 885\nwait GameUI\nframes 120\nswipe 148 249 148 318\nframes 90\n"
                           "wait GameEnd\nframes 300\n";
// The results' SHARE (the score post).
const std::string kShareScore = "tap 130 750\n";
// The weekly leaderboard scrolled to its end, the last rival's info element opened.
const std::string kLastRivalInfo =
    "swipe 300 490 300 320\nframes 30\nswipe 300 490 300 320\nframes 30\nswipe 300 490 300 320\nframes 60\n"
    "tap 555 482\nframes 40\n";

class SocialRequestsFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    SocialRequestsFlowTest() : ProgramFlowTest("socialrequests") {}

    Json::Value PlayerWhere(const std::function<bool(const Json::Value&)>& test)
    {
        return TavoProgramTest::WaitForPlayerRecord(mDir / "server", test);
    }
    // The server allows three rivals a player, as its client configuration says.
    void AllowRivals()
    {
        const fs::path config = mDir / "server" / "data" / "config.json";
        Json::Value value;
        ASSERT_TRUE(TavoServer::ParseJson(TavoProgramTest::FileText(config), value));
        Json::Value rival;
        rival["type"] = "rival";
        rival["limit"] = 3;
        value["messagesStore"][0]["config"]["messagesConfigs"].append(rival);
        std::ofstream(config) << TavoServer::WriteJson(value);
    }
    // The game requests the social account made, in order.
    static const Json::Value& GameRequests(const Json::Value& account) { return account["socialAccount"]["gameRequests"]; }
    // The invite text the server's client configuration gives.
    std::string ServerInviteText()
    {
        Json::Value config;
        EXPECT_TRUE(TavoServer::ParseJson(TavoProgramTest::FileText(mDir / "server" / "data" / "config.json"), config));
        for (const Json::Value& message : config["serverMessages"])
            if (message["name"].asString() == "FriendInvite")
                return message["text"].asString();
        return std::string();
    }
};

TEST_F(SocialRequestsFlowTest, ALoggedInPlayerInvitesPostsAScoreAndFlagsARivalTheServerKeeps)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    AllowRivals();
    // The promotion over the first main menu closed, LOG IN (510, 531) and the welcome's OK; the
    // same corner's INVITE; a round and its score's SHARE, HOME; the last rival's RIVAL (330, 529)
    // and the question's YES (210, 570).
    const std::string script =
        TavoProgramTest::kClosePromotion + "idle\nframes 30\ntap 510 531\n" + TavoProgramTest::kLoginPage +
        "wait GenericPopup\nframes 20\ntap 320 570\nidle\nframes 30\ntexts " + At("loggedin.txt") +
        "\ntap 510 531\nframes 120\nidle\n" + kRound + kShareScore + "frames 60\ntexts " + At("results.txt") +
        "\ntap 450 840\nwait MainMenu\nidle\nframes 30\n" + kLastRivalInfo + "texts " + At("before.txt") +
        "\ntap 330 529\nwait GenericPopup\nframes 20\ntexts " + At("confirm.txt") +
        "\ntap 210 570\nidle\nframes 300\ntexts " + At("flagged.txt") + "\n";
    ASSERT_EQ(RunProgram(script, "--seed 7 --rare-gem zirorOvor"), "");

    // The invite went to every friend of the account with the invite's own text, then the score
    // post to nobody in particular: the server recorded both, in that order.
    EXPECT_TRUE(ShowsText(ReadScreenTexts(At("loggedin.txt")), "Text_Invite", "INVITE"));
    const Json::Value account = PlayerWhere([](const Json::Value& p) { return GameRequests(p).size() >= 2; });
    ASSERT_TRUE(account.isObject());
    const Json::Value& requests = GameRequests(account);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0]["kind"].asString(), "invite");
    EXPECT_EQ(requests[0]["title"].asString(), "REQUEST");
    EXPECT_EQ(requests[0]["message"].asString(), ServerInviteText());
    ASSERT_EQ(requests[0]["to"].size(), 12u);
    EXPECT_EQ(requests[0]["to"][0].asString(), "weekly-1");
    EXPECT_EQ(requests[1]["kind"].asString(), "PostScore");
    EXPECT_EQ(requests[1]["title"].asString(), "SCORE");
    const std::string posted = requests[1]["message"].asString();
    ASSERT_EQ(posted.rfind("I have scored ", 0), 0u) << posted;
    EXPECT_GT(posted.size(), std::string("I have scored ").size());
    EXPECT_EQ(requests[1]["to"].size(), 0u);
    EXPECT_EQ(mLocal.Server().CountRequests("social/gameRequest.php"), 2u);
    // The post told the player nothing was wrong.
    EXPECT_FALSE(ShowsText(ReadScreenTexts(At("results.txt")), "Text_Notify_Header", "NO FACEBOOK."));

    // The rival was asked for, flagged by the server and shown flagged in the info element.
    EXPECT_TRUE(ShowsText(ReadScreenTexts(At("before.txt")), "Text_Rival", "RIVAL"));
    EXPECT_TRUE(ShowsText(ReadScreenTexts(At("confirm.txt")), "Text_Notify_Desc",
                          "Do you want Rival 12 to be flagged as your rival?"));
    const auto flagged = ReadScreenTexts(At("flagged.txt"));
    EXPECT_TRUE(ShowsText(flagged, "Text_RivalActive", "RIVAL!"));
    EXPECT_FALSE(ShowsText(flagged, "Text_Rival", "RIVAL"));
    const Json::Value flagger = PlayerWhere([](const Json::Value& p) { return p["rivals"]["weekly-12"].asBool(); });
    ASSERT_TRUE(flagger.isObject());
    // The flag is the social account's.
    EXPECT_EQ(flagger["id"].asString(), account["id"].asString());
    EXPECT_EQ(flagger["rivals"].getMemberNames(), std::vector<std::string>{"weekly-12"});
    ASSERT_EQ(mLocal.Server().CountRequests("iosStandAlone/flagRival.php"), 1u);
    EXPECT_EQ(mLocal.Server().GetRequests("iosStandAlone/flagRival.php").front().Param("isFlagged"), "true");

    // The server restarts; the next run's leaderboard carries the flag it kept: the rival shows
    // flagged again, with no flag sent.
    const size_t boardsBefore = mLocal.Server().CountRequests("iosStandAlone/getLeaderboardV2.php");
    mLocal.Stop();
    std::string error;
    ASSERT_TRUE(mLocal.Start(error)) << error;
    ASSERT_EQ(RunProgram("wait MainMenu\nidle\nframes 30\n" + kLastRivalInfo + "texts " + At("again.txt") + "\n"), "");
    const auto again = ReadScreenTexts(At("again.txt"));
    EXPECT_TRUE(ShowsText(again, "Text_RivalActive", "RIVAL!"));
    EXPECT_FALSE(ShowsText(again, "Text_Rival", "RIVAL"));
    EXPECT_EQ(mLocal.Server().CountRequests("iosStandAlone/flagRival.php"), 1u);
    EXPECT_GT(mLocal.Server().CountRequests("iosStandAlone/getLeaderboardV2.php"), boardsBefore);
}

TEST_F(SocialRequestsFlowTest, AGuestsScorePostIsRefusedOnScreenAndNothingReachesTheServer)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion + WaitForStartContent() + "idle\nframes 30\n" + kRound + kShareScore + "wait GenericPopup\nframes 20\ntexts " +
                             At("refused.txt") + "\n",
                         "--seed 7 --rare-gem zirorOvor"),
              "");
    const auto refused = ReadScreenTexts(At("refused.txt"));
    EXPECT_TRUE(ShowsText(refused, "Text_Notify_Header", "NO FACEBOOK."));
    EXPECT_TRUE(ShowsText(refused, "Text_Notify_Desc", "Please log in to Facebook."));
    EXPECT_EQ(mLocal.Server().CountRequests("social/gameRequest.php"), 0u);
}

// The consent questions answered (the terms and the ads question accepted, no age given), the
// player logs in and invites from the main menu: the invite carries the server's text, and the
// metrics service and the tracking hear of it, naming the player and the device.
TEST_F(SocialRequestsFlowTest, AnInviteThatWentOutIsReportedAndTracked)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const std::string script = TavoProgramTest::kTermsAcceptedNoAge + TavoProgramTest::kClosePromotion +
                               "idle\nframes 30\ntap 510 531\nwait GenericPopup\nframes 20\ntap 320 570\n"
                               "frames 60\ntap 510 531\nidle\nframes 300\nidle\n";
    ASSERT_EQ(RunProgram(script, "--ask-consent --no-web-engine"), "");

    const Json::Value account = PlayerWhere([](const Json::Value& p) { return GameRequests(p).size() >= 1; });
    ASSERT_TRUE(account.isObject());
    const Json::Value& invite = GameRequests(account)[0];
    EXPECT_EQ(invite["kind"].asString(), "invite");
    EXPECT_FALSE(ServerInviteText().empty());
    EXPECT_EQ(invite["message"].asString(), ServerInviteText());
    const std::string userId = account["id"].asString();
    ASSERT_FALSE(userId.empty());

    // One report of the invite that went out, with the session, the player, the device and the
    // main menu it came from.
    const std::string metrics = TavoProgramTest::WaitForTexts(mDir / "server" / "metrics.log", {"InviteInstance"});
    const std::vector<Json::Value> reports = TavoProgramTest::LoggedEntries(
        metrics, "payloads", [](const Json::Value& payload) { return payload["MetricsType"].asString() == "InviteInstance"; });
    ASSERT_EQ(reports.size(), 1u) << metrics.substr(0, 2000);
    const Json::Value& report = reports[0];
    EXPECT_EQ(report["MetricsVersion"].asString(), "1.0");
    EXPECT_TRUE(report["ActionType"].isIntegral());
    EXPECT_EQ(report["ActionType"].asInt(), 3);
    EXPECT_EQ(report["InvitedSNSUserID"].asString(), "NULL");
    EXPECT_EQ(report["Type"].asString(), "FBFriend");
    EXPECT_EQ(report["EntrySource"].asInt(), Tavo::kStateMainMenu);
    EXPECT_EQ(report["SNSUserID"].asString(), userId);
    EXPECT_FALSE(report["SessionID"].asString().empty());
    const std::string deviceId = report["DeviceID"].asString();
    EXPECT_FALSE(deviceId.empty());

    // The tracking's event of the invite that went out (the button's tap has one of its own): what
    // was sent, to how many friends (every friend of the account), by which device and player; ten
    // text values.
    const std::string tracked = TavoProgramTest::WaitForTexts(mDir / "server" / "tracking.log", {"Invite Sent"});
    const std::vector<Json::Value> events = TavoProgramTest::LoggedEntries(tracked, "events", [](const Json::Value& event) {
        return event["eventType"].asString() == "3734" && event["eventValue02"].asString() == "Invite Sent";
    });
    ASSERT_EQ(events.size(), 1u) << tracked.substr(0, 3000);
    const Json::Value& event = events[0];
    const std::vector<std::string> values = {"Invite Friends", "Invite Sent", event["eventValue03"].asString(),
                                             std::to_string(invite["to"].size()), "", "", "", deviceId, userId, ""};
    for (size_t i = 0; i < values.size(); ++i) {
        const std::string slot = (i < 9 ? "0" : "") + std::to_string(i + 1);
        SCOPED_TRACE(slot);
        EXPECT_EQ(event["eventKeyType" + slot].asString(), "15");
        EXPECT_EQ(event["eventValue" + slot].asString(), values[i]);
    }
    EXPECT_EQ(invite["to"].size(), 12u);
    // The message center's unread messages: the server's two (its welcome and a game's
    // promotion), which nobody has read.
    EXPECT_EQ(event["eventValue03"].asString(), "2");
}

}  // namespace
