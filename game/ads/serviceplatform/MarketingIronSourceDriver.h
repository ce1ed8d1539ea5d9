#pragma once
// The marketing component's driver for the provider "google_dfp": an interstitial that the
// ad-mediation SDK shows instead of the in-house one. The driver knows nothing of the SDK: it
// forwards load and show to the process-wide ad controller the game installs (SetAdController)
// before it creates the driver. Main thread only.
#include <functional>
#include <memory>
#include <string>

#include "game/ads/serviceplatform/MarketingComponent.h"

namespace Vexlin::ServicePlatform {

// The game's ad controller as the driver sees it.
class MosselAdController {
public:
    virtual ~MosselAdController() = default;
    virtual void LoadInterstitial(const std::string& placement, IAd::LoadCallback onLoaded) = 0;
    virtual bool ShowInterstitial(const std::string& placement, IAd::ClosedCallback onClosed,
                                  IAd::ClickedCallback onClicked, IAd::OpenedCallback onOpened,
                                  IAd::ShowResultCallback onShowResult) = 0;
    virtual bool IsInterstitialReady() = 0;
};

// The process-wide controller (empty until set).
void SetAdController(std::shared_ptr<MosselAdController> controller);
std::shared_ptr<MosselAdController> GetAdController();

class IMarketingIronSourceDriver : public MosselMarketingDriver,
                                   public std::enable_shared_from_this<IMarketingIronSourceDriver> {
public:
    virtual void LoadInterstitial(const std::string& placement, IAd::LoadCallback onLoaded) = 0;
    virtual bool ShowInterstitial(const std::string& placement, IAd::ClosedCallback onClosed,
                                  IAd::ClickedCallback onClicked, IAd::OpenedCallback onOpened,
                                  IAd::ShowResultCallback onShowResult) = 0;
    virtual bool IsInterstitialLoaded() = 0;
};

class MarketingIOSIronSourceDriver : public IMarketingIronSourceDriver {
public:
    // An IronSourceAd for the payload's "ad_unit_id"; the empty ad when it has none.
    std::shared_ptr<IAd> CreateAd(const MosselPayload& payload) override;
    std::string GetName() override { return "google_dfp"; }
    // Without an installed controller a load is answered as failed and a show refused.
    void LoadInterstitial(const std::string& placement, IAd::LoadCallback onLoaded) override;
    bool ShowInterstitial(const std::string& placement, IAd::ClosedCallback onClosed, IAd::ClickedCallback onClicked,
                          IAd::OpenedCallback onOpened, IAd::ShowResultCallback onShowResult) override;
    bool IsInterstitialLoaded() override { return false; }
};

std::shared_ptr<IMarketingIronSourceDriver> CreateIronSourceDriver();

// The mediation SDK's interstitial for one ad unit.
class IronSourceAd : public IAd {
public:
    IronSourceAd(std::string placementName, std::shared_ptr<IMarketingIronSourceDriver> driver)
        : mPlacementName(std::move(placementName)), mDriver(std::move(driver))
    {
    }
    void LoadAd(LoadCallback onLoaded) override;
    // A show the controller refuses ends the ad at once through onClosed.
    bool Show(ClosedCallback onClosed, ClickedCallback onClicked, OpenedCallback onOpened,
              ShowResultCallback onShowResult) override;
    bool IsLoaded() override { return mDriver && mDriver->IsInterstitialLoaded(); }
    std::string ToString() override;
    const std::string& GetPlacementName() const { return mPlacementName; }

private:
    std::string mPlacementName;
    std::shared_ptr<IMarketingIronSourceDriver> mDriver;
};

} // namespace Vexlin::ServicePlatform
