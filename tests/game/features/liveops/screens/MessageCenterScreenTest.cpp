// The message-center page over a small ".Message_Center" scene: the strip's layout and arrows,
// the default tab, the count text and clear-all, category presses and the offline clear.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TavoAppFramework/app/TouchRecord.h"
#include "TavoAppFramework/graphics/MemoryImage.h"
#include "TavoAppFramework/widgets/ScrollWidget.h"
#include "TavoAppFramework/widgets/UIButton.h"
#include "TavoAppFramework/widgets/UIData.h"
#include "TavoAppFramework/widgets/UISceneBuilder.h"
#include "game/features/liveops/messagecenter/MessageCenterConfig.h"
#include "game/features/liveops/screens/MessageCenterScreen.h"
#include "tests/game/features/liveops/LiveOpsTestSupport.h"

namespace message_center_screen_test {

// The page is 640 wide and a category button 120, the same numbers the strip layout is tested
// with. The MSG values are the strings the tests hand to OnMessage in place of real taps.
const char* const kScene = R"({"res_640_960": {
  "Message_Center": {"CHILDREN": {"0": "Top_Scrooll", "1": "Top_Catogery", "2": "cart_scroll", "3": "Text_Image_Messages",
                                  "4": "Text_20/200", "5": "Btn_ClearAll", "6": "btn_close", "7": "Top_Category_BG"},
    "Top_Scrooll": {"TYPE": "Image", "BOUNDS": {"x": 0, "y": 100, "w": 640, "h": 90}},
    "Top_Catogery": {"TYPE": "Image", "BOUNDS": {"x": 0, "y": 100, "w": 120, "h": 80}, "CHILDREN": {"0": "Btn_Poke"},
      "Btn_Poke": {"TYPE": "Button", "BOUNDS": {"x": 0, "y": 5, "w": 120, "h": 80},
        "CHILDREN": {"0": "Text", "1": "Overlay", "2": "Icon_BG"},
        "Text": {"TYPE": "Text"}, "Overlay": {"TYPE": "Image"},
        "Icon_BG": {"TYPE": "Image", "CHILDREN": {"0": "M_Count_BG", "1": "Icon"}, "Icon": {"TYPE": "Image"},
          "M_Count_BG": {"TYPE": "Image", "CHILDREN": {"0": "Text_M_Count"}, "Text_M_Count": {"TYPE": "Text"}}}}},
    "cart_scroll": {"TYPE": "Image", "BOUNDS": {"x": 0, "y": 200, "w": 640, "h": 600}},
    "Text_Image_Messages": {"TYPE": "Image", "BOUNDS": {"x": 0, "y": 200, "w": 640, "h": 100}},
    "Text_20/200": {"TYPE": "Text"},
    "Btn_ClearAll": {"TYPE": "Button", "MSG": "CLEAR_ALL"},
    "btn_close": {"TYPE": "Button", "MSG": "close"},
    "Top_Category_BG": {"TYPE": "Image", "CHILDREN": {"0": "Immage_Arrow", "1": "Immage_Arrow_1"},
      "Immage_Arrow": {"TYPE": "Image"}, "Immage_Arrow_1": {"TYPE": "Image"}}}
}})";

using LiveOpsTest::ReadJson;

// Holds the scene, the config and a record of everything the page asks of its host. A test calls
// Configure first, then Make, because the page reads its tabs while it is being built.
class MessageCenterScreenTest : public ::testing::Test {
protected:
    void SetUp() override { Tavo::LoadUIDataText(kScene, 640, 960); }
    void TearDown() override { Tavo::UnloadUIData(); }

