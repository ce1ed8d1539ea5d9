#pragma once
// Helpers shared by the ads SDK's tests.
#include "sdk/vokads/core/AdvertisingBase.h"
#include "sdk/vokads/core/Helpers.h"
#include "sdk/vokads/mediation/MediationClient.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace vokads::test {

// JSON text the test wrote itself; a typo fails the test instead of crashing it.
inline Json parse(const char* text)
{
    std::optional<Json> parsed = jsonFromString(text);
    EXPECT_TRUE(parsed.has_value()) << text;
    return parsed.value_or(Json(nullptr));
}

// A delegate that keeps every placement event; `last()` writes the latest one as
// "<ad type> <placement> <status> <network>", with " <code> <message>" for an error.
class PlacementEventLog : public AdvertisingDelegate {
public:
    std::vector<VokAdsPlacementEvent> events;
    void onPlacementEvent(const VokAdsPlacementEvent& event) override { events.push_back(event); }
    std::string last() const
    {
        if (events.empty())
            return "";
        const VokAdsPlacementEvent& e = events.back();
        return e.advertisementType + " " + e.placement + " " + e.status + " " + e.mediationNetwork +
               (e.error ? " " + std::to_string(e.error->code) + " " + e.error->message : "");
    }
};

// A mediation client the test drives by hand: loads are recorded, readiness is set by the test
// and callbacks are made by the test.
class ManualClient : public IMediationClient {
public:
    std::vector<std::string> loads;
    std::map<std::string, bool> ready;
    std::string userId;
    std::map<std::string, std::string> extras;
    std::vector<std::pair<std::string, std::string>> shows;  // placement name, custom data
    int debugger = 0;

    std::map<std::string, bool> privacy;
    std::map<std::string, std::string> metadata;
    bool started = false;

    void start(const std::string&) override { started = true; }
    bool isStarted() const override { return started; }
    void setMetaData(const std::string& key, const std::string& value) override { metadata[key] = value; }
    void setPrivacyFlag(const std::string& name, bool value) override { privacy[name] = value; }
    void setExtraParameter(const std::string& key, const std::string& value) override { extras[key] = value; }
    void setUserId(const std::string& id) override { userId = id; }
    bool isReady(const std::string& adUnit) const override
    {
        auto found = ready.find(adUnit);
        return found != ready.end() && found->second;
    }
    void load(const std::string& adUnit, const std::string&, std::weak_ptr<IMediationListener>) override
    {
        loads.push_back(adUnit);
    }
    void show(const std::string&, const std::string& placement, const std::string& customData) override
    {
        shows.emplace_back(placement, customData);
    }
    void showMediationDebugger() override { ++debugger; }
};

} // namespace vokads::test
