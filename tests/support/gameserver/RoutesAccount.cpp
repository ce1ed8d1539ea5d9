/*
 * Registers fixed JSON replies for wallet, nickname and legal-tracker requests. The handlers keep
 * no state, and each one answers UnexpectedRequest unless CheckCommonParams accepts the request,
 * so a reply with data also shows that the client sent acceptable common values.
 */
#include "gameserver/RoutesAccount.h"

#include <string>

#include "gameserver/GameServer.h"

namespace TavoTest {

void AddAccountRoutes(GameServer& server)
{
    // One handler serves both login paths, so their replies cannot drift apart.
    // "updateQuestProgress" must be present, but its value is not looked at.
    auto wallet = [](const ServerRequest& request, GameServer& s) {
        if (!s.CheckCommonParams(request) || !request.HasParam("updateQuestProgress"))
            return UnexpectedRequest();
        return ServerReply::Json(R"({"result":"success","coins":700,"currency3":5,
            "inventory":{"uberGemGrants":{"flame":4}},"questProgress":{"q1":2}})");
    };
    server.AddRoute("iosStandAlone/getUserWallet.php", wallet);
    server.AddRoute("iosUniversal/getUserWallet.php", wallet);

    server.AddRoute("/events/storeName.php", [](const ServerRequest& request, GameServer& s) {
        if (!s.CheckCommonParams(request))
            return UnexpectedRequest();
        const std::string name = request.Param("userName");
        // "result" stays "success" even for a refused name, so the outcome has to be read from
        // "status" and "code".
        if (name == "taken")
            return ServerReply::Json(R"({"result":"success","status":"error","code":"3"})");
        if (name == "odd")
            return ServerReply::Json(R"({"result":"success","status":"error","code":9})");
        if (name == "numeric")
            return ServerReply::Json(R"({"result":"success","status":1,"code":"x"})");
        return ServerReply::Json(R"({"result":"success","status":"success","code":2})");
    });

    server.AddRoute("kruspV2/updateLegalTrackers.php", [](const ServerRequest& request, GameServer& s) {
        if (!s.CheckCommonParams(request))
            return UnexpectedRequest();
        return ServerReply::Json(R"({"result":"success"})");
    });
}

} // namespace TavoTest
