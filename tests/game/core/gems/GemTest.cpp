/*
 * Checks the rules a single gem keeps through its play states, and those of the small board
 * classes beside it: move policy, grid and column record. A gem climbs from untouched through
 * matched and hit to detonated, and entering a state can raise a start flag that the next Update
 * takes down, so the tests alternate a setter, a query and an Update as the engine's ticks would.
 * Locks, protection ticks and timers decide whether a request gets through at all. The change and
 * start counts are static, shared by all gems, so they are compared with a value read just
 * beforehand and not with fixed numbers.
 */
#include <gtest/gtest.h>

#include "game/core/gems/ColumnData.h"
#include "game/core/gems/Gem.h"
#include "game/core/gems/GemGrid.h"
#include "game/core/gems/MovePolicy.h"

namespace gem_test {

using namespace KruspCore;

// A fresh gem and a reset one differ: x is 0 after construction but -1 after Reset, which puts the
// gem off the board.
TEST(GemTest, FreshGemHasItsConstructionValuesAndResetMovesItOffBoard) {
    Gem gem;
    EXPECT_EQ(gem.GetId(), -1);
    EXPECT_EQ(gem.GetRow(), -1);
    EXPECT_FLOAT_EQ(gem.GetX(), 0.0f);
    EXPECT_FLOAT_EQ(gem.GetScale(), 1.0f);
    EXPECT_TRUE(gem.IsMatchAllowed());
    EXPECT_TRUE(gem.IsUntouched());

    gem.SetId(12);
    gem.SetColor(3);
    // Raising the kind also starts the protection ticks, so the later check for 0 shows that Reset
    // cleared them.
    gem.SetKind(kGemFlame, false);
    gem.SetDestroyerKind(4);
    gem.SetHintPartner(true);
    // The tag's value is null on purpose: the entry alone makes the gem tagged, and Reset has to
    // drop it.
    gem.GetTags()["Coin"] = nullptr;
    // Every direction is turned off first, so finding kLeft allowed at the end proves that Reset
    // reaches into the gem's policy too.
    gem.GetMovePolicy()->SetAllowAll(false);
    gem.Reset();
    EXPECT_EQ(gem.GetId(), 12);  // kept
    EXPECT_EQ(gem.GetDestroyerKind(), 4);  // kept
    EXPECT_TRUE(gem.IsHintPartner());  // kept
    EXPECT_EQ(gem.GetColor(), 0);
    EXPECT_EQ(gem.GetKind(), kGemNormal);
    EXPECT_EQ(gem.GetProtectTicks(), 0);
    EXPECT_FLOAT_EQ(gem.GetX(), -1.0f);
    EXPECT_FLOAT_EQ(gem.GetY(), -1.0f);
    EXPECT_FALSE(gem.HasTags());
    EXPECT_TRUE(gem.GetMovePolicy()->GetAllow(MovePolicy::kLeft));
}

TEST(GemTest, MatchStateStartsOnceAndStartFlagLastsOneTick) {
    Gem gem;
    gem.SetMatched(7);
    EXPECT_EQ(gem.GetMatchNumber(), 7);
    EXPECT_TRUE(gem.HasMatchStarted());
    EXPECT_TRUE(gem.IsMatched());
    // One Update stands for one tick: the start flag falls while the matched state stays, so
    // passes that react to a start see it once.
    gem.Update();
    EXPECT_FALSE(gem.HasMatchStarted());
    EXPECT_TRUE(gem.IsMatched());
    gem.SetMatchState(true);  // already matched: no new start
    EXPECT_FALSE(gem.HasMatchStarted());
    gem.SetMatchState(false);  // cannot be switched off this way
    EXPECT_TRUE(gem.IsMatched());
}

TEST(GemTest, AShatteredGemEntersAStateWithoutAStartPulse) {
    Gem gem;
    // The order matters: the gem is shattered before the match request, so it still becomes
    // matched but nothing reacts to a start.
    gem.SetShattered(true);
    gem.SetMatchState(true);
    EXPECT_TRUE(gem.IsMatched());
    EXPECT_FALSE(gem.HasMatchStarted());
}

TEST(GemTest, HitAndDetonationStatesImplyTheLowerStates) {
    Gem hit;
    // An untouched gem may go straight to hit. It then counts as matched as well, though no match
    // start was ever raised for it.
    hit.SetHitState(true);
    EXPECT_TRUE(hit.HasHitStarted());
    EXPECT_TRUE(hit.IsHit());
    EXPECT_TRUE(hit.IsMatched());
    EXPECT_FALSE(hit.HasMatchStarted());

    Gem detonated;
    detonated.SetMatchState(true);
    // No Update runs between the two calls, so the match start was still up. The detonation takes
    // it down, and only the highest state's start flag is left.
    detonated.SetDetonationState(true);
    EXPECT_TRUE(detonated.HasDetonationStarted());
    EXPECT_TRUE(detonated.IsDetonated());
    EXPECT_TRUE(detonated.IsHit());
    EXPECT_TRUE(detonated.IsMatched());
    EXPECT_FALSE(detonated.HasHitStarted());
    EXPECT_FALSE(detonated.HasMatchStarted());
}

TEST(GemTest, LockedGemIgnoresShatterBlastHitAndDetonation) {
    Gem cause;
    Gem gem;
    gem.SetLocked(true);
    gem.ShatterBy(cause);
    gem.Blast(false);
    gem.SetHitState(true);
    gem.SetDetonationState(true);
    // One query covers all four requests, since any of them getting through would leave the gem
    // matched or higher.
    EXPECT_TRUE(gem.IsUntouched());
}

// The shatter comes before the Update in each round, so the gem is still protected in round 24,
// the 25th Update ends the protection, and the next ShatterBy hits. The loop bound is written out,
// so a changed kProtectTicks fails here.
TEST(GemTest, NewSpecialGemIsProtectedFor25Updates) {
    Gem cause;
    cause.SetId(3);
    cause.SetColor(2);
    Gem gem;
    gem.SetKind(kGemStar, false);
    EXPECT_EQ(gem.GetProtectTicks(), Gem::kProtectTicks);
    for (int tick = 0; tick < 25; ++tick) {
        gem.ShatterBy(cause);
        EXPECT_FALSE(gem.IsHit()) << tick;
        gem.Update();
    }
    gem.ShatterBy(cause);
    EXPECT_TRUE(gem.IsHit());
    // The hit records who caused it: id 3 and colour 2 are copied from the cause. The 25 refused
    // attempts before it left no hit.
    EXPECT_EQ(gem.GetDestroyerId(), 3);
    EXPECT_EQ(gem.GetDestroyerColor(), 2);
}

TEST(GemTest, ProtectedGemDetonatesOnlyWhenItsMatchStartedThisTick) {
    Gem gem;
    gem.SetKind(kGemFlame, false);
    gem.SetDetonationState(true);
    EXPECT_FALSE(gem.IsDetonated());
    // The match start is what lets the second request through. Protection is still running, as no
    // Update has passed since SetKind.
    gem.SetMatchState(true);
    gem.SetDetonationState(true);
    EXPECT_TRUE(gem.IsDetonated());
}

TEST(GemTest, SetKindOnlyRaisesTheKindUnlessForced) {
    Gem gem;
    gem.SetKind(kGemStar, false);
    // Protection is set to 0 so that a SetKind that wrongly took effect would show up as fresh
    // ticks. Star ranks above flame in this order.
    gem.SetProtectTicks(0);
    gem.SetKind(kGemStar, false);  // equal: nothing happens
    EXPECT_EQ(gem.GetProtectTicks(), 0);
    gem.SetKind(kGemFlame, false);  // lower: nothing happens
    EXPECT_EQ(gem.GetKind(), kGemStar);
    // Forcing skips the rank check, and the change of kind starts the protection again just as a
    // raise does.
    gem.SetKind(kGemFlame, true);
    EXPECT_EQ(gem.GetKind(), kGemFlame);
    EXPECT_EQ(gem.GetProtectTicks(), Gem::kProtectTicks);
}

TEST(GemTest, BlastWithOnceFiresOnlyOnce) {
    Gem gem;
    gem.Blast(true);
    EXPECT_TRUE(gem.HasHitStarted());
    EXPECT_TRUE(gem.IsBlasted());
    // The Update takes down the first hit start, so a flag seen afterwards can only come from the
    // later Blast calls.
    gem.Update();
    gem.Blast(true);
    EXPECT_FALSE(gem.HasHitStarted());
    gem.Blast(false);  // without the once flag it pulses again
    EXPECT_TRUE(gem.HasHitStarted());
}

TEST(GemTest, TimerCountsDownAndDetonatesTheGem) {
    Gem gem;
    // Starting the timer already makes the gem hit. The count then runs 3, 2, 1, 0, and the
    // detonation comes in the third Update, not in the one after it.
    gem.StartTimer(3.0f);
    EXPECT_TRUE(gem.IsHit());
    EXPECT_TRUE(gem.IsTimerRunning());
    gem.Update();
    gem.Update();
    EXPECT_FALSE(gem.IsDetonated());
    gem.Update();
    EXPECT_TRUE(gem.HasDetonationStarted());
    EXPECT_TRUE(gem.IsDetonated());
}

TEST(GemTest, TimerStartsOnlyWhenPositiveAndNotRunning) {
    Gem gem;
    gem.StartTimer(0.0f);
    EXPECT_FALSE(gem.IsTimerRunning());
    gem.StartTimer(5.0f);
    // A second start neither restarts nor extends the running timer: 5 stays although 9 was asked
    // for.
    gem.StartTimer(9.0f);
    EXPECT_FLOAT_EQ(gem.GetTimer(), 5.0f);
}

TEST(GemTest, FractionalTimerStillExpires) {
    // A fraction steps past zero; the gem must not stay armed (and the board busy) for ever.
    Gem gem;
    // The count runs 1.5, 0.5, -0.5 and never equals 0, so expiry has to be tested as zero or
    // below.
    gem.StartTimer(1.5f);
    gem.Update();
    gem.Update();
    EXPECT_TRUE(gem.IsDetonated());
}

TEST(GemTest, TimedDetonationWaitsWhileFallingWhenArmedForLanding) {
    Gem gem;
    gem.SetKind(kGemStar, true);
    // Forcing the kind starts protection, which would hold the detonation back by itself. Clearing
    // it leaves falling as the only reason to wait.
    gem.SetProtectTicks(0);
    gem.ArmDetonationOnLanding();
    gem.SetFalling(true);
    gem.Update();
    EXPECT_FALSE(gem.IsDetonated());
    gem.SetFalling(false);
    gem.Update();
    EXPECT_TRUE(gem.IsDetonated());

    // A plain gem has no power to fire: once landed it is blasted, and the shatter takes it off.
    Gem plain;
    plain.ArmDetonationOnLanding();
    plain.SetFalling(true);
    plain.Update();
    EXPECT_FALSE(plain.HasHitStarted());
    plain.SetFalling(false);
    plain.Update();
    EXPECT_FALSE(plain.IsDetonated());
    EXPECT_TRUE(plain.HasHitStarted());
}

TEST(GemTest, CornerKindsBlastInsteadOfDetonating) {
    for (int kind : {kGemCornerLeft, kGemCornerRight}) {
        Gem gem;
        gem.SetKind(kind, true);
        gem.SetProtectTicks(0);
        // The timer is started on a locked gem and still runs out. Expiry then takes the lock off
        // first, because a locked gem would ignore the blast.
        gem.SetLocked(true);
        gem.StartTimer(1.0f);
        gem.Update();
        EXPECT_FALSE(gem.IsLocked()) << kind;
        EXPECT_TRUE(gem.HasHitStarted()) << kind;
        EXPECT_FALSE(gem.IsDetonated()) << kind;
    }
}

TEST(GemTest, StartTimerTicksClearsTheMatchedState) {
    Gem gem;
    gem.SetMatchState(true);
    // Unlike StartTimer, which leaves the gem hit, this call takes a matched gem back out of that
    // state, its start flag included, and arms the timer.
    gem.StartTimerTicks(1);
    EXPECT_FALSE(gem.IsMatched());
    EXPECT_FALSE(gem.HasMatchStarted());
    EXPECT_TRUE(gem.IsTimerRunning());
}

TEST(GemTest, LandingBecomesLandedOnceIdleAndAtRest) {
    Gem gem;
    gem.SetCell(4, 2);
    // x follows the column and y the row, so at cell row 4, column 2 the gem hangs half a cell
    // above its place. Landing stays pending until y reaches 4.
    gem.SetPosition(2.0f, 3.5f);
    gem.SetLandingPending(true);
    gem.Update();
    EXPECT_FALSE(gem.HasLanded());
    gem.SetY(4.0f);
    gem.Update();
    EXPECT_TRUE(gem.HasLanded());
    EXPECT_FALSE(gem.IsLandingPending());
}

TEST(GemTest, MatchableIdleAndSettledQueries) {
    Gem gem;
    EXPECT_TRUE(gem.IsMatchable());
    EXPECT_TRUE(gem.IsIdle());
    gem.SetSwapping(true);
    EXPECT_FALSE(gem.IsMatchable());
    EXPECT_FALSE(gem.IsIdle());
    EXPECT_TRUE(gem.IsSettled());
    // Swapping back overrides the swap: the gem is matchable again although its swapping flag is
    // still set.
    gem.SetSwappingBack(true);
    EXPECT_TRUE(gem.IsMatchable());
    gem.SetSwapping(false);
    gem.SetSwappingBack(false);
    // Being in a match makes a gem busy but not unsettled, so IsIdle and IsSettled can't stand in
    // for each other.
    gem.SetInMatch(true);
    EXPECT_FALSE(gem.IsIdle());
    EXPECT_TRUE(gem.IsSettled());

    Gem cube;
    cube.SetKind(kGemHypercube, true);
    EXPECT_FALSE(cube.IsMatchable());
    Gem barred;
    barred.SetMatchAllowed(false);
    EXPECT_FALSE(barred.IsMatchable());
}

TEST(GemTest, MarkTakesTheGemWithoutAMatchStart) {
    Gem gem;
    gem.Mark();
    EXPECT_TRUE(gem.IsMarked());
    EXPECT_TRUE(gem.IsMatched());
    EXPECT_FALSE(gem.HasMatchStarted());
    Gem protectedGem;
    // The protection that comes with a new kind refuses the mark just as it refuses a shatter.
    protectedGem.SetKind(kGemFlame, false);
    protectedGem.Mark();
    EXPECT_FALSE(protectedGem.IsMarked());
}

// The drawn board's marks move none of the counts the rules' passes go by; the lightning mark goes
// with the gem's play state, the replay highlights with the end of its swap.
TEST(GemTest, DisplayMarksLeaveTheChangeCountsAndEndWithTheirState) {
    Gem gem;
    gem.Reset();
    gem.SetCell(2, 3);
    // Both counts are read after Reset and SetCell, so whatever these calls add is already in
    // them. Column 3 is the one the gem was just placed in.
    const uint64_t changes = Gem::StateChanges();
    const uint64_t columnChanges = Gem::ColumnChanges(3);
    gem.SetElectrified(true);
    gem.SetReplayHighlights(true, true);
    EXPECT_EQ(Gem::StateChanges(), changes);
    EXPECT_EQ(Gem::ColumnChanges(3), columnChanges);
    EXPECT_TRUE(gem.IsElectrified());

    gem.SetSwapping(true);
    EXPECT_TRUE(gem.IsReplayHighlighted());
    EXPECT_TRUE(gem.IsReplayPartnerHighlighted());
    gem.SetSwapping(false);
    EXPECT_FALSE(gem.IsReplayHighlighted());
    EXPECT_FALSE(gem.IsReplayPartnerHighlighted());
    EXPECT_TRUE(gem.IsElectrified());

    gem.SetKind(kGemFlame, true);  // a new kind starts clean
    EXPECT_FALSE(gem.IsElectrified());
    gem.SetElectrified(true);
    // No swap is running here, so it is Reset that has to take this highlight down.
    gem.SetReplayHighlights(false, true);
    gem.Reset();
    EXPECT_FALSE(gem.IsElectrified());
    EXPECT_FALSE(gem.IsReplayPartnerHighlighted());
}

TEST(GemTest, CellLabelIsColumnThenRowAndCornersAreTheBottomOnes) {
    Gem gem;
    // SetCell takes the row first while the label puts the column first: row 5, column 3 reads
    // "3x5". Row 0 is the top, so the bottom corners lie in row 7.
    gem.SetCell(5, 3);
    EXPECT_EQ(gem.GetCellLabel(), "3x5");
    EXPECT_FALSE(gem.IsBottomCorner());
    gem.SetCell(7, 0);
    EXPECT_TRUE(gem.IsBottomCorner());
    gem.SetCell(7, 7);
    EXPECT_TRUE(gem.IsBottomCorner());
    gem.SetCell(0, 7);
    EXPECT_FALSE(gem.IsBottomCorner());
}

TEST(MovePolicyTest, EitherSetAllowsADirection) {
    MovePolicy policy;
    struct Case {
        int dColumn, dRow;
    };
    for (Case c : {Case{1, 0}, Case{-1, 0}, Case{0, 1}, Case{0, -1}, Case{0, 0}}) {
        EXPECT_TRUE(policy.IsMoveAllowed(c.dColumn, c.dRow));
    }
    policy.SetAllowAll(false);
    EXPECT_FALSE(policy.IsMoveAllowed(1, 0));
    // A move of no distance stays allowed with every allowance off.
    EXPECT_TRUE(policy.IsMoveAllowed(0, 0));
    // Forced and allowed directions are kept apart, and either is enough: kRight is forced while
    // its allowance is still off.
    policy.SetForce(MovePolicy::kRight, true);
    EXPECT_TRUE(policy.IsMoveAllowed(1, 0));
    EXPECT_FALSE(policy.IsMoveAllowed(-1, 0));
    policy.SetAllow(MovePolicy::kUp, true);
    // Rows grow downwards, so kUp is a row step of -1.
    EXPECT_TRUE(policy.IsMoveAllowed(0, -1));
    EXPECT_FALSE(policy.IsMoveAllowed(0, 1));
    policy.Reset();
    EXPECT_TRUE(policy.GetForce(MovePolicy::kWhole));
    EXPECT_FALSE(policy.GetForce(MovePolicy::kRight));
    EXPECT_FALSE(policy.GetAllow(9));  // out of range reads false
}

TEST(GemGridTest, ReadsAndWritesOutsideTheGridAreSafe) {
    GemGrid grid(8, 8);
    EXPECT_EQ(grid.GetSize(), 64);
    int value = 0;
    // The grid holds bare pointers, here to a local int, so Clear may only forget them and must
    // not free them.
    grid.Set(3, 4, &value);
    EXPECT_EQ(grid.Get(3, 4), &value);
    grid.Set(8, 0, &value);
    grid.Set(-1, 0, &value);
    grid.Set(0, 8, &value);
    EXPECT_EQ(grid.Get(8, 0), nullptr);
    EXPECT_EQ(grid.Get(0, -1), nullptr);
    grid.Clear();
    EXPECT_EQ(grid.Get(3, 4), nullptr);
}

TEST(ColumnDataTest, StartsAndResetsToMinusOne) {
    ColumnData column;
    EXPECT_EQ(column.moveId, -1);
    column.moveId = 4;
    column.matchNumber = 9;
    column.Reset();
    EXPECT_EQ(column.moveId, -1);
    EXPECT_EQ(column.matchNumber, -1);
}

// Every way a start flag or a detonation request goes up moves the count on, so the engine never
// takes a board with a started gem for a quiet one; taking flags down leaves it.
TEST(GemTest, RaisingAStartFlagMovesTheStartMarkCountOn) {
    struct Case {
        const char* name;
        void (*raise)(Gem&);
        bool (*raised)(const Gem&);
    };
    // Each case pairs a way to raise a flag with the query that proves it went up. The lambdas
    // capture nothing, which lets them convert to the plain function pointers of Case.
    const Case cases[] = {
        {"match", [](Gem& g) { g.SetMatchState(true); }, [](const Gem& g) { return g.HasMatchStarted(); }},
        {"hit", [](Gem& g) { g.SetHitState(true); }, [](const Gem& g) { return g.HasHitStarted(); }},
        {"detonation", [](Gem& g) { g.SetDetonationState(true); }, [](const Gem& g) { return g.HasDetonationStarted(); }},
        {"blast", [](Gem& g) { g.Blast(false); }, [](const Gem& g) { return g.HasHitStarted(); }},
        {"timer runs out", [](Gem& g) { g.StartTimerTicks(1); g.Update(); },
         [](const Gem& g) { return g.HasDetonationStarted(); }},
        {"detonation request", [](Gem& g) { g.SetDetonateRequested(true); }, [](const Gem& g) { return g.IsDetonateRequested(); }},
    };
    for (const Case& c : cases) {
        Gem gem;
        gem.Reset();
        const uint64_t before = Gem::StartMarksRaised();
        c.raise(gem);
        EXPECT_TRUE(c.raised(gem)) << c.name;
        // The count only has to differ, not to grow by exactly one, since one call may raise more
        // than one mark.
        EXPECT_NE(Gem::StartMarksRaised(), before) << c.name;
        const uint64_t raised = Gem::StartMarksRaised();
        gem.ClearStartFlags();
        gem.SetDetonateRequested(false);
        gem.Reset();
        EXPECT_EQ(Gem::StartMarksRaised(), raised) << c.name << ": lowering flags leaves the count";
    }
}

}  // namespace gem_test
