#pragma once
// The in-app message web view: shows a marketing message page (a "file://" address or an HTML
// text) full-screen over the game once it has loaded, runs the configuration's "script" after
// every finished load, and ends when the page navigates to an address that starts with the
// configuration's "scheme" (the core passes "vokact"): the page is dismissed and that address
// handed back. A link that asks for a new window goes to the system when the link allow-list
// takes it (the marketing actions' list); any other is dropped. Several messages may be up at
// once; each result reaches its own callback once.
#include "TavoAppFramework/core/Seam.h"
#include "sdk/vokcentralservices/core/Logger.h"
#include "sdk/vokcentralservices/marketing/ActionLinks.h"
#include "sdk/vokcentralservices/marketing/MarketingActions.h"
#include "sdk/vokcentralservices/web/WebPageHost.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace vokcentralservices {

class InAppMessageView : public IWebViewPlatform, public std::enable_shared_from_this<InAppMessageView> {
public:
    struct Settings {
        // Makes the page a message shows in; a seam the program sets.
        Tavo::Seam<std::shared_ptr<IWebPageHost>()> hosts{"InAppMessageView::Settings::hosts"};
        // Opens a message's outside link; a seam the program sets.
        Tavo::Seam<void(const std::string& url)> openExternal{"InAppMessageView::Settings::openExternal"};
        std::string baseURL; // the base of HTML texts
        LinkAllowList links; // what a new-window link may open (empty: nothing)
    };

    static std::shared_ptr<InAppMessageView> create(const Logger& logger, Settings settings);

    void showWebView(const std::string& content, const std::string& configuration, Callback callback) override;
    std::size_t openMessages() const;

private:
    struct Message {
        std::shared_ptr<IWebPageHost> host;
        std::string scheme;
        std::string script;
        Callback callback;
        bool presented = false;
    };

    InAppMessageView(const Logger& logger, Settings settings);
    bool onNavigation(std::uint64_t id, const std::string& url, bool mainFrame);
    void onFinished(std::uint64_t id);
    void onFailed(std::uint64_t id, const std::string& error);
    // Takes the message's callback out (null when already delivered).
    Callback takeCallback(std::uint64_t id, bool forget);

    Logger mLogger;
    Settings mSettings;
    mutable std::mutex mMutex;
    std::uint64_t mNextId = 0;
    std::map<std::uint64_t, Message> mMessages;
};

} // namespace vokcentralservices
