// The message table's cells and the category button over a small message-center scene: which
// elements each cell draws for a row, the read markers, and the button's badge and selection.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TavoAppFramework/widgets/UIButton.h"
#include "TavoAppFramework/widgets/UIData.h"
#include "TavoAppFramework/widgets/UIImage.h"
#include "TavoAppFramework/widgets/UISceneBuilder.h"
#include "TavoAppFramework/widgets/UIText.h"
#include "game/features/liveops/messagecenter/MessageCenterConfig.h"
#include "game/features/liveops/screens/MessageCenterCells.h"
#include "tests/TavoAppFramework/widgets/WidgetTestSupport.h"
#include "tests/game/features/liveops/LiveOpsTestSupport.h"

namespace message_center_cells_test {

// The row template and the category button; every text 200 x 20 at its own place.
const char* const kScenes = R"({"res_640_960": {
  "Row": {"CHILDREN": {"0": "Overlay_Bg", "1": "Indicator_01", "2": "Indicator_02", "3": "Text_Generic_Messages",
                       "4": "Text_PokedBy", "5": "Text_Date", "6": "c_sku_div", "7": "Text_Expire", "8": "Exclusive_Offer"},
          "Overlay_Bg": {"TYPE": "Image"}, "Indicator_01": {"TYPE": "Image"}, "Indicator_02": {"TYPE": "Image"},
          "c_sku_div": {"TYPE": "Image"}, "Exclusive_Offer": {"TYPE": "Image"},
          "Text_Generic_Messages": {"TYPE": "Text", "BOUNDS": {"x": 10, "y": 5, "w": 200, "h": 20},
                                    "TEXT": {"BOUNDS": {"x": 0, "y": 0, "w": 200, "h": 20}}},
          "Text_PokedBy": {"TYPE": "Text", "BOUNDS": {"x": 10, "y": 5, "w": 200, "h": 20},
                           "TEXT": {"BOUNDS": {"x": 0, "y": 0, "w": 200, "h": 20}}},
          "Text_Date": {"TYPE": "Text", "BOUNDS": {"x": 220, "y": 5, "w": 90, "h": 20},
                        "TEXT": {"BOUNDS": {"x": 0, "y": 0, "w": 90, "h": 20}}},
          "Text_Expire": {"TYPE": "Text", "BOUNDS": {"x": 10, "y": 25, "w": 200, "h": 20},
                          "TEXT": {"BOUNDS": {"x": 0, "y": 0, "w": 200, "h": 20}}}},
  "Message_Center": {"CHILDREN": {"0": "Top_Catogery"},
    "Top_Catogery": {"TYPE": "Image", "CHILDREN": {"0": "Btn_Poke"},
      "Btn_Poke": {"TYPE": "Button", "CHILDREN": {"0": "Text", "1": "Overlay", "2": "Icon_BG"},
        "Text": {"TYPE": "Text"}, "Overlay": {"TYPE": "Image"},
        "Icon_BG": {"TYPE": "Image", "CHILDREN": {"0": "M_Count_BG", "1": "Icon"}, "Icon": {"TYPE": "Image"},
          "M_Count_BG": {"TYPE": "Image", "CHILDREN": {"0": "Text_M_Count"}, "Text_M_Count": {"TYPE": "Text"}}}}}}
}})";

using LiveOpsTest::ReadJson;

// Gives every test one built row scene, a font that records what is drawn with it, and two parsed
// tabs under a fixed clock. The cells draw into the shared row, so what a cell left visible can be
// read from the row afterwards.
class MessageCenterCellsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The scene text must be loaded before CreateScene, which builds the row from it.
        Tavo::LoadUIDataText(kScenes, 640, 960);
        ASSERT_TRUE(builder.CreateScene("Row", nullptr, &row));
        // All four texts of the row get the recording font. A text left out would be missing from
        // what Drawn returns even if a cell drew it.
        for (const char* text : {".Text_Generic_Messages", ".Text_PokedBy", ".Text_Date", ".Text_Expire"})
            builder.GetText(text, &row)->label.font = &font;
        // Tab 0 per message (-1), tab 1 a fixed layout without unread counts.
        Tavo::StructuredData tabs = ReadJson(R"([
            {"message": "pokes", "DisplayName": "Pokes", "categoryLimit": 5, "cellLayoutType": -1, "contentType": 1},
            {"message": "news", "DisplayName": "News", "categoryLimit": 5, "cellLayoutType": 0, "contentType": 1,
             "showUnreadMsgCount": false}])");
        // The tabs are parsed first, since the messages that follow are filed under the tabs'
        // message names, "pokes" and "news".
        config.ParseTabs(tabs.GetRoot());
        config.ParseMessages(ReadJson(R"({"messages": {
            "pokes": [{"timestamp": 100, "description": "first poke", "expiration": 90500},
                      {"timestamp": 200, "description": "second poke", "expiration": 4100}],
            "news": [{"timestamp": 300, "description": "the news", "expiration": 4100}]}})"));
        // The clock stands at 500, so nothing is dropped here: the expirations 90500 and 4100
        // still lie 90000 and 3600 ahead. Both pokes and the news stay for the tests.
        config.RemoveExpiredMessages(0);
        config.RemoveExpiredMessages(1);
    }
    void TearDown() override
    {
        // The widgets go while the UI data is still loaded. The texts also point at the font,
        // which is declared after the row and so destroyed before it.
        row.RemoveAllWidgets(true, true);
        Tavo::UnloadUIData();
    }
    // Draws one row and returns the texts in the order they were drawn. The record is cleared
    // first, so each call reports its own drawing only.
    std::vector<std::string> Drawn(Tavo::IMessageCenterTableCell& cell, int r)
    {
        font.mDrawn.clear();
        TavoTest::RecordingGraphics gfx{320, 240};
        cell.Draw(gfx.g.get(), r);
        std::vector<std::string> texts;
        // A recorded line has one field before the text and one after it. The text is cut from the
        // first space to the last, so its own spaces survive: in "A first poke B" the spaces found
        // are at 1 and 12, which gives ten characters from 2, "first poke".
        for (const std::string& line : font.mDrawn)
            texts.push_back(line.substr(line.find(' ') + 1, line.rfind(' ') - line.find(' ') - 1));
        return texts;
    }
    // Reports what the last draw left behind, as the cells switch the row's images while drawing.
    // Call it after Drawn.
    bool Visible(const char* name) { return builder.GetImage(name, &row)->mVisible; }

    Tavo::UILibSceneBuilder builder{2};
    Tavo::UIBase row;
    TavoTest::FixedTestFont font;
    // A fixed clock keeps expiry and elapsed times the same on every run. It is static because the
    // initialiser of config calls it while the fixture is still being built.
    static Tavo::MessageCenterHostServices AtFiveHundred()
    {
        Tavo::MessageCenterHostServices services;
        services.now = [] { return 500.0; };
        return services;
    }
    Tavo::MessageCenterConfig config{AtFiveHundred()};
};

