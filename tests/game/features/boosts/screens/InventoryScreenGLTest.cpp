// The inventory popup drawn under headless EGL and read back: the grid's cards are drawn where the
// list placed them, the featured block only when it holds an offer, and a card shows its gem's
// picture.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/2d/SpriteFrameCache.h"
#include "engine/platform/FileUtils.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "game/data/InventorySyncManager.h"
#include "game/data/PlayerDataCache.h"
#include "game/features/boosts/InventoryItems.h"
#include "game/features/boosts/screens/CLInventoryItem.h"
#include "game/features/boosts/screens/CLInventoryList.h"
#include "game/features/boosts/screens/CSInventory.h"
#include "game/features/boosts/screens/BoostScreens.h"
#include "tests/game/features/boosts/screens/InventoryTestSupport.h"
#include "tests/game/screens/ScreenGLTestSupport.h"

namespace inventory_screen_gl_test {

class InventoryScreenGLTest : public ScreenGLTest {
protected:
    void SetUp() override
    {
        ScreenGLTest::SetUp();
        Tavo::RegisterBoostScreenReaders();
        Tavo::BoostScreenServices& services = Tavo::GetBoostScreenServices();
        services = Tavo::BoostScreenServices();
        services.inventory = [this] { return &sync; };
        services.itemHost = &host;
        services.isRareGemAvailable = [](const std::string&) { return true; };
        services.descriptors = [] {
            std::vector<Tavo::RareGemDescriptor> gems(2);
            gems[0].mId = "ruby";
            gems[1].mId = "opal";
            return gems;
        };
    }
    void TearDown() override
    {
        ScreenGLTest::TearDown();
        Tavo::GetBoostScreenServices() = Tavo::BoostScreenServices();
    }
    // A point inside the card's plate, clear of its icon and texts, in window pixels.
    static cocos2d::Vec2 PlatePoint(CLInventoryItem* card)
    {
        return card->getChildByName("Panel_GemCard")->convertToWorldSpace(cocos2d::Vec2(8, 60));
    }
    static bool IsCardColour(const cocos2d::Vec2& at)
    {
        const auto rgba = sContext->ReadPixelsRGBA(static_cast<int>(at.x), kHeight - 1 - static_cast<int>(at.y), 1, 1);
        return rgba.size() == 4 && std::abs(rgba[0] - 90) <= 3 && std::abs(rgba[1] - 80) <= 3 &&
               std::abs(rgba[2] - 170) <= 3;
    }

    // The inventory popup over a blank scene, settled.
    CSInventory* OpenInventory(CocosSceneManager*& manager)
    {
        manager = StartManager(RegistryJson({
            ViewJson("Home", "Common/Scene_Blank.csb", "SplashState"),
            ViewJson("Inventory", "Scene_Inventory/Scene_Inventory.csb", "SplashState", R"("isPopup":true)"),
        }));
        manager->GoToScene("Home", false);
        manager->ShowPopup("Inventory", std::make_shared<Tavo::InventoryOpenMode>(3));
        Frames(60);
        return dynamic_cast<CSInventory*>(manager->GetView("Inventory")->root);
    }

    Tavo::PlayerDataCache data{nullptr};
    Tavo::InventorySyncManager sync{data};
    inventory_test::RecordingItemHost host;
};

TEST_F(InventoryScreenGLTest, CardsAreDrawnWhereTheListPlacedThem)
{
    data.mInventory.mGrants = {{"ruby", 1}, {"opal", 1}};
    CocosSceneManager* manager = nullptr;
    CSInventory* screen = OpenInventory(manager);
    ASSERT_NE(screen, nullptr);
    CLInventoryList* list = screen->GetList();
    ASSERT_EQ(list->GetGridCells().size(), 2u);
    const cocos2d::Vec2 first = PlatePoint(list->GetGridCells()[0]);
    const cocos2d::Vec2 second = PlatePoint(list->GetGridCells()[1]);
    // Without offers the grid starts at the top of the list, side by side.
    EXPECT_GT(first.y, 600.0f);
    EXPECT_FLOAT_EQ(first.y, second.y);
    EXPECT_GT(second.x, first.x);
    DrawFrame();
    EXPECT_TRUE(IsCardColour(first)) << first.x << ", " << first.y;
    EXPECT_TRUE(IsCardColour(second)) << second.x << ", " << second.y;
    EXPECT_FALSE(list->GetFeaturedCells()[0]->isVisible());

    manager->ClosePopup("Inventory");
    Frames(60);
    DrawFrame();
    EXPECT_FALSE(IsCardColour(first)) << "the closed popup leaves no card behind";
}

// A gem the menu sheet has a picture of shows it on its card: the disc of the gem's colour around
// the white gem, where the layout alone would tint the icon.
TEST_F(InventoryScreenGLTest, ACardShowsItsGemsPicture)
{
    const std::filesystem::path assets = std::filesystem::path(TAVO_SCREEN_LAYOUTS_DIR).parent_path() / "assets";
    cocos2d::FileUtils::getInstance()->addSearchPath(assets.string());
    ASSERT_TRUE(cocos2d::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("_Game/MenuArt.json"));
    Tavo::GetBoostScreenServices().descriptors = [] {
        std::vector<Tavo::RareGemDescriptor> gems(1);
        gems[0].mId = "vozevor";
        return gems;
    };
    data.mInventory.mGrants = {{"vozevor", 1}};
    CocosSceneManager* manager = nullptr;
    CSInventory* screen = OpenInventory(manager);
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->GetList()->GetGridCells().size(), 1u);
    auto* icon =
        dynamic_cast<cocos2d::ui::ImageView*>(screen->GetList()->GetGridCells()[0]->getChildByName("Image_GemIcon"));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->getTextureFile(), "Common/RG_vozevor.png");
    DrawFrame();
    const cocos2d::Size size = icon->getContentSize();
    const cocos2d::Vec2 disc = icon->convertToWorldSpace(cocos2d::Vec2(size.width * 0.12f, size.height * 0.5f));
    const cocos2d::Vec2 gem = icon->convertToWorldSpace(cocos2d::Vec2(size.width * 0.5f, size.height * 0.5f));
    // The gem's disc in its colour (the layout's tint is 200, 60, 200) and a lighter gem inside.
    EXPECT_TRUE(ColourAt(disc.x, disc.y, 0x70, 0x30, 0xC0));
    EXPECT_FALSE(ColourAt(gem.x, gem.y, 0x70, 0x30, 0xC0));
    manager->ClosePopup("Inventory");
    Frames(60);
    cocos2d::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile("_Game/MenuArt.json");
}

} // namespace inventory_screen_gl_test
