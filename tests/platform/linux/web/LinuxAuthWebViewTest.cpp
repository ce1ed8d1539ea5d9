#include "platform/linux/web/LinuxAuthWebView.h"
#include "platform/linux/web/EngineBrowser.h"
#include "platform/linux/web/EngineWebPage.h"
#include "tests/platform/linux/web/EnginePagesFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Tavo {

namespace {

constexpr std::array<int, 3> kLogInButton{0x0c, 0xa6, 0x78};
constexpr std::array<int, 3> kCancelButton{0x49, 0x50, 0x57};
constexpr const char* kRedirect = "fbtest://authorize";

// What the sign-in's events hear; an address starting with the redirect ends the view, as the
// sign-in's own events do.
class RecordingEvents : public IAuthWebViewEvents {
public:
    explicit RecordingEvents(LinuxAuthWebView& view) : mView(view) { mView.SetEvents(this); }
    ~RecordingEvents() override { mView.SetEvents(nullptr); }

    bool OnNavigation(int, const std::string& url, long) override
    {
        navigations.push_back(url);
        if (url.rfind(kRedirect, 0) != 0)
            return true;
        redirected = url;
        mView.Dismiss();
        return false;
    }
    void OnPageFinished(int, const std::string&) override {}
    bool OnNewWindow(int, int) override { return false; }
    void OnPageClosed(int) override {}
    void OnLoadFailed(int, long code) override { failures.push_back(code); }
    void OnCancelPressed() override { ++cancels; }

    std::vector<std::string> navigations;
    std::string redirected;
    std::vector<long> failures;
    int cancels = 0;

private:
    LinuxAuthWebView& mView;
};

std::string LoginPage(const TavoServer::GameServer& server)
{
    return server.GetRootUrl() +
           "vtr/mobile/social/login.html?redirect_uri=fbtest%3A%2F%2Fauthorize&state=" + std::string(32, 'a') +
           "&code_challenge=" + TavoServer::ServerSha256Hex("verifier") + "&permissions=public_profile";
}

}  // namespace

// The game server's login page in the sign-in view: its Log in posts back, and the server's
// redirect to the app's address reaches the events, which end the view with it, the code and the
// state in it; Cancel redirects with the refusal instead.
TEST_F(EnginePagesTest, TheLoginPagesRedirectReachesTheSignInViewWhichEndsWithIt)
{
    for (const auto& [button, answer] : {std::pair{kLogInButton, std::string("&code=")},
                                         std::pair{kCancelButton, std::string("&error=access_denied")}}) {
        EngineBrowser browser(kPageWidth, kPageHeight);
        LinuxAuthWebView view(browser);
        RecordingEvents events(view);
        view.LoadUrl(0, LoginPage(server));
        view.Present();
        ASSERT_TRUE(view.IsShown());
        int x = 0, y = 0;
        ASSERT_TRUE(Find(button, x, y)) << "the login page is drawn";
        Tap(x, y);
        ASSERT_TRUE(WaitFor([&] { return !events.redirected.empty(); }));
        EXPECT_EQ(events.redirected.rfind(std::string(kRedirect) + "?state=" + std::string(32, 'a') + answer, 0), 0u)
            << events.redirected;
        EXPECT_FALSE(view.IsShown());
        EXPECT_FALSE(browser.IsOpen());
        EXPECT_EQ(events.cancels, 0) << "the view ended itself";
        EXPECT_TRUE(events.failures.empty());
    }
}

// The back key on the login page closes the view as the player's cancel; a page that cannot be
// reached stays, reported as not connected, and shows what the events load instead.
TEST_F(EnginePagesTest, TheSignInViewsBackKeyCancelsAndAnUnreachablePageStays)
{
    EngineBrowser browser(kPageWidth, kPageHeight);
    LinuxAuthWebView view(browser);
    RecordingEvents events(view);
    view.LoadUrl(0, LoginPage(server));
    view.Present();
    int x = 0, y = 0;
    ASSERT_TRUE(Find(kLogInButton, x, y));
    EngineWebPage::front()->back();
    ASSERT_TRUE(WaitFor([&] { return events.cancels == 1; }));
    EXPECT_FALSE(view.IsShown());
    EXPECT_FALSE(browser.IsOpen());

    TavoServer::GameServer gone;
    ASSERT_TRUE(gone.Start());
    const std::string url = gone.GetRootUrl() + "vtr/mobile/social/login.html";
    gone.Stop();
    view.LoadUrl(0, url);
    view.Present();
    ASSERT_TRUE(WaitFor([&] { return !events.failures.empty(); }));
    EXPECT_EQ(events.failures[0], LinuxAuthWebView::kNotConnected);
    EXPECT_TRUE(view.IsShown());
    EXPECT_TRUE(browser.IsOpen());
    view.LoadHtml(0, "<html><body style='background:#2f9e44'></body></html>");
    ASSERT_TRUE(Find({0x2f, 0x9e, 0x44}, x, y)) << "the page the events loaded";
    view.Dismiss();
    EXPECT_FALSE(browser.IsOpen());
    EXPECT_EQ(events.cancels, 1);
}

}  // namespace Tavo
