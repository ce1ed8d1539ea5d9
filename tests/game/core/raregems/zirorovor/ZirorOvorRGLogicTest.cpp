// The Ziror Ovor rules: the three variants, the start on a board pattern, the attack clock with
// its ruby bonus, the attack choice, the hits, and the prestige attack that closes the round.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/core/api/KruspLogic.h"
#include "game/core/board/Board.h"
#include "game/core/board/BoardPatterns.h"
#include "game/core/clock/TimerLogic.h"
#include "game/core/gems/Gem.h"
#include "game/core/matching/MoveData.h"
#include "game/core/raregems/rules/RareDuduLogic.h"
#include "game/core/raregems/zirorovor/IZirorOvorRGLogicHandler.h"
#include "game/core/raregems/zirorovor/ZirorOvorAttackPatterns.h"
#include "game/core/raregems/zirorovor/ZirorOvorGemExplodeEvent.h"
#include "game/core/raregems/zirorovor/ZirorOvorRGLogic.h"
#include "game/core/support/PoolManager.h"
#include "tests/game/core/EngineTestSupport.h"
#include "tests/game/core/raregems/RareGemPowerDoubles.h"
#include "tests/game/core/raregems/RareGemTestSupport.h"

namespace KruspTest {
namespace {

using KruspCore::AttackPattern;
using KruspCore::Gem;
using KruspCore::ZirorOvorRGLogic;
using Cell = std::pair<int, int>;

// Log text that marks a draw made inside ChooseAttack. The choice test counts it before and after
// one call, so the difference is the number of draws that call made.
constexpr const char* kChooseTrace = "\nREPLAY : ZirorOvorRGLogic::ChooseAttack()";

// Keeps the announcements in the order they arrive. Equip clears the list before the round starts,
// so entry 0 is the intro and entry 1 is the first thing announced after it; that is why the loops
// below run while the size is under 2.
class AttackRecorder : public KruspCore::IZirorOvorRGLogicHandler {
public:
    void OnAttack(const std::string& name, int index) override { calls.emplace_back(name, index); }
    std::vector<std::pair<std::string, int>> calls;
};

// Plays a round with one equipped variant on the engine of the base fixture. The gem is looked up
// in the engine and not owned here, while the recorder and the name provider are lent to the
// engine by address.
class ZirorOvorTest : public EngineTest {
protected:
    void SetUp() override { Equip(KruspCore::ZirorOvorFirstRGLogic::kId); }
    void TearDown() override {
        // Both addresses belong to members of this fixture, so neither may stay registered once
        // the fixture is destroyed.
        if (gem != nullptr) gem->RemoveHandler(&recorder);
        engine->GetRareDuduLogic()->SetNameProvider(nullptr);
    }

    // A new round with that variant equipped and the recorder listening.
    void Equip(const std::string& id, bool listen = true) {
        // Detached before the new lookup, since the handler list accepts the same handler twice.
        // Equipping the same variant again would otherwise record each announcement two times.
        if (gem != nullptr) gem->RemoveHandler(&recorder);
        gem = dynamic_cast<ZirorOvorRGLogic*>(engine->GetRareDuduLogic()->FindRareGem(id));
        ASSERT_NE(gem, nullptr) << id;
        if (listen) gem->AddHandler(&recorder);
        // Must come before StartRound, which announces the intro; clearing afterwards would lose
        // that entry and shift all the indexes the tests rely on.
        recorder.calls.clear();
        names.name = id;
        engine->GetRareDuduLogic()->SetNameProvider(&names);
        StartRound();
    }
    // One round-clock step at that elapsed time.
    void ClockAt(int elapsed) {
        KruspCore::TimerLogic* timer = engine->GetTimerLogic();
        // The timer holds the time left while the tests count elapsed time, so elapsed 1 is stored
        // as the duration minus 1. The gem is then handed the very value the timer now holds.
        timer->SetRemaining(timer->GetDuration() - elapsed);
        gem->OnTimeChange(timer->GetRemaining());
    }
    // Red dudu taken off the board: the round's rubies.
    void AddRubies(int count) {
        // Takes the lowest ids still on the board and turns them red, whatever colour they had.
        // Dudu already off the board are skipped, so a second call adds new rubies, and the loop
        // ends early if the ids run out.
        for (int id = 0; id < board().GetNextGemId() && count > 0; ++id) {
            Gem* g = board().GetGemById(id);
            if (g == nullptr || g->IsShattered()) continue;
            g->SetColor(1);
            g->SetShattered(true);
            --count;
        }
    }
    // Turns a pattern into a set of cells, which can be compared directly with what HitCells finds
    // on the board.
    std::set<Cell> CellsOf(const AttackPattern& pattern) {
        std::set<Cell> cells;
        for (int r = 0; r < 8; ++r) {
            for (int c = 0; c < 8; ++c) {
                if (pattern.IsSet(r, c)) cells.insert({r, c});
            }
        }
        return cells;
    }
    // Dudu that a hit has started to destroy.
    std::set<Cell> HitCells() {
        std::set<Cell> cells;
        for (int r = 0; r < 8; ++r) {
            for (int c = 0; c < 8; ++c) {
                const Gem* g = At(r, c);
                // A hit shows in one of two ways: the dudu has gone off already, or its timer is
                // running towards it, as with a multiplier dudu. Checking just one of them would
                // miss part of an attack.
                if (g != nullptr && (g->IsDetonated() || g->IsTimerRunning())) cells.insert({r, c});
            }
        }
        return cells;
    }
    // Red dudu of these cells taken off the board.
    void MakeRubies(const std::vector<Cell>& cells) {
        for (const Cell& cell : cells) {
            At(cell.first, cell.second)->SetColor(1);
            At(cell.first, cell.second)->SetShattered(true);
        }
    }
    // Drives the equipped gem to the warning state; returns the elapsed time it began.
    int ToWarning() {
        // Ending the intro lets the clock act; the first step then draws the due time and the step
        // at that time opens the warning. The due time must be read in between, because the
        // warning overwrites it with its own end.
        gem->EndAttack();
        ClockAt(1);
        const int due = gem->GetNextAttackTime();
        ClockAt(due);
        return due;
    }

