// The hypercube: which gem of a long match becomes it, how its uses are counted and credited,
// and which colour its lightning takes.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/core/gems/MovePolicy.h"
#include "game/core/matching/Match.h"
#include "game/core/matching/MoveData.h"
#include "game/core/specials/HypercubeCreateEvent.h"
#include "game/core/specials/HypercubeExplodeEvent.h"
#include "game/core/specials/HypercubeLogic.h"
#include "game/core/specials/IHypercubeLogicHandler.h"
#include "tests/game/core/EngineTestSupport.h"
#include "tests/game/core/FakeRulesContext.h"

namespace KruspTest {
namespace {

using KruspCore::HypercubeLogic;
using KruspCore::Match;

// Keeps the raw event pointers in order of arrival and never deletes them. Tests read the gem out
// of an event after the call that sent it has returned, so they count on the event still existing
// then.
class HypercubeHandler : public KruspCore::IHypercubeLogicHandler {
public:
    void OnHypercubeCreated(KruspCore::HypercubeCreateEvent* event) override { created.push_back(event); }
    void OnHypercubeExploded(KruspCore::HypercubeExplodeEvent* event) override { exploded.push_back(event); }
    std::vector<KruspCore::HypercubeCreateEvent*> created;
    std::vector<KruspCore::HypercubeExplodeEvent*> exploded;
};

// Two hypercube logics exist in these tests: the fixture's own, built with fake rules and watched
// by handler, and the engine's, which the last test uses. Uses counted by one do not show in the
// other.
class HypercubeLogicTest : public EngineTest {
protected:
    void SetUp() override {
        StartRound(12);
        Lay(kQuietBoard);
        engine->Resume();
        Tick();
        hypercubes = std::make_unique<HypercubeLogic>(engine.get(), &rules);
        hypercubes->AddHandler(&handler);
    }

    // Builds a match from neighbouring cells whatever their colours, so a line can be tested on a
    // board that holds no real match. The match takes the first gem's colour; count must be at
    // least 1, because front() on an empty vector is undefined.
    Match* Line(int row, int firstColumn, int count) {
        std::vector<Gem*> dudu;
        for (int c = firstColumn; c < firstColumn + count; ++c) dudu.push_back(At(row, c));
        return engine->GetMatchPool()->AcquireTyped(dudu, dudu.front()->GetColor());
    }

    // Tops the move list up to count entries and never shortens it. Move ids in these tests are
    // positions in that list, so Moves(3) makes ids 0 to 2 usable.
    void Moves(int count) {
        while (static_cast<int>(engine->GetMoves().size()) < count) {
            engine->AddMove(engine->GetMovePool()->AcquireTyped());
        }
    }

    // Declared ahead of hypercubes, which is handed its address, so it is destroyed after it.
    KruspCore::Testing::FakeRulesContext rules;
    std::unique_ptr<HypercubeLogic> hypercubes;
    HypercubeHandler handler;
};

// The counts add up over one logic, and each line lies in a row of its own so no gem is used
// twice. The line of seven moves the count from 1 to 2: a longer match still makes a single
// hypercube.
TEST_F(HypercubeLogicTest, FourMakeNoneFiveOrMoreMakeOne) {
    hypercubes->CheckMatch(Line(0, 0, 4));
    EXPECT_EQ(hypercubes->GetCreatedCount(), 0);
    hypercubes->CheckMatch(Line(2, 0, 5));
    EXPECT_EQ(hypercubes->GetCreatedCount(), 1);
    hypercubes->CheckMatch(Line(4, 0, 7));
    EXPECT_EQ(hypercubes->GetCreatedCount(), 2);
}

TEST_F(HypercubeLogicTest, TheChosenGemOfALineOfFive) {
    struct Case {
        std::vector<int> stamps;  // columns 0 to 4
        int expectedColumn;
    };
    // The second row shows that the highest stamp does not simply win: column 0 holds 9, yet
    // column 4 is chosen.
    const Case cases[] = {
        {{1, 1, 1, 1, 9}, 4},  // the last gem moved last
        {{9, 1, 2, 3, 4}, 4},  // stamps rising after a first gem that moved last
        {{5, 5, 5, 5, 5}, 2},  // equal stamps: the centre
    };
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expectedColumn);
        for (int i = 0; i < 5; ++i) At(row, i)->SetStamp(c.stamps[static_cast<size_t>(i)]);
        hypercubes->CheckMatch(Line(row, 0, 5));
        // Stays -1 when no gem turned into kind 4, so a missing hypercube fails the comparison
        // below.
        int madeAt = -1;
        for (int column = 0; column < 5; ++column) {
            if (At(row, column)->GetKind() == 4) madeAt = column;
        }
        EXPECT_EQ(madeAt, c.expectedColumn);
        // Cases use rows 0, 3 and 6, so none meets a gem changed by an earlier one. A fourth case
        // would land on row 9, outside the eight rows.
        row += 3;
    }
}

