#include "gameserver/RoutesProducts.h"

#include "gameserver/GameServer.h"

namespace TavoTest {

void AddProductRoutes(GameServer& server)
{
    server.AddRoute("kruspV2/getProducts.php", [](const ServerRequest& request, GameServer& s) {
        if (!s.CheckCommonParams(request) || !request.HasParam("countryCode"))
            return ServerReply::Error(101);
        return ServerReply::Json(R"({"result":"success","products":[{"sku":"coins.small","price":"0.99"}],
            "groups":[{"id":"g1"}]})");
    });

    server.AddRoute("kruspV2/getOfferwallReward.php", [](const ServerRequest& request, GameServer& s) {
        if (!s.ChecksumMatches(request))
            return ServerReply::Error(101);
        return ServerReply::Json(R"({"result":"success","currency3":"25"})");
    });
}

} // namespace TavoTest
