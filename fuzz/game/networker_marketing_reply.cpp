// fuzz-deps: krusp_ads krusp_net tavo_reflection tavo_platform_linux
// A reply of any status, content type and body to the in-house ad service's request, through the
// network layer and the networker's task into the ad service's completion and on into the ad
// chain it builds: the completion is heard exactly once, with 200 and compact JSON (or nothing
// for a reply that is no JSON), 503 and the failure record, or -1; the chain loads and shows.
//
// Input: a selector byte (bit 0: a POST of the marketing document, else a GET), then an exchange
// (two bytes of reply shape, then the body).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/support/FuzzHttpReply.h"
#include "fuzz/support/SilentNetworker.h"
#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "game/ads/serviceplatform/MarketingComponent.h"
#include "game/net/requests/NetworkerImpl.h"
#include "fuzz/support/FuzzSdkDrivers.h"

namespace {

using Vexlin::ServicePlatform::IAd;
using Vexlin::ServicePlatform::MosselAdFactory;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return RunFuzzNetExchange(data, size, [](FuzzNetExchange& net, std::uint8_t selector) {
        std::vector<std::unique_ptr<Tavo::IDataTask>> tasks;
        Tavo::NetworkerImpl networker(
            &net.manager, [&tasks](Tavo::IDataTask* task, const std::string&) { tasks.emplace_back(task); }, nullptr);
        int calls = 0;
        int code = 0;
        std::string body;
        auto completion = [&](int c, const std::string& b) {
            ++calls;
            code = c;
            body = b;
        };
        const std::string url = "http://127.0.0.1:8080/ads/v1/placements";
        if (selector & 1)
            networker.Post(url, R"({"placement": "main", "user": {"level": 3}})", completion);
        else
            networker.Get(url, completion);
        if (tasks.size() != 1)
            __builtin_trap();
        net.Run(*tasks[0]);
        if (calls != 1 || (code != 200 && code != 503 && code != -1))
            __builtin_trap();
        if (code == 200 && !body.empty()) {
            // What the service is handed reads again as JSON.
            Tavo::StructuredData again;
            std::string text = body;
            if (!Tavo::JsonReader().Parse(text.data(), text.data() + text.size(), again, nullptr))
                __builtin_trap();
        }
        MosselAdFactory factory;
        factory.networker = std::make_shared<SilentNetworker>();
        factory.tracking.hosts = {"t.example.org"};
        factory.tracking.serviceOrigin = "https://ads.example.org";
        std::shared_ptr<IAd> ad = factory.CreateAds(code, body);
        ad->LoadAd([](bool, const std::string&) {});
        ad->Show([] {}, [] { return true; }, [] {}, [](bool, const std::string&) {});
        (void)ad->IsLoaded();
        for (const auto& record : factory.CreatePersistentAds(code, body))
            record->TrackView();
    });
}
