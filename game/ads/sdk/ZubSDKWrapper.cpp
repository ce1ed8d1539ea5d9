/*
 * Keeps the game's consent choices and user state in one wrapper object and relays them to
 * whichever SDK components exist. Init fills the slots and sets mInitialised; until then the calls
 * that go to an SDK return early, and after it a slot may still be empty, so its pointer is tested
 * at each use. A consent flow stores a continuation and asks the central services to show a page;
 * the report comes back through ConsentCallBack, runOnMain and OnConsentStatusUpdated, which runs
 * that continuation.
 */
#include "game/ads/sdk/ZubSDKWrapper.h"

#include "sdk/vokads/api/Advertising.h"
#include "sdk/vokanalytics/analytics/Interface.h"

#include <cstdio>

namespace Tavo {

namespace {

// Text beyond 255 characters is cut off. The arguments go through C varargs, so strings must be
// passed as c_str().
template <typename... Args>
std::string formatLine(const char* format, Args... args)
{
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, format, args...);
    return buffer;
}

} // namespace

ZubSDKWrapper& ZubSDKWrapper::GetInstance()
{
    static ZubSDKWrapper wrapper;
    return wrapper;
}

ZubSDKWrapper::~ZubSDKWrapper()
{
    if (mInitialised)
        ZubSDKComponents::DestroyAll();
}

void ZubSDKWrapper::Reset()
{
    if (mInitialised)
        ZubSDKComponents::DestroyAll();
    const ZubSDKHost host = mHost;
    const ZubSDKComponents::Makers makers = mMakers;
    mPendingContinuation = nullptr;
    mAgeGateCompletion = nullptr;
    mAdConsentCompletion = nullptr;
    mConsentStatus = {};
    mConsentAnswered = false;
    mInitialised = mUserIdSet = mAgeGateDone = false;
    mUserDobInSeconds = 0;
    mUsageSharing = mQzTargetedAds = mThirdPartyTargetedAds = false;
    mHost = host;
    mMakers = makers;
}

void ZubSDKWrapper::trace(const std::string& line) const { mHost.trace(line); }

void ZubSDKWrapper::runOnMain(std::function<void()> task)
{
    // An empty hook must not simply be skipped here: the task would be lost, and a consent report
    // with it. The task then runs at once on the calling thread.
    if (mHost.runOnMain)
        mHost.runOnMain(std::move(task));
    else
        task();
}

void ZubSDKWrapper::Init()
{
    zubsdk::InitArgs args;
    makeInitArgsForPlatform(args);
    SdkBuildSettings settings = sdkBuildSettings();
    // The host completes both records before AddPlatformSdkConfigs gets them, and the listener
    // must be in args before Create, because the components are made from that record.
    mHost.preparePlatform(args, settings);
    AddPlatformSdkConfigs(args, settings);
    args.advertisingListener = mHost.makeAdvertisingListener();
    ZubSDKComponents::Create(args, mMakers);
    if (auto central = ZubSDKComponents::Get().CentralServices())
        central->consent().setCallback(std::make_shared<ConsentCallBack>());
    mInitialised = true;
}

void ZubSDKWrapper::logInAppPurchaseInUSD(const std::string& sku, const std::string& missionId,
                                          const std::string& missionType, const std::string& missionTier,
                                          std::int64_t hardBalance, std::int64_t softBalance, std::int64_t secondsInGame,
                                          double usd, const std::map<std::string, vokanalytics::ValueHandle>& userData)
{
    if (!mInitialised) {
        trace("ZubSDKWrapper::logInAppPurchaseInUSD SDK not initialized");
        return;
    }
    if (auto analytics = ZubSDKComponents::Get().Analytics())
        analytics->logInAppPurchase(usd, sku, missionId, missionType, missionTier, hardBalance, softBalance,
                                    secondsInGame, userData);
}

