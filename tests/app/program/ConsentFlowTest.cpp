// The program asked to put the consent questions (as a player's run does) without the browser
// engine, as where it cannot start: the questions are the game's own popups. The question shows
// over the start-up and nothing is requested of the ads before the answer; once the player
// accepts, the start-up goes on to the main menu and a rewarded ad is requested, and what the
// analytics SDK held back (the player's attributes among it, and the launch's description of the
// device with the program's screen size and graphics device) reaches the local server.

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ProgramFlowFixture.h"

namespace {

class ConsentFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    // Only DAILY is opened: its unlock alone, which a new player earns in three rounds (FeatureUnlockFlowTest plays them).
    ConsentFlowTest() : ProgramFlowTest("tavo_consentflow") { mProfileFlags = {"dailychallengeunlocked"}; }
    // The ad requests the stand-in mediation client sent the local server.
    std::size_t AdRequests() { return mLocal.Server().CountRequests("vokads/v1/ad"); }
};

TEST_F(ConsentFlowTest, NoAdIsRequestedBeforeThePlayersAnswerAndOneIsAfter)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    WriteDirectorPostingEachSecond();
    // Unanswered: the question is up over the start-up, which waits; no ad. (The loading screen
    // names no front view, so the script waits for the popup's line in the log.)
    ASSERT_EQ(
        RunProgram(TavoProgramTest::kTermsAsked + "texts " + At("asked.txt") + "\n", "--ask-consent --no-web-engine"),
        "");
    std::ifstream asked(At("asked.txt"));
    const std::string texts((std::istreambuf_iterator<char>(asked)), {});
    EXPECT_NE(texts.find("Terms and privacy"), std::string::npos) << texts;
    EXPECT_EQ(AdRequests(), 0u);
    // Nor does anything of the analytics or the player-services tracking leave the device before
    // the answer.
    EXPECT_FALSE(std::filesystem::exists(mDir / "server" / "analytics.log"));
    EXPECT_FALSE(std::filesystem::exists(mDir / "server" / "tracking.log"));
    // Accepted with the popup's left button once it is up,
    // the age not given (the picker's Not now): the main menu follows, and an ad is requested.
    // DAILY (400, 830) then opens the day's challenge; the run goes on long enough for the
    // tracking's next post (each second of real time) on a heavily loaded machine too, where a
    // post can be slow to leave.
    ASSERT_EQ(RunProgram(TavoProgramTest::kTermsAcceptedNoAge + TavoProgramTest::kClosePromotion +
                             "frames 300\n"
                             "tap 400 830\nwait DailyChallenge\nframes 600\n",
                         "--ask-consent --no-web-engine"),
              "");
    EXPECT_TRUE(TavoProgramTest::WaitFor([this] { return AdRequests() > 0; }));
    // The player services verified that the local server answers (a HEAD of its ping) before
    // they sent to it.
    const std::vector<TavoServer::ServerRequest> pings = mLocal.Server().GetRequests("/ping");
    ASSERT_FALSE(pings.empty()) << "no ping of the player services";
    EXPECT_EQ(pings.front().method, "HEAD");
    // The answer switched the player-services tracking on: the game's custom event of the
    // daily challenge's opening reached the server's tracking.
    const std::string tracked = TavoProgramTest::WaitForTexts(mDir / "server" / "tracking.log", {"DC_OPENED"});
    EXPECT_NE(tracked.find("DC_OPENED"), std::string::npos) << tracked.substr(0, 2000);
    // The player's attributes of each configuration reply reach the server's analytics as
    // profile writes under the SDK user id of an anonymous player ("S_" and the identity id).
    const std::vector<std::string> names = {"lifetimeSpent", "numPurchases", "coinBalance", "boostsUnlocked",
                                            "platform",      "playerRank"};
    std::map<std::string, std::string> written;
    TavoProgramTest::WaitFor([&] {
        written.clear();
        std::istringstream log(TavoProgramTest::FileText(mDir / "server" / "analytics.log"));
        for (std::string line; std::getline(log, line);) {
            Json::Value entry;
            std::istringstream text(line);
            if (!Json::parseFromStream(Json::CharReaderBuilder(), text, &entry, nullptr) || !entry["record"].isObject())
                continue;
            const Json::Value& record = entry["record"];
            if (record["st1"].asString() == "PPS" && record["st2"].asString() == "UPDATE")
                written[record["n"].asString()] = record["uid"].asString();
        }
        return std::all_of(names.begin(), names.end(), [&](const std::string& name) { return written.count(name) > 0; });
    });
    for (const std::string& name : names) {
        ASSERT_EQ(written.count(name), 1u) << name;
        EXPECT_EQ(written[name].rfind("S_", 0), 0u) << name << " " << written[name];
    }
    // The launch's device record (held back with the rest) names the view's size in pixels and
    // the graphics device the program draws with, which only the program knows.
    Json::Value device;
    std::istringstream log(TavoProgramTest::FileText(mDir / "server" / "analytics.log"));
    for (std::string line; std::getline(log, line);) {
        Json::Value entry;
        std::istringstream text(line);
        if (Json::parseFromStream(Json::CharReaderBuilder(), text, &entry, nullptr) &&
            entry["record"]["event_type"].asString() == "cpu")
            device = entry["record"]["json_data"];
    }
    ASSERT_TRUE(device.isObject()) << "no device record";
    EXPECT_EQ(device["screen_size"].asString(), "640x960") << device.toStyledString();
    EXPECT_FALSE(device["gpu"].asString().empty()) << device.toStyledString();
}

