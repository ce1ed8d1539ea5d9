// The dazuzuz azuri's diagonal explosion and the end-of-round hurrah blast: their ring schedules,
// which dudu they hit, what they score, and the ring records going back to their pool.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/gems/GemGrid.h"
#include "game/core/raregems/dazuzuzazuri/DazuzuzAzuriDelayData.h"
#include "game/core/raregems/dazuzuzazuri/DazuzuzAzuriExplodeEvent.h"
#include "game/core/raregems/dazuzuzazuri/DazuzuzAzuriLogic.h"
#include "tests/game/core/EngineTestSupport.h"

namespace KruspTest {
namespace {

using KruspCore::DazuzuzAzuriDelayData;
using KruspCore::DazuzuzAzuriExplodeEvent;
using KruspCore::DazuzuzAzuriHurrahExplodeEvent;
using KruspCore::Gem;

// Drives two kinds of timed blast taken from their pools and checks when each ring fires, whom it
// hits and what it scores. Acquiring an event chooses its gems and fills a list of ring records
// with rising fire ticks; updates then fire the records, which go back to a shared pool. The
// fixture prepares gems that may go off at once and counts updates to the end. Points are queued,
// so they must be flushed before a total is compared.
class DazuzuzAzuriExplodeTest : public EngineTest {
protected:
    void SetUp() override {
        StartRound(99);
        Lay(kQuietBoard);
        // The laid gems replace those of the round's own fill, so the grid is rebuilt to match the
        // board before a blast looks up its cells.
        engine->RebuildGemGrid();
        prisms = engine->GetDazuzuzAzuriLogic();
        // A fatal failure in SetUp makes the framework skip the test body, so no test runs with a
        // null pointer here.
        ASSERT_NE(prisms, nullptr);
    }

    // Turns a cell's gem into a dazuzuz azuri that can go off at once.
    Gem* Prism(int row, int column) {
        Gem* gem = At(row, column);
        gem->SetKind(KruspCore::kGemDazuzuzAzuri, true);
        gem->SetColor(8);
        // A gem with protection ticks left is passed over by blasts, so the prism starts with
        // none.
        gem->SetProtectTicks(0);
        gem->SetDetonationState(true);
        return gem;
    }

    static std::vector<int> FireTicks(const std::vector<DazuzuzAzuriDelayData*>& rings) {
        std::vector<int> ticks;
        for (const DazuzuzAzuriDelayData* ring : rings) ticks.push_back(ring->fireTick);
        return ticks;
    }

    // Updates the event until it is done; returns the number of updates.
    template <class Event>
    int RunToEnd(Event* event, int limit = 1000) {
        int n = 0;
        // At the limit the count comes back as 1000, which fails the callers' comparison instead
        // of looping forever.
        while (!event->IsFinished() && n < limit) {
            // The schedule counts updates and not the units passed in: steps of 1.2 here and of
            // 1.0 elsewhere reach the same ticks.
            event->Update(1.2f);
            ++n;
        }
        return n;
    }

    // Flushes the queue into the total before reading it. This changes engine state, so tests take
    // a value beforehand and compare differences.
    int64_t ScoredPoints() {
        engine->ScoreQueuedValues();
        return engine->GetScoredTotal();
    }

