// The multiplier gem: when it appears, what clearing it pays, and how the round's multiplier
// scales every other award.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/clock/LastHurrahLogic.h"
#include "game/core/events/ActionQueue.h"
#include "game/core/replay/ReplayData.h"
#include "game/core/scoring/CascadeScore.h"
#include "game/core/scoring/KruspScoreKeeper.h"
#include "game/core/scoring/MultiplierUseData.h"
#include "game/core/scoring/ScoreTags.h"
#include "game/core/scoring/ScoreValue.h"
#include "game/core/specials/IMultiplierGemLogicHandler.h"
#include "game/core/specials/MultiplierGemLogic.h"
#include "game/core/tokens/CoinTokenLogic.h"
#include "tests/game/core/EngineTestSupport.h"

namespace KruspTest {
namespace {

using KruspCore::MultiplierGemLogic;
using KruspCore::ScoreValue;

// What the engine paid out, after every handler registered before it had its say.
class PaidValues : public KruspCore::IKruspLogicHandler {
public:
    // Copies the number and the tag during the call, so the record does not depend on the value
    // object afterwards. The two vectors run in parallel: entry i of both belongs to the same
    // payment.
    void OnPointsScored(ScoreValue* value) override {
        points.push_back(value->GetPoints());
        unmultiplied.push_back(value->HasTag(KruspCore::ScoreTags::kNotMultiplied));
    }
    std::vector<int> points;
    std::vector<bool> unmultiplied;
};

class MultiplierHandler : public KruspCore::IMultiplierGemLogicHandler {
public:
    void OnMultiplierGemCreated(Gem* gem) override { created.push_back(gem); }
    // Counts announcements, not levels; tests compare it before and after a step to tell a silent
    // change from an announced one.
    void OnMultiplierChanged() override { ++changes; }
    std::vector<Gem*> created;
    int changes = 0;
};

// The logic under test is the engine's own, so awards travel the real path: a hook queues a value,
// ScoreQueuedValues pays it, and paid records the result. Nothing reaches paid until the queue is
// scored.
class MultiplierGemLogicTest : public EngineTest {
protected:
    void SetUp() override {
        StartRound(777);
        Lay(kQuietBoard);
        engine->Resume();
        Tick();  // the board has landed and every gem is a tick old
        multiplier = engine->GetMultiplierGemLogic();
        ASSERT_NE(multiplier, nullptr);
        engine->AddHandler(&paid);
        multiplier->AddHandler(&handler);
    }

    // Some dudu of the top row leave; the refill puts new ones in their cells.
    std::vector<Gem*> Refill(const std::vector<int>& columns) {
        // The top row has nothing above it, so each column loses one gem and gains one without
        // other gems shifting. Columns run from 0 to 7.
        for (int column : columns) At(0, column)->SetShattered(true);
        // The multiplier logic hears this refill only after StartGame has registered it. Until
        // then tests call OnAfterLiveSpawn themselves, which also lets them alter the new gems
        // first.
        engine->RefillBoard(true, false);
        return board().GetNewDudu();
    }

    // Opens a cascade of the given number of distinct dudu for the current score keeper.
    void OpenCascade(int size) {
        KruspCore::KruspScoreKeeper* keeper = engine->GetScoreKeeper();
        // Makes sure one cascade exists before front() is taken.
        keeper->EnsureScoreObjects(0, 0, 1);
        KruspCore::CascadeScore* cascade = keeper->GetCascadeScores().front();
        // The same cascade object serves repeated calls, so gems of an earlier call must go first.
        // OpenCascade(0) therefore leaves an empty cascade.
        cascade->Reset();
        for (int i = 0; i < size; ++i) cascade->AddGem(engine->GetGemAtIndex(i));
    }

    // Goes through MakeMultiplierGem, so each call also raises the made count and uses up one of
    // the remaining allowance. Protection is cleared so the gem can be acted on at once.
    Gem* MultiplierGem(int row, int column) {
        Gem* gem = At(row, column);
        multiplier->MakeMultiplierGem(gem);
        gem->SetProtectTicks(0);
        return gem;
    }

    int CountKind(const std::vector<Gem*>& dudu, int kind) {
        int n = 0;
        for (Gem* gem : dudu) n += gem->GetKind() == kind ? 1 : 0;
        return n;
    }

