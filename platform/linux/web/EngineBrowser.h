#pragma once
// The in-app browser: one web page of the engine over the game's window. The page may go to any
// web page ("http", "https") in its own frame; an "action://..." address it asks for goes to the
// delegate with the address of the page that asked (the delegate decides whether to trust it)
// and loads nothing ("action://exit..." closes the browser first); every other address and
// every link for a new window is dropped. The back key goes back a page, and on the first page
// closes the browser; so does a page that cannot be opened, which then reaches the delegate as
// what failed (`failed`) or, for a delegate that does not take that, as the action
// kLoadFailedAction; the delegate hears each close once. Until the first page has loaded and painted, the browser's
// loading screen (BrowserCover) hides it, with a close button in the top right corner; a page
// opened with `keepCloseButton` keeps that button over it afterwards. The close button does what
// the back key does. Main thread only: its work runs in the engine's pump.
#include <functional>
#include <memory>
#include <string>

namespace Tavo {

class BrowserCover;
class EngineWebPage;

class EngineBrowser {
public:
    // What a page that cannot be opened tells the delegate, after the close.
    static constexpr const char* kLoadFailedAction = "action://exitAndShowError?type=NonHTTP";

    // What failed of a page that could not be opened.
    struct Failure {
        std::string page;  // the address opened
        // The error status the server answered the page with; 0: no answer came (the page could
        // not be reached).
        int status = 0;
        // The engine's words for what stopped it (no answer), or the status's ("Not Found").
        std::string reason;
    };

    struct Delegate {
        std::function<void(const std::string& action, const std::string& pageUrl)> action;
        std::function<void()> closed;
        // Asked first about every navigation the page asks for (also a redirect, and one to a
        // scheme the engine cannot load): false cancels it; true leaves it to the rules above.
        std::function<bool(const std::string& url, bool mainFrame)> navigation;
        // When set, a page that cannot be opened stays open and this hears the engine's
        // reason, instead of the close and kLoadFailedAction.
        std::function<void(const std::string& error)> loadFailed;
        // When set (and `loadFailed` is not), a page that cannot be opened closes and this hears
        // what failed, after the close, instead of kLoadFailedAction; a page the server answers
        // with an error status then counts as one that cannot be opened, not as a page to show.
        std::function<void(const Failure& failure)> failed;
    };

    EngineBrowser(int width, int height);
    ~EngineBrowser();
    EngineBrowser(const EngineBrowser&) = delete;
    EngineBrowser& operator=(const EngineBrowser&) = delete;

    // Opens `url` (http or https) in front of the game, closing a page still open first. False
    // (with the reason) when the address is no web page or the engine cannot start.
    bool Open(const std::string& url, Delegate delegate, std::string* error = nullptr, bool keepCloseButton = false);
    bool IsOpen() const { return mPage != nullptr; }
    // Whether the loading screen is up over the open page.
    bool IsLoading() const { return mPage != nullptr && mLoading; }
    void Close();
    // The page while it is open (null otherwise).
    Tavo::EngineWebPage* Page() const { return mPage.get(); }

private:
    // The back key's and the close button's step: back a page, or closed on the first.
    void Back();
    bool StillLoading();
    // Closes a page that could not be opened and tells the delegate what failed.
    void Fail(const Failure& failure);

    int mWidth;
    int mHeight;
    std::shared_ptr<Tavo::EngineWebPage> mPage;
    Delegate mDelegate;
    std::unique_ptr<BrowserCover> mCover;
    bool mLoading = false;
    bool mKeepCloseButton = false;
    bool mCoverTouch = false;
    // Work the browser posts to a later turn of the engine checks this is still there.
    std::shared_ptr<EngineBrowser*> mAlive = std::make_shared<EngineBrowser*>(this);
};

} // namespace Tavo
