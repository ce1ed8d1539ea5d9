/*
 * Drives a real score keeper over a loaded 8x8 board, with a fake rules context standing for the
 * engine, and checks values, tags, totals and handler reports. The fixture wires the context,
 * pools, clock and keeper together; tests then build moves and matches, hand them to the keeper
 * directly or through its tick update, and read the results back. Points end in per-match, per-gem
 * and extra totals that together make the round's total. Accumulators are looked up by match
 * number, gem id and move id, so many tests create them first. The last tests exercise the cascade
 * record and score value alone.
 */
#include <gtest/gtest.h>
#include <algorithm>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "game/core/clock/LastHurrahLogic.h"
#include "game/core/clock/TimerLogic.h"
#include "game/core/matching/Match.h"
#include "game/core/matching/MoveData.h"
#include "game/core/scoring/IKruspScoreKeeperHandler.h"
#include "game/core/scoring/KruspScoreKeeper.h"
#include "game/core/scoring/ScoreTags.h"
#include "game/core/support/PoolManager.h"
#include "game/core/support/ScoreArithmetic.h"
#include "tests/game/core/BoardFixtures.h"
#include "tests/game/core/FakeRulesContext.h"

namespace KruspCore {
namespace {

// The gem and modifier pointers are kept only to be compared with the ones a test set up.
struct Report {
    bool gemAward;
    int64_t points;
    int scoreIndex;
    Gem* gem;
    float x, y;
    int color;
    void* modifier;
};

// Fields are copied during the callback, so the checks do not depend on how long the keeper's
// ScoreData lives or whether it is filled again for the next award.
struct ReportRecorder : IKruspScoreKeeperHandler {
    std::vector<Report> reports;
    void OnScoreData(ScoreData* d) override {
        reports.push_back({d->gemAward, d->points, d->scoreIndex, d->gem, d->x, d->y, d->color,
                           d->cellModifier});
    }
};

// 64 letters, row 0 first.
const char* const kBoard =
    "RRRRRRRR"
    "GGGBBBYY"
    "OOPPWWRR"
    "BYBYBYBY"
    "GOGOGOGO"
    "PWPWPWPW"
    "RGRGRGRG"
    "YBYBYBYB";

class ScoreKeeperTest : public ::testing::Test {
protected:
    // The pool manager must be in the context before the keeper is built, since the keeper's own
    // pools are found there straight after construction. The keeper is then put back into the
    // context, so that code working through the context reaches the same one.
    ScoreKeeperTest() {
        ctx.poolManager = &pools;
        ctx.board = &tb.board;
        ctx.timer = &timer;
        ctx.lastHurrah = &lastHurrah;
        keeper = std::make_unique<KruspScoreKeeper>(&ctx);
        ctx.scoreKeeper = keeper.get();
        keeper->AddHandler(&recorder);
        tb.Load(kBoard);
        timer.Reset();
    }

    // A player move with its record in the round's move list.
    MoveData* NewMove() {
        // Tests that pass move id 0 to NewMatch rely on the first record made here having that id;
        // leaving this call out makes it an unknown move.
        MoveData* move = movePool.AcquireTyped();
        ctx.AddMove(move);
        return move;
    }

    // A match over the given cells of the board.
    Match* NewMatch(std::vector<std::pair<int, int>> cells, int number, int moveId) {
        // The match takes its colour from the first cell and does not check the others, so a test
        // may build a match over mixed colours. The cell list must not be empty, because front()
        // is read.
        std::vector<Gem*> dudu;
        for (auto [row, column] : cells) dudu.push_back(tb.At(row, column));
        Match* match = matchPool.AcquireTyped(dudu, dudu.front()->GetColor());
        match->SetNumber(number);
        match->SetMoveId(moveId);
        return match;
    }

    // Cells run to the right from the given column: Row(0, 5, 3) gives (0,5), (0,6) and (0,7).
    static std::vector<std::pair<int, int>> Row(int row, int from, int count) {
        std::vector<std::pair<int, int>> cells;
        for (int c = from; c < from + count; ++c) cells.emplace_back(row, c);
        return cells;
    }

    // Values are listed in the order they were awarded, which is why the tests can name them by
    // index. The index is not checked here, so tests assert the list size first where it is in
    // doubt.
    std::vector<std::string> TagsOf(size_t i) const { return keeper->GetValues()[i]->GetTags(); }

