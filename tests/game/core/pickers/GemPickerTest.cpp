// Gem pickers: the random picker's skewed choice from its private stream, the pattern picker's
// corner-free draw, the four sweeping pickers' orders, the one-gem stream and the manager.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/core/finisher/GemPickerManager.h"
#include "game/core/finisher/IFinisherConfigState.h"
#include "game/core/pickers/CustomGemPicker.h"
#include "game/core/pickers/GemStream.h"
#include "game/core/pickers/PatternGemPicker.h"
#include "game/core/pickers/RandomGemPicker.h"
#include "game/core/random/KruspRNGManager.h"
#include "game/core/random/KruspRandom.h"
#include "tests/game/core/EngineTestSupport.h"

namespace KruspTest {
namespace {

using KruspCore::IGemPicker;

// A pattern of `rows` rows of eight cells, eligible ("1") only where the predicate says so.
template <class Eligible>
std::vector<IGemPicker::Row> Mask(int rows, Eligible eligible) {
    // Cells of the pattern are strings, not flags, as that is the form AddRow takes. The predicate
    // gets the row first, then the column.
    std::vector<IGemPicker::Row> out(static_cast<size_t>(rows));
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < 8; ++c) out[static_cast<size_t>(r)].push_back(eligible(r, c) ? "1" : "0");
    }
    return out;
}

// Prepare has to come after the last row, because it works out the candidates and the starting
// point from the rows added so far.
void Feed(IGemPicker& picker, const std::vector<IGemPicker::Row>& rows) {
    for (const auto& row : rows) picker.AddRow(row);
    picker.Prepare();
}

// The cells a picker gives until it gives none, as (row, column) pairs; -1 for a pick without gem.
std::vector<std::pair<int, int>> Drain(IGemPicker& picker, int limit = 100) {
    std::vector<std::pair<int, int>> out;
    // The limit ends the loop for a picker that never runs dry, so a broken sweep fails the
    // comparison and does not hang the test.
    for (int i = 0; i < limit; ++i) {
        KruspCore::Gem* gem = picker.Pick();
        // A null pick counts as the end. On a board with an empty cell under the pattern this
        // would stop too early, so that case is tested pick by pick.
        if (gem == nullptr) break;
        out.emplace_back(gem->GetRow(), gem->GetColumn());
    }
    return out;
}

class GemPickerTest : public EngineTest {
protected:
    // The seed is fixed because some tests replay the random draws or build a second engine from
    // the same number.
    void SetUp() override { StartRound(4242); }
};

