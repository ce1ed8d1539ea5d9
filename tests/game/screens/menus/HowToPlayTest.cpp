// The instruction pages on the headless engine with the generated layouts: the pages are the
// frames of a sprite sheet written here, sorted by their numbers; the list rows show them; the
// popup opens with its intro, and closing plays the outro before the popup goes; the what's-new
// screen shows its own pages in place and finishes with message 40.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/2d/SpriteFrameCache.h"
#include "engine/platform/FileUtils.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIScrollViewExtended.h"
#include "game/screens/menus/MenuPages.h"
#include "tests/game/screens/MenuTestSupport.h"
#include "tests/game/screens/ScreenTestSupport.h"

namespace how_to_play_test {

class HowToPlayTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        dir = std::filesystem::temp_directory_path() / ("how_to_play_test_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "Scene_HowToPlay");
        std::filesystem::create_directories(dir / "Scene_WhatsNew");
        cocos2d::FileUtils::getInstance()->addSearchPath(dir.string(), true);
    }
    void TearDown() override
    {
        cocos2d::SpriteFrameCache::getInstance()->removeSpriteFrames();
        cocos2d::FileUtils::getInstance()->setSearchPaths({});
        cocos2d::FileUtils::getInstance()->purgeCachedEntries();
        std::filesystem::remove_all(dir);
        ScreenTest::TearDown();
    }
    // A sheet of 100 x 60 frames under these names.
    void WriteSheet(const std::string& path, const std::vector<std::string>& names)
    {
        std::string json = R"({"textureSize":[100,600],"frames":[)";
        for (size_t i = 0; i < names.size(); ++i)
            json += (i ? "," : "") + std::string(R"({"name":")") + names[i] + R"(","rect":[0,)" + std::to_string(i * 60) +
                    ",100,60]}";
        std::ofstream(dir / path) << json << "]}";
    }
    CocosSceneManager* Start()
    {
        CocosSceneManager* manager = StartManager(RegistryJson({
            MenuViewJson("Home", "Common/Scene_Blank.csb"),
            MenuViewJson("HowToPlay", "Scene_HowToPlay/Scene_HowToPlay.csb", R"("isPopup":true)"),
            MenuViewJson("whatsNew", "Scene_HowToPlay/Scene_WhatsNew.csb", R"("isPopup":true)"),
        }));
        manager->GoToScene("Home", false);
        Frames(2);
        return manager;
    }
    CLHowToPlay* Layer(const std::string& view) { return Find<CLHowToPlay>(view, "FileNode_HowToPlay"); }

    std::filesystem::path dir;
};

TEST_F(HowToPlayTest, PagesAreTheFramesNamingTheModesPrefixInTheOrderOfTheirNumbers)
{
    const std::vector<std::string> frames = {"Scene_HowToPlay/N_HTPElement_10.png", "Scene_WhatsNew/N_WNElement_03.png",
                                             "x/Scene_HowToPlay/N_HTPElement_02.png", "Scene_HowToPlay/N_HTPElement_01.png",
                                             "Scene_HowToPlay/Other_05.png"};
    EXPECT_EQ(CLHowToPlay::SortedPages(frames, CLHowToPlay::kHowToPlayPrefix),
              (std::vector<std::string>{"Scene_HowToPlay/N_HTPElement_01.png", "x/Scene_HowToPlay/N_HTPElement_02.png",
                                        "Scene_HowToPlay/N_HTPElement_10.png"}));
    EXPECT_EQ(CLHowToPlay::SortedPages(frames, CLHowToPlay::kWhatsNewPrefix),
              (std::vector<std::string>{"Scene_WhatsNew/N_WNElement_03.png"}));
    // Two characters that do not start with a digit count 0; a name without "." too.
    EXPECT_EQ(CLHowToPlay::SortedPages({"P_07.png", "P_x1.png", "P", "P_3.png"}, "P"),
              (std::vector<std::string>{"P_x1.png", "P", "P_3.png", "P_07.png"}));
    EXPECT_TRUE(CLHowToPlay::SortedPages(frames, "Nothing").empty());
}

TEST_F(HowToPlayTest, ThePopupListsItsPagesOpensWithItsIntroAndClosesAfterItsOutro)
{
    WriteSheet("Scene_HowToPlay/2x_0.plist", {"Scene_HowToPlay/N_HTPElement_10.png", "Scene_HowToPlay/N_HTPElement_02.png",
                                              "Scene_HowToPlay/N_HTPElement_01.png", "Scene_WhatsNew/N_WNElement_01.png"});
    CocosSceneManager* manager = Start();
    for (int visit = 0; visit < 2; ++visit) {
        sounds.clear();
        manager->ShowPopup("HowToPlay");
        Frames(2);
        CLHowToPlay* layer = Layer("HowToPlay");
        ASSERT_NE(layer, nullptr);
        EXPECT_TRUE(layer->isVisible());
        // Shown again, the list is rebuilt from the sheet, not added to.
        EXPECT_EQ(layer->GetPageNames(),
                  (std::vector<std::string>{"Scene_HowToPlay/N_HTPElement_01.png", "Scene_HowToPlay/N_HTPElement_02.png",
                                            "Scene_HowToPlay/N_HTPElement_10.png"}));
        auto* list = Find<cocos2d::ui::UIScrollViewExtended>("HowToPlay", "ScrollView_HowToPlay_extended");
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->getItemCount(), 3);
        ASSERT_FALSE(list->getItems().empty());
        auto* first = dynamic_cast<cocos2d::ui::ImageView*>(list->getItems().at(0));
        ASSERT_NE(first, nullptr);
        EXPECT_TRUE(first->isVisible());
        EXPECT_EQ(first->getTextureFile(), layer->GetPageNames()[static_cast<size_t>(list->getCellIndex(first))]);
        EXPECT_FALSE(Find<cocos2d::ui::Widget>("HowToPlay", "Image_Element_Dummy")->isVisible());
        EXPECT_FALSE(Find<cocos2d::ui::Widget>("HowToPlay", "Button_LearnMore")->isVisible());
        // The popup's opening sounds once: the layer's intro adds no second one.
        EXPECT_EQ(sounds, std::vector<std::string>{"Play_generic_open"});

        TapCentre(Find<cocos2d::ui::Button>("HowToPlay", "Button_Close"));
        Frames(1);
        EXPECT_TRUE(manager->IsViewVisible("HowToPlay"));  // the outro is playing
        Frames(30);
        EXPECT_FALSE(manager->IsViewVisible("HowToPlay"));
        // And its closing sounds once too.
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "Play_generic_close"), 1);
        EXPECT_EQ(sounds.back(), "Play_generic_close");
    }
}

