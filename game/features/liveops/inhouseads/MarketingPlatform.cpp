/*
 * Owns the process's marketing component and interstitial in one static record and builds them
 * from the stored settings when first asked. Asking for the interstitial makes the component too,
 * which installs the ad controller and gathers the drivers, the networker and the base URL.
 * Settings are read while these objects are built, so they have to be set before the first getter
 * call.
 */
#include "game/features/liveops/inhouseads/MarketingPlatform.h"

#include "game/ads/controller/WELKToMosselAdController.h"
#include "game/ads/serviceplatform/MarketingIronSourceDriver.h"
#include "game/features/liveops/inhouseads/MosselAd.h"

namespace Tavo {

namespace {

struct MarketingPlatform {
    MarketingPlatformSettings settings;
    std::unique_ptr<Vexlin::ServicePlatform::MarketingComponent> component;
    bool created = false;
    // Declared after component so that it is destroyed first: it holds a reference to the
    // component.
    std::unique_ptr<VexlinInterstitial> interstitial;
};

MarketingPlatform& Platform()
{
    static MarketingPlatform platform;
    return platform;
}

}  // namespace

std::shared_ptr<Vexlin::ServicePlatform::IAd> MosselDriver::CreateAd(const Vexlin::ServicePlatform::MosselPayload& payload)
{
    const auto asset = payload.find("asset");
    const auto action = payload.find("action");
    if (asset == payload.end() || action == payload.end())
        return std::make_shared<Vexlin::ServicePlatform::NoAdImpl>();
    // MosselAd takes the button's address first, then the picture's. An empty asset passes here
    // and ends later as a "NoImage" load.
    return std::make_shared<MosselAd>(action->second, asset->second);
}

void SetMarketingPlatformSettings(MarketingPlatformSettings settings)
{
    Platform().settings = std::move(settings);
}

Vexlin::ServicePlatform::MarketingComponent* GetMarketingComponent()
{
    MarketingPlatform& platform = Platform();
    if (platform.created)
        return platform.component.get();
    // Set before the building starts, so a call made from inside it gets null instead of starting
    // a second build. A null result is kept too, until the shutdown clears the flag.
    platform.created = true;
    Vexlin::ServicePlatform::SetAdController(std::make_shared<WELKToMosselAdController>());
    std::vector<std::shared_ptr<Vexlin::ServicePlatform::MosselMarketingDriver>> drivers{
        Vexlin::ServicePlatform::CreateIronSourceDriver(), std::make_shared<MosselDriver>()};
    std::shared_ptr<Vexlin::ServicePlatform::MosselNetworker> networker =
        platform.settings.makeNetworker.CallOr(nullptr);
    const std::string base = platform.settings.adServingUrl.CallOr(std::string());
    platform.component.reset(Vexlin::ServicePlatform::CreateMarketingComponent(
        drivers, std::move(networker), base, "vtrkrusp", "ios", "en", platform.settings.trackingHosts));
    return platform.component.get();
}

VexlinInterstitial* GetVexlinInterstitial()
{
    MarketingPlatform& platform = Platform();
    if (platform.interstitial)
        return platform.interstitial.get();
    Vexlin::ServicePlatform::MarketingComponent* component = GetMarketingComponent();
    if (component == nullptr)
        return nullptr;
    VexlinInterstitialHost host;
    platform.settings.interstitialHost(host);
    platform.interstitial = std::make_unique<VexlinInterstitial>(
        *component, platform.settings.targetingProviders.CallOr(AdvertTargetingProviderList()), std::move(host));
    return platform.interstitial.get();
}

void ShutDownMarketingPlatform()
{
    MarketingPlatform& platform = Platform();
    // The interstitial refers to the component, so it goes first. The settings stay, and the next
    // getter call builds from them again.
    platform.interstitial.reset();
    platform.component.reset();
    platform.created = false;
    Vexlin::ServicePlatform::SetAdController(nullptr);
}

}  // namespace Tavo
