#pragma once
// The platform's web page: one page in its own window, loaded invisibly, shown over the game on
// request. The web views of the central services (consent dialog, in-app messages) drive it and
// decide every navigation; the platform layer supplies it (on Linux a stand-in without a browser
// engine). Events may arrive on any thread, one at a time.
#include <functional>
#include <memory>
#include <string>

namespace vokcentralservices {

class IWebPageHost {
public:
    // The page's own events, given with each page (per-page callbacks, not hooks of the program).
    struct Events {
        // A navigation of the page is about to start: `url` is where it goes, `documentUrl` the
        // address of the document that asks (empty when the host started it), `mainFrame` false
        // for a link that wants a new window. False cancels it.
        std::function<bool(const std::string& url, const std::string& documentUrl, bool mainFrame)> decideNavigation;
        // A page finished loading.
        std::function<void(const std::string& url)> finished;
        // A page could not be loaded (the platform's description).
        std::function<void(const std::string& error)> failed;
    };

    virtual ~IWebPageHost() = default;
    virtual void setEvents(Events events) = 0;
    // "file://" addresses are read from disk, others fetched.
    virtual void loadURL(const std::string& url) = 0;
    virtual void loadHTML(const std::string& html, const std::string& baseURL) = 0;
    virtual void evaluateScript(const std::string& script) = 0;
    virtual void present() = 0;
    // Hides the page; `done` runs once it is gone.
    virtual void dismiss(std::function<void()> done) = 0;
};

using WebPageHostFactory = std::function<std::shared_ptr<IWebPageHost>()>;

} // namespace vokcentralservices
