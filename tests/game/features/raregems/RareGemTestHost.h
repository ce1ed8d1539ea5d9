/*
 * Runs the tracker against a host held in memory, whose answers come from public fields and whose
 * outgoing calls end up in vectors. A test sets fields such as the group, the flags or the
 * balance, drives the tracker, and compares the recorded entries in call order. Coins are two
 * numbers: the balance, lowered by an accepted spend, and a pending amount that the tracker
 * adjusts; the display shows their sum. Random draws come from a queue the test fills, which makes
 * the offered gem predictable.
 */
#pragma once

// The rest of the game as the rare-gem tracker sees it: a catalogue group parsed from JSON, coins
// with a display deduction, and every message, report and art request written down.

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "TavoAppFramework/reflection/data/StructuredData.h"
#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "game/core/raregems/catalogue/RareGemConfig.h"
#include "game/core/raregems/catalogue/RareGemMenuGroup.h"
#include "game/features/raregems/IRareGemTrackerHost.h"
#include "game/features/raregems/RareGemMetrics.h"
#include "game/features/raregems/RareGemTracker.h"

namespace RareGemTest {

// The record of the downloaded gem "jade".
constexpr const char* kJadeConfig = R"({"harvest":{"title":"Jade Dragon","desc":"Breathe jade fire!"},
    "resources":{"2x":{"mainImage":"jade_main","harvestAnim":"jade_offer","gemRotation":"jade_spin"}}})";

// Delay draws and weight draws take from the same queue, so values must be queued in the order the
// tracker draws them. With an empty queue a delay is its lower bound and a weight draw is 0.
// Queued values are passed on as they are, without a check against the range asked for.
class QueuedRandom : public Tavo::IRareGemOfferRandom {
public:
    int64_t DrawOfferDelay(int64_t low, int64_t) override { return values.empty() ? low : Take(); }
    int64_t DrawWeight(int64_t) override { return values.empty() ? 0 : Take(); }
    // Needs a queue that isn't empty, since front and pop_front on an empty deque are undefined;
    // both draws check this first.
    int64_t Take() {
        const int64_t v = values.front();
        values.pop_front();
        return v;
    }
    std::deque<int64_t> values;
};

class FakeTrackerHost : public Tavo::IRareGemTrackerHost {
public:
    FakeTrackerHost() { UseGroup(kDefaultGroup); }

