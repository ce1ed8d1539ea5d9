/*
 * Passes an interstitial's load and show from the ad object through its driver to the controller
 * installed at that moment. The controller sits in one process-wide slot and is looked up on each
 * call, so replacing it also affects ads that already exist. Each ad shares ownership of its
 * driver, which therefore lives at least as long as the ad. Where a link is absent, a load is
 * answered with false and a reason, and a show returns false.
 */
#include "game/ads/serviceplatform/MarketingIronSourceDriver.h"

namespace Vexlin::ServicePlatform {

namespace {

std::shared_ptr<MosselAdController>& ProcessAdController()
{
    // Built on first use, so installing a controller works even during the static initialisation
    // of another source file.
    static std::shared_ptr<MosselAdController> controller;
    return controller;
}

} // namespace

void SetAdController(std::shared_ptr<MosselAdController> controller)
{
    ProcessAdController() = std::move(controller);
}

std::shared_ptr<MosselAdController> GetAdController()
{
    return ProcessAdController();
}

std::shared_ptr<IAd> MarketingIOSIronSourceDriver::CreateAd(const MosselPayload& payload)
{
    const auto unit = payload.find("ad_unit_id");
    // Only a missing key gives the empty ad; an id that is present but empty still makes an
    // IronSourceAd.
    if (unit == payload.end())
        return std::make_shared<NoAdImpl>();
    // shared_from_this needs a driver already owned by a shared_ptr, as CreateIronSourceDriver
    // returns it; otherwise it throws std::bad_weak_ptr.
    return std::make_shared<IronSourceAd>(unit->second, shared_from_this());
}

void MarketingIOSIronSourceDriver::LoadInterstitial(const std::string& placement, IAd::LoadCallback onLoaded)
{
    // A copy for the length of the call: the controller may be replaced meanwhile.
    std::shared_ptr<MosselAdController> controller = GetAdController();
    if (!controller) {
        if (onLoaded)
            onLoaded(false, "NoAdController");
        return;
    }
    controller->LoadInterstitial(placement, std::move(onLoaded));
}

bool MarketingIOSIronSourceDriver::ShowInterstitial(const std::string& placement, IAd::ClosedCallback onClosed,
                                                    IAd::ClickedCallback onClicked, IAd::OpenedCallback onOpened,
                                                    IAd::ShowResultCallback onShowResult)
{
    std::shared_ptr<MosselAdController> controller = GetAdController();
    if (!controller)
        return false;
    return controller->ShowInterstitial(placement, std::move(onClosed), std::move(onClicked), std::move(onOpened),
                                        std::move(onShowResult));
}

std::shared_ptr<IMarketingIronSourceDriver> CreateIronSourceDriver()
{
    return std::make_shared<MarketingIOSIronSourceDriver>();
}

void IronSourceAd::LoadAd(LoadCallback onLoaded)
{
    if (!mDriver) {
        if (onLoaded)
            onLoaded(false, "NoDriver");
        return;
    }
    mDriver->LoadInterstitial(mPlacementName, std::move(onLoaded));
}

bool IronSourceAd::Show(ClosedCallback onClosed, ClickedCallback onClicked, OpenedCallback onOpened,
                        ShowResultCallback onShowResult)
{
    // onClosed is copied while the others are moved, because it is needed again below when the
    // show is refused.
    const bool shown = mDriver && mDriver->ShowInterstitial(mPlacementName, onClosed, std::move(onClicked),
                                                            std::move(onOpened), std::move(onShowResult));
    if (!shown && onClosed)
        onClosed();
    return shown;
}

std::string IronSourceAd::ToString()
{
    return "IronSourceAd: \n  mPlacementName: '" + mPlacementName + "',\n  mIsAdLoaded: " +
           (IsLoaded() ? "true" : "false") + "\n";
}

} // namespace Vexlin::ServicePlatform
