// The actions that set multipliers, score deltas, blazing speed, extra time and the boost views.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ActionTestSupport.h"
#include "game/core/actions/ScoreActionNodes.h"
#include "game/core/clock/BlazingSpeedLogic.h"
#include "game/core/clock/KruspSpeedBonus.h"
#include "game/core/clock/LastHurrahLogic.h"
#include "game/core/specials/MultiplierGemLogic.h"

namespace KruspTest {
namespace score_action_nodes_test {

using namespace KruspCore;

// A round with one registered boost "Booster" whose view and console record what they hear.
class ScoreActionTest : public ProcessEngineTest {
protected:
    // The round has to be started before its logic objects are used. The id "Booster" must equal
    // the owner name set in Make, since feedback from an action reaches the view through the boost
    // of that name.
    void SetUp() override {
        StartRound();
        Lay(kQuietBoard);
        boost.SetId("Booster");
        boost.AddFeedbackListener(&view);
        engine->GetBoostLogic()->SetBoosts({&boost});
        engine->GetBoostLogic()->AddHandler(&console);
    }
    // The console belongs to the fixture and is destroyed with it, so the boost logic must not
    // keep a pointer to it.
    void TearDown() override { engine->GetBoostLogic()->RemoveHandler(&console); }

    template <class T>
    std::unique_ptr<T> Make(std::vector<ProcessableNode*> inputs = {}) {
        auto node = std::make_unique<T>(engine);
        // Ties the action to the registered boost. A test can set another owner afterwards to
        // break that link.
        node->SetOwnerName("Booster");
        node->AddInputs(inputs);
        return node;
    }

