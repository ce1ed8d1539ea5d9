#include "gameserver/NetRoutes.h"

namespace TavoTest {

namespace {

const char* const kNetRoutesServerTime = "kruspV2/getCurrentServerTime.php";
const char* const kNetRoutesDeleteAccount = "kruspV2/appleAccountDelete.php";

} // namespace

void AddNetRoutes(GameServer& server, NetRouteState& state)
{
    server.AddRoute(kNetRoutesServerTime, [&state](const ServerRequest& request, GameServer& s) {
        if (!s.CheckCommonParams(request)) {
            return ServerReply::Error(101);
        }
        std::lock_guard<std::mutex> lock(state.mutex);
        return ServerReply::Json(R"({"result":"success","currentServerTime":)" + std::to_string(state.serverTime) +
                                 "}");
    });
    server.AddRoute(kNetRoutesDeleteAccount, [](const ServerRequest& request, GameServer& s) {
        // The checksum proves nothing (it is a per-player constant); a real
        // server would verify an identity token. Here it only has to be there.
        if (!s.CheckCommonParams(request) || !request.HasParam("checksum")) {
            return ServerReply::Error(101);
        }
        return ServerReply::Json(R"({"result":"success","deletionTimestamp":1700000000})");
    });
}

} // namespace TavoTest
