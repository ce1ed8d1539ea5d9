/*
 * Registers the configuration replies under both the "iosUniversal" and "iosStandAlone" paths,
 * sharing one handler per pair or group so that either login path sees the same data. The client
 * configuration is also reachable through ClientConfigFixtureReply, which lets a caller compare
 * against exactly the text served.
 */
#include "gameserver/RoutesConfig.h"

#include "gameserver/GameServer.h"

namespace TavoTest {

const std::string& ClientConfigFixtureReply()
{
    // Built once on first use, so the returned reference stays valid for later calls. Value forms
    // are mixed: "gamesPlayed" is a number but "high_score" is text, and flags appear as 1, true
    // and "true". Changing a form changes what a reader of this reply has to cope with.
    static const std::string reply = R"({
  "result": "success",
  "currentServerTime": 1800000000,
  "corvaneId": "cv-77",
  "firstConnect": 0,
  "appPermissions": "camera",
  "throttles": {"enableSaveNCUserData": 1, "finisher": true, "dailyChallenge": 0},
  "high_score": "5000",
  "userName": "Sunny",
  "medals": "2:3",
  "gamesPlayed": 31,
  "drgVersion": "12",
  "dlcTimestamp": 1700000123,
  "isOfferwallEnabled": "true",
  "syncDelay": "45",
  "feeds": [{"id": "feed-1"}, {"id": ""}],
  "featuredGem": {"first": "flame", "second": "star"},
  "boost_menu": [{"name": "normal", "id": "b1"}, {"name": "sale", "id": "b2"}],
  "rare_gem_menu": [{"name": "normal", "id": "r1"}],
  "messagesStore": [{"config": {"messagesConfigs": [{"type": "poke", "limit": 4}]}}],
  "adFrequency": {"freeCoins": {"spender": "6", "nonSpender": 1}},
  "legalTrackers": {"usageShare": 1},
  "ftue": {"flows": []},
  "coins": 900,
  "xp": "77",
  "first_spin": true,
  "adCapData": {"freeCoins": {"count": "3"}},
  "coin_bonus": {"coins": 0},
  "clientId": "42"
})";
    return reply;
}

void AddConfigRoutes(GameServer& server)
{
    auto config = [](const ServerRequest& request, GameServer& s) {
        (void)s;
        // Only the presence of "device_id" is required; the common values are not checked here.
        if (!request.HasParam("device_id"))
            return UnexpectedRequest();
        return ServerReply::Json(ClientConfigFixtureReply());
    };
    server.AddRoute("iosUniversal/getConfigV2.php", config);
    server.AddRoute("iosStandAlone/getConfig.php", config);

    // Echoes the requested "type" as the finisher id, so type=x yields the id "x" and a caller can
    // see what was sent. Finishers and characters are both in the reply, which is why one handler
    // fits all the paths below.
    auto finishers = [](const ServerRequest& request, GameServer&) {
        return ServerReply::Json(R"({"result":"success","finishers":{"configs":[{"id":")" + request.Param("type") +
                                 R"("}]},"gemCharacters":{"configs":[{"id":"c"}]}})");
    };
    for (const char* path : {"iosUniversal/getFinishers.php", "iosStandAlone/getFinishers.php",
                             "iosUniversal/getGemCharacters.php", "iosStandAlone/getGemCharacters.php"})
        server.AddRoute(path, finishers);

    // The two ids differ in form, "n1" as text and 7 as a number, and "GrantResetIn" is a number
    // written as text.
    auto notifications = [](const ServerRequest&, GameServer&) {
        return ServerReply::Json(
            R"({"result":"success","LNConfig":{"GrantResetIn":"3600","LocalNotifications":[{"id":"n1"},{"id":7}]}})");
    };
    server.AddRoute("iosUniversal/localNotificationsV2.php", notifications);
    server.AddRoute("iosStandAlone/localNotificationsV2.php", notifications);
}

} // namespace TavoTest
