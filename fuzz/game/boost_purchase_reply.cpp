// fuzz-deps: krusp_boosts krusp_data
// A boost unlock or upgrade answered with any reply: the purchase is paid from the wallet, sent
// as the manage-boost request through the network layer, and the reply (any status, content type
// and body) goes through the task into the purchase managers, the wallet and the player's data.
// Whatever the reply, the request ends, nothing stays held, and a reply that names no wallet
// leaves the balance either paid (a success) or given back exactly once.
//
// Input: a selector byte (bit 0: an upgrade of the owned boost, else an unlock by cost), then an
// exchange (two bytes of reply shape, then the body).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "fuzz/support/FuzzHttpReply.h"
#include "fuzz/support/FuzzScratch.h"
#include "TavoAppFramework/core/Buffer.h"
#include "TavoAppFramework/core/MessageDispatcher.h"
#include "game/data/PlayerDataCache.h"
#include "game/features/boosts/BoostManager.h"
#include "game/features/boosts/BoostPurchaseManagers.h"
#include "game/features/boosts/BoostServices.h"
#include "game/features/store/CurrencyManager.h"
#include "game/net/requests/BoostTasks.h"

namespace {

constexpr int32_t kCoins = 0;
constexpr int64_t kBalance = 1000;

// Two boosts: "Timer" owned at level 1 with one upgrade step for 400 coins, and "Shaker" unlocked
// for 900 coins.
const char* Document()
{
    return R"({"configs": [
  {"Root": {
    "Id": {"String": {"value": "Timer"}},
    "Parameters": {"Array": {"value": [{"P": {"name": "time", "value": 300}}]}},
    "Upgrade": {"Array": {"value": [
      {"L": {"cost": {"Cost": {"type": {"S": {"value": "coins"}}, "value": {"I": {"value": 400}}}}}}]}},
    "Activation": {"Array": {"value": [{"A": {"event": {"String": {"value": "GameBegin"}}, "value": {"Array": {"value": []}}}}]}},
    "Actions": {"Array": {"value": [{"ActionAddExtraTimeAtGameEnd": {"time": {"LocalProperties": {"value": "time"}}}}]}}}},
  {"Root": {
    "Id": {"String": {"value": "Shaker"}},
    "Unlock": {"cost": {"Cost": {"type": {"S": {"value": "coins"}}, "value": {"I": {"value": 900}}}}},
    "Upgrade": {"Array": {"value": [
      {"L": {"cost": {"Cost": {"type": {"S": {"value": "coins"}}, "value": {"I": {"value": 20}}}}}}]}},
    "Activation": {"Array": {"value": [{"A": {"event": {"String": {"value": "Click"}}, "value": {"Array": {"value": []}}}}]}},
    "Actions": {"Array": {"value": [{"ActionScrambleDudu": {}}]}}}}
]})";
}

// The manage requests go out as the real task over the input's exchange.
class ExchangeBoostRequests : public Tavo::IBoostRequests {
public:
    bool IsNetworkReachable() const override { return true; }
    void StartManageBoost(const std::string& id, bool upgrade, bool skill, Tavo::IBoostResponseHandler& handler) override
    {
        task = std::make_unique<Tavo::VXManageBoostTask>(&net->manager, net->urls, *host, handler, id, upgrade, skill);
    }
    void StartProgressFetch() override {}

    FuzzNetExchange* net = nullptr;
    Tavo::IBoostHost* host = nullptr;
    std::unique_ptr<Tavo::VXManageBoostTask> task;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string folder = [] {
        const std::string path = FuzzScratchPath("boost_purchase_reply");
        std::filesystem::create_directories(path + "/userdata");
        QZ::Messaging::CreateDispatcher();
        return path;
    }();
    return RunFuzzNetExchange(data, size, [](FuzzNetExchange& net, std::uint8_t selector) {
        Tavo::PlayerDataCache playerData(nullptr);
        Tavo::PlayerDataBoosts player(playerData, nullptr);
        Tavo::CurrencyManager currency;
        currency.SetBalance(kCoins, kBalance);
        Tavo::BoostManager boosts;
        Tavo::BoostNetHost host(boosts, {});
        ExchangeBoostRequests requests;
        requests.net = &net;
        requests.host = &host;
        Tavo::BoostManagerServices services;
        services.player = &player;
        services.currency = &currency;
        services.requests = &requests;
        services.documentsFolder = folder;
        services.readShippedConfig = [](Tavo::Buffer& out) {
            const std::string text = Document();
            out.SetDataBytes(text.data(), text.size());
            return true;
        };
        boosts.SetServices(services);
        boosts.SetReloadFlag();
        if (!boosts.LoadCachedConfig())
            __builtin_trap();
        // The player owns the timer at level 1.
        Tavo::StructuredData owned;
        const std::string ownedText = R"({"boostsV2": {"Timer": 1}})";
        if (!ReadFuzzReply(reinterpret_cast<const std::uint8_t*>(ownedText.data()), ownedText.size(), owned))
            __builtin_trap();
        player.ApplyBoostReply(owned);

        const bool upgrade = (selector & 1) != 0;
        const int64_t cost = upgrade ? 400 : 900;
        if (upgrade)
            boosts.UpgradeBoost("Timer");
        else
            boosts.UnlockBoost("Shaker");
        if (!requests.task || currency.GetBalance(kCoins) != kBalance - cost)
            __builtin_trap();  // paid before it was sent
        net.RunToEnd(*requests.task);

        Tavo::BoostPurchaseManager& manager =
            upgrade ? static_cast<Tavo::BoostPurchaseManager&>(boosts.GetUpgradeManager())
                    : static_cast<Tavo::BoostPurchaseManager&>(boosts.GetUnlockManager());
        if (manager.IsRequestPending() || manager.IsHoldingSpend())
            __builtin_trap();
        // A reply that sets no balance leaves the spend paid or given back, nothing between.
        Tavo::StructuredData reply;
        Tavo::CurrencyManager probe;
        probe.SetBalance(kCoins, kBalance);
        const bool json =
            ReadFuzzReply(reinterpret_cast<const std::uint8_t*>(net.body.data()), net.body.size(), reply);
        if (json && reply.GetRoot() != nullptr)
            probe.UpdateBalancesFromServerJson(reply.GetRoot(), "probe", "probe", "probe", "", false);
        const int64_t balance = currency.GetBalance(kCoins);
        if (json && probe.GetBalance(kCoins) == kBalance && balance != kBalance && balance != kBalance - cost)
            __builtin_trap();
        for (const char* id : {"Timer", "Shaker"})
            (void)boosts.GetBoostLevel(id, Tavo::BoostManager::kLevelModeOwned);
        (void)boosts.FetchBoostProgressIfNeeded();
    });
}
