// Whole rounds played headless with boosts whose scripts come from a boost configuration: a
// detonation the player fires by pressing the boost, extra time granted when the round begins and
// a scramble every few hundred clock ticks. Each round ends by itself, and its saved replay, played
// with freshly built boosts, reaches the same score and board.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ActionTestSupport.h"
#include "game/core/board/MoveFinder.h"
#include "game/core/matching/MoveData.h"
#include "game/core/replay/ReplayData.h"
#include "game/core/replay/ReplayDocument.h"
#include "game/core/scoring/KruspScoreKeeper.h"
#include "tests/game/core/HeadlessRound.h"
#include "tests/game/core/RoundScenarios.h"

namespace KruspTest {
namespace boost_round_test {

using namespace KruspCore;

constexpr int kRoundTicks = 6000;
constexpr int kExtraTime = 300;
constexpr int kTickLimit = 30000;
// The player acts as soon as the board is at rest: a replay applies every recorded effect on the
// tick it had live, so no pause is needed to keep the two rounds together.
constexpr int kRestTicks = 1;


struct RoundOutcome : RoundEnd {
    int duration = 0;
    int boostEntries = 0;
    int detonations = 0;
    uint32_t scrambles = 0;
    uint32_t detonateClicks = 0;
};

// The round's boosts, built afresh from the configuration for every round.
class RoundBoosts {
public:
    explicit RoundBoosts(KruspLogic* engine) : document(ParseJson(SoakBoostConfiguration())) {
        for (int i = 0; i < 3; ++i) {
            const std::string path = "$.configs[" + std::to_string(i) + "].Root";
            boosts.push_back(std::make_unique<TestBoost>(document->Find(path.c_str()), engine));
            boosts.back()->boost.SetAvailable(true);
        }
        engine->GetBoostLogic()->SetBoosts({&boosts[0]->boost, &boosts[1]->boost, &boosts[2]->boost});
    }
    BoostV2& Detonate() { return boosts[0]->boost; }
    BoostV2& Scramble() { return boosts[2]->boost; }

    std::unique_ptr<Tavo::StructuredData> document;
    std::vector<std::unique_ptr<TestBoost>> boosts;
};

class BoostRoundTest : public ProcessEngineTest, public ::testing::WithParamInterface<int> {
protected:
    RoundOutcome Outcome(RoundBoosts& boosts) {
        RoundOutcome outcome;
        RecordRoundEnd(*engine, outcome);
        outcome.duration = engine->GetTimerLogic()->GetDuration();
        for (const ReplayData* entry : engine->GetReplayLog()) {
            if (entry->GetCode() == KruspLogic::kCodeBoostCommand) ++outcome.boostEntries;
            if (entry->GetCode() == KruspLogic::kCodeBoost) ++outcome.detonations;
        }
        outcome.scrambles = boosts.Scramble().GetActivationCount();
        outcome.detonateClicks = boosts.Detonate().GetClickCount();
        return outcome;
    }

    bool BoardAtRest() {
        return engine->IsBoardReady() && !engine->HasBlockingEvents() && engine->GetPendingSwaps().empty() &&
               engine->GetBoard()->AreAllDuduIdle() && engine->GetTimerLogic()->GetRemaining() > 0;
    }

    RoundOutcome PlayLive(int seed) {
        engine->GetDefaultConfig()->gameDuration = kRoundTicks;
        RoundBoosts boosts(engine);
        engine->NewGame(seed, false, false, 0);
        engine->Resume();
        engine->StartGame();
        int turn = 0;
        int rest = 0;
        for (int tick = 0; tick < kTickLimit && !engine->IsGameOver(); ++tick) {
            rest = BoardAtRest() ? rest + 1 : 0;
            if (rest >= kRestTicks) {
                // Every fourth action presses the detonation, when there is something to set off.
                if (turn % 4 == 3 && engine->CountBoardSpecials() > 0) {
                    boosts.Detonate().OnClicked("Detonate");
                    rest = 0;
                } else if (Swap(turn)) {
                    rest = 0;
                }
                ++turn;
            }
            engine->Update();
        }
        RoundOutcome outcome = Outcome(boosts);
        outcome.replay = ReplayDocument::FromEngine(*engine).ToJson();
        engine->GetBoostLogic()->ClearBoosts();
        return outcome;
    }

    RoundOutcome PlayReplay(const std::string& text) {
        engine->GetDefaultConfig()->gameDuration = kRoundTicks;
        LoadReplay(*engine, text);
        engine->ResetBoardAndBoosts();
        RoundBoosts boosts(engine);
        engine->NewGame(0, false, true, 0);
        RunHeadlessRound(*engine, false, kTickLimit);
        RoundOutcome outcome = Outcome(boosts);
        engine->GetBoostLogic()->ClearBoosts();
        return outcome;
    }

    bool Swap(int turn) { return SwapListedMove(*engine, turn); }
};

TEST_P(BoostRoundTest, ARoundWithScriptedBoostsEndsAndReplaysToTheSameScoreAndBoard) {
    const RoundOutcome live = PlayLive(GetParam());
    ASSERT_TRUE(live.over) << "the round ends by itself";
    // The extra time of the round's start was granted when the clock ran out.
    EXPECT_EQ(live.duration, kRoundTicks + kExtraTime);
    EXPECT_GE(live.scrambles, 2u);
    EXPECT_GE(live.detonateClicks, 1u);
    EXPECT_GE(live.detonations, 1);
    // Every firing is in the log: the extra time, each scramble and each detonation.
    EXPECT_EQ(live.boostEntries, 1 + static_cast<int>(live.scrambles) + live.detonations);
    EXPECT_GT(live.score, 0);

    const RoundOutcome replayed = PlayReplay(live.replay);
    ASSERT_TRUE(replayed.over);
    EXPECT_EQ(replayed.duration, live.duration);
    EXPECT_EQ(replayed.scrambles, live.scrambles);
    EXPECT_EQ(replayed.detonateClicks, live.detonateClicks);
    EXPECT_EQ(replayed.score, live.score);
    EXPECT_EQ(replayed.matches, live.matches);
    EXPECT_EQ(replayed.colors, live.colors);
    EXPECT_EQ(replayed.kinds, live.kinds);
    EXPECT_EQ(replayed.ids, live.ids);
}

INSTANTIATE_TEST_SUITE_P(Seeds, BoostRoundTest, ::testing::Values(3, 77, 1700000001));

} // namespace boost_round_test
} // namespace KruspTest
