// The flame gem: which gem of a line of four becomes it, its fuse, and what its blast destroys
// and pays.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/core/matching/Match.h"
#include "game/core/matching/MoveData.h"
#include "game/core/scoring/ScoreValue.h"
#include "game/core/specials/FlameGemCreateEvent.h"
#include "game/core/specials/FlameGemExplodeEvent.h"
#include "game/core/specials/FlameGemLogic.h"
#include "game/core/specials/IFlameGemLogicHandler.h"
#include "tests/game/core/EngineTestSupport.h"
#include "tests/game/core/FakeRulesContext.h"

namespace KruspTest {
namespace {

using KruspCore::FlameGemLogic;
using KruspCore::Match;

// Token and rare-gem answers a test sets directly.
class TokenRules : public KruspCore::Testing::FakeRulesContext {
public:
    // The answer is read from the field on each call, so a test can change the active colour
    // midway, after the logic has been built.
    int GetActiveRareGemColor() const override { return activeColor; }
    // -1 stands for no active rare gem and matches no gem's colour.
    int activeColor = -1;
};

// Listens on the engine and copies out the points of each score value as it is reported, so totals
// don't depend on the value objects staying alive. The list grows until a test clears it.
class PaidValues : public KruspCore::IKruspLogicHandler {
public:
    void OnPointsScored(KruspCore::ScoreValue* value) override { points.push_back(value->GetPoints()); }
    int Total() const {
        int sum = 0;
        for (int p : points) sum += p;
        return sum;
    }
    std::vector<int> points;
};

class FlameHandler : public KruspCore::IFlameGemLogicHandler {
public:
    void OnFlameGemCreated(KruspCore::FlameGemCreateEvent* event) override { created.push_back(event); }
    void OnFlameGemExploded(KruspCore::FlameGemExplodeEvent* event) override { exploded.push_back(event); }
    // The list is copied before the spared gem is removed, so blasts shows what the logic offered,
    // while the erase changes the caller's own list and so decides what is destroyed.
    void OnFlameGemBlast(Gem*, std::vector<Gem*>& dudu) override {
        blasts.push_back(dudu);
        if (spare != nullptr) dudu.erase(std::remove(dudu.begin(), dudu.end(), spare), dudu.end());
    }
    // Events are kept as plain pointers and are not owned here; the tests read them right after
    // the call that produced them.
    std::vector<KruspCore::FlameGemCreateEvent*> created;
    std::vector<KruspCore::FlameGemExplodeEvent*> exploded;
    std::vector<std::vector<Gem*>> blasts;
    Gem* spare = nullptr;
};

class FlameGemLogicTest : public EngineTest {
protected:
    // The logic under test is a separate instance from the engine's own one, which
    // GetFlameGemLogic() returns. It shares the engine's board, moves and pools but takes its rule
    // answers from the fake, and the tests call its callbacks directly.
    void SetUp() override {
        StartRound(31);
        Lay(kQuietBoard);
        engine->Resume();
        Tick();
        flame = std::make_unique<FlameGemLogic>(engine.get(), &rules);
        flame->Init();
        flame->AddHandler(&handler);
        engine->AddHandler(&paid);
    }

    // Builds a match by hand from neighbouring cells, left to right, whatever their colours; the
    // match takes the first gem's colour. The count must be at least 1, because front() is read.
    Match* Line(int row, int firstColumn, int count) {
        std::vector<Gem*> dudu;
        for (int c = firstColumn; c < firstColumn + count; ++c) dudu.push_back(At(row, c));
        return engine->GetMatchPool()->AcquireTyped(dudu, dudu.front()->GetColor());
    }

    // Sets kind 2 straight on the gem instead of going through CreateFlameGem, so no creation is
    // counted or announced.
    Gem* FlameAt(int row, int column) {
        Gem* gem = At(row, column);
        gem->SetKind(2, true);
        gem->SetProtectTicks(0);
        return gem;
    }

