/*
 * Serves the message list and the clearing of messages, each with one handler under both login
 * paths. Clearing removes nothing from the list, which stays the same.
 */
#include "gameserver/RoutesMessages.h"

#include <string>

#include "gameserver/GameServer.h"

namespace TavoTest {

void AddMessageCenterRoutes(GameServer& server)
{
    auto list = [](const ServerRequest&, GameServer&) {
        return ServerReply::Json(R"({"result":"success","messages":[{"id":"m1","tab":1}]})");
    };
    server.AddRoute("iosUniversal/getMessageCenterList.php", list);
    server.AddRoute("iosStandAlone/getMessageCenterList.php", list);
    auto clear = [](const ServerRequest& request, GameServer&) {
        // The quotes are part of the search, so an id such as "unlocked" does not match, while
        // ["m1","locked"] does.
        if (request.Param("removeAll").find("\"locked\"") != std::string::npos)
            return ServerReply::Json(R"({"result":"fail"})");
        return ServerReply::Json(R"({"result":"success","removed":true})");
    };
    server.AddRoute("iosUniversal/ClearMessages.php", clear);
    server.AddRoute("iosStandAlone/ClearMessages.php", clear);
}

} // namespace TavoTest
