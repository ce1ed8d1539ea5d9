// The quest scene under headless EGL on fixture progress: the column holds its pages with their
// task panels and chests, the replay counts the tasks up, walks the mascot and claims the
// finished page's chest through the chest popup, whose taps open it and close it; the drawn
// pixels show the claimed chest and the mascot where the replay left it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>

#include "TavoAppFramework/graphics/SysFont.h"
#include "TavoAppFramework/widgets/KruspImageCache.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/cocostudio/ActionTimeline.h"
#include "engine/platform/FileUtils.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "game/features/quests/screens/VKQScreens.h"
#include "game/features/quests/screens/VKQSound.h"
#include "game/features/store/ProductInfo.h"
#include "game/features/store/PurchaseInfo.h"
#include "game/features/store/screens/RewardItems.h"
#include "game/features/store/screens/StoreScreens.h"
#include "game/screens/common/ArtFrameNames.h"
#include "game/screens/common/CLToolTip.h"
#include "game/screens/common/FeatureServices.h"
#include "game/screens/common/TimelineSupport.h"
#include "game/screens/framework/ScreenMessages.h"
#include "game/screens/common/UIFormat.h"
#include "game/screens/framework/CocosSceneManager.h"
#include "game/features/quests/replay/VKQBoardPlayer.h"
#include "game/screens/framework/CocosView.h"
#include "game/screens/framework/ScreenServices.h"
#include "tests/game/features/quests/QuestTestSupport.h"
#include "tests/game/screens/ScreenGLTestSupport.h"

namespace quest_screens_gl_test {

using QuestTest::Progress;

// The chest's own timeline runs on the chest with that animation, standing within its frames.
testing::AssertionResult ChestPlays(Tavo::CLVKQChest* chest, const std::string& animation)
{
    cocostudio::timeline::ActionTimeline* timeline = chest->GetTimeline();
    if (!timeline)
        return testing::AssertionFailure() << "the chest has no timeline";
    const std::vector<cocos2d::Action*> actions = chest->getRunningActions();
    if (std::find(actions.begin(), actions.end(), static_cast<cocos2d::Action*>(timeline)) == actions.end())
        return testing::AssertionFailure() << "the timeline does not run on the chest";
    if (timeline->getPlayingName() != animation)
        return testing::AssertionFailure() << "the chest plays '" << timeline->getPlayingName() << "'";
    const cocostudio::timeline::AnimationInfo info = timeline->getAnimationInfo(animation);
    if (timeline->getCurrentFrame() < info.startIndex || timeline->getCurrentFrame() > info.endIndex)
        return testing::AssertionFailure() << "frame " << timeline->getCurrentFrame() << " is outside " << animation;
    return testing::AssertionSuccess();
}

class QuestScreensGLTest : public ScreenGLTest {
protected:
    void SetUp() override
    {
        ScreenGLTest::SetUp();
        world.Init();
        Tavo::UIFormat::SetClock([this] { return world.now; });
        Tavo::RegisterVKQScreenReaders();
        Tavo::RegisterStoreScreenReaders();  // the chest tooltips' reward items
        Tavo::VKQScreenServices& services = Tavo::GetVKQScreenServices();
        services = Tavo::VKQScreenServices();
        services.controller = [this] { return world.controller.get(); };
        services.claimChest = [this](const std::string& quest, int32_t page, std::function<void()>) {
            claims.push_back(quest + "," + std::to_string(page));
            auto data = std::make_shared<Tavo::VKQChestViewData>();
            data->setup.tier = "2";
            data->items = {{"coins", 100, ""}, {"gem", 2, "vozevor"}};
            CocosSceneManager::GetInstance()->ShowPopup(Tavo::VKQViews::kChest, data);
        };
    }
    void TearDown() override
    {
        Tavo::CLToolTip::Hide();  // the current tooltip lives on the scene that goes now
        Tavo::CLToolTip::SetHideOnTouch(true);
        // The tooltips' lines may have made the shared system font's sheet on this test's
        // graphics driver, which goes now.
        Tavo::SysFont::ReleaseSharedFont();
        ScreenGLTest::TearDown();
        Tavo::GetVKQScreenServices() = Tavo::VKQScreenServices();
        Tavo::UIFormat::SetClock(nullptr);
        world.Cleanup();
    }
    static constexpr const char* kMenuPopup = "MenuPopup";
    CocosSceneManager* Start()
    {
        CocosSceneManager* manager = StartManager(RegistryJson({
            ViewJson("Home", "Common/Scene_Blank.csb", "SplashState"),
            ViewJson(Tavo::VKQViews::kScene, "Scene_VKQ/Scene_VKQ.csb", "SplashState", R"("isPopup":true)"),
            ViewJson(Tavo::VKQViews::kChest, "Scene_ChestReward/Scene_ChestOpen.csb", "SplashState",
                     R"("isPopup":true,"isPriorityPopup":true)"),
            // A popup of the menus, queued behind the board while it is shown.
            ViewJson(kMenuPopup, "Common/Scene_Blank.csb", "SplashState", R"("isPopup":true)"),
        }));
        manager->GoToScene("Home", false);
        return manager;
    }
    // Frames of 1/30 s until the condition holds (at most `limit`).
    template <class Condition>
    bool FramesUntil(Condition condition, int limit = 900)
    {
        for (int i = 0; i < limit; ++i) {
            if (condition())
                return true;
            Frame(1.0f / 30.0f);
        }
        return condition();
    }

    // A finger lifted at a point as the application reports it: message 77 first, then the engine.
    static void LiftAt(const cocos2d::Vec2& point)
    {
        QZ::Messaging::GetDispatcher()->Send(ScreenMessage::kTouchEnded, nullptr);
        Tap(point);
    }
    static cocos2d::Vec2 MascotCentre(Tavo::VKQVantrellianUIElement* mascot)
    {
        return mascot->convertToWorldSpace(cocos2d::Vec2(35, 45));
    }
    // The main menu's quest icon alone on the screen, after the fetched progress and `frames`
    // frames.
    Tavo::CLVKQIcon* ShowIcon(int frames)
    {
        world.controller->HandleMessage(Tavo::kVKQProgressChanged, 0);
        CocosSceneManager* manager =
            StartManager(RegistryJson({ViewJson("Icon", "Scene_Mainmenu/Layer_VKQ_Icon.csb", "SplashState")}));
        manager->GoToScene("Icon", false);
        Frames(frames);
        return Root<Tavo::CLVKQIcon>("Icon");
    }
    size_t SoundCount(const std::string& event) const
    {
        return static_cast<size_t>(std::count(sounds.begin(), sounds.end(), event));
    }
    static std::string ToolTipText()
    {
        Tavo::CLToolTip* tip = Tavo::CLToolTip::GetCurrent();
        return tip && tip->GetText() ? tip->GetText()->getString() : std::string();
    }
    // The scene on a quest whose three pages wait untouched, once the first page's unlock has
    // played.
    Tavo::CSVKQScene* ShowFreshQuest()
    {
        EXPECT_TRUE(world.Fetch(Progress("q1", {{false, {0, 0, 0}}, {false, {0, 0, 0}}, {false, {0, 0, 0}}})));
        Start()->ShowPopup(Tavo::VKQViews::kScene);
        Frames(2, 1.0f / 30.0f);
        auto* scene = Root<Tavo::CSVKQScene>(Tavo::VKQViews::kScene);
        EXPECT_TRUE(scene && FramesUntil([&] { return !scene->GetPlayer()->IsPlaying(); }));
        Frames(10, 1.0f / 30.0f);
        return scene;
    }