TEST_F(GemPickerTest, RandomPickerChoosesRowsAndCellsAsItsSkewedFormulaSays) {
    // Candidate rows 1, 4 and 6; the eligible cells of each row are columns 2, 5 and 7.
    const auto rows = Mask(8, [](int r, int c) { return (r == 1 || r == 4 || r == 6) && (c == 2 || c == 5 || c == 7); });
    KruspCore::RandomGemPicker picker(engine.get());
    Feed(picker, rows);
    EXPECT_EQ(picker.GetCandidateRows(), (std::vector<int>{1, 4, 6}));
    EXPECT_EQ(picker.GetName(), "RandomGemPicker");

    // A stream seeded like the picker's tells what each pick must be.
    KruspCore::KruspRandom reference(nullptr);
    // The copy stays in step only if it makes the same draws in the same order: the row first,
    // then the cell, two for each pick.
    reference.Seed(engine->GetGameSeed());
    std::set<int> rowsSeen, columnsSeen;
    for (int i = 0; i < 60; ++i) {
        const float r1 = reference.NextFloatInRange(0.0f, 1.0f);
        const float r2 = reference.NextFloatInRange(0.0f, 1.0f);
        // With three candidates a draw of 0.3 gives row 1 and 0.7 gives row 4. Row 6 would need
        // exactly 1.0.
        const int row = r1 < 0.5f ? 1 : (r1 < 1.0f ? 4 : 6);
        // The cell choice is shifted by one against the row choice: 0.3 gives the second eligible
        // cell, column 5, and 0.7 the third, column 7. Column 2 is never reached, and -1 stands
        // for no cell.
        const int column = r2 < 0.5f ? 5 : (r2 < 1.0f ? 7 : -1);
        // The log is emptied before each pick, so that the counts of 1 below speak of this pick
        // alone.
        logger.lines.clear();
        KruspCore::Gem* gem = picker.Pick();
        ASSERT_NE(gem, nullptr);
        EXPECT_EQ(gem->GetRow(), row);
        EXPECT_EQ(gem->GetColumn(), column);
        EXPECT_EQ(logger.Count("\nREPLAY : RandomGemPicker rowId : " + std::to_string(row)), 1);
        // The row is logged as its real number, but the column as its place among the eligible
        // cells, written as a float: column 5 is "1.000000" and column 7 is "2.000000".
        EXPECT_EQ(logger.Count(std::string("\nREPLAY : RandomGemPicker columnId : ") + (column == 5 ? "1.000000" : "2.000000")),
                  1);
        rowsSeen.insert(row);
        columnsSeen.insert(column);
    }
    // The last candidate row and the first eligible cell never come up.
    EXPECT_EQ(rowsSeen, (std::set<int>{1, 4}));
    EXPECT_EQ(columnsSeen, (std::set<int>{5, 7}));

    // Two pickers of one round give the same sequence.
    KruspCore::RandomGemPicker second(engine.get());
    KruspCore::RandomGemPicker third(engine.get());
    Feed(second, rows);
    Feed(third, rows);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(second.Pick(), third.Pick());
}

TEST_F(GemPickerTest, RandomPickerOfAnEngineWithoutLoggerPicksTheSameCells) {
    const auto rows = Mask(8, [](int r, int c) { return (r == 1 || r == 4 || r == 6) && (c == 2 || c == 5 || c == 7); });
    // The second engine gets no logger but the same seed, so its board and picks have to agree
    // with the first one's.
    KruspCore::KruspLogic quiet(nullptr);
    quiet.NewGame(4242, false, false, 0);
    EXPECT_TRUE(engine->KeepsReplayLog());
    EXPECT_FALSE(quiet.KeepsReplayLog());
    KruspCore::RandomGemPicker kept(engine.get());
    KruspCore::RandomGemPicker dropped(&quiet);
    Feed(kept, rows);
    Feed(dropped, rows);
    logger.lines.clear();
    for (int i = 0; i < 20; ++i) {
        KruspCore::Gem* a = kept.Pick();
        KruspCore::Gem* b = dropped.Pick();
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        // Cells are compared and not pointers, because the gems belong to two different boards.
        EXPECT_EQ(std::make_pair(a->GetRow(), a->GetColumn()), std::make_pair(b->GetRow(), b->GetColumn()));
    }
    // Only the engine with a logger wrote its two lines a pick.
    EXPECT_EQ(logger.lines.size(), 40u);
}

TEST_F(GemPickerTest, RandomPickerGivesNoneForARowWithOneCellOrNoCandidateAfterItsDraws) {
    {
        KruspCore::RandomGemPicker picker(engine.get());
        Feed(picker, Mask(8, [](int r, int c) { return r == 3 && c == 4; }));
        // The only eligible cell of a row is also its first, which the skewed choice never
        // reaches, so every pick comes back empty.
        for (int i = 0; i < 5; ++i) EXPECT_EQ(picker.Pick(), nullptr);
        // 5 picks with 2 draws each make 10. A failed pick has to use up its draws too, or later
        // picks would come out differently.
        EXPECT_EQ(picker.GetStream()->GetDrawCount(), 10) << "both draws are made for every pick";
    }
    {
        KruspCore::RandomGemPicker picker(engine.get());
        Feed(picker, Mask(8, [](int, int) { return false; }));
        EXPECT_TRUE(picker.GetCandidateRows().empty());
        EXPECT_EQ(picker.Pick(), nullptr);
        // Without a candidate row there is no cell to choose, so the pick ends after its first
        // draw.
        EXPECT_EQ(picker.GetStream()->GetDrawCount(), 1) << "only the row draw without a candidate row";
    }
    {
        // An empty cell string is eligible.
        KruspCore::RandomGemPicker picker(engine.get());
        picker.AddRow({"0", "", ""});
        picker.Prepare();
        EXPECT_EQ(picker.GetCandidateRows(), std::vector<int>{0});
        KruspCore::Gem* gem = picker.Pick();
        ASSERT_NE(gem, nullptr);
        EXPECT_EQ(gem->GetColumn(), 2);
    }
}

