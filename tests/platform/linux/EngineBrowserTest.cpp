/*
 * Drives the in-game browser through pages of a local server and checks what its delegate hears. A
 * test opens a page, uses Find to locate something drawn on it, taps the point found and then
 * waits for the callbacks, since page work finishes some time after the tap. The back key is
 * simulated on the front web page, which exists only while a browser is open. The recurring rules
 * are that action links load nothing, and that a close is reported once and, where an action goes
 * with it, before that action.
 */
#include "platform/linux/EngineBrowser.h"
#include "platform/linux/EngineWebPage.h"
#include "tests/platform/linux/EnginePagesFixture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace Tavo {

TEST_F(EnginePagesTest, TheEventsPagesActionLinkReachesTheGameAndTheBackKeyClosesIt)
{
    EngineBrowser browser(kPageWidth, kPageHeight);
    std::vector<std::pair<std::string, std::string>> actions;
    int closed = 0;
    EngineBrowser::Delegate delegate;
    delegate.action = [&](const std::string& action, const std::string& page) { actions.emplace_back(action, page); };
    delegate.closed = [&] { ++closed; };
    const std::string url = server.GetRootUrl() + "pages/events.html";
    ASSERT_TRUE(browser.Open(url, delegate));

    int x = 0, y = 0;
    ASSERT_TRUE(Find(kPlayButton, x, y)) << "the events page is drawn";
    Tap(x, y);
    // An ASSERT rather than an EXPECT, because actions[0] is read next and the list would be empty
    // after a timeout.
    ASSERT_TRUE(WaitFor([&] { return !actions.empty(); }));
    EXPECT_EQ(actions[0].first, "action://harvest?gem=vorelin");
    EXPECT_EQ(actions[0].second, url) << "the asking page, for the game to trust or not";
    EXPECT_TRUE(browser.IsOpen()) << "an action loads nothing";

    // front() is null once the browser has closed, as checked below, so back() may only be called
    // on it while a page is up.
    EngineWebPage::front()->back();
    ASSERT_TRUE(WaitFor([&] { return closed == 1; }));
    EXPECT_FALSE(browser.IsOpen());
    EXPECT_EQ(EngineWebPage::front(), nullptr);
}

// The back key goes back a page, and on the first page closes the browser; an "action://" link
// of either page reaches the game and loads nothing.
TEST_F(EnginePagesTest, TheBackKeyGoesBackAPageAndOnTheFirstPageClosesTheBrowser)
{
    EngineBrowser browser(kPageWidth, kPageHeight);
    std::vector<std::string> actions;
    int closed = 0;
    EngineBrowser::Delegate delegate;
    delegate.action = [&](const std::string& action, const std::string&) { actions.push_back(action); };
    delegate.closed = [&] { ++closed; };
    ASSERT_TRUE(browser.Open(server.GetRootUrl() + "pages/help.html", delegate));

    int x = 0, y = 0;
    ASSERT_TRUE(Find(kHelpStoreLink, x, y)) << "the help page is drawn";
    Tap(x, y);
    ASSERT_TRUE(WaitFor([&] { return !actions.empty(); }));
    EXPECT_EQ(actions, std::vector<std::string>{"action://openstore"});
    ASSERT_TRUE(Find(kHelpMoreLink, x, y));
    Tap(x, y);
    // Waits until the second page is really drawn; pressing back sooner could act on the first
    // page and close the browser.
    ASSERT_TRUE(Find(kHelpMoreBackground, x, y)) << "the second page is drawn";

    EngineWebPage::front()->back();
    // Finding the first page's link again proves that the first back went back one page, and that
    // the next one starts from the first page.
    ASSERT_TRUE(Find(kHelpMoreLink, x, y)) << "back on the first page";
    EXPECT_TRUE(browser.IsOpen());
    EXPECT_EQ(closed, 0);
    EngineWebPage::front()->back();
    ASSERT_TRUE(WaitFor([&] { return closed == 1; }));
    EXPECT_FALSE(browser.IsOpen());
}

// The page's exit link closes the browser first: the delegate hears the close, then the link.
TEST_F(EnginePagesTest, TheEventsPagesExitLinkClosesTheBrowserBeforeItReachesTheGame)
{
    EngineBrowser browser(kPageWidth, kPageHeight);
    // Both callbacks write to one list so that their relative order can be compared; separate
    // counters would not show it.
    std::vector<std::string> heard;
    EngineBrowser::Delegate delegate;
    delegate.action = [&](const std::string& action, const std::string&) { heard.push_back(action); };
    delegate.closed = [&] { heard.emplace_back("closed"); };
    ASSERT_TRUE(browser.Open(server.GetRootUrl() + "pages/events.html", delegate));

    int x = 0, y = 0;
    ASSERT_TRUE(Find(kCloseButton, x, y)) << "the events page is drawn";
    Tap(x, y);
    ASSERT_TRUE(WaitFor([&] { return heard.size() == 2; }));
    EXPECT_EQ(heard, (std::vector<std::string>{"closed", "action://exit"}));
    EXPECT_FALSE(browser.IsOpen());
    EXPECT_EQ(EngineWebPage::front(), nullptr);
}

TEST_F(EnginePagesTest, OnlyWebPagesOpenAndOneThatCannotBeReachedCloses)
{
    EngineBrowser browser(kPageWidth, kPageHeight);
    int closed = 0;
    std::vector<std::pair<std::string, std::string>> actions;
    EngineBrowser::Delegate delegate;
    delegate.closed = [&] { ++closed; };
    delegate.action = [&](const std::string& action, const std::string& page) {
        // Checked inside the callback, at the moment the action arrives, because afterwards both
        // events have happened and their order is lost.
        EXPECT_EQ(closed, 1) << "closed first";
        actions.emplace_back(action, page);
    };
    std::string error;
    // A refused address fails at once: Open() returns false and fills the optional error text, and
    // the delegate hears no close for a browser that never opened.
    EXPECT_FALSE(browser.Open("file:///etc/passwd", delegate, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(browser.Open("javascript:alert(1)", delegate));
    EXPECT_EQ(closed, 0);

    // A port nothing listens on: the one the server had before it stopped.
    TavoServer::GameServer gone;
    ASSERT_TRUE(gone.Start());
    const std::string url = gone.GetRootUrl() + "pages/events.html";
    gone.Stop();
    // Open() still succeeds here, since the address is of an accepted kind; the failed connection
    // shows only later, through the delegate.
    ASSERT_TRUE(browser.Open(url, delegate));
    // Waits for both events, because the close comes first and stopping there could miss the
    // action that follows.
    ASSERT_TRUE(WaitFor([&] { return closed == 1 && !actions.empty(); }));
    EXPECT_FALSE(browser.IsOpen());
    // The page that failed tells the game, as the pages' own error link does.
    EXPECT_EQ(actions, (std::vector<std::pair<std::string, std::string>>{
                           {"action://exitAndShowError?type=NonHTTP", url}}));
}

} // namespace Tavo
