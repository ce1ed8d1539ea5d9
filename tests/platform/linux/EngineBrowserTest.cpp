#include "platform/linux/EngineBrowser.h"
#include "platform/linux/BrowserCover.h"
#include "platform/linux/EngineWebPage.h"
#include "sdk/vokcentralservices/web/InAppMessageView.h"
#include "tools/gameserver/GameServer.h"
#include "tools/gameserver/LocalGame.h"
#include "tools/gameserver/LocalRoutes.h"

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

using vokcentralservices::EngineWebPage;

constexpr int kWidth = 320;
constexpr int kHeight = 480;

class NullLog : public vokcentralservices::LogPlatform {
public:
    void log(std::int32_t, const std::string&, const std::string&) override {}
    void showToast(const std::string&) override {}
};

// The local game server with its routes, and the engine turned until what a test waits for came.
class EnginePagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A folder of this process's own: the tests of the suite run side by side.
        folder = std::filesystem::temp_directory_path() / ("engine-pages-server-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        game = std::make_unique<TavoServer::LocalGame>(folder.string());
        std::string error;
        ASSERT_TRUE(game->Prepare(error)) << error;
        TavoServer::AddLocalRoutes(server, *game);
        ASSERT_TRUE(server.Start());
    }
    void TearDown() override
    {
        server.Stop();
        std::filesystem::remove_all(folder);
    }

    static bool WaitFor(const std::function<bool()>& done)
    {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < limit) {
            EngineWebPage::pump();
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    // Where the front page shows this colour (its first pixel, top-down), once it does: a page
    // under the browser's loading screen shows nothing.
    static bool Find(std::array<int, 3> rgb, int& x, int& y)
    {
        return WaitFor([&] {
            auto page = EngineWebPage::front();
            if (!page || page->frame().empty() || page->isCovered())
                return false;
            const auto& frame = page->frame();
            for (y = 0; y < page->height(); ++y)
                for (x = 0; x < page->width(); ++x) {
                    const std::size_t at = (static_cast<std::size_t>(y) * page->width() + x) * 4;
                    if (frame[at] == rgb[0] && frame[at + 1] == rgb[1] && frame[at + 2] == rgb[2])
                        return true;
                }
            return false;
        });
    }

    static void Tap(int x, int y)
    {
        auto page = EngineWebPage::front();
        ASSERT_TRUE(page);
        // Inside the button, away from its rounded corner.
        page->pointer(EngineWebPage::Press::kDown, x + 20, y + 20);
        page->pointer(EngineWebPage::Press::kUp, x + 20, y + 20);
    }

    std::filesystem::path folder;
    std::unique_ptr<TavoServer::LocalGame> game;
    TavoServer::GameServer server;
};

constexpr std::array<int, 3> kPlayButton{0xe8, 0x59, 0x0c};
constexpr std::array<int, 3> kCloseButton{0x49, 0x50, 0x57};
constexpr std::array<int, 3> kClaimButton{0x2f, 0x9e, 0x44};
constexpr std::array<int, 3> kMoreButton{0x5c, 0x4b, 0x8a};
constexpr std::array<int, 3> kHelpMoreLink{0xe6, 0x77, 0x00};
constexpr std::array<int, 3> kHelpStoreLink{0x2b, 0x8a, 0x3e};
constexpr std::array<int, 3> kHelpMoreBackground{0x5f, 0x3d, 0xc4};

} // namespace

