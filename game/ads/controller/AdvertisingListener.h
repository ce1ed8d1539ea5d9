#pragma once
// Receives the ads SDK's callbacks, moves them to the main thread and turns them into the steps of
// the ad controller's rewarded-ad flow, the in-house interstitial's callbacks and the offerwall's
// thank-you popup.
#include "sdk/vokads/api/Advertising.h"

#include <functional>
#include <string>

namespace Tavo {

class AdController;

struct AdvertisingListenerHost {
    // Runs work on the main thread; empty: at once on the calling thread.
    std::function<void(std::function<void()>)> runOnMain;
    // Runs work on the main thread after a delay in milliseconds; empty: at once.
    std::function<void(int delayMs, std::function<void()>)> runOnMainAfter;
    // The in-house interstitial's callbacks.
    std::function<void()> interstitialOpened;
    std::function<void(bool success, const std::string& message)> interstitialShown;
    std::function<void(bool clicked)> interstitialClosed;
    std::function<void(const std::string& category, const std::string& action, const std::string& label, int value)>
        adMetric;
    std::function<void(const std::string& line)> console;
    // The native in-game ads' events ("nativeAd"), with their pictures; on the main thread.
    std::function<void(const vokads::PlacementEvent& event)> nativeAdEvent;
};

class AdvertisingListener : public vokads::IAdvertisingListener {
public:
    AdvertisingListener(AdController& controller, AdvertisingListenerHost host)
        : mController(controller), mHost(std::move(host))
    {
    }

    void onCustomActionReceived(const std::string& action) override;
    void onPlacementEvent(const vokads::PlacementEvent& event) override;
    void onRewardReceived(const vokads::Reward& reward) override;

    // The event on the main thread.
    void HandlePlacementEvent(const std::string& adType, const std::string& status, bool error,
                              const std::string& message);

    static bool OfferwallShown();

private:
    void main(std::function<void()> task);
    void thankYouSequence();

    AdController& mController;
    AdvertisingListenerHost mHost;
};

} // namespace Tavo
