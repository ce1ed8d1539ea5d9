/*
 * Runs marketing actions and connects them with the pages they show. dispatchAction shows an
 * in-app message, calls a registered handler, opens a link or sends the listener an event. A shown
 * page answers through onWebViewResult, which turns the followed link into a new action and hands
 * it back to dispatchAction. mMutex guards the handlers, prices, display callback and ready flag;
 * callbacks are copied out under it and run after its release, so they may call back into this
 * object. The listener is held weakly, and reports to it are dropped once it is gone.
 */
#include "sdk/vokcentralservices/marketing/MarketingActions.h"

#include "sdk/vokcentralservices/core/Utilities.h"

namespace vokcentralservices {

namespace {

// Returns a pointer so that callers can tell a missing key from an empty value. It points into the
// map and is valid only as long as that entry lives.
const std::string* findValue(const std::map<std::string, std::string>& data, const char* key)
{
    auto found = data.find(key);
    return found == data.end() ? nullptr : &found->second;
}

} // namespace

std::shared_ptr<MarketingActions> MarketingActions::create(std::shared_ptr<IPlatform> platform,
                                                           std::shared_ptr<IWebViewPlatform> webView,
                                                           const Logger& logger, LinkAllowList links)
{
    // make_shared cannot reach the private constructor. A shared_ptr must own the object, because
    // showWebView uses weak_from_this; without an owner every page result would be dropped.
    return std::shared_ptr<MarketingActions>(
        new MarketingActions(std::move(platform), std::move(webView), logger, std::move(links)));
}

MarketingActions::MarketingActions(std::shared_ptr<IPlatform> platform, std::shared_ptr<IWebViewPlatform> webView,
                                   const Logger& logger, LinkAllowList links)
    : mPlatform(std::move(platform)), mWebView(std::move(webView)), mLogger(logger), mLinks(std::move(links))
{
}

void MarketingActions::setListener(std::weak_ptr<ICentralServicesListener> listener) { mListener = std::move(listener); }

void MarketingActions::setMessageDisplay(MessageDisplay display)
{
    std::lock_guard lock(mMutex);
    mDisplay = std::move(display);
}

void MarketingActions::registerActionHandler(const std::string& name, ActionHandler handler)
{
    // A handler named "inAppMessage" or "dismiss" is stored but never called, because
    // dispatchAction deals with these names before it looks at the handlers.
    if (name.empty() || !handler)
        return;
    std::lock_guard lock(mMutex);
    mHandlers.emplace(name, std::move(handler));
}

void MarketingActions::setIAPProductPrice(const std::string& productId, const std::string& price)
{
    std::lock_guard lock(mMutex);
    // The price is stored as given and replaces an earlier one. Escaping waits until priceScript
    // builds the script.
    mPrices[productId] = price;
}

void MarketingActions::setCrossPromoReady(bool ready)
{
    std::lock_guard lock(mMutex);
    mCrossPromoReady = ready;
}

bool MarketingActions::isCrossPromoReady()
{
    // The mutex is not recursive, so this must not be called with mMutex held. showInAppMessage
    // calls it after its price lock has ended.
    std::lock_guard lock(mMutex);
    return mCrossPromoReady;
}

void MarketingActions::openAllowed(const std::string& url)
{
    if (!mLinks.allows(url)) {
        std::string scheme;
        parseURI(url, &scheme, nullptr, nullptr, nullptr, nullptr);
        mLogger.warning("refused to open a link that is not on the allow-list (scheme '" + scheme + "')");
        return;
    }
    mPlatform->openURL(url);
}

// The order decides who gets a name: "inAppMessage" and "dismiss" first, then registered handlers,
// then the names known below. A handler registered for "purchaseIAP" therefore replaces the
// listener event. Only "inAppMessage" uses the tag, which may be null for the others.
void MarketingActions::dispatchAction(const std::string& eventName, const ActionRecord& action,
                                      const std::string& actionId, const TagRecord* tag)
{
    if (action.action == "inAppMessage") {
        showInAppMessage(eventName, action, actionId, tag);
        return;
    }
    if (action.action == "dismiss")
        return;
    // Copied under the lock and called outside it, so that a handler can register others, set
    // prices or dispatch again without deadlock.
    ActionHandler handler;
    {
        std::lock_guard lock(mMutex);
        auto found = mHandlers.find(action.action);
        if (found != mHandlers.end())
            handler = found->second;
    }
    if (handler) {
        handler(action);
        return;
    }
    auto listener = mListener.lock();
    // Without a listener everything below is skipped, including "deepLink" and the warning about
    // an unknown action.
    if (!listener)
        return;
    const std::string& name = action.action;
    if (name == "purchaseIAP") {
        listener->onCustomEvent(eventName, actionId, "#csdk.vokIAP", "purchaseIAP", action.actionData);
    } else if (name == "offerWall") {
        listener->onCustomEvent(eventName, actionId, "#csdk.vokCentralServices.evt", "offerWallShowWhenReady",
                                action.actionData);
    } else if (name == "rewardedInterstitial") {
        listener->onCustomEvent(eventName, actionId, "#csdk.vokCentralServices.evt",
                                "rewardedInterstitialShowWhenReady", action.actionData);
    } else if (name == "deepLink") {
        if (const std::string* url = findValue(action.actionData, "url"))
            openAllowed(*url);
    } else if (name == "showConsent") {
        listener->onCustomEvent(eventName, actionId, "#csdk.vokCentralServices", "showConsent", action.actionData);
    } else if (name == "crosspromoV2") {
        if (const std::string* url = findValue(action.actionData, "url")) {
            mLogger.info("CrossPromo V2 click: " + *url);
            openAllowed(*url);
        }
    } else {
        mLogger.warning("no handler on event '" + eventName + "' for action '" + name + "'");
    }
}

// Checks the plain fields first, then that firebaseLinkJSON is a non-empty object, then the texts
// inside it. With {"apn":"a","ibi":"b"} there, the result is "link".
std::string MarketingActions::crossPromoMissingField(const std::map<std::string, std::string>& data,
                                                     bool* needsVerification)
{
    *needsVerification = false;
    for (const char* key : {"campaign_name", "cid_key", "firebaseLinkJSON", "prefix", "targetAppID"}) {
        const std::string* value = findValue(data, key);
        if (!value || value->empty())
            return key;
    }
    Json link;
    std::string error;
    // The pointer cannot be null: the loop above has already returned if this key was missing or
    // empty.
    if (!parseJson(*findValue(data, "firebaseLinkJSON"), link, error) || !link.is_object() || link.empty())
        return "firebaseLinkJSON";
    for (const char* key : {"apn", "ibi", "link"}) {
        const Json& member = jsonMember(link, key);
        if (!member.is_string() || member.get<std::string>().empty())
            return key;
    }
    *needsVerification = !data.count("targetSchemeVerified") &&
                         (link.contains("targetScheme") || link.contains("targetSchemeiOS") ||
                          link.contains("targetSchemeAndroid"));
    // Only this path can leave needsVerification true: the link names a target scheme and the data
    // has no "targetSchemeVerified" key. The key's presence counts, not its value.
    return "";
}

void MarketingActions::showInAppMessage(const std::string& eventName, const ActionRecord& action,
                                        const std::string& actionId, const TagRecord* tag)
{
    // Actions from followed links arrive with a null tag, so a page cannot open another in-app
    // message through a link.
    if (!tag) {
        mLogger.info("no output for action " + action.action);
        return;
    }
    const std::map<std::string, std::string>& data = action.actionData;
    const std::string* payloadName = findValue(data, "payload");
    if (!payloadName) {
        mLogger.info("Not found data.payload for action " + action.action);
        return;
    }
    const PayloadInfo* payload = nullptr;
    // The first payload of that name wins. The candidate must stay a reference, since the pointer
    // is used after the loop and a copy would be gone by then.
    for (const PayloadInfo& candidate : tag->payloadList) {
        if (candidate.name == *payloadName) {
            payload = &candidate;
            break;
        }
    }
    if (!payload) {
        mLogger.info("Payload not found: " + *payloadName);
        return;
    }
    auto listener = mListener.lock();
    // Preloading is a side request: a missing placement or an unknown type is only logged and the
    // message still goes on. "offerWall" becomes the event "offerWallPreLoad".
    if (const std::string* adType = findValue(data, "adType")) {
        const std::string* placement = findValue(data, "placement");
        if (!placement) {
            mLogger.info("adType to preload with no placement: " + *adType);
        } else if (*adType == "offerWall" || *adType == "rewardedInterstitial") {
            mLogger.info(*adType + " preload placement: " + *placement);
            if (listener)
                listener->onCustomEvent(eventName, actionId, "#csdk.vokCentralServices.evt", *adType + "PreLoad",
                                        {{"placement", *placement}});
        } else {
            mLogger.info("Unknown adType: " + *adType);
        }
    }
    std::string price;
    if (const std::string* product = findValue(data, "iapProduct")) {
        // The lock ends with this if block, before any listener call. An unknown product leaves
        // the price empty, and then no script is added.
        std::lock_guard lock(mMutex);
        auto found = mPrices.find(*product);
        if (found != mPrices.end())
            price = found->second;
    }
    bool needsVerification = false;
    std::string placement;
    if (const std::string* crossPromo = findValue(data, "crosspromoV2data")) {
        placement = *crossPromo;
        // A cross promotion that is disabled or incomplete stops the whole message, not just its
        // promotion part.
        if (!isCrossPromoReady()) {
            mLogger.info("CrossPromo is disabled in VokMarketing.");
            return;
        }
        mLogger.info("CrossPromo V2 data start.");
        const std::string missing = crossPromoMissingField(data, &needsVerification);
        if (!missing.empty()) {
            mLogger.info("CrossPromo V2 data, required field missing: " + missing);
            return;
        }
        // When verification is needed, the impression is left to crossPromoTargetSchemeVerified,
        // which reports it once the answer has arrived.
        if (!needsVerification) {
            mLogger.info("CrossPromo V2 data, all required fields found.");
            if (listener)
                listener->onCrossPromoImpression(placement, data);
        }
    }
    const std::string content = "file://" + payload->path;
    Json configuration{{"scheme", "vokact"}};
    // The price is escaped twice, for two readers: priceScript does it for JavaScript, and the
    // dump below for JSON.
    if (!price.empty())
        configuration["script"] = priceScript(price);
    if (const std::string* filter = findValue(data, "largeFileFilter"); filter && !filter->empty())
        configuration["largeFileFilter"] = *filter;
    // By default dump throws on invalid UTF-8. The price and the filter are outside text, so bad
    // bytes are replaced instead; -1 keeps the result on one line.
    const std::string configText = configuration.dump(-1, ' ', false, Json::error_handler_t::replace);
    // Reported before the verification branch, because crossPromoTargetSchemeVerified does not
    // report the message as shown.
    if (listener)
        listener->onInAppMessageShown(InAppMessageRecord{eventName, actionId, "", tag->treatments});
    if (needsVerification) {
        mLogger.info("CrossPromo V2 data, targetScheme specified but not verified");
        // The listener receives everything needed to open the page later, as this object keeps
        // nothing about the waiting message. Without a listener the page is not shown.
        if (listener)
            listener->onRequestTargetSchemeVerification(placement, content, configText, eventName, actionId, action,
                                                        tag->treatments);
        return;
    }
    showWebView(content, configText, eventName, actionId, action, tag->treatments, false);
}

void MarketingActions::presentMarketingIAM(const std::string& html, const std::string& eventName,
                                           const std::string& campaign, const std::string& treatment)
{
    if (auto listener = mListener.lock())
        listener->onMarketingIAMShown(eventName, campaign, treatment);
    // Campaign and treatment travel in the places of action id and treatments, and the final true
    // makes onWebViewResult report them through the marketing calls. The empty record means no
    // marks are filled in followed links.
    showWebView(html, Json{{"scheme", "vokact"}}.dump(), eventName, campaign, ActionRecord{}, treatment, true);
}

bool MarketingActions::isPayloadFile(const std::string& content) const
{
    // The closing "/" matters: if the folder is "/data/payloads", a file in "/data/payloads2" does
    // not match. The folder alone is refused by the size test, and "/../" because it could lead
    // out again.
    const std::string folder = "file://" + mPlatform->getFilePath("payloads") + "/";
    return startsWith(content, folder) && content.find("/../") == std::string::npos &&
           content.size() > folder.size();
}

void MarketingActions::crossPromoTargetSchemeVerified(const Json& data)
{
    ActionRecord action{jsonString(data, "action"), {}};
    const Json& actionData = jsonMember(data, "actionData");
    if (actionData.is_object()) {
        // A value that is not a text becomes empty but keeps its key, so lookups still find the
        // key.
        for (const auto& [key, value] : actionData.items())
            action.actionData[key] = value.is_string() ? value.get<std::string>() : "";
    }
    const std::string url = jsonString(data, "url");
    // The answer comes over the bus: it may show only a downloaded payload or an allowed page.
    if (!isPayloadFile(url) && !mLinks.allows(url)) {
        mLogger.warning("crossPromoTargetSchemeVerified: refused a page that is neither a payload nor allowed");
        return;
    }
    // Comes after the page check, so that a refused page does not count as an impression.
    if (auto listener = mListener.lock())
        listener->onCrossPromoImpression(jsonString(data, "placementName"), action.actionData);
    showWebView(url, jsonString(data, "config"), jsonString(data, "evt"), jsonString(data, "id"), action,
                jsonString(data, "treatments"), false);
}

void MarketingActions::showWebView(const std::string& content, const std::string& configuration,
                                   const std::string& eventName, const std::string& actionId,
                                   const ActionRecord& action, const std::string& treatments, bool marketing)
{
    MessageDisplay display;
    {
        std::lock_guard lock(mMutex);
        display = mDisplay;
    }
    // Told before the view opens, so that "shown" precedes "closed" even if the callback runs
    // during the call below.
    if (display)
        display(eventName, true);
    std::weak_ptr<MarketingActions> self = weak_from_this();
    // The callback may run after this call has returned, so it captures copies of the arguments.
    // The weak pointer lets the object be destroyed while a page is open; a late result is then
    // ignored.
    mWebView->showWebView(content, configuration,
                          [self, eventName, actionId, action, treatments, marketing](const std::string& url,
                                                                                    const std::string& error) {
                              if (auto alive = self.lock())
                                  alive->onWebViewResult(eventName, actionId, action, treatments, marketing, url,
                                                         error);
                          });
}

void MarketingActions::onWebViewResult(const std::string& eventName, const std::string& actionId,
                                       const ActionRecord& action, const std::string& treatments, bool marketing,
                                       const std::string& url, const std::string& error)
{
    MessageDisplay display;
    {
        std::lock_guard lock(mMutex);
        display = mDisplay;
    }
    // Sent before the error test, so that a page that failed to load also ends its display.
    if (display)
        display(eventName, false);
    if (!error.empty()) {
        mLogger.info("WebView failed: " + error);
        return;
    }
    const std::optional<ActionRecord> parsed = parseActionUrl(fillUrlTemplate(url, action.actionData));
    if (!parsed) {
        mLogger.info("WebView failed to parse URL: " + url);
        return;
    }
    // The listener hears of the click or dismissal before the action runs. The marketing flag
    // chooses the set of calls, the action name the call within it.
    if (auto listener = mListener.lock()) {
        const bool dismiss = parsed->action == "dismiss";
        if (dismiss && marketing)
            listener->onMarketingIAMDismissed(eventName, actionId, treatments);
        else if (dismiss)
            listener->onInAppMessageDismissed(InAppMessageRecord{eventName, actionId, "", treatments});
        else if (marketing)
            listener->onMarketingIAMClicked(eventName, actionId, treatments);
        else
            listener->onInAppMessageClicked(InAppMessageRecord{eventName, actionId, parsed->action, treatments});
    }
    // Runs even if the listener is gone, so registered handlers still get their action. The event
    // name and id of the page carry over to it.
    dispatchAction(eventName, *parsed, actionId, nullptr);
}

} // namespace vokcentralservices
