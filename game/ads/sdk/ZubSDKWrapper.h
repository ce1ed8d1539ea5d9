#pragma once
// The game's one door to the sister studio's SDKs: starts them once, carries the user id, purchase
// reports and profile values to them, shows the age gate and the ad-consent flow, and keeps the
// three consent kinds.
//
// Consent is never assumed: every kind starts refused, and nothing about consent reaches an SDK
// until the player has answered (the SDKs themselves hold back uploads and the mediation client
// until then). The choice about other companies' targeted ads is passed on to the ads SDK as its
// privacy status, so a refusal there stops targeted ads from the networks too. Consent callbacks
// arrive on the central services' worker and are moved to the main thread through the host.
#include "game/ads/sdk/SdkInitArgs.h"
#include "game/ads/sdk/ZubSDKComponents.h"
#include "game/net/AdvertTargeting.h"

#include "sdk/vokcentralservices/api/ServiceInterfaces.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "TavoAppFramework/core/Seam.h"

namespace vokanalytics {
class ValueHandle;
}

namespace Tavo {

// Numbered messages the wrapper posts to the application.
constexpr int kMsgAgeGateDone = 172;
constexpr int kMsgAgeGateInterrupted = 173;
// One of the three consent choices changed (the settings' Legal page shows them as they are now).
constexpr int kMsgConsentChoiceChanged = 174;

// The consent kinds.
enum ConsentKind : int { kConsentUsageSharing = 0, kConsentQZTargetedAds = 1, kConsentThirdPartyTargetedAds = 2 };

// The status the central services reported last (placement, error and the flags).
using ConsentStatus = vokcentralservices::ConsentResult;

// What the wrapper asks of the application; an empty entry is skipped.
struct ZubSDKHost {
    // Posts a numbered message through the dispatcher's queue.
    Tavo::Seam<void(int message)> postMessage{"ZubSDKHost::postMessage"};
    // Runs work on the main thread (consent callbacks come from the SDK's worker); empty: at once.
    Tavo::Seam<void(std::function<void()>)> runOnMain{"ZubSDKHost::runOnMain"};
    // Usage sharing changed: the player data's flag, save, statistics and the tracking switch.
    Tavo::Seam<void(bool enabled)> usageSharingChanged{"ZubSDKHost::usageSharingChanged"};
    // The parent company's targeted ads changed: the player record's opt-out is the opposite.
    Tavo::Seam<void(bool enabled)> qzTargetedAdsChanged{"ZubSDKHost::qzTargetedAdsChanged"};
    // Other companies' targeted ads changed: the in-house interstitial's opt-out is the opposite.
    Tavo::Seam<void(bool enabled)> thirdPartyTargetedAdsChanged{"ZubSDKHost::thirdPartyTargetedAdsChanged"};
    // The connected-data manager's legal-trackers update for the kind.
    Tavo::Seam<void(int kind)> startLegalTrackersUpdate{"ZubSDKHost::startLegalTrackersUpdate"};
    // The connected-data manager sends the SDK user id (after the age gate).
    Tavo::Seam<void()> sendSdkUserId{"ZubSDKHost::sendSdkUserId"};
    // The platform's part of the start-up record: platform object, analytics folder, endpoints.
    Tavo::Seam<void(zubsdk::InitArgs& args, SdkBuildSettings& settings)> preparePlatform{"ZubSDKHost::preparePlatform"};
    // The game's advertising listener.
    Tavo::Seam<std::shared_ptr<vokads::IAdvertisingListener>()> makeAdvertisingListener{
        "ZubSDKHost::makeAdvertisingListener"};
    // Debug traces and support-log warnings.
    Tavo::Seam<void(const std::string& line)> trace{"ZubSDKHost::trace"};
    Tavo::Seam<void(const std::string& category, const std::string& line)> warning{"ZubSDKHost::warning"};
};

class IZubSDKWrapper {
public:
    virtual ~IZubSDKWrapper() = default;
    virtual void Init() = 0;
    virtual void logInAppPurchaseInUSD(const std::string& sku, const std::string& missionId, const std::string& missionType,
                                       const std::string& missionTier, std::int64_t hardBalance, std::int64_t softBalance,
                                       std::int64_t secondsInGame, double usd,
                                       const std::map<std::string, vokanalytics::ValueHandle>& userData) = 0;
    virtual void setUserID(const std::string& userId) = 0;
    virtual void UpsertProfileValue(const std::string& field, const std::string& value, const std::string& type) = 0;
    virtual void ShowAgeGate(std::function<void()> completion) = 0;
    virtual void ShowAdConsent(std::function<void()> completion) = 0;
    virtual ConsentStatus GetConsentStatus() const = 0;
    virtual void SetConsentStatus(const ConsentStatus& status) = 0;
    virtual std::string GetCountryCode() = 0;
    virtual bool IsUnderAge() const = 0;
    // The ads are the child-directed kind: the player is under age, or of an age not known.
    virtual bool IsChildDirected() const = 0;
    virtual bool IsAgeRestricted() const = 0;
    virtual std::int64_t GetUserDobInSeconds() const = 0;
    virtual bool IsAgeGateDone() const = 0;
    virtual void SetConsent(int kind, bool enabled, bool sdkData, bool updateServerData) = 0;
    virtual bool IsConsentEnabled(int kind) const = 0;
    virtual bool IsConsentInteractable(int kind) = 0;
};

class ZubSDKWrapper : public IZubSDKWrapper, public IAdvertTargetingProvider {
public:
    static ZubSDKWrapper& GetInstance();
    ~ZubSDKWrapper() override;