TEST_F(GemPickerTest, PatternPickerDrawsOnTheFinisherStreamAwayFromTheBottomCorners) {
    KruspCore::PatternGemPicker picker(engine->GetBoard());
    picker.AddRow({"0", "0"});  // ignored
    picker.Prepare();
    EXPECT_EQ(picker.GetName(), "PatternGemPicker");
    // This stream belongs to the engine, not to the picker, so draws are measured as a difference
    // around each pick.
    KruspCore::KruspRandom* stream = engine->GetRandom(KruspCore::KruspRNGManager::kFinisherStream);
    for (int i = 0; i < 200; ++i) {
        const int before = stream->GetDrawCount();
        logger.lines.clear();
        KruspCore::Gem* gem = picker.Pick();
        ASSERT_NE(gem, nullptr);
        EXPECT_FALSE(gem->IsBottomCorner());
        // The number of draws for one pick is left open. What has to hold is that each draw leaves
        // one log line.
        EXPECT_EQ(stream->GetDrawCount() - before, logger.Count("\nREPLAY : GetNonCornerRandomGem"));
    }
}

struct SweepCase {
    int direction;  // 1 LtoR, 2 RtoL, 3 TtoB, 4 BtoT
    bool (*eligible)(int row, int column);
    // Cells as (row, column) in the exact order the sweep must give them.
    std::vector<std::pair<int, int>> expected;
};

TEST_F(GemPickerTest, SweepingPickersGiveEveryEligibleCellOnceInTheirOrder) {
    auto columns2and5 = [](int r, int c) { return (c == 2 || c == 5) && (r == 0 || r == 3 || r == 7); };
    auto rows0and7 = [](int r, int c) { return (r == 0 || r == 7) && (c == 1 || c == 6); };
    // Only the sweep's main axis turns round. Right to left visits column 5 before column 2 but
    // still goes down each column from row 0, and bottom to top starts at row 7 but still reads
    // each row from the left.
    const SweepCase cases[] = {
        {1, columns2and5, {{0, 2}, {3, 2}, {7, 2}, {0, 5}, {3, 5}, {7, 5}}},
        {2, columns2and5, {{0, 5}, {3, 5}, {7, 5}, {0, 2}, {3, 2}, {7, 2}}},
        {3, rows0and7, {{0, 1}, {0, 6}, {7, 1}, {7, 6}}},
        {4, rows0and7, {{7, 1}, {7, 6}, {0, 1}, {0, 6}}},
        // Any other direction sweeps bottom to top.
        {-1, rows0and7, {{7, 1}, {7, 6}, {0, 1}, {0, 6}}},
    };
    for (const SweepCase& c : cases) {
        KruspCore::CustomPickerManager manager(engine.get(), c.direction);
        IGemPicker& picker = *manager.GetPicker();
        EXPECT_EQ(picker.GetName(), "CustomGemPicker");
        Feed(picker, Mask(8, c.eligible));
        EXPECT_EQ(Drain(picker), c.expected) << "direction " << c.direction;
        // Asking again after the end must not start the sweep over.
        EXPECT_EQ(picker.Pick(), nullptr) << "the sweep stays over";
        // The rows are kept, so Prepare alone is enough to run the same sweep again without
        // feeding them anew.
        picker.Prepare();
        EXPECT_EQ(Drain(picker), c.expected) << "Prepare rewinds, direction " << c.direction;
    }
}

