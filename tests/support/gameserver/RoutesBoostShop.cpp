/*
 * Runs a small shop whose wallet, levels and progress persist between requests in one shared
 * BoostShop. Each handler captures the shared_ptr, which keeps the shop alive as long as its
 * route, and the shop's mutex is held while the state is read or changed. Manage decides and books
 * purchases; ShopState puts the resulting wallet and levels into both purchase and progress
 * replies.
 */
#include "gameserver/RoutesBoostShop.h"

#include "gameserver/GameServer.h"

namespace TavoTest {

namespace {

// The wallet and the levels, as members to append to a reply object.
std::string ShopState(const BoostShop& shop)
{
    // Each member begins with a comma, so the result must follow a member already written. A
    // wallet of coins 50 and a level 2 for "b1" give ,"coins":50,"boostsV2":{"b1":2}.
    std::string text;
    for (const auto& [key, amount] : shop.wallet)
        text += ",\"" + key + "\":" + std::to_string(amount);
    text += ",\"boostsV2\":{";
    bool first = true;
    for (const auto& [id, level] : shop.levels) {
        text += std::string(first ? "" : ",") + "\"" + id + "\":" + std::to_string(level);
        first = false;
    }
    return text + "}";
}

// Reads the shop without locking, so the caller must already hold the mutex.
std::string ShopReply(const BoostShop& shop, const std::string& result, int code, const std::string& reason)
{
    return "{\"result\":\"" + result + "\",\"resultCode\":" + std::to_string(code) + ",\"reason\":\"" + reason +
           "\"" + ShopState(shop) + "}";
}

ServerReply Manage(const ServerRequest& request, BoostShop& shop)
{
    // Held from the first check to the finished reply, so two simultaneous purchases cannot both
    // pass the funds check on the same coins.
    std::lock_guard<std::mutex> lock(shop.mutex);
    const std::string id = request.Param("boost_id");
    const bool upgrade = request.Param("action") == "upgrade";
    // Looking with count first keeps a refused request from adding a level 0 entry, which would
    // then appear in "boostsV2".
    const int level = shop.levels.count(id) ? shop.levels[id] : 0;
    BoostShop::Price price;
    if (upgrade) {
        if (level < 1)
            return ServerReply::Json(ShopReply(shop, "failed", 3, "locked"));
        // Compared as text: at level 1 only "2" passes, not "02".
        if (request.Param("toLevel") != std::to_string(level + 1))
            return ServerReply::Json(ShopReply(shop, "failed", 2, "out of sync"));
        const std::vector<BoostShop::Price>& steps = shop.upgradePrices[id];
        // With two prices, level 1 pays steps[0], level 2 pays steps[1], and level 3 is the
        // maximum. A boost without a price list is at its maximum from level 1. The test must
        // precede the indexing below.
        if (static_cast<size_t>(level) > steps.size())
            return ServerReply::Json(ShopReply(shop, "success", 201, "max level"));
        price = steps[static_cast<size_t>(level - 1)];
    } else {
        if (level > 0)
            return ServerReply::Json(ShopReply(shop, "success", 201, "already unlocked"));
        // Any other "unlockType" leaves the amount at 0, which makes the unlock free.
        if (request.Param("unlockType") == "cost")
            price = shop.unlockPrices[id];
    }
    // Checked before anything is charged or raised, so a refusal leaves balances and levels as
    // they were.
    if (price.amount > 0 && shop.wallet[price.currency] < price.amount)
        return ServerReply::Json(ShopReply(shop, "failed", 4, "funds"));
    if (price.amount > 0)
        shop.wallet[price.currency] -= price.amount;
    shop.levels[id] = level + 1;
    return ServerReply::Json(ShopReply(shop, "success", 200, ""));
}

} // namespace

void AddBoostShopRoutes(GameServer& server, std::shared_ptr<BoostShop> shop)
{
    server.AddRoute("kruspV2/manageBoost.php", [shop](const ServerRequest& request, GameServer& s) {
        if (!s.CheckCommonParams(request) || !request.HasParam("boost_id") || !request.HasParam("action"))
            return UnexpectedRequest();
        return Manage(request, *shop);
    });
    server.AddRoute("iosStandAlone/getBoostV2Configs.php", [shop](const ServerRequest& request, GameServer& s) {
        if (!s.CheckCommonParams(request))
            return UnexpectedRequest();
        std::lock_guard<std::mutex> lock(shop->mutex);
        return ServerReply::Json(shop->configDocument);
    });
    server.AddRoute("kruspV2/getBoostProgress.php", [shop](const ServerRequest& request, GameServer& s) {
        if (!s.CheckCommonParams(request))
            return UnexpectedRequest();
        std::lock_guard<std::mutex> lock(shop->mutex);
        std::string progress;
        for (const auto& [id, count] : shop->progress)
            progress += std::string(progress.empty() ? "" : ",") + "\"" + id + "\":" + std::to_string(count);
        return ServerReply::Json("{\"result\":\"success\"" + ShopState(*shop) + ",\"user_boostsV2_progress\":{" +
                                 progress + "}}");
    });
}

} // namespace TavoTest
