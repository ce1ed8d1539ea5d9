#pragma once
// Builds the advertising object from the game's ads configuration (JSON text) and runtime map:
// which mediation set-up runs, which manager serves each ad type, whether the SDK joins the
// event bus and where the configuration comes from (the game's text, or a fresher one fetched
// over the bus). Returns a call queue at once; the real object is built on the main thread
// and the queue then forwards to it.
#include "sdk/vokads/core/AdvertisingBase.h"
#include "sdk/vokads/mediation/IronSourceClient.h"
#include "sdk/vokads/mediation/MediationClient.h"
#include "sdk/vokads/mediation/NetworkConsent.h"
#include "sdk/vokads/mediation/OfferwallClient.h"
#include "sdk/vokads/nativeads/NativeAdClient.h"
#include "sdk/vokads/router/Router.h"
#include "sdk/vokcentralservices/core/Platform.h"
#include "sdk/vokcentralservices/eventbus/EventBus.h"

#include <memory>
#include <string>

namespace vokads {

// What the host gives the SDK on this platform: the mediation client (on Linux the stand-in),
// the event bus (null: the SDK runs without it), the platform object for timers, whether the
// device counts as a tablet, the offerwall client (none: no offerwall) and the native in-game ad
// client (none: native ads load nothing).
struct AdsEnvironment {
    std::shared_ptr<IMediationClient> mediationClient;
    vokeventbus_EventBus eventBus = nullptr;
    std::shared_ptr<vokcentralservices::IPlatform> platform;
    bool tablet = false;
    std::shared_ptr<IOfferwallClient> offerwallClient;
    std::shared_ptr<INativeAdClient> nativeAdClient;
    // The ironSource client, addressed by placement names: where the configuration picks
    // ironSource, its placement managers run on it. None: they run on the ad-unit client above.
    std::shared_ptr<IIronSourceClient> ironSourceClient;
};
void setAdsEnvironment(AdsEnvironment environment);
AdsEnvironment adsEnvironment();

// The network flags the last start wrote.
MediationSettings mediationSettings();

// The configuration as the SDK reads it: comments and whitespace stripped, then parsed; null
// when it does not parse.
Json parseAdsConfig(const std::string& jsonConfig);

// The call queue; the real object follows on the main thread (after the configuration fetch
// over the bus when there is one).
std::shared_ptr<QueuingAdvertising> createAdvertisingQueue(const std::string& jsonConfig, const Json& runtimeConfig);
// The router built from a parsed configuration (on the main thread).
std::shared_ptr<AdvertisingRouter> createAdvertisingInternal(const Json& config, const Json& runtimeConfig);

} // namespace vokads
