// The player's daily-challenge record across configuration replies, as the program shows it under
// Xvfb against the local game server: a challenge round is played (one attempt, so a retry is
// priced); a later start whose reply gives every number of the challenges as decimal text reads
// them and keeps the attempt: the page shows the same challenge with its retry priced. Then a
// round with the server's two stars, and starts whose whole reply is odd (every number as text,
// members of the wrong types, the challenge list as an object): each keeps the challenge, the
// attempt and the stars, on the page and in the player's saved record.

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <json/json.h>

#include "ProgramFlowFixture.h"

namespace {

namespace fs = std::filesystem;

using TavoProgramTest::FirstText;
using TavoProgramTest::ReadScreenTexts;

class DailyChallengeRecordsFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    DailyChallengeRecordsFlowTest() : ProgramFlowTest("dailychallengerecords")
    {
        // Only DAILY is opened: its unlock alone, which a new player earns in three rounds (FeatureUnlockFlowTest plays them).
        mProfileFlags = {"dailychallengeunlocked"};
    }
    // The server's challenge data with `change` applied to it.
    void WriteChallenges(const std::function<void(Json::Value&)>& change)
    {
        Json::Value data;
        std::istringstream text(TavoServer::LocalGame::DefaultDataFile("dailychallenge.json"));
        ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), text, &data, nullptr));
        change(data);
        fs::create_directories(mDir / "server" / "data");
        std::ofstream(At("server/data/dailychallenge.json")) << Json::writeString(Json::StreamWriterBuilder(), data);
    }
    // The server's client configuration with `change` applied to it.
    void WriteConfig(const std::function<void(Json::Value&)>& change)
    {
        Json::Value config;
        std::istringstream text(TavoServer::LocalGame::DefaultDataFile("config.json"));
        ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), text, &config, nullptr));
        change(config);
        std::ofstream(At("server/data/config.json")) << Json::writeString(Json::StreamWriterBuilder(), config);
    }
    // The player's saved record of today's challenge.
    Tavo::DailyChallengeAccomplishment SavedRecord()
    {
        const std::time_t now = static_cast<std::time_t>(TavoServer::ServerClockNow());
        std::tm day{};
        gmtime_r(&now, &day);
        char id[32];
        std::snprintf(id, sizeof id, "daily-%04d%02d%02d", day.tm_year + 1900, day.tm_mon + 1, day.tm_mday);
        Tavo::DailyChallengeAccomplishment record;
        TavoProgramTest::VisitPlayerProfile(
            mDir / "data", [](Tavo::GameProfileSetting&) {}, false,
            [&](Tavo::PlayerDataCache& player) {
                if (const auto found = player.mAccomplishments.find(id); found != player.mAccomplishments.end())
                    record = found->second;
            });
        return record;
    }
    // A start that opens the daily page once the configuration reply has come (the start's requests
    // are answered); its texts.
    TavoProgramTest::ScreenTexts PageTexts(const std::string& name, const std::string& first = "idle\nframes 30\n")
    {
        const size_t before = mLocal.Server().GetRequests().size();
        EXPECT_EQ(RunProgram("wait MainMenu\n" + first + "tap 400 830\nwait DailyChallenge\nframes 30\ntexts " +
                             At(name) + "\n"),
                  "");
        bool configured = false;
        const auto requests = mLocal.Server().GetRequests();
        for (size_t i = before; i < requests.size(); ++i)
            configured = configured || requests[i].path.find("getConfig") != std::string::npos;
        EXPECT_TRUE(configured) << "no configuration request in " << name;
        return ReadScreenTexts(At(name));
    }
};