void ZubSDKWrapper::setUserID(const std::string& userId)
{
    // An id given before Init is not kept: mUserIdSet goes false, and the caller has to give the
    // id again once the SDKs exist.
    if (!mInitialised) {
        mUserIdSet = false;
        trace("ZubSDKWrapper::setUserID SDK not initialized");
        return;
    }
    ZubSDKComponents& components = ZubSDKComponents::Get();
    if (auto central = components.CentralServices())
        central->setUserID(userId);
    if (auto analytics = components.Analytics())
        analytics->setUserIdentifier(userId);
    // The ads SDK loads nothing without a user id; without the event bus's routing nobody else
    // would hand it on.
    if (auto ads = components.Ads())
        ads->setUserIdentifier(userId, {});
    mUserIdSet = true;
}

void ZubSDKWrapper::UpsertProfileValue(const std::string& field, const std::string& value, const std::string& type)
{
    if (!mInitialised)
        return;
    if (auto central = ZubSDKComponents::Get().CentralServices()) {
        vokcentralservices::ProfileValueUpdate update;
        update.name = field;
        update.val = value;
        update.valType = type;
        update.op = "upsert";
        central->profileService().updateValue(update, false);
    }
}

void ZubSDKWrapper::ShowAgeGate(std::function<void()> completion)
{
    if (!mInitialised)
        return;
    // Both callbacks are stored before show(), so a report that comes back during the call finds
    // them. The age gate and the ad consent share mPendingContinuation, so a flow started before
    // the other's report replaces its continuation. This one only posts message 172, whose handler
    // runs the completion.
    mAgeGateCompletion = std::move(completion);
    mPendingContinuation = [this] {
        mHost.postMessage(kMsgAgeGateDone);
        mHost.sendSdkUserId();
    };
    if (auto central = ZubSDKComponents::Get().CentralServices())
        central->consent().show("launch");
}

void ZubSDKWrapper::ShowAdConsent(std::function<void()> completion)
{
    if (!mInitialised)
        return;
    mAdConsentCompletion = std::move(completion);
    mPendingContinuation = [this] {
        // OnConsentStatusUpdated stores the new status before it runs this, so adsAccepted is the
        // answer just given. Although sdkData is true, the ads SDK still gets its privacy status,
        // which SetConsent sends for this kind in either case.
        SetConsent(kConsentThirdPartyTargetedAds, mConsentStatus.status.adsAccepted, true, true);
        if (mAdConsentCompletion) {
            // Moved out and cleared first, so the completion may start another ad-consent flow
            // without its new callback being wiped afterwards.
            auto completion = std::move(mAdConsentCompletion);
            mAdConsentCompletion = nullptr;
            completion();
        }
    };
    if (auto central = ZubSDKComponents::Get().CentralServices())
        central->consent().show("settings");
}

std::function<void()> ZubSDKWrapper::TakeAgeGateCompletion()
{
    // A moved-from std::function has an unspecified state, so the member is set to null
    // explicitly; a second call then returns an empty function and the completion cannot run
    // twice.
    auto completion = std::move(mAgeGateCompletion);
    mAgeGateCompletion = nullptr;
    return completion;
}

void ZubSDKWrapper::RunAgeGateCompletion()
{
    if (auto completion = TakeAgeGateCompletion())
        completion();
}

void ZubSDKWrapper::SetConsentStatus(const ConsentStatus& status)
{
    mConsentStatus = status;
}

void ZubSDKWrapper::OnConsentStatusUpdated(const ConsentStatus& status)
{
    // An interrupted page is no answer: the stored status, mConsentAnswered and the pending
    // continuation stay as they are, so the next full report can still finish the flow. A report
    // from the settings placement goes on even with this error.
    if (status.placement != "settings" && status.error == "Activity destroyed") {
        mHost.postMessage(kMsgAgeGateInterrupted);
        return;
    }
    // Must be worked out before mConsentAnswered is set below. A first report with no flow waiting
    // gives false && true = false, so neither branch runs; a second one gives true and goes on to
    // the comparison.
    const bool later = mConsentAnswered && !mPendingContinuation;
    SetConsentStatus(status);
    mConsentAnswered = true;
    sendPrivacyStatusToAds();
    if (mPendingContinuation) {
        auto continuation = std::move(mPendingContinuation);
        mPendingContinuation = nullptr;
        continuation();
    } else if (later) {
        // A status the consent service reports again by itself (its configuration came after the
        // questions): the targeted-ads choices follow the player's answers as they count now, as
        // they do at each start, and the game server hears of a change.
        const bool accepted = status.status.adsAccepted;
        // Example: an adult's Legal page switch was kept as true, and the ads answer is now a
        // refusal. Then own is true and accepted false, so the game's own targeted ads stay on
        // while the third-party choice goes off. sdkData true keeps this derived value out of the
        // analytics properties, where it would pass for a choice made on the Legal page.
        const bool own = QzTargetedAdsChoice();
        if (own != mQzTargetedAds)
            SetConsent(kConsentQZTargetedAds, own, true, true);
        if (accepted != mThirdPartyTargetedAds)
            SetConsent(kConsentThirdPartyTargetedAds, accepted, true, true);
    }
}

