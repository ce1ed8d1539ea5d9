#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/2d/ActionManager.h"
#include "engine/base/EventDispatcher.h"
#include "engine/ui/Text.h"
#include "game/screens/common/CocosGenericPopup.h"
#include "game/screens/framework/CocosSceneManager.h"
#include "game/screens/framework/CocosView.h"
#include "game/screens/framework/ICocosViewLifeCycle.h"
#include "tests/game/screens/ScreenTestSupport.h"

namespace scene_manager_test {

const char* const kLoading = "Common/Scene_Loading.csb";
const char* const kStateLoader = "Common/Scene_State_Loader.csb";
const char* const kPopup = "Common/Scene_GenericPopup.csb";
const char* const kPlain = "Common/Scene_Blank.csb";          // no screen class, no animation
const char* const kBackKey = "Common/Layer_BackKey.csb";    // a screen class root, back key off
const char* const kMenu = "Common/Scene_Fade.csb";  // in and out animations

std::string FixtureRegistry()
{
    return RegistryJson({
        ViewJson("Loading", kLoading, "CommonState"),
        ViewJson("StateLoader", kStateLoader, "CommonState"),
        ViewJson("SplashA", kPlain, "SplashState", R"("preloadView":true)"),
        ViewJson("SplashB", kPlain, "SplashState", R"("preloadView":true)"),
        ViewJson("MainMenu", kMenu, "MenuState",
                 R"("preloadView":true,"animIN":"animation_in","animOUT":"animation_out")"),
        ViewJson("Settings", kBackKey, "MenuState"),
        ViewJson("Plain", kPlain, "MenuState"),
        ViewJson("GenericPopup", kPopup, "CommonState", R"("isPopup":true)"),
        ViewJson("HowToPlay", kPlain, "CommonState", R"("isPopup":true)"),
        ViewJson("Urgent", kBackKey, "CommonState", R"("isPopup":true,"isPriorityPopup":true)"),
        ViewJson("BoardPopup", kPlain, "CommonState", R"("isPopup":true,"zDepth":"Nearer")"),
        ViewJson("KeptUrgent", kPlain, "CommonState", R"("isPopup":true,"isPriorityPopup":true,"unloadOnClose":false)"),
    });
}

class SceneManagerTest : public ScreenTest {
protected:
    // Runs frames until the state change to the menu is over (bounded).
    void ReachMenu(CocosSceneManager* manager)
    {
        manager->GoToScene("MainMenu", false);
        for (int i = 0; i < 200 && (manager->GetPhase() != 0 || manager->IsTransitionBusy()); ++i) Frame();
        ASSERT_EQ(manager->GetCurrentState(), "MenuState");
        ASSERT_EQ(manager->GetTopViewName(), "MainMenu");
    }
};

TEST_F(SceneManagerTest, RegistryValuesAreCoercedAsDocumented)
{
    std::map<std::string, CocosView*> views;
    ASSERT_TRUE(CocosViewRegistry::Parse(R"({"Views":[
        {"viewName":"a","isPopup":"yes","allowToasters":null,"zDepth":"Far","rsgName":"COCOS_LEADERBOARD_%s"},
        {"viewName":"b","isPopup":"1","preloadView":2,"unloadOnClose":"false","hasBG":1.0},
        {"viewName":42,"isPopup":true},
        {"isPopup":false},
        {"viewName":"b","isPopup":false,"animIN":"in"}]})",
                                         views));
    ASSERT_EQ(views.size(), 4u);
    EXPECT_FALSE(views["a"]->isPopup);
    EXPECT_TRUE(views["a"]->allowToasters);
    EXPECT_EQ(CocosSceneManager::GetDepthValue(views["a"]->zDepth), -1);
    EXPECT_EQ(views["a"]->rsgName, "COCOS_LEADERBOARD_2X");
    // The second "b" replaces every value but keeps the popup class the first one chose.
    EXPECT_NE(dynamic_cast<CocosPopupView*>(views["b"]), nullptr);
    EXPECT_FALSE(views["b"]->isPopup);
    EXPECT_FALSE(views["b"]->preloadView);
    EXPECT_TRUE(views["b"]->unloadOnClose);
    EXPECT_EQ(views["b"]->animIN, "in");
    EXPECT_TRUE(views["42"]->isPopup);
    EXPECT_EQ(views.count(""), 1u);
    for (auto& entry : views) delete entry.second;

    std::map<std::string, CocosView*> none;
    EXPECT_FALSE(CocosViewRegistry::Parse("{\"Views\":{}}", none));
    EXPECT_FALSE(CocosViewRegistry::Parse("not json", none));
    EXPECT_TRUE(none.empty());

    const std::pair<const char*, int> depths[] = {{"Default", 0}, {"Nearest", 10}, {"Nearer", 9}, {"Near", 1},
                                                  {"Far", -1},    {"Farthest", -2}, {"far", 0},    {"", 0}};
    for (const auto& [name, depth] : depths) EXPECT_EQ(CocosSceneManager::GetDepthValue(name), depth) << name;
}

