#include "sdk/vokcentralservices/services/CentralServices.h"

#include "sdk/vokcentralservices/core/StringStore.h"
#include "sdk/vokcentralservices/core/WorkerThread.h"
#include "sdk/vokcentralservices/api/StoredValues.h"

namespace vokcentralservices {

namespace {

// Where the platform has no web view: every page fails at once, so its message closes.
class NoWebViewAvailable : public IWebViewPlatform {
public:
    void showWebView(const std::string&, const std::string&, Callback callback) override
    {
        if (callback)
            callback("", "no web view");
    }
};

} // namespace

std::shared_ptr<CentralServices> CentralServices::create(const CentralServicesParts& parts,
                                                         CentralServicesExtras extras)
{
    std::shared_ptr<CentralServices> made(new CentralServices(parts, std::move(extras)));
    made->grandfatheringCheck();
    return made;
}

CentralServices::CentralServices(const CentralServicesParts& parts, CentralServicesExtras extras)
    : mParts(parts), mExtras(std::move(extras)), mLogger(Logger::withTag(*parts.logger, "VCS")),
      mDisplay(std::make_shared<MessageDisplayListener>())
{
    if (!mExtras.webView)
        mExtras.webView = std::make_shared<NoWebViewAvailable>();
    mActions = MarketingActions::create(mParts.platform, mExtras.webView, mLogger, mExtras.links);
    mEvents = MarketingEvents::create(mParts.platform, mParts.tags, mParts.profile, mActions, mParts.worker, mLogger,
                                      mParts.config.handleTimeout);
}

CentralServices::~CentralServices()
{
    if (auto listener = mListener.lock())
        listener->onDestroyed();
    mParts.platform->setStoreValue(static_cast<int>(StringStoreKey::Destroy), "vokcentralservices");
    if (mParts.worker)
        mParts.worker->stopOnce();
}

void CentralServices::grandfatheringCheck()
{
    if (!mParts.config.grandfathering)
        return;
    std::map<std::string, std::string> stored;
    mParts.platform->readSettings("gdpr", {"apply"}, stored);
    if (stored.count("apply"))
        return;
    // Nothing recorded whether GDPR applies: a player from before consent was kept.
    mParts.consent->setFreshInstall(true);
}

void CentralServices::init(const std::string& userID, const std::weak_ptr<ICentralServicesListener>& listener)
{
    std::weak_ptr<CentralServices> self = weak_from_this();
    mParts.platform->setAppEventListener([self](const std::string& event) {
        auto alive = self.lock();
        if (!alive)
            return;
        if (event == "pause")
            alive->mParts.alternativePayment->pause();
        else if (event == "resume")
            alive->mParts.alternativePayment->resume();
    });

    // The factory started the worker already: the tags client queues its work there from its
    // first request on.
    mListener = listener;
    mActions->setListener(listener);
    mParts.profile->setEventSink(listener);
    mParts.tags->setHandlers(mParts.worker, listener);
    mParts.consent->setEventPublisher(listener);
    mParts.emailVerification->setEventSink(listener);
    mParts.alternativePayment->setEventSink(listener);
    mParts.purchaseValidation->setEventSink(listener);

    setUserID(userID);

    if (auto alive = mListener.lock()) {
        alive->onInitialized();
        alive->onPreload();
    }
    const DeviceInfo info = getDeviceInfo();
    if (info.deviceTier >= 0) {
        ProfileValueUpdate tier;
        tier.name = "deviceTier";
        tier.setInt(info.deviceTier);
        mParts.profile->updateValue(tier, true);
        if (auto alive = mListener.lock())
            alive->onDeviceInfo(info);
    }
    // Consent rules are the consent service's business: the action is taken and dropped here
    // rather than reaching the built-in actions.
    registerActionHandler("consentRules", [self](const ActionRecord&) { (void)self; });
}

void CentralServices::setUserID(const std::string& id)
{
    mParts.platform->setStoreValue(static_cast<int>(StringStoreKey::UserID), id);
    mParts.tags->setUserID(id);
    mParts.emailVerification->setUserID(id);
    mParts.account->setUserID(id);
    mParts.alternativePayment->setUserID(id);
    if (id.empty())
        return;
    if (auto alive = mListener.lock())
        alive->onUserIDChanged(id);
    std::weak_ptr<CentralServices> self = weak_from_this();
    mParts.tags->getTag("SDK_CONFIG_PIN", "{}", [self](const TagRecord& record) {
        if (auto alive = self.lock())
            alive->onPinConfig(record.set);
    });
}

void CentralServices::onPinConfig(const std::string& configText)
{
    const std::vector<std::uint8_t> key = mExtras.secretKey ? mExtras.secretKey() : std::vector<std::uint8_t>();
    if (!storeIdentityPin(*mParts.platform, key, configText))
        mLogger.info("identity PIN not stored");
}

void CentralServices::setAnalyticsID(const std::string& id)
{
    const int key = static_cast<int>(StringStoreKey::AnalyticsID);
    if (mParts.platform->getStoreValue(key).empty())
        mParts.platform->setStoreValue(key, id);
    mParts.tags->setAnalyticsID(id);
    mParts.account->setAnalyticsID(id);
    mParts.alternativePayment->setAnalyticsID(id);
}

std::string CentralServices::identityPin()
{
    const std::vector<std::uint8_t> key = mExtras.secretKey ? mExtras.secretKey() : std::vector<std::uint8_t>();
    return readIdentityPin(*mParts.platform, key);
}

StoredConsentDecision CentralServices::storedConsentDecision(std::int32_t kind)
{
    return readStoredConsentDecision(*mParts.platform, kind);
}

StoredConsentRecord CentralServices::storedConsentDecision()
{
    const StoredConsentDecision gdpr = storedConsentDecision(StoredConsentDecision::Gdpr);
    const StoredConsentDecision age = storedConsentDecision(StoredConsentDecision::AgeGate);
    StoredConsentRecord out;
    out.gdprApplies = gdpr.applies == 2 ? 1 : 0;
    out.noticeAccepted = gdpr.decision == 3 ? 1 : 0;
    // Nothing stored about the age counts as under age: consent is never assumed.
    out.underAge = age.ageDecision == 2 ? 0 : 1;
    return out;
}

void CentralServices::setMessageDisplayListener(std::shared_ptr<MessageDisplayListener> listener)
{
    std::shared_ptr<MessageDisplayListener> display =
        listener ? std::move(listener) : std::make_shared<MessageDisplayListener>();
    mDisplay = display;
    mActions->setMessageDisplay([display](const std::string& eventName, bool shown) {
        if (shown)
            display->onMessageShow(eventName);
        else
            display->onMessageClose(eventName);
    });
}

void CentralServices::onEvent(const std::string& eventName)
{
    mEvents->onEvent(eventName);
}

void CentralServices::registerActionHandler(const std::string& name, ActionHandler handler)
{
    mActions->registerActionHandler(name, std::move(handler));
}

void CentralServices::queryRevID(const std::string& userID, bool alias, const std::string& revID,
                                 RevIDCallback callback)
{
    std::weak_ptr<IPlatform> platform = mParts.platform;
    RevIDCallback wrapped = [platform, callback = std::move(callback)](const std::string& error,
                                                                       const std::string& revId,
                                                                       const std::string& initialPlatform) {
        if (!error.empty()) {
            if (callback)
                callback(error, "", "");
            return;
        }
        if (auto alive = platform.lock())
            alive->setStoreValue(static_cast<int>(StringStoreKey::RevID), revId);
        if (callback)
            callback("", revId, initialPlatform);
    };
    if (!mExtras.revID) {
        wrapped("bad args", "", "");
        return;
    }
    mExtras.revID->queryRevID(userID, alias, revID, std::move(wrapped));
}

void CentralServices::setIAPProductPrice(const std::string& productId, const std::string& price)
{
    mActions->setIAPProductPrice(productId, price);
}

void CentralServices::setCrossPromoReady(bool ready)
{
    mActions->setCrossPromoReady(ready);
}

bool CentralServices::isCrossPromoReady()
{
    return mActions->isCrossPromoReady();
}

DeviceInfo CentralServices::getDeviceInfo()
{
    return mParts.platform->getDeviceInfo();
}

void CentralServices::presentMarketingIAM(const std::string& html, const std::string& eventName,
                                          const std::string& campaign, const std::string& treatment)
{
    mActions->presentMarketingIAM(html, eventName, campaign, treatment);
}

void CentralServices::crossPromoTargetSchemeVerified(const Json& data)
{
    mActions->crossPromoTargetSchemeVerified(data);
}

} // namespace vokcentralservices
