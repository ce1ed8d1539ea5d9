#pragma once
// The in-app browser: one web page of the engine over the game's window. The page may go to any
// web page ("http", "https") in its own frame; an "action://..." address it asks for goes to the
// delegate with the address of the page that asked (the delegate decides whether to trust it)
// and loads nothing ("action://exit..." closes the browser first); every other address and
// every link for a new window is dropped. The back key goes back a page, and on the first page
// closes the browser; so does a page that cannot be opened, which then reaches the delegate as the action kLoadFailedAction; the
// delegate hears each close once. Main thread only: its work runs in the engine's pump.
#include <functional>
#include <memory>
#include <string>

namespace Tavo {

class EngineWebPage;

class EngineBrowser {
public:
    // What a page that cannot be opened tells the delegate, after the close.
    static constexpr const char* kLoadFailedAction = "action://exitAndShowError?type=NonHTTP";

    struct Delegate {
        std::function<void(const std::string& action, const std::string& pageUrl)> action;
        std::function<void()> closed;
    };

    EngineBrowser(int width, int height) : mWidth(width), mHeight(height) {}
    ~EngineBrowser();
    EngineBrowser(const EngineBrowser&) = delete;
    EngineBrowser& operator=(const EngineBrowser&) = delete;

    // Opens `url` (http or https) in front of the game, closing a page still open first. False
    // (with the reason) when the address is no web page or the engine cannot start.
    bool Open(const std::string& url, Delegate delegate, std::string* error = nullptr);
    bool IsOpen() const { return mPage != nullptr; }
    void Close();
    // The page while it is open (null otherwise).
    Tavo::EngineWebPage* Page() const { return mPage.get(); }

private:
    int mWidth;
    int mHeight;
    std::shared_ptr<Tavo::EngineWebPage> mPage;
    Delegate mDelegate;
};

} // namespace Tavo