    // Tabs of the given priorities, each with a limit of 200; messages by tab name.
    void Configure(const std::vector<int>& priorities, const std::string& messages)
    {
        // Tab i is named "t" plus its index and titled "T" plus its index, so priorities {5, 2}
        // give t0 with 5 and t1 with 2. The messages passed in must use these names to land in a
        // tab.
        std::string tabs = "[";
        for (size_t i = 0; i < priorities.size(); ++i)
            tabs += std::string(i ? "," : "") + R"({"message": "t)" + std::to_string(i) + R"(", "DisplayName": "T)" +
                    std::to_string(i) + R"(", "categoryLimit": 200, "contentType": 1, "priority": )" +
                    std::to_string(priorities[i]) + "}";
        tabs += "]";
        Tavo::StructuredData tabData = ReadJson(tabs);
        config.ParseTabs(tabData.GetRoot());
        config.ParseMessages(ReadJson(messages));
    }
    std::unique_ptr<Tavo::MessageCenterScreen> Make()
    {
        // The host's functions write into this fixture and read its members when they are called.
        // Changing online therefore affects a page already built, while the indicator has to be
        // set before the page asks for it.
        Tavo::MessageCenterScreenHost host;
        host.builder = &builder;
        host.networkReachable = [this] { return online; };
        host.showError = [this](const std::string& title, const std::string&) { calls.push_back("error:" + title); };
        host.dismiss = [this] { calls.push_back("dismiss"); };
        host.clearAll = [this](int32_t tab) { calls.push_back("clear:" + std::to_string(tab)); };
        host.postSound = [this](const std::string& event) { sounds.push_back(event); };
        host.scrollIndicator = [this] { return indicator; };
        host.unloadGroups = [this](const std::vector<std::string>& groups) {
            unloaded.insert(unloaded.end(), groups.begin(), groups.end());
        };
        // Writes the number of unloads so far into each entry. The order between two separate
        // callbacks can then be read from one string.
        host.crashValue = [this](const std::string& key, const std::string& value) {
            crashValues.push_back(key + "=" + value + " after " + std::to_string(unloaded.size()) + " unloads");
        };
        return std::make_unique<Tavo::MessageCenterScreen>(host, config);
    }

    Tavo::UILibSceneBuilder builder{2};
    Tavo::MessageCenterConfig config;
    std::vector<std::string> calls, sounds, unloaded, crashValues;
    bool online = true;
    Tavo::Image* indicator = nullptr;
};

TEST_F(MessageCenterScreenTest, FourButtonsFillTheStrip)
{
    int32_t firstX = 0, step = 0;
    // Four buttons take 480 of the 640, and the remaining 160 split into five gaps of 32, which
    // gives a step of 120 + 32 = 152. Starting at 42, the fourth button begins at 498 and ends at
    // 618, still inside the page.
    Tavo::MessageCenterScreen::StripLayout(640, 120, firstX, step);
    EXPECT_EQ(firstX, 42);
    EXPECT_EQ(step, 152);
}

TEST_F(MessageCenterScreenTest, TheBusiestTabOfHighestPriorityOpensWithItsCount)
{
    // Only the middle tab has messages, so it opens although it is neither the first tab nor the
    // one with the largest priority number. This config has no fixed clock, so the expirations lie
    // far ahead to keep the messages from being dropped.
    Configure({5, 2, 0}, R"({"messages": {"t1": [{"timestamp": 1, "description": "a", "expiration": 4102444800},
        {"timestamp": 2, "description": "b", "expiration": 4102444800},
        {"timestamp": 3, "description": "c", "expiration": 4102444800}]}})");
    auto screen = Make();
    EXPECT_EQ(screen->GetDefaultTab(), 1);
    EXPECT_EQ(screen->GetCurrentTab(), 1);
    // The three messages against the tab's categoryLimit of 200.
    EXPECT_EQ(screen->GetCountText(), "3/200");
    EXPECT_TRUE(screen->IsClearAllShown());
    EXPECT_TRUE(screen->IsClearAllEnabled());
    EXPECT_FALSE(screen->AreArrowsShown());
    ASSERT_EQ(screen->GetButtons().size(), 3u);
    EXPECT_TRUE(screen->GetButtons().at(1)->IsSelected());
    EXPECT_EQ(screen->GetButtons().at(1)->GetBadgeText(), "3");

    // Pressing another category marks the shown one read; pressing it again changes nothing.
    screen->OnMessage("0");
    EXPECT_EQ(screen->GetCurrentTab(), 0);
    EXPECT_EQ(screen->GetCountText(), "0/200");
    EXPECT_FALSE(screen->IsClearAllEnabled());
    EXPECT_FALSE(screen->GetButtons().at(1)->IsBadgeShown());
    // A press that changes the tab plays two sounds, the press and then the tap. Pressing the
    // shown tab again adds only the first, which makes three.
    EXPECT_EQ(sounds, (std::vector<std::string>{"play_button_press", "Play_generic_tap"}));
    screen->OnMessage("0");
    EXPECT_EQ(sounds.size(), 3u) << "only the press sound";

    screen->OnMessage("CLEAR_ALL");
    // The same page sees the change at once, as reachability is asked for at each press. Offline,
    // the clear request becomes an error and never reaches clearAll.
    online = false;
    screen->OnMessage("CLEAR_ALL");
    screen->OnMessage("close");
    EXPECT_EQ(calls, (std::vector<std::string>{"clear:0", "error:NO NETWORK CONNECTION", "dismiss"}));
}

