#pragma once
// The placement manager of one full-screen ad type ("rewardedInterstitial" or "interstitial") on
// a mediation client: turns placements into ad units (cross-promotion units first), applies the
// frequency caps, loads and shows through the client, and reports every step as placement
// events and rewards to its delegate (the router). The MAX and the ironSource set-ups of the
// phone platforms differ only in the mediation name their events carry and in the caps' keys.
#include "sdk/vokads/caps/Blocker.h"
#include "sdk/vokads/core/AdvertisingBase.h"
#include "sdk/vokads/managers/CrossPromoCheck.h"
#include "sdk/vokads/managers/PlacementEventReporter.h"
#include "sdk/vokads/mediation/MediationClient.h"

#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <string>

namespace vokads {

struct MediatedAdManagerSettings {
    std::string advertisementType = AdType::kRewardedInterstitial;
    std::string mediationNetwork = "MAX";
    Json placementMapping = Json::object();
    std::string defaultAdUnit;
    Json rewardMapping = Json::object();  // rewarded only
    Json defaultFrequency;                // the frequency rules known at start, or null
    std::string placementRewardSeparator = ",";
    bool shouldSendImpressionData = true;
    bool shouldIsLoadedIgnoreFrequencyCapping = false;
    bool shouldIgnoreGlobalFreqCapping = false;  // rewarded only: interstitials never cap globally
};

class MediatedAdManager : public PlacementEventReporter,
                          public IMediationListener,
                          public std::enable_shared_from_this<MediatedAdManager> {
public:
    static std::shared_ptr<MediatedAdManager> create(MediatedAdManagerSettings settings,
                                                     std::shared_ptr<IMediationClient> client);

    void enableDebug() { mDebugEnabled = true; }
    // Runs the target-app check of cross-promotion placements over the bus before they load.
    void subscribe(vokeventbus_EventBus bus);
    std::string placementToUnitId(const std::string& placement);
    bool isCappedForPlacement(const std::string& placement);

    bool isLoaded(const std::string& adType, const std::string& placement, const Json& extra) override;
    bool isLoaded(const std::string& adType, const std::string& placement, const Json& extra,
                  bool ignoreFrequencyCapping);
    void load(const std::string& adType, const std::string& placement, const Json& extra) override;
    void directLoad(const std::string& placement, const Json& extra);
    void show(const std::string& adType, const std::string& placement, const Json& extra) override;
    void setUserIdentifier(const std::string& userId, const Json& extra) override;
    void internal_setDuduData(const std::string& duduData, const Json& extra) override;
    // Follows the player's privacy answers ("hasConsent", "underAgeUser", "usageSharing"): the
    // player's ids reach the mediation client only while they allow it.
    void setCustomProperties(const Json& properties) override;
    std::optional<VokAdsReward> getReward(const std::string& adType, const std::string& placement) override;
    void internal_updateRewardList(const Json& map) override;
    void internal_updateAdsFrequency(const Json& rules) override;
    void internal_onNewSession() override;
    void internal_updateCrossPromotion(const std::string& adType, const Json& placementMapping,
                                       const Json& impressionMapping) override;

    // Mediation client callbacks.
    void onAdLoaded(const MediatedAd& ad) override;
    void onAdLoadFailed(const std::string& adUnit, const MediationError& error) override;
    void onAdClicked(const MediatedAd& ad) override;
    void onAdHidden(const MediatedAd& ad) override;
    void onAdDisplayFailed(const MediatedAd& ad, const MediationError& error) override;
    void onRevenuePaid(const MediatedAd& ad) override;
    void onUserRewarded(const MediatedAd& ad, std::int64_t amount, const std::string& label) override;

private:
    MediatedAdManager(MediatedAdManagerSettings settings, std::shared_ptr<IMediationClient> client);
    bool rewarded() const;
    std::string placementToUnitId(const std::string& placement, bool applyBlock);
    bool isCrossPromo(const std::string& adUnit);
    bool crossPromoMappingContains(const std::string& adUnit);
    void sendPlacementEventChecked(VokAdsPlacementEvent event);
    // The placement on screen, which the callback of this ad unit ends (interstitials end only
    // their own ad unit's show).
    std::string takeShowingPlacement(const std::string& adUnit);
    const char* noMappingMessage() const;

    MediatedAdManagerSettings mSettings;
    std::shared_ptr<IMediationClient> mClient;
    std::string mRewardSource;
    bool mDebugEnabled = false;
    Blocker mFrequencyCap;
    Blocker mFrequencyCapCrossPromo;
    std::recursive_mutex mMutex;
    std::mutex mRewardMutex;
    std::string mShowingPlacement;
    std::string mShowingAdUnitId;  // interstitials: the ad on screen; no second one meanwhile
    Json mCrossPromotions = Json::object();
    std::set<std::string> mCrossPromotionsLoaded;
    Json mImpressionMap = Json::object();
    Json mSdkData = Json::object();
    bool mHasUserID = false;
    // The player's identity as given, and whether the player's answers let it (and the session
    // id of the custom data) go to the ad networks: only after consent to personalised ads, for
    // a player not under age who has not refused usage sharing. Until an answer nothing goes.
    std::string mUserId;
    bool mConsent = false;
    bool mUnderAge = false;
    bool mUsageSharingRefused = false;
    bool idsAllowed() const { return mConsent && !mUnderAge && !mUsageSharingRefused; }
    // The identity the client may have now: the player's, or none.
    void handIdentityToClient();
    std::deque<std::string> mPlacementsRequestingAds;
    std::shared_ptr<ManagerEventHandler> mEventHandler;
};

} // namespace vokads