TEST_F(SceneManagerTest, SplashReachesTheMenuThroughTheLoaderOneJobPerFrame)
{
    ScreenMessageLog log({4, 5, 54, 55, 60, 61});
    CocosSceneManager* manager = StartManager(FixtureRegistry());
    ASSERT_EQ(manager->GetCurrentState(), "SplashState");
    ASSERT_EQ(manager->GetPendingJobCount(), 2);  // the two preloadable splash views

    manager->GoToScene("MainMenu", false);
    ASSERT_EQ(manager->GetPhase(), 1);
    EXPECT_EQ(manager->GetFrontViewName(), "");  // leaving the splash state
    ASSERT_GE(log.Find(4, ""), 0);
    // Two splash loads, two splash releases and the menu's preload.
    const int queued = manager->GetPendingJobCount();
    EXPECT_EQ(queued, 5);
    for (int done = 1; done <= queued; ++done) {
        Frame();
        EXPECT_EQ(manager->GetPendingJobCount(), queued - done);
    }
    EXPECT_EQ(log.Count(5), 0);
    Frames(60);
    ASSERT_EQ(manager->GetPhase(), 0);
    EXPECT_EQ(manager->GetCurrentState(), "MenuState");
    EXPECT_EQ(manager->GetSceneStack(), std::vector<std::string>{"MainMenu"});
    EXPECT_FALSE(manager->IsTransitionBusy());
    EXPECT_FALSE(manager->GetView("Loading")->IsLoaded());
    EXPECT_FALSE(manager->GetView("SplashA")->IsLoaded());

    const int loaderAppeared = log.Find(4, "");
    const int jobsDone = log.Find(5, "", loaderAppeared);
    const int menuAttached = log.Find(60, "MainMenu", jobsDone);
    const int menuShown = log.Find(54, "MainMenu", menuAttached);
    const int loaderHiding = log.Find(61, "Loading", menuShown);
    const int loaderClosed = log.Find(55, "Loading", loaderHiding);
    EXPECT_TRUE(loaderAppeared >= 0 && jobsDone > loaderAppeared && menuAttached > jobsDone && menuShown > menuAttached &&
                loaderHiding > menuShown && loaderClosed > loaderHiding);

    // The second state change uses the state loader.
    manager->GoToScene("SplashA", false);
    EXPECT_TRUE(manager->IsViewVisible("StateLoader"));
}

TEST_F(SceneManagerTest, TheStartUpLoaderEndsOnlyAfterThePartnerSdksStart)
{
    ScreenMessageLog log({5, 54});
    partnerSdksStarted = false;
    CocosSceneManager* manager = StartManager(FixtureRegistry());
    manager->GoToScene("MainMenu", false);
    // Every job runs, then the loader holds at their end for as long as the SDKs' start has not run.
    Frames(60);
    EXPECT_EQ(manager->GetPendingJobCount(), 0);
    EXPECT_EQ(log.Count(5), 0);
    EXPECT_EQ(log.Find(54, "MainMenu"), -1);
    EXPECT_TRUE(manager->IsViewVisible("Loading"));
    EXPECT_EQ(Find<cocos2d::ui::Text>("Loading", "Text_LoadingPercentage")->getString(), "100%");

    partnerSdksStarted = true;
    Frames(60);
    EXPECT_EQ(log.Count(5), 1);
    EXPECT_GE(log.Find(54, "MainMenu"), 0);
    EXPECT_EQ(manager->GetTopViewName(), "MainMenu");
}

