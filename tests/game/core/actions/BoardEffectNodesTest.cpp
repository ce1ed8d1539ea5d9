// The actions that act on the board and on their boost: detonation, conversion, cell properties,
// pattern placement, unscramble and the boost flags.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ActionTestSupport.h"
#include "game/core/actions/ActionConvertRandomGemNode.h"
#include "game/core/actions/ActionModifyCellPropertiesNode.h"
#include "game/core/actions/BoardEffectNodes.h"
#include "game/core/config/Config.h"
#include "game/core/events/ConvertNonCascadingDuduEvent.h"
#include "game/core/events/GenericBlockingEvent.h"
#include "game/core/random/KruspRNGManager.h"
#include "game/core/random/KruspRandom.h"
#include "game/core/replay/ReplayData.h"
#include "game/core/scoring/KruspScoreKeeper.h"
#include "game/core/specials/MultiplierGemLogic.h"

namespace KruspTest {
namespace board_effect_nodes_test {

using namespace KruspCore;

// Runs board and boost actions against a live round on the process-wide engine and reads their
// effect from the board, the rule set, the replay log and two recording listeners. Each test
// builds a node with Make, whose owner name ties it to the registered boost, and calls Process;
// many effects are only recorded then and take hold at the next Tick. The view listens to the
// boost and receives feedback records and affected gems, while the console listens to the boost
// logic and hears cell feedback and awards. The engine outlives the fixture, so what is hooked
// into it must be taken out again.
class BoardEffectTest : public ProcessEngineTest {
protected:
    void SetUp() override {
        // The round has to come first: laying the pattern recolours gems that are already on the
        // board and fails on an empty cell.
        StartRound();
        Lay(kQuietBoard);
        // Must equal the owner name set in Make, since that name decides which boost an action
        // works on.
        boost.SetId("Booster");
        boost.AddFeedbackListener(&view);
        // Lets the view answer records on its own, but only in a test that also sets
        // answerVisuals. Otherwise the test reports the visuals by hand or lets the wait run out.
        view.boost = &boost;
        engine->GetBoostLogic()->SetBoosts({&boost});
        engine->GetBoostLogic()->AddHandler(&console);
    }
    // The console is a member of the fixture and is destroyed with it, while the boost logic keeps
    // its handlers from one test to the next.
    void TearDown() override { engine->GetBoostLogic()->RemoveHandler(&console); }

    // The inputs are borrowed, usually from the fixture's literals, and have to outlive the node.
    // The kind also selects the random stream: the placement test counts draws on stream 4, the
    // default here.
    template <class T>
    std::unique_ptr<T> Make(std::vector<ProcessableNode*> inputs = {}, int kind = 4) {
        auto node = std::make_unique<T>(engine);
        node->SetOwnerName("Booster");
        node->SetKind(kind);
        node->AddInputs(inputs);
        return node;
    }
    void MakeSpecial(int row, int column, int kind) {
        At(row, column)->SetKind(kind, true);
        // Clears any protection the gem has, because a protected special gem is passed over, as
        // the unscramble test shows.
        At(row, column)->SetProtectTicks(0);
    }
    // Needs a log with at least one entry.
    const ReplayData* LastEntry() const { return engine->GetReplayLog().back(); }

