// The daily challenge as a player meets it: the program under Xvfb against the local game server,
// driven by an input script. The main menu's DAILY button opens today's challenge from the
// server's configuration; Play starts its round under the challenge's rules, and when the round
// is over the page comes back with the round's result interstitial.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ProgramFlowFixture.h"

namespace {

namespace fs = std::filesystem;

using TavoProgramTest::FirstText;
using TavoProgramTest::ReadScreenTexts;

class DailyChallengeFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    DailyChallengeFlowTest() : ProgramFlowTest("dailychallengeflow") {}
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
                                           At("reveal.txt") + "\n");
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
}

} // namespace
