#pragma once
// Connects the ad controller to the ad funnel, the ad action and app-key events, the watch tracker
// and the pending ad reward.
#include "game/ads/controller/AdController.h"
#include "game/ads/metrics/AdMetrics.h"

#include <memory>

namespace Tavo {

struct AdControllerMetrics {
    std::shared_ptr<AdFunnel> funnel;
    std::shared_ptr<RewardedAdWatchTracker> watchTracker;
    // The pending ad reward in the common data (none: nothing is kept).
    std::shared_ptr<PendingAdRewards> pendingRewards;
};

// Fills the controller host's metric and pending-reward entries.
void ConnectAdControllerMetrics(AdControllerHost& host, const AdMetricsSources& sources,
                                const AdControllerMetrics& metrics);

} // namespace Tavo