    Tavo::BoostV2InGame boost{engine};
    // Hears what is addressed to the one boost: feedback, state refreshes and touched dudu. The
    // console below hears multiplier changes and forced view states.
    RecordingBoostListener view;
    RecordingBoostListener console;
    LiteralInputs in;
};

// The duration counts ticks, not the time passed in, which stays at 5000 here. After 200 ticks the
// multiplier is still 3, and the next tick that finds the board settled and the clock running ends
// it.
TEST_F(ScoreActionTest, ATimedMultiplierEndsOnTheFirstSettledTickAfterItsDuration) {
    auto node = Make<ActionIncreaseMultiplierNode>({in.Number("val", 3.0f), in.Number("duration", 200.0f)});
    node->Process();
    EXPECT_EQ(engine->GetMultiplier(), 3);
    EXPECT_EQ(console.calls, std::vector<std::string>{"multiplier:3"});
    EXPECT_TRUE(node->IsRegistered());
    for (int tick = 0; tick < 200; ++tick) node->OnTimeChange(5000);
    EXPECT_EQ(engine->GetMultiplier(), 3);
    // A gem still falling keeps the multiplier on.
    At(3, 3)->SetFalling(true);
    // The duration is already over at this point, so these two ticks would end the multiplier if
    // no gem were falling.
    node->OnTimeChange(5000);
    node->OnTimeChange(5000);
    EXPECT_EQ(engine->GetMultiplier(), 3);
    At(3, 3)->SetFalling(false);
    node->OnTimeChange(0);  // a tick that ended the clock changes nothing
    EXPECT_EQ(engine->GetMultiplier(), 3);
    node->OnTimeChange(5000);
    // Ending sets the multiplier to 0, not to 1, and the console is told about it.
    EXPECT_EQ(engine->GetMultiplier(), 0);
    EXPECT_EQ(console.calls, (std::vector<std::string>{"multiplier:3", "multiplier:0"}));
    EXPECT_TRUE(node->IsEnded());
}

// The same ending, but driven by the round's own ticks instead of direct calls. The value 2.9 is
// cut to 2, and with a duration of 20 the multiplier is gone after tick 21.
TEST_F(ScoreActionTest, ATimedMultiplierRunsOnTheRoundClock) {
    auto node = Make<ActionIncreaseMultiplierNode>({in.Number("val", 2.9f), in.Number("duration", 20.0f)});
    node->Process();
    EXPECT_EQ(engine->GetMultiplier(), 2);
    Tick(20);
    EXPECT_EQ(engine->GetMultiplier(), 2);
    Tick(1);
    EXPECT_EQ(engine->GetMultiplier(), 0);
}

TEST_F(ScoreActionTest, AMultiplierWithoutDurationStaysAndTheLastHurrahEndsATimedOne) {
    auto forever = Make<ActionIncreaseMultiplierNode>({in.Number("val", 4.0f)});
    forever->Process();
    for (int tick = 0; tick < 1000; ++tick) forever->OnTimeChange(100);
    EXPECT_EQ(engine->GetMultiplier(), 4);
    // Without a duration there is nothing to wait for, so the action does not register for ticks.
    EXPECT_FALSE(forever->IsRegistered());

    auto timed = Make<ActionIncreaseMultiplierNode>({in.Number("val", 5.0f), in.Number("duration", 500.0f)});
    timed->Process();
    // The last hurrah ends the multiplier long before its 500 ticks are over. It drops to 0 and
    // does not return to the earlier 4.
    timed->OnLastHurrahStarted();
    EXPECT_EQ(engine->GetMultiplier(), 0);
    EXPECT_TRUE(timed->CanFinishLastHurrah());

    // A duration alone is not enough. Without val the multiplier is left as it is and the action
    // does not register.
    auto missing = Make<ActionIncreaseMultiplierNode>({in.Number("duration", 5.0f)});
    missing->Process();
    EXPECT_EQ(engine->GetMultiplier(), 0);
    EXPECT_FALSE(missing->IsRegistered());
}

// Fractions are cut off: 4.7 adds 4 and 3.5 sets 3. Taking 10 away from 4 stops at 0 instead of
// going to -6.
TEST_F(ScoreActionTest, ScoreDeltasAndTheirFeedback) {
    auto add = Make<ActionIncreaseScoreDeltaDuringGameNode>({in.Number("val", 4.7f)});
    add->Process();
    EXPECT_EQ(engine->GetScoreDeltaDuringGame(), 4);
    auto subtract = Make<ActionDecreaseScoreDeltaDuringGameNode>({in.Number("val", 10.0f)});
    subtract->Process();
    EXPECT_EQ(engine->GetScoreDeltaDuringGame(), 0);
    auto set = Make<ActionIncreaseScoreDeltaNode>({in.Number("val", 7.0f)});
    set->Process();
    engine->SetScoreDeltaEnabled(true);
    EXPECT_EQ(engine->GetScoreDelta(), 7);
    auto bonus = Make<ActionSetScoreBonusMultiplierNode>({in.Number("val", 3.5f)});
    bonus->Process();
    EXPECT_EQ(engine->GetScoreBonusMultiplier(), 3);
    // Four actions ran but three messages arrived: setting the score delta sends none by itself.
    // Its 7 appears in the message of the bonus multiplier, next to the 3.
    EXPECT_EQ(view.calls, (std::vector<std::string>{"feedback:6:0:4", "feedback:6:0:0", "feedback:6:3:7"}));

    // Without their number the actions change nothing.
    auto empty = Make<ActionIncreaseScoreDeltaDuringGameNode>({in.Text("val", "4")});
    empty->Process();
    EXPECT_EQ(engine->GetScoreDeltaDuringGame(), 0);
    EXPECT_EQ(view.calls.size(), 3u);
}

TEST_F(ScoreActionTest, FeedbackOfAnUnregisteredOwnerIsDropped) {
    auto hide = Make<ActionHideBlazingSpeedFeedbackNode>();
    hide->SetOwnerName("Nobody");
    hide->Process();
    EXPECT_TRUE(view.calls.empty());
    // Looking for an unknown owner must not add a boost to the list.
    EXPECT_EQ(engine->GetBoostLogic()->GetBoosts().size(), 1u);
}

TEST_F(ScoreActionTest, ThePermanentMultiplierAlwaysSendsItsFeedback) {
    MultiplierGemLogic* multiplier = engine->GetMultiplierGemLogic();
    ASSERT_NE(multiplier, nullptr);
    // The multiplier is compared with its value before the action, so the test does not depend on
    // what a round starts with.
    const int before = multiplier->GetMultiplier();
    auto node = Make<ActionIncreaseMultiplierPermanentNode>({in.Number("val", 2.9f)});
    node->Process();
    EXPECT_EQ(multiplier->GetMultiplier(), before + 2);
    EXPECT_EQ(view.calls, std::vector<std::string>{"feedback:8:2:0"});
}

// One gem of each of four sorts gets the chance of a bonus. The normal gem and the multiplier gem
// stay at 0, while flame and star receive 50, the whole part of 50.9.
TEST_F(ScoreActionTest, SpecialGemBonusGoesToFlameAndRarerDuduOnly) {
    Gem* normal = At(0, 0);
    Gem* multiplier = At(0, 1);
    Gem* flame = At(0, 2);
    Gem* star = At(0, 3);
    multiplier->SetKind(kGemMultiplier, true);
    flame->SetKind(kGemFlame, true);
    star->SetKind(kGemStar, true);
    auto node = Make<ActionIncreaseSpecialGemBonusNode>({in.Number("val", 50.9f)});
    node->Process();
    EXPECT_EQ(normal->GetBonusPoints(), 0);
    EXPECT_EQ(multiplier->GetBonusPoints(), 0);
    EXPECT_EQ(flame->GetBonusPoints(), 50);
    EXPECT_EQ(star->GetBonusPoints(), 50);
}

TEST_F(ScoreActionTest, BlazingSpeedPointsAreWholeAndPositive) {
    KruspSpeedBonus* speed = engine->GetSpeedBonus();
    // Both values become 0 when cut to whole numbers, and 0 points must neither add anything nor
    // switch the speed bonus on.
    for (float value : {-0.5f, 0.9f}) {
        SCOPED_TRACE(value);
        auto node = Make<ActionIncreaseBlazingSpeedNode>({in.Number("val", value)});
        const int before = speed->GetSpeedPoints();
        const bool active = speed->IsActive();
        node->Process();
        EXPECT_EQ(speed->GetSpeedPoints(), before);
        EXPECT_EQ(speed->IsActive(), active);
    }
    auto node = Make<ActionIncreaseBlazingSpeedNode>({in.Number("val", 1000.0f)});
    node->Process();
    EXPECT_TRUE(speed->IsActive());
}

TEST_F(ScoreActionTest, ForcedBlazingSpeedStartsOrRenews) {
    BlazingSpeedLogic* blazing = engine->GetBlazingSpeedLogic();
    // The first run has to meet an inactive blazing speed, otherwise it would test the renewal
    // instead of the start.
    ASSERT_FALSE(blazing->IsActive());
    auto node = Make<ActionStartBlazingSpeedForcefullyNode>({in.Number("bonusduration", 120.0f)});
    node->Process();
    EXPECT_TRUE(blazing->IsActive());
    EXPECT_EQ(engine->GetSpeedBonus()->GetHoldTime(), 120.0f);
    const int starts = blazing->GetStartCount();
    // Shortens the time left so that the renewal shows: the second run has to bring it back from
    // 10 to the full length.
    blazing->SetTimeLeft(10);
    node->Process();
    EXPECT_EQ(blazing->GetStartCount(), starts);  // renewed, not started again
    EXPECT_EQ(blazing->GetTimeLeft(), blazing->GetLength());
}

TEST_F(ScoreActionTest, BlazingSpeedFeedbackForTheViews) {
    auto show = Make<ActionShowBlazingSpeedFeedbackNode>({in.Number("lineAnimDuration", 150.7f), in.Number("showGlow", 1.0f)});
    show->Process();
    auto bare = Make<ActionShowBlazingSpeedFeedbackNode>();
    bare->Process();
    auto hide = Make<ActionHideBlazingSpeedFeedbackNode>();
    hide->Process();
    // The duration 150.7 arrives as 150. Inputs that are left out are sent as 0, so the bare
    // action still produces a message.
    EXPECT_EQ(view.calls, (std::vector<std::string>{"feedback:4:150:1", "feedback:4:0:0", "feedback:5:0:0"}));
}

TEST_F(ScoreActionTest, ExtraTimeIsKeptForTheEndOfTheClock) {
    TimerLogic* timer = engine->GetTimerLogic();
    struct Row {
        const char* what;
        // The two flags choose the input: a holder with a number, a holder with the text "300", a
        // bare number node, or none at all.
        bool holder;
        bool number;
        float value;
        int expected;
    };
    // Cutting goes towards zero, so -0.7 adds 0 and not -1, while -100 really takes time away. A
    // number that is not inside a holder adds nothing, just like a text.
    const Row rows[] = {{"250.9", true, true, 250.9f, 250}, {"-0.7", true, true, -0.7f, 0},
                        {"-100", true, true, -100.0f, -100}, {"absent", false, false, 0.0f, 0},
                        {"a bare number", false, true, 300.0f, 0},  {"a text", true, false, 0.0f, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The rows share one timer and their extra time adds up, so each row measures its change
        // from the values found here.
        const int extra = timer->GetExtraTime();
        const int total = timer->GetTotalTime();
        const int remaining = timer->GetRemaining();
        NumberDataTypeNode bare(row.value);
        bare.SetName("time");
        auto node = Make<ActionAddExtraTimeAtGameEndNode>();
        if (row.holder) node->AddInput(row.number ? in.Number("time", row.value) : in.Text("time", "300"));
        if (!row.holder && row.number) node->AddInput(&bare);
        EXPECT_EQ(node->Process(), nullptr);
        EXPECT_EQ(timer->GetExtraTime(), extra + row.expected);
        EXPECT_EQ(timer->GetTotalTime(), total + row.expected);
        // The time that is running does not change yet. The extra time shows in the total and
        // waits for the clock to end.
        EXPECT_EQ(timer->GetRemaining(), remaining);
    }
    EXPECT_EQ(ActionAddExtraTimeAtGameEndNode::GetActionName(), "ActionAddExtraTimeAtGameEnd");
    EXPECT_EQ(Make<ActionAddExtraTimeAtGameEndNode>()->GetTypeName(), "action");
}

TEST_F(ScoreActionTest, TwoExtraTimesMakeTheRoundGoOnForBoth) {
    TimerLogic* timer = engine->GetTimerLogic();
    // Adding the negative of the present extra time brings it to 0, so the 600 below comes from
    // the two runs alone.
    timer->AddExtraTimeAtEnd(-timer->GetExtraTime());
    auto node = Make<ActionAddExtraTimeAtGameEndNode>({in.Number("time", 300.0f)});
    node->Process();
    node->Process();
    EXPECT_EQ(timer->GetExtraTime(), 600);
    const int duration = timer->GetDuration();
    // Leaves one tick on the clock. The next tick uses it up, and the kept 600 becomes the new
    // remaining time and lengthens the duration instead of ending the round.
    timer->SetRemaining(1);
    Tick();
    EXPECT_EQ(timer->GetRemaining(), 600);
    EXPECT_EQ(timer->GetDuration(), duration + 600);
    EXPECT_FALSE(timer->IsTimeUp());
}

TEST_F(ScoreActionTest, ScramblingGoesThroughTheEngine) {
    auto node = Make<ActionScrambleDuduNode>();
    node->Process();
    // The block is in place as soon as the action returns, before any tick.
    EXPECT_TRUE(engine->HasBlockingEvents());
    // The view refreshes for the blocking scramble, then hears that no dudu were touched.
    EXPECT_EQ(view.calls, (std::vector<std::string>{"state", "dudu:Booster:0"}));
}

TEST_F(ScoreActionTest, ForcedViewStates) {
    // The state is the one required input. Without it nothing is sent, even though an override is
    // given.
    auto withoutState = Make<ActionForceUIStateChangeNode>({in.Number("override", 1.0f)});
    withoutState->Process();
    EXPECT_TRUE(console.calls.empty());
    auto defaults = Make<ActionForceUIStateChangeNode>({in.Text("state", "READY")});
    defaults->Process();
    auto full = Make<ActionForceUIStateChangeNode>({in.Number("override", 1.0f), in.Text("state", "GLOW"),
                                                    in.Text("infotype", "INFOTYPE_COUNT"),
                                                    in.Text("progresstype", "PROGRESSTYPE_BAR")});
    full->Process();
    // An override counts just when it is 1, so 2 is sent as 0. The number given for infotype is
    // not a text, so the default INFOTYPE_NONE is used.
    auto notOne = Make<ActionForceUIStateChangeNode>({in.Number("override", 2.0f), in.Text("state", "X"),
                                                      in.Number("infotype", 3.0f)});
    notOne->Process();
    EXPECT_EQ(console.calls, (std::vector<std::string>{"ui:Booster:0:READY:INFOTYPE_NONE:PROGRESSTYPE_NONE",
                                                       "ui:Booster:1:GLOW:INFOTYPE_COUNT:PROGRESSTYPE_BAR",
                                                       "ui:Booster:0:X:INFOTYPE_NONE:PROGRESSTYPE_NONE"}));
}

} // namespace score_action_nodes_test
} // namespace KruspTest
