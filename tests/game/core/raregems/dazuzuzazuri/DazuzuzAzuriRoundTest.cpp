// Whole rounds with the Dazuzuz Azuri rare gem equipped, played by the move-finder player: prisms
// drop and go off, the hurrah blast and the bonus phase close the round, and the saved replay
// reaches the same score and board in a fresh engine.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "game/core/config/Config.h"
#include "game/core/raregems/dazuzuzazuri/DazuzuzAzuriLogic.h"
#include "game/core/raregems/dazuzuzazuri/DazuzuzAzuriRGLogic.h"
#include "game/core/raregems/dazuzuzazuri/IDazuzuzAzuriRGLogicHandler.h"
#include "game/core/raregems/rules/IRareGemLogicHandler.h"
#include "game/core/raregems/rules/RareDuduLogic.h"
#include "game/core/replay/ReplayDocument.h"
#include "game/core/scoring/KruspScoreKeeper.h"
#include "game/core/support/DeletionHelperManager.h"
#include "game/core/support/LogicDeletionHelper.h"
#include "tests/game/core/HeadlessRound.h"

namespace KruspCore {
namespace {

// The round length goes into the default config, while the tick limit is handed to the headless
// runner. The limit is ten times the round length, so the hurrah blast and the bonus phase have
// ticks to run in after the timed part.
constexpr int kRoundTicks = 3000;
constexpr int kTickLimit = 30000;

// The name returned here has to match the id given to FindRareGem in Round, or the equipped gem
// and the one being observed would differ.
class EquipDazuzuzAzuri : public IRareGemLogicHandler {
public:
    std::string GetActiveRareGemName() override { return "dazuzuzAzuri"; }
};

// Plays the bonus presentation like the board widget: done a while after the points are credited.
class BonusPresentation : public IDazuzuzAzuriRGLogicHandler {
public:
    explicit BonusPresentation(const DazuzuzAzuriRGLogic* gem) : m_gem(gem) {}
    void OnPhoenixHurrahExplode(DazuzuzAzuriHurrahExplodeEvent*) override { ++hurrahs; }
    void OnPhoenixLastHurrahStart() override {}
    void OnPhoenixBonusStart() override { ++bonusStarts; }
    void OnPhoenixBonusEnd() override { ++bonusEnds; }
    bool IsPhoenixBonusDone() override {
        // Each poll after the credit counts as one step, so the answer turns true on the 31st such
        // poll. The award check keeps the count from starting while the countdown is negative but
        // no points have been awarded yet.
        if (m_gem->GetAwardCountdown() < 0 && awards > 0) ++stepsAfterCredit;
        return stepsAfterCredit > 30;
    }
    void OnPhoenixBonusAward(int points, int multiplier) override {
        ++awards;
        // This keeps the latest award rather than a sum; awards holds the number of calls.
        awarded = points * multiplier;
    }
    int hurrahs = 0, bonusStarts = 0, bonusEnds = 0, awards = 0, awarded = 0, stepsAfterCredit = 0;

private:
    const DazuzuzAzuriRGLogic* m_gem;
};

// Adds the gem's own counters to the general end-of-round record, so a live and a replayed round
// can be compared field by field.
struct Outcome : KruspTest::RoundEnd {
    int created = 0;
    int exploded = 0;
    int spawned = 0;
    int hurrahs = 0, bonusEnds = 0, awarded = 0;
};

// Holds one engine with the gem equipped and plays one round on it. The handler counters and
// peakSpawned are not reset between rounds, so the live round and its replay each get their own
// Round.
class Round {
public:
    Round() {
        DeletionHelperManager::Global().SetHelper(&Tavo::LogicDeletionHelper::GetInstance());
        // Set before either Play or Replay calls NewGame, so both kinds of round run with the same
        // duration.
        engine->GetDefaultConfig()->gameDuration = kRoundTicks;
        engine->GetRareDuduLogic()->SetNameProvider(&equip);
        gem = dynamic_cast<DazuzuzAzuriRGLogic*>(engine->GetRareDuduLogic()->FindRareGem("dazuzuzAzuri"));
        presentation = std::make_unique<BonusPresentation>(gem);
        gem->AddHandler(presentation.get());
    }
    ~Round() {
        // The engine is declared first and so destroyed last, after equip and presentation. Both
        // are unhooked here, while everything is still alive, so the engine keeps no pointer to a
        // destroyed member.
        gem->RemoveHandler(presentation.get());
        engine->GetRareDuduLogic()->SetNameProvider(nullptr);
    }