TEST_F(SceneManagerTest, PopupQueueTable)
{
    ScreenMessageLog log({58});
    CocosSceneManager* manager = StartManager(FixtureRegistry());
    ReachMenu(manager);

    std::shared_ptr<CocosGenericPopUpInfo> first = CocosGenericPopUpInfo::Create();
    std::weak_ptr<CocosGenericPopUpInfo> second;
    {
        auto dropped = CocosGenericPopUpInfo::Create();
        second = dropped;
        manager->ShowPopup("GenericPopup", first);
        manager->ShowPopup("GenericPopup", std::move(dropped));
    }
    EXPECT_TRUE(second.expired()) << "the duplicate's data is freed with the dropped request";
    manager->ShowPopup("HowToPlay");
    manager->ShowPopup("NoSuchPopup");
    EXPECT_EQ(manager->GetPopupQueueNames(), (std::vector<std::string>{"GenericPopup", "HowToPlay"}));
    EXPECT_TRUE(manager->IsViewVisible("GenericPopup"));
    EXPECT_FALSE(manager->IsViewVisible("HowToPlay"));

    manager->ShowPopup("Urgent");
    EXPECT_EQ(manager->GetTopPopupName(), "Urgent");
    EXPECT_TRUE(manager->IsViewVisible("Urgent"));
    EXPECT_TRUE(manager->IsViewVisible("GenericPopup"));
    manager->CloseTopPopup();
    EXPECT_FALSE(manager->IsViewVisible("Urgent"));
    EXPECT_TRUE(manager->IsViewVisible("GenericPopup"));

    manager->ClosePopup("HowToPlay");
    EXPECT_EQ(manager->GetPopupQueueNames(), std::vector<std::string>{"GenericPopup"});
    EXPECT_GE(log.Find(58, "HowToPlay"), 0);
    EXPECT_TRUE(manager->IsViewVisible("GenericPopup"));

    std::weak_ptr<CocosGenericPopUpInfo> shown = first;
    first.reset();
    manager->CloseTopPopup();
    EXPECT_FALSE(manager->HasPopup());
    EXPECT_TRUE(shown.expired()) << "the shown popup's data goes when it unloads";
    manager->CloseTopPopup();  // empty queue: nothing
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "Play_generic_close"), 3);

    // During a state change popups are refused, and their data freed.
    manager->GoToScene("SplashA", false);
    auto refused = CocosGenericPopUpInfo::Create();
    std::weak_ptr<CocosGenericPopUpInfo> refusedWatch = refused;
    manager->ShowPopup("GenericPopup", std::move(refused));
    EXPECT_FALSE(manager->HasPopup());
    EXPECT_TRUE(refusedWatch.expired());
}

// A priority popup over one at a nearer depth is drawn at that depth while it shows; a popup kept
// loaded after it closes is drawn at its own depth again the next time, not at the raised one.
TEST_F(SceneManagerTest, APriorityPopupRaisedOverANearerOneGetsItsOwnDepthBackWhenItCloses)
{
    CocosSceneManager* manager = StartManager(FixtureRegistry());
    ReachMenu(manager);
    const int own = CocosSceneManager::GetDepthValue("");
    const int nearer = CocosSceneManager::GetDepthValue("Nearer");
    ASSERT_GT(nearer, own);

    manager->ShowPopup("BoardPopup");
    manager->ShowPopup("KeptUrgent");
    CocosView* urgent = manager->GetView("KeptUrgent");
    ASSERT_TRUE(urgent->IsLoaded());
    EXPECT_EQ(urgent->root->getLocalZOrder(), nearer) << "raised over the popup it covers";
    manager->CloseTopPopup();
    ASSERT_FALSE(manager->IsViewVisible("KeptUrgent"));
    ASSERT_TRUE(urgent->IsLoaded()) << "the fixture's popup stays loaded, so its tree is reused";
    EXPECT_EQ(urgent->root->getLocalZOrder(), own) << "its own depth once closed";

    manager->ClosePopup("BoardPopup");
    manager->ShowPopup("GenericPopup");
    manager->ShowPopup("KeptUrgent");
    EXPECT_TRUE(manager->IsViewVisible("KeptUrgent"));
    EXPECT_EQ(urgent->root->getLocalZOrder(), own) << "over a popup of its own depth it is not raised";
    manager->CloseAllPopups();
    EXPECT_EQ(urgent->root->getLocalZOrder(), own);
}

