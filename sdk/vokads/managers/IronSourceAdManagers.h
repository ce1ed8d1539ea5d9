#pragma once
// The placement managers of the ironSource mediation client: rewarded videos ("rewardedInterstitial")
// and interstitials ("interstitial"). The client loads rewarded videos by itself, so the rewarded
// manager's load only reports whether one is ready; the interstitial manager hands the client one
// load at a time and remembers the placement that asked last. The client is addressed by
// placement names (the configured mapping only says whether a placement may show), its own
// per-placement caps count beside the configured ones, and every shown ad comes back as an
// impression-data record, reported as "showStarted" with the revenue report and handed to the
// client's ad-quality service. The client's callbacks are handled on the main thread.
//
// The player's ids (the dynamic user id, the DUDU data sent with a show and the ad-quality user
// id) reach the client only after consent to personalised ads, for a player not under age who has
// not refused usage sharing; until then the client is given none.
#include "sdk/vokads/caps/Blocker.h"
#include "sdk/vokads/core/AdvertisingBase.h"
#include "sdk/vokads/core/Helpers.h"
#include "sdk/vokads/mediation/IronSourceClient.h"

#include <memory>
#include <mutex>
#include <string>

namespace vokads {

struct IronSourceManagerSettings {
    Json placementMapping = Json::object();
    std::string defaultAdUnit;
    Json rewardMapping = Json::object();  // rewarded only
    Json defaultFrequency;                // rewarded only: the frequency rules known at start
    std::string placementRewardSeparator = ",";
    bool shouldSendImpressionData = true;
    bool shouldIsLoadedIgnoreFrequencyCapping = false;
    bool shouldIgnoreGlobalFreqCapping = false;  // rewarded only
};

// What both managers share: the consent gate of the player's ids and the impression report.
class IronSourceManagerBase : public AdvertisingBase, public IIronSourceImpressionListener {
public:
    // Removes itself as the client's impression listener.
    ~IronSourceManagerBase() override;
    // The configured cap, or else the client's own cap of the placement name.
    bool isCappedForPlacement(const std::string& placement);
    void setCustomProperties(const Json& properties) override;
    void setDelegate(std::weak_ptr<AdvertisingDelegate> delegate) override;
    std::shared_ptr<AdvertisingDelegate> delegate() const override;
    void internal_updateCrossPromotion(const std::string& adType, const Json& placementMapping,
                                       const Json& impressionMapping) override;
    std::string placementToUnitId(const std::string& placement);
    void onImpression(const IronSourceImpression& impression) override;

protected:
    IronSourceManagerBase(std::string adType, const char* impressionKind, IronSourceManagerSettings settings,
                          std::shared_ptr<IIronSourceClient> client, BlockerKeys keys, BlockerKeys crossPromoKeys);
    VokAdsPlacementEvent event(const std::string& placement, const char* status) const;
    void send(VokAdsPlacementEvent event);
    void sendError(const std::string& placement, const char* status, std::int64_t code, const std::string& message);
    void sendShowFailed(const std::string& placement, const IronSourceError& error);
    // The placement on screen, or empty; taking it ends the show.
    std::string showingPlacement();
    std::string takeShowingPlacement();
    // The ad-quality user id: kept, and handed over while the player's ids may go.
    void setAdQualityUser(const std::string& userId);
    bool idsAllowed() const { return mConsent && !mUnderAge && !mUsageSharingRefused; }
    // The player's answers changed what may reach the client.
    virtual void handIdentityToClient() {}
    // An impression of this manager's kind was reported ("showStarted", revenue, ad quality).
    virtual void afterImpression() {}
    bool openTestSuite(const std::string& placement);
    virtual bool clientCaps(const std::string& placement) = 0;
    // Runs the work on the main thread, while the manager still exists.
    template <typename Self, typename Work>
    static void onMainThread(Self* self, Work work)
    {
        std::weak_ptr<Self> weakSelf = self->weak_from_this();
        runOnMain([weakSelf, work = std::move(work)] {
            if (auto live = weakSelf.lock())
                work(live.get());
        });
    }
    virtual std::weak_ptr<IronSourceManagerBase> weakBase() = 0;
    void reportImpression(const IronSourceImpression& impression);

