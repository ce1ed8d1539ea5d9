#include "game/ads/controller/AdvertisingListener.h"

#include "game/ads/controller/AdController.h"

#include <atomic>

namespace Tavo {

namespace {

std::atomic<bool> gOfferwallShown{false};

} // namespace

void AdvertisingListener::main(std::function<void()> task)
{
    if (mHost.runOnMain)
        mHost.runOnMain(std::move(task));
    else
        task();
}

void AdvertisingListener::onCustomActionReceived(const std::string&) {}

void AdvertisingListener::onPlacementEvent(const vokads::PlacementEvent& event)
{
    mHost.console("AdvertisingListener::onPlacementEvent: evt.advertisementType=" + event.advertisementType +
                  ", evt.status=" + event.status + ", evt.error=" + (event.error.error ? "true" : "false") +
                  ", evt.error.message=" + (event.error.error ? event.error.message : std::string()) + "\n");
    // A native ad is no full-screen ad: its events are the billboard's alone.
    if (event.advertisementType == kAdTypeNativeAd) {
        main([this, event] { mHost.nativeAdEvent(event); });
        return;
    }
    main([this, type = event.advertisementType, status = event.status, error = event.error.error,
          message = event.error.message] { HandlePlacementEvent(type, status, error, message); });
}

void AdvertisingListener::onRewardReceived(const vokads::Reward& reward)
{
    const int amount = static_cast<int>(reward.amount);
    main([this, amount] { mController.OnRewardReceived(amount, 1); });
}

void AdvertisingListener::HandlePlacementEvent(const std::string& adType, const std::string& status, bool error,
                                               const std::string& message)
{
    const bool interstitial = adType == kAdTypeInterstitial;
    const bool offerwall = adType == kAdTypeOfferwall;
    if (status == "loadFinished" && !error && interstitial) {
        mController.AnswerInterstitialLoad(true, "Vok Interstitial Ad Loaded");
    } else if (status == "loadStarted" && error && interstitial) {
        // A load refused before it began (suppressed by the rules, capped, unmapped) never
        // finishes: its asker hears now that nothing loads instead of waiting for good.
        mController.AnswerInterstitialLoad(false, message);
    } else if (status == "showStarted") {
        if (interstitial) {
            if (!error)
                mHost.interstitialOpened();
            mHost.interstitialShown(!error, error ? "Interstitial Show Started Failed" : "Interstitial Show Started");
        } else if (offerwall) {
            if (!error) {
                gOfferwallShown = true;
            } else {
                // The show failure counts only when the network is still there a moment later;
                // the wait does not block the main thread.
                auto report = [this, message] {
                    mController.OnShowFailedIfReachable(message);
                };
                if (!mHost.runOnMainAfter(200, report))
                    report();
            }
        } else if (!error) {
            mController.OnVideoStarted();
        } else {
            mController.OnShowFailed(message);
        }
    } else if (status == "showFinished") {
        if (interstitial) {
            mHost.interstitialClosed(false);
        } else if (offerwall) {
            thankYouSequence();
        } else if (error) {
            // The SDK reports an ad that could not be displayed as the show's end with an error:
            // nothing was watched and no reward will come.
            mController.OnShowFailed(message);
        } else {
            mController.OnRewardedAdClosed();
        }
    } else if (status == "clicked" && !error) {
        mController.OnAdClicked();
    }
    if (offerwall)
        mController.SetOfferwallAvailable(true);
}

void AdvertisingListener::thankYouSequence()
{
    mHost.interstitialClosed(false);
    mHost.adMetric("thankYouPopup", "acknowledged", "shards", 0);
    if (gOfferwallShown.exchange(false))
        mController.ShowOfferwallThankYou();
}

} // namespace Tavo
