#pragma once
// The bridge from the in-house ad-serving component to the ad controller: a reply of the
// provider "google_dfp" loads and shows the ad-mediation interstitial ("DefaultInterstitial"),
// whatever ad unit the reply names. The show's events reach the in-house interstitial through the
// advertising listener, not through the callbacks given here.
#include <string>

#include "game/ads/serviceplatform/MarketingIronSourceDriver.h"

class WELKToMosselAdController : public Vexlin::ServicePlatform::MosselAdController {
public:
    // onLoaded is called once the mediation interstitial loaded (never, without a ready SDK).
    void LoadInterstitial(const std::string& placement, Vexlin::ServicePlatform::IAd::LoadCallback onLoaded) override;
    bool ShowInterstitial(const std::string& placement, Vexlin::ServicePlatform::IAd::ClosedCallback onClosed,
                          Vexlin::ServicePlatform::IAd::ClickedCallback onClicked,
                          Vexlin::ServicePlatform::IAd::OpenedCallback onOpened,
                          Vexlin::ServicePlatform::IAd::ShowResultCallback onShowResult) override;
    bool IsInterstitialReady() override;
};