    // Borrowed from the engine in SetUp; tests must not delete it.
    MultiplierGemLogic* multiplier = nullptr;
    PaidValues paid;
    MultiplierHandler handler;
};

TEST_F(MultiplierGemLogicTest, ClearingAMultiplierGemPaysPointValueTimesTheNextLevelOnce) {
    // The award is 1000 times the level reached by clearing the gem: at level 1 that is 1000 * 2 =
    // 2000, at level 5 it is 1000 * 6 = 6000.
    struct Case {
        int multiplier;
        int award;
    };
    for (const Case& c : {Case{1, 2000}, Case{2, 3000}, Case{5, 6000}}) {
        SCOPED_TRACE(c.multiplier);
        // Setting the level already in force also returns true: the first pass sets 1 on a fresh
        // round, and the second sets the 2 that the first award left behind.
        ASSERT_TRUE(multiplier->SetMultiplier(c.multiplier));
        // The level doubles as the column, so each pass clears a gem that has not been awarded
        // yet.
        Gem* gem = MultiplierGem(4, c.multiplier);
        paid.points.clear();
        paid.unmultiplied.clear();

        multiplier->OnGemMatched(gem);
        multiplier->OnGemShattered(gem);  // the same gem again: paid once
        // Both hooks have run by now, so a second award would show up as a second entry.
        engine->ScoreQueuedValues();

        ASSERT_EQ(paid.points.size(), 1u);
        EXPECT_EQ(paid.points[0], c.award) << "the award is not multiplied again";
        // The tag keeps the award out of the scaling that other values get; without it the 2000
        // would be multiplied by the level as well.
        EXPECT_TRUE(paid.unmultiplied[0]);
        EXPECT_EQ(gem->GetPoints(), c.award);
        EXPECT_EQ(multiplier->GetMultiplier(), c.multiplier + 1);
        EXPECT_TRUE(multiplier->IsAwarded(gem));
    }
}

TEST_F(MultiplierGemLogicTest, EveryOtherValueIsMultipliedByTheCurrentMultiplier) {
    for (int level : {1, 3, 7}) {
        SCOPED_TRACE(level);
        ASSERT_TRUE(multiplier->SetMultiplier(level));
        paid.points.clear();
        engine->QueueScoreValue(250);
        // The tag is added after queueing and still counts, because the multiplier is applied when
        // the queue is scored. At level 7 the payments are 1750 and 100.
        engine->QueueScoreValue(100)->AddTag(KruspCore::ScoreTags::kNotMultiplied);
        engine->ScoreQueuedValues();
        EXPECT_EQ(paid.points, (std::vector<int>{250 * level, 100}));
    }
}

TEST_F(MultiplierGemLogicTest, TheMultiplierStaysPutDuringTheLastHurrahButAwardsStillPay) {
    // Made before the last hurrah starts, so only the clearing falls into it.
    Gem* gem = MultiplierGem(2, 2);
    const int changesBefore = handler.changes;
    engine->GetLastHurrahLogic()->Start();
    EXPECT_FALSE(multiplier->SetMultiplier(4));
    multiplier->OnGemMatched(gem);
    engine->ScoreQueuedValues();
    EXPECT_EQ(multiplier->GetMultiplier(), 1);
    EXPECT_EQ(handler.changes, changesBefore);
    // The award is still worked out for the next level, 1000 * 2, though the level itself stays at
    // 1 and no use is logged.
    EXPECT_EQ(paid.points, (std::vector<int>{2000}));
    for (KruspCore::MultiplierUseData* use : multiplier->GetUseLog()) EXPECT_EQ(use, nullptr);
}

TEST_F(MultiplierGemLogicTest, ALevelChangeReachesHandlersAndTheCoinLogic) {
    ASSERT_TRUE(multiplier->SetMultiplier(3));
    EXPECT_EQ(handler.changes, 1);
    EXPECT_EQ(engine->GetCoinTokenLogic()->GetMultiplierLevel(), 3);
    EXPECT_EQ(multiplier->GetMaxMultiplier(), 3);
    ASSERT_TRUE(multiplier->SetMultiplier(2));
    EXPECT_EQ(multiplier->GetMaxMultiplier(), 3) << "the maximum only rises";
}

TEST_F(MultiplierGemLogicTest, AGoingOffMultiplierGemIsPaidDestroyedAndLogged) {
    engine->GetTimerLogic()->SetRemaining(5000);
    Gem* gem = MultiplierGem(5, 5);
    multiplier->RefreshGemValue(gem);
    // A multiplier gem shows the level it leads to, so at level 1 it reads 2.
    EXPECT_EQ(multiplier->GetGemValue(gem), 2);
    multiplier->OnGemDestroyed(gem);
    EXPECT_TRUE(gem->IsShattered());
    EXPECT_TRUE(gem->IsHit());
    EXPECT_EQ(multiplier->GetMultiplier(), 2);
    // The log is indexed by level, not appended to: a gem showing 2 is stored in slot 2.
    const KruspCore::MultiplierUseData* use = multiplier->GetUseLog()[2];
    ASSERT_NE(use, nullptr) << "filed under the gem's shown level";
    EXPECT_EQ(use->color, gem->GetColor());
    // The entry holds elapsed time, not the 5000 remaining set above. No tick runs in between, so
    // both readings agree.
    EXPECT_EQ(use->clockValue, engine->GetTimerLogic()->GetElapsed());
    EXPECT_EQ(use->multiplierIndex, 2);
}

// The engine's per-tick refresh keeps the cells of multiplier dudu while no gem changes; a gem that
// becomes one is refreshed from the next pass on, and every refresh shows the current level.
TEST_F(MultiplierGemLogicTest, TheTickRefreshFollowsNewMultiplierDuduAndTheLevel) {
    Gem* first = MultiplierGem(2, 2);
    engine->UpdateMultiplierDudu();
    EXPECT_EQ(multiplier->GetGemValue(first), 2);
    Gem* second = At(6, 1);
    engine->UpdateMultiplierDudu();
    EXPECT_EQ(multiplier->GetGemValue(second), 0) << "not a multiplier gem yet";
    // Changes the kind directly, past MakeMultiplierGem, so the refresh has to notice the new
    // multiplier gem from the board itself.
    second->SetKind(KruspCore::kGemMultiplier);
    ASSERT_TRUE(multiplier->SetMultiplier(4));
    engine->UpdateMultiplierDudu();
    EXPECT_EQ(multiplier->GetGemValue(first), 5);
    EXPECT_EQ(multiplier->GetGemValue(second), 5);
    // The kept cells are reused here, yet their values must be worked out again: 6 + 1 = 7 for
    // both gems.
    ASSERT_TRUE(multiplier->SetMultiplier(6));
    engine->UpdateMultiplierDudu();  // nothing on the board changed, the level did
    EXPECT_EQ(multiplier->GetGemValue(first), 7);
    EXPECT_EQ(multiplier->GetGemValue(second), 7);
}

// Flags the refresh never reads leave its cells as they were; a multiplier gem taken off the board is
// no longer refreshed.
TEST_F(MultiplierGemLogicTest, TheTickRefreshKeepsItsCellsThroughFlagsAndFollowsTheCells) {
    Gem* gem = MultiplierGem(4, 3);
    engine->UpdateMultiplierDudu();
    EXPECT_EQ(multiplier->GetGemValue(gem), 2);
    gem->SetFalling(true);
    gem->SetLandingPending(true);
    // A timer on a neighbouring gem is one more change that must not cost the refresh its cells.
    At(5, 3)->StartTimer(3.0f);
    ASSERT_TRUE(multiplier->SetMultiplier(4));
    engine->UpdateMultiplierDudu();
    EXPECT_EQ(multiplier->GetGemValue(gem), 5);
    // Shattering plus Collapse takes the gem out of its cell. The pointer is still read
    // afterwards, to show that its value froze at 4 + 1 = 5 instead of rising to 7.
    gem->SetShattered(true);
    engine->GetBoard()->Collapse();
    ASSERT_NE(At(4, 3), gem);
    ASSERT_TRUE(multiplier->SetMultiplier(6));
    engine->UpdateMultiplierDudu();
    EXPECT_EQ(multiplier->GetGemValue(gem), 5) << "off the board";
}

// The size that arms a multiplier gem follows gems counted, cascades opened and cascades closed.
TEST_F(MultiplierGemLogicTest, TheLargestOpenCascadeFollowsItsCascades) {
    KruspCore::KruspScoreKeeper* keeper = engine->GetScoreKeeper();
    OpenCascade(3);
    EXPECT_EQ(keeper->GetLargestOpenCascade(), 3);
    // Index 10 is not among the first three gems, so the size grows from 3 to 4.
    keeper->GetCascadeScores().front()->AddGem(engine->GetGemAtIndex(10));
    EXPECT_EQ(keeper->GetLargestOpenCascade(), 4);
    // Asking for two cascades keeps the first with its four gems; the later fall back to 4 depends
    // on that.
    keeper->EnsureScoreObjects(0, 0, 2);
    KruspCore::CascadeScore* second = keeper->GetCascadeScores()[1];
    for (int i = 20; i < 26; ++i) second->AddGem(engine->GetGemAtIndex(i));
    EXPECT_EQ(keeper->GetLargestOpenCascade(), 6);
    // The largest size is no running maximum: closing the cascade of six brings the answer back to
    // the open one of four.
    second->SetOpen(false);
    EXPECT_EQ(keeper->GetLargestOpenCascade(), 4);
    keeper->ClearMoveMarks({});
    EXPECT_EQ(keeper->GetLargestOpenCascade(), 0);
}

TEST_F(MultiplierGemLogicTest, WhoMayBecomeAMultiplierGem) {
    Gem* normal = At(3, 3);
    Gem* flame = At(3, 4);
    flame->SetKind(2, true);

    EXPECT_TRUE(multiplier->CanBecomeMultiplier(normal));
    EXPECT_FALSE(multiplier->CanBecomeMultiplier(flame));

    // Each condition is switched off and restored before the next, so every refusal has a single
    // cause.
    multiplier->SetEnabled(false);
    EXPECT_FALSE(multiplier->CanBecomeMultiplier(normal));
    multiplier->SetEnabled(true);

    multiplier->SetRemaining(0);
    EXPECT_FALSE(multiplier->CanBecomeMultiplier(normal));
    multiplier->SetRemaining(3);

    ASSERT_TRUE(multiplier->SetMultiplier(8));  // above the rule set's 7
    EXPECT_FALSE(multiplier->CanBecomeMultiplier(normal));
    // The allowance of 3 set above is wiped, not just ignored, once the level has passed the cap.
    EXPECT_EQ(multiplier->GetRemaining(), 0) << "no more multiplier dudu this round";
}

TEST_F(MultiplierGemLogicTest, ARandomConversionLiftsTheCap) {
    ASSERT_TRUE(multiplier->SetMultiplier(8));
    // The caller owns the returned records, hence the delete in the loop.
    for (KruspCore::ActionQueue* record :
         engine->ChangeRandomGemTypes("NormalDudu", 1, "MultiplierGem", "", 2, -1, false, 0.0f, 0.0f)) {
        delete record;
    }
    EXPECT_TRUE(engine->IsMultiplierGemForced());
    EXPECT_EQ(multiplier->GetRemaining(), 99);
    // Allowed although the level is still 8: the forced flag overrides the cap that refused the
    // same question in the test before.
    EXPECT_TRUE(multiplier->CanBecomeMultiplier(At(3, 3)));
}

TEST_F(MultiplierGemLogicTest, MakingAMultiplierGemOfASpecialGemLeavesItsKind) {
    Gem* flame = At(1, 1);
    flame->SetKind(2, true);
    multiplier->MakeMultiplierGem(flame);
    EXPECT_EQ(flame->GetKind(), 2);
    EXPECT_EQ(multiplier->GetMadeCount(), 1) << "the screen undoes the count when it sees the kind";
    // One of the seven is spent although the gem kept its kind, and the handler is told as well.
    EXPECT_EQ(multiplier->GetRemaining(), 6);
    ASSERT_EQ(handler.created.size(), 1u);
    EXPECT_EQ(handler.created[0], flame);
}

TEST_F(MultiplierGemLogicTest, ScalingMultipliesQuietly) {
    ASSERT_TRUE(multiplier->SetMultiplier(4));
    const int changes = handler.changes;
    // 4 * 3 = 12, which is beyond the rule set's cap: scaling is not held to it. The maximum
    // follows, but handlers hear nothing.
    multiplier->ScaleMultiplier(3.0f);
    EXPECT_EQ(multiplier->GetMultiplier(), 12);
    EXPECT_EQ(multiplier->GetMaxMultiplier(), 12);
    EXPECT_EQ(handler.changes, changes);
}

TEST_F(MultiplierGemLogicTest, ABigEnoughCascadeMakesOneGemAtTheNextRefill) {
    struct Case {
        int cascade;
        bool made;
    };
    // The first threshold is 12 and counts as reached at exactly 12, while 11 falls one short. A
    // cascade of 30 still makes a single gem.
    for (const Case& c : {Case{11, false}, Case{12, true}, Case{30, true}}) {
        SCOPED_TRACE(c.cascade);
        // Returns the logic to its first phase, since a pass that made a gem leaves it disarmed
        // with a threshold of 20.
        multiplier->Reset();
        OpenCascade(c.cascade);
        const size_t logBefore = engine->GetReplayLog().size();
        const std::vector<Gem*> fresh = Refill({1, 3, 5});
        ASSERT_EQ(fresh.size(), 3u);
        multiplier->OnAfterLiveSpawn();

        EXPECT_EQ(CountKind(fresh, 1), c.made ? 1 : 0);
        EXPECT_EQ(multiplier->GetThreshold(), c.made ? 20 : 12);
        EXPECT_EQ(multiplier->IsFirstPhase(), !c.made);
        EXPECT_EQ(multiplier->IsDisarmed(), c.made);
        EXPECT_EQ(multiplier->GetRemaining(), c.made ? 6 : 7);
        EXPECT_EQ(engine->GetReplayLog().size(), logBefore + (c.made ? 1u : 0u));
        if (c.made) {
            EXPECT_EQ(engine->GetReplayLog().back()->GetCode(), KruspLogic::kCodeMultiplierGem);
            // The index is the drawn position among the three new gems, so any of 0 to 2 is right
            // and the counts are added up. At least one is asked for because the logger also keeps
            // lines from earlier passes.
            EXPECT_GE(logger.Count("\nREPLAY : MultiplierGemLogic index : 0") +
                          logger.Count("\nREPLAY : MultiplierGemLogic index : 1") +
                          logger.Count("\nREPLAY : MultiplierGemLogic index : 2"),
                      1);
        }
    }
}

TEST_F(MultiplierGemLogicTest, ASecondGemWaitsUntilTheCascadeFellBelowTheResetSize) {
    OpenCascade(12);
    Refill({0});
    multiplier->OnAfterLiveSpawn();
    ASSERT_EQ(multiplier->GetMadeCount(), 1);

    // 25 exceeds the raised threshold of 20, so being disarmed is the only thing holding the gem
    // back.
    OpenCascade(25);  // big enough, but the logic is disarmed
    Refill({2});
    multiplier->OnAfterLiveSpawn();
    EXPECT_EQ(multiplier->GetMadeCount(), 1);

    // Falling below 8 only arms the logic; 7 is far too small to make a gem itself.
    OpenCascade(7);  // below 8: armed again
    Refill({4});
    multiplier->OnAfterLiveSpawn();
    EXPECT_FALSE(multiplier->IsDisarmed());
    EXPECT_EQ(multiplier->GetMadeCount(), 1);

    // Exactly the second threshold, which is enough once armed.
    OpenCascade(20);
    Refill({6});
    multiplier->OnAfterLiveSpawn();
    EXPECT_EQ(multiplier->GetMadeCount(), 2);
}

TEST_F(MultiplierGemLogicTest, APendingGemWaitsForARefillWithAUsableGem) {
    OpenCascade(12);
    std::vector<Gem*> fresh = Refill({2});
    // The refill's only newcomer is unusable, so the trigger is kept as pending instead of being
    // lost.
    fresh[0]->SetKind(2, true);  // special: not usable
    multiplier->OnAfterLiveSpawn();
    EXPECT_TRUE(multiplier->IsPending());
    EXPECT_EQ(multiplier->GetMadeCount(), 0);

    // An empty cascade could not trigger anything, so the gem made next can only be the pending
    // one.
    OpenCascade(0);
    fresh = Refill({3});
    multiplier->OnAfterLiveSpawn();
    EXPECT_FALSE(multiplier->IsPending());
    EXPECT_EQ(fresh[0]->GetKind(), 1);
}

TEST_F(MultiplierGemLogicTest, TheThresholdDecaysOnlyAfterTheFirstTriggerAndOnlyAtExactlyZero) {
    // First phase: the counter is reloaded, nothing is drawn.
    multiplier->SetDecayCounter(0);
    Refill({1});
    multiplier->OnAfterLiveSpawn();
    // Reaching zero reloads the counter to 400 even in the first phase; only the threshold is left
    // alone.
    EXPECT_EQ(multiplier->GetDecayCounter(), 400);
    EXPECT_EQ(multiplier->GetThreshold(), 12);

    OpenCascade(12);
    Refill({2});
    multiplier->OnAfterLiveSpawn();
    ASSERT_FALSE(multiplier->IsFirstPhase());
    ASSERT_EQ(multiplier->GetThreshold(), 20);

    // Below zero: no decay.
    OpenCascade(0);
    // Decay is tested for exactly zero, not for zero or less. At -3 the threshold stays and the
    // counter is not reloaded either.
    multiplier->SetDecayCounter(-3);
    Refill({3});
    multiplier->OnAfterLiveSpawn();
    EXPECT_EQ(multiplier->GetThreshold(), 20);
    EXPECT_EQ(multiplier->GetDecayCounter(), -3);

    // A draw may be 0, so the number of steps is not fixed. Going from 20 to 5 takes at least four
    // draws (4 * 4 = 16); the limit of 100 only stops a loop that makes no progress.
    for (int step = 0; step < 100 && multiplier->GetThreshold() > 5; ++step) {
        const int before = multiplier->GetThreshold();
        multiplier->SetDecayCounter(0);
        Refill({step % 8});
        multiplier->OnAfterLiveSpawn();
        const int d = before - multiplier->GetThreshold();
        EXPECT_EQ(multiplier->GetDecayCounter(), 400);
        EXPECT_GE(multiplier->GetThreshold(), 5) << "never below the floor";
        // At the floor the drop can be smaller than the draw: from 6, a draw of 4 ends at 5, a
        // drop of 1. The logged number is therefore compared only above the floor.
        if (multiplier->GetThreshold() > 5) {
            EXPECT_GE(d, 0);
            EXPECT_LE(d, 4);
            EXPECT_GE(logger.Count("\nREPLAY : MultiplierGemLogic dec : " + std::to_string(d)), 1);
        }
    }
    EXPECT_EQ(multiplier->GetThreshold(), 5) << "decays of 0 to 4 reach the floor and stop there";
    multiplier->SetDecayCounter(0);
    Refill({7});
    multiplier->OnAfterLiveSpawn();
    EXPECT_EQ(multiplier->GetThreshold(), 5);
}

TEST_F(MultiplierGemLogicTest, ClockStepsRunTheDecayCounterDown) {
    // The counter runs down with the clock's count of steps: the clock itself passes it by.
    EXPECT_FALSE(multiplier->HearsTimeChange());
    const int before = multiplier->GetDecayCounter();
    engine->Update();
    engine->Update();
    EXPECT_EQ(multiplier->GetDecayCounter(), before - 2);
    // One call is one step whatever time it carries: 5000 lowers the counter by 1, not by 5000.
    multiplier->OnTimeChange(5000);
    EXPECT_EQ(multiplier->GetDecayCounter(), before - 3);
}

TEST_F(MultiplierGemLogicTest, CandidatesPreferColoursWithFourSettledDudu) {
    // The quiet board has no white gem: a white newcomer has no settled partners.
    std::vector<Gem*> fresh = Refill({0, 2, 4});
    fresh[0]->SetColor(7);
    // Colour 1 has enough settled gems on the quiet board, so this newcomer pushes both white ones
    // out of the list.
    fresh[1]->SetColor(1);
    fresh[2]->SetColor(7);
    multiplier->CollectCandidates();
    EXPECT_EQ(multiplier->GetCandidates(), (std::vector<Gem*>{fresh[1]}));

    fresh[1]->SetColor(7);
    multiplier->CollectCandidates();
    EXPECT_EQ(multiplier->GetCandidates(), fresh) << "none preferred: the others stand in";

    fresh[0]->GetTags()["Coin"] = nullptr;
    fresh[2]->SetKind(3, true);
    multiplier->CollectCandidates();
    EXPECT_EQ(multiplier->GetCandidates(), (std::vector<Gem*>{fresh[1]}));
}

TEST_F(MultiplierGemLogicTest, NothingIsMadeWithoutAllowanceOrDuringTheLastHurrah) {
    // Large enough for the first threshold of 12, so only the allowance, and later the last
    // hurrah, can stop a gem. Neither leaves a pending one that would turn up afterwards.
    OpenCascade(15);
    multiplier->SetRemaining(0);
    Refill({1});
    multiplier->OnAfterLiveSpawn();
    EXPECT_FALSE(multiplier->IsPending());

    multiplier->SetRemaining(7);
    engine->GetLastHurrahLogic()->Start();
    Refill({2});
    multiplier->OnAfterLiveSpawn();
    EXPECT_FALSE(multiplier->IsPending());
    EXPECT_EQ(multiplier->GetMadeCount(), 0);
}

TEST_F(MultiplierGemLogicTest, ItListensToRefillsOnlyWhileARoundRuns) {
    // Finds out whether the logic is registered by never calling OnAfterLiveSpawn: a gem is made
    // only if the refill itself reaches the logic. Reset zeroes the made count for each try and
    // leaves the score keeper's open cascade alone.
    auto listens = [&] {
        OpenCascade(12);
        multiplier->Reset();
        Refill({5});
        return multiplier->GetMadeCount() == 1;
    };
    EXPECT_FALSE(listens());
    engine->StartGame();
    engine->StartGame();  // a second start registers nothing twice
    EXPECT_TRUE(listens());
    engine->QuitGame();
    EXPECT_FALSE(listens());
}

TEST_F(MultiplierGemLogicTest, ResetStartsTheRoundAfresh) {
    OpenCascade(12);
    Refill({1});
    multiplier->OnAfterLiveSpawn();
    Gem* gem = MultiplierGem(6, 6);
    // Raises the level and marks the gem as awarded, so Reset has something to undo in each of
    // those.
    multiplier->OnGemMatched(gem);
    multiplier->Reset();
    EXPECT_EQ(multiplier->GetMultiplier(), 1);
    EXPECT_EQ(multiplier->GetMaxMultiplier(), 1);
    EXPECT_EQ(multiplier->GetThreshold(), 12);
    EXPECT_EQ(multiplier->GetDecayCounter(), 400);
    EXPECT_EQ(multiplier->GetMadeCount(), 0);
    EXPECT_EQ(multiplier->GetRemaining(), 7);
    EXPECT_TRUE(multiplier->IsFirstPhase());
    EXPECT_FALSE(multiplier->IsAwarded(gem));
    // Reset empties the log but keeps its length, so it can still be indexed by level.
    EXPECT_EQ(multiplier->GetUseLog().size(), static_cast<size_t>(MultiplierGemLogic::kUseLogSize));
    for (KruspCore::MultiplierUseData* use : multiplier->GetUseLog()) EXPECT_EQ(use, nullptr);
}

// The draws of a round depend on that round's seed only, not on the rounds the engine played
// before: the seed entry is applied after the new-game reset.
TEST(MultiplierGemStreamTest, TheChoiceOfGemDependsOnlyOnTheRoundsSeed) {
    // Starts one round per seed on a single engine and returns the log line of the gem drawn in
    // the last one. An empty string means that no gem was drawn.
    auto indexDrawn = [](const std::vector<int>& seeds) {
        KruspCore::DeletionHelperManager::Global().SetHelper(&Tavo::LogicDeletionHelper::GetInstance());
        // Declared before the engine, which is given its address, so it outlives it.
        RecordingLogger logger;
        KruspLogic engine(&logger);
        for (int seed : seeds) engine.NewGame(seed, false, false, 0);
        MultiplierGemLogic* multiplier = engine.GetMultiplierGemLogic();
        // The whole first fill is new: 64 candidates.
        KruspCore::KruspScoreKeeper* keeper = engine.GetScoreKeeper();
        keeper->EnsureScoreObjects(0, 0, 1);
        // Twelve gems just reach the first threshold.
        for (int i = 0; i < 12; ++i) keeper->GetCascadeScores().front()->AddGem(engine.GetGemAtIndex(i));
        multiplier->OnAfterLiveSpawn();
        // Returns the first matching line of all rounds, which is the right one as long as
        // starting a round does not draw a gem by itself.
        for (const std::string& line : logger.lines) {
            if (line.rfind("\nREPLAY : MultiplierGemLogic index : ", 0) == 0) return line;
        }
        return std::string();
    };
    const std::string fresh = indexDrawn({4242});
    // Without this check two runs that drew nothing would compare equal and the test would prove
    // nothing.
    ASSERT_FALSE(fresh.empty());
    EXPECT_EQ(indexDrawn({99, 4242}), fresh);
    EXPECT_EQ(indexDrawn({1, 2, 4242}), fresh);
}

}  // namespace
}  // namespace KruspTest
