// A round played in the program advances the quest: under Xvfb against the local game server,
// whose fresh weekly quest stands at 0, a round is played from the main menu; its statistics go
// into the user report, which the program sends when the round ends, the server counts the round
// towards the running quest's open page, and the quest board shows every task of that page one
// round further; a tap on the completed task says so.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "ProgramFlowFixture.h"

namespace {

namespace fs = std::filesystem;

using TavoProgramTest::ShowsText;

class QuestRoundFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    QuestRoundFlowTest() : ProgramFlowTest("questroundflow") {}
};

TEST_F(QuestRoundFlowTest, ARoundPlayedInTheProgramAdvancesTheQuestBoardsTasks)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // Window points (the design's 640 x 960, y down): the quest icon right of the game-mode
    // chooser. The board is first opened after the round, when the quest has long been fetched.
    const std::string failure = RunProgram(
        "wait MainMenu\nframes 30\n"
        "tap 320 660\n"                                  // Play
        "wait HarvestView\nframes 20\ntap 440 690\n"     // the rare-gem offer's NO THANKS
        "wait BoostLoadOutView\ntap 470 885\n"           // the loadout's Play
        "wait GameUI\nwait GameEnd\nframes 120\n"
        "tap 450 840\n"                                  // Home
        "wait MainMenu\nframes 150\ntap 575 203\nwait VKQScene\nframes 240\ntexts " + At("after.txt") +
        "\ntap 170 305\nframes 5\ntexts " + At("tip.txt") + "\n");  // the completed first task
    ASSERT_EQ(failure, "");

    // The first page's three play tasks (1, 2 and 3 rounds) each count the one round; the next
    // page's tasks (3 to 5 rounds) are untouched.
    const auto after = TavoProgramTest::ReadScreenTexts(At("after.txt"));
    EXPECT_TRUE(ShowsText(after, "TaskProgressText", "1/1"));
    EXPECT_TRUE(ShowsText(after, "TaskProgressText", "1/2"));
    EXPECT_TRUE(ShowsText(after, "TaskProgressText", "1/3"));
    EXPECT_FALSE(ShowsText(after, "TaskProgressText", "0/2"));
    EXPECT_TRUE(ShowsText(after, "TaskProgressText", "0/4"));
    // A tap on the completed task says so.
    EXPECT_TRUE(ShowsText(TavoProgramTest::ReadScreenTexts(At("tip.txt")), "Text_Tips", "Task Completed"));

    std::ifstream logFile(mDir / "data/Caches/L1_VexLog.txt");
    const std::string log((std::istreambuf_iterator<char>(logFile)), {});
    EXPECT_NE(log.find("round booked: completed"), std::string::npos) << "the round went into the user report";
    // The round's game-play report reached the server's metrics.
    std::ifstream metricsFile(mDir / "server/metrics.log");
    const std::string metrics((std::istreambuf_iterator<char>(metricsFile)), {});
    EXPECT_NE(metrics.find("GamePlay"), std::string::npos);
    EXPECT_NE(metrics.find("WasGameCompleted"), std::string::npos);
}

} // namespace
