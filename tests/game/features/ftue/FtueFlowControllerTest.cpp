/*
 * Drives a flow controller with dispatched messages and direct taps, while recording doubles stand
 * in for the overlay and the widget lookup. A test describes steps with AddStepHelper, hands the
 * flow to StartFlow, then moves it on with Send or OnTap and checks the state, the overlay's log
 * and the finish count. Flows are passed by pointer and owned by the test, so a flow has to live
 * until the controller lets go of it. The order of log entries is part of what is checked.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "game/features/ftue/controller/FTUEFlowController.h"
#include "game/features/ftue/flows/FtueMessages.h"
#include "tests/game/features/ftue/FtueTestDoubles.h"

namespace {

using Tavo::FTUEFlow;
using Tavo::FTUEFlowController;

// The dispatcher and views are declared before the controller because it is constructed from them,
// and reverse destruction then removes the controller first. The finish callback raises a counter
// instead of setting a flag, so a second finish would show.
class FtueFlowControllerTest : public ::testing::Test {
protected:
    FtueFlowControllerTest() : controller(dispatcher, views, [this] { ++finished; }) {}

    // The dispatcher takes a writable char*, hence the cast. Callers pass string literals, so a
    // receiver must not write to the text; the default null stands for a message without a
    // payload.
    void Send(int32_t id, const char* text = nullptr) { dispatcher.Send(id, const_cast<char*>(text)); }
    // Hands the step a getter instead of a pointer, so the overlay is looked up when the getter is
    // called, not when the step is added.
    std::function<Tavo::IFtueScrim*()> Scrim()
    {
        return [this] { return &views.overlay; };
    }

    QZ::Messaging::Dispatcher dispatcher;
    FtueTest::Views views;
    FTUEFlowController controller;
    int finished = 0;
    std::vector<std::string> log;
};

// A flow that waits for a screen by name, then for the tutorial action, then for a tap.
TEST_F(FtueFlowControllerTest, TestFlowStepsForwardOnMessages54And62)
{
    Tavo::FTUEStepConfigData box;
    box.message = "Swap!";
    box.boxType = Tavo::FTUE_BOX_NEXT;
    FTUEFlow flow("Test");
    views.widgets["GameUI/Button_Hint"] = FtueTest::FakeWidget(1);
    // The begin function runs inside StartFlow while the step still waits; the show function runs
    // once the start message arrives with the view's name.
    flow.AddStepHelper("GameUI", FtueMessage::kSceneShown, Tavo::FTUE_STEP_BLOCK_ON_ACTION, 0,
                       [&] {
                           log.push_back("show 1");
                           flow.AddTarget("GameUI", "Button_Hint", Tavo::FTUE_ARROW_BOTTOM);
                           flow.AddTarget("GameUI", "Missing", Tavo::FTUE_ARROW_NONE);
                       },
                       [&] { log.push_back("complete 1"); }, &box, -1, [&] { log.push_back("begin 1"); });
    // Start message 0 means no waiting: this step shows as soon as the one before it completes,
    // within the same Send.
    flow.AddStepHelper({}, 0, Tavo::FTUE_STEP_BLOCK_ON_TAP_A, 0, [&] { log.push_back("show 2"); },
                       [&] { log.push_back("complete 2"); }, nullptr, -1);

    controller.StartFlow(&flow);
    EXPECT_TRUE(views.overlayShown);
    EXPECT_FALSE(views.overlay.visible);
    EXPECT_EQ(controller.GetState(), FTUEFlowController::kWaitingForStart);
    EXPECT_EQ(log, std::vector<std::string>({"begin 1"}));

    // The whole name has to match: "GameUIX" begins with "GameUI", so a prefix comparison would
    // start the step here.
    Send(FtueMessage::kSceneShown, "GameUIX");  // another view: ignored
    Send(FtueMessage::kSceneShown, "MainMenu");
    EXPECT_EQ(controller.GetState(), FTUEFlowController::kWaitingForStart);
    Send(FtueMessage::kSceneShown, "GameUI");
    EXPECT_EQ(controller.GetState(), FTUEFlowController::kWaitingForAction);
    EXPECT_TRUE(views.overlay.visible);
    ASSERT_EQ(views.overlay.clones.size(), 1u);  // the missing widget is skipped
    EXPECT_EQ(views.overlay.clones[0].second, Tavo::FTUE_ARROW_BOTTOM);
    EXPECT_EQ(views.overlay.log.back(), "message 2 Swap!");

    controller.OnTap();  // an action step ignores taps
    // Repeating the start message must not show the step twice; the final log holds a single "show
    // 1".
    Send(FtueMessage::kSceneShown, "GameUI");
    EXPECT_EQ(controller.GetState(), FTUEFlowController::kWaitingForAction);

    Send(FtueMessage::kTutorialActionDone);
    EXPECT_EQ(controller.GetState(), FTUEFlowController::kWaitingForTapA);
    // Completing the step gives back the widget that was cloned. The missing one never reached the
    // overlay, so it is not in the list.
    EXPECT_EQ(views.restored, std::vector<cocos2d::ui::Widget*>({FtueTest::FakeWidget(1)}));
    EXPECT_TRUE(flow.GetTargets().empty());
    // The subscription ends with the step, not with the flow, which is still running here.
    EXPECT_FALSE(dispatcher.IsSubscribed(&controller, FtueMessage::kTutorialActionDone));
    EXPECT_EQ(views.overlay.log.back(), "message 4");  // no config: the defaults, no box
    EXPECT_FALSE(views.overlay.visible);               // nothing to see

    Send(FtueMessage::kTutorialActionDone);  // a tap step ignores 62
    EXPECT_EQ(finished, 0);
    controller.OnTap();
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(log, std::vector<std::string>({"begin 1", "show 1", "complete 1", "show 2", "complete 2"}));
    EXPECT_EQ(controller.GetFlow(), nullptr);
    EXPECT_FALSE(dispatcher.IsSubscribed(&controller, QZ::Messaging::Dispatcher::kAnyId));
    EXPECT_FALSE(views.overlayShown);
    controller.OnTap();
    EXPECT_EQ(finished, 1);
}

TEST_F(FtueFlowControllerTest, CustomStepsRunWithinStartFlow)
{
    FTUEFlow flow("Scrims");
    flow.AddStepHelper(FTUEFlow::CUSTOM_STEP_SHOW_SCRIM, 0, {}, Scrim());
    flow.AddStepHelper(FTUEFlow::CUSTOM_STEP_HIDE_SCRIM, 0, {}, Scrim());
    flow.AddStepHelper(FTUEFlow::CUSTOM_STEP_SHOW_CLEAR_SCRIM, 0, {}, Scrim());
    // A value with no matching custom step adds nothing: five calls give four steps, and the log
    // below has four messages instead of five.
    flow.AddStepHelper(static_cast<FTUEFlow::CUSTOM_STEPS>(7), 0, {}, Scrim());
    // The last argument is 0 here and -1 in the flow above. With 0 the overlay stays visible even
    // though the step has no text or box.
    flow.AddStepHelper({}, 0, Tavo::FTUE_STEP_BLOCK_ON_TAP_B, 0, {}, {}, nullptr, 0);
    EXPECT_EQ(flow.GetStepCount(), 4u);
    controller.StartFlow(&flow);
    EXPECT_EQ(views.overlay.log, std::vector<std::string>({"scrim on", "message 4", "scrim off", "message 4",
                                                           "clear scrim", "message 4", "message 4"}));
    EXPECT_EQ(controller.GetState(), FTUEFlowController::kWaitingForTapB);
    EXPECT_TRUE(views.overlay.visible);  // the skip button needs the overlay
    controller.OnTap();
    EXPECT_EQ(finished, 1);
}

TEST_F(FtueFlowControllerTest, EndMessagesCompareTheViewOnlyWhereTheyCarryOne)
{
    FTUEFlow flow("Ends");
    flow.AddStepHelper("Inventory", 0, Tavo::FTUE_STEP_BLOCK_ON_MESSAGE, FtueMessage::kSceneClosed, {}, {}, nullptr, -1);
    flow.AddStepHelper("VKQFTUE", 0, Tavo::FTUE_STEP_BLOCK_ON_MESSAGE, FtueMessage::kPopupClosedUnhandled, {}, {},
                       nullptr, -1);
    flow.AddStepHelper({}, 0, Tavo::FTUE_STEP_BLOCK_ON_MESSAGE, 0, {}, {}, nullptr, -1);
    controller.StartFlow(&flow);
    // The step names "Inventory" but the message carries "GameUI", and the step still ends.
    Send(FtueMessage::kSceneClosed, "GameUI");  // 55 ends whatever it carries
    EXPECT_EQ(flow.GetCurrentStepIndex(), 1);
    Send(FtueMessage::kPopupClosedUnhandled, "Store");
    // A null payload counts as a mismatch for a step that names a view, so the index stays at 1.
    Send(FtueMessage::kPopupClosedUnhandled, nullptr);
    EXPECT_EQ(flow.GetCurrentStepIndex(), 1);
    Send(FtueMessage::kPopupClosedUnhandled, "VKQFTUE");
    EXPECT_EQ(flow.GetCurrentStepIndex(), 2);
    for (int id : {54, 55, 58, 62, 92})
        Send(id, "");
    controller.OnTap();
    EXPECT_EQ(flow.GetCurrentStepIndex(), 2);  // end message 0: only a cancel ends it
    // Ending with false drops the flow and its subscriptions without calling the finish callback;
    // ending with true, as in the next test, does call it.
    controller.EndFlow(false);
    EXPECT_EQ(finished, 0);
    EXPECT_FALSE(dispatcher.IsSubscribed(&controller, QZ::Messaging::Dispatcher::kAnyId));
}

TEST_F(FtueFlowControllerTest, AStepFunctionMayEndTheFlow)
{
    auto flow = std::make_unique<FTUEFlow>("Skip");
    flow->AddStepHelper({}, 0, Tavo::FTUE_STEP_BLOCK_ON_TAP_A, 0,
                        [&] {
                            controller.EndFlow(true);
                            flow.reset();  // the owner deletes the flow at once
                        },
                        {}, nullptr, -1);
    // StartFlow is still running when the show function deletes the flow, so the controller must
    // not read the flow after that function returns.
    controller.StartFlow(flow.get());
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(controller.GetFlow(), nullptr);
    controller.OnTap();
    EXPECT_EQ(finished, 1);
}

TEST_F(FtueFlowControllerTest, WithoutAnOverlayStepsStillRun)
{
    // Both routes to the overlay give null here, the one through the views and the step's own
    // getter, and the flow still has to reach its end.
    views.hasOverlay = false;
    FTUEFlow flow("Blind");
    flow.AddStepHelper(FTUEFlow::CUSTOM_STEP_SHOW_SCRIM, FtueMessage::kCountdownEnded, {}, [] { return nullptr; });
    controller.StartFlow(&flow);
    // The step names no view, and a message with unrelated text starts it. It is the last step and
    // does not block, so this one Send also finishes the flow.
    Send(FtueMessage::kCountdownEnded, "anything");
    EXPECT_EQ(finished, 1);
}

} // namespace