std::string ZubSDKWrapper::GetCountryCode()
{
    if (!mInitialised)
        return {};
    auto analytics = ZubSDKComponents::Get().Analytics();
    if (!analytics)
        return {};
    auto location = analytics->getGeoLocation();
    return location ? location->countryCode : std::string();
}

std::string ZubSDKWrapper::GetPrintableEnum(int kind) const
{
    switch (kind) {
    case kConsentUsageSharing: return "UsageSharing";
    case kConsentQZTargetedAds: return "QZTargetedAds";
    case kConsentThirdPartyTargetedAds: return "ThirdPartyTargetedAds";
    default:
        mHost.warning("GetPrintableEnum", "ZubSDKWrapper::GetPrintableEnum Returning a invalid enum string");
        return {};
    }
}

void ZubSDKWrapper::SetConsent(int kind, bool enabled, bool sdkData, bool updateServerData)
{
    trace(formatLine("ZubSDKWrapper key: %s Enabled: %d sdkData: %d updateServerData: %d",
                     GetPrintableEnum(kind).c_str(), enabled, sdkData, updateServerData));
    const bool* held = kind == kConsentUsageSharing            ? &mUsageSharing
                       : kind == kConsentQZTargetedAds         ? &mQzTargetedAds
                       : kind == kConsentThirdPartyTargetedAds ? &mThirdPartyTargetedAds
                                                               : nullptr;
    // Read before the switch overwrites the member, so the end of the method can tell a change
    // from a repeat. An unknown kind has no member: no change message goes out, though a requested
    // legal-trackers update still does.
    const bool was = held && *held;
    switch (kind) {
    case kConsentUsageSharing:
        mUsageSharing = enabled;
        mHost.usageSharingChanged(enabled);
        if (!sdkData)
            sendConsentToSdks("usageSharing", enabled);
        break;
    case kConsentQZTargetedAds:
        mQzTargetedAds = enabled;
        mHost.qzTargetedAdsChanged(enabled);
        if (!sdkData)
            sendConsentToSdks("internalTargetedAds", enabled);
        break;
    case kConsentThirdPartyTargetedAds:
        mThirdPartyTargetedAds = enabled;
        mHost.thirdPartyTargetedAdsChanged(enabled);
        // The player's answer on other companies' targeted ads goes to the ads SDK as its privacy
        // status, so the mediation networks follow it.
        mConsentAnswered = true;
        // Must follow both assignments above: the call returns early while mConsentAnswered is
        // false, and it reads mThirdPartyTargetedAds for the flags it sends.
        sendPrivacyStatusToAds();
        break;
    default:
        break;
    }
    if (updateServerData)
        mHost.startLegalTrackersUpdate(kind);
    // A choice can settle while a page showing it is open (the consent service's own report comes
    // whenever its reply does): such a page hears of the change and shows the choice as it is now.
    if (held && was != enabled)
        mHost.postMessage(kMsgConsentChoiceChanged);
}

bool ZubSDKWrapper::IsConsentEnabled(int kind) const
{
    bool enabled = false;
    switch (kind) {
    case kConsentUsageSharing: enabled = mUsageSharing; break;
    case kConsentQZTargetedAds: enabled = mQzTargetedAds; break;
    case kConsentThirdPartyTargetedAds: enabled = mThirdPartyTargetedAds; break;
    default: break;
    }
    trace(formatLine("ZubSDKWrapper key: %s IsEnabled: %d", GetPrintableEnum(kind).c_str(), enabled));
    return enabled;
}

