// The star gem: made where two lines of one colour cross, placed nearby when the crossing cannot
// take it, and its blast, which runs alongside play.

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "game/core/matching/Match.h"
#include "game/core/matching/MatchSet.h"
#include "game/core/matching/MoveData.h"
#include "game/core/scoring/KruspScoreKeeper.h"
#include "game/core/specials/IStarGemLogicHandler.h"
#include "game/core/specials/StarGemCreateEvent.h"
#include "game/core/specials/StarGemExplodeEvent.h"
#include "game/core/specials/StarGemLogic.h"
#include "tests/game/core/EngineTestSupport.h"
#include "tests/game/core/FakeRulesContext.h"

namespace KruspTest {
namespace {

using KruspCore::Match;
using KruspCore::StarGemLogic;

// The vectors keep the event pointers in the order the logic reports them and take no ownership. A
// test that wants details reads them through the event's getters.
class StarHandler : public KruspCore::IStarGemLogicHandler {
public:
    void OnStarGemCreated(KruspCore::StarGemCreateEvent* event) override { created.push_back(event); }
    void OnStarGemExploded(KruspCore::StarGemExplodeEvent* event) override { exploded.push_back(event); }
    std::vector<KruspCore::StarGemCreateEvent*> created;
    std::vector<KruspCore::StarGemExplodeEvent*> exploded;
};

// Two star logics are in reach here. star is built by the fixture on the fake rules, so a test can
// claim gems through rules.claimedGems, while the engine has its own, returned by
// GetStarGemLogic(). Calls on star leave the engine's counters alone. rules is declared before
// star and so outlives the logic that holds its address.
class StarGemLogicTest : public EngineTest {
protected:
    void SetUp() override {
        StartRound(8);
        Lay(kQuietBoard);
        engine->Resume();
        Tick();
        star = std::make_unique<StarGemLogic>(engine.get(), &rules);
        star->AddHandler(&handler);
    }

    // Paints cells white (a colour the quiet board lacks), so only the painted lines match.
    void PaintWhite(const std::vector<std::pair<int, int>>& cells) {
        for (auto [row, column] : cells) At(row, column)->SetColor(7);
    }

    // Every match on the board, each with its crossing lines.
    std::vector<Match*> Matches() {
        // FindMatches fills the sets, and the matches are then flattened in set order. Both lines
        // of a crossing appear as separate entries.
        std::vector<KruspCore::MatchSet*> sets;
        board().FindMatches(sets);
        std::vector<Match*> matches;
        for (KruspCore::MatchSet* set : sets) {
            for (Match* match : set->GetMatches()) matches.push_back(match);
        }
        return matches;
    }

    // The list is complete before the first OnMatch call, so a star made by one match cannot
    // change which matches follow. Both lines of a crossing are reported, yet the tests expect one
    // star per crossing, so the second report must not add another.
    void TellAll() {
        for (Match* match : Matches()) star->OnMatch(match);
    }

    // Kind 3 is the star. Cells come out in the order of the cell array, and the tests compare
    // whole lists, so expected cells must be written in that order too.
    std::vector<std::pair<int, int>> Stars() {
        std::vector<std::pair<int, int>> cells;
        for (Gem* gem : board().GetCellArray()) {
            if (gem->GetKind() == 3) cells.emplace_back(gem->GetRow(), gem->GetColumn());
        }
        return cells;
    }