    // A move record the gem is credited to.
    KruspCore::MoveData* CreditTo(Gem* gem) {
        while (engine->GetMoves().size() < 3) engine->AddMove(engine->GetMovePool()->AcquireTyped());
        // The move id doubles as the index into the move list, which the loop above has grown to
        // at least three entries so that index 2 exists.
        gem->SetMoveId(2);
        return engine->GetMoves()[2];
    }

    // Declared before the logic that points to it, so it is destroyed after it.
    TokenRules rules;
    std::unique_ptr<FlameGemLogic> flame;
    FlameHandler handler;
    PaidValues paid;
};

// The count is cumulative, so it must stay 0 through the lengths 3, 5 and 8 before the line of
// four raises it to 1. The line of 8 fills a whole row.
TEST_F(FlameGemLogicTest, OnlyALineOfExactlyFourMakesAFlameGem) {
    for (int count : {3, 5, 8}) {
        flame->OnMatch(Line(count == 8 ? 0 : 2, 0, count));
        EXPECT_EQ(flame->GetCreatedCount(), 0) << count;
    }
    flame->OnMatch(Line(4, 2, 4));
    EXPECT_EQ(flame->GetCreatedCount(), 1);
}

TEST_F(FlameGemLogicTest, TheChosenGemIsNearestTheCentreUnlessALaterOneMovedLast) {
    struct Case {
        std::vector<int> stamps;  // columns 2 to 5
        int expectedColumn;
    };
    const Case cases[] = {
        {{5, 5, 5, 5}, 3},   // equal stamps: the centre column (2 + floor(1.5))
        {{5, 5, 5, 9}, 5},   // the last gem moved last
        {{9, 5, 5, 5}, 3},   // a first gem that moved last is replaced by later, nearer dudu
        {{1, 2, 3, 4}, 5},   // each later gem moved later
    };
    // Each case gets a row of its own (0, 2, 4, 6), so a flame gem made by an earlier case is
    // never found by the column scan.
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expectedColumn);
        for (int i = 0; i < 4; ++i) At(row, 2 + i)->SetStamp(c.stamps[static_cast<size_t>(i)]);
        flame->OnMatch(Line(row, 2, 4));
        int madeAt = -1;
        for (int column = 2; column < 6; ++column) {
            if (At(row, column)->GetKind() == 2) madeAt = column;
        }
        EXPECT_EQ(madeAt, c.expectedColumn);
        row += 2;
    }
}

TEST_F(FlameGemLogicTest, SpecialDuduAndGiftTokensNeverBecomeTheFlameGem) {
    for (int column = 0; column < 4; ++column) At(1, column)->SetKind(column < 2 ? 2 : 4, true);
    flame->OnMatch(Line(1, 0, 4));
    EXPECT_EQ(flame->GetCreatedCount(), 0);

    // These gems are refused through the rules context and not for their kind, which this test
    // leaves alone.
    for (int column = 0; column < 4; ++column) rules.claimedGems.push_back(At(3, column));
    flame->OnMatch(Line(3, 0, 4));
    EXPECT_EQ(flame->GetCreatedCount(), 0);

    At(5, 1)->SetKind(1, true);  // a multiplier gem may become the flame gem
    // Kind 3 rules out the other three gems, leaving column 1 as the only candidate.
    for (int column = 0; column < 4; ++column) {
        if (column != 1) At(5, column)->SetKind(3, true);
    }
    flame->OnMatch(Line(5, 0, 4));
    EXPECT_EQ(At(5, 1)->GetKind(), 2);
}

