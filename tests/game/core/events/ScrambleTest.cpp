// The two board-wide rearrangements: the scramble (rows shuffled until the board shows a match)
// and the unscramble (the board sorted by colour in a spiral or in blocks), both holding the board
// while the dudu glide to their new cells.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/core/actions/BoostV2.h"
#include "game/core/actions/BoostV2Logic.h"
#include "game/core/actions/IBoostV2Handler.h"
#include "game/core/events/ActionQueue.h"
#include "game/core/events/ScrambleEvent.h"
#include "game/core/events/UnScrambleEvent.h"
#include "game/core/matching/MatchSet.h"
#include "game/core/random/KruspRNGManager.h"
#include "game/core/random/KruspRandom.h"
#include "game/core/support/Point2D.h"
#include "tests/game/core/EngineTestSupport.h"

namespace KruspTest {
namespace {

using KruspCore::Gem;

// Cells are numbered row by row, so index 13 is row 1, column 5. ScrambleBoard and UnScrambleBoard
// are called for their effect alone; the tests then look for the event among the engine's blocking
// events to read its progress.
class ScrambleTest : public EngineTest {
protected:
    // A round on the quiet board whose first tick has passed, so the board is ready.
    void Ready(int seed = 2024) {
        StartRound(seed);
        Lay(kQuietBoard);
        Tick();
        ASSERT_TRUE(engine->IsBoardReady());
        ASSERT_FALSE(engine->HasBlockingEvents());
    }

    // Asks the board itself for matches without changing it. The match sets come from the engine's
    // pool and have to go back there, so the answer is taken before the list is released.
    bool BoardShowsAMatch() {
        std::vector<KruspCore::MatchSet*> sets;
        engine->GetBoard()->FindMatches(sets);
        const bool any = !sets.empty();
        engine->GetMatchSetPool()->ReleaseList(sets, true);
        return any;
    }

    // Compares gems by address and ignores their order within a row: two results are equal exactly
    // when every gem is still in the row it was in, wherever it stands there.
    std::vector<std::set<Gem*>> RowSets() {
        std::vector<std::set<Gem*>> rows(8);
        for (int i = 0; i < 64; ++i) rows[static_cast<size_t>(i / 8)].insert(engine->GetGemAtIndex(i));
        return rows;
    }

