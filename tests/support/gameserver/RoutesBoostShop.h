#pragma once

// A boost shop on the test game server: the server keeps the player's wallet, boost levels and
// unlock progress and prices unlocks and upgrades itself, as the real one does.
//
// "kruspV2/manageBoost.php" (replacing the feature routes' one) answers every request with the
// wallet ("coins", "currency1".."currency3") and the levels ("boostsV2"):
//   - a purchase already made: "success" with "resultCode" 201, nothing charged;
//   - an upgrade whose "toLevel" is not the next level: "failed", "resultCode" 2;
//   - an upgrade of a boost not unlocked: "failed", "resultCode" 3;
//   - a price above the wallet: "failed", "resultCode" 4;
//   - otherwise the price is taken and the level raised: "success".
// "kruspV2/getBoostProgress.php" answers the levels and "user_boostsV2_progress";
// "iosStandAlone/getBoostV2Configs.php" (replacing the feature routes' one) answers the shop's
// configuration document.

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "gameserver/GameServer.h"

namespace TavoTest {

struct BoostShop {
    struct Price {
        std::string currency;
        long long amount = 0;
    };
    std::mutex mutex;
    std::map<std::string, long long> wallet;
    std::map<std::string, int> levels;
    std::map<std::string, int> progress;
    std::map<std::string, Price> unlockPrices;
    // The price of the step from level n + 1 at index n.
    std::map<std::string, std::vector<Price>> upgradePrices;
    // The boost configuration reply, JSON text.
    std::string configDocument = R"({"result":"success","configs":[]})";
};

void AddBoostShopRoutes(GameServer& server, std::shared_ptr<BoostShop> shop);

} // namespace TavoTest