TEST_F(FlameGemLogicTest, CreatingCountsCreditsTheMoveAndStartsTheEvent) {
    Gem* gem = At(2, 2);
    KruspCore::MoveData* move = CreditTo(gem);
    // Compared as a difference, since the list may already hold events from the round's start.
    const size_t lateBefore = engine->GetLateEvents().size();
    flame->CreateFlameGem(gem, nullptr, false);
    EXPECT_EQ(gem->GetKind(), 2);
    EXPECT_EQ(move->flamesMade, 1);
    ASSERT_EQ(handler.created.size(), 1u);
    EXPECT_EQ(handler.created[0]->GetGem(), gem);
    EXPECT_EQ(engine->GetLateEvents().size(), lateBefore + 1) << "runs alongside play";
    EXPECT_TRUE(engine->GetBlockingEvents().empty());

    Gem* star = At(6, 6);
    star->SetKind(3, true);
    flame->CreateFlameGem(star, nullptr, false);
    EXPECT_EQ(star->GetKind(), 3) << "without force a higher kind stays";
    flame->CreateFlameGem(star, nullptr, true);
    EXPECT_EQ(star->GetKind(), 2);
    // One for the first gem and two for the star: the unforced call counts too, although it left
    // the star's kind at 3.
    EXPECT_EQ(flame->GetCreatedCount(), 3);
}

TEST_F(FlameGemLogicTest, MatchedItGoesOffAtOnceAndHitItLightsItsFuse) {
    Gem* matched = FlameAt(1, 1);
    matched->SetMatched(3);
    flame->OnGemMatched(matched);
    EXPECT_TRUE(matched->HasDetonationStarted());

    Gem* hit = FlameAt(5, 5);
    flame->OnGemShattered(hit);
    EXPECT_FLOAT_EQ(hit->GetTimer(), 15.0f);
    EXPECT_TRUE(hit->IsTimerRunning());

    Gem* normal = At(3, 6);
    flame->OnGemMatched(normal);
    flame->OnGemShattered(normal);
    EXPECT_FALSE(normal->HasDetonationStarted());
    EXPECT_FALSE(normal->IsTimerRunning());
}

// The total is 100 for the flame gem, 100 for each neighbour destroyed and 100 more for the blast.
// In the open that is 100 + 800 + 100 = 1000, in the corner 500 and at the edge 700.
TEST_F(FlameGemLogicTest, ABlastDestroysTheSquareAroundItAndPaysPerGem) {
    struct Case {
        int row;
        int column;
        int neighbours;
    };
    for (const Case& c : {Case{3, 3, 8}, Case{7, 0, 3}, Case{0, 5, 5}}) {
        SCOPED_TRACE(c.neighbours);
        // A fresh board for each case, as the previous blast left gems marked as hit. The logic
        // and the paid handler are not attached again, so this relies on StartRound keeping the
        // same engine and its handlers.
        StartRound(31);
        Lay(kQuietBoard);
        paid.points.clear();
        Gem* gem = FlameAt(c.row, c.column);
        KruspCore::MoveData* move = CreditTo(gem);
        // An arbitrary number, set so that the loop below can see it passed on to the neighbours.
        gem->SetMatchNumber(12);
        flame->OnGemDestroyed(gem);

        int destroyed = 0;
        for (Gem* other : board().GetCellArray()) {
            if (other == gem || !other->IsHit()) continue;
            ++destroyed;
            EXPECT_LE(std::abs(other->GetRow() - c.row), 1);
            EXPECT_LE(std::abs(other->GetColumn() - c.column), 1);
            EXPECT_EQ(other->GetDestroyerId(), gem->GetId());
            EXPECT_EQ(other->GetMatchNumber(), 12);
            EXPECT_EQ(other->GetPoints(), 100);
        }
        EXPECT_EQ(destroyed, c.neighbours);
        // Blast points are only queued until this call; the paid handler has nothing to add up
        // before it.
        engine->ScoreQueuedValues();
        EXPECT_EQ(paid.Total(), 100 + 100 * c.neighbours + 100);
        EXPECT_TRUE(gem->IsShattered());
        EXPECT_EQ(move->flamesDetonated, 1);
        EXPECT_EQ(handler.exploded.back()->GetGem(), gem);
    }
    // The logic lives through all three cases, so its count adds up.
    EXPECT_EQ(flame->GetExplodedCount(), 3);
}

