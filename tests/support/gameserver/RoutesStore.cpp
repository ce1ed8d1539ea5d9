/*
 * Answers receipt validation and rewarded-video tracking by looking at the request alone. Nothing
 * is booked, so sending the same receipt or reward twice gets the same totals and counts.
 */
#include "gameserver/RoutesStore.h"

#include <string>

#include "gameserver/GameServer.h"

namespace TavoTest {

void AddStoreRoutes(GameServer& server)
{
    auto validate = [](const ServerRequest& request, GameServer&) {
        // The receipt travels in the JSON body, never in the query.
        if (request.InQuery("receipt") || request.body.find("\"receipt\"") == std::string::npos)
            return UnexpectedRequest();
        // Matches the text anywhere in the body, so it must not occur in a request meant to
        // succeed.
        if (request.body.find("bad-receipt") != std::string::npos)
            return RefusedByTheTest();
        // The order "unknown" carries no reward, between one that grants coins and one that grants
        // a spin board.
        return ServerReply::Json(R"({"result":"success","corvaneId":"cv-9",
            "wallet":{"coins":1500,"spins":12},
            "inventory":{"uberGemGrants":{"flame":2}},
            "transactions":[{"order_id":"order-1","coins":500},{"order_id":"unknown"},
                            {"order_id":"order-2","spinBoard":{"id":"premium"}}],
            "toasters":[{"id":"t"}]})");
    };
    server.AddRoute("iosUniversal/validateReciptV2.php", validate);
    server.AddRoute("iosStandAlone/validateRecipt.php", validate);

    // Rewarded videos: the board "capped" has reached its daily cap.
    server.AddRoute("kruspV2/trackAd.php", [](const ServerRequest& request, GameServer&) {
        // A daily spin on board "b1" reports its usage as "dailySpin":{"boardId":"b1","count":5};
        // every other placement reports "freeCoins" with the count as text.
        const bool daily = request.Param("placement") == "DAILYSPIN";
        const std::string usage = daily ? R"("dailySpin":{"boardId":")" + request.Param("boardId") + R"(","count":5})"
                                        : std::string(R"("freeCoins":{"count":"3"})");
        const bool capped = request.Param("boardId") == "capped" || request.Param("placement") == "FREECOINS";
        // Each branch closes the quote opened before it: capped gives
        // {"result":"error","error_code":103,"usage":...}, otherwise
        // {"result":"success","usage":...}.
        return ServerReply::Json(std::string("{\"result\":\"") + (capped ? "error\",\"error_code\":103" : "success\"") +
                                 ",\"usage\":{" + usage + "}}");
    });
}

} // namespace TavoTest
