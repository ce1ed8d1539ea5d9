#pragma once
// What happens to every ad, as custom telemetry events: the ad funnel (4200), the ad metric
// (3651), the ad action metric (3730), the ad app key (4201) and the daily allowance of rewarded
// ads (4127); and the pending ad reward, which survives an app kill between the end of a rewarded
// ad and the crediting of its reward and is paid once.
#include "game/ads/tracking/CustomTracking.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "TavoAppFramework/core/Seam.h"

namespace Tavo {

class CommonDataCache;

// The values most events end with, and the others they read; an empty entry reads as empty or 0.
struct AdMetricsSources {
    Tavo::Seam<std::string()> deviceId{"AdMetricsSources::deviceId"};
    Tavo::Seam<std::string()> userId{"AdMetricsSources::userId"};
    Tavo::Seam<std::string()> sessionId{"AdMetricsSources::sessionId"};
    Tavo::Seam<std::string()> advertisingId{"AdMetricsSources::advertisingId"};
    Tavo::Seam<double()> lifetimeSpend{"AdMetricsSources::lifetimeSpend"};
    Tavo::Seam<double()> appClock{"AdMetricsSources::appClock"};
    // Where the events go: a hook with a default, TrackCustomEvent unless replaced (tests).
    std::function<void(int eventId, const TrackingPairs& pairs)> track;
};

const char* AdFunnelStepName(int step);

// One ad's funnel: funnel id, placement, provider, ad name, extra and A/B test id.
class AdFunnel {
public:
    explicit AdFunnel(AdMetricsSources sources) : mSources(std::move(sources)) {}
    void Start(const std::string& placement, int step, const std::string& provider, const std::string& result,
               const std::string& extra, const std::string& abTestId);
    // Sends the step; a result containing "FAILED" ends the funnel (the context is emptied).
    void Send(int step, const std::string& result);
    // The ad that was loaded names the funnel's ad from here on (its steps carry its id).
    void SetAdId(const std::string& adId) { mAdName = adId; }
    const std::string& FunnelId() const { return mFunnelId; }
    const std::string& Placement() const { return mPlacement; }

private:
    AdMetricsSources mSources;
    std::string mFunnelId, mPlacement, mProvider, mAdName, mExtra, mAbTestId;
};

void SendAdMetric(const AdMetricsSources& sources, const std::string& category, const std::string& action,
                  const std::string& label, int value);
void SendAdActionMetric(const AdMetricsSources& sources, const std::string& placement, const std::string& source,
                        const std::string& action);
void SendAdAppKeyEvent(const AdMetricsSources& sources, bool nonCoppa);

// How far the player is in the day's allowance of rewarded ads of each kind.
struct AdPlacementInfo {
    std::string name;
    std::int64_t count = 0;
    std::int64_t limit = 0;
};

// The result of a rewarded ad as the screens that offer ads receive it (message 15): whether it
// failed, and the placement it was shown for.
struct AdWatchResult {
    bool failed = true;
    std::string placement;
};

class RewardedAdWatchTracker {
public:
    // The player data's counts and limits by reward type (types 0..4; the tracker answers 3 and 5).
    using CountSource = std::function<AdPlacementInfo(int rewardType)>;
    RewardedAdWatchTracker(AdMetricsSources sources, CountSource counts)
        : mSources(std::move(sources)), mCounts(std::move(counts))
    {
    }

    AdPlacementInfo GetPlacementInfo(int rewardType) const;
    void SendWatchMetric(const std::string& name, std::int64_t count, std::int64_t limit, int sessionCount,
                         std::optional<int> offerDisplays = std::nullopt);
    // An ad result that reached a screen: failure flag and placement name.
    void OnAdWatched(int rewardType, bool failed, const std::string& placement);
    // The same from a message's payload; nothing without a result.
    void OnAdWatched(int rewardType, const AdWatchResult* result);
    void SetPending(int rewardType, bool offered);
    void CountWatched(int rewardType);
    // A screen showed the player the offer of an ad of this type (one count a showing, this session
    // only): it goes out with the watch metric, next to the finished ads, as the offer's reach.
    void CountOfferDisplayed(int rewardType);
    void SetFreeStoreCount(std::int32_t count) { mFreeStoreCount = count; }
    // One more store visit in the free-store count (a 16-bit count that stops at its top).
    void CountStoreVisit();
    bool IsPending(int rewardType) const;

private:
    AdMetricsSources mSources;
    CountSource mCounts;
    std::int32_t mFreeStoreCount = -1;
    std::array<std::uint16_t, 6> mPending{1, 1, 1, 1, 1, 1};
    std::array<std::uint16_t, 6> mSessionCounts{};
    std::array<std::uint16_t, 6> mOfferDisplays{};
};

// What the grant of a pending reward does in the game.
struct PendingRewardGrantHost {
    Tavo::Seam<void(int amount, const std::string& source)> earnCoins{"PendingRewardGrantHost::earnCoins"};
    Tavo::Seam<void(const std::string& title, const std::string& message)> showPopup{
        "PendingRewardGrantHost::showPopup"};
    Tavo::Seam<void()> setFreeDailyChallenge{"PendingRewardGrantHost::setFreeDailyChallenge"};
    Tavo::Seam<void(int amount)> grantFreeAdSpins{"PendingRewardGrantHost::grantFreeAdSpins"};
    Tavo::Seam<void(const std::string& line)> console{"PendingRewardGrantHost::console"};
};

// The pending ad reward kept in the common data, saved at every change.
class PendingAdRewards {
public:
    PendingAdRewards(CommonDataCache& data, std::function<void()> save) : mData(data), mSave(std::move(save)) {}

    // Before a rewarded ad shows: the reward it will pay, for this user. A coin reward's amount
    // is the ad's own, known only once the ad pays it (OnRewardEarned).
    void Set(int rewardType, int amount, const std::string& userId);
    // The ad paid `amount`: the reward is due, a coin reward with that amount.
    void OnRewardEarned(int amount);
    // The ad was asked for; the reward is not due yet.
    void OnAdRequested();
    // The ad closed: the reward is due even if the app dies before the grant.
    void OnAdFinished();
    void Drop(bool save);
    bool IsForUser(const std::string& userId) const;
    // At the next sync: a record of this user is paid when its ad finished, then dropped; a record
    // of another user stays. True when a reward was paid.
    bool Settle(const std::string& currentUserId, const PendingRewardGrantHost& host);

private:
    void save();

    CommonDataCache& mData;
    std::function<void()> mSave;
};

void GrantPendingReward(int rewardType, int amount, const PendingRewardGrantHost& host);

} // namespace Tavo