    // Declaration order matters: the timer and last hurrah take the address of ctx, and members
    // die in reverse order, so the keeper goes before the pools, clocks, context and board it
    // works with.
    KruspTest::TestBoard tb;
    Testing::FakeRulesContext ctx;
    PoolManager pools;
    TimerLogic timer{&ctx};
    LastHurrahLogic lastHurrah{&ctx};
    MatchPool matchPool;
    MovePool movePool;
    std::unique_ptr<KruspScoreKeeper> keeper;
    ReportRecorder recorder;
};

// Building the keeper is enough to register its pools. The position of the score value pool in the
// manager's list is part of what is checked.
TEST_F(ScoreKeeperTest, PoolsJoinTheEnginePoolManager) {
    EXPECT_EQ(pools.GetPools().size(), 5u);
    EXPECT_EQ(pools.GetPools()[0], &keeper->GetScoreValuePool());
}

// From five dudu on, each further one adds 2000 points: 2500, 4500, 6500, 8500.
struct LengthCase {
    int length;
    int points;
};

class MatchLengthTest : public ScoreKeeperTest, public ::testing::WithParamInterface<LengthCase> {};

// Row 0 is eight cells of one colour, so every length up to 8 fits in it. The total equals the
// base award because no speed points are set and the first match of a cascade earns a cascade
// award of 0; both values are still listed.
TEST_P(MatchLengthTest, BaseAwardFollowsThePointsTable) {
    const LengthCase& p = GetParam();
    MoveData* move = NewMove();
    keeper->ScoreMatches({NewMatch(Row(0, 0, p.length), 0, move->moveId)});
    ASSERT_EQ(keeper->GetValues().size(), 3u);  // base, speed, cascade
    EXPECT_EQ(keeper->GetValues()[0]->GetPoints(), p.points);
    EXPECT_EQ(TagsOf(0), (std::vector<std::string>{"Base", "Multiplied"}));
    EXPECT_EQ(keeper->GetTotal(), p.points);
    EXPECT_EQ(move->longestMatch, p.length);
    EXPECT_EQ(move->duduScored, p.length);
    EXPECT_EQ(keeper->GetDuduMatched(), p.length);
}

INSTANTIATE_TEST_SUITE_P(Table, MatchLengthTest,
                         ::testing::Values(LengthCase{3, 250}, LengthCase{4, 500},
                                           LengthCase{5, 2500}, LengthCase{6, 4500},
                                           LengthCase{7, 6500}, LengthCase{8, 8500}));

// The cascade award grows by 250 with each further match: 0, 250, 500. With 200 speed points paid
// on the first match only, the three matches bring 250 + 200 + 0 = 450, 250 + 250 = 500 and 250 +
// 500 = 750.
TEST_F(ScoreKeeperTest, CascadeOfOneMovePaysSpeedOnceAndGrowingCascadeAwards) {
    MoveData* move = NewMove();
    keeper->SetSpeedPoints(200);
    // The arguments are how many gem, match and cascade accumulators must exist. The one cascade
    // record for move 0 is what lets the three separate calls below continue the same cascade.
    keeper->EnsureScoreObjects(0, 3, 1);
    keeper->ScoreMatches({NewMatch(Row(0, 0, 3), 0, 0)});
    keeper->ScoreMatches({NewMatch(Row(1, 0, 3), 1, 0)});
    keeper->ScoreMatches({NewMatch(Row(0, 5, 3), 2, 0)});

    std::vector<int> points;
    std::vector<std::string> kinds;
    for (const ScoreValue* v : keeper->GetValues()) {
        points.push_back(v->GetPoints());
        kinds.push_back(v->GetTags()[0]);
    }
    EXPECT_EQ(points, (std::vector<int>{250, 200, 0, 250, 250, 250, 500}));
    EXPECT_EQ(kinds, (std::vector<std::string>{"Base", "Speed", "Cascade", "Base", "Cascade",
                                               "Base", "Cascade"}));
    EXPECT_EQ(move->cascade, 3);
    EXPECT_EQ(move->duduScored, 9);
    EXPECT_EQ(keeper->GetCascadeScores()[0]->GetMatchCounter(), 3);
    EXPECT_EQ(keeper->GetLongestCascade(), 3);
    EXPECT_EQ(keeper->GetTotal(), 450 + 500 + 750);
    EXPECT_EQ(keeper->GetSpeedTotal(), 200);

    ASSERT_EQ(recorder.reports.size(), 3u);
    EXPECT_EQ(recorder.reports[2].points, 750);
    EXPECT_EQ(recorder.reports[2].scoreIndex, 2);
    // A match report is about the whole match, so it names no gem. Its position is the middle of
    // the cells: (5 + 6 + 7) / 3 = 6.
    EXPECT_EQ(recorder.reports[2].gem, nullptr);
    EXPECT_FLOAT_EQ(recorder.reports[2].x, 6.0f);  // columns 5..7
    EXPECT_FLOAT_EQ(recorder.reports[2].y, 0.0f);
    EXPECT_EQ(recorder.reports[2].color, 1);
}

// Columns 0 to 2 and 2 to 4 cover five different cells. The move's count goes by distinct gem and
// gives 5, while the keeper's matched count adds the match sizes, 3 + 3 = 6.
TEST_F(ScoreKeeperTest, DuduCountedOncePerCascade) {
    MoveData* move = NewMove();
    keeper->EnsureScoreObjects(0, 2, 1);
    // The two matches share gem (0, 2).
    keeper->ScoreMatches({NewMatch(Row(0, 0, 3), 0, 0), NewMatch(Row(0, 2, 3), 1, 0)});
    EXPECT_EQ(move->duduScored, 5);
    EXPECT_EQ(keeper->GetDuduMatched(), 6);
}

// No move is made here, so id 7 matches no record. Value 4 being a speed award shows the second
// match began afresh; had it continued the first cascade, it would have had no speed value and a
// cascade award of 250.
TEST_F(ScoreKeeperTest, MatchWithoutMoveRecordGetsAFreshCascade) {
    keeper->SetSpeedPoints(100);
    keeper->ScoreMatches({NewMatch(Row(0, 0, 3), 0, 7), NewMatch(Row(1, 0, 3), 1, 7)});
    // Each unknown-move match starts a cascade of its own: speed each time, no cascade award.
    ASSERT_EQ(keeper->GetValues().size(), 6u);
    EXPECT_TRUE(keeper->GetValues()[4]->HasTag(ScoreTags::kSpeed));
    EXPECT_EQ(keeper->GetValues()[5]->GetPoints(), 0);
    EXPECT_TRUE(keeper->GetValues()[5]->HasTag(ScoreTags::kCascade));
}

// Row 0 loads as colour 1, the entry changed here. Four dudu give 500, and 500 x 1.333 = 666.5.
TEST_F(ScoreKeeperTest, ColourFactorScalesTheBaseAndTruncates) {
    ctx.config.colorMultipliers[1] = 1.333f;
    NewMove();
    keeper->ScoreMatches({NewMatch(Row(0, 0, 4), 0, 0)});
    EXPECT_EQ(keeper->GetValues()[0]->GetPoints(), 666);  // 666.5 truncated
}

// The nine-cell match is one longer than the longest entry of the points table and is paid as that
// entry. Colour 8 for the other match is passed by hand rather than taken from a gem.
TEST_F(ScoreKeeperTest, SizesAndColoursBeyondTheTablesAreSafe) {
    NewMove();
    keeper->EnsureScoreObjects(0, 3, 1);
    std::vector<std::pair<int, int>> nine = Row(3, 0, 8);
    nine.emplace_back(4, 0);
    Match* big = NewMatch(nine, 0, 0);
    Match* wild = matchPool.AcquireTyped(std::vector<Gem*>{tb.At(5, 0), tb.At(5, 1), tb.At(5, 2)}, 8);
    wild->SetNumber(1);
    wild->SetMoveId(0);
    keeper->ScoreMatches({big, wild});
    EXPECT_EQ(keeper->GetValues()[0]->GetPoints(), 8500);  // the largest size's points
    EXPECT_EQ(keeper->GetValues()[3]->GetPoints(), 250);   // wildcard colour: factor 1.0

    // The wildcard match continued the cascade and so added only values 3 and 4; this match adds 5
    // and 6. An empty points table still yields a base value, worth 0, so the order of values does
    // not shift.
    ctx.config.kruspScoreKeeperMatchPoints.clear();
    Match* none = NewMatch(Row(6, 0, 3), 2, 0);
    keeper->ScoreMatches({none});
    ASSERT_EQ(keeper->GetValues().size(), 7u);
    EXPECT_EQ(keeper->GetValues()[5]->GetPoints(), 0);
    EXPECT_TRUE(keeper->GetValues()[5]->HasTag(ScoreTags::kBase));
}

// Keys are column, then row: "1x0" is the cell in column 1 of row 0, inside the first match, and
// "1x1" lies inside the second. The second match gets no modifier, since the pass has already
// reported one, but its entry stays stored until the entries are cleared.
TEST_F(ScoreKeeperTest, OnlyTheFirstModifierOfAPassIsReported) {
    int first = 1, second = 2;
    keeper->AddCellModifier("1x0", &first);
    keeper->AddCellModifier("1x1", &second);
    keeper->AddCellModifier("1x0", &second);  // an existing entry stays
    NewMove();
    keeper->ScoreMatches({NewMatch(Row(0, 0, 3), 0, 0), NewMatch(Row(1, 0, 3), 1, 0)});
    ASSERT_EQ(recorder.reports.size(), 2u);
    EXPECT_EQ(recorder.reports[0].modifier, &first);
    EXPECT_EQ(recorder.reports[1].modifier, nullptr);
    EXPECT_TRUE(keeper->HasCellModifier("1x1"));
    keeper->ClearCellModifiers();
    EXPECT_EQ(keeper->FindCellModifier(tb.At(0, 1)), nullptr);
    EXPECT_EQ(keeper->FindCellModifier(nullptr), nullptr);
}

// A bonus is a value and a report of its own, booked under the gem's id and not under the match.
// Scoring it also takes the bonus off the gem, so it cannot be paid twice.
TEST_F(ScoreKeeperTest, BonusPointsOfMatchedDudu) {
    NewMove();
    ctx.gemMultiplierLevel = 3;
    Gem* plain = tb.At(0, 0);
    Gem* unmultiplied = tb.At(0, 1);
    plain->SetBonusPoints(100);
    unmultiplied->SetBonusPoints(100);
    unmultiplied->SetBonusUnmultiplied(true);
    keeper->ScoreMatches({NewMatch(Row(0, 0, 3), 0, 0)});
    // base, speed, cascade, then the two bonuses
    ASSERT_EQ(keeper->GetValues().size(), 5u);
    EXPECT_EQ(keeper->GetValues()[3]->GetPoints(), 100);  // bonus awards use the flag only
    EXPECT_EQ(TagsOf(3), (std::vector<std::string>{"Bonus"}));
    EXPECT_EQ(keeper->GetValues()[4]->GetPoints(), 100);
    ctx.multiplier = 1;  // with the engine multiplier set, only the unmultiplied gem keeps 100
    tb.At(1, 0)->SetBonusPoints(10);
    tb.At(1, 1)->SetBonusPoints(10);
    tb.At(1, 1)->SetBonusUnmultiplied(true);
    // Move 0 has no cascade record, as EnsureScoreObjects was not called for one, so this match
    // again brings base, speed and cascade as values 5 to 7. Its two bonuses are therefore values
    // 8 and 9.
    keeper->ScoreMatches({NewMatch(Row(1, 0, 3), 1, 0)});
    EXPECT_EQ(keeper->GetValues()[8]->GetPoints(), 40);  // 10 x (3 + 1)
    EXPECT_EQ(keeper->GetValues()[9]->GetPoints(), 10);

    // Each of the two matches reports three times: once for itself, then once for each gem with a
    // bonus.
    ASSERT_EQ(recorder.reports.size(), 6u);
    const Report& bonus = recorder.reports[1];
    EXPECT_TRUE(bonus.gemAward);
    EXPECT_EQ(bonus.gem, plain);
    EXPECT_EQ(bonus.scoreIndex, plain->GetId());
    EXPECT_EQ(bonus.points, 100);
    EXPECT_EQ(plain->GetBonusPoints(), 0);
    // The list of gem accumulators has grown far enough to hold this id without the test asking
    // for it.
    EXPECT_TRUE(keeper->GetGemScores()[static_cast<size_t>(plain->GetId())]->IsScored());
}

// Points are first multiplied by match multiplier plus engine multiplier, if the flag is set or
// the engine multiplier is not 0: 100 x (3 + 2) = 500. Then positive deltas are added and a bonus
// multiplier above 1 is applied: (100 + 50 + 25) x 2 = 350. An award of 0 skips the deltas, or it
// would turn into points.
TEST_F(ScoreKeeperTest, MatchScoreMultipliersAndModifiers) {
    struct Case {
        int engineMultiplier, matchMultiplier, delta, duringGame;
        int bonusMultiplier;
        bool always;
        int points, expected;
    } cases[] = {
        {0, 1, 0, 0, 0, true, 250, 250},     // plain
        {0, 1, 0, 0, 0, false, 250, 250},    // plain, no flag
        {0, 3, 0, 0, 0, false, 250, 250},    // no flag, no engine multiplier: unchanged
        {0, 3, 0, 0, 0, true, 250, 750},     // the flag applies the match multiplier
        {2, 3, 0, 0, 0, false, 100, 500},    // so does an engine multiplier
        {0, 1, 50, 0, 0, true, 100, 150},    // score delta
        {0, 1, 50, 25, 2, true, 100, 350},   // deltas, then the bonus multiplier
        {0, 1, 50, 25, 2, true, 0, 0},       // modifiers never touch an empty award
        {0, 1, 0, 0, 1, true, 100, 100},     // a bonus multiplier of 1 or less does nothing
        {0, 1, -5, -5, -3, true, 100, 100},  // nor do negative modifiers
    };
    for (const Case& c : cases) {
        ctx.multiplier = c.engineMultiplier;
        ctx.scoreDelta = c.delta;
        ctx.scoreDeltaDuringGame = c.duringGame;
        ctx.scoreBonusMultiplier = c.bonusMultiplier;
        // A new accumulator for each case keeps its total equal to the single award just made.
        MatchScore score(&ctx);
        score.SetMatchMultiplier(c.matchMultiplier);
        ScoreValue* value = score.AddPoints(c.points, 42, c.always);
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->GetPoints(), c.expected) << c.points << " x" << c.matchMultiplier;
        EXPECT_EQ(value->GetTime(), 42);
        EXPECT_EQ(score.GetTotal(), c.expected);
    }
}

// The bonus multiplier is a whole number applied in 32-bit integer arithmetic: exact where single
// precision would round (awards beyond 2^24) and wrapping, never saturating, beyond 2^31.
TEST_F(ScoreKeeperTest, BonusMultiplierIsExactIntegerArithmeticThatWraps)
{
    // Traced: (1000000 x 3 + 7) x 11 = 33000077. One past the end, 715827883 x 3 = 2147483649,
    // which less 2^32 is -2147483647. The largest multiplier times 2 is 2^32 - 2 and reads as -2;
    // times 3 it wraps round to a positive number again.
    constexpr int kMax = std::numeric_limits<int32_t>::max();
    struct Case {
        int matchMultiplier, delta, bonusMultiplier, points, expected;
    } cases[] = {
        {1, 0, 3, 5592405, 16777215},       // 2^24 - 1: the largest award a float holds exactly
        {1, 0, 3, 8388609, 25165827},       // odd above 2^24
        {1, 0, 7, 16777217, 117440519},     // the award itself is above 2^24 before multiplying
        {3, 7, 11, 1000000, 33000077},      // match multiplier and delta come first
        {1, 0, 3, 715827882, 2147483646},   // just below the 32-bit end
        {1, 0, 3, 715827883, -2147483647},  // one past it wraps
        {1, 0, kMax, 1, kMax},              // the largest multiplier
        {1, 0, kMax, 2, -2},
        {1, 0, kMax, 3, 2147483645},
    };
    for (const Case& c : cases) {
        ctx.scoreDelta = c.delta;
        ctx.scoreBonusMultiplier = c.bonusMultiplier;
        MatchScore score(&ctx);
        score.SetMatchMultiplier(c.matchMultiplier);
        ScoreValue* value = score.AddPoints(c.points, 0, true);
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->GetPoints(), c.expected) << c.points << " x" << c.bonusMultiplier;
        // The total takes the wrapped value, not the mathematical product.
        EXPECT_EQ(score.GetTotal(), c.expected) << c.points << " x" << c.bonusMultiplier;
    }
}

