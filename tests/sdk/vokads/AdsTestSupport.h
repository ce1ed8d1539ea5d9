#pragma once
// Helpers shared by the ads SDK's tests.
#include "sdk/vokads/core/AdvertisingBase.h"
#include "sdk/vokads/core/Helpers.h"
#include "sdk/vokads/mediation/IronSourceClient.h"
#include "sdk/vokads/mediation/MediationClient.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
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
    // Provider id to the additional-consent answer the client knows.
    std::map<int, bool> additionalConsent;
    // The consent writes and checks in their order: "meta", "flag", "validateIntegration",
    // "adaptersDebug on" / "adaptersDebug off".
    std::vector<std::string> calls;

    void start(const std::string&) override { started = true; }
    bool isStarted() const override { return started; }
    void setMetaData(const std::string& key, const std::string& value) override
    {
        metadata[key] = value;
        calls.push_back("meta");
    }
    void setPrivacyFlag(const std::string& name, bool value) override
    {
        privacy[name] = value;
        calls.push_back("flag");
    }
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
    bool validateIntegration() override
    {
        calls.push_back("validateIntegration");
        return true;
    }
    void setAdaptersDebug(bool enabled) override { calls.push_back(enabled ? "adaptersDebug on" : "adaptersDebug off"); }
    std::optional<bool> additionalConsentStatus(int providerId) const override
    {
        auto found = additionalConsent.find(providerId);
        return found == additionalConsent.end() ? std::nullopt : std::optional<bool>(found->second);
    }
};

// The ironSource client, driven by hand: availability, caps and reward names are set by the
// test, calls are recorded, callbacks are made by the test through the listeners it was given.
class ManualIronSourceClient : public IIronSourceClient {
public:
    bool rewardedAvailable = false;
    bool interstitialHeld = false;
    std::set<std::string> cappedRewarded;
    std::set<std::string> cappedInterstitials;
    std::map<std::string, IronSourceRewardInfo> rewards;
    std::map<std::string, std::string> serverParameters;
    std::optional<std::string> dynamicUserId;
    std::vector<std::string> rewardedShows;
    std::vector<std::string> interstitialShows;
    int interstitialLoads = 0;
    int testSuites = 0;
    std::vector<std::string> adQualityUsers;
    std::vector<AdQualityRevenue> adQualityRevenues;
    std::weak_ptr<IIronSourceRewardedListener> rewarded;
    std::weak_ptr<IIronSourceInterstitialListener> interstitial;
    std::vector<std::weak_ptr<IIronSourceImpressionListener>> impressions;

    bool hasRewardedVideo() const override { return rewardedAvailable; }
    bool isRewardedVideoCapped(const std::string& name) const override { return cappedRewarded.count(name) > 0; }
    std::optional<IronSourceRewardInfo> rewardPlacementInfo(const std::string& name) const override
    {
        auto found = rewards.find(name);
        return found == rewards.end() ? std::nullopt : std::optional<IronSourceRewardInfo>(found->second);
    }
    void clearRewardedServerParameters() override { serverParameters.clear(); }
    void setRewardedServerParameters(const std::map<std::string, std::string>& parameters) override
    {
        serverParameters = parameters;
    }
    void setDynamicUserId(const std::string& id) override { dynamicUserId = id; }
    void showRewardedVideo(const std::string& name) override { rewardedShows.push_back(name); }
    bool hasInterstitial() const override { return interstitialHeld; }
    bool isInterstitialCapped(const std::string& name) const override { return cappedInterstitials.count(name) > 0; }
    void loadInterstitial() override { ++interstitialLoads; }
    void showInterstitial(const std::string& name) override { interstitialShows.push_back(name); }
    void openTestSuite() override { ++testSuites; }
    void setRewardedListener(std::weak_ptr<IIronSourceRewardedListener> listener) override { rewarded = listener; }
    void setInterstitialListener(std::weak_ptr<IIronSourceInterstitialListener> listener) override
    {
        interstitial = listener;
    }
    void addImpressionListener(std::weak_ptr<IIronSourceImpressionListener> listener) override
    {
        impressions.push_back(listener);
    }
    void removeImpressionListener(const IIronSourceImpressionListener*) override {}
    void setAdQualityUserId(const std::string& id) override { adQualityUsers.push_back(id); }
    void sendAdQualityRevenue(const AdQualityRevenue& revenue) override { adQualityRevenues.push_back(revenue); }

    void impression(const IronSourceImpression& record)
    {
        for (auto& weak : impressions)
            if (auto listener = weak.lock())
                listener->onImpression(record);
    }
};

} // namespace vokads::test