TEST_F(MessageCenterScreenTest, EmptyTabsOpenTheFirstAndFiveTabsShowTheArrows)
{
    // With no messages anywhere the priorities do not matter: the first tab opens although others
    // have larger and smaller numbers.
    Configure({1, 3, 2, 0, 4}, R"({"messages": {}})");
    auto screen = Make();
    EXPECT_EQ(screen->GetCurrentTab(), 0);
    // At a step of 152 the fifth button would begin at 42 + 4 x 152 = 650, beyond the page's 640,
    // so the strip has to scroll and the arrows say so.
    EXPECT_TRUE(screen->AreArrowsShown());
    // The category buttons are locked between the two calls, so the tab cannot be changed while
    // its messages are being cleared.
    screen->BeginClearAll();
    EXPECT_TRUE(screen->GetButtons().at(2)->GetButton()->IsDisabled());
    screen->EndClearAll();
    EXPECT_FALSE(screen->GetButtons().at(2)->GetButton()->IsDisabled());
    // Close destroys the page itself, so the unique_ptr has to give up ownership first; otherwise
    // the page would be deleted twice.
    screen.release()->Close();  // no dialog host: gone at once (the leak check would tell)
}

TEST_F(MessageCenterScreenTest, BothListsShowTheScrollIndicatorWhileMoved)
{
    // The picture lives on this test's stack and the lists keep its address, so the page that uses
    // it is closed before the test ends.
    Tavo::MemoryImage bar;
    bar.Create(12, 12);
    indicator = &bar;
    // Five tabs: the strip is wider than the page and scrolls.
    Configure({1, 3, 2, 0, 4}, R"({"messages": {}})");
    auto screen = Make();
    Tavo::ScrollWidget* strip = screen->GetCategoryScroller();
    Tavo::ScrollWidget* list = screen->GetMessageScroller();
    ASSERT_NE(strip, nullptr);
    ASSERT_NE(list, nullptr);
    for (Tavo::ScrollWidget* scroller : {strip, list}) {
        EXPECT_EQ(scroller->overlayImage, &bar);
        ASSERT_NE(scroller->proxy, nullptr);  // what draws the bars over the list
        EXPECT_EQ(scroller->GetChildren().back(), scroller->proxy);
    }
    // The lowest bit stands for the axis the strip scrolls along. It is set because five buttons
    // do not fit.
    EXPECT_NE(strip->scrollableAxes & 1, 0);
    // A finger on the strip: its indicator fades in.
    Tavo::TouchRecord touch;
    // The previous position equals the current one, so the touch begins without any movement of
    // its own.
    touch.x = touch.previousX = 300;
    touch.y = touch.previousY = 40;
    // No app loop delivers touches here, so the test sets the pressed state itself before passing
    // the touch on, and clears it again before the touch ends.
    strip->mPressed = true;
    strip->TouchBegan(&touch);
    // Twenty updates are enough for the fade to reach full opacity, which is checked as exactly 1.
    for (int tick = 0; tick < 20; ++tick)
        strip->Update();
    EXPECT_FLOAT_EQ(strip->indicatorAlpha, 1.0f);
    strip->mPressed = false;
    strip->TouchEnded(&touch);
    screen.release()->Close();

    // Without the picture the lists scroll without an indicator.
    indicator = nullptr;
    // After release the pointer is empty, so it can take a second page. The indicator was reset
    // before this, as the page asks for it when it is made.
    screen = Make();
    EXPECT_EQ(screen->GetCategoryScroller()->proxy, nullptr);
    EXPECT_EQ(screen->GetMessageScroller()->proxy, nullptr);
    screen.release()->Close();
}

// The page's art groups go with it, and only then does the crash report forget the page.
TEST_F(MessageCenterScreenTest, ClosingThePageUnloadsItsArtGroups)
{
    Configure({1, 0}, R"({"messages": {}})");
    auto screen = Make();
    // Building the page must not unload anything: its art has to stay for as long as it is open.
    EXPECT_TRUE(unloaded.empty());
    screen.release()->Close();
    EXPECT_EQ(unloaded, (std::vector<std::string>{"EXP_DAILYSPIN", "EXP_COMMON", "EXP_COMMON_2X", "EXP_COMMON_3X",
                                                  "EXP_RAREGEM_MISC"}));
    // Stops the test here if nothing was recorded, since calling back on an empty vector is
    // undefined.
    ASSERT_FALSE(crashValues.empty());
    // The last crash value was set when all five groups were already gone. A value set before or
    // between the unloads would end in a smaller number.
    EXPECT_EQ(crashValues.back(), "DoveravoziSceneName= after 5 unloads");
}

}  // namespace message_center_screen_test