// The third argument asks for the gem multiplier and the fourth holds it off: 100 x 2 = 200, then
// 100 and 100, together 400. If the delta and bonus multiplier applied as they do to a match, the
// first award alone would be (200 + 100) x 3 = 900.
TEST_F(ScoreKeeperTest, GemScoreIgnoresScoreModifiers) {
    ctx.scoreDelta = 100;
    ctx.scoreBonusMultiplier = 3;
    GemScore score(&ctx);
    score.SetGemMultiplier(2);
    EXPECT_EQ(score.AddPoints(100, 0, true, false)->GetPoints(), 200);
    EXPECT_EQ(score.AddPoints(100, 0, true, true)->GetPoints(), 100);
    EXPECT_EQ(score.AddPoints(100, 0, false, false)->GetPoints(), 100);
    EXPECT_FLOAT_EQ(score.GetTotal(), 400.0f);
}

// The points are booked and reported under the destroyer's id, with its position and colour, while
// the gem field still names the victim. Payment sets the victim's points to 0.
TEST_F(ScoreKeeperTest, DestroyedGemIsScoredOnceUnderItsDestroyer) {
    // Asking for as many accumulators as the next free gem id gives every gem on the board one, so
    // the destroyer's id is a valid index.
    keeper->EnsureScoreObjects(tb.board.GetNextGemId(), 0, 0);
    Gem* star = tb.At(3, 3);
    Gem* victim = tb.At(4, 4);
    victim->SetPoints(250);
    victim->SetDestroyerId(star->GetId());
    victim->SetHitState(true);
    keeper->ScoreDestroyedDudu(tb.board.GetCells());

    ASSERT_EQ(keeper->GetValues().size(), 1u);
    EXPECT_EQ(TagsOf(0), (std::vector<std::string>{"Base", "Multiplied"}));
    ASSERT_EQ(recorder.reports.size(), 1u);
    EXPECT_EQ(recorder.reports[0].scoreIndex, star->GetId());
    EXPECT_EQ(recorder.reports[0].gem, victim);
    EXPECT_FLOAT_EQ(recorder.reports[0].x, 3.0f);  // where the destroyer is
    EXPECT_EQ(recorder.reports[0].color, star->GetColor());
    EXPECT_FALSE(recorder.reports[0].gemAward);
    EXPECT_EQ(victim->GetPoints(), 0);

    victim->SetPoints(250);  // points again: the scored list blocks a second award
    keeper->ScoreDestroyedDudu(tb.board.GetCells());
    EXPECT_EQ(keeper->GetValues().size(), 1u);
    EXPECT_EQ(victim->GetPoints(), 250);
    EXPECT_EQ(keeper->GetTotal(), 250);
}

