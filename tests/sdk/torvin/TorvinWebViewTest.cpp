#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "sdk/torvin/base/TorvinWebView.h"

namespace QZ::Torvin {
namespace {

// A view that records what it is asked to do; the test plays the page's side.
class RecordingAuthWebView : public Tavo::IAuthWebView {
public:
    void SetEvents(Tavo::IAuthWebViewEvents* events) override { this->events = events; }
    void Present() override { calls.push_back("present"); }
    void Dismiss() override { calls.push_back("dismiss"); }
    void LoadUrl(int page, const std::string& url) override { calls.push_back("load " + std::to_string(page) + " " + url); }
    void LoadHtml(int page, const std::string& html) override { calls.push_back("html " + std::to_string(page)); lastHtml = html; }
    void StopLoading() override { calls.push_back("stop"); }
    void SetTitle(int page, const std::string& title) override { calls.push_back("title " + std::to_string(page) + " " + title); }
    void ClosePage(int page) override { calls.push_back("close " + std::to_string(page)); }

    Tavo::IAuthWebViewEvents* events = nullptr;
    std::vector<std::string> calls;
    std::string lastHtml;
};

TEST(TorvinWebViewTest, TheRedirectEndsTheSignInOnceWithTheFullAddress)
{
    RecordingAuthWebView view;
    TorvinWebView web(view);
    std::vector<std::optional<std::string>> results;
    web.showAuthView("https://signin.example/login", std::string("https://game.example/done"),
                     [&](const std::optional<std::string>& url) { results.push_back(url); });
    EXPECT_EQ(view.calls, (std::vector<std::string>{"load 0 https://signin.example/login", "present"}));
    EXPECT_TRUE(view.events->OnNavigation(0, "https://signin.example/step2", 0));
    // A page opened as a new window stacks on top, takes its title, and leaves when it closes.
    EXPECT_TRUE(view.events->OnNewWindow(0, 1));
    EXPECT_EQ(web.visiblePage(), 1);
    view.events->OnPageFinished(0, "hidden");
    view.events->OnPageFinished(1, "Terms");
    view.events->OnPageClosed(1);
    view.events->OnPageClosed(0);  // the sign-in page itself stays
    EXPECT_EQ(web.visiblePage(), 0);
    EXPECT_FALSE(view.events->OnNavigation(0, "https://game.example/done?code=abc", 0));
    EXPECT_FALSE(view.events->OnNavigation(0, "https://game.example/done?code=again", 0));  // no second call
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], "https://game.example/done?code=abc");
    EXPECT_EQ(view.calls.back(), "dismiss");
    EXPECT_NE(std::find(view.calls.begin(), view.calls.end(), "title 1 Terms"), view.calls.end());
    EXPECT_EQ(std::find(view.calls.begin(), view.calls.end(), "title 0 hidden"), view.calls.end());
    EXPECT_NE(std::find(view.calls.begin(), view.calls.end(), "close 1"), view.calls.end());
}

TEST(TorvinWebViewTest, CancelHandsNoneAndAnEmptyRedirectMatchesNothing)
{
    RecordingAuthWebView view;
    TorvinWebView web(view);
    std::vector<std::optional<std::string>> results;
    web.showAuthView("https://signin.example/login", std::nullopt, [&](const auto& url) { results.push_back(url); });
    EXPECT_TRUE(view.events->OnNavigation(0, "https://anything.example/", 0));
    view.events->OnLoadFailed(0, -1001);
    EXPECT_EQ(view.calls.back(), "present");
    view.events->OnLoadFailed(0, TorvinWebView::kNotConnectedToInternet);
    EXPECT_EQ(view.calls.back(), "html 0");
    EXPECT_NE(view.lastHtml.find("<h1>No Internet Connection</h1>"), std::string::npos);
    view.events->OnCancelPressed();
    web.onCancel();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results[0]);
    EXPECT_EQ(view.events, &web);
}

} // namespace
} // namespace QZ::Torvin