    QuestTest::QuestHarness world;
    std::vector<std::string> claims;
};

// The main menu's quest icon: a player still to meet the board's introduction finds the icon
// active and its tap shows the introduction (whose close ends the tutorial flow that sets the
// flag); with the flag set, the tap opens the board.
TEST_F(QuestScreensGLTest, TheQuestIconShowsTheIntroductionUntilTheBoardIsUnlocked)
{
    ASSERT_TRUE(world.Fetch(Progress("q1", {{false, {0, 0, 0}}, {false, {0, 0, 0}}, {false, {0, 0, 0}}})));
    bool unlocked = false;
    Tavo::VKQScreenServices& services = Tavo::GetVKQScreenServices();
    services.questUnlocked = [&unlocked] { return unlocked; };
    services.questIntroNeeded = [&unlocked] { return !unlocked; };
    CocosSceneManager* manager = StartManager(RegistryJson({
        ViewJson("Icon", "Scene_Mainmenu/Layer_VKQ_Icon.csb", "SplashState"),
        ViewJson("VKQFTUE", "Common/Scene_Blank.csb", "SplashState", R"("isPopup":true)"),
    }));
    manager->GoToScene("Icon", false);
    Frames(2);
    auto* button = Find<cocos2d::ui::Button>("Icon", "Btn_VKQ");
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isBright());
    TapCentre(button);
    Frames(2);
    EXPECT_EQ(manager->GetTopPopupName(), "VKQFTUE");
    EXPECT_EQ(world.scenesShown, 0);
    manager->ClosePopup("VKQFTUE");
    Frames(2);

    unlocked = true;
    TapCentre(button);
    Frames(2);
    EXPECT_EQ(world.scenesShown, 1);
    EXPECT_FALSE(manager->IsPopupQueued("VKQFTUE"));
}

// The icon follows the quest's badge with its layout's animations: a waiting chest rocks the
// button, looping; a finished quest pops it once; a board that cannot open dims it.
TEST_F(QuestScreensGLTest, TheQuestIconPlaysTheAnimationOfTheQuestsBadge)
{
    ASSERT_TRUE(world.Fetch(Progress("q1", {{false, {5, 10, 15}}, {false, {0, 0, 0}}, {false, {0, 0, 0}}})));
    Tavo::CLVKQIcon* icon = ShowIcon(2);
    auto* button = Find<cocos2d::ui::Button>("Icon", "Btn_VKQ");
    ASSERT_NE(icon, nullptr);
    ASSERT_NE(button, nullptr);
    ASSERT_NE(icon->GetTimeline(), nullptr);
    EXPECT_EQ(icon->GetIconState(), Tavo::kVKQMenuIconRewardWaiting);
    EXPECT_EQ(icon->GetTimeline()->getPlayingName(), "animation_RewardToBeClaimed");
    float lean = 0.0f;
    for (int i = 0; i < 120; ++i) {
        Frames(1);
        lean = std::max(lean, std::abs(button->getRotation()));
    }
    EXPECT_GT(lean, 4.0f) << "the button rocks";
    EXPECT_TRUE(icon->GetTimeline()->isPlaying()) << "two seconds on, it still rocks: it loops";

    ASSERT_TRUE(world.Fetch(Progress("q1", {{true, {5, 10, 15}}, {true, {5, 10, 15}}, {true, {5, 10, 15}}})));
    world.controller->HandleMessage(Tavo::kVKQProgressChanged, 0);
    icon->Refresh();
    EXPECT_EQ(icon->GetIconState(), Tavo::kVKQMenuIconAllClaimed);
    EXPECT_EQ(icon->GetTimeline()->getPlayingName(), "animation_AllTaskCompleted");
    float largest = 0.0f;
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        largest = std::max(largest, button->getScaleX());
    }
    EXPECT_GT(largest, 1.1f) << "the button pops";
    EXPECT_FALSE(icon->GetTimeline()->isPlaying()) << "once";
    EXPECT_FLOAT_EQ(button->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(button->getRotation(), 0.0f);

    world.enabled = false;
    icon->Refresh();
    EXPECT_EQ(icon->GetIconState(), Tavo::kVKQMenuIconUnavailable);
    EXPECT_EQ(icon->GetTimeline()->getPlayingName(), "animation_Idle");
    EXPECT_FALSE(button->isBright());
}

// With the menu's sheet of the default resources loaded, as the program loads it, the icon's
// button shows the running quest's picture (a violet plate) and, once every page is claimed, the
// finished quest's (a green one).
TEST_F(QuestScreensGLTest, TheQuestIconDrawsTheRunningAndTheFinishedQuestsPictures)
{
    const std::filesystem::path assets = std::filesystem::path(TAVO_SCREEN_LAYOUTS_DIR).parent_path() / "assets";
    cocos2d::FileUtils::getInstance()->addSearchPath(assets.string());
    ASSERT_TRUE(cocos2d::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(Tavo::ArtFrameNames::kMenuArtSheet));
    ASSERT_TRUE(world.Fetch(Progress("q1", {{true, {5, 10, 15}}, {false, {1, 0, 0}}, {false, {0, 0, 0}}})));
    Tavo::CLVKQIcon* icon = ShowIcon(60);
    auto* button = Find<cocos2d::ui::Button>("Icon", "Btn_VKQ");
    ASSERT_NE(icon, nullptr);
    ASSERT_NE(button, nullptr);
    ASSERT_NE(icon->GetIconState(), Tavo::kVKQMenuIconAllClaimed);
    // Beside the banner and the check, on the plate alone.
    const auto plate = [button] {
        const cocos2d::Size size = button->getContentSize();
        return button->convertToWorldSpace(cocos2d::Vec2(size.width * 0.875f, size.height * 0.5f));
    };
    DrawFrame();
    EXPECT_TRUE(ColourAt(plate().x, plate().y, 0x6A, 0x3C, 0xB8)) << "the running quest's plate";

    ASSERT_TRUE(world.Fetch(Progress("q1", {{true, {5, 10, 15}}, {true, {5, 10, 15}}, {true, {5, 10, 15}}})));
    world.controller->HandleMessage(Tavo::kVKQProgressChanged, 0);
    icon->Refresh();
    ASSERT_EQ(icon->GetIconState(), Tavo::kVKQMenuIconAllClaimed);
    Frames(60);
    DrawFrame();
    EXPECT_TRUE(ColourAt(plate().x, plate().y, 0x2E, 0xA8, 0x5A)) << "the finished quest's plate";
    cocos2d::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(Tavo::ArtFrameNames::kMenuArtSheet);
}

