// The tutorial's overlay and welcome screen on the headless engine with the generated layouts:
// the "Welcome" flow starts when the welcome screen is shown, puts copies of its two buttons on
// the overlay, and a tap on a copy both ends the step and runs the button's own action.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/cocostudio/ActionTimeline.h"
#include "engine/ui/Button.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "game/screens/common/TutorialPointers.h"
#include "game/features/ftue/manager/FTUEManager.h"
#include "game/features/ftue/screens/FtueScreenActions.h"
#include "game/features/ftue/screens/FtueScreens.h"
#include "game/screens/framework/CocosSceneManager.h"
#include "game/screens/framework/CocosView.h"
#include "tests/game/features/ftue/FtueTestDoubles.h"
#include "tests/game/screens/ScreenTestSupport.h"

namespace {

using Tavo::CSFTUEScene;

class FtueScreensTest : public ScreenTest {
protected:
    void StartTutorial()
    {
        Tavo::RegisterFtueScreenReaders();
        Tavo::TutorialWelcomeActions actions;
        actions.tutorial = [this] { choices.push_back("tutorial"); };
        actions.skip = [this] { choices.push_back("skip"); };
        actions.skipTapped = [this] { choices.push_back("skip tapped"); };
        Tavo::SetTutorialWelcomeActions(actions);
        StartManager(RegistryJson({ViewJson("ftue", "Scene_FTUE/Scene_FTUE.csb", "CommonState",
                                            R"("zDepth":"Nearest","unloadOnClose":false)"),
                                   ViewJson("TutorialView", "Scene_Tutorial/Scene_Tutorial.csb", "SplashState"),
                                   ViewJson("VKQFTUE", "Scene_VKQ/Scene_VKQFTUE.csb", "CommonState", R"("isPopup":true)")}));
        views = std::make_unique<Tavo::FtueSceneViews>([this] { ++skips; });
        actionsOnScreens = std::make_unique<Tavo::FtueScreenActions>(nullptr, nullptr);
        manager = std::make_unique<Tavo::FTUEManager>(host, *views, *actionsOnScreens, *QZ::Messaging::GetDispatcher());
        manager->OnViewsLoaded();
        CocosSceneManager::GetInstance()->GoToScene("TutorialView", false);
        Frames(120);
    }
    // The tutorial started and its first step cleared from the overlay, for a test's own copies of
    // widgets it adds to the welcome screen.
    void StartWithAnEmptyOverlay()
    {
        StartTutorial();
        overlay = Root<CSFTUEScene>("ftue");
        welcome = Root<Tavo::TutorialWelcome>("TutorialView");
        ASSERT_NE(overlay, nullptr);
        ASSERT_NE(welcome, nullptr);
        overlay->HideStep();
    }
    void TearDown() override
    {
        manager.reset();
        Tavo::SetTutorialWelcomeActions({});
        ScreenTest::TearDown();
    }