    const std::string mAdType;
    const char* const mImpressionKind;
    IronSourceManagerSettings mSettings;
    std::shared_ptr<IIronSourceClient> mClient;
    Blocker mFrequencyCap;
    Blocker mFrequencyCapCrossPromo;
    mutable std::recursive_mutex mMutex;
    std::string mShowingPlacement;
    Json mCrossPromotions = Json::object();
    Json mImpressionMap = Json::object();
    std::string mAdQualityUser;
    bool mConsent = false;
    bool mUnderAge = false;
    bool mUsageSharingRefused = false;
    std::weak_ptr<AdvertisingDelegate> mDelegate;
};

class IronSourceRewardedManager : public IronSourceManagerBase,
                                  public IIronSourceRewardedListener,
                                  public std::enable_shared_from_this<IronSourceRewardedManager> {
public:
    // Registers itself with the client as its rewarded and impression listener.
    static std::shared_ptr<IronSourceRewardedManager> create(IronSourceManagerSettings settings,
                                                             std::shared_ptr<IIronSourceClient> client);

    bool isLoaded(const std::string& adType, const std::string& placement, const Json& extra) override;
    void load(const std::string& adType, const std::string& placement, const Json& extra) override;
    void show(const std::string& adType, const std::string& placement, const Json& extra) override;
    void setUserIdentifier(const std::string& userId, const Json& extra) override;
    void internal_setDuduData(const std::string& duduData, const Json& extra) override;
    std::optional<VokAdsReward> getReward(const std::string& adType, const std::string& placement) override;
    void internal_updateRewardList(const Json& map) override;
    void internal_updateAdsFrequency(const Json& rules) override;
    void internal_onNewSession() override;

    void onRewardedVideoRewarded(const std::optional<IronSourceRewardInfo>& info) override;
    void onRewardedVideoShowFailed(const IronSourceError& error) override;
    void onRewardedVideoClosed() override;
    void onRewardedVideoClicked(const std::optional<IronSourceRewardInfo>& info) override;

private:
    IronSourceRewardedManager(IronSourceManagerSettings settings, std::shared_ptr<IIronSourceClient> client);
    void handIdentityToClient() override;
    std::weak_ptr<IronSourceManagerBase> weakBase() override;
    bool clientCaps(const std::string& placement) override;

    std::mutex mRewardMutex;
    std::string mRewardSource;
    std::string mDuduData;
    std::string mEncodedUserId;
};

class IronSourceInterstitialManager : public IronSourceManagerBase,
                                      public IIronSourceInterstitialListener,
                                      public std::enable_shared_from_this<IronSourceInterstitialManager> {
public:
    // Registers itself with the client as its interstitial and impression listener.
    static std::shared_ptr<IronSourceInterstitialManager> create(IronSourceManagerSettings settings,
                                                                 std::shared_ptr<IIronSourceClient> client);

    bool isLoaded(const std::string& adType, const std::string& placement, const Json& extra) override;
    void load(const std::string& adType, const std::string& placement, const Json& extra) override;
    void show(const std::string& adType, const std::string& placement, const Json& extra) override;
    void setUserIdentifier(const std::string& userId, const Json& extra) override;
    void internal_setDuduData(const std::string& duduData, const Json& extra) override;
    void internal_updateAdsFrequency(const Json& rules) override;
    void internal_onNewSession() override;

    void onInterstitialLoaded() override;
    void onInterstitialLoadFailed(const IronSourceError& error) override;
    void onInterstitialShowFailed(const IronSourceError& error) override;
    void onInterstitialClosed() override;
    void onInterstitialClicked() override;

private:
    IronSourceInterstitialManager(IronSourceManagerSettings settings, std::shared_ptr<IIronSourceClient> client);
    void afterImpression() override;
    std::weak_ptr<IronSourceManagerBase> weakBase() override;
    bool clientCaps(const std::string& placement) override;
    // Clears the show of this ad unit and answers the placement it was for.
    std::string endShow();

    std::string mShowingAdUnitId;
    std::string mLoadingPlacement;
};

} // namespace vokads