    KruspCore::Testing::FakeRulesContext rules;
    std::unique_ptr<StarGemLogic> star;
    StarHandler handler;
};

TEST_F(StarGemLogicTest, StraightLinesMakeNoStar) {
    // Five whites lie in row 2, columns 1 to 5, and three in column 6, rows 5 to 7. They share a
    // colour but no cell, so neither the length of a line nor a second line elsewhere is enough
    // for a star.
    PaintWhite({{2, 1}, {2, 2}, {2, 3}, {2, 4}, {2, 5}, {5, 6}, {6, 6}, {7, 6}});
    TellAll();
    EXPECT_TRUE(Stars().empty());
    EXPECT_EQ(star->GetCreatedCount(), 0);
}

TEST_F(StarGemLogicTest, CrossingLinesOfOneColourMakeAStarAtTheCrossing) {
    struct Case {
        const char* shape;
        std::vector<std::pair<int, int>> cells;
        std::vector<std::pair<int, int>> stars;
    };
    // In the last case row 4 (columns 1 to 5) meets column 1 (rows 2 to 4) and column 5 (rows 4 to
    // 6). Three lines thus give two stars, one at each shared cell.
    const std::vector<Case> cases = {
        {"L", {{2, 2}, {2, 3}, {2, 4}, {3, 2}, {4, 2}}, {{2, 2}}},
        {"T", {{5, 1}, {5, 2}, {5, 3}, {6, 2}, {7, 2}}, {{5, 2}}},
        {"plus", {{3, 4}, {4, 3}, {4, 4}, {4, 5}, {5, 4}}, {{4, 4}}},
        {"two crossings", {{2, 1}, {3, 1}, {4, 1}, {4, 2}, {4, 3}, {4, 4}, {4, 5}, {5, 5}, {6, 5}}, {{4, 1}, {4, 5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        StartRound(8);
        Lay(kQuietBoard);
        // The logic outlives the board of each case, so its count has to return to zero here;
        // otherwise the star of the L would still be counted when the T is checked.
        star->Reset();
        PaintWhite(c.cells);
        TellAll();
        EXPECT_EQ(Stars(), c.stars);
        EXPECT_EQ(star->GetCreatedCount(), static_cast<int>(c.stars.size()));
    }
}

TEST_F(StarGemLogicTest, AFlameOrMultiplierAtTheCrossingBecomesTheStar) {
    for (int kind : {1, 2}) {
        StartRound(8);
        Lay(kQuietBoard);
        PaintWhite({{2, 2}, {2, 3}, {2, 4}, {3, 2}, {4, 2}});
        At(2, 2)->SetKind(kind, true);
        TellAll();
        EXPECT_EQ(Stars(), (std::vector<std::pair<int, int>>{{2, 2}})) << kind;
    }
}

TEST_F(StarGemLogicTest, ACrossingThatCannotTakeTheStarSendsItToTheNearestUsableGem) {
    PaintWhite({{2, 2}, {2, 3}, {2, 4}, {3, 2}, {4, 2}});
    // Equal stamps leave no gem that moved last, so position has to decide. (2,3) is also one step
    // from the crossing, yet (3,2) is expected, so a change in how ties are settled shows up here.
    for (Gem* gem : board().GetCellArray()) gem->SetStamp(1);
    At(2, 2)->SetKind(5, true);  // a prism keeps its place
    TellAll();
    // Walking (2,3), (2,4), (3,2), (4,2): the gem one row below the crossing is nearest.
    EXPECT_EQ(Stars(), (std::vector<std::pair<int, int>>{{3, 2}}));

    StartRound(8);
    Lay(kQuietBoard);
    PaintWhite({{2, 2}, {2, 3}, {2, 4}, {3, 2}, {4, 2}});
    for (Gem* gem : board().GetCellArray()) gem->SetStamp(1);
    // A crossing that is already a star cannot take another. Stars() would list this one as well,
    // which is why the checks below use the count and the kind of (4,2) instead.
    At(2, 2)->SetKind(3, true);
    // Stamp 50 beats the 1 of all other gems, so (4,2) wins although (3,2) is nearer: the latest
    // move counts before distance.
    At(4, 2)->SetStamp(50);  // moved last: it wins
    star->Reset();
    TellAll();
    EXPECT_EQ(star->GetCreatedCount(), 1);
    EXPECT_EQ(At(4, 2)->GetKind(), 3);
}

TEST_F(StarGemLogicTest, NoStarWhenEveryGemOfBothLinesIsUnusable) {
    const std::vector<std::pair<int, int>> cells = {{2, 2}, {2, 3}, {2, 4}, {3, 2}, {4, 2}};
    PaintWhite(cells);
    At(2, 2)->SetKind(3, true);
    // The crossing is ruled out by its kind and the other four cells by a claim. The rest of the
    // board stays free, so a count of zero also shows that the search does not leave the two
    // lines.
    for (auto [row, column] : cells) {
        if (row != 2 || column != 2) rules.claimedGems.push_back(At(row, column));
    }
    TellAll();
    EXPECT_EQ(star->GetCreatedCount(), 0);
}

TEST_F(StarGemLogicTest, AGiftTokenAtTheCrossingPassesTheStarOn) {
    PaintWhite({{2, 2}, {2, 3}, {2, 4}, {3, 2}, {4, 2}});
    // The gem itself is ordinary here; it is the claim in the rules that turns the star away. The
    // test leaves open which gem receives it.
    rules.claimedGems.push_back(At(2, 2));
    TellAll();
    EXPECT_EQ(star->GetCreatedCount(), 1);
    EXPECT_NE(At(2, 2)->GetKind(), 3);
}

TEST_F(StarGemLogicTest, CreatingCreditsTheMoveAndReportsTheEvent) {
    while (engine->GetMoves().size() < 2) engine->AddMove(engine->GetMovePool()->AcquireTyped());
    Gem* gem = At(6, 6);
    // The move id serves as an index into GetMoves(), so the list is first filled up to two
    // entries to make index 1 valid.
    gem->SetMoveId(1);
    star->CreateStarGem(gem, nullptr, nullptr, true, true);
    EXPECT_EQ(gem->GetKind(), 3);
    EXPECT_EQ(engine->GetMoves()[1]->starsMade, 1);
    ASSERT_EQ(handler.created.size(), 1u);
    // Both boolean arguments above are true, so this check does not tell which of them reaches the
    // event.
    EXPECT_TRUE(handler.created[0]->GetFlag());
    EXPECT_EQ(handler.created[0]->GetGem(), gem);
}

TEST_F(StarGemLogicTest, ItsHooksGoMatchedThenShatteredThenOff) {
    Gem* gem = At(3, 3);
    gem->SetKind(3, true);
    // With no protection ticks left, protection cannot be what decides the outcome of the hooks.
    gem->SetProtectTicks(0);
    gem->SetMatched(4);
    star->OnGemMatched(gem);
    EXPECT_TRUE(gem->IsDetonated());
    star->OnGemShattered(gem);
    EXPECT_TRUE(gem->IsShattered()) << "hit again once it is going off";

    Gem* fresh = At(5, 5);
    fresh->SetKind(3, true);
    fresh->SetProtectTicks(0);
    // The same hook gives another result than above: a star not yet going off is only set off by
    // the first hit, and shatters on a hit after that.
    star->OnGemShattered(fresh);
    EXPECT_TRUE(fresh->IsDetonated());
    EXPECT_FALSE(fresh->IsShattered());

    // An ordinary gem passes through the hooks untouched. The zero count also covers the two stars
    // above, since being set off is not yet an explosion.
    Gem* normal = At(1, 1);
    star->OnGemMatched(normal);
    star->OnGemDestroyed(normal);
    EXPECT_FALSE(normal->IsDetonated());
    EXPECT_EQ(star->GetExplodedCount(), 0);
}

TEST_F(StarGemLogicTest, ExplodingCountsWhiteStarsAndCreditsTheMove) {
    while (engine->GetMoves().size() < 4) engine->AddMove(engine->GetMovePool()->AcquireTyped());
    Gem* white = At(0, 0);
    white->SetColor(7);
    white->SetKind(3, true);
    white->SetMoveId(3);
    white->SetPoints(500);
    Gem* red = At(7, 7);
    // Its colour comes from the quiet board, which has no white, so this star raises the total but
    // not the white count.
    red->SetKind(3, true);
    star->OnGemDestroyed(white);
    star->OnGemDestroyed(red);
    EXPECT_EQ(star->GetExplodedCount(), 2);
    EXPECT_EQ(star->GetWhiteExplodedCount(), 1);
    EXPECT_EQ(engine->GetMoves()[3]->starsDetonated, 1);
    EXPECT_EQ(white->GetPoints(), 0);
    ASSERT_EQ(handler.exploded.size(), 2u);
    EXPECT_EQ(handler.exploded[0]->GetGem(), white);
    // From (0,0) the farthest cell of the row or column is seven steps away, which gives rings 1
    // to 7 plus the star's own entry.
    EXPECT_EQ(handler.exploded[0]->GetRings().size(), 8u) << "a corner star: seven rings and itself";
}

TEST_F(StarGemLogicTest, AStarsBlastRunsAlongsidePlayAndClearsItsRowAndColumn) {
    // The engine's own logic is used because the blast has to advance with the engine's ticks.
    KruspCore::StarGemLogic* engineStar = engine->GetStarGemLogic();
    std::vector<Gem*> cross;
    // This collects 14 gems, seven from row 3 and seven from column 3. Holding the gems rather
    // than their cells lets the final checks follow them whatever happens to the board.
    for (int i = 0; i < 8; ++i) {
        if (i == 3) continue;
        cross.push_back(At(3, i));
        cross.push_back(At(i, 3));
    }
    Gem* gem = At(3, 3);
    gem->SetKind(3, true);
    gem->SetProtectTicks(0);
    gem->SetDetonationState(true);
    StarHandler engineHandler;
    engineStar->AddHandler(&engineHandler);
    engineStar->ExplodeStarGem(gem);
    ASSERT_EQ(engineHandler.exploded.size(), 1u);
    KruspCore::StarGemExplodeEvent* blast = engineHandler.exploded[0];
    EXPECT_TRUE(engine->GetBlockingEvents().empty());

    const int before = Remaining();
    Tick(20);
    EXPECT_EQ(Remaining(), before - 20) << "the clock keeps running during the blast";

    // The middle star's rings 1 to 4 fire at ticks 80 to 110 and the star itself goes at 120.
    Tick(99);
    // 20 + 99 makes 119 ticks, one short of the end; the next two reach 121. Column 7 is four
    // steps from column 3, hence four rings, ten ticks apart.
    EXPECT_FALSE(blast->IsFinished()) << "the star itself goes last, at tick 120";
    Tick(2);
    EXPECT_TRUE(blast->IsFinished());
    for (Gem* other : cross) EXPECT_TRUE(other->IsHit()) << other->GetCellLabel();
    EXPECT_TRUE(gem->IsHit());
    EXPECT_EQ(engineStar->GetExplodedCount(), 1);
    EXPECT_GT(engine->GetScoreKeeper()->GetTotal(), 0) << "the blast paid for what it destroyed";
}

}  // namespace
}  // namespace KruspTest