// Id 0 is the exception to the rule that a destroyed gem is paid once: two passes give two values.
// The points must be set again before each pass because scoring clears them.
TEST_F(ScoreKeeperTest, GemWithIdZeroIsNotBlockedByTheScoredList) {
    Gem* first = tb.board.GetGemById(0);
    ASSERT_NE(first, nullptr);
    for (int pass = 0; pass < 2; ++pass) {
        first->SetPoints(10);
        first->SetHitState(true);
        keeper->ScoreDestroyedDudu(tb.board.GetCells());
    }
    EXPECT_EQ(keeper->GetValues().size(), 2u);
}

// StartTimer alone is enough to mark the gem as being destroyed; no hit state is set here. The
// points wait on the gem while the timer is above 0, and the walk pays them once it reads 0.
TEST_F(ScoreKeeperTest, DestroyedGemWaitsForItsStateAndTimer) {
    Gem* gem = tb.At(2, 2);
    gem->SetPoints(100);
    keeper->ScoreDestroyedDudu(tb.board.GetCells());  // not destroyed yet
    EXPECT_TRUE(keeper->GetValues().empty());
    gem->StartTimer(5.0f);  // hit, but its timer runs
    keeper->ScoreDestroyedDudu(tb.board.GetCells());
    EXPECT_TRUE(keeper->GetValues().empty());
    gem->SetTimer(0.0f);
    keeper->ScoreDestroyedDudu(tb.board.GetCells());
    EXPECT_EQ(keeper->GetValues().size(), 1u);
}

