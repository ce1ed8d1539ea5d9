// The player's daily-challenge record across configuration replies, as the program shows it under
// Xvfb against the local game server: a challenge round is played (one attempt, so a retry is
// priced); a later start whose reply gives every number of the challenges as decimal text reads
// them and keeps the attempt: the page shows the same challenge with its retry priced.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>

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
        mProfileFlags = TavoProgramTest::kFeaturesUnlocked;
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
    // DAILY at (400, 830) in the menu; the page's Play at (320, 850); the round lasts 30 s.
    ASSERT_EQ(RunProgram("wait MainMenu\nidle\nframes 60\ntap 400 830\nwait DailyChallenge\nframes 30\n"
                         "tap 320 850\nwait GameUI\nframes 60\nwait DailyChallenge\nframes 100\ntexts " +
                         At("played.txt") + "\nframes 120\n"),
              "");
    ASSERT_EQ(FirstText(ReadScreenTexts(At("played.txt")), ".DC_Footer.DC_Retry_BTN.COIN_Text"), "500");

    WriteChallenges([](Json::Value& data) { data["numbersAsText"] = true; });
    const auto asText = PageTexts("text.txt");
    EXPECT_EQ(FirstText(asText, ".DC_Body.Clever_Title"), "FIVE COLOURS");
    EXPECT_EQ(FirstText(asText, ".DC_Footer.DC_Retry_BTN.COIN_Text"), "500");
}

} // namespace