    FtueTest::Host host;
    std::unique_ptr<Tavo::FtueSceneViews> views;
    std::unique_ptr<Tavo::FtueScreenActions> actionsOnScreens;
    std::unique_ptr<Tavo::FTUEManager> manager;
    std::vector<std::string> choices;
    int skips = 0;
    CSFTUEScene* overlay = nullptr;
    cocos2d::Node* welcome = nullptr;
};

TEST_F(FtueScreensTest, WelcomeFlowHighlightsTheTwoButtonsAndATapOnACopyChooses)
{
    ScreenMessageLog log({54});
    StartTutorial();
    EXPECT_GE(log.Find(54, "TutorialView"), 0);
    ASSERT_TRUE(manager->IsFlowRunning());
    EXPECT_EQ(manager->GetCurrentFlow()->GetName(), "Welcome");
    CSFTUEScene* overlay = Root<CSFTUEScene>("ftue");
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_EQ(overlay->GetCloneCount(), 2u);
    auto* message = Find<cocos2d::ui::Text>("ftue", "Text_FTUEMessage");
    ASSERT_NE(message, nullptr);
    EXPECT_NE(message->getString().find("Welcome"), std::string::npos);
    auto* tutorial = Find<cocos2d::ui::Button>("TutorialView", "btn_tutorial");
    ASSERT_NE(tutorial, nullptr);
    Frames(2);
    EXPECT_FALSE(tutorial->isEnabled());  // the copy takes the touches meanwhile

    TapCentre(tutorial);
    Frames(2);
    EXPECT_EQ(choices, std::vector<std::string>({"tutorial"}));
    EXPECT_FALSE(manager->IsFlowRunning());
    EXPECT_EQ(overlay->GetCloneCount(), 0u);
    EXPECT_TRUE(tutorial->isEnabled());
    EXPECT_FALSE(CocosSceneManager::GetInstance()->IsViewVisible("ftue"));
}

// The screen's own buttons (bound again once the flow that rewired them is over): the skip button
// skips and tells so, the back key only skips.
TEST_F(FtueScreensTest, TheSkipButtonSkipsAndTellsTheBackKeyOnlySkips)
{
    StartTutorial();
    auto* tutorial = Find<cocos2d::ui::Button>("TutorialView", "btn_tutorial");
    auto* skip = Find<cocos2d::ui::Button>("TutorialView", "btn_skip");
    auto* welcome = Root<Tavo::TutorialWelcome>("TutorialView");
    ASSERT_NE(tutorial, nullptr);
    ASSERT_NE(skip, nullptr);
    ASSERT_NE(welcome, nullptr);
    Frames(2);
    TapCentre(tutorial);
    Frames(2);
    ASSERT_FALSE(manager->IsFlowRunning());
    welcome->LoadMembers();
    TapCentre(skip);
    Frames(2);
    EXPECT_EQ(choices, std::vector<std::string>({"tutorial", "skip", "skip tapped"}));
    EXPECT_TRUE(welcome->OnBackKey());
    EXPECT_EQ(choices, std::vector<std::string>({"tutorial", "skip", "skip tapped", "skip"}));
}

TEST_F(FtueScreensTest, TheSkipCopyRunsTheSkipOfTheFlow)
{
    StartTutorial();
    ASSERT_TRUE(manager->IsFlowRunning());
    auto* skip = Find<cocos2d::ui::Button>("TutorialView", "btn_skip");
    ASSERT_NE(skip, nullptr);
    TapCentre(skip);
    Frames(2);
    // The flow rewired the button: the first round is skipped, the second tutorial round starts.
    EXPECT_TRUE(choices.empty());
    EXPECT_EQ(host.gameState, 8);
    EXPECT_EQ(manager->pendingFlowName, "BlazingSpeedGame");
    EXPECT_FALSE(manager->IsFlowRunning());
}

// The box grows with a longer text and takes its laid-out height back when the step ends; the
// one arrow stands by the copy that asks for it and goes with the step.
// The information panel tells what the boost upgrades' currency is: never a panel of empty texts.
TEST_F(FtueScreensTest, TheInformationPanelNamesTheShards)
{
    StartTutorial();
    CSFTUEScene* overlay = Root<CSFTUEScene>("ftue");
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(overlay->ShowExtraPanel(1));
    auto* panel = Find<cocos2d::ui::Widget>("ftue", "Panel_Info");
    auto* header = Find<cocos2d::ui::Text>("ftue", "Text_Header");
    auto* text = Find<cocos2d::ui::Text>("ftue", "Text_Description");
    ASSERT_TRUE(panel && header && text);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(header->getString(), "LIGHT SEEDS");
    EXPECT_EQ(text->getString(), "Light seeds are used to upgrade your boosts");
}

TEST_F(FtueScreensTest, TheMessageBoxGrowsWithItsTextAndTheArrowFollowsTheStep)
{
    StartTutorial();
    CSFTUEScene* overlay = Root<CSFTUEScene>("ftue");
    ASSERT_NE(overlay, nullptr);
    auto* background = Find<cocos2d::ui::Widget>("ftue", "Image_MessageBoxBG");
    ASSERT_NE(background, nullptr);
    overlay->HideStep();
    const float laidOut = background->getContentSize().height;
    // A line without a button: the box its line fills, a margin above and below.
    overlay->ShowMessage("One line.", 4, false, true, 50, 0.5f, 1.0f);
    auto* line = Find<cocos2d::ui::Text>("ftue", "Text_FTUEMessage");
    ASSERT_NE(line, nullptr);
    EXPECT_LT(background->getContentSize().height, laidOut);
    EXPECT_FLOAT_EQ(background->getContentSize().height,
                    std::ceil(line->getContentSize().height) + 2 * CSFTUEScene::kMessageMargin);
    EXPECT_FLOAT_EQ(Find<cocos2d::Node>("ftue", "Panel_MessageBox")->getContentSize().height,
                    background->getContentSize().height);
    std::string longText;
    for (int i = 0; i < 40; ++i) longText += "Match gems to fill the meter. ";
    overlay->ShowMessage(longText, 2, false, true, 50, 0.5f, 1.0f);
    EXPECT_GT(background->getContentSize().height, laidOut);

    auto* tutorial = Find<cocos2d::ui::Button>("TutorialView", "btn_tutorial");
    ASSERT_NE(tutorial, nullptr);
    ASSERT_NE(overlay->GetArrow(), nullptr);
    overlay->CloneWidget(tutorial, Tavo::FTUE_ARROW_RIGHT, nullptr);
    EXPECT_TRUE(overlay->GetArrow()->isVisible());
    EXPECT_EQ(overlay->GetArrow()->GetSide(), CLArrow::kRight);
    overlay->HideStep();
    EXPECT_FALSE(overlay->GetArrow()->isVisible());
    EXPECT_FLOAT_EQ(background->getContentSize().height, laidOut);
    ASSERT_NE(overlay->GetTipHand(), nullptr);
    overlay->ShowTipHand("animation_RightToLeft", cocos2d::Vec2(100, 100), cocos2d::Vec2(0.5f, 0.5f), 80);
    EXPECT_TRUE(overlay->GetTipHand()->isVisible());
    overlay->HideStep();
    EXPECT_FALSE(overlay->GetTipHand()->isVisible());
}

// The spin board's meter areas carry a hidden fill bar: on the overlay's copies it shows and fills
// to a third, the end telling once for all copies; the screen's own bars stay as they were.
// Copies without a bar fill nothing and say so, for the step not to wait on them.
TEST_F(FtueScreensTest, TheOverlaysCopiesOfTheMeterAreasFillTheirBars)
{
    ASSERT_NO_FATAL_FAILURE(StartWithAnEmptyOverlay());
    std::vector<cocos2d::ui::LoadingBar*> originals;
    for (float x : {100.0f, 400.0f}) {
        cocos2d::ui::Layout* area = cocos2d::ui::Layout::create();
        area->setContentSize(cocos2d::Size(240, 24));
        area->setPosition(cocos2d::Vec2(x, 500));
        cocos2d::ui::LoadingBar* bar = cocos2d::ui::LoadingBar::create();
        bar->setPercent(0.0f);
        bar->setVisible(false);
        area->addChild(bar, 0, "LoadingBar_DSFillMeter");
        welcome->addChild(area);
        originals.push_back(bar);
        overlay->CloneWidget(area, Tavo::FTUE_ARROW_NONE, nullptr);
    }
    int ends = 0;
    ASSERT_TRUE(actionsOnScreens->FillFrenzyMeters([&] { ++ends; }));
    Frames(30);
    EXPECT_EQ(ends, 0);  // still filling
    Frames(120);
    EXPECT_EQ(ends, 1);
    cocos2d::Node* container = overlay->getChildByName("Panel_WidgetContainer");
    ASSERT_NE(container, nullptr);
    int filled = 0;
    for (cocos2d::Node* copy : container->getChildren()) {
        auto* bar = dynamic_cast<cocos2d::ui::LoadingBar*>(copy->getChildByName("LoadingBar_DSFillMeter"));
        if (!bar) continue;
        ++filled;
        EXPECT_TRUE(bar->isVisible());
        EXPECT_NEAR(bar->getPercent(), 100.0f / 3.0f, 0.01f);
    }
    EXPECT_EQ(filled, 2);
    for (cocos2d::ui::LoadingBar* bar : originals) {
        EXPECT_FALSE(bar->isVisible());
        EXPECT_EQ(bar->getPercent(), 0.0f);
    }

    overlay->HideStep();
    auto* tutorial = Find<cocos2d::ui::Button>("TutorialView", "btn_tutorial");
    ASSERT_NE(tutorial, nullptr);
    overlay->CloneWidget(tutorial, Tavo::FTUE_ARROW_NONE, nullptr);
    EXPECT_FALSE(actionsOnScreens->FillFrenzyMeters([&] { ++ends; }));
    Frames(120);
    EXPECT_EQ(ends, 1);
}

// A touch on a child of a copy reaches the screen widget's child at the same place (two rows hold a
// button of the same name): the overlay reports the tap, and that child's own touch callback and
// click listener run once each, on the screen child, not the copied ones. A copied child the screen
// widget no longer has does nothing and reports no tap.
TEST_F(FtueScreensTest, ATapOnACopysChildRunsTheScreenChildsOwnHandlers)
{
    ASSERT_NO_FATAL_FAILURE(StartWithAnEmptyOverlay());
    ASSERT_TRUE(manager->IsFlowRunning());  // the welcome step waits for a tap
    std::vector<std::string> calls;
    const auto button = [&calls](cocos2d::Node* parent, const char* name, float y) {
        cocos2d::ui::Layout* widget = cocos2d::ui::Layout::create();
        widget->setContentSize(cocos2d::Size(100, 40));
        widget->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
        widget->setPosition(cocos2d::Vec2(100, y));
        widget->setTouchEnabled(true);
        const std::string row = parent->getName();
        widget->addTouchEventListener([&calls, widget, row](cocos2d::Ref* sender, auto type) {
            if (type == cocos2d::ui::Widget::TouchEventType::ENDED)
                calls.push_back(row + (sender == widget ? " touch" : " touch on a copy"));
        });
        widget->addClickEventListener([&calls, widget, row](cocos2d::Ref* sender) {
            calls.push_back(row + (sender == widget ? " click" : " click on a copy"));
        });
        parent->addChild(widget, 0, name);
        return widget;
    };
    cocos2d::ui::Layout* panel = cocos2d::ui::Layout::create();
    panel->setContentSize(cocos2d::Size(300, 200));
    panel->setPosition(cocos2d::Vec2(100, 600));
    for (const char* name : {"Row_A", "Row_B"}) {
        cocos2d::ui::Layout* row = cocos2d::ui::Layout::create();
        row->setContentSize(cocos2d::Size(300, 100));
        row->setPosition(cocos2d::Vec2(0, name[4] == 'A' ? 100.0f : 0.0f));
        panel->addChild(row, 0, name);
        button(row, "Button_Buy", 50);
    }
    cocos2d::Node* gift = button(panel->getChildByName("Row_A"), "Button_Gift", 50);
    gift->setPositionX(250);
    welcome->addChild(panel);
    overlay->CloneWidget(panel, Tavo::FTUE_ARROW_NONE, nullptr);
    gift->removeFromParent();  // the copy keeps a child the screen widget has lost
    Frames(2);
    cocos2d::Node* container = overlay->getChildByName("Panel_WidgetContainer");
    ASSERT_NE(container, nullptr);
    ASSERT_EQ(container->getChildrenCount(), 1u);
    cocos2d::Node* copy = container->getChildren().at(0);
    auto* copiedGift = dynamic_cast<cocos2d::ui::Widget*>(copy->getChildByName("Button_Gift"));
    auto* copiedBuy =
        dynamic_cast<cocos2d::ui::Widget*>(copy->getChildByName("Row_B")->getChildByName("Button_Buy"));
    ASSERT_NE(copiedGift, nullptr);
    ASSERT_NE(copiedBuy, nullptr);

    TapCentre(copiedGift);
    Frames(2);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(manager->IsFlowRunning());

    TapCentre(copiedBuy);
    Frames(2);
    EXPECT_EQ(calls, std::vector<std::string>({"Row_B touch", "Row_B click"}));
    EXPECT_FALSE(manager->IsFlowRunning());
    EXPECT_EQ(overlay->GetCloneCount(), 0u);
}

// Two targets, a button and its price's text over it (siblings, as on a store's buy button): a tap
// on the text's copy is the button's on the screen, where the text takes no touch. The button's
// click runs once and the step ends.
TEST_F(FtueScreensTest, ATapOnTheCopyOfAWidgetThatTakesNoTouchGoesToTheTargetBelow)
{
    ASSERT_NO_FATAL_FAILURE(StartWithAnEmptyOverlay());
    ASSERT_TRUE(manager->IsFlowRunning());
    int clicks = 0;
    cocos2d::ui::Layout* buy = cocos2d::ui::Layout::create();
    buy->setContentSize(cocos2d::Size(180, 60));
    buy->setAnchorPoint(cocos2d::Vec2(0, 0));
    buy->setPosition(cocos2d::Vec2(100, 600));
    buy->setTouchEnabled(true);
    buy->addClickEventListener([&clicks](cocos2d::Ref*) { ++clicks; });
    cocos2d::ui::Text* price = cocos2d::ui::Text::create("OPEN", "", 24);
    price->setPosition(cocos2d::Vec2(190, 630));
    welcome->addChild(buy, 0, "BuyButton");
    welcome->addChild(price, 0, "PriceText");
    overlay->CloneWidget(buy, Tavo::FTUE_ARROW_BOTTOM, nullptr);
    overlay->CloneWidget(price, Tavo::FTUE_ARROW_NONE, nullptr);
    Frames(2);
    ASSERT_EQ(overlay->GetCloneCount(), 2u);
    cocos2d::Node* container = overlay->getChildByName("Panel_WidgetContainer");
    ASSERT_NE(container, nullptr);
    auto* copiedPrice = dynamic_cast<cocos2d::ui::Text*>(container->getChildren().back());
    ASSERT_NE(copiedPrice, nullptr);
    TapCentre(copiedPrice);
    Frames(2);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(manager->IsFlowRunning());
    EXPECT_EQ(overlay->GetCloneCount(), 0u);
}

// A box with a button sweeps the generated sheen across that button once its intro has played.
TEST_F(FtueScreensTest, TheBoxButtonGetsTheSheenAfterTheIntro)
{
    StartTutorial();
    CSFTUEScene* overlay = Root<CSFTUEScene>("ftue");
    ASSERT_NE(overlay, nullptr);
    auto* play = Find<cocos2d::ui::Widget>("ftue", "Button_Play");
    ASSERT_NE(play, nullptr);
    cocos2d::Node* layer = play->getChildByName("LayerSheen");
    ASSERT_NE(layer, nullptr);
    cocos2d::Node* stripe = layer->getChildByName("Image_Sheen");
    ASSERT_NE(stripe, nullptr);
    const float start = stripe->getPositionX();
    overlay->HideStep();
    overlay->ShowMessage("Play!", 0, false, true, 50, 0.5f, 1.0f);
    bool moved = false;
    for (int frame = 0; frame < 150 && !moved; ++frame) {
        Frames(1);
        moved = stripe->getPositionX() != start;
    }
    EXPECT_TRUE(moved);
    EXPECT_GT(layer->getNumberOfRunningActions(), 0u);
    // No sheen on a box without a button.
    auto* next = Find<cocos2d::ui::Widget>("ftue", "Button_Next");
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->getChildByName("LayerSheen")->getNumberOfRunningActions(), 0u);
}