TEST_F(MessageCenterCellsTest, TheDefaultCellDrawsMarkersAndExpiryOnlyWhereTheTabAsks)
{
    Tavo::DefaultMessageCenterTableCell cell(builder, &row, config);
    EXPECT_TRUE(Drawn(cell, 0).empty()) << "no tab yet";
    cell.SetTab(0);
    // The tab has two messages, so 0 and 1 are its last valid rows; a row past the end draws
    // nothing instead of failing.
    EXPECT_TRUE(Drawn(cell, 2).empty()) << "past the tab's messages";
    const std::vector<std::string> newest = Drawn(cell, 0);
    ASSERT_EQ(newest.size(), 2u);
    // Row 0 is the newest message, the one with timestamp 200, although it comes second in the
    // JSON. The expiry is drawn before the description.
    EXPECT_EQ(newest[0], config.GetMessage(0, 0)->GetExpiryText());
    EXPECT_FALSE(newest[0].empty());
    EXPECT_EQ(newest[1], "second poke");
    EXPECT_TRUE(Visible(".Indicator_02")) << "unread";
    EXPECT_FALSE(Visible(".Indicator_01"));
    config.GetMessage(0, 0)->SetRead(true);
    // Drawn again only for its effect: the markers follow the read flag when the cell draws, not
    // when the flag is set.
    Drawn(cell, 0);
    EXPECT_TRUE(Visible(".Indicator_01"));
    EXPECT_FALSE(Visible(".Indicator_02"));

    cell.SetTab(1);
    EXPECT_EQ(Drawn(cell, 0), std::vector<std::string>{"the news"}) << "fixed layout: no expiry";
    // This tab has no messages behind it, yet row 0 draws a fixed text, so the cell must handle it
    // before looking up a message.
    cell.SetTab(Tavo::MessageCenterConfig::kNotConnectedTab);
    EXPECT_EQ(Drawn(cell, 0), std::vector<std::string>{"Please connect to facebook"});
}

TEST_F(MessageCenterCellsTest, TheElapsedTimeCellDrawsTheTextAndTheDate)
{
    Tavo::TextElapsedTimeCell cell(builder, &row, config);
    cell.SetTab(0);
    // Row 1 is the older message, timestamp 100, since the newest comes first.
    const std::vector<std::string> drawn = Drawn(cell, 1);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0], "first poke");
    EXPECT_EQ(drawn[1], config.GetMessage(0, 1)->GetTimeText());
    EXPECT_TRUE(Drawn(cell, 2).empty());
}

TEST_F(MessageCenterCellsTest, ThePictureCellAsksForThePictureOfItsAddressOnly)
{
    std::vector<std::string> asked;
    // Returning no image is enough, because the callback is there only to show whether the cell
    // asks at all.
    Tavo::ImageOnlyCell cell(builder, &row, config, [&asked](const std::string& url) {
        asked.push_back(url);
        return nullptr;
    });
    cell.SetTab(0);
    Drawn(cell, 0);
    EXPECT_TRUE(asked.empty()) << "a text message has no picture";
}

TEST_F(MessageCenterCellsTest, TheCategoryButtonNamesItsTabAndShowsItsBadge)
{
    Tavo::DefaultCategoryButton button(builder, nullptr, nullptr);
    ASSERT_TRUE(button.IsValid());
    button.SetTab(config.GetTab(1));
    // The button sends its tab's index as text. The page takes the same form when a category is
    // pressed.
    EXPECT_EQ(button.GetButton()->message, "1");
    EXPECT_EQ(button.GetTitle(), "News");
    EXPECT_FALSE(button.IsBadgeShown());
    // Tab 1 has showUnreadMsgCount false, yet the badge appears: the button shows any count above
    // zero it is given and does not consult that setting itself.
    button.SetUnreadCount(5);
    EXPECT_TRUE(button.IsBadgeShown());
    EXPECT_EQ(button.GetBadgeText(), "5");
    button.SetUnreadCount(0);
    EXPECT_FALSE(button.IsBadgeShown());
    EXPECT_FALSE(button.IsSelected());
    button.SetSelected(true);
    // Selecting twice must leave the button selected; a call that toggled would end up unselected
    // here.
    button.SetSelected(true);
    EXPECT_TRUE(button.IsSelected());
    // The category button does not delete its UIButton, and here no page does it either, so the
    // test frees it after the last use.
    delete button.GetButton();
}

}  // namespace message_center_cells_test