TEST_F(HowToPlayTest, WhatsNewShowsItsOwnPagesInPlaceAndFinishesWithItsMessage)
{
    WriteSheet("Scene_WhatsNew/2x_0.plist", {"Scene_WhatsNew/N_WNElement_02.png", "Scene_HowToPlay/N_HTPElement_01.png",
                                             "Scene_WhatsNew/N_WNElement_01.png"});
    CocosSceneManager* manager = Start();
    ScreenMessageLog log({40});
    manager->ShowPopup("whatsNew");
    Frames(2);
    CLHowToPlay* layer = Layer("whatsNew");
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->IsWhatsNew());
    EXPECT_EQ(layer->GetPageNames(), (std::vector<std::string>{"Scene_WhatsNew/N_WNElement_01.png",
                                                               "Scene_WhatsNew/N_WNElement_02.png"}));
    EXPECT_EQ(Find<cocos2d::ui::Text>("whatsNew", "Title")->getString(), "WHAT'S NEW");
    EXPECT_TRUE(Find<cocos2d::ui::Widget>("whatsNew", "Panel_Scrim")->isVisible());
    // Only the scene manager's sound for the popup: the layer stands in place without its intro.
    EXPECT_EQ(sounds, std::vector<std::string>{"Play_generic_open"});

    // Only the outro's end closes; any other animation's end does nothing.
    layer->OnAnimationEnd("animation_HTPIntro");
    EXPECT_TRUE(layer->isVisible());
    layer->Close();
    Frames(30);
    EXPECT_EQ(log.Count(40), 1);
    EXPECT_FALSE(manager->IsViewVisible("whatsNew"));
}

TEST_F(HowToPlayTest, WithoutASheetThePopupStillOpensAndCloses)
{
    CocosSceneManager* manager = Start();
    manager->ShowPopup("HowToPlay");
    Frames(2);
    ASSERT_NE(Layer("HowToPlay"), nullptr);
    EXPECT_TRUE(Layer("HowToPlay")->GetPageNames().empty());
    TapCentre(Find<cocos2d::ui::Button>("HowToPlay", "Button_Close"));
    Frames(30);
    EXPECT_FALSE(manager->IsViewVisible("HowToPlay"));
}

}  // namespace how_to_play_test