    void SetHost(ZubSDKHost host) { mHost = std::move(host); }
    // Which makers `Init` uses (the real SDKs unless replaced).
    void SetMakers(ZubSDKComponents::Makers makers) { mMakers = std::move(makers); }

    void Init() override;
    void logInAppPurchaseInUSD(const std::string& sku, const std::string& missionId, const std::string& missionType,
                               const std::string& missionTier, std::int64_t hardBalance, std::int64_t softBalance,
                               std::int64_t secondsInGame, double usd,
                               const std::map<std::string, vokanalytics::ValueHandle>& userData) override;
    void setUserID(const std::string& userId) override;
    void UpsertProfileValue(const std::string& field, const std::string& value, const std::string& type) override;
    void ShowAgeGate(std::function<void()> completion) override;
    void ShowAdConsent(std::function<void()> completion) override;
    ConsentStatus GetConsentStatus() const override { return mConsentStatus; }
    void SetConsentStatus(const ConsentStatus& status) override;
    std::string GetCountryCode() override;
    bool IsUnderAge() const override { return mConsentStatus.status.underAge; }
    bool IsChildDirected() const override
    {
        return mConsentStatus.status.underAge || !mConsentStatus.status.ageGroupKnown;
    }
    bool IsAgeRestricted() const override
    {
        return mConsentStatus.status.underAge && !mConsentStatus.status.preExistingUnderAge;
    }
    std::int64_t GetUserDobInSeconds() const override { return mUserDobInSeconds; }
    bool IsAgeGateDone() const override { return mAgeGateDone; }
    void SetConsent(int kind, bool enabled, bool sdkData, bool updateServerData) override;
    bool IsConsentEnabled(int kind) const override;
    bool IsConsentInteractable(int kind) override;
    // The game's own targeted ads as they count now: the player's choice on the settings' Legal
    // page holds over the ads answer, which decides for a player who never made one. Never for a
    // player not known to be an adult.
    bool QzTargetedAdsChoice() const;
    void GetAdvertTargetingParams(AdvertTargetingParams& params) override;

    void SetAgeGateDone(bool done) { mAgeGateDone = done; }
    void SetUserDobInSeconds(std::int64_t seconds) { mUserDobInSeconds = seconds; }
    // Runs and empties the age-gate completion (the application's handler of message 172).
    void RunAgeGateCompletion();
    // The age-gate completion, taken out (may be empty).
    std::function<void()> TakeAgeGateCompletion();

    bool IsInitialised() const { return mInitialised; }
    bool IsUserIdSet() const { return mUserIdSet; }
    bool HasPendingContinuation() const { return static_cast<bool>(mPendingContinuation); }

    // The central services' consent callback, already on the main thread.
    void OnConsentStatusUpdated(const ConsentStatus& status);

    std::string GetPrintableEnum(int kind) const;

    // Back to the state of a fresh process (tests, and the application's shutdown).
    void Reset();

private:
    ZubSDKWrapper() = default;
    void trace(const std::string& line) const;
    void sendConsentToSdks(const std::string& name, bool value);
    void sendPrivacyStatusToAds();
    void runOnMain(std::function<void()> task);

    ZubSDKHost mHost;
    ZubSDKComponents::Makers mMakers = ZubSDKComponents::DefaultMakers();
    bool mInitialised = false;
    bool mUserIdSet = false;
    std::function<void()> mPendingContinuation;
    std::function<void()> mAgeGateCompletion;
    std::function<void()> mAdConsentCompletion;
    ConsentStatus mConsentStatus;
    bool mConsentAnswered = false;
    bool mAgeGateDone = false;
    std::int64_t mUserDobInSeconds = 0;
    bool mUsageSharing = false;
    bool mQzTargetedAds = false;
    bool mThirdPartyTargetedAds = false;

    friend class ConsentCallBack;
};

// Registered with the central services' consent interface; hands each report to the wrapper on
// the main thread.
class ConsentCallBack : public vokcentralservices::IConsent::Callback {
public:
    void onShowConsent(const std::string& placement, const std::string& status, const std::string& error) override;
    void onConsentUpdated(const vokcentralservices::ConsentResult& result) override;
};

} // namespace Tavo
