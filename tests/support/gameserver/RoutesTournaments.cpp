/*
 * Registers two fixed JSON replies on the server passed in. Neither handler reads its request or
 * the server, so both answer the same whatever a caller sends.
 */
#include "gameserver/RoutesTournaments.h"

#include "gameserver/GameServer.h"

namespace TavoTest {

void AddTournamentRoutes(GameServer& server)
{
    server.AddRoute("kruspV2/getAllTournaments.php", [](const ServerRequest&, GameServer&) {
        return ServerReply::Json(R"({"result":"success","tournamentExpiry":900,"tournaments":[{"id":"weekly"}]})");
    });
    server.AddRoute("kruspV2/getTournamentProgress.php", [](const ServerRequest&, GameServer&) {
        return ServerReply::Json(
            R"({"result":"success","user_id":"u-server","tournaments":[{"id":"weekly","score":"1200"}],"toasters":[]})");
    });
}

} // namespace TavoTest