TEST_F(HypercubeLogicTest, SpecialAndClaimedDuduNeverBecomeIt) {
    for (int column = 0; column < 5; ++column) {
        if (column % 2 == 0) {
            // Gives columns 0, 2 and 4 the kinds 4, 5 and 4 (for column 2: 2 / 2 % 2 = 1, so 5).
            // Columns 1 and 3 are claimed through the fake rules, which leaves no gem of the five
            // to choose.
            At(1, column)->SetKind(4 + column / 2 % 2, true);
        } else {
            rules.claimedGems.push_back(At(1, column));
        }
    }
    hypercubes->CheckMatch(Line(1, 0, 5));
    EXPECT_EQ(hypercubes->GetCreatedCount(), 0);
    EXPECT_TRUE(handler.created.empty());
}

TEST_F(HypercubeLogicTest, MakingOneSetsItUpAndCreditsTheMove) {
    Moves(3);
    Gem* gem = At(5, 5);
    gem->SetMoveId(2);
    const int color = gem->GetColor();
    hypercubes->MakeHypercube(gem, nullptr, true);
    EXPECT_EQ(gem->GetKind(), 4);
    EXPECT_EQ(gem->GetColor(), color);
    EXPECT_EQ(gem->GetDestroyerColor(), color);
    EXPECT_FALSE(gem->IsMatchAllowed());
    for (int i = 0; i < KruspCore::MovePolicy::kDirectionCount; ++i) {
        // Allow goes off while force goes on, in each direction: they are separate flags, and both
        // have to be set.
        EXPECT_FALSE(gem->GetMovePolicy()->GetAllow(i));
        EXPECT_TRUE(gem->GetMovePolicy()->GetForce(i));
    }
    EXPECT_EQ(engine->GetMoves()[2]->hypercubesMade, 1);
    ASSERT_EQ(handler.created.size(), 1u);
    EXPECT_EQ(handler.created[0]->GetGem(), gem);

    // A null gem is ignored; the count of 1 comes from the call above.
    hypercubes->MakeHypercube(nullptr, nullptr, true);
    EXPECT_EQ(hypercubes->GetCreatedCount(), 1);
}

TEST_F(HypercubeLogicTest, UsesAreCountedAndCreditedToTheirMove) {
    Moves(4);
    struct Case {
        int moveId;
        bool marked;
    };
    int used = 0;
    // Move 0 exists in the list but is still not marked, just like -1; only the use credited to
    // move 3 is.
    for (const Case& c : {Case{-1, false}, Case{0, false}, Case{3, true}}) {
        SCOPED_TRACE(c.moveId);
        // The counter doubles as the row, so each case detonates a fresh gem in column 0.
        Gem* gem = At(used, 0);
        gem->SetKind(4, true);
        gem->SetMoveId(c.moveId);
        // Non-zero beforehand, so the zero checked below must come from Explode.
        gem->SetPoints(700);
        hypercubes->Explode(gem);
        ++used;
        EXPECT_EQ(hypercubes->GetUsedCount(), used);
        EXPECT_EQ(hypercubes->IsHypercubeMove(c.moveId), c.marked);
        EXPECT_EQ(gem->GetPoints(), 0);
        EXPECT_EQ(handler.exploded.back()->GetGem(), gem);
    }
    EXPECT_EQ(engine->GetMoves()[3]->hypercubesDetonated, 1);
    // Move 2 exists but had no hypercube, and 400 lies far past the list: the query answers false
    // instead of reading out of range.
    EXPECT_FALSE(hypercubes->IsHypercubeMove(-1));
    EXPECT_FALSE(hypercubes->IsHypercubeMove(2));
    EXPECT_FALSE(hypercubes->IsHypercubeMove(400));
    EXPECT_EQ(engine->GetBlockingEvents().size(), 3u) << "its lightning holds the board";
    hypercubes->Reset();
    EXPECT_EQ(hypercubes->GetUsedCount(), 0);
    EXPECT_FALSE(hypercubes->IsHypercubeMove(3));
}

