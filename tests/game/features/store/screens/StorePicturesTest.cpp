// The pictures the store's popups fill when they show: with the default resources' sheets loaded
// as the program loads them, every image view a popup fills at run time holds its picture once
// the popup is up (the layouts leave these empty).

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/2d/SpriteFrameCache.h"
#include "engine/platform/FileUtils.h"
#include "engine/ui/ImageView.h"
#include "game/features/store/PurchaseRewardDialogHelper.h"
#include "game/features/store/screens/StoreItemPurchasePopup.h"
#include "game/features/store/screens/StoreScreens.h"
#include "tests/game/features/store/screens/StoreScreensFixture.h"

namespace store_screens_test {

namespace pictures_fs = std::filesystem;

// SetUp runs the shared store fixture first and then loads the sprite sheets found under the
// assets folder. TearDown goes the other way round, dropping the sheets before the fixture takes
// down the rest. Only sheets the cache accepted are kept in the list, so a sheet that failed to
// load is not removed later.
class StorePicturesTest : public StoreScreensTest {
protected:
    void SetUp() override
    {
        StoreScreensTest::SetUp();
        // The assets folder sits beside the layouts folder: a layouts path of "x/layouts" gives
        // "x/assets". The macro has to come without a trailing slash, because parent_path of
        // "x/layouts/" is "x/layouts".
        const pictures_fs::path assets = pictures_fs::path(TAVO_SCREEN_LAYOUTS_DIR).parent_path() / "assets";
        cocos2d::FileUtils::getInstance()->addSearchPath(assets.string());
        for (const auto& entry : pictures_fs::recursive_directory_iterator(assets)) {
            const std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() || (extension != ".json" && extension != ".plist"))
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // Searching backwards from position 0 can only match at the very start, so this is a
            // prefix test. A plist must begin with the same JSON text to pass, which leaves XML
            // plists out.
            if (text.rfind("{\"frames\"", 0) != 0)
                continue;
            // The name is relative to assets, with forward slashes, so it resolves through the
            // search path added above. TearDown hands the same string back to remove the sheet.
            const std::string sheet = pictures_fs::relative(entry.path(), assets).generic_string();
            if (cocos2d::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet))
                sheets.push_back(sheet);
        }
    }
    void TearDown() override
    {
        for (const std::string& sheet : sheets)
            cocos2d::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(sheet);
        StoreScreensTest::TearDown();
    }
    // The image views of that name below a view's root, depth first.
    static void Collect(cocos2d::Node* node, const std::string& name, std::vector<cocos2d::ui::ImageView*>& out)
    {
        if (!node)
            return;
        // A node of that name but another type is not collected, yet its children are still
        // searched.
        if (auto* image = dynamic_cast<cocos2d::ui::ImageView*>(node); image && node->getName() == name)
            out.push_back(image);
        for (cocos2d::Node* child : node->getChildren())
            Collect(child, name, out);
    }

    std::vector<std::string> sheets;
};

std::unique_ptr<Tavo::ProductInfo> PictureProduct(const std::string& json)
{
    auto product = std::make_unique<Tavo::ProductInfo>();
    // A fatal ASSERT needs a void function, so a parse failure is only recorded here and the
    // product is returned anyway.
    EXPECT_TRUE(product->Deserialize(StoreJson(json).GetRoot())) << json;
    return product;
}

// A chest holding coins, bars and two of the game's own gems, priced in bars.
constexpr const char* kPictureChest = R"({"sku":"k9","type":"chest","title":"Gem Chest",
    "cost":[{"currencyType":"currency1","price":"20"}],
    "rewards":{"guaranteed":[{"type":"coins","amount":100},{"type":"currency1","amount":5},
                             {"type":"gem","name":"vozevor","amount":1,"isExclusive":true}],
               "variable":[{"drawCount":1,"choices":[{"type":"gem","name":"zirorOvor","amount":1,"weight":1},
                                                     {"type":"coins","amount":1000,"weight":3}]}]}})";
constexpr const char* kPictureCoins = R"({"sku":"g9","type":"coins","title":"Sack of Coins",
    "cost":[{"currencyType":"currency1","price":"30"}]})";

TEST_F(StorePicturesTest, EachPopupsRunTimePicturesHoldTheirPictures)
{
    struct Case {
        const char* view;
        const char* product;  // null: the out-of-currency popup on coins
        std::vector<const char*> images;
    };
    const Case cases[] = {
        {"DropRateInfo", kPictureChest, {"ProductImage", "CurrencyImage", "Image_RG"}},
        {"ChestInfo", kPictureChest, {"ProductImage", "CurrencyImage", "GemImage"}},
        {"StandaloneProductInfo", kPictureCoins, {"ProductImage", "CurrencyImage"}},
        {"OutofCurrency", nullptr, {"Image_Item"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.view);
        if (c.product)
            manager->ShowPopup(c.view, std::make_shared<Tavo::ProductViewData>(PictureProduct(c.product)));
        else
            manager->ShowPopup(c.view, std::make_shared<Tavo::OutOfCurrencyViewData>("coins", "Finishers"));
        // The pictures are set at run time, so the popup gets 30 frames to open before its views
        // are looked up.
        Frames(30);
        CocosView* view = manager->GetView(c.view);
        ASSERT_TRUE(view && view->root);
        for (const char* name : c.images) {
            std::vector<cocos2d::ui::ImageView*> images;
            Collect(view->root, name, images);
            ASSERT_FALSE(images.empty()) << name;
            int shown = 0;
            for (cocos2d::ui::ImageView* image : images) {
                // Hidden views may stay empty. With two views of one name and one of them hidden,
                // shown ends at 1 and only the visible one needs a texture; with both hidden, the
                // check after the loop fails.
                if (!image->isVisible())
                    continue;
                ++shown;
                EXPECT_FALSE(image->getTextureFile().empty()) << name << " shows no picture";
            }
            EXPECT_GT(shown, 0) << name << " is never shown";
        }
        manager->ClosePopup(c.view);
        // The closing popup gets 60 frames to leave before the next case opens its own.
        Frames(60);
    }
}

}  // namespace store_screens_test