// The box comes in on the overlay's timeline, then the button of its kind pops; without the intro
// the box stands at once at full size. The welcome screen's invitation breathes, looping.
TEST_F(FtueScreensTest, TheBoxComesInAndItsButtonPopsAndTheWelcomesInvitationBreathes)
{
    StartTutorial();
    CSFTUEScene* overlay = Root<CSFTUEScene>("ftue");
    auto* welcome = Root<Tavo::TutorialWelcome>("TutorialView");
    ASSERT_NE(overlay, nullptr);
    ASSERT_NE(welcome, nullptr);
    ASSERT_NE(welcome->GetTimeline(), nullptr);
    EXPECT_EQ(welcome->GetTimeline()->getPlayingName(), Tavo::TutorialWelcome::kStartAnimation);
    EXPECT_TRUE(welcome->GetTimeline()->isPlaying()) << "120 frames in, the invitation still plays: it loops";
    auto* invitation = Find<cocos2d::ui::Widget>("TutorialView", "btn_tutorial");
    ASSERT_NE(invitation, nullptr);
    float smallest = 10.0f, largest = 0.0f;
    for (int frame = 0; frame < 70; ++frame) {
        Frames(1);
        smallest = std::min(smallest, invitation->getScaleX());
        largest = std::max(largest, invitation->getScaleX());
    }
    EXPECT_GT(largest - smallest, 0.05f);

    cocos2d::Node* box = Find<cocos2d::Node>("ftue", "Panel_MessageBox");
    auto* next = Find<cocos2d::ui::Widget>("ftue", "Button_Next");
    ASSERT_NE(box, nullptr);
    ASSERT_NE(next, nullptr);
    CocosView* view = CocosSceneManager::GetInstance()->GetView("ftue");
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->timeline, nullptr);
    overlay->HideStep();
    overlay->ShowMessage("Next!", 2, false, true, 50, 0.5f, 1.0f);
    EXPECT_EQ(view->timeline->getPlayingName(), "animation_Intro");
    Frames(2);
    EXPECT_LT(box->getScaleX(), 1.0f) << "the box is still coming in";
    bool popped = false;
    for (int frame = 0; frame < 60; ++frame) {
        Frames(1);
        popped = popped || (view->timeline->getPlayingName() == "animation_Next" && next->getScaleX() > 1.05f);
    }
    EXPECT_TRUE(popped) << "after the intro the NEXT button pops";
    EXPECT_FLOAT_EQ(box->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(next->getScaleX(), 1.0f);

    overlay->HideStep();
    overlay->ShowMessage("At once.", 2, false, false, 50, 0.5f, 1.0f);
    EXPECT_FLOAT_EQ(box->getScaleX(), 1.0f) << "no intro: the box stands at once";
    EXPECT_FALSE(view->timeline->isPlaying());
}

// The quest board's introduction: its button closes it through the screen manager (58 with its
// name, which ends the quest-board flow's waiting step); the board's own group is named by the
// art resolution.
TEST_F(FtueScreensTest, TheQuestIntroductionClosesThroughTheScreenManager)
{
    ScreenMessageLog log({58});
    StartTutorial();
    manager->AbortCurrentFlow();  // the welcome flow's overlay would take the tap
    Frames(10);
    CocosSceneManager::GetInstance()->ShowPopup("VKQFTUE");
    Frames(60);
    auto* button = Find<cocos2d::ui::Button>("VKQFTUE", "Button_GetStarted");
    ASSERT_NE(button, nullptr);
    TapCentre(button);
    Frames(60);
    EXPECT_GE(log.Find(58, "VKQFTUE"), 0);
    EXPECT_FALSE(CocosSceneManager::GetInstance()->IsViewVisible("VKQFTUE"));
    EXPECT_EQ(Tavo::CSVKQFTUE::ResourceGroupName("2x"), "COCOS_SCENE_VKQ_FTUE_2X");
}

} // namespace