TEST_F(QuestScreensGLTest, TheSceneReplaysProgressAndOpensTheFinishedPagesChest)
{
    // The menu's sheet of the default resources, as the program loads it: the mascot's figure.
    const std::filesystem::path assets = std::filesystem::path(TAVO_SCREEN_LAYOUTS_DIR).parent_path() / "assets";
    cocos2d::FileUtils::getInstance()->addSearchPath(assets.string());
    ASSERT_TRUE(cocos2d::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(Tavo::ArtFrameNames::kMenuArtSheet));
    // Page 0 is complete but the player saw only its first task; page 1 has just begun.
    ASSERT_TRUE(world.Fetch(Progress("q1", {{false, {5, 10, 15}}, {false, {1, 0, 0}}, {false, {0, 0, 0}}})));
    world.controller->GetProgress()->GetTaskProgress(0, 0)->MarkSeen();
    world.controller->GetProgress()->GetPageProgress(0)->SetHasPlayedUnlockAnim(true);
    CocosSceneManager* manager = Start();
    manager->ShowPopup(Tavo::VKQViews::kScene);
    Frames(2, 1.0f / 30.0f);
    auto* scene = Root<Tavo::CSVKQScene>(Tavo::VKQViews::kScene);
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->GetPages().size(), 3u);
    EXPECT_LT(scene->GetPages()[1]->getScaleX(), 0.0f);  // the zigzag
    // The gradient covers the whole column, centred; the bar runs down all of it from the top and
    // shows every value raised by half the mascot's height, in percent of the column.
    const cocos2d::Size inner = scene->GetScroll()->getInnerContainerSize();
    cocos2d::Node* gradient = scene->GetGradient();
    ASSERT_NE(gradient, nullptr);
    EXPECT_FLOAT_EQ(gradient->getContentSize().width * gradient->getScaleX(), inner.width);
    EXPECT_FLOAT_EQ(gradient->getContentSize().height * gradient->getScaleY(), inner.height);
    EXPECT_FLOAT_EQ(gradient->getPositionY(), inner.height / 2);
    cocos2d::Node* bar = scene->GetProgressBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->getContentSize().height, inner.height);
    EXPECT_FLOAT_EQ(bar->getPositionY(), inner.height);
    ASSERT_GT(scene->GetMascot()->getContentSize().height, 0.0f);
    EXPECT_FLOAT_EQ(scene->GetProgressOffset(), scene->GetMascot()->getContentSize().height * 50.0f / inner.height);
    EXPECT_FLOAT_EQ(bar->getScaleY(),
                    (scene->GetPlayer()->GetMascotPosition() + scene->GetProgressOffset()) / 100.0f);
    ASSERT_EQ(scene->GetTasks().at(0).size(), 3u);
    EXPECT_EQ(scene->GetTimerText(), "Ends in 16m 40s");
    ASSERT_TRUE(scene->GetPlayer()->IsPlaying());
    EXPECT_EQ(scene->GetTasks().at(0)[1]->CounterText(), "0/10");

    ASSERT_TRUE(FramesUntil([&] { return manager->IsViewVisible(Tavo::VKQViews::kChest); }));
    EXPECT_EQ(claims, std::vector<std::string>{"q1,0"});
    EXPECT_EQ(scene->GetTasks().at(0)[1]->CounterText(), "10/10");
    auto* chest = Root<Tavo::CSChestOpening>(Tavo::VKQViews::kChest);
    ASSERT_NE(chest, nullptr);
    EXPECT_EQ(chest->GetSequence()->GetState(), Tavo::ChestOpeningSequence::kChestIdle);
    // The chest's own timeline plays on its node: the idle look, then on the tap its opening,
    // which the sequence waits for before the reveal and the wait for the closing tap.
    cocos2d::Node* chestNode = Find<cocos2d::Node>(Tavo::VKQViews::kChest, "Chest");
    cocostudio::timeline::ActionTimeline* chestTimeline = chest->GetTimeline(Tavo::ChestTimeline::Chest);
    ASSERT_NE(chestTimeline, nullptr);
    EXPECT_EQ(chestTimeline->getPlayingName(), "animation_ChestIdle");
    const std::vector<cocos2d::Action*> running = chestNode->getRunningActions();
    EXPECT_NE(std::find(running.begin(), running.end(), chestTimeline), running.end());
    const int idleFrame = chestTimeline->getCurrentFrame();
    Frames(3);
    EXPECT_NE(chestTimeline->getCurrentFrame(), idleFrame);
    TapCentre(Find<cocos2d::ui::Widget>(Tavo::VKQViews::kChest, "Chest_Container"));
    EXPECT_EQ(chest->GetSequence()->GetState(), Tavo::ChestOpeningSequence::kChestOpening);
    EXPECT_EQ(chestTimeline->getPlayingName(), "animation_ChestOpen");
    EXPECT_EQ(chest->GetTimeline(Tavo::ChestTimeline::Scene)->getPlayingName(), "animation_YouGot");
    ASSERT_TRUE(FramesUntil([&] { return chest->GetSequence()->GetState() == Tavo::ChestOpeningSequence::kWaitClose; }));
    EXPECT_EQ(chestTimeline->getPlayingName(), "animation_ChestShowFirstBatch");
    EXPECT_EQ(chest->GetTimeline(Tavo::ChestTimeline::Scene)->getPlayingName(), "animation_TapToContinue");
    // The reveal flies one item per reward out of the chest: the coins in the upper row, the rare
    // gem below it, each resting at 1.2 once it has bounced.
    ASSERT_EQ(chest->GetCurrencyItems().size(), 1u);
    ASSERT_EQ(chest->GetGemItems().size(), 1u);
    auto* coins = dynamic_cast<Tavo::CurrencyRewardUIItem*>(chest->GetCurrencyItems()[0]);
    auto* gem = dynamic_cast<Tavo::GemRewardUIItem*>(chest->GetGemItems()[0]);
    ASSERT_TRUE(coins && gem);
    const float spawnY = Find<cocos2d::Node>(Tavo::VKQViews::kChest, "RewardSpawnPosition")->getPositionY();
    ASSERT_TRUE(FramesUntil([&] { return gem->isVisible() && gem->getScale() == 1.2f && coins->getScale() == 1.2f; }));
    EXPECT_EQ(coins->GetAmountText(), "100");
    EXPECT_EQ(gem->GetCountText(), "2");
    EXPECT_GT(coins->getPositionY(), gem->getPositionY());
    EXPECT_GT(gem->getPositionY(), spawnY);
    EXPECT_EQ(chest->GetChestFrame(), "Scene_ChestReward/Chest02_Box.png");
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "chest_Tier02_opening"), sounds.end());
    TapCentre(Find<cocos2d::ui::Widget>(Tavo::VKQViews::kChest, "Panel_ChestReward"));
    ASSERT_TRUE(FramesUntil([&] { return !scene->GetPlayer()->IsPlaying(); }));
    EXPECT_FALSE(manager->IsViewVisible(Tavo::VKQViews::kChest));
    EXPECT_TRUE(world.controller->GetProgress()->GetPageProgress(0)->IsClaimed());
    EXPECT_EQ(scene->GetChests()[0]->GetLook(), Tavo::CLVKQChest::kClaimed);
    // The claimed chest of a middle page plays its claimed animation; the others wait to be won.
    EXPECT_TRUE(ChestPlays(scene->GetChests()[0], "animation_Reward_ClaimedMid"));
    EXPECT_TRUE(ChestPlays(scene->GetChests()[2], "animation_Reward"));
    EXPECT_EQ(scene->GetPlayer()->GetCurrentPage(), 1);
    EXPECT_EQ(world.controller->GetProgress()->GetTaskProgress(1, 0)->GetShownProgress(), 1);
    EXPECT_NE(world.FileText().find(R"("claimed":true)"), std::string::npos);

    // Drawn: the mascot stands where the replay left it, its orange figure with its white eyes
    // (the upper third, a little left of its middle), not a plate.
    Frames(40, 1.0f / 30.0f);
    DrawFrame();
    const cocos2d::Vec2 mascot = scene->GetMascot()->convertToWorldSpace(cocos2d::Vec2(10, 45));
    EXPECT_TRUE(ColourAt(mascot.x, mascot.y, 240, 120, 40));
    const cocos2d::Vec2 eye = scene->GetMascot()->convertToWorldSpace(cocos2d::Vec2(21.0f, 50.4f));
    EXPECT_TRUE(ColourAt(eye.x, eye.y, 255, 255, 255)) << "the mascot's eye";
    const cocos2d::Vec2 corner = scene->GetMascot()->convertToWorldSpace(cocos2d::Vec2(2, 88));
    EXPECT_FALSE(ColourAt(corner.x, corner.y, 240, 120, 40)) << "the mascot's top corner";
    scene->CloseVKQ();
    Frames(30, 1.0f / 30.0f);
    EXPECT_FALSE(manager->IsViewVisible(Tavo::VKQViews::kScene));
    cocos2d::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(Tavo::ArtFrameNames::kMenuArtSheet);
}

