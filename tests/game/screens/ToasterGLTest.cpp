// The toaster banner drawn under headless EGL and read back: it shows its feature group's icon
// and, for a task counted to more than one, the task's icon, each from the menu sheet; with no
// toaster it is hidden, above the screen.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/platform/FileUtils.h"
#include "engine/ui/ImageView.h"
#include "game/screens/common/FeatureServices.h"
#include "game/screens/common/ToasterManager.h"
#include "game/screens/common/ToasterViews.h"
#include "tests/game/screens/ScreenGLTestSupport.h"

namespace toaster_gl_test {

std::unique_ptr<Tavo::StructuredData> ParseJson(const std::string& text)
{
    auto tree = std::make_unique<Tavo::StructuredData>();
    std::vector<char> bytes(text.begin(), text.end());
    bytes.push_back('\0');
    Tavo::JsonReader reader;
    EXPECT_TRUE(reader.Parse(bytes.data(), bytes.data() + text.size(), *tree, nullptr)) << text;
    return tree;
}

class ToasterGLTest : public ScreenGLTest {
protected:
    void SetUp() override
    {
        ScreenGLTest::SetUp();
        GetFeatureServices() = FeatureServices();
        GetFeatureServices().profileFlag = [](const std::string&) { return true; };
        GetFeatureServices().isQuestsEnabled = [] { return true; };
        GetFeatureServices().gameState = [] { return 6; };
        GetFeatureServices().gameStateName = [] { return std::string("MAINMENU"); };
        GetFeatureServices().trackCustomEvent = [](int, const std::vector<std::pair<int, std::string>>&) {};
        Tavo::ToasterManager::ResetInstance();
        const std::filesystem::path assets = std::filesystem::path(TAVO_SCREEN_LAYOUTS_DIR).parent_path() / "assets";
        cocos2d::FileUtils::getInstance()->addSearchPath(assets.string());
        ASSERT_TRUE(cocos2d::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("_Game/MenuArt.json"));
    }
    void TearDown() override
    {
        cocos2d::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile("_Game/MenuArt.json");
        Tavo::ToasterManager::ResetInstance();
        GetFeatureServices() = FeatureServices();
        ScreenGLTest::TearDown();
    }
    // The toaster layer over a blank menu, its groups configured and its tick running.
    Tavo::SceneToaster* Start()
    {
        StartManager(RegistryJson({ViewJson("Home", "Common/Scene_Blank.csb", "SplashState"),
                                   ViewJson("SceneToaster", "Scene_Toaster/Scene_Toaster.csb", "CommonState",
                                            R"("zDepth":"Nearest","unloadOnClose":false)")}));
        CocosSceneManager::GetInstance()->GoToScene("Home", false);
        Frames(2);
        Tavo::ToasterManager::InstallScreenHooks();
        EXPECT_TRUE(Tavo::ToasterManager::GetInstance()->ReadToasterConfig(ParseJson(R"({"toasterConfig":{
            "toasterTypes":[{"type":"taskCompleted","priority":1}],
            "toasterGroups":[{"featureGroup":"GE","priority":0,"maxCount":5},{"featureGroup":"GEP","priority":0,"maxCount":5},
                             {"featureGroup":"VKQ","priority":0,"maxCount":5},
                             {"featureGroup":"miscellaneous","priority":0,"maxCount":5}]}})")
                                                                               .get()));
        CocosSceneManager::GetInstance()->RefreshToasters();
        Frames(2);
        return Tavo::ToasterViewHandler::FindScene();
    }
    // A point of an image view in window pixels, in units of its size (0..1 from the bottom left).
    static cocos2d::Vec2 At(cocos2d::Node* view, float u, float v)
    {
        const cocos2d::Size size = view->getContentSize();
        return view->convertToWorldSpace(cocos2d::Vec2(size.width * u, size.height * v));
    }
};

// Each group's icon is a disc of its own colour (a gem, a banner or a star in its middle); the
// task's a red and white target. A task of one step shows no task icon.
TEST_F(ToasterGLTest, TheBannerDrawsItsGroupsIconAndTheTasksIcon)
{
    struct Case {
        const char* group;
        int target;
        int disc[3];
    };
    const Case cases[] = {{"GE", 5, {0x2E, 0x5A, 0xA8}},
                          {"GEP", 3, {0xC8, 0x9A, 0x20}},
                          {"VKQ", 1, {0x6A, 0x3C, 0xB8}},
                          {"miscellaneous", 2, {0x58, 0x60, 0x70}}};
    Tavo::SceneToaster* scene = Start();
    ASSERT_NE(scene, nullptr);
    cocos2d::Node* banner = scene->getChildByName("FileNode_Toaster");
    ASSERT_NE(banner, nullptr);
    // With no toaster the scene idles and its empty banner waits above the screen (960 high),
    // clear of the menu's top bar.
    const auto bannerBottom = [banner] { return banner->convertToWorldSpace(cocos2d::Vec2(0, 0)).y; };
    Frames(40);
    EXPECT_GE(bannerBottom(), 959.0f) << "an empty banner over the menu";
    EXPECT_FALSE(banner->isVisible()) << "an empty banner shown";
    int id = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        Tavo::ToasterManager::GetInstance()->AddToasters(
            ParseJson(std::string(R"({"toasters":[{"id":"t)") + std::to_string(++id) +
                      R"(","heading":"Done","featureGroup":")" + c.group +
                      R"(","type":"taskCompleted","taskProgress":{"curValue":1,"tarValue":)" +
                      std::to_string(c.target) + "}}]}")
                .get());
        // The next tick brings it; its intro settles.
        for (int frame = 0; frame < 200 && scene->GetState() != 2; ++frame)
            Frame();
        ASSERT_EQ(scene->GetState(), 2);
        Frames(2);
        EXPECT_LT(bannerBottom(), 900.0f) << "the banner came down";
        EXPECT_TRUE(banner->isVisible());
        cocos2d::Node* feature = scene->getChildByName("Image_FeatureIcon");
        cocos2d::Node* task = scene->getChildByName("Image_TaskIcon");
        ASSERT_NE(feature, nullptr);
        ASSERT_NE(task, nullptr);
        DrawFrame();
        // The disc beside its mark, left of the middle.
        const cocos2d::Vec2 disc = At(feature, 0.12f, 0.5f);
        EXPECT_TRUE(ColourAt(disc.x, disc.y, c.disc[0], c.disc[1], c.disc[2]));
        // The target: a red outer ring around a white middle.
        const cocos2d::Vec2 ring = At(task, 0.08f, 0.5f), middle = At(task, 0.5f, 0.5f);
        EXPECT_EQ(task->isVisible(), c.target > 1);
        if (c.target > 1) {
            EXPECT_TRUE(ColourAt(ring.x, ring.y, 0xD0, 0x30, 0x30));
            EXPECT_TRUE(ColourAt(middle.x, middle.y, 0xF8, 0xF8, 0xF8));
        } else {
            EXPECT_FALSE(ColourAt(ring.x, ring.y, 0xD0, 0x30, 0x30)) << "a one-step task draws no target";
        }
        // Gone after its three ticks and its outro.
        for (int frame = 0; frame < 400 && scene->GetState() != 0; ++frame)
            Frame();
        ASSERT_EQ(scene->GetState(), 0);
        Frames(40);
        EXPECT_GE(bannerBottom(), 959.0f) << "the emptied banner stayed over the menu";
        EXPECT_FALSE(banner->isVisible()) << "the emptied banner still shown";
    }
}

}  // namespace toaster_gl_test