// The tick skips the destroyed-dudu walk while no gem is being destroyed; points alone do not end
// that, a gem being hit does.
TEST_F(ScoreKeeperTest, UpdateScoresAGemDestroyedAfterCalmTicks) {
    keeper->Update(false);
    Gem* gem = tb.At(2, 2);
    gem->SetPoints(100);
    // Points on a gem that nobody hit are not lost: this tick pays nothing, and the same 100 are
    // paid on the tick after the hit.
    keeper->Update(false);
    EXPECT_TRUE(keeper->GetValues().empty());
    gem->SetHitState(true);
    keeper->Update(false);
    ASSERT_EQ(keeper->GetValues().size(), 1u);
    EXPECT_EQ(keeper->GetTotal(), 100);
    EXPECT_EQ(gem->GetPoints(), 0);
}

// A destroyed gem that carries a match number has its points booked on that match, so the report
// names the match and no gem. Its bonus still goes to the gem's own record, which makes two values
// and two reports for one gem.
TEST_F(ScoreKeeperTest, DestroyedGemOfAMatchIsCreditedToTheMatchAndItsMove) {
    NewMove();
    MoveData* move = NewMove();  // move ids above 0 are credited
    // Match number 2 and move id 1 are used as indexes, so three match and two cascade
    // accumulators are the least that will do.
    keeper->EnsureScoreObjects(tb.board.GetNextGemId(), 3, 2);
    Gem* gem = tb.At(5, 5);
    gem->SetMatched(2);
    gem->SetMoveId(move->moveId);
    gem->SetPoints(300);
    gem->SetBonusPoints(50);
    keeper->ScoreDestroyedDudu(tb.board.GetCells());
    ASSERT_EQ(keeper->GetValues().size(), 2u);
    EXPECT_EQ(keeper->GetMatchScores()[2]->GetTotal(), 300);
    EXPECT_EQ(move->duduScored, 1);
    ASSERT_EQ(recorder.reports.size(), 2u);
    EXPECT_EQ(recorder.reports[0].scoreIndex, 2);  // the match record
    EXPECT_EQ(recorder.reports[0].gem, nullptr);
    EXPECT_EQ(recorder.reports[1].scoreIndex, gem->GetId());  // the bonus record
    EXPECT_EQ(recorder.reports[1].points, 50);
    EXPECT_EQ(gem->GetBonusPoints(), 0);
}