bool ZubSDKWrapper::IsConsentInteractable(int kind)
{
    bool interactable = true;
    // Before Init, or with no central services, both targeted-ads kinds are locked, since age and
    // availability cannot be asked; usage sharing stays open.
    auto central = mInitialised ? ZubSDKComponents::Get().CentralServices() : nullptr;
    switch (kind) {
    case kConsentUsageSharing: break;
    case kConsentQZTargetedAds: interactable = central ? central->consent().isKnownAdult() : false; break;
    case kConsentThirdPartyTargetedAds:
        interactable = central ? central->consent().isTargetedAdsSettingAvailable() : false;
        break;
    default: break;
    }
    trace(formatLine("ZubSDKWrapper key: %s IsInteractable: %d", GetPrintableEnum(kind).c_str(), interactable));
    return interactable;
}

bool ZubSDKWrapper::QzTargetedAdsChoice() const
{
    // An adult here is a player whose age group is known and who is neither under age nor a teen.
    // The test comes first, so a switch kept as true cannot override it.
    const vokcentralservices::ContentStatus& answers = mConsentStatus.status;
    if (!answers.ageGroupKnown || answers.underAge || answers.teen)
        return false;
    // The Legal page's switch sends the choice to the analytics SDK, which keeps it.
    if (mInitialised)
        if (auto analytics = ZubSDKComponents::Get().Analytics()) {
            const vokanalytics::ValueMap kept = analytics->getCustomProperties();
            if (const auto choice = kept.find("internalTargetedAds"); choice != kept.end())
                return choice->second->getBool();
        }
    return answers.adsAccepted;
}

void ZubSDKWrapper::GetAdvertTargetingParams(AdvertTargetingParams& params)
{
    params["showTargetAds"] = mQzTargetedAds ? "1" : "0";
}

void ZubSDKWrapper::sendConsentToSdks(const std::string& name, bool value)
{
    if (!mInitialised)
        return;
    ZubSDKComponents& components = ZubSDKComponents::Get();
    if (auto analytics = components.Analytics())
        analytics->setCustomProperties({{name, vokanalytics::ValueHandle(value)}});
    if (auto ads = components.Ads())
        ads->setCustomProperties({{name, std::make_shared<vokads::Value::Boolean>(value)}});
}

void ZubSDKWrapper::sendPrivacyStatusToAds()
{
    if (!mInitialised || !mConsentAnswered)
        return;
    auto ads = ZubSDKComponents::Get().Ads();
    if (!ads)
        return;
    // With the third-party choice off and the age group unknown, the flags are hasConsent false,
    // ccpaOptOut true and underAgeUser true.
    const auto flag = [](bool v) { return std::make_shared<vokads::Value::Boolean>(v); };
    // Without a GDPR answer from the central services the choice still counts as consent under
    // GDPR rules: the networks get personal data only when the player agreed. A player whose age
    // is not known gets the child-directed treatment, as a child does.
    ads->setCustomProperties({{"gdprApplies", flag(true)},
                              {"hasConsent", flag(mThirdPartyTargetedAds)},
                              {"ccpaApplies", flag(mConsentStatus.ccpaApplies)},
                              {"ccpaOptOut", flag(!mThirdPartyTargetedAds)},
                              {"underAgeUser", flag(IsChildDirected())}});
}

void ConsentCallBack::onShowConsent(const std::string& placement, const std::string& status, const std::string& error)
{
    ZubSDKWrapper& wrapper = ZubSDKWrapper::GetInstance();
    wrapper.trace("[ZUBSDK] ConsentCallBack::onShowConsent placement: " + placement + ", status: " + status +
                  ", error: " + error);
}

void ConsentCallBack::onConsentUpdated(const vokcentralservices::ConsentResult& result)
{
    ZubSDKWrapper& wrapper = ZubSDKWrapper::GetInstance();
    // The result is captured by copy, because the task may run after this callback has returned
    // and the reference is gone.
    wrapper.runOnMain([result] { ZubSDKWrapper::GetInstance().OnConsentStatusUpdated(result); });
}

} // namespace Tavo