// The tutorial's flows as the player-services tracking hears them once the player has accepted the
// terms: SKIP on the welcome screen tells the first tutorial round skipped, the second round's flow
// is told shown and completed, and the leaderboard's flow over the first main menu is told shown
// and, once its NEXT is tapped, completed; each event 4105
// with the flow's tracking number, its name, what befell it, the time, the games played, the
// player's kind and the player's ids.
TEST_F(ConsentFlowTest, TheTutorialsFlowsReachTheTrackingWithTheirValues)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // The program's clock is the server's.
    const int64_t before = TavoServer::ServerClockNow();
    ASSERT_EQ(
        Run({std::string(),
             TavoProgramTest::kTermsAcceptedNoAge + TavoProgramTest::kSkipToTheSecondTutorialRound +
                 "wait MainMenu\nidle\nframes 60\ntap 320 642\n"
                 "frames 60\n" +
                 TavoProgramTest::kClosePromotion + "idle\nframes 30\ntap 400 830\nwait DailyChallenge\nframes 60\n",
             "--ask-consent --no-web-engine", false, true}),
        "");
    const std::string tracked = TavoProgramTest::WaitForTexts(mDir / "server" / "tracking.log", {"DC_OPENED"});
    ASSERT_NE(tracked.find("DC_OPENED"), std::string::npos) << tracked.substr(0, 2000);
    const std::vector<Json::Value> events = TavoProgramTest::TrackedEvents(
        tracked, [](const Json::Value& event) { return event["eventType"].asString() == "4105"; });
    int64_t last = before;
    std::vector<std::string> told;
    for (const Json::Value& event : events) {
        const auto value = [&event](int key) {
            return event[key < 10 ? "eventValue0" + std::to_string(key) : "eventValue" + std::to_string(key)].asString();
        };
        told.push_back(value(1) + " " + value(2) + " " + value(3));
        // Told at its moment on the program's clock (which a scripted run may run ahead of the
        // wall's), one after the other, for a new player who has played no round, with the
        // device's, the player's and the session's ids.
        const int64_t at = std::atoll(value(4).c_str());
        EXPECT_GE(at, last) << value(4);
        last = at;
        EXPECT_EQ(value(5), "0");
        EXPECT_EQ(value(6), "New User");
        EXPECT_EQ(value(7), "");
        for (int key : {8, 9, 10})
            EXPECT_FALSE(value(key).empty()) << key;
        EXPECT_EQ(value(8), events.front()["eventValue08"].asString());
        EXPECT_EQ(value(10), events.front()["eventValue10"].asString());
    }
    // The tap on SKIP ends the welcome's flow before the button's own reaction tells the first
    // round skipped.
    const std::vector<std::string> expected = {"1 Welcome Displayed",
                                               "1 Welcome Completed",
                                               "2 SandboxGame Skipped",
                                               "3 BlazingSpeedGame Displayed",
                                               "3 BlazingSpeedGame Completed",
                                               "4 LeaderboardUnlocked Displayed",
                                               "4 LeaderboardUnlocked Completed"};
    EXPECT_EQ(told, expected);
}

}  // namespace