TEST_F(GemPickerTest, ASweepUsesUpACellWhoseBoardCellIsEmpty) {
    // Removing a gem of column 1 leaves the top cell of that column empty.
    engine->GetBoard()->GetGem(2, 1)->SetShattered(true);
    engine->GetBoard()->Collapse();
    ASSERT_EQ(engine->GetBoard()->GetGem(0, 1), nullptr);

    KruspCore::CustomGemPickerTtoB picker(engine.get());
    Feed(picker, Mask(1, [](int, int c) { return c < 3; }));
    EXPECT_EQ(picker.Pick(), At(0, 0));
    // A null here does not mean the sweep is over: the next pick still gives column 2. A caller
    // that stops at the first null would miss it.
    EXPECT_EQ(picker.Pick(), nullptr) << "row 0, column 1 is empty";
    // Columns 0 and 1 are used up by now, which makes the offset 2 although only one gem was given
    // out.
    EXPECT_EQ(picker.GetOffset(), 2) << "the empty cell is used up all the same";
    EXPECT_EQ(picker.Pick(), At(0, 2));
    EXPECT_EQ(picker.Pick(), nullptr);
}

TEST_F(GemPickerTest, SweepsWithoutEligibleCellsOrRowsGiveNothing) {
    for (int direction = 1; direction <= 4; ++direction) {
        KruspCore::CustomPickerManager allExcluded(engine.get(), direction);
        Feed(*allExcluded.GetPicker(), Mask(8, [](int, int) { return false; }));
        EXPECT_EQ(allExcluded.GetPicker()->Pick(), nullptr);
        KruspCore::CustomPickerManager noRows(engine.get(), direction);
        // Prepare runs with no rows at all, so it must not rely on there being a first row to take
        // the width from.
        noRows.GetPicker()->Prepare();
        EXPECT_EQ(noRows.GetPicker()->Pick(), nullptr);
    }
    // Rows shorter than the first: their missing cells are excluded.
    KruspCore::CustomGemPickerLtoR picker(engine.get());
    picker.AddRow({"1", "1", "1"});
    picker.AddRow({"1"});
    picker.Prepare();
    // The first row sets the width, so columns 1 and 2 stay candidates although the second row has
    // no cell there.
    EXPECT_EQ(picker.GetCandidateColumns(), (std::vector<int>{0, 1, 2}));
    // Column 0 gives both rows, then columns 1 and 2 give row 0 only.
    EXPECT_EQ(Drain(picker), (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {0, 1}, {0, 2}}));
}

// A picker that counts how often it is asked and gives its gems in turn.
class CountingPicker : public IGemPicker {
public:
    void AddRow(const Row&) override {}
    // A null in the list is used up like a gem, which lets a test have the picker fail once and
    // then go on. Past the end it keeps giving null, and the count still rises.
    KruspCore::Gem* Pick() override {
        ++picks;
        return next < gems.size() ? gems[next++] : nullptr;
    }
    std::string GetName() const override { return "Counting"; }
    void Prepare() override {}
    // Gems to give in order, null for a failed pick. They belong to the board and are not freed
    // here.
    std::vector<KruspCore::Gem*> gems;
    size_t next = 0;
    int picks = 0;
};