    Tavo::BoostV2InGame boost{engine};
    RecordingBoostListener view;
    RecordingBoostListener console;
    LiteralInputs in;
};

// ---- Detonation -----------------------------------------------------------------------------------

TEST_F(BoardEffectTest, NothingToDetonateRecordsNothing) {
    const size_t logged = engine->GetReplayLog().size();
    auto node = Make<ActionDetonateDuduNode>();
    EXPECT_EQ(node->Process(), nullptr);
    EXPECT_EQ(engine->GetReplayLog().size(), logged);
}

TEST_F(BoardEffectTest, ADetonationIsRecordedAndSetsOffTheSpecialDuduInTurn) {
    MakeSpecial(0, 1, kGemFlame);
    MakeSpecial(2, 5, kGemStar);
    MakeSpecial(4, 0, kGemHypercube);
    MakeSpecial(7, 7, kGemFlame);
    MakeSpecial(5, 5, kGemCornerLeft);  // the corner kinds never count
    auto node = Make<ActionDetonateDuduNode>();
    auto* result = dynamic_cast<NumberDataTypeNode*>(node->Process());
    ASSERT_NE(result, nullptr);
    // Four gems count: 35 + 4 * 30 = 155. Had the corner gem counted as well, the result would be
    // 185.
    EXPECT_EQ(result->GetValue(), 155.0f);  // 35 + 30 per gem
    EXPECT_EQ(LastEntry()->GetCode(), KruspLogic::kCodeBoost);
    EXPECT_EQ(LastEntry()->GetField(2), "Booster");
    EXPECT_EQ(LastEntry()->GetField(3), "3.500000");
    Tick();  // applied at the next tick: the first delay is the integer part, then 25 ticks apart
    // The gems are listed row by row from the top: (0,1), (2,5), (4,0), (7,7).
    ASSERT_EQ(view.lastDudu.size(), 4u);
    EXPECT_EQ(view.lastDudu[0], At(0, 1));
    EXPECT_EQ(view.lastDudu[3], At(7, 7));
    EXPECT_EQ(view.calls.back(), "dudu:Booster:4");

    Tavo::boostV2::ParticleFeedback feedback;
    feedback.time = 0.0f;
    boost.SetParticleFeedback(&feedback);
    EXPECT_EQ(Tavo::GetBoostFeedbackTime(&boost), 0.0f);  // a record without time gives 0, not 35
}

TEST_F(BoardEffectTest, TheDetonatableCountIsZeroWhileTheBoardIsHeld) {
    MakeSpecial(1, 1, kGemStar);
    MakeSpecial(2, 2, kGemMultiplier);
    auto node = Make<ActionDetonatableGemCountNode>();
    // A multiplier gem counts as detonatable, although an unscramble leaves it alone.
    EXPECT_EQ(dynamic_cast<NumberDataTypeNode*>(node->Process())->GetValue(), 2.0f);
    GenericBlockingEvent* hold = engine->GetGenericBlockingEventPool()->AcquireTyped();
    engine->AddBlockingEvent(hold);
    EXPECT_EQ(dynamic_cast<NumberDataTypeNode*>(node->Process())->GetValue(), 0.0f);
    // Finishing the event lets go of the board; it belongs to the pool of an engine that lives on
    // after this test.
    hold->Finish();
}

// ---- Conversion -----------------------------------------------------------------------------------

TEST_F(BoardEffectTest, OneConversionIsAppliedWhenItsVisualArrives) {
    // The view now reports each visual from inside the feedback call, so by the time Process
    // returns the visual has already arrived.
    view.answerVisuals = true;
    auto node = Make<ActionConvertRandomGemNode>({in.Text("from", "NormalDudu"), in.Number("count", 1.0f),
                                                  in.Text("to", "Blue")});
    node->Process();
    EXPECT_TRUE(node->IsRegistered());
    ASSERT_EQ(view.records.size(), 1u);
    const ActionQueue& record = *view.records[0];
    EXPECT_EQ(record.kind, 1);
    EXPECT_EQ(record.firstValue, 5);
    ASSERT_NE(record.gem, nullptr);
    // The visual's arrival does not recolour the gem by itself: the change is recorded in the log
    // and carried out by the tick below.
    EXPECT_NE(record.gem->GetColor(), 5);  // not blue before it was drawn
    // With its visual already reported, a single conversion leaves the board free, unlike the
    // three unanswered ones in the next test.
    EXPECT_FALSE(engine->HasBlockingEvents());
    EXPECT_EQ(LastEntry()->GetCode(), KruspLogic::kCodeGemColor);
    Tick();
    EXPECT_EQ(record.gem->GetColor(), 5);
}

TEST_F(BoardEffectTest, SeveralConversionsHoldTheBoardUntilTheLastVisual) {
    auto node = Make<ActionConvertRandomGemNode>({in.Text("from", "NormalDudu"), in.Number("count", 3.0f),
                                                  in.Text("to", "FlameGem")});
    // Nobody answers the records here, so the three conversions stay open and the event blocks the
    // board.
    node->Process();
    ASSERT_EQ(view.records.size(), 3u);
    ASSERT_NE(node->GetBlockingEvent(), nullptr);
    EXPECT_TRUE(engine->HasBlockingEvents());
    boost.NotifyVisualArrived(view.records[0].get());
    boost.NotifyVisualArrived(view.records[0].get());  // reported twice: counted once
    boost.NotifyVisualArrived(view.records[1].get());
    // Three reports have come in, but for two different records, so one conversion is still open.
    // Counting reports instead of records would release the board too early.
    EXPECT_FALSE(node->GetBlockingEvent()->IsFinished());
    boost.NotifyVisualArrived(view.records[2].get());
    EXPECT_TRUE(node->GetBlockingEvent()->IsFinished());
    // Finishing only marks the event. The engine needs ticks to drop it and to change the gems.
    Tick(2);
    EXPECT_FALSE(engine->HasBlockingEvents());
    for (const auto& record : view.records) EXPECT_EQ(record->gem->GetKind(), kGemFlame);
}

TEST_F(BoardEffectTest, WithoutAViewTheConversionsAreAppliedAfterABoundedWait) {
    auto node = Make<ActionConvertRandomGemNode>({in.Text("from", "NormalDudu"), in.Number("count", 2.0f),
                                                  in.Text("to", "Red")});
    node->Process();
    ASSERT_EQ(node->GetPendingCount(), 2u);
    // One tick short of the limit, nothing has been applied and the board is still held.
    Tick(ActionConvertRandomGemNode::kFeedbackWaitTicks - 1);
    EXPECT_TRUE(engine->HasBlockingEvents());
    EXPECT_EQ(node->GetPendingCount(), 2u);
    // Crosses the limit with a little room for the recorded conversions to be applied and the
    // event to be removed.
    Tick(3);
    EXPECT_EQ(node->GetPendingCount(), 0u);
    EXPECT_FALSE(engine->HasBlockingEvents());
    for (const auto& record : view.records) EXPECT_EQ(record->gem->GetColor(), 1);
}

TEST_F(BoardEffectTest, AConversionWithMissingInputsDoesNothing) {
    // The "count" input is present but yields no value. The node still registers itself, yet it
    // sends no record.
    auto node = Make<ActionConvertRandomGemNode>({in.Text("from", "NormalDudu"), in.Empty("count"),
                                                  in.Text("to", "Red")});
    EXPECT_EQ(node->Process(), nullptr);
    EXPECT_TRUE(view.records.empty());
    EXPECT_TRUE(node->IsRegistered());
}

TEST_F(BoardEffectTest, TheDashBoostConvertsThroughTheNonCascadingDuduEvent) {
    Tavo::BoostV2InGame dash(engine);
    dash.SetId("RGDash");
    // A click trigger is enough to make this a boost the player presses, even with no actions
    // behind it.
    BoostV2::NodeMap clicks{{kTriggerClick, {}}};
    dash.SetComputeNodes(clicks);
    engine->GetBoostLogic()->SetBoosts({&boost, &dash});
    auto node = Make<ActionConvertRandomGemNode>({in.Text("from", "NormalDudu"), in.Number("count", 4.0f),
                                                  in.Text("to", "SelectedRareGem"), in.Number("specialBonus", 2.0f)});
    // Replaces the owner name given by Make, so the node works for the dash boost although the
    // other boost is registered as well.
    node->SetOwnerName("RGDash");
    node->Process();
    const Config* config = engine->GetConfig();
    EXPECT_EQ(config->convertCountdown, 3);
    // The threshold is the "count" input, here 4.
    EXPECT_EQ(config->convertThreshold, 4);
    EXPECT_EQ(config->convertValue, 0.0f);  // no rare gem in the catalogue: no bonus
    EXPECT_TRUE(config->convertFlag);
    EXPECT_TRUE(engine->HasBlockingEvents());
    // The conversion lies with the blocking event, so the node itself has nothing waiting.
    EXPECT_EQ(node->GetPendingCount(), 0u);
    // A boost the player presses counts the conversions as a move of their own.
    EXPECT_EQ(node->GetMoveId(), static_cast<int>(engine->GetMoves().size()) - 1);
    // Nothing cascades on this board: the conversion waits a bounded time for a cascade, then
    // converts and releases the board after its short countdown.
    int held = 0;
    // The bound turns a board that is not released into a failed check instead of an endless loop.
    for (; held < 2000 && engine->HasBlockingEvents(); ++held) Tick();
    EXPECT_FALSE(engine->HasBlockingEvents());
    EXPECT_GE(held, ConvertNonCascadingDuduEvent::kMaxWaitTicks);
    // The margin of 10 covers the countdown of 3 ticks and the ticks needed to drop the event.
    EXPECT_LE(held, ConvertNonCascadingDuduEvent::kMaxWaitTicks + 10);
}

// ---- Cell properties ------------------------------------------------------------------------------

std::string PatternWith(std::initializer_list<std::pair<int, int>> cells) {
    std::string pattern(64, 'O');
    for (auto [column, row] : cells) pattern[static_cast<size_t>(column + 8 * row)] = 'X';
    return pattern;
}

TEST_F(BoardEffectTest, CellPropertiesMarkThePatternsCellsOnce) {
    auto node = Make<ActionModifyCellPropertiesNode>(
        {in.Text("pattern", PatternWith({{2, 5}, {4, 6}})), in.Number("draw", 1.0f), in.Number("score", 100.9f),
         in.Number("mult", 3.0f), in.Number("deltaMult", 2.0f)});
    auto* result = dynamic_cast<StringDataTypeNode*>(node->Process());
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->GetValue(), "");
    KruspScoreKeeper* keeper = engine->GetScoreKeeper();
    // The keys are column x row; the transposed "5x2" below must not exist.
    EXPECT_TRUE(keeper->HasCellModifier("2x5"));
    EXPECT_TRUE(keeper->HasCellModifier("4x6"));
    EXPECT_FALSE(keeper->HasCellModifier("5x2"));
    // The keeper returns an untyped modifier, so the cast relies on this node having stored its
    // own pair type there.
    auto* pair = static_cast<ActionModifyCellPropertiesNode::CellModifier*>(keeper->FindCellModifier(At(5, 2)));
    ASSERT_NE(pair, nullptr);
    // The score input of 100.9 is cut to 100, not rounded to 101.
    EXPECT_EQ(*pair, ActionModifyCellPropertiesNode::CellModifier(100, 3));
    ASSERT_EQ(view.records.size(), 1u);
    EXPECT_EQ(view.records[0]->kind, 3);
    // One record stands for the whole pattern and is anchored at its lower left corner. The marks
    // span columns 2 to 4 and rows 5 to 6, so the anchor is column 2, row 6, a cell that carries
    // no mark itself.
    EXPECT_EQ(view.records[0]->gem, At(6, 2));
    EXPECT_EQ(view.records[0]->column, 2);
    EXPECT_EQ(view.records[0]->row, 6);
    EXPECT_TRUE(boost.IsTargetType(kTargetCell));
    EXPECT_EQ(LastEntry()->GetCode(), KruspLogic::kCodeBoostEvent);
    EXPECT_TRUE(node->IsApplied());
    // Applied at the next tick, the recorded event reaches the console.
    Tick();
    // The numbers are the anchor's column and row, the score, the multiplier and its step.
    EXPECT_EQ(console.Count("cell:Booster:2,6,100,3,2"), 1);
    // A second draw while applied records nothing more.
    const size_t logged = engine->GetReplayLog().size();
    node->Process();
    EXPECT_EQ(engine->GetReplayLog().size(), logged);
    // Resetting the boost ends the effect.
    boost.SetActions({node.get()});
    boost.Reset();
    EXPECT_FALSE(keeper->HasCellModifier("2x5"));
    EXPECT_FALSE(node->IsApplied());
    // An end by reset is reported with 0; the match in the test further down ends the effect with
    // 1.
    EXPECT_EQ(console.calls.back(), "cellend:Booster:0");
}

TEST(CellMultiplierTest, TheCellsMultiplierStepsPastTheRoundsMultiplier)
{
    struct Case {
        // The value climbs in steps until it is strictly above the current multiplier. With 5,
        // step 5 and current 12 it goes 5, 10, 15; with current 5 it must move on to 10. A value
        // already above the current one stays as it is, and a step of 0 leaves it at 5 even below
        // 12, since climbing would not end.
        int value, step, current, raised;
    } cases[] = {{5, 5, 12, 15}, {5, 5, 4, 5}, {5, 5, 5, 10}, {5, 0, 12, 5}, {6, 3, 1, 6}, {6, 3, 8, 9}};
    for (const Case& c : cases) {
        EXPECT_EQ(ActionModifyCellPropertiesNode::RaisedMultiplier(c.value, c.step, c.current), c.raised)
            << c.value << " " << c.step << " " << c.current;
    }
}

// The match on the cells raises the round's multiplier on its own tick, with no view to wait for;
// the views hear the award before the end of the effect.
TEST_F(BoardEffectTest, AMatchOnTheCellsRaisesTheMultiplierOnItsTick)
{
    struct Case {
        // From 1 the cells award 6, a raise of 5. From 7 the 6 steps up to 9, a raise of 2. From
        // 10 without a step the award stays 6, and the round keeps its 10 with a raise of 0: an
        // award does not lower the multiplier.
        int before, mult, step, awarded, after, raise;
    } cases[] = {{1, 6, 3, 6, 6, 5}, {7, 6, 3, 9, 9, 2}, {10, 6, 0, 6, 10, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        StartRound();
        // Row 0 reads R R B R: swapping (0,3) into (0,2) makes a line of three reds.
        Lay(std::string("RRBRPRGB") + (kQuietBoard + 8));
        engine->Resume();
        // The listeners live as long as the fixture, so calls from the previous case would
        // otherwise be found by the search below.
        view.calls.clear();
        console.calls.clear();
        MultiplierGemLogic* gems = engine->GetMultiplierGemLogic();
        ASSERT_TRUE(gems->SetMultiplier(c.before));
        auto node = Make<ActionModifyCellPropertiesNode>(
            {in.Text("pattern", PatternWith({{0, 0}, {1, 0}, {2, 0}})), in.Number("draw", 1.0f),
             in.Number("mult", static_cast<float>(c.mult)), in.Number("deltaMult", static_cast<float>(c.step)),
             in.Number("matched", 1.0f)});
        node->Process();
        ASSERT_TRUE(node->IsApplied());
        // Moves the gem from column 3 to column 2 of row 0, which turns R R B R into R R R B and
        // completes the line on the three marked cells.
        ASSERT_TRUE(engine->RequestSwap(At(0, 3), 0, 2));
        int ticks = 0;
        while (node->IsApplied() && ticks < 200) {
            Tick();
            ++ticks;
            if (node->IsApplied()) {
                // As long as the effect lasts, the multiplier has not moved. Together with the
                // check after the loop this pins the raise to the very tick that ends the effect.
                EXPECT_EQ(gems->GetMultiplier(), c.before) << "tick " << ticks;
            }
        }
        ASSERT_FALSE(node->IsApplied()) << "the swap's line used the cells";
        EXPECT_EQ(gems->GetMultiplier(), c.after);
        const std::string award = "award:Booster:" + std::to_string(c.awarded) + ":" + std::to_string(c.raise);
        const auto awarded = std::find(console.calls.begin(), console.calls.end(), award);
        ASSERT_NE(awarded, console.calls.end()) << award;
        // A distance of 1 means that the end of the effect is the next call after the award, with
        // nothing in between.
        EXPECT_EQ(std::find(awarded, console.calls.end(), "cellend:Booster:1") - awarded, 1);
    }
}

TEST_F(BoardEffectTest, APatternWithoutMarksStillRecordsItsDraw) {
    auto node = Make<ActionModifyCellPropertiesNode>({in.Text("pattern", std::string(64, 'O')), in.Number("draw", 1.0f)});
    node->Process();
    ASSERT_EQ(view.records.size(), 1u);
    EXPECT_EQ(view.records[0]->gem, nullptr);
    // With no mark, the smallest column and the largest row keep the values they have before any
    // cell is seen, 8 and -1. Neither is a cell, so the record has no gem.
    EXPECT_EQ(LastEntry()->GetField(3), "8");
    EXPECT_EQ(LastEntry()->GetField(4), "-1");
    EXPECT_TRUE(node->IsApplied());
}

TEST_F(BoardEffectTest, APatternWithoutValueIsTriedAgainOnTheClock) {
    // The pattern input exists but has no value yet, so the node stays pending instead of giving
    // up.
    auto node = Make<ActionModifyCellPropertiesNode>({in.Empty("pattern"), in.Number("draw", 1.0f)});
    EXPECT_EQ(node->Process(), nullptr);
    EXPECT_TRUE(node->IsPending());
    // Without "draw" the call still returns a text, but it marks no cell and leaves the effect
    // unapplied.
    auto withoutDraw = Make<ActionModifyCellPropertiesNode>({in.Text("pattern", PatternWith({{0, 0}}))});
    auto* empty = dynamic_cast<StringDataTypeNode*>(withoutDraw->Process());
    ASSERT_NE(empty, nullptr);
    EXPECT_FALSE(withoutDraw->IsApplied());
    EXPECT_FALSE(engine->GetScoreKeeper()->HasCellModifier("0x0"));
    auto absent = Make<ActionModifyCellPropertiesNode>();
    EXPECT_EQ(absent->Process(), nullptr);
    // With no inputs at all the node does not even register, unlike the conversion node whose
    // count was merely empty.
    EXPECT_FALSE(absent->IsRegistered());
}

// ---- Pattern placement ----------------------------------------------------------------------------

TEST_F(BoardEffectTest, APatternIsMovedToAFreePlacement) {
    const std::string pattern = PatternWith({{0, 0}, {1, 0}, {0, 1}});
    auto node = Make<ActionRandomizeBoardPatternPositionNode>({in.Text("pattern", pattern)});
    // A second generator with the same seed foretells the draws. Seeding comes right before
    // Process, because any draw in between would shift the sequence.
    KruspRandom reference(nullptr);
    engine->GetRNGManager()->SeedAll(99);
    reference.Seed(99);
    auto* moved = dynamic_cast<StringDataTypeNode*>(node->Process());
    ASSERT_NE(moved, nullptr);
    // The pattern is two cells wide and two high, so its corner can move from 0 to 8 - 2 = 6 both
    // ways. The column is drawn before the row; swapping these two lines would foretell another
    // placement.
    const int x = reference.NextIntInRange(0.0f, 6.0f);
    const int y = reference.NextIntInRange(0.0f, 6.0f);
    EXPECT_EQ(moved->GetValue(), PatternWith({{x, y}, {x + 1, y}, {x, y + 1}}));
}

TEST_F(BoardEffectTest, PatternPlacementDraws) {
    struct Row {
        const char* what;
        std::string pattern;
        bool multipliersEverywhere;
        int draws;
        bool found;
    };
    // Each attempt costs two draws, one per axis, even when an axis leaves no choice. Multiplier
    // gems block a placement, so the last row fails every attempt and gives up after 11 of them,
    // 22 draws. It has to stay last, because it changes the board for good.
    const Row rows[] = {
        {"no mark", std::string(64, 'O'), false, 2, true},
        {"full width", PatternWith({{0, 3}, {7, 3}}), false, 2, true},
        {"blocked everywhere", PatternWith({{3, 3}}), true, 22, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        if (row.multipliersEverywhere) {
            for (Gem* gem : engine->GetBoard()->GetCellArray()) gem->SetKind(kGemMultiplier, true);
        }
        auto node = Make<ActionRandomizeBoardPatternPositionNode>({in.Text("pattern", row.pattern)});
        // The stream that belongs to the node's kind, so the count covers the draws of this node.
        KruspRandom* stream = engine->GetRandom(4);
        const int before = stream->GetDrawCount();
        auto* moved = dynamic_cast<StringDataTypeNode*>(node->Process());
        EXPECT_EQ(stream->GetDrawCount() - before, row.draws);
        EXPECT_EQ(moved != nullptr, row.found);
        if (moved != nullptr && row.pattern.find('X') == std::string::npos) {
            EXPECT_EQ(moved->GetValue(), std::string(64, 'O'));
        }
        if (moved != nullptr && row.what == std::string("full width")) {
            // The span leaves only column 0 for the pattern.
            EXPECT_EQ(moved->GetValue()[static_cast<size_t>(0 + 8 * moved->GetValue().find('X') / 8)], 'X');
            // The remainder by 8 is the column of the first mark.
            EXPECT_EQ(moved->GetValue().find('X') % 8, 0u);
        }
    }
    auto missing = Make<ActionRandomizeBoardPatternPositionNode>();
    auto* empty = dynamic_cast<StringDataTypeNode*>(missing->Process());
    // A missing pattern gives an empty text, whereas a pattern that finds no free place gives
    // null.
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->GetValue(), "");
}

// ---- Unscramble, flags, rare gem ------------------------------------------------------------------

TEST_F(BoardEffectTest, AnUnscrambleSetsOffTheFreeSpecialDudu) {
    MakeSpecial(0, 0, kGemFlame);
    MakeSpecial(1, 1, kGemMultiplier);
    MakeSpecial(2, 2, kGemStar);
    At(2, 2)->SetProtectTicks(5);  // protected: left alone
    auto node = Make<ActionPerformUnscrambleNode>({in.Number("swapTime", 30.0f), in.Number("postSwapTime", 50.0f)});
    node->Process();
    EXPECT_EQ(engine->GetConfig()->unscrambleDuration, 30);
    EXPECT_EQ(engine->GetConfig()->unscrambleSettleDuration, 50);
    EXPECT_TRUE(At(0, 0)->IsTimerRunning());
    // The gem goes off once swapping and settling are both over: 30 + 50 = 80.
    EXPECT_EQ(At(0, 0)->GetTimer(), 80.0f);
    EXPECT_FALSE(At(1, 1)->IsTimerRunning());
    EXPECT_FALSE(At(2, 2)->IsTimerRunning());
    EXPECT_FALSE(At(3, 3)->IsTimerRunning());
    EXPECT_EQ(view.Count("feedback:7:1:-1"), 1);
    EXPECT_TRUE(engine->HasBlockingEvents());
    // Without both inputs the rule set keeps its times.
    auto partial = Make<ActionPerformUnscrambleNode>({in.Number("swapTime", 5.0f)});
    partial->Process();
    // The lone swap time of 5 is ignored, so the 30 from the first run stays.
    EXPECT_EQ(engine->GetConfig()->unscrambleDuration, 30);
}

TEST_F(BoardEffectTest, BoostFlagsNeedAnInGameBoost) {
    // A value of 0.5 switches the flag on, so the number is tested against zero and not cut to an
    // integer first.
    auto spawn = Make<ActionSpawnOnNonCascadingDuduNode>({in.Number("IsSpawningOnNonCascadingDudu", 0.5f)});
    auto immune = Make<ActionBlockingEventImmunityNode>({in.Number("IsImmuneToBlockingEvent", 1.0f)});
    spawn->Process();
    immune->Process();
    EXPECT_TRUE(boost.IsSpawningOnNonCascadingDudu());
    EXPECT_TRUE(boost.IsImmuneToBlockingEvents());
    auto off = Make<ActionBlockingEventImmunityNode>({in.Number("IsImmuneToBlockingEvent", 0.0f)});
    off->Process();
    EXPECT_FALSE(boost.IsImmuneToBlockingEvents());

    // A boost of the base class, not the in-game one. The same node is pointed at it by name, and
    // its request has no effect there.
    BoostV2 plain(engine);
    plain.SetId("Plain");
    engine->GetBoostLogic()->SetBoosts({&boost, &plain});
    immune->SetOwnerName("Plain");
    immune->Process();
    EXPECT_FALSE(plain.IsImmuneToBlockingEvents());
}

TEST_F(BoardEffectTest, NoEquippedRareGemIsAnEmptyText) {
    auto node = Make<ActionGetEquipedRareGem>();
    auto* id = dynamic_cast<StringDataTypeNode*>(node->Process());
    // Having no rare gem is a text result, not a null one, so whoever reads this input still gets
    // a node.
    ASSERT_NE(id, nullptr);
    EXPECT_EQ(id->GetValue(), "");
}

} // namespace board_effect_nodes_test
} // namespace KruspTest
