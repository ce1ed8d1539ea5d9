// fuzz-deps: krusp_ingame krusp_net krusp_liveops tavo_reflection
// The server's finisher and gem-character replies from any bytes, through the network layer and
// their cache-first tasks into the finisher configuration, and then into the decisions the round
// makes of them: each finisher's ".decision" tree evaluated by the targeting language against the
// round's figures, and the
// offer's choice. A decision must answer the same both times it is asked, an offered id must be
// one the reply described, and the bytes read as a gem character's meter condition must give a
// meter that answers without failing.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "fuzz/support/FuzzHttpReply.h"
#include "fuzz/support/FuzzScratch.h"
#include "fuzz/support/FuzzTaskReply.h"
#include "game/ingame/finisher/FinisherConfig.h"
#include "game/ingame/finisher/FinisherConfigProbe.h"
#include "game/features/liveops/targeting/DecisionManager.h"
#include "game/features/liveops/targeting/TargetingValues.h"
#include "game/ingame/finisher/FinisherDecision.h"
#include "game/net/requests/CachedConfigTasks.h"

namespace {

class FinisherHost final : public Tavo::IFinisherConfigHost {
public:
    explicit FinisherHost(std::string folder) : mFolder(std::move(folder)) {}
    std::string DocumentsFolder() const override { return mFolder; }
    bool IsFinisherSwitchOn() const override { return true; }
    void LoadFinisherConfig(const Tavo::StructuredData& document, int kind) override
    {
        const int32_t channel =
            kind == kGemCharacters ? Tavo::FinisherConfig::kCharacterChannel : Tavo::FinisherConfig::kFinisherChannel;
        config.Parse(document, channel);
        ++loads;
    }
    void DeletePendingContentGroups() override {}

    Tavo::FinisherConfig config;
    int loads = 0;

private:
    std::string mFolder;
};

// The round's figures and the player's, fixed, so that every decision answers the same each time.
void SetFixedSources()
{
    Tavo::Finisher::DecisionSources sources;
    sources.highScore = [] { return int64_t{250000}; };
    sources.boostUsed = [] { return true; };
    sources.tournamentActive = [] { return false; };
    sources.gamesPlayed = [] { return 42; };
    sources.lifetimeSpent = [] { return 9.99; };
    sources.balance = [](int32_t currency) { return int64_t{currency} * 1000; };
    sources.serverParameter = [](const std::string& key) { return key; };
    sources.nowSeconds = [] { return int64_t{1700000000}; };
    Tavo::Finisher::DecisionHelper::GetInstance().SetEngine(nullptr);
    Tavo::Finisher::DecisionHelper::GetInstance().SetSources(sources);
    Tavo::RegisterTargetingConditions();
    Tavo::TargetingValueSource values;
    values.currentScore = [] { return int64_t{123456}; };
    values.highScore = [] { return int64_t{250000}; };
    values.isBoostUsed = [] { return true; };
    values.lifetimeGamesPlayed = [] { return int64_t{42}; };
    values.lifetimeSpend = [] { return 9.99; };
    values.currencyBalance = [](int currency) { return int64_t{currency} * 1000; };
    values.serverParameter = [](const std::string& key) { return key; };
    values.now = [] { return 1.7e9; };
    Tavo::SetTargetingValueSource(values);
}

void RunFinisherReply(FuzzNetExchange& net, bool characters)
{
    static const std::string folder = FuzzScratchPath("finisher_decision_replies");
    // Each input starts without a cached configuration, so that no input depends on the one before.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    FinisherHost host(folder);
    if (characters) {
        Tavo::VXGetCharacterConfig task(&net.manager, net.urls, host);
        (void)net.RunToEnd(task);
    } else {
        Tavo::VXGetFinisherConfig task(&net.manager, net.urls, host);
        (void)net.RunToEnd(task);
    }
    // The cache is applied once, whatever the ending; without a cache there is nothing to apply.
    if (host.loads > 1)
        __builtin_trap();
    Tavo::ProbeFinisherConfig(host.config);

    for (const auto& descriptor : host.config.GetDescriptors()) {
        if (!descriptor->hasDecision)
            continue;
        const bool first = Tavo::DecisionManager::EvaluateText(descriptor->decisionJson);
        if (Tavo::DecisionManager::EvaluateText(descriptor->decisionJson) != first)
            __builtin_trap();
    }
    const auto everyArt = [](const std::string&) { return true; };
    const auto decide = [](const std::string& decision) { return Tavo::DecisionManager::EvaluateText(decision); };
    for (const bool dailyChallenge : {false, true}) {
        const auto ids = host.config.GetAvailableFinisherIds(1700000000, dailyChallenge, everyArt, decide);
        if (characters && !ids.empty())
            __builtin_trap();
        for (const std::string& id : ids)
            if (host.config.FindDescriptor(id) == nullptr)
                __builtin_trap();
        if (host.config.GetAvailableFinisherIds(1700000000, dailyChallenge, everyArt, decide) != ids)
            __builtin_trap();
    }
    // Without art nothing is offered, whatever the decisions say.
    if (!host.config.GetAvailableFinisherIds(1700000000, false, [](const std::string&) { return false; }, decide).empty())
        __builtin_trap();
}

// The body as a decision tree and as a gem character's meter condition, read straight.
void RunDecisionText(const std::string& body)
{
    const bool first = Tavo::DecisionManager::EvaluateText(body);
    if (Tavo::DecisionManager::EvaluateText(body) != first)
        __builtin_trap();
    Tavo::StructuredData condition;
    std::string text = body;
    if (!Tavo::JsonReader().Parse(text.data(), text.data() + text.size(), condition, nullptr))
        return;
    const auto meter = Tavo::CharacterDecisionLogic::Parse(condition.GetRoot());
    if (!meter)
        return;
    meter->Start();
    const bool reached = meter->IsReached();
    if (meter->IsReached() != reached)
        __builtin_trap();
    (void)meter->GetProgressPercent();
    (void)meter->Describe();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool fixed = (SetFixedSources(), true);
    (void)fixed;
    return RunFuzzNetExchange(data, size, [](FuzzNetExchange& net, std::uint8_t selector) {
        switch (selector % 3) {
        case 0: RunFinisherReply(net, false); break;
        case 1: RunFinisherReply(net, true); break;
        default: RunDecisionText(net.body); break;
        }
    });
}