TEST_F(QuestScreensGLTest, ADrawnClaimedChestAndTimerTexts)
{
    ASSERT_TRUE(world.Fetch(Progress("q1", {{true, {5, 10, 15}}, {false, {0, 0, 0}}, {false, {0, 0, 0}}})));
    CocosSceneManager* manager = Start();
    manager->ShowPopup(Tavo::VKQViews::kScene);
    Frames(30, 1.0f / 30.0f);
    auto* scene = Root<Tavo::CSVKQScene>(Tavo::VKQViews::kScene);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->GetChests()[0]->GetLook(), Tavo::CLVKQChest::kClaimed);
    EXPECT_EQ(scene->GetChests()[1]->GetLook(), Tavo::CLVKQChest::kLocked);
    EXPECT_TRUE(ChestPlays(scene->GetChests()[0], "animation_Reward_ClaimedMid"));
    EXPECT_TRUE(ChestPlays(scene->GetChests()[1], "animation_Reward"));
    // Every page binds its four- and three-task anchors; the column fades only at its two ends.
    ASSERT_EQ(scene->GetPages().size(), 3u);
    for (Tavo::CLVKQPage* page : scene->GetPages()) {
        ASSERT_EQ(page->GetFourTaskAnchors().size(), 4u);
        ASSERT_EQ(page->GetThreeTaskAnchors().size(), 3u);
        EXPECT_EQ(page->GetThreeTaskAnchors()[2]->getName(), "TaskPos_3_2");
        EXPECT_EQ(page->GetFourTaskAnchors()[3]->getName(), "TaskPos_4_3");
    }
    const auto shown = [&](size_t page, const char* gradient) {
        return scene->GetPages()[page]->getChildByName(gradient)->isVisible();
    };
    EXPECT_TRUE(shown(0, "Image_TopGradient"));
    EXPECT_FALSE(shown(0, "Image_BottomGradient"));
    EXPECT_FALSE(shown(1, "Image_TopGradient") || shown(1, "Image_BottomGradient"));
    EXPECT_FALSE(shown(2, "Image_TopGradient"));
    EXPECT_TRUE(shown(2, "Image_BottomGradient"));
    // The last page's chest, once claimed, plays the quest's closing animation, frame by frame, and
    // its tip, which asked for the tasks above, tells what it gave.
    EXPECT_EQ(scene->GetChests()[2]->GetToolTip()->GetText(), "Complete all the tasks above to earn");
    scene->GetChests()[2]->PlayRewardAnimation(true);
    EXPECT_EQ(scene->GetChests()[2]->GetToolTip()->GetText(), "You've earned");
    EXPECT_TRUE(ChestPlays(scene->GetChests()[2], "animation_Reward_ClaimedAll"));
    const int claimedFrom = scene->GetChests()[2]->GetTimeline()->getCurrentFrame();
    Frames(3);
    EXPECT_TRUE(ChestPlays(scene->GetChests()[2], "animation_Reward_ClaimedAll"));
    EXPECT_GT(scene->GetChests()[2]->GetTimeline()->getCurrentFrame(), claimedFrom);
    // Page 1 is in view: its chest is drawn grey (locked).
    DrawFrame();
    const cocos2d::Vec2 locked = scene->GetChests()[1]->convertToWorldSpace(cocos2d::Vec2(80, 70));
    EXPECT_TRUE(ColourAt(locked.x, locked.y, 90, 90, 110));

    // A tap on a chest shows what it holds (its 100 coins) over its line; the next touch hides it.
    Tavo::VKQRewardToolTip* earned = scene->GetChests()[0]->GetToolTip();
    ASSERT_NE(earned, nullptr);
    EXPECT_EQ(earned->GetText(), "You've earned");
    ASSERT_EQ(earned->GetItems().size(), 1u);
    auto* coins = dynamic_cast<Tavo::CurrencyRewardUIItem*>(earned->GetItems()[0]);
    ASSERT_NE(coins, nullptr);
    EXPECT_EQ(coins->GetAmountText(), "100");
    EXPECT_FALSE(earned->IsShown());
    // The tip pops up with its intro, which runs on, and the touch shrinks it away with its outro;
    // the outro's end hides it.
    const auto playing = [](cocos2d::Node* node) -> std::pair<std::string, int> {
        for (cocos2d::Action* action : node->getRunningActions())
            if (auto* timeline = dynamic_cast<cocostudio::timeline::ActionTimeline*>(action);
                timeline && timeline->isPlaying())
                return {timeline->getPlayingName(), timeline->getCurrentFrame()};
        return {std::string(), -1};
    };
    scene->GetChests()[0]->ShowToolTip();
    EXPECT_TRUE(earned->IsShown() && earned->isVisible());
    Frames(2, 1.0f / 30.0f);
    const auto intro = playing(earned);
    EXPECT_EQ(intro.first, "animation_Intro");
    Frames(4, 1.0f / 30.0f);
    EXPECT_EQ(playing(earned).first, "animation_Intro");
    EXPECT_GT(playing(earned).second, intro.second);
    QZ::Messaging::GetDispatcher()->Send(ScreenMessage::kTouchBegan, nullptr);
    EXPECT_FALSE(earned->IsShown());
    Frames(2, 1.0f / 30.0f);
    EXPECT_EQ(playing(earned).first, "animation_Outro");
    EXPECT_TRUE(earned->isVisible()) << "hidden before its outro";
    Frames(30, 1.0f / 30.0f);
    EXPECT_FALSE(earned->isVisible());
    EXPECT_EQ(scene->GetChests()[1]->GetToolTip()->GetText(), "Complete all the tasks in this area to earn");
    // A shown tooltip hides by itself after five seconds.
    scene->GetChests()[1]->ShowToolTip();
    Frames(160, 1.0f / 30.0f);
    EXPECT_FALSE(scene->GetChests()[1]->GetToolTip()->isVisible());

    // A finished task's tap tells so instead of running its link; an unfinished one runs it,
    // until the quest is over.
    std::vector<std::string> commands, asked;
    Tavo::GetVKQScreenServices().runCommand = [&commands](const std::string& command) { commands.push_back(command); };
    // The link registry decides what runs: it knows the spin board's word here.
    Tavo::GetVKQScreenServices().canRunCommand = [&asked](const std::string& command) {
        asked.push_back(command);
        return command == "openspinboard";
    };
    scene->GetTasks().at(0)[0]->OnTap();
    ASSERT_NE(Tavo::CLToolTip::GetCurrent(), nullptr);
    EXPECT_EQ(Tavo::CLToolTip::GetCurrent()->GetText()->getString(), "Task Completed");
    Tavo::CLToolTip::Hide();
    EXPECT_TRUE(commands.empty());
    world.now += 2000.0;
    ASSERT_TRUE(world.controller->IsCurrentQuestOver());
    scene->GetTasks().at(1)[0]->OnTap();
    EXPECT_TRUE(commands.empty()) << "the quest is over";
    EXPECT_EQ(Tavo::CLToolTip::GetCurrent(), nullptr);
    world.now -= 2000.0;
    // The board and every popup close before the link runs: a popup waiting behind the board
    // does not come up over where the link leads.
    manager->ShowPopup(kMenuPopup);
    ASSERT_EQ(manager->GetPopupQueueNames(), (std::vector<std::string>{Tavo::VKQViews::kScene, kMenuPopup}));
    Tavo::GetVKQScreenServices().runCommand = [&commands, manager](const std::string& command) {
        EXPECT_FALSE(manager->HasPopup()) << "a popup still queued as the link runs";
        commands.push_back(command);
    };
    scene->GetTasks().at(1)[0]->OnTap();  // the board closes and the task's link runs
    EXPECT_FALSE(manager->HasPopup());
    EXPECT_EQ(commands, std::vector<std::string>{"openspinboard"});
    EXPECT_EQ(asked, std::vector<std::string>{"openspinboard"}) << "the registry is asked once the board is left";

    EXPECT_EQ(Tavo::CSVKQScene::TimerText(5), "Ends in 0m 5s");
    EXPECT_EQ(Tavo::CSVKQScene::TimerText(-1), "Ended 0m 1s ago");
    EXPECT_EQ(Tavo::CSVKQScene::TimerText(90 * 60), "Ends in 1h 30m");
    EXPECT_EQ(Tavo::CSVKQScene::TimerText(2 * 86400), "Ends in 2d");
    EXPECT_EQ(Tavo::CSVKQScene::TimerText(-(2 * 86400 + 3 * 3600)), "Ended 2d 3h ago");
    // A weekly-leaderboard task of a gem ("gem" exactly) offers that gem after the leaderboard.
    struct TapCase {
        int32_t feature;
        const char* categoryType;
        const char* link;
        std::vector<std::string> commands;
    };
    const TapCase cases[] = {
        {1, "gem", "openweeklylb", {"openweeklylb", "rgoffer=Detonate"}},
        {1, "Gem", "openweeklylb", {"openweeklylb"}},
        {4, "gem", "openspinboard", {"openspinboard"}},
        {1, "gem", "", {}},
    };
    for (const TapCase& c : cases) {
        Tavo::VKQTaskInfo task;
        task.feature = c.feature;
        task.categoryType = c.categoryType;
        task.categoryValue = "Detonate";
        task.deeplink = c.link;
        EXPECT_EQ(Tavo::CLVKQTask::TapCommands(task), c.commands) << c.categoryType << " " << c.link;
    }
}