// An ordinary destroyed gem is reported with this flag off; the multiplier kind alone turns it on
// here, as the gem has no bonus.
TEST_F(ScoreKeeperTest, MultiplierGemAwardIsFlagged) {
    Gem* gem = tb.At(6, 6);
    gem->SetKind(kGemMultiplier, true);
    gem->SetProtectTicks(0);
    gem->SetPoints(1000);
    gem->SetHitState(true);
    keeper->ScoreDestroyedDudu(tb.board.GetCells());
    ASSERT_EQ(recorder.reports.size(), 1u);
    EXPECT_TRUE(recorder.reports[0].gemAward);
}

// The last hurrah has not been started here: passing no gem is what earns the tag and the last
// hurrah total. The points belong to no match or gem, so they reach the total through the extra
// total. The report still carries a gem, at column 0, which lets a handler read it without a null
// check.
TEST_F(ScoreKeeperTest, AwardWithoutGemCountsAsLastHurrah) {
    keeper->AddScore(1250, nullptr);
    ASSERT_EQ(keeper->GetValues().size(), 1u);
    EXPECT_EQ(TagsOf(0), (std::vector<std::string>{"LastHurrah"}));
    EXPECT_EQ(keeper->GetLastHurrahTotal(), 1250);
    EXPECT_EQ(keeper->GetExtraTotal(), 1250);
    EXPECT_EQ(keeper->GetTotal(), 1250);
    ASSERT_EQ(recorder.reports.size(), 1u);
    EXPECT_EQ(recorder.reports[0].scoreIndex, 0);
    EXPECT_NE(recorder.reports[0].gem, nullptr);
    EXPECT_FLOAT_EQ(recorder.reports[0].x, 0.0f);
    EXPECT_EQ(recorder.reports[0].points, 1250);
}

// A match number comes first and books the award on that match; otherwise the destroyer's record
// takes it. The second award is doubled by multiplier level 2, so the total is 100 + 200 = 300.
// Unlike the walk over destroyed dudu, the report gives the gem's own position and colour.
TEST_F(ScoreKeeperTest, AwardWithGemGoesToItsMatchOrItsDestroyer) {
    keeper->EnsureScoreObjects(tb.board.GetNextGemId(), 1, 0);
    Gem* matched = tb.At(0, 0);
    matched->SetMatchNumber(0);
    keeper->AddScore(100, matched);
    EXPECT_EQ(keeper->GetMatchScores()[0]->GetTotal(), 100);

    Gem* blasted = tb.At(1, 1);
    Gem* flame = tb.At(2, 2);
    blasted->SetDestroyerId(flame->GetId());
    ctx.gemMultiplierLevel = 2;
    keeper->AddScore(100, blasted);
    EXPECT_EQ(keeper->GetGemScores()[static_cast<size_t>(flame->GetId())]->GetRawTotal(), 200);

    ASSERT_EQ(recorder.reports.size(), 2u);
    EXPECT_EQ(recorder.reports[1].scoreIndex, flame->GetId());
    EXPECT_EQ(recorder.reports[1].gem, blasted);
    EXPECT_FLOAT_EQ(recorder.reports[1].x, 1.0f);  // the gem's own position
    EXPECT_EQ(recorder.reports[1].color, blasted->GetColor());
    EXPECT_EQ(keeper->GetTotal(), 300);
    EXPECT_EQ(keeper->GetLastHurrahTotal(), 0);
}

// A float holds whole numbers exactly only up to 2^24 = 16777216, so adding the match's 1 is
// rounded away. Summing in integers or doubles would give 16777217 and change the score.
TEST_F(ScoreKeeperTest, TotalAddsGemScoresInSinglePrecision) {
    keeper->EnsureScoreObjects(1, 1, 0);
    keeper->GetMatchScores()[0]->AddPoints(1, 0, true);
    keeper->GetGemScores()[0]->AddPoints(16777216, 0, true, false);
    EXPECT_EQ(keeper->GetTotal(), 16777216);  // 16777217 is not a float
}

