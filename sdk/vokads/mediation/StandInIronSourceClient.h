#pragma once
// The ironSource client of this platform. It plays its ads through the stand-in mediation client
// (which asks the local game server for them and shows their pictures), loading the ad of its
// default placement of each kind ("DefaultRewardedVideo", "DefaultInterstitial"): a rewarded
// video loads by itself once the game first asked whether one is ready and the client has started
// (so no ad is asked for before the player answered the consent questions), and again after each
// show; an interstitial loads when asked. Its placements, their caps and their rewards come from the ad server
// ("vokads/v1/placements"); every shown ad is reported there ("vokads/v1/impression"), so a
// placement's cap holds across starts, and the ad-quality service's revenue records go there too
// ("vokads/v1/adquality"), named by the ad-quality user id.
#include "sdk/vokads/mediation/IronSourceClient.h"
#include "sdk/vokads/mediation/MediationClient.h"
#include "sdk/vokcentralservices/core/Platform.h"

#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace vokads {

// What the ad server tells the client of its placements. With a list, only the listed names
// are known; without one every name is (the server takes any placement).
struct IronSourcePlacements {
    struct Placement {
        std::int64_t cap = 0;    // shows allowed; 0: no cap
        std::int64_t shown = 0;  // shows the server counted
        std::optional<IronSourceRewardInfo> reward;
    };
    bool listed = false;
    std::map<std::string, Placement> placements;
};
// Reads the ad server's reply; none when it is no JSON object.
std::optional<IronSourcePlacements> parseIronSourcePlacements(const std::string& text);

class StandInIronSourceClient : public IIronSourceClient,
                                public IMediationListener,
                                public std::enable_shared_from_this<StandInIronSourceClient> {
public:
    // `transport`: the stand-in mediation client that loads and shows the ads (started by the
    // consent updater); `serverBase`: scheme, host and port of the local game server.
    StandInIronSourceClient(std::shared_ptr<IMediationClient> transport,
                            std::shared_ptr<vokcentralservices::IPlatform> platform, std::string serverBase);

    bool hasRewardedVideo() const override;
    bool isRewardedVideoCapped(const std::string& placementName) const override;
    std::optional<IronSourceRewardInfo> rewardPlacementInfo(const std::string& placementName) const override;
    void clearRewardedServerParameters() override;
    void setRewardedServerParameters(const std::map<std::string, std::string>& parameters) override;
    void setDynamicUserId(const std::string& userId) override;
    void showRewardedVideo(const std::string& placementName) override;
    bool hasInterstitial() const override;
    bool isInterstitialCapped(const std::string& placementName) const override;
    void loadInterstitial() override;
    void showInterstitial(const std::string& placementName) override;
    void openTestSuite() override;
    void setRewardedListener(std::weak_ptr<IIronSourceRewardedListener> listener) override;
    void setInterstitialListener(std::weak_ptr<IIronSourceInterstitialListener> listener) override;
    void addImpressionListener(std::weak_ptr<IIronSourceImpressionListener> listener) override;
    void removeImpressionListener(const IIronSourceImpressionListener* listener) override;
    void setAdQualityUserId(const std::string& userId) override;
    void sendAdQualityRevenue(const AdQualityRevenue& revenue) override;

    void onAdLoaded(const MediatedAd& ad) override;
    void onAdLoadFailed(const std::string& adUnit, const MediationError& error) override;
    void onAdDisplayed(const MediatedAd& ad) override;
    void onAdClicked(const MediatedAd& ad) override;
    void onAdHidden(const MediatedAd& ad) override;
    void onAdDisplayFailed(const MediatedAd& ad, const MediationError& error) override;
    void onRevenuePaid(const MediatedAd&) override {}
    void onUserRewarded(const MediatedAd& ad, std::int64_t amount, const std::string& label) override;

private:
    enum class Kind { Rewarded, Interstitial };
    struct Slot {
        bool loading = false;
        bool ready = false;
        std::string showing;  // the placement name on screen
    };
    Slot& slot(Kind kind) { return kind == Kind::Rewarded ? mRewarded : mInterstitial; }
    static Kind kindOf(const MediatedAd& ad);
    // Starts what the client does by itself once started: the placements fetch, the rewarded load.
    void wake();
    // Asked before the transport has started (with the first privacy status), the client looks
    // again every second, and loads its rewarded video as soon as it has.
    void wakeLater();
    void startLoad(Kind kind);
    // Shows the ready ad of its kind under the placement name; nothing while none is ready or one is up.
    void showAd(Kind kind, const std::string& placementName);
    // Asking for readiness is what wakes the client's own loading.
    void wakeFromQuery() const;
    bool capped(const std::string& placementName) const;
    void post(const std::string& path, const Json& body) const;
    std::vector<std::shared_ptr<IIronSourceImpressionListener>> impressionListeners() const;

    std::shared_ptr<IMediationClient> mTransport;
    std::shared_ptr<vokcentralservices::IPlatform> mPlatform;
    std::string mServerBase;
    mutable std::mutex mMutex;
    bool mPlacementsAsked = false;
    bool mWakePending = false;
    IronSourcePlacements mPlacements;
    Slot mRewarded;
    Slot mInterstitial;
    std::map<std::string, std::string> mServerParameters;
    std::string mAdQualityUser;
    int mTestSuiteRequests = 0;
    std::weak_ptr<IIronSourceRewardedListener> mRewardedListener;
    std::weak_ptr<IIronSourceInterstitialListener> mInterstitialListener;
    std::vector<std::pair<const IIronSourceImpressionListener*, std::weak_ptr<IIronSourceImpressionListener>>>
        mImpressionListeners;
};

} // namespace vokads
