// The Ziror Ovor's attack event and its pool, and the engine's move record.

#include <gtest/gtest.h>

#include <vector>

#include "game/core/matching/MoveData.h"
#include "game/core/raregems/zirorovor/AttackPattern.h"
#include "game/core/raregems/zirorovor/ZirorOvorGemExplodeEvent.h"

namespace KruspCore {
namespace {

// Checks the event that carries an attack's masks, the pool that lends it out, the mask type
// itself and the reset of a move record. The pool's AcquireEvent returns an event already filled
// with its pattern, frames, name and index. The event stays unfinished until SetFinished is
// called, and ReleaseAll makes it available again. RowTwo supplies a mask of eight known cells, so
// a lost or leftover cell shows up in the counts.
AttackPattern RowTwo() {
    AttackPattern pattern = AttackPattern::Blank();
    for (int column = 0; column < 8; ++column) pattern.Set(2, column);
    return pattern;
}

TEST(ZirorOvorGemExplodeEventTest, ASmallAttackCarriesEightRowsAndNoFrames) {
    ZirorOvorGemExplodeEventPool pool(nullptr);
    ZirorOvorGemExplodeEvent* event = pool.AcquireEvent(RowTwo(), {}, "small_attack", 3);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->GetPattern().rows.size(), 8u);
    EXPECT_EQ(event->GetPattern().CountCells(), 8);
    EXPECT_TRUE(event->GetPattern().IsSet(2, 7));
    EXPECT_FALSE(event->GetPattern().IsSet(3, 0));
    EXPECT_TRUE(event->GetPrestigeFrames().empty());
    EXPECT_EQ(event->GetAttackName(), "small_attack");
    EXPECT_EQ(event->GetPatternIndex(), 3);
    EXPECT_FALSE(event->IsFinished());
    event->Update(1.0f);
    EXPECT_FALSE(event->IsFinished()) << "it has no time of its own";
    // Passing time doesn't end the event, so whoever carries out the attack has to mark it
    // finished.
    event->SetFinished(true);
    EXPECT_TRUE(event->IsFinished());
}

TEST(ZirorOvorGemExplodeEventTest, APrestigeAttackCarriesFramesAndAPatternWithoutRows) {
    ZirorOvorGemExplodeEventPool pool(nullptr);
    std::vector<AttackPattern> frames(10, RowTwo());
    // The last frame differs from the other nine, so the check at index 9 shows that the order is
    // kept.
    frames[9] = AttackPattern::Blank();
    // AttackPattern{} has no rows, which sets a prestige attack apart from one whose single mask
    // is merely blank.
    ZirorOvorGemExplodeEvent* event = pool.AcquireEvent(AttackPattern{}, frames, "prestige_attack", 0);
    EXPECT_TRUE(event->GetPattern().rows.empty());
    ASSERT_EQ(event->GetPrestigeFrames().size(), 10u);
    EXPECT_EQ(event->GetPrestigeFrames()[9].CountCells(), 0);
    EXPECT_EQ(event->GetPatternIndex(), 0);
}

TEST(ZirorOvorGemExplodeEventTest, SettingItsOwnListsKeepsThemAndTheResetClearsThePattern) {
    ZirorOvorGemExplodeEvent event(nullptr);
    event.Set(RowTwo(), {RowTwo()}, "big_attack", 1);
    event.SetFinished(true);
    const AttackPattern before = event.GetPattern();
    // Hands the event its own content. If the getters return references, a Set that cleared its
    // members before copying would lose everything here.
    event.Set(event.GetPattern(), event.GetPrestigeFrames(), event.GetAttackName(), 1);
    EXPECT_EQ(event.GetPattern(), before);
    EXPECT_EQ(event.GetPrestigeFrames().size(), 1u);

    event.Reset();
    // Reset leaves eight clear rows, not a mask without rows.
    EXPECT_EQ(event.GetPattern(), AttackPattern::Blank());
    EXPECT_FALSE(event.IsFinished());
    EXPECT_EQ(event.GetPatternIndex(), 0);
    EXPECT_EQ(event.GetAttackName(), "big_attack") << "left for the next Set";
}

TEST(ZirorOvorGemExplodeEventTest, ThePoolHandsEventsOutAgainAfterItsReset) {
    ZirorOvorGemExplodeEventPool pool(nullptr);
    ZirorOvorGemExplodeEvent* first = pool.AcquireEvent(RowTwo(), {}, "small_attack", 2);
    first->SetFinished(true);
    pool.ReleaseAll(false);
    ZirorOvorGemExplodeEvent* again = pool.AcquireEvent(AttackPattern::Blank(), {}, "big_attack", 1);
    // The same object comes back, so a pointer kept from before ReleaseAll now shows the new
    // attack.
    EXPECT_EQ(again, first);
    // The finished mark from the first use must be gone, or the new attack would count as over at
    // once.
    EXPECT_FALSE(again->IsFinished());
    EXPECT_EQ(again->GetPattern().CountCells(), 0);
}

TEST(AttackPatternTest, EmptyRowsDifferFromClearRowsAndOutOfRangeCellsAreNeverSet) {
    AttackPattern pattern{{AttackPattern::Row{}, AttackPattern::Row(8, false)}};
    // Equality compares the stored rows, not the set cells: both masks have no cell set, yet they
    // differ.
    EXPECT_NE(pattern, (AttackPattern{{AttackPattern::Row(8, false), AttackPattern::Row(8, false)}}));
    pattern.Set(0, 3);  // an empty row has no columns
    pattern.Set(5, 0);  // no such row
    pattern.Set(1, 8);
    // All three calls were ignored; Set never adds rows or columns to make room.
    EXPECT_EQ(pattern.CountCells(), 0);
    EXPECT_FALSE(pattern.IsSet(-1, 0));
    EXPECT_FALSE(pattern.IsSet(1, -1));
}

TEST(MoveDataTest, ResetGivesTheRecordsStartingValues) {
    MoveData move;
    // The fields get values other than their defaults first, so a Reset that skipped one of them
    // would be noticed.
    move.engineValue1 = 4;
    move.moveId = 9;
    move.active = false;
    move.position.Set(3.0f, 2.0f);
    move.madeMatch = true;
    move.flamesMade = 2;
    move.hypercubesDetonated = 1;
    move.Reset();
    EXPECT_EQ(move.engineValue1, -1);
    EXPECT_EQ(move.engineValue2, -1);
    // Ids restart at -1 rather than 0, while the counters below restart at 0.
    EXPECT_EQ(move.moveId, -1);
    EXPECT_TRUE(move.active);
    EXPECT_EQ(move.gem, nullptr);
    EXPECT_FLOAT_EQ(move.position.GetX(), 0.0f);
    EXPECT_FLOAT_EQ(move.position.GetY(), 0.0f);
    EXPECT_FALSE(move.madeMatch);
    EXPECT_EQ(move.flamesMade, 0);
    EXPECT_EQ(move.hypercubesDetonated, 0);
}

}  // namespace
}  // namespace KruspCore