TEST_F(EnginePagesTest, TheEventsPagesActionLinkReachesTheGameAndTheBackKeyClosesIt)
{
    EngineBrowser browser(kWidth, kHeight);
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
    EngineBrowser browser(kWidth, kHeight);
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
    EngineBrowser browser(kWidth, kHeight);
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
    EngineBrowser browser(kWidth, kHeight);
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

// The pixel of the cover's picture at (x, y), as RGBA.
std::array<int, 4> CoverPixel(const std::vector<std::uint8_t>& picture, int x, int y)
{
    const std::size_t at = (static_cast<std::size_t>(y) * kWidth + x) * 4;
    return {picture[at], picture[at + 1], picture[at + 2], picture[at + 3]};
}

// Until the page has come, the browser's loading screen hides it: an opaque picture with a turning
// spinner, "Loading..." and the close button; a touch on it reaches no page, and the close button
// on the first page closes the browser.
TEST_F(EnginePagesTest, TheLoadingScreenHidesAPageStillComingAndItsCloseButtonCloses)
{
    // The page's reply is held back, so the loading screen stays up.
    server.ScriptFailure("/pages/help.html", {TavoServer::ScriptedFailure::Kind::Delay, 30000});
    EngineBrowser browser(kWidth, kHeight);
    std::vector<std::string> heard;
    EngineBrowser::Delegate delegate;
    delegate.action = [&](const std::string& action, const std::string&) { heard.push_back(action); };
    delegate.closed = [&] { heard.emplace_back("closed"); };
    ASSERT_TRUE(browser.Open(server.GetRootUrl() + "pages/help.html", delegate));
    auto page = EngineWebPage::front();
    ASSERT_TRUE(page);
    EXPECT_TRUE(browser.IsLoading());
    EXPECT_TRUE(page->isCovered());
    ASSERT_TRUE(page->cover().picture);

    const BrowserCover layout(kWidth, kHeight);
    const BrowserCover::Box spinner = layout.Spinner(), label = layout.Label(), button = layout.CloseButton();
    std::uint64_t version = 0;
    const std::vector<std::uint8_t> first = *page->cover().picture(version);
    ASSERT_EQ(first.size(), static_cast<std::size_t>(kWidth) * kHeight * 4);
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
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            opaque += CoverPixel(first, x, y)[3] == 255;
    EXPECT_EQ(opaque, kWidth * kHeight);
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
    EXPECT_EQ(lightIn(first, {0, kHeight - 20, 20, 20}), 0);
    // The spinner turns from frame to frame; nothing else changes.
    std::uint64_t later = 0;
    std::vector<std::uint8_t> turned;
    for (int frame = 0; frame < BrowserCover::kCallsPerStep; ++frame)
        turned = *page->cover().picture(later);
    EXPECT_NE(later, version);
    EXPECT_GT(differs(first, turned, spinner), 20);
    EXPECT_EQ(differs(first, turned, label), 0);

    // A tap in the middle reaches nothing; the close button closes the browser.
    page->pointer(EngineWebPage::Press::kDown, kWidth / 2, kHeight / 4);
    page->pointer(EngineWebPage::Press::kUp, kWidth / 2, kHeight / 4);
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
    EngineBrowser browser(kWidth, kHeight);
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
    const BrowserCover::Box button = BrowserCover(kWidth, kHeight).CloseButton();
    EXPECT_EQ(CoverPixel(*picture, kWidth / 2, kHeight / 2)[3], 0) << "the page shows through";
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

TEST_F(EnginePagesTest, TheServersMessageIsShownAndItsLinksGoThroughTheAllowList)
{
    vokcentralservices::Logger logger(std::make_shared<NullLog>(), nullptr, nullptr, false, false);
    std::vector<std::string> opened;
    vokcentralservices::InAppMessageView::Settings settings;
    settings.hosts = vokcentralservices::enginePages(&EngineWebPage::postToEngine, kWidth, kHeight);
    settings.openExternal = [&](const std::string& url) { opened.push_back(url); };
    settings.baseURL = server.GetRootUrl();
    settings.links.schemes = {"https"};
    settings.links.hosts = {"www.example.com"};
    auto view = vokcentralservices::InAppMessageView::create(logger, settings);

    TavoServer::ServerRequest request;
    request.method = "GET";
    request.path = "/pages/message.html";
    const TavoServer::ServerReply page = server.GetRoute(request.path)(request, server);
    ASSERT_EQ(page.status, 200);
    ASSERT_EQ(page.contentType.rfind("text/html", 0), 0u);

    std::vector<std::pair<std::string, std::string>> results;
    view->showWebView(page.body, R"({"scheme":"vokact"})",
                      [&](const std::string& url, const std::string& error) { results.emplace_back(url, error); });
    int x = 0, y = 0;
    ASSERT_TRUE(Find(kMoreButton, x, y)) << "the message is drawn in front";
    Tap(x, y);
    ASSERT_TRUE(WaitFor([&] { return !opened.empty(); }));
    EXPECT_EQ(opened[0], "https://www.example.com/gift");

    ASSERT_TRUE(Find(kClaimButton, x, y));
    Tap(x, y);
    ASSERT_TRUE(WaitFor([&] { return !results.empty() && EngineWebPage::front() == nullptr; }));
    EXPECT_EQ(results[0].first, "vokact://claim?reward=coins100");
    EXPECT_EQ(results[0].second, "");
    EXPECT_EQ(view->openMessages(), 0u);
}

} // namespace Tavo
