// fuzz-deps: krusp_ads tavo_platform_linux
// A reply of the in-house ad-serving service of any bytes, with any status: the component's
// factory builds the ad chain and the persistent-ad records from it (drivers of both providers
// registered, a networker that answers nothing), the ad loads and shows with every callback, and
// the tracking rules judge the bytes as an address; all without fault.
#include "game/ads/serviceplatform/MarketingComponent.h"
#include "game/ads/serviceplatform/MarketingIronSourceDriver.h"

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/support/SilentNetworker.h"
#include "fuzz/support/FuzzSdkDrivers.h"

namespace {

using Vexlin::ServicePlatform::CreateIronSourceDriver;
using Vexlin::ServicePlatform::IAd;
using Vexlin::ServicePlatform::MosselAdFactory;
using Vexlin::ServicePlatform::MosselMarketingDriver;
using Vexlin::ServicePlatform::MosselPayload;
using Vexlin::ServicePlatform::NoAdImpl;
using Vexlin::ServicePlatform::TrackedAd;

// An in-house driver whose ads load at once.
class QuickDriver : public MosselMarketingDriver {
public:
    std::shared_ptr<IAd> CreateAd(const MosselPayload& payload) override
    {
        return payload.count("asset") ? std::shared_ptr<IAd>(std::make_shared<TrackedAd>(nullptr, "", "", nullptr))
                                      : std::make_shared<NoAdImpl>();
    }
    std::string GetName() override { return "mossel"; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string body(reinterpret_cast<const char*>(data), size);
    MosselAdFactory factory;
    factory.networker = std::make_shared<SilentNetworker>();
    factory.drivers["mossel"] = std::make_shared<QuickDriver>();
    factory.drivers["google_dfp"] = CreateIronSourceDriver();
    factory.tracking.hosts = {"t.example.org"};
    factory.tracking.serviceOrigin = "https://ads.example.org";
    for (int status : {200, size > 0 ? static_cast<int>(data[0]) * 3 : -1}) {
        std::shared_ptr<IAd> ad = factory.CreateAds(status, body);
        ad->LoadAd([](bool, const std::string&) {});
        ad->Show([] {}, [] { return true; }, [] {}, [](bool, const std::string&) {});
        (void)ad->IsLoaded();
        (void)ad->ToString();
        for (const auto& record : factory.CreatePersistentAds(status, body)) {
            record->TrackView();
            (void)record->TrackAction(false);
            (void)record->ToString();
        }
    }
    (void)factory.tracking.Checked(body);
    return 0;
}
