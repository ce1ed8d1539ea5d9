#pragma once
// What the ads SDK asks of the ironSource mediation client, which differs from the ad-unit
// clients: it loads rewarded videos by itself and keeps one interstitial at a time, it is
// addressed by placement names (its own per-placement caps and reward information live with
// those names), and it reports every shown ad as an impression-data record, which also feeds its
// ad-quality service. The real client exists on the phone platforms only.
#include "sdk/vokads/core/AdRecords.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace vokads {

struct IronSourceRewardInfo {
    std::string name;
    std::int64_t amount = 0;
};

struct IronSourceError {
    std::int64_t code = 0;
    std::string message;
};

// One impression-data record.
struct IronSourceImpression {
    std::string adUnit;  // "rewarded_video" or "interstitial"
    Json record = Json::object();
    std::optional<double> revenue;
    std::optional<std::string> placement;
    std::string instanceId;
    std::string instanceName;
    std::string auctionId;
    std::string adNetwork;
};

namespace IronSourceAdUnit {
inline constexpr const char* kRewardedVideo = "rewarded_video";
inline constexpr const char* kInterstitial = "interstitial";
} // namespace IronSourceAdUnit

// The revenue record the ad-quality service takes (its codes for the mediation network and the
// ad type are its own).
struct AdQualityRevenue {
    int mediationNetworkCode = 0;
    int adTypeCode = 0;
    std::string placement;
    double revenue = 0;
};

class IIronSourceRewardedListener {
public:
    virtual ~IIronSourceRewardedListener() = default;
    virtual void onRewardedVideoAvailabilityChanged(bool /*available*/) {}
    virtual void onRewardedVideoRewarded(const std::optional<IronSourceRewardInfo>& info) = 0;
    virtual void onRewardedVideoOpened() {}
    virtual void onRewardedVideoShowFailed(const IronSourceError& error) = 0;
    virtual void onRewardedVideoClosed() = 0;
    virtual void onRewardedVideoClicked(const std::optional<IronSourceRewardInfo>& info) = 0;
};

class IIronSourceInterstitialListener {
public:
    virtual ~IIronSourceInterstitialListener() = default;
    virtual void onInterstitialLoaded() = 0;
    virtual void onInterstitialLoadFailed(const IronSourceError& error) = 0;
    virtual void onInterstitialOpened() {}
    virtual void onInterstitialShown() {}
    virtual void onInterstitialShowFailed(const IronSourceError& error) = 0;
    virtual void onInterstitialClosed() = 0;
    virtual void onInterstitialClicked() = 0;
};

class IIronSourceImpressionListener {
public:
    virtual ~IIronSourceImpressionListener() = default;
    virtual void onImpression(const IronSourceImpression& impression) = 0;
};

class IIronSourceClient {
public:
    virtual ~IIronSourceClient() = default;
    virtual bool hasRewardedVideo() const = 0;
    virtual bool isRewardedVideoCapped(const std::string& placementName) const = 0;
    // None for a placement name the client does not know.
    virtual std::optional<IronSourceRewardInfo> rewardPlacementInfo(const std::string& placementName) const = 0;
    virtual void clearRewardedServerParameters() = 0;
    virtual void setRewardedServerParameters(const std::map<std::string, std::string>& parameters) = 0;
    virtual void setDynamicUserId(const std::string& userId) = 0;
    virtual void showRewardedVideo(const std::string& placementName) = 0;
    virtual bool hasInterstitial() const = 0;
    virtual bool isInterstitialCapped(const std::string& placementName) const = 0;
    virtual void loadInterstitial() = 0;
    virtual void showInterstitial(const std::string& placementName) = 0;
    virtual void openTestSuite() = 0;
    // Listeners are held weakly; their callbacks may come on any thread.
    virtual void setRewardedListener(std::weak_ptr<IIronSourceRewardedListener> listener) = 0;
    virtual void setInterstitialListener(std::weak_ptr<IIronSourceInterstitialListener> listener) = 0;
    virtual void addImpressionListener(std::weak_ptr<IIronSourceImpressionListener> listener) = 0;
    virtual void removeImpressionListener(const IIronSourceImpressionListener* listener) = 0;
    // The ad-quality service.
    virtual void setAdQualityUserId(const std::string& userId) = 0;
    virtual void sendAdQualityRevenue(const AdQualityRevenue& revenue) = 0;
};

// The ad-quality calls of the placement managers: a present, non-empty user id (else nothing),
// and an impression's detail ({"placement", "revenue"}) as a revenue record of this mediation.
void setUserIdForAdQuality(IIronSourceClient& client, const std::optional<std::string>& userId);
void sendImpressionDetailToAdQuality(IIronSourceClient& client, const Json& detail);

} // namespace vokads
