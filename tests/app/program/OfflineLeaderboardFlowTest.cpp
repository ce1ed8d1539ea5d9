// The offline leaderboard as a player sees it: a new player whose game server cannot be reached
// meets, on the main menu's weekly leaderboard, the first ten bots the resources ship, each with
// the score drawn for it; the bots are the player's records now, kept across a restart.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "ProgramFlowFixture.h"
#include "tools/assets/DefaultOfflineLeaderboard.h"

namespace {

namespace fs = std::filesystem;

using TavoProgramTest::ReadScreenTexts;
using TavoProgramTest::ShowsText;

class OfflineLeaderboardFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    OfflineLeaderboardFlowTest() : ProgramFlowTest("offlineboard") {}

    // The main menu once the start has settled, its texts and picture in the run's folder.
    std::string MenuScript(const std::string& name) const
    {
        return "wait MainMenu\nidle\nframes 60\nshot " + At(name + ".png") + "\ntexts " + At(name + ".txt") + "\n";
    }
};

TEST_F(OfflineLeaderboardFlowTest, ANewPlayerWithoutTheGameServerMeetsTheShippedBotsAndKeepsThem)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // The server's port takes no connection: the game server is out of reach from the start.
    StopServerKeepingItsPort();
    ASSERT_EQ(Run({"first", MenuScript("first/menu")}), "");

    const auto& bots = Tavo::DefaultAssets::DefaultOfflineLeaderboardBots();
    std::map<std::string, const Tavo::DefaultAssets::OfflineLeaderboardBot*> firstTen, others;
    for (std::size_t i = 0; i < bots.size(); ++i)
        (i < 10 ? firstTen : others)[bots[i].name] = &bots[i];
    const auto menu = ReadScreenTexts(At("first/menu.txt"));
    const std::string shown = TavoProgramTest::FileText(At("first/menu.txt"));
    EXPECT_TRUE(ShowsText(menu, "Text_LeaderboardTitle", "WEEKLY LEADERBOARD")) << shown;
    // The rows the list shows, from the top: bots of a new player's ten only (their best first,
    // so the player, with no score yet, is below them all), each with a score between its bounds.
    std::set<std::string> botsShown;
    const auto [from, to] = menu.equal_range("Text_PlayerName");
    for (auto it = from; it != to; ++it) {
        EXPECT_EQ(others.count(it->second), 0u) << it->second << " is not among a new player's bots";
        if (firstTen.count(it->second))
            botsShown.insert(it->second);
    }
    EXPECT_GE(botsShown.size(), 4u) << shown;
    const auto [scoreFrom, scoreTo] = menu.equal_range("Text_HighScore");
    ASSERT_NE(scoreFrom, scoreTo) << shown;
    int64_t lowest = firstTen.begin()->second->minScore, highest = 0;
    for (const auto& [name, bot] : firstTen) {
        lowest = std::min(lowest, bot->minScore);
        highest = std::max(highest, bot->maxScore);
    }
    std::multiset<std::string> scores;
    for (auto it = scoreFrom; it != scoreTo; ++it) {
        const int64_t score = TavoProgramTest::AmountIn(it->second);
        scores.insert(it->second);
        if (score <= 0)
            continue;  // the player's own row, no score yet
        EXPECT_EQ(score % 50, 0) << it->second;
        EXPECT_GT(score, lowest) << it->second;
        EXPECT_LE(score, highest) << it->second;
    }
    // The rows are drawn: the first row's rank plate is the leader's gold.
    TavoProgramTest::Screenshot picture;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("first/menu.png"), picture));
    EXPECT_TRUE(TavoProgramTest::NearColour(picture.At(68, 338), 0xF0C040)) << std::hex << picture.At(68, 338);

    // The next start, the server still out of reach, shows the same bots with the same scores:
    // they are the player's records, not drawn again.
    ASSERT_EQ(Run({"first", MenuScript("first/again")}), "");
    const auto again = ReadScreenTexts(At("first/again.txt"));
    std::set<std::string> botsAgain;
    const auto [againFrom, againTo] = again.equal_range("Text_PlayerName");
    for (auto it = againFrom; it != againTo; ++it)
        if (firstTen.count(it->second))
            botsAgain.insert(it->second);
    EXPECT_EQ(botsAgain, botsShown) << TavoProgramTest::FileText(At("first/again.txt"));
    std::multiset<std::string> scoresAgain;
    const auto [againScoreFrom, againScoreTo] = again.equal_range("Text_HighScore");
    for (auto it = againScoreFrom; it != againScoreTo; ++it)
        scoresAgain.insert(it->second);
    EXPECT_EQ(scoresAgain, scores);
}

}  // namespace
