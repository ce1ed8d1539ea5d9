#pragma once
// Receives the ads SDK's callbacks, moves them to the main thread and turns them into the steps of
// the ad controller's rewarded-ad flow, the in-house interstitial's callbacks and the offerwall's
// thank-you popup.
#include "sdk/vokads/api/Advertising.h"

#include <functional>
#include <string>

#include "TavoAppFramework/core/Seam.h"

namespace Tavo {

class AdController;

struct AdvertisingListenerHost {
    // Runs work on the main thread; empty: at once on the calling thread.
    Tavo::Seam<void(std::function<void()>)> runOnMain{"AdvertisingListenerHost::runOnMain"};
    // Runs work on the main thread after a delay in milliseconds; empty: at once.
    Tavo::Seam<void(int delayMs, std::function<void()>)> runOnMainAfter{"AdvertisingListenerHost::runOnMainAfter"};
    // The in-house interstitial's callbacks.
    Tavo::Seam<void()> interstitialOpened{"AdvertisingListenerHost::interstitialOpened"};
    Tavo::Seam<void(bool success, const std::string& message)> interstitialShown{
        "AdvertisingListenerHost::interstitialShown"};
    Tavo::Seam<void(bool clicked)> interstitialClosed{"AdvertisingListenerHost::interstitialClosed"};
    Tavo::Seam<void(const std::string& category, const std::string& action, const std::string& label, int value)>
        adMetric{"AdvertisingListenerHost::adMetric"};
    Tavo::Seam<void(const std::string& line)> console{"AdvertisingListenerHost::console"};
    // The native in-game ads' events ("nativeAd"), with their pictures; on the main thread.
    Tavo::Seam<void(const vokads::PlacementEvent& event)> nativeAdEvent{"AdvertisingListenerHost::nativeAdEvent"};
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

private:
    void main(std::function<void()> task);
    void thankYouSequence();

    AdController& mController;
    AdvertisingListenerHost mHost;
};

} // namespace Tavo
