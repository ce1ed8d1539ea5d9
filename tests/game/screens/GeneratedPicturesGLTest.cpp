#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/2d/SpriteFrameCache.h"
#include "engine/base/Data.h"
#include "engine/base/Director.h"
#include "engine/cocostudio/CSLoader.h"
#include "engine/platform/FileUtils.h"
#include "tests/game/screens/ScreenGLTestSupport.h"

namespace generated_pictures_gl_test {

// Surfaces of one colour in the generated layouts draw a tinted plain picture of the default
// resources: read back under headless EGL, the in-game board's checks show their two colours,
// see-through over the blank screen behind them (16, 20, 36).
using GeneratedPicturesGLTest = ScreenGLTest;

TEST_F(GeneratedPicturesGLTest, TheBoardsChecksShowTheirTwoColours)
{
    const std::filesystem::path assets = std::filesystem::path(TAVO_SCREEN_LAYOUTS_DIR).parent_path() / "assets";
    cocos2d::FileUtils::getInstance()->addSearchPath(assets.string());
    ASSERT_TRUE(cocos2d::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("_Game/MenuArt.json"));
    CocosSceneManager* manager =
        StartManager(RegistryJson({ViewJson("Home", "Common/Scene_Blank.csb", "SplashState")}));
    manager->GoToScene("Home", false);
    std::ifstream in(std::filesystem::path(TAVO_SCREEN_LAYOUTS_DIR) / "Scene_Game/Scene_GameUI.csb", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    cocos2d::Node* ui = cocos2d::CSLoader::createNodeWithContent(cocos2d::Data(text), "Scene_Game/Scene_GameUI.csb");
    ASSERT_NE(ui, nullptr);
    cocos2d::Director::getInstance()->getRunningScene()->addChild(ui);
    Frames(2);
    DrawFrame();
    // The 620-pixel board centred at (320, 470): the top row's first check (60, 70, 120) and
    // second (44, 52, 96), and the first check of the row below in the second colour, each at
    // 150 of 255 over the blank screen.
    const auto over = [](int check, int blank) { return (check * 150 + blank * 105 + 127) / 255; };
    EXPECT_TRUE(ColourAt(48, 741, over(60, 16), over(70, 20), over(120, 36)));
    EXPECT_TRUE(ColourAt(126, 741, over(44, 16), over(52, 20), over(96, 36)));
    EXPECT_TRUE(ColourAt(48, 664, over(44, 16), over(52, 20), over(96, 36)));
}

}  // namespace generated_pictures_gl_test
