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
#include "sdk/vokads/managers/PlacementEventReporter.h"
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

// What both managers share: the consent gate of the player's ids, the readiness and cap checks,
// the player's ids, the end of a show and the impression report.
class IronSourceManagerBase : public PlacementEventReporter,
                              public IIronSourceImpressionListener,
                              public std::enable_shared_from_this<IronSourceManagerBase> {
public:
    // Removes itself as the client's impression listener.
    ~IronSourceManagerBase() override;
    // The configured cap, or else the client's own cap of the placement name.
    bool isCappedForPlacement(const std::string& placement);
    void setCustomProperties(const Json& properties) override;
    void internal_updateCrossPromotion(const std::string& adType, const Json& placementMapping,
                                       const Json& impressionMapping) override;
    std::string placementToUnitId(const std::string& placement);
    void onImpression(const IronSourceImpression& impression) override;
    // A placement with an ad unit whose kind of ad the client has ready, and not capped (unless
    // readiness ignores the caps).
    bool isLoaded(const std::string& adType, const std::string& placement, const Json& extra) override;
    // The ad-quality user id is the "playerId" of an id given as a JSON object, else the id itself.
    void setUserIdentifier(const std::string& userId, const Json& extra) override;
    // The ad-quality user id is the data's "playerId", when it has one.
    void internal_setDuduData(const std::string& duduData, const Json& extra) override;

protected:
    IronSourceManagerBase(std::string adType, const char* impressionKind, IronSourceManagerSettings settings,
                          std::shared_ptr<IIronSourceClient> client, BlockerKeys keys, BlockerKeys crossPromoKeys);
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
    // Whether the client has an ad of this manager's kind ready to show.
    virtual bool clientHasAd() = 0;
    // Keeps what the manager itself needs of a user id or of DUDU data; the data's player id (or
    // empty) is answered.
    virtual void keepUserIdentifier(const std::string&) {}
    virtual std::string keepDuduData(const std::string& duduData);
    // Counts a show that ended on the placement (nothing without one) and reports it finished.
    void finishShow(const std::string& placement, bool countCrossPromo);
    // Runs the work on the main thread, while the manager still exists.
    template <typename Self, typename Work>
    static void onMainThread(Self* self, Work work)
    {
        std::weak_ptr<IronSourceManagerBase> weakSelf = self->weak_from_this();
        runOnMain([weakSelf, work = std::move(work)] {
            if (auto live = weakSelf.lock())
                work(static_cast<Self*>(live.get()));
        });
    }
    // Registers a new manager with the client as its listener of one kind and of impressions.
    template <typename Manager, typename Listener>
    static std::shared_ptr<Manager> registered(Manager* created,
                                               void (IIronSourceClient::*setListener)(std::weak_ptr<Listener>))
    {
        std::shared_ptr<Manager> manager(created);
        if (manager->mClient) {
            (manager->mClient.get()->*setListener)(manager);
            manager->mClient->addImpressionListener(manager);
        }
        return manager;
    }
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
};

class IronSourceRewardedManager : public IronSourceManagerBase, public IIronSourceRewardedListener {
public:
    // Registers itself with the client as its rewarded and impression listener.
    static std::shared_ptr<IronSourceRewardedManager> create(IronSourceManagerSettings settings,
                                                             std::shared_ptr<IIronSourceClient> client);

    void load(const std::string& adType, const std::string& placement, const Json& extra) override;
    void show(const std::string& adType, const std::string& placement, const Json& extra) override;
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
    bool clientCaps(const std::string& placement) override;
    // Not before the player's id is known: the ad is shown under it.
    bool clientHasAd() override;
    void keepUserIdentifier(const std::string& userId) override;
    std::string keepDuduData(const std::string& duduData) override;

    std::mutex mRewardMutex;
    std::string mRewardSource;
    std::string mDuduData;
    std::string mEncodedUserId;
};

class IronSourceInterstitialManager : public IronSourceManagerBase, public IIronSourceInterstitialListener {
public:
    // Registers itself with the client as its interstitial and impression listener.
    static std::shared_ptr<IronSourceInterstitialManager> create(IronSourceManagerSettings settings,
                                                                 std::shared_ptr<IIronSourceClient> client);

    void load(const std::string& adType, const std::string& placement, const Json& extra) override;
    void show(const std::string& adType, const std::string& placement, const Json& extra) override;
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
    bool clientCaps(const std::string& placement) override;
    bool clientHasAd() override;
    // Clears the show of this ad unit and answers the placement it was for.
    std::string endShow();
    // The placement that asked for the interstitial being loaded.
    std::string loadingPlacement() const;

    std::string mShowingAdUnitId;
    std::string mLoadingPlacement;
};

} // namespace vokads
