// The tutorial's overlay and welcome screen on the headless engine with the generated layouts:
// the "Welcome" flow starts when the welcome screen is shown, puts copies of its two buttons on
// the overlay, and a tap on a copy both ends the step and runs the button's own action.
#include <memory>
#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/features/ftue/manager/FTUEManager.h"
#include "game/features/ftue/screens/FtueScreenActions.h"
#include "game/features/ftue/screens/FtueScreens.h"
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
        Tavo::SetTutorialWelcomeActions(actions);
        StartManager(RegistryJson({ViewJson("ftue", "Scene_FTUE/Scene_FTUE.csb", "CommonState",
                                            R"("zDepth":"Nearest","unloadOnClose":false)"),
                                   ViewJson("TutorialView", "Scene_Tutorial/Scene_Tutorial.csb", "SplashState")}));
        views = std::make_unique<Tavo::FtueSceneViews>([this] { ++skips; });
        actionsOnScreens = std::make_unique<Tavo::FtueScreenActions>(nullptr, nullptr);
        manager = std::make_unique<Tavo::FTUEManager>(host, *views, *actionsOnScreens, *QZ::Messaging::GetDispatcher());
        manager->OnViewsLoaded();
        CocosSceneManager::GetInstance()->GoToScene("TutorialView", false);
        Frames(120);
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

TEST_F(FtueScreensTest, TheSkipCopyRunsTheSkipOfTheFlow)
{
    StartTutorial();
    ASSERT_TRUE(manager->IsFlowRunning());
    auto* skip = Find<cocos2d::ui::Button>("TutorialView", "btn_skip");
    ASSERT_NE(skip, nullptr);
    TapCentre(skip);
    Frames(2);
    // The flow rewired the button: the round starts as the second tutorial round.
    EXPECT_TRUE(choices.empty());
    EXPECT_EQ(host.gameState, 8);
    EXPECT_EQ(manager->pendingFlowName, "BlazingSpeedGame");
    EXPECT_FALSE(manager->IsFlowRunning());
}

} // namespace
