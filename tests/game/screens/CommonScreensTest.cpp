/*
 * Drives the shared screen pieces (generic popup, tooltip, modal scrim, back key and progress bar)
 * through a scene manager fed by a small registry, and checks the loader's percentages on their
 * own. A test starts the manager on the Home scene, opens a view or tooltip, moves time on with
 * Frame, taps, and reads the nodes, sounds and messages that result. The tooltip's hide-on-touch
 * flag and the popup's country provider are static and outlive a test, so the tests that change
 * them set them again before they end.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/2d/Action.h"
#include "engine/ui/Button.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "game/screens/common/CLToolTip.h"
#include "game/screens/common/CSBackKey.h"
#include "game/screens/common/CocosSceneUtils.h"
#include "game/screens/common/CocosGenericPopup.h"
#include "game/screens/common/Loaders.h"
#include "tests/game/screens/ScreenTestSupport.h"

namespace common_screens_test {

// The tests open and look up views by these names, so both must match. The popup and the scrim
// carry the isPopup flag, while the back key is a plain view opened with ShowView.
std::string PopupRegistry()
{
    return RegistryJson({
        ViewJson("Home", "Common/Scene_Blank.csb", "SplashState"),
        ViewJson("GenericPopup", "Common/Scene_GenericPopup.csb", "SplashState", R"("isPopup":true)"),
        ViewJson("DoveravoziScrim", "Common/Layer_Scrim.csb", "SplashState", R"("isPopup":true)"),
        ViewJson("SoftwareBackKey", "Common/Layer_BackKey.csb", "SplashState"),
    });
}

class CommonScreensTest : public ScreenTest {
protected:
    // Call this before anything that needs the manager. The frame at the end lets the change to
    // Home be processed before the test goes on.
    CocosSceneManager* Start()
    {
        CocosSceneManager* manager = StartManager(PopupRegistry());
        manager->GoToScene("Home", false);
        Frame();
        return manager;
    }
    // Gives null when the view's root is of another class, but the view itself must exist, so call
    // it after ShowPopup.
    CocosSceneGenericPopup* Popup(CocosSceneManager* manager)
    {
        return dynamic_cast<CocosSceneGenericPopup*>(manager->GetView("GenericPopup")->root);
    }
};

TEST_F(CommonScreensTest, GenericPopupButtonsAndVariants)
{
    CocosSceneManager* manager = Start();
    // The negative label picks the variant: with one, the two-button animation plays even if the
    // positive label is empty, as in the third row. The last row has null labels and gets no
    // button info at all, which yields the one-button animation.
    struct Case {
        const char* positive;
        const char* negative;
        const char* button;  // pressed
        const char* expectedName;
        const char* animation;
    } cases[] = {
        {"OK", "", "Btn_Yes", "OK_NAME", "animation_1_button"},
        {"Yes", "No", "Btn_No", "NO_NAME", "animation_2_button"},
        {"", "No", "Btn_Yes", "OK_NAME", "animation_2_button"},
        {nullptr, nullptr, "Btn_Yes", "", "animation_1_button"},
    };
    for (const Case& c : cases) {
        // Starts as a text that no row expects, so a callback that never ran can't be mistaken for
        // one that passed a name.
        std::string received = "<none>";
        auto info = CocosGenericPopUpInfo::Create();
        info->SetTitle("Title");
        info->SetMessage("Body");
        if (c.positive) {
            info->SetButtonInfo(CocosGenericPopUpButtonInfo::Create());
            info->buttonInfo->SetPositiveButton(c.positive, "OK_NAME");
            info->buttonInfo->SetNegativeButton(c.negative, "NO_NAME");
        }
        bool openDuringCallback = false;
        // The popup must still be queued while the callback runs and be gone once the tap is over.
        // The captured locals live for one round of the loop, which is enough because the tap
        // comes within the same round.
        info->clickCallback = [&](std::string name) {
            received = name;
            openDuringCallback = manager->IsPopupQueued("GenericPopup");
        };
        manager->ShowPopup("GenericPopup", info);
        CocosSceneGenericPopup* popup = Popup(manager);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->GetChosenAnimation(), c.animation);
        auto* header = dynamic_cast<cocos2d::ui::Text*>(popup->getChildByName("Text_Notify_Header"));
        ASSERT_NE(header, nullptr);
        EXPECT_EQ(header->getString(), "Title");
        auto* button = dynamic_cast<cocos2d::ui::Button*>(popup->getChildByName(c.button));
        ASSERT_NE(button, nullptr);
        // The sound list grows over all rows, so the tap is checked as a rise of one and not as a
        // total.
        const size_t tapsBefore = static_cast<size_t>(std::count(sounds.begin(), sounds.end(), "Play_generic_tap"));
        // Played to its end, the variant shows its buttons: never the German consent's, and a
        // Cancel only beside a second label.
        for (int i = 0; i < 60; ++i) Frame();
        const bool two = std::string(c.animation) == "animation_2_button";
        for (const auto& [name, shown] : {std::pair{"Btn_Yes", true}, {"Btn_No", two}, {"Btn_Yes_GDPR", false},
                                          {"Btn_No_GDPR", false}}) {
            cocos2d::Node* node = popup->getChildByName(name);
            ASSERT_NE(node, nullptr) << name;
            EXPECT_EQ(node->isVisible(), shown) << c.animation << ": " << name;
        }
        TapCentre(button);
        EXPECT_EQ(received, c.expectedName);
        EXPECT_TRUE(openDuringCallback);
        EXPECT_FALSE(manager->HasPopup());
        EXPECT_EQ(static_cast<size_t>(std::count(sounds.begin(), sounds.end(), "Play_generic_tap")), tapsBefore + 1);
    }
}

TEST_F(CommonScreensTest, GenericPopupGermanVariantNeedsTheCountry)
{
    CocosSceneManager* manager = Start();
    // Both rounds pass the same info, so the country alone decides: DE with the GDPR style gets
    // the third animation, and FR falls back to two buttons because there is a negative label.
    for (const char* country : {"DE", "FR"}) {
        CocosSceneGenericPopup::SetDeviceCountryProvider([country] { return std::string(country); });
        auto info = CocosGenericPopUpInfo::Create();
        info->SetButtonInfo(CocosGenericPopUpButtonInfo::Create());
        info->buttonInfo->SetPositiveButton("Ja", "YES");
        info->buttonInfo->SetNegativeButton("Nein", "NO");
        info->SetGDPRStyle(true, "San Francisco");
        manager->ShowPopup("GenericPopup", info);
        EXPECT_EQ(Popup(manager)->GetChosenAnimation(),
                  std::string(country) == "DE" ? "animation_3_GDPR" : "animation_2_button");
        // The popup is closed so that the next round opens it afresh and chooses its animation
        // again.
        manager->CloseTopPopup();
    }
    CocosSceneGenericPopup::SetDeviceCountryProvider(nullptr);
}

TEST_F(CommonScreensTest, TallMessagesShrinkThenGrowThePanel)
{
    CocosSceneManager* manager = Start();
    auto info = CocosGenericPopUpInfo::Create();
    std::string longText;
    // Sixty copies of 33 characters make 1980, enough to push the font down to its lower limit and
    // still overflow the panel.
    for (int i = 0; i < 60; ++i) longText += "A long line of words that wraps. ";
    info->SetMessage(longText);
    manager->ShowPopup("GenericPopup", info);
    CocosSceneGenericPopup* popup = Popup(manager);
    EXPECT_FLOAT_EQ(popup->GetDescription()->getFontSize(), 12.0f) << "halved from the layout's 24";
    // Once the font can shrink no further, the panel grows until the text takes 40 percent of its
    // height: a text 400 high would need a panel of 1000.
    EXPECT_FLOAT_EQ(popup->GetPanel()->getContentSize().height, popup->GetDescription()->getContentSize().height / 0.4f);
}

TEST_F(CommonScreensTest, TooltipPlacementAndHiding)
{
    // Counts message 169, which goes out when a tooltip is hidden. The expected counts below are
    // running totals for the whole test.
    ScreenMessageLog log({169});
    CocosSceneManager* manager = Start();
    cocos2d::Node* anchor = cocos2d::Node::create();
    // A plain node is placed by its lower left corner, so this control spans 100 to 300 across and
    // 400 to 460 upwards. A tooltip centred on it stands at x = 100 + 200 / 2 = 200.
    anchor->setContentSize(cocos2d::Size(200, 60));
    anchor->setPosition(cocos2d::Vec2(100, 400));
    manager->GetSceneRoot()->addChild(anchor);

    Tavo::CLToolTip::Show(anchor, "short", false, false, 0.5f);
    Tavo::CLToolTip* tip = Tavo::CLToolTip::GetCurrent();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->getPosition(), cocos2d::Vec2(200, 400));
    EXPECT_FALSE(tip->isFlippedY());
    EXPECT_FLOAT_EQ(tip->GetBackground()->getScaleX(), 1.0f);

    // The second tooltip differs in its two flags and in its length. It is flipped and hangs at
    // 450, ten below the control's top of 460, and its 51 letters widen the background that five
    // letters left at scale 1.
    Tavo::CLToolTip::Show(anchor, std::string(51, 'x'), true, true, 0.5f);
    EXPECT_EQ(log.Count(169), 1) << "the old tooltip was hidden first";
    tip = Tavo::CLToolTip::GetCurrent();
    EXPECT_EQ(tip->getPosition(), cocos2d::Vec2(200, 450));
    EXPECT_TRUE(tip->isFlippedY());
    EXPECT_FLOAT_EQ(tip->GetBackground()->getScaleX(), Tavo::CLToolTip::kWideningFactor);

    manager->GetSceneRoot()->setContentSize(cocos2d::Size(1024, 768));
    // ShowAt takes fractions of the scene root's size: half of 1024 by 768 is (512, 384). The size
    // is set just before so that these numbers hold on any screen.
    Tavo::CLToolTip::ShowAt({0.5f, 0.5f}, "centre");
    EXPECT_EQ(Tavo::CLToolTip::GetCurrent()->getPosition(), cocos2d::Vec2(512, 384));

    // A touch hides it (during the delivery of the touch); with hiding on touch off, time does.
    int touch = 0;
    QZ::Messaging::GetDispatcher()->Send(ScreenMessage::kTouchBegan, &touch);
    EXPECT_EQ(Tavo::CLToolTip::GetCurrent(), nullptr);
    // The three hides are the second Show, the ShowAt that replaced its tooltip, and the touch.
    EXPECT_EQ(log.Count(169), 3);
    Tavo::CLToolTip::SetHideOnTouch(false);
    Tavo::CLToolTip::ShowAt({0.5f, 0.5f}, "stays");
    QZ::Messaging::GetDispatcher()->Send(ScreenMessage::kTouchBegan, &touch);
    EXPECT_NE(Tavo::CLToolTip::GetCurrent(), nullptr);
    // With touches ignored, the tooltip is still there after 2.9 seconds and gone after 3.1, so
    // its life ends between the two.
    Frame(2.9f);
    EXPECT_NE(Tavo::CLToolTip::GetCurrent(), nullptr);
    Frame(0.2f);
    EXPECT_EQ(Tavo::CLToolTip::GetCurrent(), nullptr);
    // The flag is static, so it is turned on again for the tooltips that follow.
    Tavo::CLToolTip::SetHideOnTouch(true);
    Tavo::CLToolTip::Hide();
    // Running out of time was the fourth hide. Calling Hide with no tooltip showing sends nothing,
    // or this would be five.
    EXPECT_EQ(log.Count(169), 4);

    // Hung from its control's top (a round's boost slot, 400 to 460 high), a bubble would stand
    // over the control: it hangs below it instead, over no more than its edge.
    Tavo::CLToolTip::Show(anchor, "short", false, true, 0.5f);
    tip = Tavo::CLToolTip::GetCurrent();
    ASSERT_NE(tip, nullptr);
    const cocos2d::Rect bubble = Tavo::OwnWorldBox(tip->GetBackground());
    EXPECT_LE(bubble.getMaxY(), 400.0f + Tavo::CLToolTip::kAboveOverlap + 0.5f)
        << bubble.getMinY() << ".." << bubble.getMaxY();
    Tavo::CLToolTip::Hide();
}

TEST_F(CommonScreensTest, ScrimFollowsTheModalDialogCountAndSwallowsTouches)
{
    CocosSceneManager* manager = Start();
    ModalDialogScrimCounter counter;
    counter.OnModalDialogAdded(true);
    counter.OnModalDialogAdded(true);
    EXPECT_TRUE(manager->IsViewVisible("DoveravoziScrim"));
    auto* scrim = dynamic_cast<CLDoveravoziScrim*>(manager->GetView("DoveravoziScrim")->root);
    ASSERT_NE(scrim, nullptr);
    EXPECT_TRUE(scrim->isSwallowTouches());
    counter.OnModalDialogRemoved();
    EXPECT_TRUE(manager->IsViewVisible("DoveravoziScrim"));
    counter.OnModalDialogRemoved();
    // One removal more than there were additions must leave the count at 0. At -1, the next dialog
    // would only bring it back to 0 and get no scrim.
    counter.OnModalDialogRemoved();
    EXPECT_EQ(counter.GetOpenCount(), 0);
    EXPECT_FALSE(manager->IsViewVisible("DoveravoziScrim"));
}

TEST_F(CommonScreensTest, SoftwareBackKeyCallsTheApplication)
{
    CocosSceneManager* manager = Start();
    int calls = 0;
    GetScreenServices().appBackButton = [&] {
        ++calls;
        return false;
    };
    manager->ShowView("SoftwareBackKey");
    auto* button = dynamic_cast<cocos2d::ui::Button*>(manager->GetView("SoftwareBackKey")->root->getChildByName("Button_Back"));
    ASSERT_NE(button, nullptr);
    TapCentre(button);
    EXPECT_EQ(calls, 1);
    // Unlike the popup's buttons, the back key plays no tap sound.
    EXPECT_TRUE(std::find(sounds.begin(), sounds.end(), "Play_generic_tap") == sounds.end());
}

TEST_F(CommonScreensTest, ProgressBarMovesAtOnceOrAnimated)
{
    Start();
    cocos2d::ui::LoadingBar* bar = cocos2d::ui::LoadingBar::create();
    // create() returns an autoreleased node, and the bar has no parent until later in the test.
    // This reference keeps it alive until the matching release at the end.
    bar->retain();
    std::vector<std::string> events;
    auto done = [&] { return cocos2d::CallFunc::create([&] { events.push_back("done"); }); };
    auto step = [&](float value) { events.push_back(std::to_string(static_cast<int>(value))); };

    // Without animation the step and the completion both happen inside the call, with no frame
    // needed.
    CocosSceneUtils::UpdateProgressBarProgress(bar, 40, false, 0, 0, 0, done(), step);
    EXPECT_EQ(events, (std::vector<std::string>{"40", "done"}));
    events.clear();
    CocosSceneUtils::UpdateProgressBarProgress(bar, 40, true, 1, 1, 1, done(), step);
    EXPECT_EQ(events, std::vector<std::string>{"done"}) << "already there: no step, completion at once";
    events.clear();

    // Actions advance only on a node in the running scene, so the bar must be attached before the
    // animated update.
    CocosSceneManager::GetInstance()->GetSceneRoot()->addChild(bar);
    // The bar goes from 40 to 80 in one second, so after half a second it shows 40 + 40 * 0.5 =
    // 60. The last number is a further wait of 0.5 seconds between reaching the target and the
    // completion.
    CocosSceneUtils::UpdateProgressBarProgress(bar, 80, true, -1, 1.0f, 0.5f, done(), step);
    Frame(0.5f);
    EXPECT_FLOAT_EQ(bar->getPercent(), 60.0f) << "a negative delay counts as none";
    Frame(0.5f);
    EXPECT_FLOAT_EQ(bar->getPercent(), 80.0f);
    EXPECT_TRUE(std::find(events.begin(), events.end(), "done") == events.end());
    // Brings the time to 1.6 seconds, past the 1.0 of movement and the 0.5 of waiting, so the
    // completion must have come.
    Frame(0.6f);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), "done");
    bar->release();
}

TEST(LoaderProgressTest, PercentagesOfTheJobQueue)
{
    // The percentage is the finished share: 3 of 4 jobs remaining means 1 / 4, or 25. An empty
    // queue counts as complete, which also avoids dividing by zero.
    const struct {
        int total, remaining;
        float percent;
    } cases[] = {{4, 3, 25}, {4, 2, 50}, {4, 1, 75}, {4, 0, 100}, {0, 0, 100}, {3, 2, 100.0f / 3.0f}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(LoaderProgressPercent(c.total, c.remaining), c.percent);
}

} // namespace common_screens_test