    // Gems "vozevor" (300), "zuvevadod" (500, 600, 700) and the downloaded gem "jade" (250).
    static constexpr const char* kDefaultGroup = R"({"name":"g","rare_gem_delays":{"min":0,"max":0},"rare_dudu":[
        {"id":"vozevor","cost":300,"weight":1},
        {"id":"zuvevadod","cost":500,"streak_price_one":600,"streak_price_two":700,"weight":3},
        {"id":"jade","title":"Jade","cost":250,"weight":0,"is_dynamic_gem":true}]})";

    // Replaces the active group with one parsed from JSON. Text that doesn't parse fails the test
    // and leaves the old group in place.
    void UseGroup(const std::string& json) {
        std::string copy = json;
        Tavo::StructuredData tree;
        Tavo::JsonReader reader;
        ASSERT_TRUE(reader.Parse(copy.data(), copy.data() + copy.size(), tree, nullptr));
        // Parsing starts from a fresh group, so no gem or delay of the previous one can remain.
        group = Tavo::RareGemMenuGroup();
        group.Parse(tree.GetRoot());
    }
    // Adds or replaces the downloaded record of a gem. A failed ASSERT leaves only this helper,
    // not the calling test; the id then maps to null, which GetRareGemConfig reports just like an
    // id never added.
    void AddConfig(const std::string& id, const std::string& json) {
        configs[id] = Tavo::ReadRareGemConfig(id, json, Tavo::RareGemConfig::kScreenClass2x);
        ASSERT_TRUE(configs[id]);
    }

    // The pointer leads to the host's own member, so a later UseGroup changes what it shows. Null
    // stands for having no active group.
    const Tavo::RareGemMenuGroup* GetActiveMenuGroup() override { return hasGroup ? &group : nullptr; }
    const Tavo::RareGemConfig* GetRareGemConfig(const std::string& id) override {
        auto it = configs.find(id);
        return it == configs.end() ? nullptr : it->second.get();
    }
    bool IsTutorialRunning() override { return tutorial; }
    bool IsDailyChallengeActive() override { return dailyChallenge; }
    std::string GetDailyChallengeGem() override { return dailyChallengeGem; }
    bool IsRareGemOfferUnlocked() override { return true; }
    bool GetHarvestLaunchFlagB() override { return launchFlagB; }
    // Counts each call, even when the flag was already off, so a test can tell one clearing from
    // several.
    void ClearHarvestLaunchFlags() override {
        launchFlagB = false;
        ++launchFlagClears;
    }
    bool IsFinisherAvailable(const std::string& id) override { return finishers.count(id) != 0; }
    bool ResourceFileExists(const std::string& name) override { return resourceFiles.count(name) != 0; }
    // Art requests become short texts in one common list, such as "load jade 2" here or "load
    // EXP_RAREGEM_VOZEVOR scaled" for a resource group, so that their order can be compared too.
    void LoadDynamicArt(const std::string& id, int32_t variant) override {
        art.push_back("load " + id + " " + std::to_string(variant));
    }
    void UnloadDynamicArt() override { art.push_back("unload dynamic"); }
    void LoadResourceGroup(const std::string& name, bool scaled) override {
        art.push_back("load " + name + (scaled ? " scaled" : ""));
    }
    void UnloadResourceGroup(const std::string& name) override { art.push_back("unload " + name); }
    void RefreshCharacter(const std::string&) override {}
    void DropCharacter(const std::string&) override {}
    // The amount may be negative: equipping a gem for 300 adds -300, and a balance of 2000 is then
    // displayed as 1700.
    void AddPendingCoins(int64_t amount) override { pendingCoins += amount; }
    // The attempt is written down before the check, so a refused spend appears in the list as
    // well. The pending amount isn't touched here: after a spend of 500 from 2000 the tracker has
    // to take back its own -500, or the display would show 1000 instead of 1500.
    bool SpendCoins(int64_t amount, const std::string& gem, const std::string& detail2,
                    const std::string& detail3) override {
        spends.push_back(std::to_string(amount) + " " + gem + " " + detail2 + " " + detail3);
        // As the wallet: a spend of nothing is refused.
        if (amount < 1 || amount > balance) return false;
        balance -= amount;
        return true;
    }
    int64_t GetCoinBalance() override { return balance; }
    void SendRareGemMessage(int32_t id, const void*) override { messages.push_back(id); }
    void SetPendingGrant(const Tavo::InventoryEntryKey& key) override { grant = key; }
    Tavo::InventoryEntryKey GetPendingGrant() override { return grant; }
    // Records the request only; the key set by SetPendingGrant stays as it was.
    void ConsumePendingGrant(const std::string& itemType, const std::string& gem) override {
        consumptions.push_back(itemType + " " + gem);
    }
    Tavo::RareGemReportContext GetReportContext() override { return context; }
    void SendRareGemReport(const Tavo::RareGemMetricsRecord& record) override { reports.push_back(record); }
    void TrackCustomEvent(int32_t type, const std::vector<std::pair<int32_t, std::string>>& values) override {
        events.emplace_back(type, values);
    }
    std::string GetAssetsBaseUrl() override { return "https://assets.example/"; }
    int32_t GetClientVersionCode() override { return 412; }
    Tavo::IRareGemOfferRandom& GetOfferRandom() override { return random; }

    // The coins the display shows.
    int64_t DisplayedCoins() const { return balance + pendingCoins; }

    Tavo::RareGemMenuGroup group;
    bool hasGroup = true;
    // The host owns the records, so a pointer handed out for a gem ends when AddConfig replaces
    // that gem's record or the map is cleared.
    std::map<std::string, std::unique_ptr<Tavo::RareGemConfig>> configs;
    bool tutorial = false;
    bool dailyChallenge = false;
    std::string dailyChallengeGem;
    bool launchFlagB = false;
    int launchFlagClears = 0;
    std::set<std::string> finishers;
    // Only vozevor has a resource group at the start, so equipping zuvevadod produces no load
    // entry.
    std::set<std::string> resourceFiles{"EXP_RAREGEM_VOZEVOR"};
    std::vector<std::string> art;
    int64_t balance = 2000;
    int64_t pendingCoins = 0;
    std::vector<std::string> spends;
    std::vector<int32_t> messages;
    Tavo::InventoryEntryKey grant;
    std::vector<std::string> consumptions;
    Tavo::RareGemReportContext context;
    std::vector<Tavo::RareGemMetricsRecord> reports;
    std::vector<std::pair<int32_t, std::vector<std::pair<int32_t, std::string>>>> events;
    QueuedRandom random;
};

}  // namespace RareGemTest
