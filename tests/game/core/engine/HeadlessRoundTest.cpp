// Whole rounds played without a screen by a player that takes its moves from
// the move finder, then replayed from the saved log to the same score and board.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/core/api/KruspLogic.h"
#include "game/core/board/Board.h"
#include "game/core/board/MoveFinder.h"
#include "game/core/clock/TimerLogic.h"
#include "game/core/config/Config.h"
#include "game/core/gems/Gem.h"
#include "game/core/matching/MoveData.h"
#include "game/core/replay/ReplayDocument.h"
#include "game/core/scoring/KruspScoreKeeper.h"
#include "game/core/support/DeletionHelperManager.h"
#include "game/core/support/LogicDeletionHelper.h"
#include "tests/game/core/HeadlessRound.h"

namespace KruspCore {
namespace {

// A short round keeps the test fast; the last hurrah follows as usual.
constexpr int kRoundTicks = 1500;
// Far more ticks than a round of that length and its end can take.
constexpr int kTickLimit = 20000;

struct RoundOutcome : KruspTest::RoundEnd {
    int swapsRequested = 0;
    int movesMade = 0;
};

RoundOutcome Outcome(KruspLogic& engine) {
    RoundOutcome outcome;
    KruspTest::RecordRoundEnd(engine, outcome);
    outcome.movesMade = static_cast<int>(engine.GetMoves().size());
    return outcome;
}

class HeadlessRoundTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override { DeletionHelperManager::Global().SetHelper(&Tavo::LogicDeletionHelper::GetInstance()); }

    static RoundOutcome PlayLiveIn(KruspLogic& engine, int seed) {
        engine.NewGame(seed, false, false, 0);
        const int swaps = KruspTest::RunHeadlessRound(engine, true, kTickLimit);
        RoundOutcome outcome = Outcome(engine);
        outcome.swapsRequested = swaps;
        outcome.replay = ReplayDocument::FromEngine(engine).ToJson();
        return outcome;
    }

    static RoundOutcome PlayReplayIn(KruspLogic& engine, const std::string& text) {
        KruspTest::LoadReplay(engine, text);
        // The seed argument is not used: the log's first entry seeds the streams.
        engine.NewGame(0, false, true, 0);
        KruspTest::RunHeadlessRound(engine, false, kTickLimit);
        return Outcome(engine);
    }

    static RoundOutcome PlayLive(int seed) { return PlayLiveIn(*KruspTest::MakeRoundEngine(kRoundTicks), seed); }

    static RoundOutcome PlayReplay(const std::string& text) {
        return PlayReplayIn(*KruspTest::MakeRoundEngine(kRoundTicks), text);
    }

    static void ExpectSameEnd(const RoundOutcome& actual, const RoundOutcome& expected) {
        EXPECT_TRUE(actual.over);
        EXPECT_EQ(actual.score, expected.score);
        EXPECT_EQ(actual.matches, expected.matches);
        EXPECT_EQ(actual.movesMade, expected.movesMade);
        EXPECT_EQ(actual.ticks, expected.ticks);
        EXPECT_EQ(actual.colors, expected.colors);
        EXPECT_EQ(actual.kinds, expected.kinds);
        EXPECT_EQ(actual.ids, expected.ids);
    }
};

TEST_P(HeadlessRoundTest, ALiveRoundEndsAndItsReplayReachesTheSameScoreAndBoard) {
    const RoundOutcome live = PlayLive(GetParam());
    ASSERT_TRUE(live.over) << "the round ends by itself";
    EXPECT_GT(live.swapsRequested, 5);
    EXPECT_GT(live.matches, live.swapsRequested / 2);
    EXPECT_GT(live.score, 0);
    EXPECT_GE(live.ticks, kRoundTicks);

    ExpectSameEnd(PlayReplay(live.replay), live);
}

// A replay checker plays round after round in one engine: NewGame must leave nothing of the
// rounds before, live or replayed, that could change the next.
TEST_P(HeadlessRoundTest, AnEngineReusedByNewGamePlaysAndReplaysAsAFreshOne) {
    const RoundOutcome fresh = PlayLive(GetParam());
    auto engine = KruspTest::MakeRoundEngine(kRoundTicks);
    const RoundOutcome before = PlayLiveIn(*engine, GetParam() + 7);
    PlayReplayIn(*engine, before.replay);

    const RoundOutcome reused = PlayLiveIn(*engine, GetParam());
    ExpectSameEnd(reused, fresh);
    EXPECT_EQ(reused.replay, fresh.replay);
    ExpectSameEnd(PlayReplayIn(*engine, fresh.replay), fresh);
}

TEST_P(HeadlessRoundTest, TheSameSeedAndPlayerGiveTheSameRound) {
    const RoundOutcome first = PlayLive(GetParam());
    const RoundOutcome second = PlayLive(GetParam());
    EXPECT_EQ(first.replay, second.replay);
    EXPECT_EQ(first.score, second.score);
    EXPECT_EQ(first.colors, second.colors);
}

INSTANTIATE_TEST_SUITE_P(Seeds, HeadlessRoundTest, ::testing::Values(1, 5489, 1700000000));

TEST(HeadlessRoundReplayTest, AReplayOfAnotherLogicVersionIsNotPlayed) {
    DeletionHelperManager::Global().SetHelper(&Tavo::LogicDeletionHelper::GetInstance());
    KruspLogic engine(nullptr);
    ReplayDocument document;
    std::string error;
    ASSERT_TRUE(ReplayDocument::Parse(R"({"logic_version":9,"score":0,"replay_moves":[["-1","5","0"]]})", document,
                                      error));
    EXPECT_FALSE(document.LoadInto(engine, error));
    EXPECT_NE(error.find("logic_version"), std::string::npos);
}

} // namespace
} // namespace KruspCore
