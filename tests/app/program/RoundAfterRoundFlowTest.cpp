// Every round of a run draws its board, against the local server's default data and tutorial
// flows: a new player (the tutorial's rounds skipped on the welcome screen) plays the first three
// rounds in one run, each through its lesson, and after a restart the fourth to sixth, each
// through its boost's lesson. In every round, once its board is at rest, the window's cell centres
// show the gem colours the rules dealt, and a stroke that lines up three of them raises the score
// on screen.
//
// The strokes are found from the boards: another new player first plays the same rounds on the
// same seeds, and its support log gives each round's board. A scripted run keeps its own clock,
// so each round deals the same board again, which the player's own log confirms.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ProgramFlowFixture.h"

namespace {

using TavoProgramTest::LoggedBoard;

// The runs' first seeds: a run's rounds play the seeds from there on, one a round.
constexpr const char* kFirstRunSeed = "--seed 7";
constexpr const char* kSecondRunSeed = "--seed 10";
constexpr int kRoundsARun = 3;

class RoundAfterRoundFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    RoundAfterRoundFlowTest() : ProgramFlowTest("roundafterround") {}

    // The first run: SKIP on the welcome screen and the tutorial round it leads into, the
    // leaderboard's flow, the promotion; the first
    // three rounds (the third through the rare gem's lesson), each doing `play(round)` once it
    // runs; the spin board's and the day's challenge's flows over the menu.
    static std::string FirstRun(const std::function<std::string(int)>& play)
    {
        return TavoProgramTest::kSkipToTheSecondTutorialRound +
               "wait MainMenu\nidle\nframes 60\ntap 320 642\nframes 60\n" + TavoProgramTest::kClosePromotion +
               TavoProgramTest::LessonRound("", play(1)) + TavoProgramTest::LessonRound("", play(2)) +
               TavoProgramTest::LessonRound(TavoProgramTest::kRareGemLessonLoadout, play(3)) +
               TavoProgramTest::kFlowOk + TavoProgramTest::kFlowOk;
    }
    // After the restart: the fourth to sixth rounds through their boosts' lessons; between the
    // fifth and the sixth the events' flow (OK) and the tournaments' (PLAY, their help's GET
    // STARTED).
    static std::string SecondRun(const std::function<std::string(int)>& play)
    {
        return "wait MainMenu\nidle\nframes 60\n" + TavoProgramTest::BoostLessonRound(4, play(4)) +
               TavoProgramTest::BoostLessonRound(5, play(5)) + TavoProgramTest::kFlowOk +
               "idle\nframes 140\ntap 320 546\nframes 100\ntap 320 810\nframes 100\n" +
               TavoProgramTest::BoostLessonRound(6, play(6));
    }
    // A round's wait before it is looked at: a lesson round's board 320 frames after the round
    // came up, a boost's round 60 frames after the boost was used.
    static std::string UntilLooked(int round) { return round <= kRoundsARun ? "frames 200\n" : ""; }

    // The boards of the rounds a run in `folder` dealt, from its log, which then goes (the next
    // run's log holds its own rounds alone).
    std::vector<LoggedBoard> TakeBoards(const std::string& folder)
    {
        const std::filesystem::path log = (folder.empty() ? mDir : mDir / folder) / "data/Caches/L1_VexLog.txt";
        std::vector<LoggedBoard> boards = TavoProgramTest::ReadLoggedBoards(TavoProgramTest::FileText(log));
        mLogs += TavoProgramTest::FileText(log);
        std::filesystem::remove(log);
        return boards;
    }
    // The boards of a first run's rounds: its first board is the tutorial round's, which SKIP on
    // the welcome screen leads into and whose fixed layout no stroke here is found for.
    std::vector<LoggedBoard> TakeFirstRunBoards(const std::string& folder)
    {
        std::vector<LoggedBoard> boards = TakeBoards(folder);
        if (!boards.empty())
            boards.erase(boards.begin());
        return boards;
    }
    std::string Picture(int round) const { return At("round" + std::to_string(round) + ".png"); }
    int64_t Score(int round, const char* when) const
    {
        return TavoProgramTest::AmountIn(TavoProgramTest::FirstText(
            TavoProgramTest::ReadScreenTexts(At(std::string(when) + std::to_string(round) + ".txt")), "Text_Score"));
    }

