// Whole rounds played without a screen by a player that takes its moves from
// the move finder, then replayed from the saved log to the same score and board.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/core/Board.h"
#include "game/core/Config.h"
#include "game/core/DeletionHelperManager.h"
#include "game/core/Gem.h"
#include "game/core/KruspLogic.h"
#include "game/core/KruspScoreKeeper.h"
#include "game/core/LogicDeletionHelper.h"
#include "game/core/MoveData.h"
#include "game/core/MoveFinder.h"
#include "game/core/ReplayDocument.h"
#include "game/core/TimerLogic.h"

namespace KruspCore {
namespace {

// A short round keeps the test fast; the last hurrah follows as usual.
constexpr int kRoundTicks = 1500;
// Far more ticks than a round of that length and its end can take.
constexpr int kTickLimit = 20000;

// One round reduced to plain values, so two rounds can be compared after their engines are gone.
// The swap count and the replay text are filled only for a live round and keep their defaults for
// a replayed one.
struct RoundOutcome {
    int64_t score = 0;
    int swapsRequested = 0;
    int movesMade = 0;
    int matches = 0;
    int ticks = 0;
    bool over = false;
    std::vector<int> colors;
    std::vector<int> kinds;
    std::vector<int> ids;
    std::string replay;
};

// Reads the engine without advancing it; called after the loop has stopped.
RoundOutcome Outcome(KruspLogic& engine) {
    RoundOutcome outcome;
    outcome.score = engine.GetScoreKeeper()->GetTotal();
    outcome.movesMade = static_cast<int>(engine.GetMoves().size());
    outcome.matches = engine.GetMatchCount();
    outcome.ticks = engine.GetTickCount();
    outcome.over = engine.IsGameOver();
    for (int i = 0; i < 64; ++i) {
        const Gem* gem = engine.GetGemAtIndex(i);
        // An empty cell becomes -1 in all three lists, so they keep 64 entries and equal indexes
        // mean the same cell in both rounds.
        outcome.colors.push_back(gem != nullptr ? gem->GetColor() : -1);
        outcome.kinds.push_back(gem != nullptr ? gem->GetKind() : -1);
        outcome.ids.push_back(gem != nullptr ? gem->GetId() : -1);
    }
    return outcome;
}

// The parameter is the seed of the round.
class HeadlessRoundTest : public ::testing::TestWithParam<int> {
protected:
    // Runs before the test body, so the helper is in place before MakeEngine builds an engine.
    void SetUp() override { DeletionHelperManager::Global().SetHelper(&Tavo::LogicDeletionHelper::GetInstance()); }

    static std::unique_ptr<KruspLogic> MakeEngine() {
        auto engine = std::make_unique<KruspLogic>(nullptr);
        // Set ahead of NewGame, and identically for live and replayed rounds, so both have the
        // same length.
        engine->GetDefaultConfig()->gameDuration = kRoundTicks;
        return engine;
    }

    // The player swaps whenever the board is at rest, cycling through the
    // moves the move finder lists. Like the screen, it waits until the first
    // dudu have landed.
    static bool TryMove(KruspLogic& engine, int turn) {
        // A pending swap or a blocking event means the board is still changing, and a move listed
        // now might no longer fit.
        if (!engine.IsBoardReady() || engine.HasBlockingEvents() || !engine.GetPendingSwaps().empty()) return false;
        if (!engine.GetBoard()->AreAllDuduIdle() || engine.GetTimerLogic()->GetRemaining() <= 0) return false;
        std::vector<MoveData*> moves;
        engine.GetBoard()->GetMoveFinder()->FindMoves(*engine.GetBoard(), moves);
        bool requested = false;
        if (!moves.empty()) {
            // Wraps the turn around the list: turn 7 with 3 moves takes move 1. The emptiness
            // check above also keeps the modulo from dividing by zero.
            const MoveData* move = moves[static_cast<size_t>(turn) % moves.size()];
            // The target holds the column in X and the row in Y, while RequestSwap takes the row
            // first.
            requested = engine.RequestSwap(move->gem, static_cast<int>(move->target.GetY()),
                                           static_cast<int>(move->target.GetX()));
        }
        // Reached with and without a swap, so the moves go back to the pool in both cases. It must
        // come after the request, which still reads from the chosen move.
        engine.GetMovePool()->ReleaseList(moves);
        return requested;
    }

