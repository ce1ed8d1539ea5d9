/*
 * Serves both report routes through one handler, which turns away malformed requests first, then
 * the refusal a test asks for, and otherwise sends one constant player state.
 */
#include "gameserver/RoutesUserReport.h"

#include "gameserver/GameServer.h"

namespace TavoTest {

const std::string& UserReportFixtureReply()
{
    // The player state mixes numbers with numeric strings, and three of its four leaderboard
    // entries are irregular: a numeric id, an empty id and a bare string.
    static const std::string reply = R"({
  "result": "success",
  "coins": 1200, "currency1": 3,
  "xp": "4500",
  "high_score": 98000,
  "showRMA": "2",
  "inventory": {"uberGemGrants": {"flame": 1}},
  "starCats": "14",
  "eventPageUrl": "https://events.example/page",
  "tour_leaderboards": [
    {"tourId": "t-known", "status": "REJECTED", "reason": "late", "leaderboard": [{"id": "p1"}]},
    {"tourId": 77, "status": "rejected"},
    {"tourId": "", "status": "REJECTED"},
    "not an entry"
  ],
  "toasters": [{"id": "welcome"}]
})";
    return reply;
}

void AddUserReportRoutes(GameServer& server)
{
    auto update = [](const ServerRequest& request, GameServer& s) {
        // Runs before the refusal check, so a "refused" txn sent without POST is still answered as
        // unexpected.
        if (request.method != "POST" || !request.HasParam("txn") || !s.CheckCommonParams(request))
            return UnexpectedRequest();
        if (request.Param("txn") == "refused")
            return RefusedByTheTest();
        return ServerReply::Json(UserReportFixtureReply());
    };
    server.AddRoute("iosStandAlone/updateUser.php", update);
    server.AddRoute("iosUniversal/updateUserV2.php", update);
}

} // namespace TavoTest
