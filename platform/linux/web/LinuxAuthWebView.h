#pragma once

#include <functional>
#include <memory>
#include <string>

#include "TavoAppFramework/app/AuthWebView.h"

namespace Tavo {

class EngineBrowser;

// The sign-in view on the in-app browser: its page is the browser's (the browser engine's page
// over the game, behind the browser's loading screen until it has come, with its close button
// kept over it). Every navigation the page asks for, a server's redirect too, reaches the events
// first; the close button and the back key on the first page close the view as the player's
// cancel. A page that cannot be opened stays and is reported as failed (-1009 when the engine
// could not reach its host), so the events can show a page of their own instead. Links for a new
// window are dropped, as the browser drops them for every page. Opening closes whatever page
// the browser showed. Main thread only.
class LinuxAuthWebView : public IAuthWebView {
public:
    static constexpr long kNotConnected = -1009;
    static constexpr long kOtherFailure = -1;
    // Whatever the engine says of the navigation's kind: the view knows only "other".
    static constexpr long kNavigationOther = -1;

    explicit LinuxAuthWebView(EngineBrowser& browser) : mBrowser(browser) {}
    ~LinuxAuthWebView() override;
    LinuxAuthWebView(const LinuxAuthWebView&) = delete;
    LinuxAuthWebView& operator=(const LinuxAuthWebView&) = delete;

    void SetEvents(IAuthWebViewEvents* events) override { mEvents = events; }
    // Opens the address the first page was given; the view is not shown when the browser
    // cannot open it (no engine).
    void Present() override;
    void Dismiss() override;
    void LoadUrl(int page, const std::string& url) override;
    void LoadHtml(int page, const std::string& html) override;
    void StopLoading() override {}
    // The browser draws no title bar.
    void SetTitle(int, const std::string&) override {}
    void ClosePage(int) override {}
    bool IsShown() const { return mShown; }

    // What a failed load is reported as, from the engine's reason.
    static long FailureCode(const std::string& reason);

private:
    EngineBrowser& mBrowser;
    IAuthWebViewEvents* mEvents = nullptr;
    std::string mUrl;
    bool mShown = false;
    bool mDismissing = false;
    std::shared_ptr<int> mAlive = std::make_shared<int>(0);
};

} // namespace Tavo