TEST_F(GemPickerTest, AGemStreamBuffersOneGemAndAsksThePickerOnlyWhenEmpty) {
    CountingPicker picker;
    // The null in the middle stands for a pick that finds nothing, between two that do.
    picker.gems = {At(0, 0), nullptr, At(1, 1)};
    KruspCore::GemStream stream(&picker);
    EXPECT_EQ(stream.Next(), nullptr);
    EXPECT_EQ(picker.picks, 0) << "Next never asks the picker";
    stream.Refill();
    stream.Refill();
    EXPECT_EQ(picker.picks, 1) << "a full buffer is not refilled";
    EXPECT_EQ(stream.Next(), At(0, 0));
    // Next takes the gem out of the buffer, so a second call without a Refill finds nothing.
    EXPECT_EQ(stream.Next(), nullptr);
    stream.Refill();  // the picker has none this time
    EXPECT_EQ(stream.GetBufferedCount(), 0u);
    // A failed refill leaves the buffer empty but does not end the stream: the next one asks the
    // picker again.
    stream.Refill();
    EXPECT_EQ(stream.Next(), At(1, 1));
    // Four refills but three picks, because the second refill found the buffer full.
    EXPECT_EQ(picker.picks, 3);
}

// A finisher step in which only the picker type and the direction can be chosen. The other getters
// return empty or neutral values just to satisfy the interface.
class StepConfig : public KruspCore::IFinisherConfigState {
public:
    StepConfig(int type, int direction) : type(type), direction(direction) {}
    int GetGemPickerType() const override { return type; }
    int GetCustomPickerDirection() const override { return direction; }
    std::vector<std::vector<std::string>> GetPatternRows() const override { return {}; }
    int GetGemModifierKind() const override { return -1; }
    std::vector<KruspCore::GemData*> GetGemModifierList() const override { return {}; }
    const KruspCore::IFinisherFrame* GetIntroAnimation() const override { return nullptr; }
    const KruspCore::IFinisherFrame* GetActionAnimation() const override { return nullptr; }
    const KruspCore::IFinisherFrame* GetExitAnimation() const override { return nullptr; }
    int GetIteration() const override { return 0; }
    int GetNumProps() const override { return 0; }
    int GetPropCreationRate() const override { return 0; }
    int GetPropSpeed() const override { return 0; }
    int type;
    int direction;
};

TEST_F(GemPickerTest, TheManagerBuildsThePickerTheStepNames) {
    {
        // Made with new because DestroyObject below disposes of it. The managers in the other
        // blocks live on the stack and are not passed there.
        auto* manager = new KruspCore::GemPickerManager();
        StepConfig random(0, 0);
        IGemPicker* picker = manager->Init(engine.get(), &random);
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->GetName(), "RandomGemPicker");
        engine->DestroyObject(manager);  // hands its picker on and goes
    }
    {
        KruspCore::GemPickerManager manager;
        StepConfig pattern(1, 0);
        ASSERT_NE(manager.Init(engine.get(), &pattern), nullptr);
        EXPECT_EQ(manager.GetPicker()->GetName(), "PatternGemPicker");
    }
    {
        KruspCore::GemPickerManager manager;
        // Type 2 asks for a sweeping picker, and the second number picks its direction, here right
        // to left.
        StepConfig custom(2, 2);
        IGemPicker* picker = manager.Init(engine.get(), &custom);
        ASSERT_NE(dynamic_cast<KruspCore::CustomGemPickerRtoL*>(picker), nullptr);
        StepConfig unknown(-1, 0);
        // The same pointer has to come back, so the current picker is neither replaced nor
        // rebuilt.
        EXPECT_EQ(manager.Init(engine.get(), &unknown), picker) << "an unknown type keeps the current picker";
    }
    {
        KruspCore::GemPickerManager manager;
        StepConfig unknown(-1, 0);
        // With no picker built earlier there is nothing to keep, so the same unknown type gives
        // null here.
        EXPECT_EQ(manager.Init(engine.get(), &unknown), nullptr);
        StepConfig customUnknownDirection(2, -1);
        // Only an unknown type is refused. An unknown direction still gives a picker, the bottom
        // to top one.
        EXPECT_NE(dynamic_cast<KruspCore::CustomGemPickerBtoT*>(manager.Init(engine.get(), &customUnknownDirection)),
                  nullptr);
    }
}

}  // namespace
}  // namespace KruspTest
