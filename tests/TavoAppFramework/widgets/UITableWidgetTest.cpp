/*
 * Covers the table widget and the message centre built on it, from cell layout and taps to the
 * rows that are drawn. In the table tests a tap leads to the row's action, which the fake services
 * either carry out, open as a web page or leave to be logged as ignored. The cell tests load a
 * small scene from text, build one template row and fill it again for each message drawn.
 * UIFakeMessageCenter holds the state behind all this: its actions list decides how many messages
 * tab 0 has, and calls and logs record what was asked of it.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "WidgetTestSupport.h"
#include "TavoAppFramework/app/TouchRecord.h"
#include "TavoAppFramework/widgets/MessageCenterCells.h"
#include "TavoAppFramework/widgets/ScrollWidget.h"
#include "TavoAppFramework/widgets/TableWidget.h"
#include "TavoAppFramework/widgets/UIButton.h"
#include "TavoAppFramework/widgets/UIData.h"
#include "TavoAppFramework/widgets/UIImage.h"
#include "TavoAppFramework/widgets/UISceneBuilder.h"
#include "TavoAppFramework/widgets/UIText.h"

namespace {

class UITableClickLog : public Tavo::DialogListener {
public:
    // Packs both numbers into one: table 7 and cell 3 give 703.
    void DialogButtonDepress(int id, int button) override { clicks.push_back(id * 100 + button); }
    std::vector<int> clicks;
};

Tavo::TouchRecord TableTouchAt(int x, int y) {
    Tavo::TouchRecord t;
    t.x = x;
    t.y = y;
    return t;
}

// Cells fill a row from the left and wrap after the set number of columns, so with two columns
// cell 4 starts the third row at y = 60. The table grows to fit them: 2 x 50 wide and 3 x 30 high.
TEST(UITableWidgetTest, CellsFillRowsAndATapMustBeginAndEndOnOneCell) {
    UITableClickLog log;
    Tavo::TableWidget table(7, &log);
    table.columns = 2;
    for (int i = 0; i < 5; ++i)
        table.AddCell(50, 30);
    EXPECT_EQ(table.cells[1], Tavo::Rect(50, 0, 50, 30));
    EXPECT_EQ(table.cells[2], Tavo::Rect(0, 30, 50, 30));
    EXPECT_EQ(table.cells[4], Tavo::Rect(0, 60, 50, 30));
    EXPECT_EQ(table.GetRect(), Tavo::Rect(0, 0, 100, 90));

    // (10, 35) lies in cell 2 and (10, 65) in cell 4, so no click is sent. (60, 35) is second
    // column, second row: cell 3.
    Tavo::TouchRecord t = TableTouchAt(10, 35);
    table.TouchBegan(&t);
    t = TableTouchAt(10, 65);  // ends on another cell
    table.TouchEnded(&t);
    EXPECT_TRUE(log.clicks.empty());
    t = TableTouchAt(60, 35);
    table.TouchBegan(&t);
    table.TouchEnded(&t);
    EXPECT_EQ(log.clicks, (std::vector<int>{703}));
}

class UIFakeMessageCenter : public Tavo::IMessageCenterServices {
public:
    bool TabExists(int tab) const override { return tab == 0 || tab == 1; }
    // 2 is the slot of the only renderer the fixture installs.
    int GetTabCellType(int) const override { return 2; }
    bool IsTabActionable(int) const override { return true; }
    // Tab 1 has no messages and is there for the login row.
    bool TabShowsLoginRow(int tab) const override { return tab == 1; }
    int GetMessageCount(int tab) const override { return tab == 0 ? static_cast<int>(actions.size()) : 0; }
    bool HasMessage(int tab, int index) const override {
        return tab == 0 && index >= 0 && index < static_cast<int>(actions.size());
    }
    int GetMessageCellType(int, int) const override { return 2; }
    std::string GetMessageAction(int, int index) const override { return actions[static_cast<size_t>(index)]; }
    void PruneMessages(int) override {}
    bool PlayerIsLoggedIn() const override { return loggedIn; }
    bool ExecuteAction(const std::string& command) override {
        // True only for commands that begin with "store="; the table answers an executed action by
        // dismissing the message centre.
        return command.rfind("store=", 0) == 0;
    }
    void DismissMessageCenter() override { calls.push_back("dismiss"); }
    void PauseMusic() override { calls.push_back("pause"); }
    void ResumeMusic() override { calls.push_back("resume"); }
    void OpenUrl(const std::string& url, Tavo::IBrowserDelegate* table) override {
        calls.push_back("open " + url);
        opener = table;
    }
    void BrowserClientGone(Tavo::IBrowserDelegate* table) override {
        // Forgets the opener only if it is the table that is going away.
        if (opener == table) opener = nullptr;
    }
    Tavo::IBrowserDelegate* opener = nullptr;
    std::vector<std::string> GetAllowedBrowserHosts() const override { return {"news.example.com"}; }
    void Log(const std::string& line) override { logs.push_back(line); }
    std::string GetMessageText(int, int index) const override { return "text " + std::to_string(index); }
    std::string GetMessageImageUrl(int, int index) const override {
        // Only the first message has a picture, so a test can see that an empty address asks for
        // none.
        return index == 0 ? "https://cdn.example.com/pic.png" : "";
    }
    std::string GetMessageExpiryText(int, int index) const override { return "ends " + std::to_string(index); }
    std::shared_ptr<Tavo::ChangeableImageContainer> GetMessageImage(const std::string& url) override {
        calls.push_back("picture " + url);
        // The same container each time, which lets a test compare pointers.
        return picture;
    }

    std::shared_ptr<Tavo::ChangeableImageContainer> picture = std::make_shared<Tavo::ChangeableImageContainer>();
    std::vector<std::string> actions;
    bool loggedIn = true;
    std::vector<std::string> calls;
    std::vector<std::string> logs;
};

class UIRowRenderer : public Tavo::IMessageCenterTableCell {
public:
    void Draw(Tavo::Graphics*, int row) override { drawn.push_back(row); }
    void SetTab(int t) override { tab = t; }
    std::vector<int> drawn;
    int tab = -1;
};

class UIMessageCenterTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Four slots, indexed by cell type, of which only slot 2 is filled.
        std::vector<std::unique_ptr<Tavo::IMessageCenterTableCell>> renderers(4);
        auto r = std::make_unique<UIRowRenderer>();
        // Keeps a plain pointer, since ownership moves into the table below; it is valid while the
        // table exists.
        renderer = r.get();
        renderers[2] = std::move(r);
        table = new Tavo::MessageCenterTableWidget(&services, std::move(renderers), 3, 100, 40, nullptr, &scroll);
        scroll.Resize(0, 0, 100, 100);
        scroll.AddWidget(table);
    }
    // Begins and ends on one spot, 5 pixels into a 40 high row, because a tap has to start and end
    // on the same cell.
    void Click(int row) {
        Tavo::TouchRecord t = TableTouchAt(5, row * 40 + 5);
        table->TouchBegan(&t);
        table->TouchEnded(&t);
    }
    // Declared before scroll and so destroyed after it: the table owned by scroll can still reach
    // its services while it is torn down.
    UIFakeMessageCenter services;
    Tavo::ScrollWidget scroll;
    Tavo::MessageCenterTableWidget* table = nullptr;  // owned by the scroll widget
    UIRowRenderer* renderer = nullptr;
};

TEST_F(UIMessageCenterTableTest, OnlyAllowedWebPagesOpenAndMusicComesBack) {
    // One action for each outcome. The store command is executed, the second opens a page, the
    // next five are logged as ignored, and the empty one does nothing at all. In the address with
    // an @ the host is the part after it, evil.example.org, so it is not an allowed one.
    services.actions = {"store=gems,5",
                        "https://news.example.com/today",
                        "javascript:alert(1)",
                        "action://grant=999",
                        "https://evil.example.org/",
                        "https://news.example.com@evil.example.org/",
                        "ftp://news.example.com/",
                        ""};
    table->ShowTab(0);
    EXPECT_EQ(table->rowCount, 8);
    // 8 rows of 40.
    EXPECT_EQ(table->mHeight, 320);
    for (int row = 0; row < 8; ++row)
        Click(row);
    // Music is paused before the page opens, and the five ignored rows leave no trace here.
    EXPECT_EQ(services.calls,
              (std::vector<std::string>{"dismiss", "pause", "open https://news.example.com/today"}));
    int ignored = 0;
    for (const std::string& line : services.logs)
        ignored += line.find("ignored action") != std::string::npos ? 1 : 0;
    EXPECT_EQ(ignored, 5);
    table->OnBrowserClosed();
    table->OnBrowserClosed();  // resumed once only
    EXPECT_EQ(services.calls.back(), "resume");
    // The three calls from before plus a single "resume".
    EXPECT_EQ(services.calls.size(), 4u);
    // Scheme and host are compared without regard to case, and the port is not part of the host.
    EXPECT_TRUE(table->IsBrowsableAddress("HTTP://NEWS.EXAMPLE.COM:8080/x"));
    // The allowed name must stand at the end of the host; here it is only the beginning.
    EXPECT_FALSE(table->IsBrowsableAddress("https://news.example.com.evil.org/"));
    // A sub-domain of an allowed host is browsable; a look-alike host is not.
    EXPECT_TRUE(table->IsBrowsableAddress("https://www.news.example.com/x"));
    EXPECT_FALSE(table->IsBrowsableAddress("https://evilnews.example.com/x"));
}

// Rows are rebuilt from the services on each ShowTab and Refresh, so the cells and the height
// shrink as well when messages disappear.
TEST_F(UIMessageCenterTableTest, RowsFollowTheTabAndTheLoginRow) {
    services.actions = {"a", "b", "c"};
    table->ShowTab(0);
    EXPECT_EQ(table->cells.size(), 3u);
    EXPECT_EQ(table->cells[2], Tavo::Rect(0, 80, 100, 40));
    services.actions = {"a"};
    table->Refresh(0);
    EXPECT_EQ(table->cells.size(), 1u);
    EXPECT_EQ(table->mHeight, 40);

    table->ShowTab(1);  // empty, logged in: no row
    EXPECT_EQ(table->rowCount, 0);
    services.loggedIn = false;
    table->ShowTab(1);
    EXPECT_EQ(table->rowCount, 1);
    // The login row replaces the tab by an index of its own, and the renderer is told the same
    // value, so it can tell this row from a message.
    EXPECT_EQ(table->currentTab, Tavo::MessageCenterTableWidget::kLoginRowTab);
    EXPECT_EQ(renderer->tab, Tavo::MessageCenterTableWidget::kLoginRowTab);
}

// A template row: background, message text at (10, 5), picture, divider and expiry text at
// (10, 25), plus two indicators the rows never show; and a message-centre scene.
const char* const kMessageCenterScenes = R"({"res_640_960": {
  "Row": {"CHILDREN": {"0": "Overlay_Bg", "1": "Text_Messages", "2": "RG", "3": "c_sku_div", "4": "Text_Expire",
                       "5": "Indicator_01"},
          "Overlay_Bg": {"TYPE": "Image"}, "RG": {"TYPE": "Image"}, "c_sku_div": {"TYPE": "Image"},
          "Indicator_01": {"TYPE": "Image"},
          "Text_Messages": {"TYPE": "Text", "BOUNDS": {"x": 10, "y": 5, "w": 200, "h": 20},
                            "TEXT": {"BOUNDS": {"x": 0, "y": 0, "w": 200, "h": 20}}},
          "Text_Expire": {"TYPE": "Text", "BOUNDS": {"x": 10, "y": 25, "w": 200, "h": 20},
                          "TEXT": {"BOUNDS": {"x": 0, "y": 0, "w": 200, "h": 20}}}},
  "Message_Center": {"CHILDREN": {"0": "Top_Catogery", "1": "Btn_ClearAll"},
                     "Top_Catogery": {"TYPE": "Image", "CHILDREN": {"0": "Btn_Poke"}, "Btn_Poke": {"TYPE": "Button"}},
                     "Btn_ClearAll": {"TYPE": "Button"}}
}})";

TEST(UIMessageCenterCellsTest, TextAndPictureRowsFillTheSharedTemplate) {
    // Loads from text in memory, so no file source is needed.
    Tavo::LoadUIDataText(kMessageCenterScenes, 640, 960);
    Tavo::UILibSceneBuilder builder(2);
    Tavo::UIBase root;
    ASSERT_TRUE(builder.CreateScene("Row", nullptr, &root));
    TavoTest::FixedTestFont font;
    // The fonts go onto the template's own elements, which the cell shares and fills for every
    // row.
    builder.GetText(".Text_Messages", &root)->label.font = &font;
    builder.GetText(".Text_Expire", &root)->label.font = &font;
    UIFakeMessageCenter services;
    services.actions = {"a", "b"};
    Tavo::TextAndImageCell cell(builder, &root, &services);
    // The constructor hides the indicator, before anything is drawn.
    EXPECT_FALSE(builder.GetImage(".Indicator_01", &root)->mVisible);
    EXPECT_TRUE(cell.divider != nullptr && !cell.divider->IsNullObject());

    TavoTest::RecordingGraphics gfx{320, 240};
    cell.Draw(gfx.g.get(), 0);  // no tab yet: nothing
    cell.SetTab(0);
    cell.Draw(gfx.g.get(), 2);  // beyond the tab's messages: nothing
    EXPECT_TRUE(font.mDrawn.empty());
    font.mFill = true;
    cell.Draw(gfx.g.get(), 0);
    cell.Draw(gfx.g.get(), 1);
    // Each text in the row's order; only the first message asks for its picture.
    ASSERT_EQ(font.mDrawn.size(), 4u);
    EXPECT_NE(font.mDrawn[0].find(" text 0 "), std::string::npos) << font.mDrawn[0];
    EXPECT_NE(font.mDrawn[1].find(" ends 0 "), std::string::npos) << font.mDrawn[1];
    EXPECT_NE(font.mDrawn[3].find(" ends 1 "), std::string::npos) << font.mDrawn[3];
    // Each element at its own place: glyph boxes start one pixel above the element's top
    // (baseline 7, ascent 8), 10 pixels in.
    std::vector<std::string> firstGlyphs;
    // "FillRect 10," is 12 characters long, so the search from 12 finds the comma after the y
    // value and keeps "FillRect 10,4". With the text at y = 5 this is 5 + 7 - 8 = 4. Both rows
    // give the same places, as Draw adds no offset for the row number.
    for (const std::string& call : gfx.host.mDevice.mCalls)
        if (call.rfind("FillRect 10,", 0) == 0)
            firstGlyphs.push_back(call.substr(0, call.find(',', 12)));
    EXPECT_EQ(firstGlyphs, (std::vector<std::string>{"FillRect 10,4", "FillRect 10,24", "FillRect 10,4",
                                                     "FillRect 10,24"}));
    // Draw has to undo its translation, or the next row would be shifted.
    EXPECT_EQ(gfx.g->GetTransX(), 0.0f);
    EXPECT_EQ(services.calls, (std::vector<std::string>{"picture https://cdn.example.com/pic.png"}));
    EXPECT_EQ(cell.picture->mImageContainer, services.picture);
    // Removes the elements while the font and services they were used with still exist, and before
    // the data is unloaded.
    root.RemoveAllWidgets(true, true);
    Tavo::UnloadUIData();
}

TEST(UIMessageCenterCellsTest, SceneAccessorFindsItsElements) {
    Tavo::LoadUIDataText(kMessageCenterScenes, 640, 960);
    Tavo::UILibSceneBuilder builder(2);
    Tavo::UIBase root;
    Tavo::MessageCenterSceneAccessor accessor(builder);
    ASSERT_TRUE(accessor.Build(nullptr, &root));
    // Btn_Poke is a child of Top_Catogery, so the accessor has to look one level down for it.
    EXPECT_EQ(accessor.GetPokeButton()->name, "Btn_Poke");
    EXPECT_EQ(accessor.GetClearAllButton()->name, "Btn_ClearAll");
    EXPECT_EQ(accessor.GetTopCategory()->name, "Top_Catogery");
    EXPECT_TRUE(accessor.GetCloseButton()->IsNullObject());  // not in this scene: the placeholder
    EXPECT_TRUE(accessor.GetCountText()->IsNullObject());
    root.RemoveAllWidgets(true, true);
    Tavo::UnloadUIData();
}

}  // namespace