TEST_F(SceneManagerTest, BackKeyTable)
{
    CocosSceneManager* manager = StartManager(FixtureRegistry());
    ReachMenu(manager);
    bool blocked = false;
    GetScreenServices().isBackKeyBlocked = [&] { return blocked; };

    // A screen with its back key off is popped by the manager.
    manager->GoToScene("Settings", false);
    Frames(30);
    ASSERT_EQ(manager->GetTopViewName(), "Settings");
    blocked = true;
    EXPECT_TRUE(manager->OnBackButton());
    EXPECT_EQ(manager->GetTopViewName(), "Settings") << "a blocked key is swallowed";
    blocked = false;

    // The generic popup takes the key itself and hands the negative name to its caller.
    std::string pressed = "none";
    auto info = CocosGenericPopUpInfo::Create();
    info->SetButtonInfo(CocosGenericPopUpButtonInfo::Create());
    info->buttonInfo->SetNegativeButton("No", "CANCEL");
    info->clickCallback = [&](std::string name) { pressed = name; };
    manager->ShowPopup("GenericPopup", info);
    EXPECT_TRUE(manager->OnBackButton());
    EXPECT_EQ(pressed, "CANCEL");
    EXPECT_FALSE(manager->HasPopup());
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "Play_generic_tap"), 0);

    // A screen-class popup with its back key off is closed by the manager.
    manager->ShowPopup("Urgent");
    EXPECT_TRUE(manager->OnBackButton());
    EXPECT_FALSE(manager->HasPopup());

    // The top scene with its back key off: popped; the scene below comes back.
    EXPECT_TRUE(manager->OnBackButton());
    Frames(30);
    EXPECT_EQ(manager->GetTopViewName(), "MainMenu");

    // The menu root is no screen class: the key is not taken.
    EXPECT_FALSE(manager->OnBackButton());
}

TEST_F(SceneManagerTest, RequestsThatCouldNeverCompleteCompleteAtOnce)
{
    CocosSceneManager* manager = StartManager(FixtureRegistry());
    ReachMenu(manager);
    // A scene without screen classes is replaced: nobody asks it to close, it closes anyway.
    manager->ChangeScene("Plain", false);
    Frames(30);
    ASSERT_EQ(manager->GetTopViewName(), "Plain");
    ASSERT_FALSE(manager->IsTransitionBusy());
    manager->ChangeScene("MainMenu", false);
    Frames(30);
    EXPECT_EQ(manager->GetTopViewName(), "MainMenu");
    EXPECT_FALSE(manager->IsTransitionBusy());
    EXPECT_TRUE(cocos2d::Director::getInstance()->getEventDispatcher()->isEnabled());

    // Hiding a free-standing view that is not shown, and showing one twice, change nothing.
    manager->HideView("HowToPlay");
    manager->ShowView("Plain");
    EXPECT_FALSE(manager->IsTransitionBusy());
    EXPECT_TRUE(logLines.empty());
}

TEST_F(SceneManagerTest, WatchdogEndsATransitionThatNeverCompletes)
{
    CocosSceneManager* manager = StartManager(FixtureRegistry());
    ReachMenu(manager);
    // The menu's out-animation is frozen, so its hide never completes by itself.
    manager->ChangeScene("Settings", false);
    cocos2d::Director::getInstance()->getActionManager()->pauseTarget(manager->GetView("MainMenu")->root);
    Frame();
    ASSERT_TRUE(manager->IsTransitionBusy());
    EXPECT_FALSE(cocos2d::Director::getInstance()->getEventDispatcher()->isEnabled());
    Frames(4, 2.0f);
    EXPECT_TRUE(manager->IsTransitionBusy()) << "still within the time limit";
    Frames(2, 2.0f);
    Frames(30);
    EXPECT_FALSE(manager->IsTransitionBusy());
    EXPECT_TRUE(cocos2d::Director::getInstance()->getEventDispatcher()->isEnabled());
    EXPECT_EQ(manager->GetTopViewName(), "Settings");
    ASSERT_FALSE(logLines.empty());
    EXPECT_NE(logLines.front().find("timed out"), std::string::npos);
}

} // namespace scene_manager_test