    // Gives the first scramble among the blocking events, or null when none is there, which the
    // callers check before using it.
    KruspCore::ScrambleEvent* RunningScramble() {
        for (KruspCore::IKruspEvent* event : engine->GetBlockingEvents()) {
            if (auto* scramble = dynamic_cast<KruspCore::ScrambleEvent*>(event)) return scramble;
        }
        return nullptr;
    }
    KruspCore::UnScrambleEvent* RunningUnScramble() {
        for (KruspCore::IKruspEvent* event : engine->GetBlockingEvents()) {
            if (auto* unscramble = dynamic_cast<KruspCore::UnScrambleEvent*>(event)) return unscramble;
        }
        return nullptr;
    }
};

TEST_F(ScrambleTest, NothingHappensBeforeTheBoardIsReady) {
    // A new game without a single tick is not ready yet. Both calls must then be ignored entirely:
    // an event left behind or matching switched off would hold up the round before it begins.
    engine->NewGame(5, false, false, 0);
    ASSERT_FALSE(engine->IsBoardReady());
    engine->ScrambleBoard("Shuffle");
    engine->UnScrambleBoard("Sort");
    EXPECT_FALSE(engine->HasBlockingEvents());
    EXPECT_TRUE(engine->IsMatchingEnabled());
}

TEST_F(ScrambleTest, AScrambleShufflesWithinRowsUntilAMatchShowsAndGlidesTheDuduThere) {
    Ready();
    const auto rowsBefore = RowSets();
    std::vector<std::pair<float, float>> positions;
    for (int i = 0; i < 64; ++i) positions.emplace_back(engine->GetGemAtIndex(i)->GetX(), engine->GetGemAtIndex(i)->GetY());
    logger.lines.clear();
    // The shuffle draws on the effect stream. Its draw count is compared before and after, because
    // a changed number of draws would shift every later result on that stream.
    KruspCore::KruspRandom* stream = engine->GetRandom(KruspCore::KruspRNGManager::kEffectStream);
    const int drawsBefore = stream->GetDrawCount();

    engine->ScrambleBoard("Shuffle");
    // No tick has passed since the call, so the shuffle is done at once in the cells; just the
    // visible glide takes time.
    KruspCore::ScrambleEvent* scramble = RunningScramble();
    ASSERT_NE(scramble, nullptr);
    EXPECT_FALSE(engine->IsMatchingEnabled());
    EXPECT_TRUE(BoardShowsAMatch());
    EXPECT_EQ(RowSets(), rowsBefore) << "dudu stay in their rows";
    // Seven draws per row of eight idle dudu, for every attempt.
    EXPECT_GE(scramble->GetAttempts(), 1);
    // Eight rows of seven draws make 56 for an attempt, so two attempts would give 112 draws and
    // as many replay lines.
    EXPECT_EQ(stream->GetDrawCount() - drawsBefore, 56 * scramble->GetAttempts());
    EXPECT_EQ(logger.Count("\nREPLAY : ScrambleDudu"), 56 * scramble->GetAttempts());

    // Display positions have not moved yet; each gem's points say where it comes from and goes.
    for (int i = 0; i < 64; ++i) {
        Gem* gem = engine->GetGemAtIndex(i);
        // The points are looked up by gem id and not by cell, since the gem has already changed
        // cells.
        const KruspCore::Point2D* to = scramble->GetToPoint(gem->GetId());
        ASSERT_NE(to, nullptr);
        EXPECT_EQ(to->GetX(), static_cast<float>(i % 8));
        EXPECT_EQ(to->GetY(), static_cast<float>(i / 8));
        const KruspCore::Point2D* from = scramble->GetFromPoint(gem->GetId());
        ASSERT_NE(from, nullptr);
        EXPECT_EQ(from->GetX(), gem->GetX());
    }

    // Halfway through, a gem that moved stands between its cells; on the 40th tick it arrives.
    Tick(20);
    ASSERT_EQ(scramble->GetTicksLeft(), 20);
    for (int i = 0; i < 64; ++i) {
        Gem* gem = engine->GetGemAtIndex(i);
        const KruspCore::Point2D* from = scramble->GetFromPoint(gem->GetId());
        // A gem going from column 2 to column 6 stands at (2 + 6) * 0.5 = 4 now. The row needs no
        // such check, as gems stay in their rows.
        EXPECT_FLOAT_EQ(gem->GetX(), (from->GetX() + static_cast<float>(i % 8)) * 0.5f);
    }
    EXPECT_FALSE(engine->IsMatchingEnabled());
    // This makes 39 ticks of the 40, the last moment at which the event must still hold matching
    // off.
    Tick(19);
    EXPECT_FALSE(scramble->IsFinished());
    Tick(1);
    EXPECT_TRUE(scramble->IsFinished());
    EXPECT_TRUE(engine->IsMatchingEnabled());
}

TEST_F(ScrambleTest, AScrambleThatFindsNoMatchInFiftyAttemptsLeavesTheBoardAsItWas) {
    Ready();
    // Only the top row can move, and no order of its five colours lines three up anywhere.
    for (int i = 8; i < 64; ++i) engine->GetGemAtIndex(i)->SetTimer(5.0f);
    // The copy holds gem pointers, so comparing it later checks that the very same gems are back
    // in the same cells, not merely the same colours.
    std::vector<Gem*> before = engine->GetBoard()->GetCells();
    KruspCore::KruspRandom* stream = engine->GetRandom(KruspCore::KruspRNGManager::kEffectStream);
    const int drawsBefore = stream->GetDrawCount();

    engine->ScrambleBoard("Shuffle");
    KruspCore::ScrambleEvent* scramble = RunningScramble();
    ASSERT_NE(scramble, nullptr);
    EXPECT_EQ(scramble->GetAttempts(), KruspCore::ScrambleEvent::kMaxAttempts);
    // The seven rows held by timers are left out of the shuffle and cost no draws, so an attempt
    // takes 7 draws here instead of 56.
    EXPECT_EQ(stream->GetDrawCount() - drawsBefore, 7 * KruspCore::ScrambleEvent::kMaxAttempts);
    EXPECT_EQ(engine->GetBoard()->GetCells(), before);
    for (int i = 0; i < 8; ++i) {
        Gem* gem = engine->GetGemAtIndex(i);
        // The cell array and the column kept in the gem are separate records of one place, and
        // both must be restored.
        EXPECT_EQ(gem->GetColumn(), i);
        // Equal start and end points mean that the event still runs its time but no gem in this
        // row glides.
        EXPECT_EQ(scramble->GetToPoint(gem->GetId())->GetX(), scramble->GetFromPoint(gem->GetId())->GetX());
    }
}

TEST_F(ScrambleTest, AScrambleTimeOfZeroEndsOnTheFirstTick) {
    Ready();
    engine->GetConfig()->scrambleDuration = 0;
    engine->ScrambleBoard("Shuffle");
    KruspCore::ScrambleEvent* scramble = RunningScramble();
    ASSERT_NE(scramble, nullptr);
    Tick();
    EXPECT_TRUE(scramble->IsFinished());
    EXPECT_TRUE(engine->IsMatchingEnabled());
    // With no ticks to glide in, the gems have to jump to their cells; finishing alone would leave
    // them drawn at their old places.
    for (int i = 0; i < 64; ++i) EXPECT_EQ(engine->GetGemAtIndex(i)->GetX(), static_cast<float>(i % 8));
}

// ---- Unscramble ----------------------------------------------------------------------------

// A seed whose first draw on the scramble stream picks the spiral (true) or the blocks.
int SeedFor(bool spiral) {
    // Tries seeds from 1 upwards and returns the first whose opening draw has the wanted parity,
    // even for the spiral and odd for the blocks. This repeats the choice the unscramble makes, so
    // a change to that draw, or another draw placed before it on the stream, must be followed
    // here.
    for (int seed = 1;; ++seed) {
        KruspCore::KruspRandom stream(nullptr);
        stream.Seed(seed);
        if ((stream.NextIntInRange(0.0f, 2.0f) % 2 == 0) == spiral) return seed;
    }
}

// 40 red, then 24 blue, cell by cell.
std::string RedAndBlue() { return std::string(40, 'R') + std::string(24, 'B'); }

// Writes one character per cell in the order given: a dot for an empty cell, a star for kinds from
// kGemFlame up, otherwise the colour's letter, with colour 1 as R and 5 as B. The kind is tested
// first, so a special gem does not show its colour.
std::string ColoursInOrder(KruspLogic& engine, const std::vector<int>& cells) {
    std::string out;
    for (int cell : cells) {
        const Gem* gem = engine.GetGemAtIndex(cell);
        out += gem == nullptr ? '.' : (gem->GetKind() >= KruspCore::kGemFlame ? '*' : "-ROYGBPW*"[gem->GetColor()]);
    }
    return out;
}

TEST(UnScrambleLayoutTest, SpiralRunsClockwiseToTheCentreAndFirstPartsTakeSixTenths) {
    const std::vector<int>& spiral = KruspCore::UnScrambleEvent::SpiralCells();
    ASSERT_EQ(spiral.size(), 64u);
    EXPECT_EQ(std::set<int>(spiral.begin(), spiral.end()).size(), 64u);
    // Along the top row, down the right edge to 63, then back along the bottom row from 62.
    const std::vector<int> start{0, 1, 2, 3, 4, 5, 6, 7, 15, 23, 31, 39, 47, 55, 63, 62};
    EXPECT_TRUE(std::equal(start.begin(), start.end(), spiral.begin()));
    // The outer ring takes 8 + 7 + 7 + 6 = 28 cells, so index 28 is the first one inside it, and 9
    // = 1 * 8 + 1.
    EXPECT_EQ(spiral[28], 9) << "the second ring starts at row 1, column 1";
    EXPECT_EQ(spiral[63], 4 * 8 + 3) << "the last cell is row 4, column 3";
    // Six tenths are rounded down: 24 gives 14.4 and so 14, 64 gives 38.4 and so 38, and a single
    // gem gives 0, which leaves it wholly to the rest.
    const struct {
        int n, part;
    } parts[] = {{5, 3}, {1, 0}, {0, 0}, {40, 24}, {24, 14}, {10, 6}, {64, 38}};
    for (const auto& p : parts) EXPECT_EQ(KruspCore::UnScrambleEvent::FirstPartSize(p.n), p.part) << p.n;
}

TEST_F(ScrambleTest, TheSpiralLayoutPutsFirstPartsBeforeTheRest) {
    Ready(SeedFor(true));
    // Laid after Ready, because Ready puts down the quiet board itself.
    Lay(RedAndBlue());
    engine->UnScrambleBoard("Sort");
    KruspCore::UnScrambleEvent* unscramble = RunningUnScramble();
    ASSERT_NE(unscramble, nullptr);
    ASSERT_TRUE(unscramble->UsedSpiral());
    EXPECT_FALSE(engine->IsMatchingEnabled());
    // Red's first part is 24 of 40 and blue's is 14 of 24; the rests of 16 and 10 follow in the
    // same order, which fills the 64 cells.
    EXPECT_EQ(ColoursInOrder(*engine, KruspCore::UnScrambleEvent::SpiralCells()),
              std::string(24, 'R') + std::string(14, 'B') + std::string(16, 'R') + std::string(10, 'B'));
}

TEST_F(ScrambleTest, TheBlockLayoutAlternatesRunsAndSpreadsTheLastGroup) {
    Ready(SeedFor(false));
    Lay(RedAndBlue());
    engine->UnScrambleBoard("Sort");
    ASSERT_FALSE(RunningUnScramble()->UsedSpiral());
    // Two groups: every second run is blue (the smaller group), runs of 8 while two groups remain,
    // one narrow red run where red follows red.
    std::vector<int> cells(64);
    for (int i = 0; i < 64; ++i) cells[static_cast<size_t>(i)] = i;
    // Blue's 24 are used up by its third run, so what is left of red fills the end: 8 + 4 + 28 =
    // 40.
    EXPECT_EQ(ColoursInOrder(*engine, cells), std::string(8, 'B') + std::string(8, 'R') + std::string(8, 'B') +
                                                  std::string(4, 'R') + std::string(8, 'B') + std::string(28, 'R'));
}

TEST_F(ScrambleTest, TheBlockLayoutOpensWithTheSpecialDuduAndStartsWithTheSmallestColour) {
    {
        Ready(SeedFor(false));
        Lay(kQuietBoard);  // five colours of 13, 13, 13, 13 and 12 dudu
        // Deliberately not in ascending order, so the sorted opening run below cannot come from
        // the order in which they were placed. That check also relies on the four kinds having
        // consecutive values from kGemFlame on.
        const int kinds[] = {KruspCore::kGemDazuzuzAzuri, KruspCore::kGemFlame, KruspCore::kGemHypercube,
                             KruspCore::kGemStar};
        const int cells[] = {9, 20, 41, 62};
        for (int i = 0; i < 4; ++i) engine->GetGemAtIndex(cells[i])->SetKind(kinds[i], true);
        engine->UnScrambleBoard("Sort");
        ASSERT_FALSE(RunningUnScramble()->UsedSpiral());
        // 64 / 4 = a period of 16: the first run is the four special dudu, smallest kind first.
        for (int i = 0; i < 4; ++i) EXPECT_EQ(engine->GetGemAtIndex(i)->GetKind(), KruspCore::kGemFlame + i) << i;
        for (int i = 4; i < 64; ++i) EXPECT_LT(engine->GetGemAtIndex(i)->GetKind(), KruspCore::kGemFlame) << i;
    }
    {
        // A new engine gives the second layout a fresh round, with the scramble stream again at
        // its first draw. Pointers into the old engine must not be used past this line.
        engine = std::make_unique<KruspLogic>(&logger);
        Ready(SeedFor(false));
        // 10 red, then 9 of each other colour: seven groups, so the period is 7 and runs are 4.
        std::string board = std::string(10, 'R');
        for (char c : std::string("OYGBPW")) board += std::string(9, c);
        Lay(board);
        engine->UnScrambleBoard("Sort");
        ASSERT_FALSE(RunningUnScramble()->UsedSpiral());
        std::vector<int> first{0, 1, 2, 3, 4};
        const std::string opening = ColoursInOrder(*engine, first);
        // The smallest group (the last after sorting) opens with a run of four.
        EXPECT_EQ(opening.substr(0, 4), std::string(4, opening[0]));
        // Six colours tie at nine gems, so the test leaves open which of them starts and just
        // rules out red, the largest group. The fifth cell must already belong to the next run.
        EXPECT_NE(opening[0], 'R');
        EXPECT_NE(opening[4], opening[0]);
    }
}

// Counts the feedback a boost's listeners get.
class FeedbackListener : public KruspCore::IBoostV2Handler {
public:
    // Keeps whole queues rather than a count, so a test can check both how often the boost was
    // told and what it was told.
    void HandleBoostFeedbackQueue(const KruspCore::BoostFeedbackQueue& queue) override { queues.push_back(queue); }
    std::vector<KruspCore::BoostFeedbackQueue> queues;
};

TEST_F(ScrambleTest, TheUnscrambleGlidesSettlesAndTellsItsBoostOnce) {
    Ready(SeedFor(true));
    KruspCore::BoostV2 boost(engine.get());
    // The id has to equal the name passed to UnScrambleBoard below, which is what ties the event
    // to this boost.
    boost.SetId("Sort");
    engine->GetBoostLogic()->SetBoosts({&boost});
    FeedbackListener listener;
    boost.AddFeedbackListener(&listener);
    // One special gem on the board gives the feedback a second record besides the one for the
    // board effect.
    engine->GetGemAtIndex(10)->SetKind(KruspCore::kGemStar, true);

    engine->UnScrambleBoard("Sort");
    KruspCore::UnScrambleEvent* unscramble = RunningUnScramble();
    ASSERT_NE(unscramble, nullptr);
    // These 20 ticks use up the move time exactly, so the gems must stand on whole cell positions,
    // with no remainder from the glide.
    Tick(20);
    EXPECT_EQ(unscramble->GetMoveTicksLeft(), 0);
    for (int i = 0; i < 64; ++i) {
        EXPECT_EQ(engine->GetGemAtIndex(i)->GetX(), static_cast<float>(i % 8)) << i;
        EXPECT_EQ(engine->GetGemAtIndex(i)->GetY(), static_cast<float>(i / 8)) << i;
    }
    EXPECT_TRUE(listener.queues.empty()) << "told on the first tick after the move";
    Tick();
    ASSERT_EQ(listener.queues.size(), 1u);
    const KruspCore::BoostFeedbackQueue& queue = listener.queues.front();
    ASSERT_EQ(queue.size(), 2u) << "the board-effect record and the one special gem";
    EXPECT_EQ(queue[0]->kind, 7);
    EXPECT_EQ(queue[0]->firstValue, 2);
    EXPECT_EQ(queue[1]->gem->GetKind(), KruspCore::kGemStar);
    // 20 + 1 + 38 = 59 ticks so far, one short of the 60 that moving and settling take together.
    Tick(38);
    EXPECT_FALSE(unscramble->IsFinished());
    EXPECT_FALSE(engine->IsMatchingEnabled());
    Tick();
    EXPECT_TRUE(unscramble->IsFinished()) << "20 ticks moving and 40 settling";
    EXPECT_TRUE(engine->IsMatchingEnabled());
    EXPECT_EQ(listener.queues.size(), 1u);
}

TEST_F(ScrambleTest, ZeroMoveAndSettleTimesEndAtOnceAndAnUnnamedUnscrambleTellsNobody) {
    Ready(SeedFor(false));
    engine->GetConfig()->unscrambleDuration = 0;
    engine->GetConfig()->unscrambleSettleDuration = 0;
    engine->UnScrambleBoard("");
    KruspCore::UnScrambleEvent* unscramble = RunningUnScramble();
    ASSERT_NE(unscramble, nullptr);
    // A single tick has to pass through both the move and the settling, and leave no notification
    // waiting, since an empty name has no boost to tell.
    Tick();
    EXPECT_TRUE(unscramble->IsFinished());
    EXPECT_FALSE(unscramble->IsNotifyPending());
    EXPECT_TRUE(engine->IsMatchingEnabled());
    EXPECT_FALSE(engine->HasBlockingEvents()) << "the board is free again";
    for (int i = 0; i < 64; ++i) EXPECT_EQ(engine->GetGemAtIndex(i)->GetX(), static_cast<float>(i % 8)) << i;
}

TEST_F(ScrambleTest, TheLayoutIsDrawnOnTheScrambleStreamSoTheSameRoundLaysItOutAlike) {
    // Two seeds cover both layouts, and the third is one whose layout was not picked beforehand.
    for (int seed : {SeedFor(true), SeedFor(false), 31337}) {
        std::string layouts[2];
        for (std::string& layout : layouts) {
            engine = std::make_unique<KruspLogic>(&logger);
            Ready(seed);
            KruspCore::KruspRandom* stream = engine->GetRandom(KruspCore::KruspRNGManager::kEffectStream);
            const int before = stream->GetDrawCount();
            engine->UnScrambleBoard("Sort");
            // The choice of layout is the one draw made; placing the gems takes none, so the
            // stream moves on equally far for either layout.
            EXPECT_EQ(stream->GetDrawCount(), before + 1);
            std::vector<int> cells(64);
            for (int i = 0; i < 64; ++i) cells[static_cast<size_t>(i)] = i;
            layout = ColoursInOrder(*engine, cells);
        }
        EXPECT_EQ(layouts[0], layouts[1]) << "seed " << seed;
    }
}

TEST_F(ScrambleTest, AnUnscrambleOfABoardWithEmptyCellsPutsEveryGemInOneCell) {
    Ready(SeedFor(true));
    // Dudu held by a running timer keep the refill away, so the two cells stay empty.
    engine->GetGemAtIndex(0)->StartTimer(100.0f);
    Gem* gone1 = engine->GetGemAtIndex(9);
    Gem* gone2 = engine->GetGemAtIndex(50);
    gone1->SetShattered(true);
    gone2->SetShattered(true);
    // Called directly instead of through a tick, so the shattered gems leave the cells and the
    // columns close up before the sort. From here on the two pointers are compared by address and
    // not followed.
    engine->GetBoard()->Collapse();
    engine->UnScrambleBoard("Sort");
    std::set<Gem*> seen;
    int empty = 0;
    for (int i = 0; i < 64; ++i) {
        Gem* gem = engine->GetGemAtIndex(i);
        if (gem == nullptr) {
            ++empty;
            continue;
        }
        EXPECT_TRUE(seen.insert(gem).second) << "a gem stands in two cells";
        // The row and column kept in the gem must name the cell it was found in; row 2, column 3
        // belongs to index 19.
        EXPECT_EQ(gem->GetRow() * 8 + gem->GetColumn(), i);
    }
    // The two gaps must survive the sort: 62 different gems in 64 cells, with neither of the
    // removed ones put back.
    EXPECT_EQ(empty, 2);
    EXPECT_EQ(seen.count(gone1) + seen.count(gone2), 0u);
}

}  // namespace
}  // namespace KruspTest
