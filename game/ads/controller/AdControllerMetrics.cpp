/*
 * Wires the controller host's metric and reward entries to the objects that do the work. The
 * entries hold shared pointers or a copy of the sources, so they stay usable after this call
 * returns. A null funnel, tracker or pending reward leaves its host entries as they were, while
 * the ad action and app-key entries are set either way.
 */
#include "game/ads/controller/AdControllerMetrics.h"

namespace Tavo {

void ConnectAdControllerMetrics(AdControllerHost& host, const AdMetricsSources& sources,
                                const AdControllerMetrics& metrics)
{
    if (auto funnel = metrics.funnel) {
        // Start sends step 0, "Ad Request Sent", at once, so funnelStep is meant for the steps
        // after it.
        host.funnelStart = [funnel](const std::string& name) {
            funnel->Start(name, 0, "QZ^2", "SUCCESS", "", "A/B Test ID - not implemented");
        };
        host.funnelStep = [funnel](int step, const std::string& result) { funnel->Send(step, result); };
    }
    host.adActionMetric = [sources](const std::string& placement, const std::string& source, const std::string& action) {
        SendAdActionMetric(sources, placement, source, action);
    };
    host.adAppKeyEvent = [sources](bool nonCoppa) { SendAdAppKeyEvent(sources, nonCoppa); };
    if (auto tracker = metrics.watchTracker)
        host.countWatchedAd = [tracker](int rewardType) { tracker->CountWatched(rewardType); };
    if (auto pending = metrics.pendingRewards) {
        host.dropPendingAdReward = [pending](bool save) { pending->Drop(save); };
        host.rewardEarned = [pending](int amount) { pending->OnRewardEarned(amount); };
        // One entry serves both ends of an ad: false clears the finished flag when an ad is
        // requested, true sets it when the ad is over.
        host.setAdFinishedToAwardPendingRewards = [pending](bool finished) {
            if (finished)
                pending->OnAdFinished();
            else
                pending->OnAdRequested();
        };
    }
}

} // namespace Tavo
