#pragma once

// A tournament controller on fake clocks (the app's and the steady call clock) that records what it
// sends, and tournament records
// built from short JSON texts.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/features/tournaments/TourController.h"
#include "TavoAppFramework/reflection/data/StructuredData.h"
#include "TavoAppFramework/reflection/json/JsonReader.h"

namespace TourTest {

inline Tavo::StructuredData Json(const std::string& text)
{
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    Tavo::StructuredData data;
    Tavo::JsonReader reader;
    EXPECT_TRUE(reader.Parse(buffer.data(), buffer.data() + text.size(), data, nullptr)) << text;
    return data;
}

// A valid tournament object; extra members (text starting with a comma) override the defaults.
inline std::string TourJson(const std::string& id, int64_t start, int64_t end, const std::string& extra = "")
{
    // The reader keeps the first of repeated members, so the extra members go first.
    const std::string first = extra.empty() ? std::string() : extra.substr(1) + ",";
    return "{" + first + R"("tournamentId":")" + id + R"(","name":"Tour )" + id + R"(","description":"d","startTime":)" +
           std::to_string(start) + R"(,"endTime":)" + std::to_string(end) +
           R"(,"ruleSet":{"gameDurationSeconds":60},"rewardTiers":[{"minRank":1,"maxRank":3,"reward":{"sku":"chest","type":"coins","amount":100}}]})";
}

inline std::string CatalogueJson(const std::vector<std::string>& tours, const std::string& extra = "")
{
    std::string text = R"({"result":"success")" + extra + R"(,"tournaments":[)";
    for (size_t i = 0; i < tours.size(); ++i) text += (i ? "," : "") + tours[i];
    return text + "]}";
}

struct Sent {
    int id;
    std::string payload;
};

class FakeTourWorld {
public:
    FakeTourWorld()
    {
        Tavo::TourServices services;
        services.clock = [this] { return now; };
        services.callClock = [this] { return callNow; };
        services.listsShown = [this] { return listsShown; };
        services.send = [this](int id, const std::string& payload) { sent.push_back({id, payload}); };
        services.crashValue = [this](const std::string& key, const std::string& value) { crash.emplace_back(key, value); };
        services.tournamentsEnabled = [this] { return enabled; };
        services.networkAvailable = [this] { return network; };
        services.clientConfigReceived = [this] { return configReceived; };
        services.trackerUserId = [this] { return userId; };
        services.platformId = [] { return std::string("platform-7"); };
        services.gameState = [this] { return gameState; };
        services.requestCatalogue = [this] { ++catalogueRequests; return true; };
        services.requestProgress = [this](const std::string& user) {
            progressRequests.push_back(user);
            asked.push_back("progress");
            return true;
        };
        services.userReportQueued = [this] { return reportQueued; };
        services.userReportNeedsFlush = [this] { return reportUnsent; };
        services.flushUserReports = [this] {
            asked.push_back("report");
            reportQueued = true;
        };
        services.refreshBoostProgress = [this] { ++boostRefreshes; };
        services.warnLoadoutTourEnded = [this](const std::string& name) { loadoutWarnings.push_back(name); };
        services.frontViewName = [this] { return frontView; };
        services.warnNetworkLost = [this](int oldStatus) {
            if (frontView != "BoostLoadOutView") return false;
            networkWarnings.push_back(oldStatus);
            return true;
        };
        services.applyRuleset = [this](const Tavo::ITourRulesetValues* rules) { applied.push_back(rules); };
        controller = std::make_unique<Tavo::TourController>(std::move(services));
    }

    int Count(int id) const
    {
        int n = 0;
        for (const auto& s : sent) n += s.id == id;
        return n;
    }
    std::vector<std::string> Payloads(int id) const
    {
        std::vector<std::string> out;
        for (const auto& s : sent)
            if (s.id == id) out.push_back(s.payload);
        return out;
    }
    void LoadCatalogue(const std::string& text)
    {
        auto reply = Json(text);
        controller->OnCatalogueReply(&reply);
    }
    void ReplyProgress(const std::string& text)
    {
        auto reply = Json(text);
        controller->OnProgressReply(userId, &reply);
    }
    Tavo::TourInfo& Tour(const std::string& id) { return *controller->GetTourCatalogue().GetTourInfo(id); }

    double now = 1000000;
    // The steady clock of real time the call frequencies count: apart from the app clock.
    double callNow = 5000;
    bool listsShown = true;
    bool enabled = true;
    bool network = true;
    int gameState = 6;
    std::string userId = "u1";
    std::vector<Sent> sent;
    std::vector<std::pair<std::string, std::string>> crash;
    int catalogueRequests = 0;
    std::vector<std::string> progressRequests;
    // The player's user report: queued to be sent, holding data the server lacks; and what was
    // asked of the server, in order ("report", "progress").
    bool configReceived = true;
    bool reportQueued = false;
    bool reportUnsent = false;
    std::vector<std::string> asked;
    int boostRefreshes = 0;
    std::vector<std::string> loadoutWarnings;
    std::string frontView = "BoostLoadOutView";
    std::vector<int> networkWarnings;  // the old status of each warning given
    std::vector<const Tavo::ITourRulesetValues*> applied;
    std::unique_ptr<Tavo::TourController> controller;
};

}  // namespace TourTest
