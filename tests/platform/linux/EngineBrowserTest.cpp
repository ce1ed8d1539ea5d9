#include "platform/linux/EngineBrowser.h"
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

    // Where the front page shows this colour (its first pixel, top-down), once it does.
    static bool Find(std::array<int, 3> rgb, int& x, int& y)
    {
        return WaitFor([&] {
            auto page = EngineWebPage::front();
            if (!page || page->frame().empty())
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