// Four neighbours drop out for different reasons: one locked, one with a running timer, one
// already shattered and one removed by the handler. The handler is still given the full square of
// 9, so the first three are skipped after it has been asked.
TEST_F(FlameGemLogicTest, BusyAndLockedDuduAreLeftOutOfTheBlast) {
    Gem* gem = FlameAt(3, 3);
    Gem* locked = At(2, 2);
    locked->SetLocked(true);
    Gem* timed = At(2, 3);
    timed->StartTimer(10.0f);
    Gem* gone = At(2, 4);
    gone->SetShattered(true);
    Gem* spared = At(4, 4);
    handler.spare = spared;
    flame->OnGemDestroyed(gem);
    engine->ScoreQueuedValues();
    EXPECT_FALSE(locked->IsHit());
    EXPECT_EQ(locked->GetPoints(), 0);
    EXPECT_FLOAT_EQ(timed->GetTimer(), 10.0f);
    EXPECT_EQ(timed->GetPoints(), 0);
    EXPECT_FALSE(spared->IsHit()) << "a handler took it off the list";
    EXPECT_EQ(paid.Total(), 100 + 4 * 100 + 100) << "four of eight neighbours were destroyed";
    ASSERT_EQ(handler.blasts.size(), 1u);
    EXPECT_EQ(handler.blasts[0].size(), 9u) << "the flame gem itself is in the square";
}

// The gem keeps its ordinary kind; the mark on its id alone makes its destruction blast the
// neighbours, and that destruction uses the mark up.
TEST_F(FlameGemLogicTest, AMarkedGemBlastsWithoutCountingAsAFlameGem) {
    Gem* marked = At(4, 4);
    flame->MarkForFlameBlast(marked->GetId());
    flame->MarkForFlameBlast(-5);  // ignored
    EXPECT_TRUE(flame->IsMarkedForFlameBlast(marked->GetId()));
    flame->OnGemDestroyed(marked);
    EXPECT_TRUE(marked->IsShattered());
    EXPECT_TRUE(At(4, 5)->IsHit());
    EXPECT_EQ(flame->GetExplodedCount(), 0);
    EXPECT_FALSE(flame->IsMarkedForFlameBlast(marked->GetId())) << "once only";
}

TEST_F(FlameGemLogicTest, RareColourFlamesAreTheActiveRareGemsOrCarryItsToken) {
    Gem* red = FlameAt(1, 0);    // colour 1 on the quiet board
    Gem* token = FlameAt(5, 7);
    EXPECT_FALSE(flame->IsRareGemFlame(red)) << "no rare gem is active";
    // The token is enough by itself: the active colour is still -1 when this flame gem is first
    // accepted.
    rules.tokenGems.push_back(token);
    EXPECT_TRUE(flame->IsRareGemFlame(token));
    rules.activeColor = red->GetColor();
    EXPECT_TRUE(flame->IsRareGemFlame(red));
    flame->DetonateFlameGem(red);
    flame->DetonateFlameGem(token);
    // One counted for its colour and one for its token; both also count as ordinary explosions.
    EXPECT_EQ(flame->GetRareColorCount(), 2);
    EXPECT_EQ(flame->GetExplodedCount(), 2);
}

// Runs through the engine's own match finding and its own flame logic, not the fixture's instance.
// Blue in column 4 ends the run, so the yellow in column 5 cannot lengthen it beyond four.
TEST_F(FlameGemLogicTest, InTheEngineALineOfFourLeavesOneFlameGem) {
    // Row 3 reads Y P R G B Y P R: three more yellows make a line of four in columns 0 to 3.
    for (int column : {1, 2, 3}) At(3, column)->SetColor(ColorOfLetter('Y'));
    Tick();
    ASSERT_EQ(engine->GetFlameGemLogic()->GetCreatedCount(), 1);
    int flames = 0;
    for (int column = 0; column < 4; ++column) flames += At(3, column)->GetKind() == 2 ? 1 : 0;
    EXPECT_EQ(flames, 1);
}

}  // namespace
}  // namespace KruspTest