    FixedRareGemName names{"zirorOvor"};
    AttackRecorder recorder;
    ZirorOvorRGLogic* gem = nullptr;
};

TEST_F(ZirorOvorTest, ThreeVariantsWithTheirIdsPatternsAndEventPools) {
    struct Case {
        const char* id;
        unsigned boardPatterns;
        int frames;
    };
    const Case cases[] = {{"zirorOvor", 5, 10}, {"zirorOvor2", 3, 10}, {"zirorOvor3", 3, 3}};
    const auto& pools = engine->GetPoolManager()->GetPools();
    for (const Case& c : cases) {
        auto* variant = dynamic_cast<ZirorOvorRGLogic*>(engine->GetRareDuduLogic()->FindRareGem(c.id));
        ASSERT_NE(variant, nullptr) << c.id;
        EXPECT_EQ(variant->GetId(), c.id);
        EXPECT_EQ(variant->GetBoardPatterns()->GetCount(), c.boardPatterns) << c.id << ": every text is 64 colours";
        EXPECT_EQ(variant->GetAttackPatterns()->GetPrestigeFrameCount(), c.frames);
        // The variant's event pool has to be one of those the pool manager lists, compared by
        // address and not by content.
        EXPECT_NE(std::find(pools.begin(), pools.end(), variant->GetEventPool()), pools.end());
        EXPECT_FALSE(variant->DropsSpecialDudu());
    }
}

TEST_F(ZirorOvorTest, TheRoundStartsOnADrawnBoardPatternWithTheIntro) {
    for (const char* id : {"zirorOvor", "zirorOvor2", "zirorOvor3"}) {
        // SetUp has already started a round and drawn a board, so the count is taken fresh for
        // each variant and must grow by exactly one.
        const int draws = logger.Count("\nREPLAY : getRandomBoard");
        Equip(id);
        EXPECT_EQ(logger.Count("\nREPLAY : getRandomBoard"), draws + 1) << id;
        EXPECT_EQ(gem->GetState(), KruspCore::kZirorOvorIntro);
        ASSERT_EQ(recorder.calls.size(), 1u);
        EXPECT_EQ(recorder.calls[0], std::make_pair(std::string("intro_attack"), 0));
        const KruspCore::BoardPattern pattern = gem->GetBoardPatterns()->GetCurrentPattern();
        ASSERT_EQ(pattern.size(), 8u);
        for (int i = 0; i < 64; ++i) {
            // The flat index runs along the rows: cell 19 is row 19 / 8 = 2, column 19 % 8 = 3.
            EXPECT_EQ(engine->GetGemAtIndex(i)->GetColor(), pattern[static_cast<size_t>(i / 8)][static_cast<size_t>(i % 8)])
                << id << " cell " << i;
        }
        EXPECT_EQ(gem->GetBoardPatternIndex(), gem->GetBoardPatterns()->GetCurrentIndex());
    }

    // Dudu of kinds beyond the hypercube keep their colour; a hypercube takes the pattern's.
    At(0, 0)->SetKind(KruspCore::kGemDazuzuzAzuri, true);
    At(0, 0)->SetColor(8);
    At(0, 1)->SetKind(KruspCore::kGemHypercube, true);
    At(0, 1)->SetColor(6);
    // Runs the start again on the prepared board. The pattern is read only afterwards, because the
    // start may have drawn a different one.
    gem->OnStartGame();
    const KruspCore::BoardPattern pattern = gem->GetBoardPatterns()->GetCurrentPattern();
    EXPECT_EQ(At(0, 0)->GetColor(), 8);
    EXPECT_EQ(At(0, 1)->GetColor(), pattern[0][1]);
}

TEST_F(ZirorOvorTest, TheIntroHoldsTheFirstAttackUntilTheBoardSideEndsIt) {
    // The first step sets the cycle start and draws the due time once. Later steps during the
    // intro leave both alone, even when they run 300 past the due time.
    ClockAt(1);
    const int due = gem->GetNextAttackTime();
    EXPECT_GE(due, 800);
    EXPECT_LE(due, 999);
    EXPECT_EQ(gem->GetCycleStart(), 1);
    for (int t = 2; t <= due + 300; ++t) ClockAt(t);
    EXPECT_EQ(gem->GetState(), KruspCore::kZirorOvorIntro) << "no attack without the intro ending";
    EXPECT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(gem->GetNextAttackTime(), due) << "drawn once";

    // The intro lasted past the due time: the warning starts on the first step in Charging.
    gem->EndAttack();
    ASSERT_EQ(gem->GetState(), KruspCore::kZirorOvorCharging);
    // The warning is timed from the step that opens it, not from the missed due time. With a due
    // time of 850 it opens at 1151 and, without rubies, the attack falls at 2151; the step at 2150
    // must still be quiet.
    const int warning = due + 301;
    ClockAt(warning);
    EXPECT_EQ(gem->GetState(), KruspCore::kZirorOvorWarning);
    EXPECT_EQ(gem->GetNextAttackTime(), warning + 1000);
    for (int t = warning + 1; t < warning + 1000; ++t) ClockAt(t);
    EXPECT_EQ(recorder.calls.size(), 1u) << "the full warning without rubies";
    EXPECT_FALSE(engine->HasBlockingEvents());

    ClockAt(warning + 1000);
    ASSERT_EQ(recorder.calls.size(), 2u);
    EXPECT_EQ(recorder.calls[1].first, "small_attack");
    EXPECT_EQ(gem->GetAttackCount(), 1);
    EXPECT_EQ(gem->GetState(), KruspCore::kZirorOvorCharging);
    // The meter reads full on the attack step itself, although the cycle start has already moved
    // to that step.
    EXPECT_FLOAT_EQ(gem->GetMeterProgress(), 1.0f);
    EXPECT_EQ(gem->GetCycleStart(), warning + 1000);
    EXPECT_GE(gem->GetNextAttackTime(), warning + 1800);
    EXPECT_LE(gem->GetNextAttackTime(), warning + 1999);
    // The attack is queued as a blocking event, but it counts as finished once the handlers have
    // been told, so the next tick removes it.
    ASSERT_TRUE(engine->HasBlockingEvents());
    EXPECT_EQ(engine->GetBlockingEvents().back(), gem->GetCurrentEvent());
    EXPECT_TRUE(gem->GetCurrentEvent()->IsFinished()) << "done once announced";
    Tick();
    EXPECT_FALSE(engine->HasBlockingEvents());
}

TEST_F(ZirorOvorTest, AttacksAreSmallSmallBigInTurn) {
    const char* expected[] = {"small_attack", "small_attack", "big_attack", "small_attack", "small_attack", "big_attack"};
    for (int n = 0; n < 6; ++n) {
        gem->ChooseAttack(false);
        ASSERT_NE(gem->GetCurrentEvent(), nullptr);
        EXPECT_EQ(gem->GetCurrentEvent()->GetAttackName(), expected[n]) << n + 1;
        EXPECT_EQ(gem->GetAttackCount(), n + 1);
        const int index = gem->GetCurrentEvent()->GetPatternIndex();
        // Attacks are numbered from 1, so n = 2 is attack 3 and the first big one. The index
        // limits follow from the list sizes: two big patterns, four small ones.
        const bool big = (n + 1) % 3 == 0;
        EXPECT_LT(index, big ? 2 : 4);
        const AttackPattern pattern =
            big ? gem->GetAttackPatterns()->GetBigPattern(index) : gem->GetAttackPatterns()->GetSmallPattern(index);
        EXPECT_EQ(gem->GetCurrentEvent()->GetPattern(), pattern);
        // A normal attack carries one pattern and no frames; the prestige event is the reverse,
        // with frames and an empty pattern.
        EXPECT_TRUE(gem->GetCurrentEvent()->GetPrestigeFrames().empty());
    }
    Equip("zirorOvor");
    gem->ChooseAttack(false);
    EXPECT_EQ(gem->GetAttackCount(), 1) << "counted per round";
}

TEST_F(ZirorOvorTest, RubiesGainedSinceTheLastAttackShortenTheWarning) {
    struct Case {
        int rubies;
        int warningSteps;  // steps from the start of the warning to the attack
    };
    // Each ruby takes 65 steps off the warning: 4 rubies give 1000 - 260 = 740 and 15 give 1000 -
    // 975 = 25. With 16 the bonus of 1040 exceeds the whole warning, so the attack comes on the
    // next step, and 40 rubies can't make it any earlier.
    const Case cases[] = {{0, 1000}, {4, 740}, {10, 350}, {15, 25}, {16, 1}, {40, 1}};
    for (const Case& c : cases) {
        Equip("zirorOvor");
        AddRubies(c.rubies);
        const int start = ToWarning();
        ASSERT_EQ(gem->GetState(), KruspCore::kZirorOvorWarning);
        EXPECT_EQ(gem->GetRubiesGained(), c.rubies);
        // The limit of 2000 steps, twice the longest warning, makes a missing attack fail the
        // check below and not hang the test.
        int t = start;
        while (recorder.calls.size() < 2 && t < start + 2000) ClockAt(++t);
        EXPECT_EQ(t - start, c.warningSteps) << c.rubies << " rubies";
        // The attack raises the baseline to the current ruby count, so rubies already used don't
        // shorten the next warning as well.
        EXPECT_EQ(gem->GetRubyBaseline(), c.rubies);
        EXPECT_EQ(gem->GetRubiesGained(), 0);
    }
}

TEST_F(ZirorOvorTest, TheMeterFillsOverTheSpanLessTheRubyBonus) {
    ToWarning();
    while (recorder.calls.size() < 2) ClockAt(gem->GetNow() + 1);
    // The step of the attack is also the start of the next cycle, from which the meter is
    // measured.
    const int attack = gem->GetCycleStart();
    ClockAt(attack + 475);
    EXPECT_FLOAT_EQ(gem->GetMeterProgress(), 475.0f / 1900.0f);
    // Sixteen rubies would be worth 16 * 65 = 1040, but the bonus stops at 1000, which leaves a
    // span of 1900 - 1000 = 900.
    AddRubies(16);
    // This goes back from 475 to 450. It works because progress is computed anew from the time of
    // the step, not added up: 450 / 900 = 0.5.
    ClockAt(attack + 450);
    EXPECT_FLOAT_EQ(gem->GetMeterProgress(), 0.5f) << "a span of 900 with the full bonus";
    ClockAt(attack + 950);
    EXPECT_FLOAT_EQ(gem->GetMeterProgress(), 1.0f) << "capped";
}

// One row of the choice table: which attack in the turn it is, what lies on the board, and the
// pattern and number of draws expected.
struct ChoiceCase {
    const char* name;
    int attackNumber;           // 1: a small attack, 3: a big one
    std::vector<Cell> multipliers;
    Cell selected;              // (-1, -1): none
    int index;                  // -1: drawn at random
    // Each row expects at least one draw, even where the result is fixed. The second draw appears
    // only in the rows whose index is -1, where the pattern itself is drawn.
    int draws;                  // on the rare-gem stream
};

// Without a selection the last multiplier dudu in row order decides, even if no pattern covers it:
// (4, 0) alone gives small 1, but with (4, 3) after it the choice turns random. A selection
// overrides this for small attacks and sends them elsewhere: top left gives column 7, top right
// column 0, the lower half row 2. For big attacks a selection in the right half gives the centre,
// while one in the left half keeps the multiplier's pattern, or the centre if there is none.
TEST_F(ZirorOvorTest, TheAttackChoiceFollowsTheSelectionAndTheMultiplierDudu) {
    // First variant: small 0 row 2, small 1 column 0, small 2 column 7, small 3 row 5; big 0 the
    // centre block, big 1 the lower-left corner.
    const ChoiceCase cases[] = {
        {"multiplier under small 1", 1, {{4, 0}}, {-1, -1}, 1, 1},
        {"later uncovered multiplier", 1, {{4, 0}, {4, 3}}, {-1, -1}, -1, 2},
        {"later covered multiplier", 1, {{4, 3}, {5, 4}}, {-1, -1}, 3, 1},
        {"same column, later row", 1, {{2, 6}, {4, 6}}, {-1, -1}, -1, 2},
        {"nothing: random small", 1, {}, {-1, -1}, -1, 2},
        {"selected top left", 1, {{4, 0}}, {1, 1}, 2, 1},
        {"selected top right", 1, {}, {1, 6}, 1, 1},
        {"selected bottom left", 1, {}, {6, 1}, 0, 1},
        {"selected bottom right", 1, {}, {6, 6}, 0, 1},
        {"selected multiplier counts as selected", 1, {{4, 0}}, {4, 0}, 0, 1},
        {"big under a multiplier", 3, {{4, 1}}, {-1, -1}, 1, 1},
        {"big centre multiplier", 3, {{4, 3}}, {-1, -1}, 0, 1},
        {"nothing: random big", 3, {}, {-1, -1}, -1, 2},
        {"big, selected right half", 3, {{4, 1}}, {1, 6}, 0, 1},
        {"big, selected bottom right", 3, {{4, 1}}, {6, 6}, 0, 1},
        {"big, selected left half keeps the target", 3, {{4, 1}}, {1, 1}, 1, 1},
        {"big, selected left half without target", 3, {}, {6, 1}, 0, 1},
    };
    for (const ChoiceCase& c : cases) {
        Equip("zirorOvor");
        // Earlier choices bring the count up so that number 3 is a big attack. They run before the
        // draws are counted and so don't add to them.
        for (int n = 1; n < c.attackNumber; ++n) gem->ChooseAttack(false);
        for (const Cell& cell : c.multipliers) At(cell.first, cell.second)->SetKind(KruspCore::kGemMultiplier, true);
        const Gem* selected = c.selected.first >= 0 ? At(c.selected.first, c.selected.second) : nullptr;
        // Without a selection the pointer is null and matches no dudu on the board.
        gem->SetSelectionTest([selected](const Gem* g) { return g == selected; });
        const int before = logger.Count(kChooseTrace);
        gem->ChooseAttack(false);
        gem->SetSelectionTest(nullptr);
        const auto* event = gem->GetCurrentEvent();
        EXPECT_EQ(event->GetAttackName(), c.attackNumber == 3 ? "big_attack" : "small_attack") << c.name;
        // For a random pattern only the attack name and the number of draws can be checked.
        if (c.index >= 0) {
            EXPECT_EQ(event->GetPatternIndex(), c.index) << c.name;
        }
        EXPECT_EQ(logger.Count(kChooseTrace) - before, c.draws) << c.name;
    }
}

// A rare-gem stream that reaches the top of its range: the fallback draws give the list size.
class UpperEndZirorOvor : public KruspCore::ZirorOvorFirstRGLogic {
public:
    using ZirorOvorFirstRGLogic::ZirorOvorFirstRGLogic;

protected:
    // Returns the bound itself, one past the last valid index, except for a bound of 1, which
    // gives 0. For small attacks the fallback thus yields 4 with patterns 0 to 3, and must be
    // brought back to 3.
    int DrawRareGemInt(int hi, const char*) override { return hi == 1 ? 0 : hi; }
};

TEST_F(ZirorOvorTest, AFallbackDrawAtTheListSizeTakesTheLastPattern) {
    UpperEndZirorOvor upper(engine.get());
    upper.ChooseAttack(false);
    EXPECT_EQ(upper.GetCurrentEvent()->GetPatternIndex(), 3);
    EXPECT_EQ(upper.GetCurrentEvent()->GetPattern(), upper.GetAttackPatterns()->GetSmallPattern(3));
    // Two more choices reach attack 3, where the big list has two patterns: the draw gives 2 and
    // index 1 is used.
    upper.ChooseAttack(false);
    upper.ChooseAttack(false);
    EXPECT_EQ(upper.GetCurrentEvent()->GetAttackName(), "big_attack");
    EXPECT_EQ(upper.GetCurrentEvent()->GetPatternIndex(), 1);
    EXPECT_EQ(upper.GetCurrentEvent()->GetPattern(), upper.GetAttackPatterns()->GetBigPattern(1));
}

TEST_F(ZirorOvorTest, QuadrantsAndPatternLookup) {
    struct Q {
        int row, column, quadrant;
    };
    // The lower half adds 2 and the right half adds 1, with the borders between 3 and 4: (3, 7) is
    // 0 + 1 = 1 and (4, 0) is 2 + 0 = 2.
    for (const Q& q : {Q{0, 0, 0}, Q{3, 3, 0}, Q{0, 4, 1}, Q{3, 7, 1}, Q{4, 0, 2}, Q{7, 3, 2}, Q{4, 4, 3}, Q{7, 7, 3}}) {
        EXPECT_EQ(gem->GetQuadrant(q.row, q.column), q.quadrant) << q.row << "," << q.column;
    }
    struct F {
        int row, column;
        const char* name;
        int index;
    };
    // The lowest index wins where patterns cross: (2, 0) lies in both row 2 and column 0 and gives
    // 0. The prestige name finds nothing, while an unknown name is looked up among the big
    // patterns, so (7, 3) gives 1.
    const F cases[] = {{2, 0, "small_attack", 0}, {4, 0, "small_attack", 1}, {0, 7, "small_attack", 2},
                       {5, 3, "small_attack", 3}, {4, 3, "small_attack", -1}, {4, 3, "big_attack", 0},
                       {4, 2, "big_attack", 0},   {6, 1, "big_attack", 1},   {0, 0, "big_attack", -1},
                       {2, 0, "prestige_attack", -1}, {7, 3, "anything", 1}};
    for (const F& f : cases) EXPECT_EQ(gem->FindPatternIndex(f.row, f.column, f.name), f.index) << f.row << "," << f.column << " " << f.name;
}

TEST_F(ZirorOvorTest, AHitDestroysOnlyDuduThatAreFreeToGo) {
    struct Case {
        const char* name;
        std::function<void(Gem*)> prepare;
        bool destroyed;
    };
    // Setting a kind leaves the dudu protected for a while. Rows that test the kind itself clear
    // that protection, so the corner kinds are spared for what they are; the "still being made"
    // row leaves it on and is spared for that reason.
    const Case cases[] = {
        {"plain", [](Gem*) {}, true},
        {"special", [](Gem* g) { g->SetKind(KruspCore::kGemStar, true); g->SetProtectTicks(0); }, true},
        {"corner kind 6", [](Gem* g) { g->SetKind(KruspCore::kGemCornerLeft, true); g->SetProtectTicks(0); }, false},
        {"corner kind 7", [](Gem* g) { g->SetKind(KruspCore::kGemCornerRight, true); g->SetProtectTicks(0); }, false},
        {"still being made", [](Gem* g) { g->SetKind(KruspCore::kGemFlame, true); }, false},
        {"gone", [](Gem* g) { g->SetShattered(true); }, false},
        {"held", [](Gem* g) { g->SetLocked(true); }, false},
        {"matched", [](Gem* g) { g->SetMatched(3); }, false},
        {"hit", [](Gem* g) { g->SetHitState(true); }, false},
        {"going off", [](Gem* g) { g->MarkDetonated(); }, false},
        {"detonation pending", [](Gem* g) { g->StartTimer(5.0f); }, false},
    };
    int column = 0;
    for (const Case& c : cases) {
        // Each row gets a dudu of its own, from row 1 on: the ninth case, with column 8, lands on
        // (2, 0). An earlier hit therefore can't disturb a later case.
        Gem* g = At(1 + column / 8, column % 8);
        ++column;
        c.prepare(g);
        const size_t moves = engine->GetMoves().size();
        const bool wasTimer = g->IsTimerRunning();
        gem->HitGem(g);
        // A hit that takes effect adds exactly one move, tied to the dudu; one that is refused
        // leaves the move list as it was.
        EXPECT_EQ(engine->GetMoves().size(), moves + (c.destroyed ? 1 : 0)) << c.name;
        if (c.destroyed) {
            EXPECT_EQ(engine->GetMoves().back()->gem, g) << c.name;
            EXPECT_TRUE(g->IsDetonated() || (!wasTimer && g->IsTimerRunning())) << c.name;
        }
    }
    const size_t moves = engine->GetMoves().size();
    // A null dudu is accepted and ignored.
    gem->HitGem(nullptr);
    EXPECT_EQ(engine->GetMoves().size(), moves);
}

TEST_F(ZirorOvorTest, AnAttackHitsItsPatternAndLeavesTheRubyCountToTheClock) {
    // The multiplier dudu in column 0 steers the choice to small pattern 1. Its protection is
    // cleared so that the attack can also destroy it.
    At(4, 0)->SetKind(KruspCore::kGemMultiplier, true);
    At(4, 0)->SetProtectTicks(0);
    gem->ChooseAttack(false);
    ASSERT_EQ(gem->GetCurrentEvent()->GetPatternIndex(), 1);
    // Brings the count up to date first, so that the comparison below sees only rubies made after
    // this point.
    gem->CountRubies();
    const int rubies = gem->GetRubyCount();
    gem->ApplyAttack();
    EXPECT_EQ(HitCells(), CellsOf(gem->GetAttackPatterns()->GetSmallPattern(1)));
    EXPECT_TRUE(At(4, 0)->IsTimerRunning()) << "the multiplier gem goes off";

    // Rubies taken since are not counted by the attack, but by the next clock step.
    MakeRubies({{7, 7}, {6, 7}, {0, 5}});
    gem->ApplyAttack();
    EXPECT_EQ(gem->GetRubyCount(), rubies);
    ClockAt(5);
    EXPECT_EQ(gem->GetRubyCount(), rubies + 3);
}

// A rewritten attack pattern is what the attacks of its index hit from then on: its new row
// (the only row the rewrite has) joins the rows it kept.
TEST_F(ZirorOvorTest, ARewrittenAttackPatternIsWhatTheNextAttackOfItsIndexHits)
{
    // Only row 0 is filled; the other seven rows stay empty, and an empty row leaves the old one
    // in place.
    AttackPattern topRow;
    topRow.rows.resize(8);
    topRow.rows[0] = AttackPattern::Row(8, true);
    // Taken before the rewrite, since the expected cells are the old pattern plus row 0.
    const std::set<Cell> smallBefore = CellsOf(gem->GetAttackPatterns()->GetSmallPattern(1));
    // The flag chooses the list: true rewrites small pattern 1, false big pattern 0.
    gem->SetAttackPattern(true, topRow, 1);
    gem->SetAttackPattern(false, topRow, 0);
    for (const auto& [cells, big] : {std::pair{CellsOf(gem->GetAttackPatterns()->GetSmallPattern(1)), false},
                                     std::pair{CellsOf(gem->GetAttackPatterns()->GetBigPattern(0)), true}}) {
        for (int column = 0; column < 8; ++column)
            EXPECT_EQ(cells.count({0, column}), 1u) << big << " " << column;
    }
    // The multiplier gem at (4, 0) steers the small attack to pattern 1, which still covers it.
    At(4, 0)->SetKind(KruspCore::kGemMultiplier, true);
    At(4, 0)->SetProtectTicks(0);
    gem->ChooseAttack(false);
    ASSERT_EQ(gem->GetCurrentEvent()->GetPatternIndex(), 1);
    std::set<Cell> expected = smallBefore;
    for (int column = 0; column < 8; ++column)
        expected.insert({0, column});
    EXPECT_EQ(CellsOf(gem->GetCurrentEvent()->GetPattern()), expected);
    gem->ApplyAttack();
    EXPECT_EQ(HitCells(), expected);
}

TEST_F(ZirorOvorTest, ThePrestigeAttackPunchesItsFramesAndHoldsTheLastHurrahUntilItEnds) {
    gem->SetPrestigeFrames(WidgetPrestigeFrames());
    // The finish is held back from the start of the round, not just while the prestige attack
    // runs, so the round can't close before that attack has had its turn.
    EXPECT_FALSE(gem->CanFinishLastHurrah()) << "in play since the start";
    const int attacks = gem->GetAttackCount();
    gem->OnLastHurrahSettled();
    ASSERT_EQ(gem->GetState(), KruspCore::kZirorOvorPrestige);
    EXPECT_TRUE(gem->IsAttackBusy());
    ASSERT_EQ(recorder.calls.size(), 2u);
    EXPECT_EQ(recorder.calls[1], std::make_pair(std::string("prestige_attack"), 0));
    // The prestige attack stands outside the small, small, big turn and leaves its count alone.
    EXPECT_EQ(gem->GetAttackCount(), attacks);

    const auto* event = gem->GetCurrentEvent();
    EXPECT_TRUE(event->GetPattern().rows.empty());
    EXPECT_EQ(event->GetPrestigeFrames(), WidgetPrestigeFrames());
    EXPECT_EQ(engine->GetBlockingEvents().back(), event);
    EXPECT_TRUE(event->IsFinished()) << "the board refills between punches";

    gem->ApplyAttack();
    EXPECT_TRUE(HitCells().empty()) << "the prestige event has no attack pattern";
    // Both indexes lie outside the frame list and must hit nothing.
    gem->ApplyPrestigeFrame(10);
    gem->ApplyPrestigeFrame(-1);
    EXPECT_TRUE(HitCells().empty());

    MakeRubies({{7, 7}, {6, 7}});
    // The two new rubies are on no count yet. The punch below adds them itself, unlike
    // ApplyAttack, which leaves that to the clock.
    const int rubies = gem->GetRubyCount();
    gem->ApplyPrestigeFrame(0);
    EXPECT_EQ(HitCells(), CellsOf(WidgetPrestigeFrames()[0]));
    EXPECT_EQ(gem->GetRubyCount(), rubies + 2) << "counted at once";

    // While the prestige attack runs, a further settle call only waits; it neither announces a
    // second attack nor releases the finish.
    gem->OnLastHurrahSettled();
    EXPECT_EQ(recorder.calls.size(), 2u) << "one prestige attack";
    EXPECT_FALSE(gem->CanFinishLastHurrah());
    gem->EndAttack();
    EXPECT_EQ(gem->GetState(), KruspCore::kZirorOvorPrestigeDone);
    EXPECT_TRUE(gem->CanFinishLastHurrah());
    gem->OnLastHurrahSettled();
    gem->EndAttack();
    EXPECT_EQ(gem->GetState(), KruspCore::kZirorOvorPrestigeDone) << "a late end changes nothing";
    EXPECT_EQ(recorder.calls.size(), 2u);

    Tick();
    EXPECT_FALSE(engine->HasBlockingEvents());
}

TEST_F(ZirorOvorTest, ThePrestigeStartsFromEveryStateInPlayAndNeverFromIdle) {
    const std::function<void()> to[] = {
        [] {},                           // Intro
        [this] { gem->EndAttack(); },    // Charging
        [this] { ToWarning(); },         // Warning
    };
    const int states[] = {KruspCore::kZirorOvorIntro, KruspCore::kZirorOvorCharging, KruspCore::kZirorOvorWarning};
    // Each pass equips the gem again, as the prestige attack can be started once per round.
    for (int i = 0; i < 3; ++i) {
        Equip("zirorOvor");
        to[i]();
        ASSERT_EQ(gem->GetState(), states[i]);
        gem->OnLastHurrahSettled();
        EXPECT_EQ(gem->GetState(), KruspCore::kZirorOvorPrestige) << states[i];
    }
    // After a reset the gem is idle: settling starts nothing, and the finish is free, so a gem
    // that isn't in play never holds up the end of a round.
    gem->ResetForNewGame();
    recorder.calls.clear();
    gem->OnLastHurrahSettled();
    EXPECT_EQ(gem->GetState(), KruspCore::kZirorOvorIdle);
    EXPECT_TRUE(recorder.calls.empty());
    EXPECT_TRUE(gem->CanFinishLastHurrah());
}

// With no handler there is nobody to call EndAttack, so the settle call itself runs through to the
// finished state; otherwise the round would be held until the wait limit.
TEST_F(ZirorOvorTest, WithoutABoardSideThePrestigeAttackEndsAtOnce) {
    for (const char* id : {"zirorOvor2", "zirorOvor3", "zirorOvor"}) {
        Equip(id, false);
        ASSERT_EQ(gem->GetHandlerCount(), 0u);
        gem->OnLastHurrahSettled();
        EXPECT_EQ(gem->GetState(), KruspCore::kZirorOvorPrestigeDone) << id;
        EXPECT_TRUE(gem->CanFinishLastHurrah()) << id;
    }
}

TEST_F(ZirorOvorTest, APrestigeNobodyEndsStopsHoldingAfterALongWait) {
    gem->OnLastHurrahSettled();
    // The first call above starts the attack and the later ones count as waits. If the limit were
    // 3, two waits would leave it running and the third would end it.
    for (int i = 1; i < ZirorOvorRGLogic::kPrestigeWaitLimit; ++i) gem->OnLastHurrahSettled();
    EXPECT_EQ(gem->GetState(), KruspCore::kZirorOvorPrestige);
    gem->OnLastHurrahSettled();
    EXPECT_EQ(gem->GetState(), KruspCore::kZirorOvorPrestigeDone);
}

TEST_F(ZirorOvorTest, EndAttackMovesEachStateOnItsWay) {
    gem->ResetForNewGame();
    gem->EndAttack();
    EXPECT_EQ(gem->GetState(), KruspCore::kZirorOvorIdle) << "a gem not in play does not start attacking";
    // An idle gem ignores the clock, so no due time is drawn and the value stays at -1.
    ClockAt(10);
    EXPECT_EQ(gem->GetNextAttackTime(), -1);

    Equip("zirorOvor");
    gem->EndAttack();
    EXPECT_EQ(gem->GetState(), KruspCore::kZirorOvorCharging);
    // In Charging there is nothing to end, so a repeated call changes nothing; from Warning,
    // further down, the call drops back to Charging without an attack.
    gem->EndAttack();
    EXPECT_EQ(gem->GetState(), KruspCore::kZirorOvorCharging);
    Equip("zirorOvor");
    ToWarning();
    gem->EndAttack();
    EXPECT_EQ(gem->GetState(), KruspCore::kZirorOvorCharging);
}

TEST_F(ZirorOvorTest, HandlersAddedTwiceAreToldTwice) {
    AttackRecorder other;
    gem->AddHandler(&other);
    gem->AddHandler(&other);
    gem->RemoveHandler(&other);
    gem->RemoveHandler(&other);
    gem->RemoveHandler(&other);  // absent: nothing
    gem->AddHandler(&other);
    gem->AddHandler(&other);
    gem->NotifyAttack("small_attack", 2);
    // Both entries come from this single call. A registration left over from the first pair would
    // show up here as a third.
    EXPECT_EQ(other.calls.size(), 2u);
    EXPECT_EQ(recorder.calls.back(), std::make_pair(std::string("small_attack"), 2));
    // The local recorder is about to go out of scope, so both of its registrations have to go
    // first.
    gem->RemoveHandler(&other);
    gem->RemoveHandler(&other);
}

TEST_F(ZirorOvorTest, ApplyingWithoutAnAttackDoesNothing) {
    // Starting a round announces the intro but creates no attack event, so both calls below find
    // nothing to apply.
    ASSERT_EQ(gem->GetCurrentEvent(), nullptr);
    const size_t moves = engine->GetMoves().size();
    gem->ApplyAttack();
    gem->ApplyPrestigeFrame(0);
    EXPECT_EQ(engine->GetMoves().size(), moves);
}

}  // namespace
}  // namespace KruspTest
