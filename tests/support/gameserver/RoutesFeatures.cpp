/*
 * Registers the feature replies, nearly all of them fixed texts that AddCheckedJsonRoute puts
 * behind the common-value check. Only the boost purchase looks further into the request, and it
 * stores nothing, so repeating a purchase gets the same answer.
 */
#include "gameserver/RoutesFeatures.h"

#include <string>

#include "gameserver/GameServer.h"

namespace TavoTest {

namespace {

// The handler keeps its own copy of the JSON, because it runs long after the caller's argument is
// gone.
void AddCheckedJsonRoute(GameServer& server, const std::string& path, std::string json)
{
    server.AddRoute(path, [json](const ServerRequest& request, GameServer& s) {
        if (!s.CheckCommonParams(request))
            return UnexpectedRequest();
        return ServerReply::Json(json);
    });
}

} // namespace

void AddFeatureRoutes(GameServer& server)
{
    AddCheckedJsonRoute(server, "iosStandAlone/getBoostV2Configs.php",
                        R"({"result":"success","configs":[{"id":"b1","levels":3}]})");
    server.AddRoute("kruspV2/manageBoost.php", [](const ServerRequest& request, GameServer& s) {
        if (!s.CheckCommonParams(request) || !request.HasParam("action"))
            return UnexpectedRequest();
        // This refusal carries both "error_code" 100 and "resultCode" 7, two separate numbers for
        // the client to keep apart.
        if (request.Param("boost_id") == "locked")
            return ServerReply::Json(R"({"result":"error","error_code":100,"reason":"funds","resultCode":7})");
        // The level is the request's own "toLevel" echoed as text: "3" comes back as "level":"3".
        return ServerReply::Json(R"({"result":"success","level":")" + request.Param("toLevel") +
                                 R"(","toasters":[{"id":"boost"}]})");
    });
    AddCheckedJsonRoute(server, "kruspV2/getBoostProgress.php", R"({"result":"success","boostsV2":{"b1":2}})");
    AddCheckedJsonRoute(server, "kruspV2/resetBoost.php", R"({"result":"success","coins":10,"boostsV2":{}})");
    AddCheckedJsonRoute(server, "kruspV2/getQuests.php",
                        R"({"result":"success","user_id":"q-77","quests":[{"id":"q1"}],"questProgress":{}})");
    AddCheckedJsonRoute(server, "kruspV2/resetHighScore.php", R"({"result":"success"})");
}

} // namespace TavoTest
