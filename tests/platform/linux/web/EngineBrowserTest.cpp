#include "platform/linux/web/EngineBrowser.h"
#include "platform/linux/web/BrowserCover.h"
#include "platform/linux/web/EngineWebPage.h"
#include "tests/platform/linux/web/EnginePagesFixture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace Tavo {

namespace {

// A delegate that writes down what it hears: each action link, and "closed".
EngineBrowser::Delegate Hearing(std::vector<std::string>& heard)
{
    EngineBrowser::Delegate delegate;
    delegate.action = [&heard](const std::string& action, const std::string&) { heard.push_back(action); };
    delegate.closed = [&heard] { heard.emplace_back("closed"); };
    return delegate;
}

}  // namespace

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
    ASSERT_TRUE(WaitFor([&] { return !actions.empty(); }));
    EXPECT_EQ(actions[0].first, "action://harvest?gem=vorelin");
    EXPECT_EQ(actions[0].second, url) << "the asking page, for the game to trust or not";
    EXPECT_TRUE(browser.IsOpen()) << "an action loads nothing";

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
    ASSERT_TRUE(Find(kHelpMoreBackground, x, y)) << "the second page is drawn";

    EngineWebPage::front()->back();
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
    std::vector<std::string> heard;
    EngineBrowser::Delegate delegate = Hearing(heard);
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
        EXPECT_EQ(closed, 1) << "closed first";
        actions.emplace_back(action, page);
    };
    std::string error;
    EXPECT_FALSE(browser.Open("file:///etc/passwd", delegate, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(browser.Open("javascript:alert(1)", delegate));
    EXPECT_EQ(closed, 0);

    // A port nothing listens on: the one the server had before it stopped.
    TavoServer::GameServer gone;
    ASSERT_TRUE(gone.Start());
    const std::string url = gone.GetRootUrl() + "pages/events.html";
    gone.Stop();
    ASSERT_TRUE(browser.Open(url, delegate));
    ASSERT_TRUE(WaitFor([&] { return closed == 1 && !actions.empty(); }));
    EXPECT_FALSE(browser.IsOpen());
    // The page that failed tells the game, as the pages' own error link does.
    EXPECT_EQ(actions, (std::vector<std::pair<std::string, std::string>>{
                           {"action://exitAndShowError?type=NonHTTP", url}}));
}

// A delegate that takes what failed hears it, after the close, for a page that could not be
// reached and for one the server answered with an error status; no error link reaches it.
TEST_F(EnginePagesTest, APageThatCannotBeOpenedClosesAndTellsTheDelegateWhatFailed)
{
    TavoServer::GameServer gone;
    ASSERT_TRUE(gone.Start());
    const std::string stopped = gone.GetRootUrl() + "pages/help.html";
    gone.Stop();
    server.ScriptFailure("/pages/help.html", {TavoServer::ScriptedFailure::Kind::Status, 503, 1});
    struct Case {
        const char* what;
        std::string url;
        int status;
        std::string reason;  // empty: the engine's own words, whatever they are
    };
    const Case cases[] = {
        {"a stopped server's page", stopped, 0, ""},
        {"a page its route refuses", server.GetRootUrl() + "pages/help.html", 503, "Service Unavailable"},
        {"a page the server does not have", server.GetRootUrl() + "pages/none.html", 404, "Not Found"},
    };
    for (const Case& c : cases) {
        EngineBrowser browser(kPageWidth, kPageHeight);
        std::vector<std::string> heard;
        std::vector<EngineBrowser::Failure> failures;
        EngineBrowser::Delegate delegate = Hearing(heard);
        delegate.failed = [&](const EngineBrowser::Failure& failure) {
            heard.emplace_back("failed");
            failures.push_back(failure);
        };
        ASSERT_TRUE(browser.Open(c.url, delegate)) << c.what;
        ASSERT_TRUE(WaitFor([&] { return !failures.empty(); })) << c.what;
        EXPECT_EQ(heard, (std::vector<std::string>{"closed", "failed"})) << c.what;
        EXPECT_FALSE(browser.IsOpen()) << c.what;
        EXPECT_EQ(failures[0].page, c.url) << c.what;
        EXPECT_EQ(failures[0].status, c.status) << c.what;
        if (c.reason.empty())
            EXPECT_FALSE(failures[0].reason.empty()) << c.what;
        else
            EXPECT_EQ(failures[0].reason, c.reason) << c.what;
    }
}

// For a delegate that does not take what failed, a page the server answered with an error status
// is a page like any other: it shows what the server sent, and nothing reaches the delegate.
TEST_F(EnginePagesTest, WithoutAFailureListenerAnErrorStatusPageShows)
{
    EngineBrowser browser(kPageWidth, kPageHeight);
    std::vector<std::string> heard;
    EngineBrowser::Delegate delegate = Hearing(heard);
    ASSERT_TRUE(browser.Open(server.GetRootUrl() + "pages/none.html", delegate));
    // Once the loading screen goes, the server's words ("status 404") are drawn, dark on white.
    ASSERT_TRUE(WaitFor([&] { return EngineWebPage::front() && !EngineWebPage::front()->isCovered(); }));
    EXPECT_TRUE(browser.IsOpen());
    const auto page = EngineWebPage::front();
    EXPECT_EQ(page->document(), server.GetRootUrl() + "pages/none.html");
    int dark = 0;
    for (std::size_t at = 0; at + 3 < page->frame().size(); at += 4)
        dark += page->frame()[at] < 80 && page->frame()[at + 1] < 80 && page->frame()[at + 2] < 80;
    EXPECT_GT(dark, 20);
    EXPECT_EQ(heard, std::vector<std::string>{});
    browser.Close();
}

// The pixel of the cover's picture at (x, y), as RGBA.
std::array<int, 4> CoverPixel(const std::vector<std::uint8_t>& picture, int x, int y)
{
    const std::size_t at = (static_cast<std::size_t>(y) * kPageWidth + x) * 4;
    return {picture[at], picture[at + 1], picture[at + 2], picture[at + 3]};
}

// Until the page has come, the browser's loading screen hides it: an opaque picture with a turning
// spinner, "Loading..." and the close button; a touch on it reaches no page, and the close button
// on the first page closes the browser.
TEST_F(EnginePagesTest, TheLoadingScreenHidesAPageStillComingAndItsCloseButtonCloses)
{
    // The page's reply is held back, so the loading screen stays up.
    server.ScriptFailure("/pages/help.html", {TavoServer::ScriptedFailure::Kind::Delay, 30000});
    EngineBrowser browser(kPageWidth, kPageHeight);
    std::vector<std::string> heard;
    EngineBrowser::Delegate delegate = Hearing(heard);
    ASSERT_TRUE(browser.Open(server.GetRootUrl() + "pages/help.html", delegate));
    auto page = EngineWebPage::front();
    ASSERT_TRUE(page);
    EXPECT_TRUE(browser.IsLoading());
    EXPECT_TRUE(page->isCovered());
    ASSERT_TRUE(page->cover().picture);

    const BrowserCover layout(kPageWidth, kPageHeight);
    const BrowserCover::Box spinner = layout.Spinner(), label = layout.Label(), button = layout.CloseButton();
    std::uint64_t version = 0;
    const std::vector<std::uint8_t> first = *page->cover().picture(version);
    ASSERT_EQ(first.size(), static_cast<std::size_t>(kPageWidth) * kPageHeight * 4);
    const auto differs = [&](const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b,
                             const BrowserCover::Box& box) {
        int changed = 0;
        for (int y = box.y; y < box.y + box.height; ++y)
            for (int x = box.x; x < box.x + box.width; ++x)
                changed += CoverPixel(a, x, y) != CoverPixel(b, x, y);
        return changed;
    };
    // Opaque everywhere; white strokes in the label's box and in the button, none in a corner.
    int light = 0, opaque = 0;
    for (int y = 0; y < kPageHeight; ++y)
        for (int x = 0; x < kPageWidth; ++x)
            opaque += CoverPixel(first, x, y)[3] == 255;
    EXPECT_EQ(opaque, kPageWidth * kPageHeight);
    const auto lightIn = [&](const std::vector<std::uint8_t>& picture, const BrowserCover::Box& box) {
        int count = 0;
        for (int y = box.y; y < box.y + box.height; ++y)
            for (int x = box.x; x < box.x + box.width; ++x) {
                const auto p = CoverPixel(picture, x, y);
                count += p[0] > 200 && p[1] > 200 && p[2] > 200;
            }
        return count;
    };
    light = lightIn(first, label);
    EXPECT_GT(light, 30) << "Loading... is written";
    EXPECT_GT(lightIn(first, button), 30) << "the close button is drawn";
    EXPECT_GT(lightIn(first, spinner), 30) << "the spinner is drawn";
    EXPECT_EQ(lightIn(first, {0, kPageHeight - 20, 20, 20}), 0);
    // The spinner turns from frame to frame; nothing else changes.
    std::uint64_t later = 0;
    std::vector<std::uint8_t> turned;
    for (int frame = 0; frame < BrowserCover::kCallsPerStep; ++frame)
        turned = *page->cover().picture(later);
    EXPECT_NE(later, version);
    EXPECT_GT(differs(first, turned, spinner), 20);
    EXPECT_EQ(differs(first, turned, label), 0);

    // A tap in the middle reaches nothing; the close button closes the browser.
    page->pointer(EngineWebPage::Press::kDown, kPageWidth / 2, kPageHeight / 4);
    page->pointer(EngineWebPage::Press::kUp, kPageWidth / 2, kPageHeight / 4);
    EngineWebPage::pump();
    EXPECT_TRUE(browser.IsOpen());
    page->pointer(EngineWebPage::Press::kDown, button.x + button.width / 2, button.y + button.height / 2);
    std::uint64_t pressedVersion = 0;
    const std::vector<std::uint8_t> pressed = *page->cover().picture(pressedVersion);
    EXPECT_GT(differs(first, pressed, button), 20) << "the button glows while pressed";
    page->pointer(EngineWebPage::Press::kUp, button.x + button.width / 2, button.y + button.height / 2);
    ASSERT_TRUE(WaitFor([&] { return !browser.IsOpen(); }));
    EXPECT_EQ(heard, std::vector<std::string>{"closed"});
    EXPECT_EQ(EngineWebPage::front(), nullptr);
    server.ClearScripts();
}

// Once the page is up the loading screen goes; a page opened to keep its close button has it over
// the page, where it goes back a page and, on the first, closes the browser. Without it nothing
// lies over the page.
TEST_F(EnginePagesTest, AKeptCloseButtonGoesBackAPageAndOnTheFirstCloses)
{
    EngineBrowser browser(kPageWidth, kPageHeight);
    int closed = 0;
    EngineBrowser::Delegate delegate;
    delegate.closed = [&] { ++closed; };
    ASSERT_TRUE(browser.Open(server.GetRootUrl() + "pages/help.html", delegate, nullptr, true));
    int x = 0, y = 0;
    ASSERT_TRUE(Find(kHelpMoreLink, x, y)) << "the help page is drawn";
    EXPECT_FALSE(browser.IsLoading());
    auto page = EngineWebPage::front();
    std::uint64_t version = 0;
    const std::vector<std::uint8_t>* picture = page->cover().picture(version);
    ASSERT_NE(picture, nullptr);
    const BrowserCover::Box button = BrowserCover(kPageWidth, kPageHeight).CloseButton();
    EXPECT_EQ(CoverPixel(*picture, kPageWidth / 2, kPageHeight / 2)[3], 0) << "the page shows through";
    EXPECT_EQ(CoverPixel(*picture, button.x + button.width / 2, button.y + button.height / 2)[3], 255);

    Tap(x, y);
    ASSERT_TRUE(Find(kHelpMoreBackground, x, y)) << "the second page is drawn";
    const auto tapButton = [&] {
        EngineWebPage::front()->pointer(EngineWebPage::Press::kDown, button.x + button.width / 2, button.height / 2);
        EngineWebPage::front()->pointer(EngineWebPage::Press::kUp, button.x + button.width / 2, button.height / 2);
    };
    tapButton();
    ASSERT_TRUE(Find(kHelpMoreLink, x, y)) << "back on the first page";
    EXPECT_EQ(closed, 0);
    tapButton();
    ASSERT_TRUE(WaitFor([&] { return closed == 1; }));
    EXPECT_FALSE(browser.IsOpen());

    // Opened without it: nothing over the loaded page.
    ASSERT_TRUE(browser.Open(server.GetRootUrl() + "pages/help.html", delegate));
    ASSERT_TRUE(Find(kHelpMoreLink, x, y));
    EXPECT_EQ(EngineWebPage::front()->cover().picture(version), nullptr);
    browser.Close();
}

} // namespace Tavo