TEST_F(QuestScreensGLTest, TheMascotIdlesGreetsHammersAndCountsAnUnbrokenStreakOfTaps)
{
    Tavo::CSVKQScene* scene = ShowFreshQuest();
    ASSERT_NE(scene, nullptr);
    Tavo::VKQVantrellianUIElement* mascot = scene->GetMascot();
    ASSERT_NE(mascot, nullptr);
    EXPECT_EQ(mascot->GetState(), Tavo::VKQVantrellianUIElement::kIdle);
    ExpectTimelineRuns(mascot, "Idle2");
    EXPECT_TRUE(mascot->IsFidgetScheduled());

    // Three taps count 1, 2, 3; a touch elsewhere breaks the streak, so the next one is 1
    // again; two fingers lifted at once break it too.
    for (int expected = 1; expected <= 3; ++expected) {
        LiftAt(MascotCentre(mascot));
        EXPECT_EQ(mascot->GetTapCount(), expected);
    }
    EXPECT_EQ(mascot->GetState(), Tavo::VKQVantrellianUIElement::kGreeting);
    EXPECT_EQ(SoundCount("Play_KruspQuest_Idle_A"), 1u) << "the greeting is not restarted while it plays";
    LiftAt(cocos2d::Vec2(320, 930));  // on the header
    LiftAt(MascotCentre(mascot));
    EXPECT_EQ(mascot->GetTapCount(), 1);
    QZ::Messaging::GetDispatcher()->Send(ScreenMessage::kTouchEnded, nullptr);
    LiftAt(MascotCentre(mascot));
    EXPECT_EQ(mascot->GetTapCount(), 1);
    // The greeting ends in the idle loop.
    ASSERT_TRUE(FramesUntil([&] { return mascot->GetState() == Tavo::VKQVantrellianUIElement::kIdle; }, 60));
    ExpectTimelineRuns(mascot, "Idle2");

    // The hammer: "hitting", then "hitting2" with the treasure sound, until the state changes.
    sounds.clear();
    mascot->SetState(Tavo::VKQVantrellianUIElement::kHitting);
    EXPECT_FALSE(mascot->IsFidgetScheduled());
    Frames(60, 1.0f / 30.0f);  // two seconds: three blows of two thirds of a second
    EXPECT_EQ(SoundCount("Play_KruspQuest_TreasureClaim_General"), 3u);
    mascot->SetState(Tavo::VKQVantrellianUIElement::kIdle);
    Frames(60, 1.0f / 30.0f);
    EXPECT_EQ(SoundCount("Play_KruspQuest_TreasureClaim_General"), 3u);
    ExpectTimelineRuns(mascot, "Idle2");

    // Idle: a fidget comes within ten seconds and goes back to the idle loop.
    sounds.clear();
    Frames(330, 1.0f / 30.0f);
    EXPECT_GE(SoundCount("Play_KruspQuest_Idle_B"), 1u);
    EXPECT_TRUE(mascot->IsFidgetScheduled());

    // Detached: no fidget, touches are not counted; attached again in the same state, nothing.
    mascot->DetachFromScene();
    EXPECT_FALSE(mascot->IsFidgetScheduled());
    QZ::Messaging::GetDispatcher()->Send(ScreenMessage::kTouchEnded, nullptr);
    mascot->AttachToScene();
    EXPECT_FALSE(mascot->IsFidgetScheduled());
    mascot->SetFlipped(true);
    EXPECT_FLOAT_EQ(mascot->getScaleX(), -1.0f);
    mascot->SetFlipped(false);
    EXPECT_FLOAT_EQ(mascot->getScaleX(), 1.0f);
}

