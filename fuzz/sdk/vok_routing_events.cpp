// fuzz-deps: vok_centralservices
// Module announcements of any kind, from any module or from a stranger, reach the routing logic
// on a bus of its own: nothing may fail, every event the modules receive must come from the
// logic on a route its rules name, and a stranger's announcements (a subscriber that owns no
// module channel) must reach no module at all.
//
// Input: one announcement a line, "<publisher><channel><action> <data>": the first byte picks
// the publisher (a module or the stranger), the second the event channel, the action runs to the
// first space and the data is the rest of the line.
#include "sdk/vokcentralservices/core/JsonText.h"
#include "sdk/vokcentralservices/eventbus/EventBus.h"
#include "sdk/vokcentralservices/logic/RoutingLogic.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// Every channel the logic listens on (its control channel among them).
const std::vector<std::string>& eventChannels()
{
    static const std::vector<std::string> channels = [] {
        std::vector<std::string> out;
        for (const char* const* c = vokcentralservices::RoutingLogic::channels(); *c; ++c)
            out.push_back(*c);
        return out;
    }();
    return channels;
}

// What the rules may publish on each command channel ("*": any action). A cross-promotion
// reply may go to any command channel under its one action.
const std::map<std::string, std::set<std::string>>& routes()
{
    static const std::map<std::string, std::set<std::string>> table = {
        {"#csdk.vokAds",
         {"updateGDPRConsentStatus", "setUserID", "sessionID", "updateCrossPromo", "offerWallPreLoad",
          "offerWallShowWhenReady", "rewardedInterstitialPreLoad", "rewardedInterstitialShowWhenReady", "reconfigure",
          "updateRewardList", "updateFrequency"}},
        {"#csdk.vokIAP", {"setAnalyticsData", "revenueID", "sessionID", "reconfigure"}},
        {"#csdk.vokAnalytics",
         {"logEvent", "getConfig", "setUserID", "updateFirebaseAdsConsentStatus", "setQZTargetedMarketing",
          "setUserConsentAttributes", "setRevID", "logCpuEvent", "logAdvertisementLoaded", "logAdvertisementShown",
          "logAdvertisementDismissed", "logAdvertisementClicked", "logAdvertisementShowAttempt", "logCrossPromoBlocked",
          "logInAppPurchaseInUSD", "logInAppPurchaseEvent", "logFirebaseEvent", "logCrossPromoClicked",
          "logCrossPromoShown", "updatePPSValue", "updateDPSValue", "reconfigure"}},
        {"#csdk.vokAnalytics.pinpoint", {"*"}},
        {"#csdk.vokAppTracking",
         {"updateGDPRConsentStatus", "setUserID", "setRevID", "sessionID", "setPushToken", "singularAdRevenueReport",
          "trackRevenue", "reconfigure", "updateSkanConversionValue"}},
        {"#csdk.vokCentralServices",
         {"setAnalyticsID", "queryRevID", "recordAnalyticsRequest", "revenueReportingStatusUpdated", "sessionID",
          "validateInAppPurchase", "presentMarketingIAM", "setIAPProdcut", "crossPromoReady", "crossPromoDisabled",
          "logCrosspromoImpression", "handleCrosspromoClick", "reconfigure"}},
        {"#csdk.vokCentralServices.profileService", {"updateValue"}},
        {"#csdk.vokCentralServices.tags", {"getTag"}},
        {"#csdk.vokMarketing",
         {"setUserConsentAttributes", "deviceID", "setIDsAsUserAttributes", "firebaseInitialized", "IAMAction",
          "logInAppPurchaseInUSD", "reconfigure"}},
        {"#csdk.vokMarketing.crossPromo",
         {"deviceID", "sessionID", "showStartedCrossPromo", "advertisementShown", "advertisementDismissed",
          "updateCrossPromoLinkInfo"}},
        {"#csdk.vokMarketing.pinpoint", {"setPushToken"}},
        {"#csdk.vokCustomerSupport", {"updateGDPRConsentStatus", "setPushToken", "reconfigure"}},
        {"#csdk.qzmobileLCM", {"reconfigure"}},
        {"#csdk.quenmarchsecurity", {"setUserID", "setAnalyticsData", "reconfigure"}},
    };
    return table;
}

// One subscriber: a module on its command channels, or the stranger on none of them.
class Module {
public:
    Module(vokeventbus_EventBus bus, const char* id, std::vector<std::string> channels) : mBus(bus)
    {
        channels.push_back("#fuzz.fence");
        std::vector<const char*> names;
        for (const std::string& c : channels)
            names.push_back(c.c_str());
        names.push_back(nullptr);
        mToken = vokeventbus_subscribe(bus, TOKEN_GLOBAL, id, names.data(), &Module::handler, this);
        if (!mToken)
            std::abort();
    }

    void publish(const std::string& channel, const std::string& action, const std::string& data)
    {
        MinEvent evt{channel.c_str(), action.c_str(), nullptr, data.empty() ? nullptr : data.c_str()};
        vokeventbus_publish(mBus, mToken, kMinEventSize, &evt);
    }

    // Waits until everything published before the call has been delivered.
    void fence()
    {
        static std::atomic<int> marks{0};
        const std::string mark = std::to_string(++marks);
        MinEvent evt{"#fuzz.fence", mark.c_str(), nullptr, nullptr};
        vokeventbus_publish(mBus, TOKEN_GLOBAL, kMinEventSize, &evt);
        std::unique_lock lock(mMutex);
        if (!mWake.wait_for(lock, std::chrono::seconds(20), [&] { return mLastFence == mark; }))
            std::abort();
    }

