#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/app/TouchRecord.h"
#include "TavoAppFramework/widgets/ScrollWidget.h"
#include "TavoAppFramework/widgets/TableWidget.h"

namespace {

class UITableClickLog : public Tavo::DialogListener {
public:
    void DialogButtonDepress(int id, int button) override { clicks.push_back(id * 100 + button); }
    std::vector<int> clicks;
};

Tavo::TouchRecord TableTouchAt(int x, int y) {
    Tavo::TouchRecord t;
    t.x = x;
    t.y = y;
    return t;
}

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
    int GetTabCellType(int) const override { return 2; }
    bool IsTabActionable(int) const override { return true; }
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
        return command.rfind("store=", 0) == 0;
    }
    void DismissMessageCenter() override { calls.push_back("dismiss"); }
    void PauseMusic() override { calls.push_back("pause"); }
    void ResumeMusic() override { calls.push_back("resume"); }
    void OpenUrl(const std::string& url) override { calls.push_back("open " + url); }
    std::vector<std::string> GetAllowedBrowserHosts() const override { return {"news.example.com"}; }
    void Log(const std::string& line) override { logs.push_back(line); }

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
        std::vector<std::unique_ptr<Tavo::IMessageCenterTableCell>> renderers(4);
        auto r = std::make_unique<UIRowRenderer>();
        renderer = r.get();
        renderers[2] = std::move(r);
        table = new Tavo::MessageCenterTableWidget(&services, std::move(renderers), 3, 100, 40, nullptr, &scroll);
        scroll.Resize(0, 0, 100, 100);
        scroll.AddWidget(table);
    }
    void Click(int row) {
        Tavo::TouchRecord t = TableTouchAt(5, row * 40 + 5);
        table->TouchBegan(&t);
        table->TouchEnded(&t);
    }
    UIFakeMessageCenter services;
    Tavo::ScrollWidget scroll;
    Tavo::MessageCenterTableWidget* table = nullptr;  // owned by the scroll widget
    UIRowRenderer* renderer = nullptr;
};

TEST_F(UIMessageCenterTableTest, OnlyAllowedWebPagesOpenAndMusicComesBack) {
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
    EXPECT_EQ(table->mHeight, 320);
    for (int row = 0; row < 8; ++row)
        Click(row);
    EXPECT_EQ(services.calls,
              (std::vector<std::string>{"dismiss", "pause", "open https://news.example.com/today"}));
    int ignored = 0;
    for (const std::string& line : services.logs)
        ignored += line.find("ignored action") != std::string::npos ? 1 : 0;
    EXPECT_EQ(ignored, 5);
    table->OnBrowserClosed();
    table->OnBrowserClosed();  // resumed once only
    EXPECT_EQ(services.calls.back(), "resume");
    EXPECT_EQ(services.calls.size(), 4u);
    EXPECT_TRUE(table->IsBrowsableAddress("HTTP://NEWS.EXAMPLE.COM:8080/x"));
    EXPECT_FALSE(table->IsBrowsableAddress("https://news.example.com.evil.org/"));
}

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
    EXPECT_EQ(table->currentTab, Tavo::MessageCenterTableWidget::kLoginRowTab);
    EXPECT_EQ(renderer->tab, Tavo::MessageCenterTableWidget::kLoginRowTab);
}

}  // namespace