TEST_F(QuestScreensGLTest, TheMascotTalksAndAnUnbrokenStreakOnItsPageFindsTheSecretTreasureOnce)
{
    Tavo::ProductInfo treasure;
    std::vector<std::unique_ptr<Tavo::PurchaseInfo>> purchases;
    Tavo::VKQScreenServices& services = Tavo::GetVKQScreenServices();
    services.findProduct = [&](const std::string& id) { return id == "egg.sku" ? &treasure : nullptr; };
    services.claimTreasure = [&](Tavo::ProductInfo* product, std::function<void(Tavo::PurchaseInfo*)> onState) {
        purchases.push_back(std::make_unique<Tavo::PurchaseInfo>(product, "t1", Tavo::PurchaseInfo::kEasterEggClaim, "quest"));
        purchases.back()->SetStateCallback(std::move(onState));
        return true;
    };
    Tavo::CSVKQScene* scene = ShowFreshQuest();
    ASSERT_NE(scene, nullptr);
    Tavo::VKQController& controller = *world.controller;
    controller.SetEasterEgg("egg.sku", false);
    controller.SetEasterEggPage(0);  // the active page
    const int32_t required = controller.GetRequiredTaps();
    ASSERT_GE(required, 15);
    ASSERT_LE(required, 24);
    Tavo::VKQMascotSpeech speech;
    speech.FillSpeechLines();
    const auto isPageLine = [&](const std::string& line) {
        const auto& lines = speech.Lines(0);
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };

    // A tap on the board, not the mascot: a line of the page, no tap counted.
    scene->OnBoardTapped(Find<cocos2d::ui::ScrollView>(Tavo::VKQViews::kScene, "VKQScrollView"));
    EXPECT_EQ(scene->GetMascot()->GetTapCount(), 0);
    EXPECT_TRUE(isPageLine(ToolTipText())) << ToolTipText();

    Tavo::VKQVantrellianUIElement* mascot = scene->GetMascot();
    const std::map<int32_t, std::string> hints = {{11, "I was wondering......"},
                                                 {12, "....what would happen if....."},
                                                 {13, "...you kept tapping...."},
                                                 {14, "....and it lead us to a secret treasure?!"}};
    for (int32_t tap = 1; tap < required; ++tap) {
        scene->OnBoardTapped(mascot);
        const auto hint = hints.find(tap);
        if (hint != hints.end())
            EXPECT_EQ(ToolTipText(), hint->second) << tap;
        else if (tap == 20)
            EXPECT_EQ(ToolTipText(), "Almost there! Just. Keep. Tapping!");
        else
            EXPECT_TRUE(isPageLine(ToolTipText())) << tap << ": " << ToolTipText();
        EXPECT_FALSE(Find<cocos2d::ui::Widget>(Tavo::VKQViews::kScene, "Panel_TouchBlocker")->isTouchEnabled());
    }
    // The discovery: the board is held until its tooltip closes, then the treasure is claimed.
    scene->OnBoardTapped(mascot);
    EXPECT_EQ(ToolTipText(), Tavo::VKQMascotSpeech::kDiscoveryLine);
    auto* blocker = Find<cocos2d::ui::Widget>(Tavo::VKQViews::kScene, "Panel_TouchBlocker");
    EXPECT_TRUE(blocker->isTouchEnabled());
    QZ::Messaging::GetDispatcher()->Send(ScreenMessage::kTouchBegan, nullptr);
    EXPECT_EQ(ToolTipText(), Tavo::VKQMascotSpeech::kDiscoveryLine) << "a touch does not close it";
    EXPECT_TRUE(purchases.empty());
    Tavo::CLToolTip::Hide();
    ASSERT_EQ(purchases.size(), 1u);
    EXPECT_EQ(purchases[0]->GetFeatureId(), "quest");
    purchases[0]->SetState(Tavo::PurchaseInfo::kStarted);
    EXPECT_TRUE(blocker->isTouchEnabled());
    EXPECT_FALSE(controller.IsEasterEggClaimed());
    purchases[0]->SetState(Tavo::PurchaseInfo::kRewarded);
    EXPECT_TRUE(controller.IsEasterEggClaimed());
    EXPECT_FALSE(blocker->isTouchEnabled());

    // Claimed: the hints are page lines now and tap 30 reminds the player; nothing more is claimed.
    for (int32_t tap = required + 1; tap <= 30; ++tap) {
        scene->OnBoardTapped(mascot);
        if (tap == 30)
            EXPECT_EQ(ToolTipText(), "You Only Tap & find the Treasure Once");
        else
            EXPECT_TRUE(isPageLine(ToolTipText())) << tap << ": " << ToolTipText();
    }
    Tavo::CLToolTip::Hide();
    EXPECT_EQ(purchases.size(), 1u);
    EXPECT_FALSE(blocker->isTouchEnabled());

    // An unknown treasure product is never discovered; its streak only gives page lines.
    controller.SetEasterEgg("gone.sku", false);
    QZ::Messaging::GetDispatcher()->Send(ScreenMessage::kTouchEnded, nullptr);
    QZ::Messaging::GetDispatcher()->Send(ScreenMessage::kTouchEnded, nullptr);
    LiftAt(MascotCentre(mascot));  // a broken streak: this tap counts 1
    ASSERT_EQ(mascot->GetTapCount(), 1);
    for (int32_t tap = 2; tap <= required; ++tap)
        scene->OnBoardTapped(mascot);
    EXPECT_NE(ToolTipText(), Tavo::VKQMascotSpeech::kDiscoveryLine);
    EXPECT_FALSE(blocker->isTouchEnabled());
}

