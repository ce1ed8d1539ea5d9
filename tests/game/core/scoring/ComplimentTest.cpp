#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/core/api/KruspLogic.h"
#include "game/core/config/Config.h"
#include "game/core/matching/MoveData.h"
#include "game/core/scoring/ComplimentLogic.h"
#include "game/core/scoring/IComplimentLogicHandler.h"
#include "tests/game/core/BoardFixtures.h"
#include "tests/game/core/FakeRulesContext.h"

namespace KruspCore {
namespace {

struct Levels : IComplimentLogicHandler {
    std::vector<int> heard;
    void OnCompliment(int level) override { heard.push_back(level); }
};

MoveData MakeMove(int cascade, int duduScored, int longestMatch) {
    MoveData m;
    m.cascade = cascade;
    m.duduScored = duduScored;
    m.longestMatch = longestMatch;
    return m;
}

class ComplimentTest : public ::testing::Test {
protected:
    ComplimentTest() { logic.AddHandler(&levels); }

    Testing::FakeRulesContext ctx;
    ComplimentLogic logic{&ctx};
    Levels levels;
};

struct MoveCase {
    const char* what;
    int cascade, duduScored, longestMatch;
    int flamesMade, starsMade, hypercubesMade, flamesDetonated, starsDetonated, hypercubesDetonated;
    int score;
};

class ComplimentScoreTest : public ComplimentTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(ComplimentScoreTest, ScoresTheMove) {
    const MoveCase& c = GetParam();
    MoveData m = MakeMove(c.cascade, c.duduScored, c.longestMatch);
    m.flamesMade = c.flamesMade;
    m.starsMade = c.starsMade;
    m.hypercubesMade = c.hypercubesMade;
    m.flamesDetonated = c.flamesDetonated;
    m.starsDetonated = c.starsDetonated;
    m.hypercubesDetonated = c.hypercubesDetonated;
    EXPECT_EQ(logic.ScoreMove(m), c.score) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ComplimentScoreTest,
    ::testing::Values(MoveCase{"nothing", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                      MoveCase{"plain match", 1, 3, 3, 0, 0, 0, 0, 0, 0, 0},
                      MoveCase{"cascade 3 of 15", 3, 15, 5, 0, 0, 0, 0, 0, 0, 3},
                      MoveCase{"cascade 5", 5, 5, 3, 0, 0, 0, 0, 0, 0, 8},
                      MoveCase{"two hypercubes set off", 1, 0, 0, 0, 0, 0, 0, 0, 2, 5},
                      MoveCase{"longest match 5", 1, 0, 5, 0, 0, 0, 0, 0, 0, 0},
                      MoveCase{"longest match 6", 1, 0, 6, 0, 0, 0, 0, 0, 0, 8},
                      MoveCase{"one star set off", 1, 0, 0, 0, 0, 0, 0, 1, 0, 1},
                      MoveCase{"two stars set off", 1, 0, 0, 0, 0, 0, 0, 2, 0, 4},
                      MoveCase{"flames set off", 1, 0, 0, 0, 0, 0, 3, 0, 0, 5},
                      MoveCase{"specials made", 1, 0, 0, 2, 1, 1, 0, 0, 0, 5},
                      MoveCase{"25 dudu", 1, 25, 0, 0, 0, 0, 0, 0, 0, 2},
                      MoveCase{"60 dudu", 1, 60, 0, 0, 0, 0, 0, 0, 0, 8}));

TEST_F(ComplimentTest, OnlyTheHighestCrossedLevelIsAnnounced) {
    MoveData m = MakeMove(5, 5, 3);  // scores 8: thresholds 3 and 6 crossed
    ctx.moves = {&m};
    logic.Update();
    EXPECT_EQ(levels.heard, (std::vector<int>{1}));
    EXPECT_EQ(logic.GetNextThresholdIndex(), 2);
    logic.Update();  // the same score again: nothing new
    EXPECT_EQ(levels.heard.size(), 1u);
    m.cascade = 9;  // 8^1.5 = 22: crosses 12 and 20
    logic.Update();
    EXPECT_EQ(levels.heard, (std::vector<int>{1, 3}));
}

TEST_F(ComplimentTest, AnnouncedAgainAfterTheCascadesEnd) {
    MoveData m = MakeMove(1, 0, 0);
    m.hypercubesDetonated = 2;  // 5: level 0
    ctx.moves = {&m};
    logic.Update();
    logic.Update();
    EXPECT_EQ(levels.heard, (std::vector<int>{0}));
    m.active = false;  // the board is idle again: no move in progress
    logic.Update();
    EXPECT_EQ(logic.GetNextThresholdIndex(), 0);
    m.active = true;
    logic.Update();
    EXPECT_EQ(levels.heard, (std::vector<int>{0, 0}));
}

TEST_F(ComplimentTest, BestMoveInProgressCounts) {
    MoveData done = MakeMove(9, 0, 0);
    done.active = false;
    MoveData small = MakeMove(3, 0, 0);  // 2
    MoveData big = MakeMove(4, 0, 0);    // 5
    ctx.moves = {&done, &small, &big};
    EXPECT_EQ(logic.ComputeComplimentScore(), 5);
    ctx.moves.clear();
    EXPECT_EQ(logic.ComputeComplimentScore(), 0);
}

TEST_F(ComplimentTest, ThresholdsComeFromTheRuleSet) {
    MoveData m = MakeMove(60, 0, 0);  // far above every threshold
    ctx.moves = {&m};
    ctx.config.complimentThresholds.clear();
    logic.Update();
    EXPECT_TRUE(levels.heard.empty());
    ctx.config.complimentThresholds = {3, 6, 12, 20, 30, 45};
    logic.Update();
    EXPECT_EQ(levels.heard, (std::vector<int>{5}));
    logic.Update();  // every threshold passed: nothing more until the score drops to 0
    EXPECT_EQ(levels.heard.size(), 1u);
}

TEST_F(ComplimentTest, ResetStartsOverAndHandlersFollowRegistration) {
    Levels second;
    logic.AddHandler(&second);
    logic.AddHandler(&second);
    MoveData m = MakeMove(3, 15, 5);
    m.hypercubesDetonated = 1;  // 3 + 2 = 5... level 0
    ctx.moves = {&m};
    logic.Update();
    EXPECT_EQ(second.heard.size(), 2u);
    logic.Reset();
    EXPECT_EQ(logic.GetNextThresholdIndex(), 0);
    logic.RemoveHandler(&second);
    logic.Update();
    EXPECT_EQ(second.heard.size(), 3u);
    EXPECT_EQ(levels.heard.size(), 2u);
}

// A context that stamps its moves as the engine does: every hand-out for credit moves the stamp on
// and gives it to the record.
struct StampingContext : Testing::FakeRulesContext {
    uint64_t stamp = 1;
    uint64_t GetMovesStamp() const override { return stamp; }
    void NoteMovesChanged() override { ++stamp; }
    MoveData& HandOut(MoveData& move) {
        NoteMovesChanged();
        move.creditedAt = stamp;
        return move;
    }
};

TEST(ComplimentStampTest, AStampedMoveIsReadAgainOnlyOnceHandedOutAgain) {
    StampingContext ctx;
    ComplimentLogic logic{&ctx};
    MoveData m = MakeMove(5, 5, 3);
    MoveData other = MakeMove(3, 0, 0);
    ctx.moves = {&m, &other};
    ctx.HandOut(m);
    ctx.HandOut(other);
    EXPECT_EQ(logic.ComputeComplimentScore(), 8);

    ctx.HandOut(m).cascade = 9;  // credited after a hand-out: read again
    EXPECT_EQ(logic.ComputeComplimentScore(), 22);

    // Counts written without a hand-out are not the engine's way: the kept score stands.
    m.cascade = 3;
    ctx.NoteMovesChanged();
    EXPECT_EQ(logic.ComputeComplimentScore(), 22);
    ctx.HandOut(m);
    EXPECT_EQ(logic.ComputeComplimentScore(), 2);

    // A record the context never stamped is read every time.
    MoveData unstamped = MakeMove(4, 0, 0);
    ctx.moves = {&unstamped};
    EXPECT_EQ(logic.ComputeComplimentScore(), 5);
    unstamped.cascade = 9;
    EXPECT_EQ(logic.ComputeComplimentScore(), 22);
}

// The engine's own compliment, updated as the engine's tick does: a crossed threshold is told once,
// a move's counts are read again only once the move is handed out for credit, and a score that
// drops to nothing with the cascades starts the levels over.
TEST(ComplimentEngineTest, TheTickTellsCrossedLevelsAsTheMovesAreCredited) {
    KruspTest::DeletionHelperScope helper;
    Levels levels;
    KruspLogic engine{nullptr};
    engine.NewGame(1, false, false, 0);
    engine.GetConfig()->complimentThresholds = {3, 6, 12, 20, 30, 45};
    ComplimentLogic* logic = engine.GetComplimentLogic();
    logic->AddHandler(&levels);

    MoveData* move = engine.GetMovePool()->AcquireTyped();
    move->cascade = 5;  // scores 8: thresholds 3 and 6 crossed
    move->duduScored = 5;
    move->longestMatch = 3;
    engine.AddMove(move);
    logic->UpdateForEngine();
    EXPECT_EQ(levels.heard, (std::vector<int>{1}));
    EXPECT_EQ(logic->GetNextThresholdIndex(), 2);
    logic->UpdateForEngine();  // nothing has changed: nothing new
    EXPECT_EQ(levels.heard, (std::vector<int>{1}));

    move->cascade = 9;  // 22 once credited: crosses 12 and 20
    logic->UpdateForEngine();
    EXPECT_EQ(levels.heard, (std::vector<int>{1}));
    engine.NoteMovesChanged();
    move->creditedAt = engine.GetMovesStamp();
    logic->UpdateForEngine();
    EXPECT_EQ(levels.heard, (std::vector<int>{1, 3}));
    EXPECT_EQ(logic->GetNextThresholdIndex(), 4);

    move->active = false;  // the cascades are over
    engine.NoteMovesChanged();
    logic->UpdateForEngine();
    EXPECT_EQ(logic->GetNextThresholdIndex(), 0);
    move->active = true;
    engine.NoteMovesChanged();
    logic->UpdateForEngine();
    EXPECT_EQ(levels.heard, (std::vector<int>{1, 3, 3}));
    logic->RemoveHandler(&levels);
}

}  // namespace
}  // namespace KruspCore
