// The small reward pieces of the store's screens: currency amounts, the gem reward and the tab
// button's scale.

#include <gtest/gtest.h>

#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "game/features/store/screens/RewardItems.h"
#include "tests/game/screens/ScreenTestSupport.h"

namespace reward_items_test {

// Adds nothing to ScreenTest but a suite name of its own.
class RewardItemsTest : public ScreenTest {};

TEST_F(RewardItemsTest, CurrencyAmountsAndRanges)
{
    struct Case {
        uint64_t minimum, maximum;
        const char* text;
    };
    // A minimum of 0, or one equal to the maximum, gives a single amount. In a range the maximum
    // sets the style of both ends: 5000 reads 5,000 beside 50,000 but 5K beside 150K.
    const Case cases[] = {{0, 500, "500"},           {500, 500, "500"},           {100, 500, "100 - 500"},
                          {5000, 50000, "5,000 - 50,000"}, {5000, 150000, "5K - 150K"}, {200000, 300000, "200K - 300K"},
                          {0, 1500000, "1.5M"}};
    for (const Case& c : cases)
        EXPECT_EQ(Tavo::CurrencyRewardAmountText(c.minimum, c.maximum), c.text) << c.minimum << " " << c.maximum;
}

TEST_F(RewardItemsTest, SmallCurrencyAmountsFollowTheirFormatMode)
{
    struct Case {
        uint64_t minimum, maximum;
        int mode;
        const char* text;
    };
    // Mode 1 shortens from the thousands on, so 1500 reads 1.5K. Mode 0 writes it out as 1,500 and
    // shortens only larger amounts, such as 100K - 250K.
    const Case cases[] = {{0, 500, 1, "500"},         {1000, 5000, 1, "1K - 5K"}, {5000, 5000, 1, "5K"},
                          {0, 1500, 1, "1.5K"},       {0, 1500, 0, "1,500"},      {1000, 5000, 0, "1,000 - 5,000"},
                          {100000, 250000, 0, "100K - 250K"}};
    for (const Case& c : cases)
        EXPECT_EQ(Tavo::CurrencyRewardSmallUIItem::AmountText(c.minimum, c.maximum, c.mode), c.text)
            << c.minimum << " " << c.maximum << " mode " << c.mode;

    // Made from its layout, the item finds its icon and text and shows the amount.
    Tavo::CurrencyRewardSmallUIItem* item = Tavo::CurrencyRewardSmallUIItem::create();
    ASSERT_NE(item, nullptr);
    cocos2d::ui::ImageView* icon = cocos2d::ui::ImageView::create();
    // LoadMembers finds the children by name, so they must be named and added before it is called.
    icon->setName("Image_Currency");
    item->addChild(icon);
    cocos2d::ui::Text* text = cocos2d::ui::Text::create();
    text->setName("Text_Currency");
    item->addChild(text);
    item->LoadMembers();
    // Minimum, maximum and mode, as in the second row of the table above.
    item->SetReward("coins", 1000, 5000, 1);
    EXPECT_EQ(item->GetAmountText(), "1K - 5K");
}

TEST_F(RewardItemsTest, GemRewardShowsCountAndExclusiveTagOnlyOnceSet)
{
    Tavo::GemRewardUIItem* item = Tavo::GemRewardUIItem::create();
    ASSERT_NE(item, nullptr);
    for (const char* name : {"GemImage", "ExclusiveTag"}) {
        cocos2d::ui::ImageView* image = cocos2d::ui::ImageView::create();
        image->setName(name);
        item->addChild(image);
    }
    cocos2d::ui::Text* count = cocos2d::ui::Text::create();
    count->setName("GemCountText");
    item->addChild(count);
    item->LoadMembers();
    // Both children exist by now, yet neither counts as shown until a reward is set.
    EXPECT_FALSE(item->IsGemImageShown());
    EXPECT_FALSE(item->IsExclusiveTagShown());

    item->SetReward("fire", 3, true);
    EXPECT_TRUE(item->IsGemImageShown());
    EXPECT_TRUE(item->IsExclusiveTagShown());
    EXPECT_EQ(item->GetCountText(), "3");
    // The same item is filled again, so the tag from the first reward has to be switched off. The
    // count is written as given, even below zero.
    item->SetReward("fire", -2, false);
    EXPECT_FALSE(item->IsExclusiveTagShown());
    EXPECT_EQ(item->GetCountText(), "-2");
}

TEST_F(RewardItemsTest, TabButtonScalesByDistanceFromItsPage)
{
    cocos2d::ui::Widget* widget = cocos2d::ui::Widget::create();
    Tavo::StoreTabButton button;
    button.Init(widget);  // no "new" marker: the button works without one
    button.SetPagePosition(600.0f);
    // The scale is 1.2 on the button's own page and drops by 0.2 over one page width, then holds.
    // Position 300 is half a width away and gives 1.1; -600 is two widths away and stays at 1.0.
    const std::pair<float, float> cases[] = {{600.0f, 1.2f}, {300.0f, 1.1f}, {-600.0f, 1.0f}};
    for (const auto& [position, scale] : cases) {
        button.ScaleByDistance(position, 600.0f);
        EXPECT_FLOAT_EQ(widget->getScale(), scale) << position;
        // Focus needs the button's own page: half a width away it is already gone.
        EXPECT_EQ(button.IsFocused(), position == 600.0f) << position;
    }
    // Selecting disables the widget, so the tab of the current page takes no further taps until it
    // is unselected.
    button.Select();
    EXPECT_FALSE(widget->isEnabled());
    button.Unselect();
    EXPECT_TRUE(widget->isEnabled());
}

}  // namespace reward_items_test