// The total the keeper keeps as awards arrive is, after every award, the walk it has always made:
// match totals summed, then each gem total added in single precision and truncated, newest first.
TEST_F(ScoreKeeperTest, TheKeptTotalIsTheSinglePrecisionWalkAfterEveryAward) {
    // Rounding depends on the order of the additions, so this walk must go from the last
    // accumulator to the first. Match totals are summed as integers, each gem total passes through
    // a float, and the extra total is added after the last rounding.
    const auto walk = [this] {
        int64_t s = 0;
        const auto& matches = keeper->GetMatchScores();
        const auto& gems = keeper->GetGemScores();
        for (auto it = matches.rbegin(); it != matches.rend(); ++it) s += (*it)->GetTotal();
        for (auto it = gems.rbegin(); it != gems.rend(); ++it) {
            s = ScoreArithmetic::TruncToInt64((*it)->GetTotal() + static_cast<float>(s));
        }
        return s + keeper->GetExtraTotal();
    };
    // Small awards, then awards that carry the sums past what a float holds exactly, then a
    // negative one, an accumulator reset by its pool and a keeper reset.
    const int awards[] = {50, 250, 1000, -30, 4000000, 7000001, 3, 9000000, -16000000, 123457};
    // The seed is fixed and unsigned arithmetic wraps by definition, so each run makes the same
    // awards and a failing award number can be found again.
    uint32_t pick = 12345;
    for (int round = 0; round < 2; ++round) {
        // Reset at the end of a round empties the accumulator lists, so they must be made anew
        // before they are indexed.
        keeper->EnsureScoreObjects(40, 12, 0);
        for (int i = 0; i < 400; ++i) {
            pick = pick * 1103515245u + 12345u;
            // The first 200 awards use only the four small amounts and stay far below 2^24, where
            // every sum is exact; after that the large ones join in and rounding begins.
            const int points = awards[(pick >> 8) % (i < 200 ? 4 : 10)];
            if ((pick >> 20) % 3 == 0) {
                keeper->GetMatchScores()[(pick >> 4) % 12]->AddPoints(points, 0, false);
            } else {
                keeper->GetGemScores()[(pick >> 4) % 40]->AddPoints(points, 0, false, true);
            }
            // This change, like the AddPoints calls above, is made on the accumulator and not
            // through the keeper, yet the kept total must follow it.
            if (i == 300) keeper->GetGemScores()[7]->Reset();
            if (i % 50 == 0) keeper->AddScore(points, nullptr);
            ASSERT_EQ(keeper->GetTotal(), walk()) << "award " << i << " of round " << round;
        }
        keeper->Reset();
        EXPECT_EQ(keeper->GetTotal(), 0);
    }
}

// The tag is added ahead of the usual one, so it is first on the base, speed and cascade values
// alike. Their sum, 250 + 0 + 0, counts towards the last hurrah total.
TEST_F(ScoreKeeperTest, LastHurrahTagsTheTickAwards) {
    lastHurrah.Start();
    NewMove();
    keeper->ScoreMatches({NewMatch(Row(0, 0, 3), 0, 0)});
    for (size_t i = 0; i < keeper->GetValues().size(); ++i) {
        EXPECT_EQ(TagsOf(i)[0], "LastHurrah") << i;
    }
    EXPECT_EQ(keeper->GetLastHurrahTotal(), 250);
}

// Only accumulators 0 and 1 exist, so number 5 must be ignored rather than create one. Once the
// last hurrah runs, level 4 is no longer taken over and the multiplier stays at 1.
TEST_F(ScoreKeeperTest, MatchMultiplierFollowsTheMultiplierLevelOutsideTheLastHurrah) {
    keeper->EnsureScoreObjects(0, 2, 0);
    ctx.gemMultiplierLevel = 4;
    keeper->ApplyMatchMultiplier(0);
    keeper->ApplyMatchMultiplier(5);  // no accumulator: nothing
    EXPECT_EQ(keeper->GetMatchScores()[0]->GetMatchMultiplier(), 4);
    lastHurrah.Start();
    keeper->ApplyMatchMultiplier(1);
    EXPECT_EQ(keeper->GetMatchScores()[1]->GetMatchMultiplier(), 1);
}

// Everything runs through the tick's entry point here: the fake context supplies the matches and
// their count, and the clock, advanced 30 ticks, supplies the time stamped on the values. No
// accumulators are made beforehand; the update creates one for each of the 64 gems.
TEST_F(ScoreKeeperTest, UpdateScoresTheTickAndStampsTheClockTime) {
    for (int i = 0; i < 30; ++i) timer.Update();
    MoveData* move = NewMove();
    ctx.matchesThisTick = {NewMatch(Row(0, 0, 3), 0, move->moveId)};
    ctx.matchCount = 1;
    keeper->Update(false);
    EXPECT_EQ(keeper->GetTime(), 30);
    EXPECT_EQ(keeper->GetMatchesThisTick(), 1);
    EXPECT_EQ(ctx.awardCoinsCalls, 1);
    EXPECT_EQ(keeper->GetGemScores().size(), 64u);
    EXPECT_EQ(keeper->GetValues()[0]->GetTime(), 30);
    EXPECT_EQ(keeper->GetTotal(), 250);
}