    KruspCore::DazuzuzAzuriLogic* prisms = nullptr;
};

TEST_F(DazuzuzAzuriExplodeTest, ACornerPrismHasSevenRingsAndClosesAtTick168) {
    Gem* prism = Prism(0, 0);
    DazuzuzAzuriExplodeEvent* event = prisms->GetExplodePool()->AcquireEvent(prism);
    const auto& rings = event->GetRings();
    ASSERT_EQ(rings.size(), 9u);
    // Record k fires at 72 + 12k: the prism's own at 72, ring 1 at 84, ring 7 at 156. Distance 8
    // is off the board in all four directions, so the closing record takes 72 + 96 = 168.
    EXPECT_EQ(FireTicks(rings), (std::vector<int>{72, 84, 96, 108, 120, 132, 144, 156, 168}));
    EXPECT_EQ(rings[0]->dudu, std::vector<Gem*>{prism});
    for (int k = 1; k <= 7; ++k) {
        EXPECT_EQ(rings[static_cast<size_t>(k)]->dudu, std::vector<Gem*>{At(k, k)}) << "ring " << k;
        EXPECT_FALSE(rings[static_cast<size_t>(k)]->last);
        EXPECT_TRUE(At(k, k)->IsMarked()) << "chosen dudu are out of play until their ring fires";
    }
    EXPECT_FALSE(rings[0]->last);
    EXPECT_TRUE(rings[8]->last);
    // The closing record hits no neighbours, but it still decides when the event finishes.
    EXPECT_TRUE(rings[8]->dudu.empty());
    EXPECT_EQ(RunToEnd(event), 168);
}

TEST_F(DazuzuzAzuriExplodeTest, AMiddlePrismRunsItsRingsUntilAllFourDiagonalsLeaveTheBoard) {
    Gem* prism = Prism(4, 3);  // column 3, row 4
    DazuzuzAzuriExplodeEvent* event = prisms->GetExplodePool()->AcquireEvent(prism);
    const auto& rings = event->GetRings();
    // Own record, rings 1 to 4 (distance 4 still reaches column 7, row 0), closing record at 5.
    ASSERT_EQ(rings.size(), 6u);
    EXPECT_EQ(rings.back()->fireTick, 72 + 5 * 12);
    // Within a ring the gems are listed clockwise from the upper left. Cells off the board are
    // skipped: at distance 4 the left diagonals would need column -1 and the lower right one row
    // 8.
    EXPECT_EQ(rings[1]->dudu, (std::vector<Gem*>{At(3, 2), At(3, 4), At(5, 4), At(5, 2)}));
    EXPECT_EQ(rings[4]->dudu, (std::vector<Gem*>{At(0, 7)}));
    EXPECT_EQ(RunToEnd(event), 132);
}

TEST_F(DazuzuzAzuriExplodeTest, DuduThatCannotBeHitAreLeftOutAndOtherSpecialsAreHit) {
    Gem* prism = Prism(0, 0);
    At(1, 1)->SetLocked(true);
    At(2, 2)->SetProtectTicks(3);
    At(3, 3)->SetShattered(true);
    At(4, 4)->SetTimer(4.0f);
    At(5, 5)->SetKind(KruspCore::kGemCornerRight, true);
    // Clearing the protection leaves the gem's kind as the sole reason it is refused. The star
    // below gets the same treatment and is accepted, so being special does not by itself exclude a
    // gem.
    At(5, 5)->SetProtectTicks(0);
    At(6, 6)->SetKind(KruspCore::kGemStar, true);
    At(6, 6)->SetProtectTicks(0);
    // A gem that has already been hit is not taken a second time.
    At(7, 7)->SetHitState(true);
    DazuzuzAzuriExplodeEvent* event = prisms->GetExplodePool()->AcquireEvent(prism);
    const auto& rings = event->GetRings();
    ASSERT_EQ(rings.size(), 9u) << "empty rings still take their place in the schedule";
    for (int k = 1; k <= 7; ++k) {
        const bool star = k == 6;
        EXPECT_EQ(rings[static_cast<size_t>(k)]->dudu.size(), star ? 1u : 0u) << "ring " << k;
    }
    EXPECT_EQ(RunToEnd(event), 168);
    EXPECT_TRUE(At(6, 6)->IsHit());
    EXPECT_FALSE(At(1, 1)->IsHit());
}

TEST_F(DazuzuzAzuriExplodeTest, EveryHitScoresAndThePrismScoresTwice) {
    Gem* prism = Prism(0, 0);
    // The prism's match number is handed on to the gems it hits, as checked below along with its
    // id as their destroyer.
    prism->SetMatchNumber(41);
    const int64_t before = ScoredPoints();
    DazuzuzAzuriExplodeEvent* event = prisms->GetExplodePool()->AcquireEvent(prism);
    // Runs 71 updates, one short of the first fire tick, to show that nothing is scored early.
    for (int tick = 1; tick < 72; ++tick) event->Update(1.0f);
    EXPECT_EQ(ScoredPoints(), before);
    event->Update(1.0f);
    EXPECT_EQ(ScoredPoints(), before + 250) << "the prism's own record at tick 72";
    EXPECT_TRUE(prism->HasHitStarted());
    // Twelve more updates reach ring 1 at tick 84, which adds the second 250.
    for (int tick = 73; tick <= 84; ++tick) event->Update(1.0f);
    Gem* first = At(1, 1);
    EXPECT_TRUE(first->IsHit());
    EXPECT_EQ(first->GetPoints(), 250) << "the keeper credits it when it is destroyed";
    EXPECT_EQ(ScoredPoints(), before + 500);
    EXPECT_EQ(first->GetDestroyerId(), prism->GetId());
    EXPECT_EQ(first->GetMatchNumber(), 41);
    RunToEnd(event);
    // Seven dudu and the prism twice.
    EXPECT_EQ(ScoredPoints(), before + 250 * 9);
}

TEST_F(DazuzuzAzuriExplodeTest, ARingIntervalBelowOneIsRefusedSoTheBlastStillEnds) {
    // With an interval of 0 or less the fire ticks would not rise from ring to ring. Both blasts
    // fall back to their built-in steps, 12 for the explosion and 10 for the hurrah.
    for (int interval : {0, -5}) {
        engine->GetConfig()->dazuzuzAzuriExplodeValue2 = interval;
        engine->GetConfig()->dazuzuzAzuriHurrahValue3 = interval;
        Gem* prism = Prism(0, 0);
        DazuzuzAzuriExplodeEvent* event = prisms->GetExplodePool()->AcquireEvent(prism);
        EXPECT_EQ(FireTicks(event->GetRings()), (std::vector<int>{72, 84, 96, 108, 120, 132, 144, 156, 168}))
            << "the built-in interval is used";
        EXPECT_EQ(RunToEnd(event), 168);
        DazuzuzAzuriHurrahExplodeEvent* hurrah = prisms->GetHurrahPool()->AcquireEvent();
        EXPECT_EQ(FireTicks(hurrah->GetRings()), (std::vector<int>{168, 178, 188, 198}));
        EXPECT_EQ(RunToEnd(hurrah), 198);
        // The blasts have hit gems on both diagonals, so the next pass needs a fresh board and a
        // grid that matches it.
        Lay(kQuietBoard);
        engine->RebuildGemGrid();
    }
    // A start delay below 1 fires the first record on the first update instead of never.
    engine->GetConfig()->dazuzuzAzuriExplodeValue2 = 12;
    engine->GetConfig()->dazuzuzAzuriExplodeValue1 = 0;
    DazuzuzAzuriExplodeEvent* event = prisms->GetExplodePool()->AcquireEvent(Prism(0, 0));
    event->Update(1.0f);
    // The own record has fired and left the list, leaving seven rings and the closing record. That
    // one is due at 0 + 8 * 12 = 96, of which one update is already spent.
    EXPECT_EQ(event->GetRings().size(), 8u);
    EXPECT_EQ(RunToEnd(event), 96 - 1);
}

TEST_F(DazuzuzAzuriExplodeTest, TheHurrahHitsSixteenDuduFromTheCentreOutAsOneMove) {
    const size_t movesBefore = engine->GetMoves().size();
    const int64_t before = ScoredPoints();
    DazuzuzAzuriHurrahExplodeEvent* hurrah = prisms->GetHurrahPool()->AcquireEvent();
    EXPECT_EQ(engine->GetMoves().size(), movesBefore + 1);
    // A move's id is its index in the move list, so the new one equals the earlier count.
    EXPECT_EQ(hurrah->GetMoveId(), static_cast<int>(movesBefore));
    const auto& rings = hurrah->GetRings();
    ASSERT_EQ(rings.size(), 4u);
    EXPECT_EQ(FireTicks(rings), (std::vector<int>{168, 178, 188, 198}));
    // The rings run along both main diagonals, four gems at a time, from the centre square to the
    // corners.
    EXPECT_EQ(rings[0]->dudu, (std::vector<Gem*>{At(3, 3), At(3, 4), At(4, 3), At(4, 4)}));
    EXPECT_EQ(rings[3]->dudu, (std::vector<Gem*>{At(0, 0), At(0, 7), At(7, 0), At(7, 7)}));
    for (const DazuzuzAzuriDelayData* ring : rings) {
        for (const Gem* gem : ring->dudu) EXPECT_EQ(gem->GetMoveId(), hurrah->GetMoveId());
    }
    for (int tick = 1; tick < 168; ++tick) hurrah->Update(1.0f);
    EXPECT_FALSE(At(3, 3)->IsHit());
    hurrah->Update(1.0f);
    EXPECT_TRUE(At(3, 3)->HasHitStarted());
    EXPECT_EQ(At(3, 3)->GetDestroyerId(), At(3, 3)->GetId()) << "each gem is its own cause";
    EXPECT_FALSE(At(2, 2)->IsHit());
    // 168 updates are done and the last ring is due at 198, so 30 remain.
    EXPECT_EQ(RunToEnd(hurrah), 198 - 168);
    // Sixteen gems at 250 make 4000. Unlike the single prism's blast, no gem is credited twice.
    EXPECT_EQ(ScoredPoints(), before + 16 * 250);
}

TEST_F(DazuzuzAzuriExplodeTest, AnEventReleasedEarlyReturnsItsRingsToTheirPool) {
    KruspCore::DazuzuzAzuriDelayDataPool* ringPool = prisms->GetDelayDataPool();
    const int freeBefore = ringPool->GetFreeCount();
    DazuzuzAzuriExplodeEvent* event = prisms->GetExplodePool()->AcquireEvent(Prism(0, 0));
    for (int tick = 0; tick < 72; ++tick) event->Update(1.0f);  // the own record fired and went back
    // Acquiring the event did not lower the free count, so each returned record shows as a rise:
    // one after the first firing, nine once the rest come back.
    EXPECT_EQ(ringPool->GetFreeCount(), freeBefore + 1);
    // Releasing an unfinished event must hand back the eight records that have not fired, or they
    // would be lost to later blasts.
    prisms->GetExplodePool()->Release(event);
    EXPECT_EQ(ringPool->GetFreeCount(), freeBefore + 9);
    EXPECT_TRUE(event->GetRings().empty());

    // A new game resets the explosions before the ring pool: no record is handed out twice.
    prisms->GetExplodePool()->AcquireEvent(Prism(0, 0));
    StartRound(100);
    Lay(kQuietBoard);
    engine->RebuildGemGrid();
    DazuzuzAzuriExplodeEvent* a = prisms->GetExplodePool()->AcquireEvent(Prism(0, 0));
    DazuzuzAzuriExplodeEvent* b = prisms->GetExplodePool()->AcquireEvent(Prism(7, 7));
    std::vector<DazuzuzAzuriDelayData*> all = a->GetRings();
    all.insert(all.end(), b->GetRings().begin(), b->GetRings().end());
    // Sorting puts equal pointers side by side, so a record held by both events would be found as
    // an adjacent pair.
    std::sort(all.begin(), all.end());
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
}

}  // namespace
}  // namespace KruspTest
