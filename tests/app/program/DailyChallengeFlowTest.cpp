// The daily challenge as a player meets it: the program under Xvfb against the local game server,
// driven by an input script. The main menu's DAILY button opens today's challenge from the
// server's configuration; Play starts its round under the challenge's rules, and when the round
// is over the page comes back with the round's result interstitial; a popup shows over the page.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include <json/json.h>

#include "ProgramFlowFixture.h"

namespace {

namespace fs = std::filesystem;

using TavoProgramTest::FirstText;
using TavoProgramTest::ReadScreenTexts;

class DailyChallengeFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    // The player accepted the usage-sharing question in an earlier run: the result goes to the metrics.
    DailyChallengeFlowTest() : ProgramFlowTest("dailychallengeflow") { mProfileFlags = TavoProgramTest::Joined(TavoProgramTest::kUsageSharingAccepted, TavoProgramTest::kFeaturesUnlocked); }
};

TEST_F(DailyChallengeFlowTest, TodaysChallengeIsPlayedFromTheMainMenuAndItsResultIsShown)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // DAILY at (400, 830) in the menu; the page's Play at (320, 850). The challenge's round lasts
    // 30 s (900 frames) before its end phase.
    const std::string failure = RunProgram("wait MainMenu\nframes 60\ntap 400 830\n"
                                           "wait DailyChallenge\nframes 30\ntexts " + At("page.txt") +
                                           "\ntap 320 850\nwait GameUI\nframes 60\n"
                                           "wait DailyChallenge\nframes 100\nshot " + At("reveal.png") + "\ntexts " +
                                           At("reveal.txt") + "\nframes 300\n");  // the report on its way
    ASSERT_EQ(failure, "");
    const auto page = ReadScreenTexts(At("page.txt"));
    EXPECT_EQ(FirstText(page, ".DC_Body.Clever_Title"), "FIVE COLOURS");
    EXPECT_EQ(FirstText(page, ".DC_Prizes.your_score.no_score"), "NO SCORE YET");
    EXPECT_EQ(FirstText(page, ".DC_Prizes.SC_Banner_Gold.threshold_3"), "60,000");
    const auto reveal = ReadScreenTexts(At("reveal.txt"));
    // The interstitial with the round's score and star level, and the retry now priced. The round
    // ends with the server's free finisher, so its score is whatever the act made.
    EXPECT_EQ(FirstText(reveal, ".DC_Interstitial.rank_headline").rfind("Star Cat Level: ", 0), 0u);
    EXPECT_FALSE(FirstText(reveal, ".DC_Interstitial.score.go_score").empty());
    EXPECT_EQ(FirstText(reveal, ".DC_Footer.DC_Retry_BTN.COIN_Text"), "500");
    EXPECT_TRUE(fs::exists(At("reveal.png")));
    // The end of the reveal reported the result to the server's metrics: the challenge, the
    // attempt, the first tier's prize.
    const std::string metrics = TavoProgramTest::WaitForTexts(
        mDir / "server/metrics.log", {"DailyChallenges", "DailyChallengeID", "AttemptNumber", "PayoutType"});
    const std::size_t report = metrics.find("DailyChallenges");
    ASSERT_NE(report, std::string::npos) << metrics.substr(0, 2000);
    EXPECT_NE(metrics.find("DailyChallengeID", report), std::string::npos);
    EXPECT_NE(metrics.find("AttemptNumber", report), std::string::npos);
    EXPECT_NE(metrics.find("PayoutType", report), std::string::npos);
}

// A popup over the page leaves the page in view under it (the page used to step aside, leaving
// the engine's scene behind the popup). With a second challenge running, the page is back from a
// round knowing of it, and Play asks about the new challenge.
TEST_F(DailyChallengeFlowTest, APopupOverThePageLeavesThePageInView)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    Json::Value data;
    std::istringstream text(TavoServer::LocalGame::DefaultDataFile("dailychallenge.json"));
    ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), text, &data, nullptr));
    Json::Value second = data["challenges"][0];
    second["idPrefix"] = "second";
    data["challenges"].append(second);
    std::ofstream(At("server/data/dailychallenge.json")) << Json::writeString(Json::StreamWriterBuilder(), data);
    // Back from the round a tap ends the result's reveal; the next is Play.
    const std::string failure = RunProgram("wait MainMenu\nframes 60\ntap 400 830\nwait DailyChallenge\nframes 30\n"
                                           "shot " + At("page.png") + "\ntap 320 850\nwait GameUI\nframes 60\n"
                                           "wait DailyChallenge\nframes 100\ntap 320 850\nframes 20\ntap 320 850\n"
                                           "wait GenericPopup\nframes 40\nshot " + At("popup.png") + "\n");
    ASSERT_EQ(failure, "");
    TavoProgramTest::Screenshot page, popup;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("page.png"), page));
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("popup.png"), popup));
    ASSERT_EQ(page.width, popup.width);
    ASSERT_EQ(page.height, popup.height);
    // Around the popup's box each spot keeps the page's colour, at most dimmed; the box itself
    // differs from the page.
    int kept = 0, compared = 0;
    for (int y = 5; y < page.height; y += 40) {
        for (int x = 5; x < page.width; x += 40) {
            const uint32_t before = page.At(x, y), after = popup.At(x, y);
            const int r0 = before >> 16 & 0xFF, g0 = before >> 8 & 0xFF, b0 = before & 0xFF;
            const int r1 = after >> 16 & 0xFF, g1 = after >> 8 & 0xFF, b1 = after & 0xFF;
            ++compared;
            if (after != 0 && (r0 <= g0) == (r1 <= g1) && (g0 <= b0) == (g1 <= b1) && r1 <= r0 + 8 && g1 <= g0 + 8 &&
                b1 <= b0 + 8)
                ++kept;
        }
    }
    EXPECT_GT(kept, compared / 2) << kept << " of " << compared;
    EXPECT_NE(page.At(page.width / 2, page.height / 2), popup.At(popup.width / 2, popup.height / 2));
}

// The game's clock is the server's: with the server's clock three days ahead of the device's, the
// server's challenge of its own day (which on the device's clock has not begun) is today's.
TEST_F(DailyChallengeFlowTest, TheServersClockDecidesTodaysChallenge)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    struct ClockAhead {
        ClockAhead() { TavoServer::SetServerClockOffset(3 * 86400); }
        ~ClockAhead() { TavoServer::SetServerClockOffset(0); }
    } ahead;
    ASSERT_EQ(RunProgram("wait MainMenu\nframes 60\ntap 400 830\nwait DailyChallenge\nframes 30\ntexts " +
                         At("page.txt") + "\n"),
              "");
    const auto page = ReadScreenTexts(At("page.txt"));
    EXPECT_EQ(FirstText(page, ".DC_Body.Clever_Title"), "FIVE COLOURS");
    EXPECT_EQ(FirstText(page, ".DC_Prizes.your_score.no_score"), "NO SCORE YET");
}

} // namespace