TEST_F(QuestScreensGLTest, TheMascotButtonShowsAwayFromTheActivePageAndScrollsBackToIt)
{
    Tavo::CSVKQScene* scene = ShowFreshQuest();
    ASSERT_NE(scene, nullptr);
    Tavo::VKQVantrellianButton* button = scene->GetMascotButton();
    ASSERT_NE(button, nullptr);
    ExpectTimelineRuns(button, "animation_Outro");
    EXPECT_FALSE(button->PlayOutro()) << "already hidden";
    EXPECT_EQ(scene->GetCurrentPage(), 0);

    // Dragged down the column, the lifted finger settles on the next page: the button shows.
    auto* scroll = Find<cocos2d::ui::ScrollView>(Tavo::VKQViews::kScene, "VKQScrollView");
    ASSERT_NE(scroll, nullptr);
    scroll->scrollToPercentVertical(100.0f, 0.05f, false);
    Frames(10, 1.0f / 30.0f);
    QZ::Messaging::GetDispatcher()->Send(ScreenMessage::kTouchEnded, nullptr);
    EXPECT_EQ(scene->GetCurrentPage(), 1);
    ExpectTimelineRuns(button, "animation_Intro");
    EXPECT_FALSE(button->PlayIntro()) << "the intro plays once";

    // Away from the active page the mascot talks from a side of the screen.
    scene->OnBoardTapped(scroll);
    EXPECT_EQ(ToolTipText(), "Complete all the tasks above to help Lirra discover this area.");

    // The button brings the board back to the mascot's page and hides again.
    Frames(10, 1.0f / 30.0f);
    TapCentre(FindChildAs<cocos2d::ui::Button>(button, "VantrellianButton"));
    EXPECT_EQ(scene->GetCurrentPage(), 0);
    ExpectTimelineRuns(button, "animation_Outro");
}

// A replay that starts above a lower page's newly completed task shows the hint that news waits
// further down (the scene's "animation_FX", looping) until the column has scrolled down to it.
TEST_F(QuestScreensGLTest, NewsFurtherDownIsHintedUntilTheColumnReachesIt)
{
    ASSERT_TRUE(world.Fetch(Progress("q1", {{false, {0, 0, 0}}, {false, {5, 0, 0}}, {false, {0, 0, 0}}})));
    Start()->ShowPopup(Tavo::VKQViews::kScene);
    Frames(2, 1.0f / 30.0f);
    auto* scene = Root<Tavo::CSVKQScene>(Tavo::VKQViews::kScene);
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(FramesUntil([&] { return !scene->GetPlayer()->IsPlaying(); }));
    EXPECT_EQ(scene->GetPlayer()->GetLastPendingPage(), 1);
    EXPECT_TRUE(scene->GetPlayer()->IsNewsBelowShown());
    CocosView* view = CocosSceneManager::GetInstance()->GetView(Tavo::VKQViews::kScene);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->timeline, nullptr);
    EXPECT_EQ(view->timeline->getPlayingName(), "animation_FX");
    auto* hint = Find<cocos2d::Node>(Tavo::VKQViews::kScene, "Image_NewsBelow");
    ASSERT_NE(hint, nullptr);
    float low = 1e9f, high = -1e9f;
    for (int i = 0; i < 60; ++i) {
        Frames(1, 1.0f / 60.0f);
        EXPECT_TRUE(hint->isVisible());
        low = std::min(low, hint->getPositionY());
        high = std::max(high, hint->getPositionY());
    }
    EXPECT_GT(high - low, 8.0f) << "the hint bobs";
    EXPECT_TRUE(view->timeline->isPlaying()) << "it loops";

    // Down to the page with the news: the hint ends, standing where the intro leaves it.
    auto* scroll = Find<cocos2d::ui::ScrollView>(Tavo::VKQViews::kScene, "VKQScrollView");
    ASSERT_NE(scroll, nullptr);
    scroll->scrollToPercentVertical(100.0f, 0.05f, false);
    Frames(10, 1.0f / 30.0f);
    QZ::Messaging::GetDispatcher()->Send(ScreenMessage::kTouchEnded, nullptr);
    ASSERT_TRUE(FramesUntil([&] { return !scene->GetPlayer()->IsNewsBelowShown(); }, 120));
    EXPECT_FALSE(view->timeline->isPlaying());
    EXPECT_FALSE(hint->isVisible());
}

