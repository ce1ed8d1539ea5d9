// The start of a play session as the program reports it, under Xvfb against the local game
// server: a player who accepted the consent questions and played a round starts again, and that
// start's session report and its tracking events tell what the player's data holds: whether the
// player is new, the games played, whether the content is up to date and the totals of the
// rare-gem inventory (the server's grants).

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <json/json.h>

#include "ProgramFlowFixture.h"
#include "game/data/PlayerDataCache.h"
#include "game/features/ftue/manager/FTUEManager.h"

namespace {

namespace fs = std::filesystem;

// The value as the tracking's events carry numbers ("%lf").
std::string Decimal(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%lf", value);
    return text;
}

class SessionStartFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    SessionStartFlowTest() : ProgramFlowTest("sessionstartflow") {}
};

TEST_F(SessionStartFlowTest, TheNextStartsReportTellsWhatThePlayersDataHolds)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // The server grants every player uses of two rare gems, which the first start's configuration
    // puts in the player's inventory.
    Json::Value defaults;
    const fs::path defaultsFile = mDir / "server" / "data" / "player_defaults.json";
    ASSERT_TRUE(TavoServer::ParseJson(TavoProgramTest::FileText(defaultsFile), defaults));
    defaults["uberGemGrants"]["duzoria"] = 2;
    defaults["uberGemGrants"]["vorelin"] = 1;
    std::ofstream(defaultsFile) << TavoServer::WriteJson(defaults);
    // The first start: the terms accepted once their question is up, no age given,
    // the promotion closed, then one round to its results and back to the main menu.
    ASSERT_EQ(RunProgram(TavoProgramTest::kTermsAcceptedNoAge + TavoProgramTest::kClosePromotion +
                             "idle\nframes 30\ntap 320 660\n" + TavoProgramTest::RoundByStrokes(2, false) +
                             "tap 450 840\nwait MainMenu\nidle\nframes 60\n",
                         "--ask-consent --no-web-engine"),
              "");
    fs::remove(mDir / "server" / "tracking.log");
    // The next start asks the age again (Not now); its session is reported as it starts.
    ASSERT_EQ(RunProgram("wait BirthMonthPopup\nframes 10\n" + std::string(TavoProgramTest::kTapNotNow) +
                             "wait MainMenu\nidle\nframes 300\nidle\n",
                         "--ask-consent --no-web-engine"),
              "");

    // What the player's data holds after it.
    bool newUser = false;
    int64_t gamesPlayed = -1;
    std::vector<double> gems;
    TavoProgramTest::VisitPlayerProfile(
        mDir / "data",
        [&newUser](Tavo::GameProfileSetting& profile) { newUser = profile.GetFlag(Tavo::FtueKey::kIsNewUser); }, false,
        [&](Tavo::PlayerDataCache& player) {
            gamesPlayed = player.mCounters.mGamesPlayed;
            const Tavo::RareGemInventory& inventory = player.mInventory;
            gems = {static_cast<double>(inventory.GetShareEntryCount()), static_cast<double>(inventory.GetShareTotal()),
                    static_cast<double>(inventory.GetGrantAndGiftTotal()),
                    static_cast<double>(inventory.GetDistinctGemCount())};
        });
    ASSERT_EQ(gamesPlayed, 1) << "the first start's round is counted";
    ASSERT_EQ(gems, (std::vector<double>{0, 0, 3, 2})) << "the server's grants are the player's";

    // Each start's session is reported once: the first start's once its consent was given, the
    // second's as it starts (a report the first kept queued at its quit goes before it).
    std::vector<Json::Value> reports;
    TavoProgramTest::WaitFor([&] {
        reports = TavoProgramTest::LoggedEntries(
            TavoProgramTest::FileText(mDir / "server" / "metrics.log"), "payloads",
            [](const Json::Value& report) { return report["MetricsType"].asString() == "SessionStart"; });
        return reports.size() >= 2;
    });
    ASSERT_EQ(reports.size(), 2u) << "one report a session";
    EXPECT_NE(reports[0]["SessionID"].asString(), reports[1]["SessionID"].asString());
    const Json::Value& report = reports.back();
    ASSERT_TRUE(report["NewUser"].isBool()) << report;
    EXPECT_EQ(report["NewUser"].asBool(), newUser) << report;

    const std::string tracked =
        TavoProgramTest::WaitForTexts(mDir / "server" / "tracking.log", {"\"3640\"", "\"3644\""});
    const auto event = [&tracked](const char* type) {
        const std::vector<Json::Value> events = TavoProgramTest::LoggedEntries(
            tracked, "events", [type](const Json::Value& e) { return e["eventType"].asString() == type; });
        return events.empty() ? Json::Value() : events.back();
    };
    const Json::Value start = event("3640");
    ASSERT_TRUE(start.isObject()) << tracked.substr(0, 3000);
    EXPECT_EQ(start["eventValue01"].asString(), "NonMonetizer");
    EXPECT_EQ(start["eventValue02"].asString(), Decimal(static_cast<double>(gamesPlayed))) << start;
    // Nothing of the content waits to be installed.
    EXPECT_EQ(start["eventValue05"].asString(), "UPDATED DLC") << start;
    const Json::Value inventory = event("3644");
    ASSERT_TRUE(inventory.isObject()) << tracked.substr(0, 3000);
    const char* const slots[] = {"eventValue01", "eventValue02", "eventValue03", "eventValue04"};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(inventory[slots[i]].asString(), Decimal(gems[i])) << slots[i] << " " << inventory;
    EXPECT_EQ(start["eventValue10"].asString(), report["SessionID"].asString())
        << "the events name the report's session";
}

// The first start with the player's consent launches the player-services SDK and switches its
// tracking on in one go: the launch's own start (an install) opens the one session, whose
// events follow it; no session starts before it and stays without its end.
TEST_F(SessionStartFlowTest, TheFirstConsentedStartTracksOneSessionFromItsInstall)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // The run goes on once the server has the first post of tracked events.
    const fs::path tracking = mDir / "server" / "tracking.log";
    ASSERT_EQ(RunProgram(TavoProgramTest::kTermsAcceptedNoAge + TavoProgramTest::kClosePromotion + "waitfile " +
                             tracking.string() + "\nidle\nframes 30\n",
                         "--ask-consent --no-web-engine"),
              "");
    const std::string tracked = TavoProgramTest::FileText(tracking);
    std::istringstream lines(tracked);
    std::string first;
    ASSERT_TRUE(std::getline(lines, first)) << "the first post";
    Json::Value post;
    ASSERT_TRUE(TavoServer::ParseJson(first, post)) << first;
    ASSERT_GE(post["events"].size(), 1u) << first;
    EXPECT_EQ(post["events"][0]["eventType"].asString(), "10002") << first.substr(0, 2000);
    const std::vector<Json::Value> normalStarts = TavoProgramTest::LoggedEntries(
        tracked, "events", [](const Json::Value& e) { return e["eventType"].asString() == "10000"; });
    EXPECT_TRUE(normalStarts.empty()) << tracked.substr(0, 3000);
    EXPECT_EQ(LinesWith(Output(), "Pre-existing session start"), std::vector<std::string>{});
}

}  // namespace