    static RoundOutcome PlayLive(int seed) {
        auto engine = MakeEngine();
        engine->NewGame(seed, false, false, 0);
        engine->Resume();
        engine->StartGame();
        int swaps = 0;
        // The limit keeps a round that never ends from hanging the test; the outcome then has over
        // set to false and the caller's assertion fails.
        for (int tick = 0; tick < kTickLimit && !engine->IsGameOver(); ++tick) {
            // The turn advances only when a swap was requested successfully. After a refusal the
            // next tick tries the same turn number again.
            if (TryMove(*engine, swaps)) ++swaps;
            engine->Update();
        }
        RoundOutcome outcome = Outcome(*engine);
        outcome.swapsRequested = swaps;
        // Taken while the engine is still alive, since it is destroyed when this function returns.
        outcome.replay = ReplayDocument::FromEngine(*engine).ToJson();
        return outcome;
    }

    static RoundOutcome PlayReplay(const std::string& text) {
        auto engine = MakeEngine();
        ReplayDocument document;
        std::string error;
        // EXPECT is used because ASSERT needs a function returning void, and this one returns the
        // outcome.
        EXPECT_TRUE(ReplayDocument::Parse(text, document, error)) << error;
        EXPECT_TRUE(document.LoadInto(*engine, error)) << error;
        // The seed argument is not used: the log's first entry seeds the streams.
        engine->NewGame(0, false, true, 0);
        engine->Resume();
        engine->StartGame();
        // No moves are made here, so everything the player did must come from the loaded log.
        for (int tick = 0; tick < kTickLimit && !engine->IsGameOver(); ++tick) engine->Update();
        return Outcome(*engine);
    }
};

TEST_P(HeadlessRoundTest, ALiveRoundEndsAndItsReplayReachesTheSameScoreAndBoard) {
    const RoundOutcome live = PlayLive(GetParam());
    // Stops the test early, since comparing an unfinished round would only add misleading
    // failures.
    ASSERT_TRUE(live.over) << "the round ends by itself";
    EXPECT_GT(live.swapsRequested, 5);
    // Integer division: after 7 requested swaps there must be more than 3 matches. The bound is
    // loose because not every request has to lead to a match.
    EXPECT_GT(live.matches, live.swapsRequested / 2);
    EXPECT_GT(live.score, 0);
    EXPECT_GE(live.ticks, kRoundTicks);

    const RoundOutcome replayed = PlayReplay(live.replay);
    ASSERT_TRUE(replayed.over);
    EXPECT_EQ(replayed.score, live.score);
    EXPECT_EQ(replayed.matches, live.matches);
    EXPECT_EQ(replayed.movesMade, live.movesMade);
    EXPECT_EQ(replayed.ticks, live.ticks);
    EXPECT_EQ(replayed.colors, live.colors);
    EXPECT_EQ(replayed.kinds, live.kinds);
    // Comparing ids is stricter than comparing colours: it also fails when a cell holds a
    // different gem that merely looks the same.
    EXPECT_EQ(replayed.ids, live.ids);
}

TEST_P(HeadlessRoundTest, TheSameSeedAndPlayerGiveTheSameRound) {
    const RoundOutcome first = PlayLive(GetParam());
    const RoundOutcome second = PlayLive(GetParam());
    // Compares the whole saved text, so a difference anywhere in the log shows up even if both
    // rounds end with equal scores.
    EXPECT_EQ(first.replay, second.replay);
    EXPECT_EQ(first.score, second.score);
    EXPECT_EQ(first.colors, second.colors);
}

// Each seed runs both parameterised tests, which gives six cases.
INSTANTIATE_TEST_SUITE_P(Seeds, HeadlessRoundTest, ::testing::Values(1, 5489, 1700000000));

TEST(HeadlessRoundReplayTest, AReplayOfAnotherLogicVersionIsNotPlayed) {
    // This test uses no fixture, so it installs the helper itself before building the engine.
    DeletionHelperManager::Global().SetHelper(&Tavo::LogicDeletionHelper::GetInstance());
    KruspLogic engine(nullptr);
    ReplayDocument document;
    std::string error;
    // Parsing has to succeed: the version is judged only by LoadInto, and a parse error here would
    // hide what is being tested.
    ASSERT_TRUE(ReplayDocument::Parse(R"({"logic_version":9,"score":0,"replay_moves":[["-1","5","0"]]})", document,
                                      error));
    EXPECT_FALSE(document.LoadInto(engine, error));
    // Checks only that the message names the field, so the rest of its wording may change.
    EXPECT_NE(error.find("logic_version"), std::string::npos);
}

} // namespace
} // namespace KruspCore