TEST_F(HypercubeLogicTest, ItsHooks) {
    Gem* gem = At(3, 3);
    gem->SetKind(4, true);
    gem->SetProtectTicks(0);
    gem->SetMatched(1);
    // The hit hook has two outcomes. This gem is already matched and detonated, so the hit
    // shatters it; the unmatched one below only has its detonation started by a hit.
    hypercubes->OnGemMatchStarted(gem);
    EXPECT_TRUE(gem->IsDetonated());
    hypercubes->OnGemHitStarted(gem);
    EXPECT_TRUE(gem->IsShattered());

    Gem* hit = At(4, 4);
    hit->SetKind(4, true);
    hit->SetProtectTicks(0);
    hypercubes->OnGemHitStarted(hit);
    EXPECT_TRUE(hit->HasDetonationStarted());
    hypercubes->OnGemDetonationStarted(hit);
    // One use in total after four hook calls on two hypercubes.
    EXPECT_EQ(hypercubes->GetUsedCount(), 1);

    Gem* normal = At(6, 6);
    hypercubes->OnGemMatchStarted(normal);
    hypercubes->OnGemDetonationStarted(normal);
    EXPECT_FALSE(normal->IsDetonated());
    EXPECT_EQ(hypercubes->GetUsedCount(), 1);
}

// Swapped in the engine, the hypercube goes off in its partner's colour and its lightning takes
// every gem of that colour; swapped with another hypercube its colour is 0 and the whole board goes.
TEST_F(HypercubeLogicTest, ItsColourIsThePartnersColour) {
    struct Case {
        const char* partner;
        bool hypercube;
    };
    for (const Case& c : {Case{"plain gem", false}, Case{"hypercube", true}}) {
        SCOPED_TRACE(c.partner);
        StartRound(12);
        Lay(kQuietBoard);
        engine->Resume();
        Tick();
        Gem* cube = At(3, 3);
        Gem* partner = At(3, 4);
        // Made through the engine's logic, not the fixture's, because the swap below is handled by
        // the engine.
        engine->GetHypercubeLogic()->MakeHypercube(cube, nullptr, true);
        if (c.hypercube) engine->GetHypercubeLogic()->MakeHypercube(partner, nullptr, true);
        Tick(30);  // past their creation and protection
        // Colour and count are read before the swap, while the board is still whole; the partner
        // itself is part of the count.
        const int partnerColor = partner->GetColor();
        int sameColor = 0;
        for (Gem* gem : board().GetCellArray()) sameColor += gem->GetColor() == partnerColor ? 1 : 0;
        const std::vector<int> removedBefore = board().GetRemovedCountsPerColor();
        const int usedBefore = engine->GetHypercubeLogic()->GetUsedCount();

        ASSERT_TRUE(engine->RequestSwap(cube, 3, 4));
        Tick(3);
        EXPECT_EQ(cube->GetDestroyerColor(), c.hypercube ? 0 : partnerColor);
        EXPECT_TRUE(engine->HasBlockingEvents());
        EXPECT_EQ(engine->GetHypercubeLogic()->GetUsedCount() - usedBefore, c.hypercube ? 2 : 1)
            << "two hypercubes swapped count one more use";
        // The limit turns lightning that never ends into a failed assertion instead of a hanging
        // test.
        for (int i = 0; i < 2000 && engine->HasBlockingEvents(); ++i) Tick();
        ASSERT_FALSE(engine->HasBlockingEvents());
        Tick(5);  // the last targets leave the board

        const std::vector<int> removedAfter = board().GetRemovedCountsPerColor();
        int removedTotal = 0;
        for (size_t i = 0; i < removedAfter.size(); ++i) removedTotal += removedAfter[i] - removedBefore[i];
        if (c.hypercube) {
            // 60 of the 64 cells. Both checks are lower bounds, so further removals after a refill
            // do no harm.
            EXPECT_GE(removedTotal, 60) << "nearly the whole board";
        } else {
            // Colours start at 1 and the counts at index 0.
            const size_t index = static_cast<size_t>(partnerColor - 1);
            EXPECT_GE(removedAfter[index] - removedBefore[index], sameColor) << "every gem of that colour";
        }
    }
}

}  // namespace
}  // namespace KruspTest
