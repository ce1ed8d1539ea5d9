#pragma once
// Runs marketing actions: by name (built-in actions, handlers the game registered, or events for
// the other SDK modules), shows in-app messages (downloaded HTML payloads) in the platform's web
// view and turns the "vokact" links the page follows into new actions. Every URL an action opens
// or shows from outside the payload cache must pass the link allow-list, and a product price
// enters the page script escaped.
#include "sdk/vokcentralservices/core/Platform.h"
#include "sdk/vokcentralservices/marketing/ActionLinks.h"
#include "sdk/vokcentralservices/api/CentralServicesListener.h"
#include "sdk/vokcentralservices/api/TagCache.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace vokcentralservices {

// The platform's web view: shows a "file://" URL or an HTML text; the configuration's "scheme"
// names the link scheme reported back, "script" a script to run in the page. The callback runs
// once: with the followed link and an empty error, or with an error text.
class IWebViewPlatform {
public:
    using Callback = std::function<void(const std::string& url, const std::string& error)>;
    virtual ~IWebViewPlatform() = default;
    virtual void showWebView(const std::string& content, const std::string& configuration, Callback callback) = 0;
};

class MarketingActions : public std::enable_shared_from_this<MarketingActions> {
public:
    using ActionHandler = std::function<void(const ActionRecord& action)>;
    // Told when a message opens and closes, by event name.
    using MessageDisplay = std::function<void(const std::string& eventName, bool shown)>;

    static std::shared_ptr<MarketingActions> create(std::shared_ptr<IPlatform> platform,
                                                    std::shared_ptr<IWebViewPlatform> webView, const Logger& logger,
                                                    LinkAllowList links);

    void setListener(std::weak_ptr<ICentralServicesListener> listener);
    void setMessageDisplay(MessageDisplay display);
    // Ignored for an empty name or handler; the first handler of a name stays.
    void registerActionHandler(const std::string& name, ActionHandler handler);
    void setIAPProductPrice(const std::string& productId, const std::string& price);
    void setCrossPromoReady(bool ready);
    bool isCrossPromoReady();

    void dispatchAction(const std::string& eventName, const ActionRecord& action, const std::string& actionId,
                        const TagRecord* tag);
    void presentMarketingIAM(const std::string& html, const std::string& eventName, const std::string& campaign,
                             const std::string& treatment);
    void crossPromoTargetSchemeVerified(const Json& data);

private:
    MarketingActions(std::shared_ptr<IPlatform> platform, std::shared_ptr<IWebViewPlatform> webView,
                     const Logger& logger, LinkAllowList links);
    void showInAppMessage(const std::string& eventName, const ActionRecord& action, const std::string& actionId,
                          const TagRecord* tag);
    void showWebView(const std::string& content, const std::string& configuration, const std::string& eventName,
                     const std::string& actionId, const ActionRecord& action, const std::string& treatments,
                     bool marketing);
    void onWebViewResult(const std::string& eventName, const std::string& actionId, const ActionRecord& action,
                         const std::string& treatments, bool marketing, const std::string& url,
                         const std::string& error);
    void openAllowed(const std::string& url);
    // The cross-promotion check: the first missing field, empty when all are there.
    static std::string crossPromoMissingField(const std::map<std::string, std::string>& data, bool* needsVerification);
    bool isPayloadFile(const std::string& content) const;

    std::shared_ptr<IPlatform> mPlatform;
    std::shared_ptr<IWebViewPlatform> mWebView;
    Logger mLogger;
    LinkAllowList mLinks;
    std::weak_ptr<ICentralServicesListener> mListener;
    std::mutex mMutex;
    std::map<std::string, ActionHandler> mHandlers;
    std::map<std::string, std::string> mPrices;
    MessageDisplay mDisplay;
    bool mCrossPromoReady = false;
};

} // namespace vokcentralservices
