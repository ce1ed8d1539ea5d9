/*
 * Answers the game's ad and consent calls from public fields and writes down what was called, so a
 * test sets the fields first, runs the code, then reads the vectors. Neither class calls back by
 * itself: the ads listener is dropped, and the consent callback is only kept for the test to
 * invoke.
 */
#pragma once
// Test doubles of the game's ads tests.
#include "sdk/vokads/api/Advertising.h"
#include "sdk/vokcentralservices/api/ServiceInterfaces.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace Tavo::test {

// The ads component: records the custom properties, loads and shows it gets; the test says which
// ads are loaded.
class RecordingAds : public vokads::IAdvertising {
public:
    // One map for each setCustomProperties call, in call order, so repeated calls stay visible.
    std::vector<std::map<std::string, std::string>> properties;
    void setListener(std::shared_ptr<vokads::IAdvertisingListener>) override {}
    // "type/placement" of the loaded ads, and the calls made.
    std::set<std::string> loaded;
    std::vector<std::string> calls;
    // Reads only the set that the test fills; load() does not add to it. For type "a" and
    // placement "b" the test must insert "a/b".
    bool isLoaded(const std::string& type, const std::string& placement, const vokads::ValueMap&) override
    {
        return loaded.count(type + "/" + placement) != 0;
    }
    void load(const std::string& type, const std::string& placement, const vokads::ValueMap&) override
    {
        calls.push_back("load " + type + "/" + placement);
    }
    void show(const std::string& type, const std::string& placement, const vokads::ValueMap&) override
    {
        calls.push_back("show " + type + "/" + placement);
    }
    void onAdvertisementImpression(const std::string&, const std::string&, const vokads::ValueMap&) override {}
    void onAdvertisementClick(const std::string&, const std::string&, const vokads::ValueMap&) override {}
    void setUserIdentifier(const std::string&, const vokads::ValueMap&) override {}
    void discard(const std::string&, const std::string&, const vokads::ValueMap&) override {}
    void setCustomProperties(const vokads::ValueMap& values) override
    {
        std::map<std::string, std::string> entry;
        // Each value is read as a boolean and dereferenced without a check, so the code under test
        // must pass non-null values.
        for (const auto& [name, value] : values)
            entry[name] = value->asBool() ? "true" : "false";
        properties.push_back(entry);
    }
    std::shared_ptr<vokads::Reward> getReward(const std::string&, const std::string&) override { return nullptr; }
};

// The central services' consent flow, answered by the test.
class ScriptedConsent : public vokcentralservices::IConsent {
public:
    // Null until the code under test registers one.
    std::shared_ptr<Callback> callback;
    std::vector<std::string> shown;
    bool adult = true;
    bool targetedAdsSetting = false;
    void setCallback(std::shared_ptr<Callback> cb) override { callback = std::move(cb); }
    void show(const std::string& placement) override { shown.push_back(placement); }
    bool isTargetedAdsSettingAvailable() override { return targetedAdsSetting; }
    bool isKnownAdult() override { return adult; }
    bool isCmpConsentEnabled() override { return false; }
};

} // namespace Tavo::test