TEST_F(DailyChallengeRecordsFlowTest, AnAttemptOutlastsAReplyWithNumbersAsText)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // A player past the events' tutorial too: its rounds are no tutorial rounds.
    TavoProgramTest::WritePlayerProfileFlags(mDir / "data", TavoProgramTest::Joined(mProfileFlags, {"eventsunlocked"}));
    // DAILY at (400, 830) in the menu; the page's Play at (320, 850); the round lasts 30 s.
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion + "idle\nframes 60\ntap 400 830\nwait DailyChallenge\nframes 30\n"
                         "tap 320 850\nwait GameUI\nframes 60\nwait DailyChallenge\nframes 100\ntexts " +
                         At("played.txt") + "\nframes 120\n"),
              "");
    ASSERT_EQ(FirstText(ReadScreenTexts(At("played.txt")), ".DC_Footer.DC_Retry_BTN.COIN_Text"), "500");
    // The round's report tells the player's real state: a daily-challenge round, not a tutorial's.
    Json::Value round;
    for (const TavoServer::ServerRequest& report : mLocal.Server().GetRequests("iosUniversal/updateUserV2.php")) {
        Json::Value rounds;
        if (TavoServer::ParseJson(report.Param("GameSessionReports"), rounds) && rounds.isArray() && !rounds.empty())
            round = rounds[0];
    }
    ASSERT_TRUE(round.isObject()) << "no report carried the round";
    EXPECT_FALSE(round["isFTUEGame"].asBool()) << TavoServer::WriteJson(round);
    EXPECT_TRUE(round["isDC"].asBool()) << TavoServer::WriteJson(round);

    WriteChallenges([](Json::Value& data) { data["numbersAsText"] = true; });
    const auto asText = PageTexts("text.txt");
    EXPECT_EQ(FirstText(asText, ".DC_Body.Clever_Title"), "FIVE COLOURS");
    EXPECT_EQ(FirstText(asText, ".DC_Footer.DC_Retry_BTN.COIN_Text"), "500");
}

struct OddReply {
    const char* name;  // also the name of its texts' file
    std::function<void(Json::Value&)> config;      // the client configuration's data
    std::function<void(Json::Value&)> challenges;  // the daily challenges' data
};

TEST_F(DailyChallengeRecordsFlowTest, TheAttemptAndStarsOutlastWholeRepliesOfOddTypes)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // The round's reply gives the player two stars of today's challenge.
    WriteChallenges([](Json::Value& data) { data["challenges"][0]["replyMembers"]["starCats"] = 2; });
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion + "idle\nframes 60\ntap 400 830\nwait DailyChallenge\nframes 30\n"
                         "tap 320 850\nwait GameUI\nframes 60\nwait DailyChallenge\nframes 100\nframes 120\n"),
              "");
    const Tavo::DailyChallengeAccomplishment played = SavedRecord();
    ASSERT_EQ(played.mAttemptsMade, 1);
    ASSERT_EQ(played.mMaxStarCats, 2);

    // From here the server holds neither (its record of the player's challenges, which the round's
    // report told, is dropped): what the page and the record show is what was kept.
    const auto configs = mLocal.Server().GetRequests("iosUniversal/getConfigV2.php");
    ASSERT_FALSE(configs.empty());
    mLocal.Game().WithPlayer(TavoServer::LocalGame::PlayerIdOf(configs.front()),
                             [](Json::Value& p) { p.removeMember("dailyChallenges"); });
    const std::vector<OddReply> replies = {
        {"every-number-as-text", [](Json::Value& config) { config["numbersAsText"] = true; },
         [](Json::Value&) {}},
        {"wrong-types",
         [](Json::Value& config) {
             config["replyMembers"]["currentServerTime"]["at"] = 1;
             config["replyMembers"]["firstConnect"] = Json::Value(Json::arrayValue);
             config["replyMembers"]["gamesPlayed"]["n"] = 3;
             config["replyMembers"]["dailyChallengesProhibitedReason"] = 7;
             config["replyMembers"]["boost_menu"]["first"] = 1;
         },
         [](Json::Value& data) {
             data["challenges"][0]["replyMembers"]["starCats"]["n"] = 3;
             data["challenges"][0]["replyMembers"]["attempts"].append(9);
         }},
        {"the-challenge-list-as-an-object",
         [](Json::Value& config) { config["replyMembers"]["dailyChallengeConfigs"]["first"]["id"] = "daily"; },
         [](Json::Value&) {}},
    };
    for (const OddReply& reply : replies) {
        SCOPED_TRACE(reply.name);
        WriteConfig(reply.config);
        WriteChallenges(reply.challenges);
        const auto page = PageTexts(std::string(reply.name) + ".txt");
        EXPECT_EQ(FirstText(page, ".DC_Body.Clever_Title"), "FIVE COLOURS");
        EXPECT_EQ(FirstText(page, ".DC_Footer.DC_Retry_BTN.COIN_Text"), "500");
        const Tavo::DailyChallengeAccomplishment kept = SavedRecord();
        EXPECT_EQ(kept.mAttemptsMade, 1);
        EXPECT_EQ(kept.mMaxStarCats, 2);
    }
}

} // namespace
