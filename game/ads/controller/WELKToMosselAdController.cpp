/*
 * Forwards the interstitial calls of the ad-serving component to the single AdController instance
 * and keeps no state of its own. The placement names are ignored, so any placement loads, shows
 * and tests the same interstitial.
 */
#include "game/ads/controller/WELKToMosselAdController.h"

#include "game/ads/controller/AdController.h"

void WELKToMosselAdController::LoadInterstitial(const std::string& /*placement*/,
                                                Vexlin::ServicePlatform::IAd::LoadCallback onLoaded)
{
    Tavo::AdController::GetInstance().LoadInterstitial(std::move(onLoaded));
}

// The four callbacks are dropped here and never called; a caller learns from them neither the
// show's result nor its closing and has just the returned bool.
bool WELKToMosselAdController::ShowInterstitial(const std::string& /*placement*/,
                                                Vexlin::ServicePlatform::IAd::ClosedCallback /*onClosed*/,
                                                Vexlin::ServicePlatform::IAd::ClickedCallback /*onClicked*/,
                                                Vexlin::ServicePlatform::IAd::OpenedCallback /*onOpened*/,
                                                Vexlin::ServicePlatform::IAd::ShowResultCallback /*onShowResult*/)
{
    return Tavo::AdController::GetInstance().ShowInterstitial();
}

bool WELKToMosselAdController::IsInterstitialReady()
{
    return Tavo::AdController::GetInstance().IsInterstitialReady();
}
