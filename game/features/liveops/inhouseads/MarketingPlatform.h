#pragma once
// The game's side of the in-house ad-serving service: the one marketing component of the process
// with its two drivers ("google_dfp", the ad-mediation interstitial through the ad controller, and
// "mossel", the game's own creative), and the one in-house interstitial over it. Both are made on
// first use from the settings the application gives, and live until ShutDownMarketingPlatform.
// Main thread only.
//
// The in-house interstitial's getter is a free function here rather than a member of the ad
// controller: the controller lies below the live-ops layer that owns the interstitial.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/core/Seam.h"
#include "game/ads/serviceplatform/MarketingComponent.h"
#include "game/features/liveops/inhouseads/VexlinInterstitial.h"

namespace Tavo {

// The driver of the provider "mossel": a creative of one picture ("asset") and one action
// ("action"); a payload without either gives the empty ad.
class MosselDriver : public Vexlin::ServicePlatform::MosselMarketingDriver {
public:
    std::shared_ptr<Vexlin::ServicePlatform::IAd> CreateAd(const Vexlin::ServicePlatform::MosselPayload& payload) override;
    std::string GetName() override { return "mossel"; }
};

struct MarketingPlatformSettings {
    // The game's networker (the application's network service and task sequences).
    Tavo::Seam<std::shared_ptr<Vexlin::ServicePlatform::MosselNetworker>()> makeNetworker{
        "MarketingPlatformSettings::makeNetworker"};
    // The current server environment's ad-serving base URL (ends in "/").
    Tavo::Seam<std::string()> adServingUrl{"MarketingPlatformSettings::adServingUrl"};
    // Hosts whose https addresses an ad's tracking may post to.
    std::vector<std::string> trackingHosts;
    // What the in-house interstitial uses of the application, and its targeting providers.
    Tavo::Seam<void(VexlinInterstitialHost& host)> interstitialHost{"MarketingPlatformSettings::interstitialHost"};
    Tavo::Seam<AdvertTargetingProviderList()> targetingProviders{"MarketingPlatformSettings::targetingProviders"};
};
void SetMarketingPlatformSettings(MarketingPlatformSettings settings);

// The process's marketing component, made on the first call (null while that call runs).
Vexlin::ServicePlatform::MarketingComponent* GetMarketingComponent();
// The process's in-house interstitial over it, made on the first call.
VexlinInterstitial* GetVexlinInterstitial();
// Deletes both (the application's end, and tests); the next call makes them anew.
void ShutDownMarketingPlatform();

}  // namespace Tavo