    Outcome Play(int seed) {
        engine->NewGame(seed, false, false, 0);
        Run(true);
        Outcome outcome = Collect();
        // The replay is kept as text, which lets it outlive this engine and be loaded into
        // another.
        outcome.replay = ReplayDocument::FromEngine(*engine).ToJson();
        return outcome;
    }

    Outcome Replay(const std::string& text) {
        // The replay is loaded before NewGame, which here gets seed 0 and true as its third
        // argument; the recorded seed is not passed in by hand.
        KruspTest::LoadReplay(*engine, text);
        engine->NewGame(0, false, true, 0);
        Run(false);
        return Collect();
    }

    std::unique_ptr<KruspLogic> engine = std::make_unique<KruspLogic>(nullptr);
    DazuzuzAzuriRGLogic* gem = nullptr;

private:
    void Run(bool live) {
        KruspTest::RunHeadlessRound(*engine, live, kTickLimit,
                                    [&] { peakSpawned = std::max(peakSpawned, gem->GetSpawnedCount()); });
    }

    Outcome Collect() {
        Outcome outcome;
        KruspTest::RecordRoundEnd(*engine, outcome);
        outcome.created = engine->GetDazuzuzAzuriLogic()->GetCreatedCount();
        outcome.exploded = engine->GetDazuzuzAzuriLogic()->GetExplodedCount();
        outcome.spawned = peakSpawned;
        outcome.hurrahs = presentation->hurrahs;
        outcome.bonusEnds = presentation->bonusEnds;
        outcome.awarded = presentation->awarded;
        return outcome;
    }

    EquipDazuzuzAzuri equip;
    std::unique_ptr<BonusPresentation> presentation;
    int peakSpawned = 0;
};

class DazuzuzAzuriRoundTest : public ::testing::TestWithParam<int> {};

// The live Round lives in an inner block and is gone before the replay Round is built. What
// crosses over is the Outcome, including the replay text, so matching results cannot come from
// leftover engine state.
TEST_P(DazuzuzAzuriRoundTest, APrismRoundEndsAndItsReplayReachesTheSameScoreAndBoard) {
    Outcome live;
    {
        Round round;
        live = round.Play(GetParam());
    }
    // A fatal check: without a finished live round, the replay comparison below would mean
    // nothing.
    ASSERT_TRUE(live.over) << "the round ends by itself";
    EXPECT_GE(live.spawned, 2) << "the gem dropped prisms";
    EXPECT_GE(live.created, live.spawned);
    EXPECT_GE(live.exploded, 1) << "prisms went off";
    EXPECT_EQ(live.hurrahs, 1);
    EXPECT_EQ(live.bonusEnds, 1);
    // Together with the next check, this means the bonus is at least 5000. The score must then
    // exceed it, so points were also earned outside the bonus.
    EXPECT_EQ(live.awarded % 5000, 0);
    EXPECT_GT(live.awarded, 0);
    EXPECT_GT(live.score, live.awarded);

    Round replayRound;
    const Outcome replayed = replayRound.Replay(live.replay);
    ASSERT_TRUE(replayed.over);
    EXPECT_EQ(replayed.score, live.score);
    EXPECT_EQ(replayed.ticks, live.ticks);
    EXPECT_EQ(replayed.created, live.created);
    EXPECT_EQ(replayed.exploded, live.exploded);
    EXPECT_EQ(replayed.colors, live.colors);
    EXPECT_EQ(replayed.kinds, live.kinds);
}

// Each seed runs as its own test case, one small and one above 1.7 billion.
INSTANTIATE_TEST_SUITE_P(Seeds, DazuzuzAzuriRoundTest, ::testing::Values(7, 1700000123));

}  // namespace
}  // namespace KruspCore
