// A new tournament week as the program meets it, under Xvfb against the local game server: the
// player's best of the week before goes into the record's history and becomes last week's best,
// this week's best starts again at 0 and the offline level may be earned again.

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ProgramFlowFixture.h"
#include "game/data/PlayerRecord.h"
#include "game/data/UserTracker.h"

namespace {

namespace fs = std::filesystem;

class WeeklyResetFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    WeeklyResetFlowTest() : ProgramFlowTest("weeklyresetflow") {}

    struct Week {
        int64_t best = -1, lastWeek = -1;
        std::vector<int64_t> history;
        bool levelled = false;
    };
    Week ReadWeek()
    {
        Week week;
        TavoProgramTest::VisitPlayerProfile(
            mDir / "data", [](Tavo::GameProfileSetting&) {}, false,
            [&week](Tavo::PlayerDataCache& player) {
                const Tavo::PlayerRecord* record = Tavo::UserTracker(player).GetCurrentUser();
                if (record == nullptr)
                    return;
                week.best = record->mHighScore;
                week.lastWeek = record->mHighScoreLastWeek;
                for (const Tavo::PlayerRecord::ScoreEntry& entry : record->mScores)
                    week.history.push_back(entry.mScore);
                week.levelled = player.mCounters.mAlreadyLeveled;
            });
        return week;
    }
};

// The weeks counted from the server's default epoch (the start of the week the first run played
// in, as the program counts it), and a configuration whose epoch puts now 1000 seconds into the
// week after it.
TEST_F(WeeklyResetFlowTest, ANewWeekMovesTheBestToLastWeekAndStartsTheWeekAtZero)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion + "idle\nframes 30\ntap 320 660\n" +
                         TavoProgramTest::RoundByStrokes(1, false) + "tap 450 840\nwait MainMenu\nidle\n"),
              "");
    const Week played = ReadWeek();
    ASSERT_GT(played.best, 0);
    ASSERT_TRUE(played.levelled);

    constexpr int64_t kDefaultEpoch = 1233079200, kWeek = 604800;
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    const int64_t thisWeek = (now - kDefaultEpoch) / kWeek;
    Json::Value config;
    const fs::path configFile = mDir / "server" / "data" / "config.json";
    ASSERT_TRUE(TavoServer::ParseJson(TavoProgramTest::FileText(configFile), config));
    config["tournamentEpoch"] = Json::Int64(now - 1000 - (thisWeek + 1) * kWeek);
    config["tournamentLength"] = Json::Int64(kWeek);
    std::ofstream(configFile) << TavoServer::WriteJson(config);
    ASSERT_EQ(RunProgram("wait MainMenu\nidle\nframes 60\nidle\n"), "");

    const Week reset = ReadWeek();
    EXPECT_EQ(reset.best, 0);
    EXPECT_EQ(reset.lastWeek, played.best);
    EXPECT_EQ(reset.history, std::vector<int64_t>{played.best});
    EXPECT_FALSE(reset.levelled) << "the offline level can be earned again";
}

}  // namespace