// The argument tells whether the board has settled. While it is false the marks must stay, because
// a gem still falling may yet join a cascade of its move; once it is true and the tick has no
// matches, the marks go back to -1, -1 and 0 and the cascade closes.
TEST_F(ScoreKeeperTest, SettledBoardWithoutMatchesClearsMoveMarks) {
    NewMove();
    keeper->EnsureScoreObjects(0, 0, 1);
    Gem* gem = tb.At(3, 3);
    gem->SetMoveId(0);
    gem->SetMatchNumber(4);
    gem->SetStamp(9);
    keeper->Update(false);
    EXPECT_EQ(gem->GetMoveId(), 0);
    keeper->Update(true);
    EXPECT_EQ(gem->GetMoveId(), -1);
    EXPECT_EQ(gem->GetMatchNumber(), -1);
    EXPECT_EQ(gem->GetStamp(), 0);
    EXPECT_FALSE(keeper->GetCascadeScores()[0]->IsOpen());
}

// Handlers outlive a round: the award of 7 after the reset is still heard. Removing the same
// handler a second time must do nothing. The fixture's own address serves as the modifier merely
// because any pointer will do.
TEST_F(ScoreKeeperTest, ResetEmptiesTheRoundButKeepsHandlers) {
    NewMove();
    keeper->AddCellModifier("0x0", this);
    keeper->ScoreMatches({NewMatch(Row(0, 0, 3), 0, 0)});
    keeper->AddScore(5, nullptr);
    keeper->Reset();
    EXPECT_EQ(keeper->GetTotal(), 0);
    EXPECT_TRUE(keeper->GetValues().empty());
    EXPECT_TRUE(keeper->GetMatchScores().empty());
    EXPECT_FALSE(keeper->HasCellModifier("0x0"));
    keeper->AddScore(7, nullptr);
    EXPECT_EQ(recorder.reports.back().points, 7);
    keeper->RemoveHandler(&recorder);
    keeper->RemoveHandler(&recorder);
    const size_t before = recorder.reports.size();
    keeper->AddScore(7, nullptr);
    EXPECT_EQ(recorder.reports.size(), before);
}

// A gem with no id yet (-1) and a null pointer are refused without changing the count.
TEST(CascadeScoreTest, CountsEachGemOnce) {
    CascadeScore cascade;
    Gem a, b, unplaced;
    a.SetId(3);
    b.SetId(40);
    EXPECT_TRUE(cascade.AddGem(&a));
    EXPECT_FALSE(cascade.AddGem(&a));
    EXPECT_TRUE(cascade.AddGem(&b));
    EXPECT_FALSE(cascade.AddGem(&unplaced));  // id -1
    EXPECT_FALSE(cascade.AddGem(nullptr));
    EXPECT_EQ(cascade.GetGemCount(), 2);
    cascade.Reset();
    EXPECT_EQ(cascade.GetGemCount(), 0);
    EXPECT_TRUE(cascade.IsOpen());
    EXPECT_TRUE(cascade.AddGem(&a));
}

// Adding the same tag twice keeps both, so tags form a list and not a set. The value is read after
// its release on purpose: the pool keeps the object and has already emptied it.
TEST(ScoreValueTest, TagsAndReset) {
    ScoreValuePool pool;
    ScoreValue* v = pool.AcquireTyped(10, 20);
    v->AddTag(ScoreTags::kBase);
    v->AddTag(ScoreTags::kBase);
    EXPECT_TRUE(v->HasTag("Base"));
    EXPECT_FALSE(v->HasTag("Bonus"));
    EXPECT_EQ(v->GetTags().size(), 2u);
    pool.Release(v);
    EXPECT_EQ(v->GetPoints(), 0);
    EXPECT_TRUE(v->GetTags().empty());
}

// Tags come back in the order they were added, whether they are the keeper's own constants, the
// same text from elsewhere, other text, or more than an award usually carries.
TEST(ScoreValueTest, TagsKeepTheirOrder) {
    // These strings hold their text at addresses other than the keeper's constants, so a tag
    // compared by pointer alone would be missed. They outlive the loop, which keeps the c_str()
    // pointers valid.
    const std::string baseText = "Base";
    const std::string custom = "Custom";
    const std::vector<std::vector<const char*>> cases = {
        {ScoreTags::kLastHurrah, ScoreTags::kBase, ScoreTags::kMultiplied},
        {ScoreTags::kBonus, custom.c_str(), ScoreTags::kSpeed, custom.c_str()},
        {baseText.c_str(), ScoreTags::kBase, ScoreTags::kSpeed, ScoreTags::kCascade, ScoreTags::kNotMultiplied,
         ScoreTags::kBonus},
        {"Other"},
    };
    for (const std::vector<const char*>& tags : cases) {
        ScoreValue v;
        for (const char* tag : tags) v.AddTag(tag);
        const std::vector<std::string> expected(tags.begin(), tags.end());
        EXPECT_EQ(v.GetTags(), expected);
        // Each known tag is checked both ways: present when the case lists it and absent when it
        // does not, so a wrong match between two constants also fails.
        for (const char* tag : ScoreTags::kAll) {
            EXPECT_EQ(v.HasTag(tag), std::find(expected.begin(), expected.end(), tag) != expected.end()) << tag;
        }
        EXPECT_EQ(v.HasTag(custom), std::find(expected.begin(), expected.end(), custom) != expected.end());
        EXPECT_FALSE(v.HasTag("Missing"));
        v.Reset();
        EXPECT_TRUE(v.GetTags().empty());
        EXPECT_FALSE(v.HasTag(baseText));
    }
}

}  // namespace
}  // namespace KruspCore
