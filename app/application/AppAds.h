#pragma once

// What the application keeps for the rewarded ads while it runs: the rewarded-ad watch tracker of
// the screens that offer them and the pending ad reward in the application's common data.

#include <functional>
#include <memory>
#include <utility>

#include "game/ads/metrics/AdMetrics.h"

namespace Tavo {

class CommonDataCache;

// What the application keeps for the ads while it runs.
struct AppAdParts {
    AppAdParts(const AdMetricsSources& sources, RewardedAdWatchTracker::CountSource counts, CommonDataCache* common,
               std::function<void()> saveCommon)
        : watchTracker(sources, counts), productWatchTracker(sources, std::move(counts)), funnel(sources)
    {
        if (common)
            pendingRewards = std::make_unique<PendingAdRewards>(*common, std::move(saveCommon));
    }
    RewardedAdWatchTracker watchTracker;
    // The ad-funded store products' own record: its free-store count is their ads watched, so the
    // store visits the screens' record counts are not overwritten by it.
    RewardedAdWatchTracker productWatchTracker;
    // The funnel of the rewarded ad under way (events 4200).
    AdFunnel funnel;
    // The loaders the ad controller has up (its full-screen and network loaders are the
    // application's one loader).
    int loadersShown = 0;
    // The pending ad reward in the application's one common data (none without it).
    std::unique_ptr<PendingAdRewards> pendingRewards;
};

} // namespace Tavo
