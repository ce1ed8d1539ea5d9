#include "game/ads/sdk/ZubSDKComponents.h"

#include "game/net/UsageConsent.h"
#include "sdk/vokads/api/Advertising.h"
#include "sdk/vokanalytics/analytics/Interface.h"
#include "sdk/vokcentralservices/eventbus/EventBus.h"
#include "sdk/vokcentralservices/services/CentralServicesFactory.h"
#include "sdk/vokcentralservices/services/WebClientBuilders.h"

#include <cstdio>

namespace Tavo {

namespace {

// Empties the slot and warns when the component outlives it.
template <typename T>
void releaseComponent(std::shared_ptr<T>& slot, int component)
{
    if (!slot)
        return;
    const bool shared = slot.use_count() > 1;
    slot.reset();
    if (shared) {
        const char* name = ZubSDKComponents::SlotName(component);
        std::printf("Warn: Failed to destroy %s, There are other shared_ptr copies of %s.\n", name, name);
        std::fflush(stdout);
    }
}

} // namespace

ZubSDKComponents& ZubSDKComponents::Get()
{
    static ZubSDKComponents components;
    return components;
}

const char* ZubSDKComponents::SlotName(int component)
{
    static const char* const kNames[zubsdk::kComponentCount] = {
        "VokAds", "VokAnalytics", "VokAppTracking", "VokCentralServices", "VokIAP",
        "VokMarketing", "VokCustomerSupport", "QuenmarchLCM", "QuenmarchSecurity"};
    return component >= 0 && component < zubsdk::kComponentCount ? kNames[component] : "";
}

bool ZubSDKComponents::Has(int component) const
{
    switch (component) {
    case zubsdk::kVokAds: return mAds != nullptr;
    case zubsdk::kVokAnalytics: return mAnalytics != nullptr;
    case zubsdk::kVokCentralServices: return mCentralServices != nullptr;
    default: return false;
    }
}

ZubSDKComponents::Makers ZubSDKComponents::DefaultMakers()
{
    Makers makers;
    makers.centralServices = [](const zubsdk::InitArgs& args, const std::string& config) {
        // The web clients; account deletion waits for a signed-in session this program has none of yet.
        vokcentralservices::CentralServicesBuilders builders;
        vokcentralservices::addWebClientBuilders(builders, {});
        // A tag request names the player: none goes out without the usage-sharing answer yes
        // (left unset, the switch would withhold every request for good, even after a yes).
        builders.tagIdsAllowed = [] { return UsageConsent::IsGiven(); };
        return vokcentralservices::createVokCentralServices(args.platform, {}, config, args.values, builders);
    };
    makers.analytics = [](const zubsdk::InitArgs& args,
                          const std::string& config) -> std::shared_ptr<vokanalytics::IVokAnalytics> {
        if (!args.platform)
            return nullptr;
        vokanalytics::ValueMap values;
        for (const auto& [name, value] : args.values)
            values[name] = vokanalytics::ValueHandle(std::string(value));
        vokanalytics::VokAnalyticsHost host;
        host.platform = args.platform;
        host.folder = args.analyticsFolder;
        return vokanalytics::createVokAnalytics(config, values, host);
    };
    makers.ads = [](const zubsdk::InitArgs& args, const std::string& config) {
        return vokads::createAdvertising(config, {}, args.advertisingListener, args.platformContext);
    };
    return makers;
}

void ZubSDKComponents::Create(const zubsdk::InitArgs& args, const Makers& makers)
{
    ZubSDKComponents& self = Get();
    for (int component : {3, 1, 2, 0, 4, 5, 6, 7, 8}) {
        const auto config = args.configs.find(component);
        if (config == args.configs.end())
            continue;
        switch (component) {
        case zubsdk::kVokCentralServices:
            self.mCentralServices = makers.centralServices ? makers.centralServices(args, config->second) : nullptr;
            break;
        case zubsdk::kVokAnalytics:
            self.mAnalytics = makers.analytics ? makers.analytics(args, config->second) : nullptr;
            break;
        case zubsdk::kVokAds:
            self.mAds = makers.ads ? makers.ads(args, config->second) : nullptr;
            break;
        default:
            // No maker for these in this program: the slot stays empty.
            break;
        }
    }
}

void ZubSDKComponents::DestroyAll()
{
    ZubSDKComponents& self = Get();
    releaseComponent(self.mAds, zubsdk::kVokAds);
    releaseComponent(self.mAnalytics, zubsdk::kVokAnalytics);
    releaseComponent(self.mCentralServices, zubsdk::kVokCentralServices);
}

void ZubSDKComponents::EndAll(const std::function<void()>& stopPlatform)
{
    DestroyAll();
    if (stopPlatform)
        stopPlatform();
    // The bus is the process's and outlives the SDKs, but its worker runs their modules' handlers:
    // one running when their owners let go (the central services' answer to an id published on
    // it, a request that asks for the player's proof) ends before this returns, and with the
    // components gone nothing more is delivered to them.
    vokcentralservices::drainEventBus(vokeventbus_shared());
}

} // namespace Tavo