// Each task panel binds its icon image view to the task's picture in the web image cache's task
// icon group, where the picture shows once it is downloaded.
TEST_F(QuestScreensGLTest, EachTaskPanelShowsItsTasksIconFromTheWebImageCache)
{
    Tavo::CSVKQScene* scene = ShowFreshQuest();
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->GetTasks().at(0).size(), 3u);
    const std::shared_ptr<Tavo::KruspImage> icon =
        Tavo::KruspImageCache::GetImageEntry(Tavo::CLVKQTask::kTaskIconImageGroup, "i.png", false, true);
    ASSERT_NE(icon, nullptr);
    for (const Tavo::CLVKQTask* task : scene->GetTasks().at(0)) {
        ASSERT_NE(task->GetIconView(), nullptr);
        EXPECT_EQ(task->GetIconView()->GetBoundImage(), icon);
        EXPECT_EQ(task->GetIconView()->GetImageView()->getName(), "TaskIconImage");
    }
    // The icons go with the board.
    scene->CloseVKQ();
    ASSERT_TRUE(FramesUntil([&] { return Tavo::VKQSound::GetInstance().IsUnloadScheduled(); }));
    EXPECT_EQ(icon.use_count(), 1) << "only this test holds the picture";
}

// Counts the currency panel's step back (82) and release (83) as the screens send them.
class CurrencyPanelMessages : public QZ::Messaging::IHandler {
public:
    CurrencyPanelMessages()
    {
        for (int32_t id : {ScreenMessage::kCurrencyPanelUnfocus, ScreenMessage::kCurrencyPanelReleased})
            QZ::Messaging::GetDispatcher()->Subscribe(this, id, 0);
    }
    ~CurrencyPanelMessages() override { QZ::Messaging::GetDispatcher()->UnsubscribeAll(this); }
    CurrencyPanelMessages(const CurrencyPanelMessages&) = delete;
    CurrencyPanelMessages& operator=(const CurrencyPanelMessages&) = delete;
    bool HandleMessage(int32_t id, void*) override
    {
        ids.push_back(id);
        return false;
    }
    std::vector<int32_t> ids;
};

// While the board is up the currency panel steps back and the music plays at a quarter of the
// player's volume; the board's sound bank is loaded with it and let go three seconds after it
// unloads, with the board's own art group. An ended quest whose first unclaimed page is not
// complete starts again when the board unloads; a running one keeps its progress.
TEST_F(QuestScreensGLTest, TheBoardHoldsItsSoundsAndTheQuietMusicWhileUpAndResetsAnEndedQuestAsItGoes)
{
    std::vector<std::string> loaded, unloaded;
    std::vector<float> volumes;
    ScreenServices& screen = GetScreenServices();
    screen.loadResourceGroup = [&](const std::string& group) { loaded.push_back(group); };
    screen.unloadResourceGroup = [&](const std::string& group) { unloaded.push_back(group); };
    FeatureServices& features = GetFeatureServices();
    features.profileNumber = [](const std::string& key, double fallback) { return key == "musicvolume" ? 0.8 : fallback; };
    features.setMusicVolume = [&](float volume) { volumes.push_back(volume); };
    CurrencyPanelMessages panel;

    for (const bool ended : {false, true}) {
        SCOPED_TRACE(ended ? "an ended quest" : "a running quest");
        loaded.clear();
        unloaded.clear();
        volumes.clear();
        panel.ids.clear();
        Tavo::CSVKQScene* scene = ShowFreshQuest();
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(loaded, std::vector<std::string>{Tavo::VKQSound::kSoundBankGroup});
        EXPECT_EQ(std::count(panel.ids.begin(), panel.ids.end(), ScreenMessage::kCurrencyPanelUnfocus), 1);
        ASSERT_FALSE(volumes.empty());
        EXPECT_FLOAT_EQ(volumes.back(), 0.2f);

        if (ended)
            world.now += 2000;  // past the quest's end; its first page is far from complete
        scene->CloseVKQ();
        ASSERT_TRUE(FramesUntil([&] { return Tavo::VKQSound::GetInstance().IsUnloadScheduled(); }));
        EXPECT_EQ(std::count(panel.ids.begin(), panel.ids.end(), ScreenMessage::kCurrencyPanelReleased), 1);
        EXPECT_FLOAT_EQ(volumes.back(), 0.8f);
        EXPECT_EQ(unloaded, std::vector<std::string>{Tavo::CSVKQScene::SceneResourceGroup()});
        EXPECT_EQ(world.controller->GetProgress()->GetQuestId(), ended ? "" : "q1");
        // The bank stays for three seconds (in case the board opens again), then goes.
        Frames(60, 1.0f / 30.0f);
        EXPECT_EQ(std::count(unloaded.begin(), unloaded.end(), Tavo::VKQSound::kSoundBankGroup), 0);
        ASSERT_TRUE(FramesUntil([&] { return !Tavo::VKQSound::GetInstance().IsUnloadScheduled(); }, 60));
        EXPECT_EQ(std::count(unloaded.begin(), unloaded.end(), Tavo::VKQSound::kSoundBankGroup), 1);
        CocosSceneManager::DestroyInstance();
    }
    GetFeatureServices() = FeatureServices();
}

TEST(ChestTournamentHeader, SaysHowManyOtherPlayersWereBeaten)
{
    const std::tuple<int, int, const char*> cases[] = {
        {50, 50, ""}, {49, 50, "YOU'VE BEATEN 1 OTHER PLAYER"}, {5, 10, "YOU'VE BEATEN 5 OTHER PLAYERS"},
        {10, 8, "YOU'VE BEATEN 1 OTHER PLAYER"}};
    for (const auto& [standing, size, text] : cases)
        EXPECT_EQ(Tavo::ChestBeatenPlayersText(standing, size), text) << standing << "/" << size;
}

}  // namespace quest_screens_gl_test