    // Deliveries on command channels since the last call: (channel, action, sender).
    std::vector<std::vector<std::string>> take()
    {
        std::lock_guard lock(mMutex);
        std::vector<std::vector<std::string>> out;
        out.swap(mDeliveries);
        return out;
    }

private:
    static void handler(vokeventbus_EventBus, vokeventbus_TokenInternal*, const char*, std::size_t,
                        const MinEvent* evt, void* hData)
    {
        auto* self = static_cast<Module*>(hData);
        const std::string channel = evt->channel ? evt->channel : "";
        const std::string action = evt->action ? evt->action : "";
        std::lock_guard lock(self->mMutex);
        if (channel == "#fuzz.fence")
            self->mLastFence = action;
        else if (channel != "#me")
            self->mDeliveries.push_back({channel, action, evt->sender ? evt->sender : ""});
        self->mWake.notify_all();
    }

    vokeventbus_EventBus mBus;
    vokeventbus_TokenInternal* mToken = nullptr;
    std::mutex mMutex;
    std::condition_variable mWake;
    std::string mLastFence;
    std::vector<std::vector<std::string>> mDeliveries;
};

struct Rig {
    vokeventbus_EventBus bus = vokcentralservices::createEventBus(0x7a11, "fuzz-routing");
    std::vector<Module*> modules;
    Module* stranger = nullptr;

    Rig()
    {
        vokcentralservices::RoutingLogic::create(bus);
        // Each module listens on its command channels, as the SDK modules do; the routes' table
        // names them all, and the game's reply channel stands for a channel outside the SDK.
        const std::vector<std::pair<const char*, std::vector<std::string>>> owners = {
            {"@csdk.vokAds", {"#csdk.vokAds"}},
            {"@csdk.vokIAP", {"#csdk.vokIAP"}},
            {"@csdk.vokAnalytics", {"#csdk.vokAnalytics", "#csdk.vokAnalytics.pinpoint"}},
            {"@csdk.vokAppTracking", {"#csdk.vokAppTracking"}},
            {"@csdk.vokCentralServices",
             {"#csdk.vokCentralServices", "#csdk.vokCentralServices.profileService", "#csdk.vokCentralServices.tags"}},
            {"@csdk.vokMarketing", {"#csdk.vokMarketing", "#csdk.vokMarketing.crossPromo", "#csdk.vokMarketing.pinpoint"}},
            {"@csdk.vokCustomerSupport", {"#csdk.vokCustomerSupport"}},
            {"@csdk.qzmobileLCM", {"#csdk.qzmobileLCM"}},
            {"@csdk.quenmarchsecurity", {"#csdk.quenmarchsecurity"}},
            {"@game.replies", {"#game.reply"}},
        };
        for (const auto& [id, channels] : owners)
            modules.push_back(new Module(bus, id, channels));
        stranger = new Module(bus, "@fuzz.stranger", {"#fuzz.stranger"});
    }

    void settle()
    {
        // Announcement, the logic's answer, and one more hop for a forwarded reply.
        for (int i = 0; i < 3; ++i)
            stranger->fence();
    }

    // Every delivery a module received came from the logic on a route its rules name.
    void check()
    {
        for (Module* module : modules) {
            for (const auto& delivery : module->take()) {
                const std::string& channel = delivery[0];
                const std::string& action = delivery[1];
                if (delivery[2] != "@eb.logic") {
                    std::fprintf(stderr, "%s %s from %s\n", channel.c_str(), action.c_str(), delivery[2].c_str());
                    std::abort();
                }
                if (action == "responseCrossPromoTargetAppCheck")
                    continue;
                auto route = routes().find(channel);
                if (route == routes().end() || (!route->second.count("*") && !route->second.count(action))) {
                    std::fprintf(stderr, "unrouted %s %s\n", channel.c_str(), action.c_str());
                    std::abort();
                }
            }
        }
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    static Rig* rig = new Rig();
    const std::string text(reinterpret_cast<const char*>(bytes), size);
    struct Line {
        std::size_t publisher;
        std::string channel, action, data;
    };
    std::vector<Line> lines;
    std::size_t at = 0;
    while (at < text.size() && lines.size() < 64) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        if (line.size() < 3)
            continue;
        const std::size_t publisher = static_cast<unsigned char>(line[0]) % (rig->modules.size() + 1);
        const std::string& channel = eventChannels()[static_cast<unsigned char>(line[1]) % eventChannels().size()];
        const std::size_t space = line.find(' ', 2);
        std::string action = line.substr(2, space == std::string::npos ? std::string::npos : space - 2);
        std::string data = space == std::string::npos ? std::string() : line.substr(space + 1);
        if (action.empty() || action.find('\0') != std::string::npos || data.find('\0') != std::string::npos)
            continue;
        lines.push_back({publisher, channel, std::move(action), std::move(data)});
    }

    // A fresh routing state for every input: the bus's host resets the logic.
    const MinEvent reset{"#eb.logic", "reset", nullptr, nullptr};
    vokcentralservices::publishAsHost(rig->bus, reset);
    rig->settle();
    rig->check();
    for (const Line& line : lines) {
        if (line.publisher < rig->modules.size())
            rig->modules[line.publisher]->publish(line.channel, line.action, line.data);
    }
    rig->settle();
    rig->check();

    // The same announcements from the stranger, after a reset: no module hears of any (its own
    // resets and unknown control actions only draw errors).
    vokcentralservices::publishAsHost(rig->bus, reset);
    rig->stranger->publish("#eb.logic", "reset", "");
    for (const Line& line : lines)
        rig->stranger->publish(line.channel, line.action, line.data);
    rig->settle();
    for (Module* module : rig->modules) {
        for (const auto& delivery : module->take()) {
            std::fprintf(stderr, "stranger reached %s %s\n", delivery[0].c_str(), delivery[1].c_str());
            std::abort();
        }
    }
    return 0;
}
