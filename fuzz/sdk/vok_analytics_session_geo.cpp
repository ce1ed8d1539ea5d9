// fuzz-deps: vok_analytics tavo_services_linux tavo_platform_linux
// Any bytes as the whole answer of the analytics session service and the geolocation service
// (one server on loopback answers both, and the record upload), through the central services'
// Linux platform into the analytics object once the player allows usage sharing: a session id
// the reader accepts becomes the session id every record carries, a geolocation it reads becomes
// the one the game is told, and nothing else the reply says is taken.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "fuzz/support/FuzzLoopbackServer.h"
#include "fuzz/support/FuzzScratch.h"
#include "fuzz/support/FuzzVokPlatform.h"
#include "sdk/vokanalytics/analytics/Interface.h"
#include "sdk/vokanalytics/analytics/ServiceReplies.h"
#include "sdk/vokanalytics/core/Storage.h"
#include "sdk/vokcentralservices/core/JsonText.h"
#include "fuzz/support/FuzzSdkDrivers.h"

namespace {

template <class Condition> bool Eventually(Condition condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > (1u << 16))
        return 0;
    static const std::string scratch = FuzzScratchPath("vok_analytics_session_geo", true);
    static FuzzLoopbackServer* server = new FuzzLoopbackServer();
    static const std::shared_ptr<vokcentralservices::VokPlatformLinux> platform = FuzzVokPlatform(scratch);
    server->Serve(std::string(reinterpret_cast<const char*>(data), size));

    // The reply as the platform hands it on.
    int status = -1;
    std::vector<std::uint8_t> body;
    {
        auto ended = std::make_shared<std::promise<std::pair<int, std::vector<std::uint8_t>>>>();
        auto future = ended->get_future();
        platform->sendRequest(server->Url("/probe"), "GET", {}, "", 5000,
                                 [ended](int s, std::vector<std::uint8_t> b, vokcentralservices::HeaderMap) {
                                     ended->set_value({s, std::move(b)});
                                 });
        if (future.wait_for(std::chrono::seconds(60)) != std::future_status::ready)
            __builtin_trap();
        std::tie(status, body) = future.get();
    }
    const vokanalytics::SessionIdReply session = vokanalytics::readSessionIdReply(status, body);
    const std::optional<vokanalytics::GeolocationReply> geo = vokanalytics::readGeolocationReply(status, body);

    const std::string folder = scratch + "/sdk";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    vokanalytics::VokAnalyticsStringStore::set(5, "");
    vokanalytics::VokAnalyticsStringStore::set(6, "");
    {
        using Json = vokcentralservices::Json;
        const Json analytics = {
            {"vokAnalytics", {{"applicationName", "gems"}}},
            {"upload", {{"endpoint", server->Url("/analytics/v1/records")}}},
            {"endpoint",
             {{"sessionID", server->Url("/analytics")}, {"geoPublish", server->Url("/analytics/geoservice")}}},
            {"disabled", {{"eventBus", true}, {"cacheService", true}, {"performance", true}}}};
        vokanalytics::VokAnalyticsHost host;
        host.platform = platform;
        host.folder = folder;
        std::shared_ptr<vokanalytics::IVokAnalytics> sdk = vokanalytics::createVokAnalytics(
            Json{{"csdk", {{"vokAnalytics", analytics}}}}.dump(), {{"applicationVersion", "1.0"}}, host);
        const int before = server->Connections();
        sdk->setCustomProperties({{"usageSharing", "true"}});
        // Both services were asked and both answers were handled.
        if (!Eventually([&] { return server->Connections() >= before + 2; }))
            __builtin_trap();
        if (status == 200 && !body.empty() && session.accepted) {
            if (!Eventually([&] { return sdk->getSessionIdentifier() == session.sessionId; }))
                __builtin_trap();
        }
        if (geo && (!geo->countryCode.empty() || !geo->ipAddress.empty())) {
            if (!Eventually([&] {
                    const std::shared_ptr<vokanalytics::GeoLocation> location = sdk->getGeoLocation();
                    return location && location->countryCode == geo->countryCode && location->ipAddress == geo->ipAddress;
                }))
                __builtin_trap();
        }
        const std::string id = sdk->getSessionIdentifier();
        if (id.size() > vokanalytics::kMaxSessionIdLength)
            __builtin_trap();
        for (const char c : id)
            if (c < 0x20 || c > 0x7e)
                __builtin_trap();
    }
    std::filesystem::remove_all(folder);
    return 0;
}
