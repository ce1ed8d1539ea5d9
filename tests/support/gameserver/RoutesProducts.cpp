/*
 * Serves a fixed product catalogue and a fixed offerwall reward, each behind its own request
 * check.
 */
#include "gameserver/RoutesProducts.h"

#include "gameserver/GameServer.h"

namespace TavoTest {

void AddProductRoutes(GameServer& server)
{
    server.AddRoute("kruspV2/getProducts.php", [](const ServerRequest& request, GameServer& s) {
        if (!s.CheckCommonParams(request) || !request.HasParam("countryCode"))
            return UnexpectedRequest();
        // Prices are text, including the free chest's cost of "0", while "amount" is a number.
        return ServerReply::Json(R"({"result":"success","freeChestDuration":3600,
            "products":[{"sku":"coins.small","price":"0.99","type":"coins","groups":[{"name":"REGULAR","skus":[
              {"sku":"small","type":"coins","price_usd":"0.99","amount":100},
              {"sku":"free","type":"chest","cost":[{"currencyType":"currency1","price":"0"}]}]}]}],
            "groups":[{"id":"g1"}]})");
    });

    server.AddRoute("kruspV2/getOfferwallReward.php", [](const ServerRequest& request, GameServer& s) {
        // This route tests the checksum alone, not the common values; the reward comes back as the
        // text "25".
        if (!s.ChecksumMatches(request))
            return UnexpectedRequest();
        return ServerReply::Json(R"({"result":"success","currency3":"25"})");
    });
}

} // namespace TavoTest