    std::string mLogs;
};

TEST_F(RoundAfterRoundFlowTest, EveryRoundOfARunShowsItsGemsAndAMatchingStrokeScores)
{
    // The boards the rounds deal, played by a player of their own with the lessons' own stroke.
    const auto lessonStroke = [](int round) { return UntilLooked(round) + TavoProgramTest::kLessonStroke; };
    ASSERT_EQ(Run({"scout", FirstRun(lessonStroke), kFirstRunSeed, true, true}), "");
    std::vector<LoggedBoard> dealt = TakeFirstRunBoards("scout");
    ASSERT_EQ(Run({"scout", SecondRun(lessonStroke), kSecondRunSeed, true, true}), "");
    for (const LoggedBoard& board : TakeBoards("scout"))
        dealt.push_back(board);
    ASSERT_EQ(dealt.size(), 2u * kRoundsARun) << mLogs.substr(mLogs.size() > 3000 ? mLogs.size() - 3000 : 0);

    // The new player: each round looked at with its board at rest (the picture and the score on
    // screen), a stroke that lines up three gems of the board, the score again.
    std::vector<std::string> strokes;
    for (const LoggedBoard& board : dealt) {
        strokes.push_back(TavoProgramTest::MatchingSwipe(board));
        ASSERT_FALSE(strokes.back().empty()) << "no swap matches on " << board.colours;
    }
    const auto matchingStroke = [&](int round) {
        const std::string n = std::to_string(round);
        return UntilLooked(round) + "shot " + Picture(round) + "\ntexts " + At("before" + n + ".txt") + "\n" +
               strokes[static_cast<size_t>(round - 1)] + "frames 90\ntexts " + At("after" + n + ".txt") + "\n";
    };
    ASSERT_EQ(Run({"", FirstRun(matchingStroke), kFirstRunSeed, false, true}), "");
    std::vector<LoggedBoard> played = TakeFirstRunBoards("");
    ASSERT_EQ(Run({"", SecondRun(matchingStroke), kSecondRunSeed, false, true}), "");
    for (const LoggedBoard& board : TakeBoards(""))
        played.push_back(board);
    ASSERT_EQ(played.size(), dealt.size()) << mLogs.substr(mLogs.size() > 3000 ? mLogs.size() - 3000 : 0);

    for (int round = 1; round <= 2 * kRoundsARun; ++round) {
        const LoggedBoard& board = played[static_cast<size_t>(round - 1)];
        EXPECT_EQ(board.colours, dealt[static_cast<size_t>(round - 1)].colours)
            << "round " << round << " dealt another board than the strokes were found for";
        // The cell centres show the board's gems, in five colours or more, and no other colour.
        TavoProgramTest::Screenshot picture;
        ASSERT_TRUE(TavoProgramTest::ReadScreenshot(Picture(round), picture)) << round;
        int same = 0, other = 0;
        TavoProgramTest::CompareCells(picture, board, same, other);
        EXPECT_GE(same, 56) << "round " << round << " shows " << same << " of its 64 gems";
        EXPECT_EQ(other, 0) << "round " << round;
        EXPECT_GE(TavoProgramTest::GemColoursShown(picture, board).size(), 5u) << "round " << round;
        // The stroke scores, on screen.
        EXPECT_EQ(Score(round, "before"), 0) << "round " << round;
        EXPECT_GT(Score(round, "after"), 0) << "round " << round << ": " << strokes[static_cast<size_t>(round - 1)];
    }
}

}  // namespace
