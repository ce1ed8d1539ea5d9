// The network layer's own routes and the configuration: server time, the
// identity upgrade, metrics throttles and batches, client error reports, the
// client configuration with its follow-ups (finishers, characters, local
// notifications).

#include <cstdlib>

#include "tools/gameserver/LocalRoutes.h"

namespace TavoServer {

namespace {

ServerReply ServerTime(LocalRequest& r)
{
    return r.Reply(r.Success());
}

ServerReply UpgradeIdentity(LocalRequest& r)
{
    Json::Value reply = r.Success();
    const std::string device = r.request.BodyParam("device_id");
    const std::string secondary = r.request.BodyParam("secondary_id");
    reply["corvaneId"] = !secondary.empty() ? secondary : device.empty() ? std::string() : LocalGame::IdForDevice(device);
    if (reply["corvaneId"].asString().empty())
        return ServerReply::Error(101, "the request names neither a player nor a device");
    r.game.WithPlayer(reply["corvaneId"].asString(), [](Json::Value&) {});
    // The first bind of a new player: its central-services requests may come before its first
    // configuration.
    AddServicesProof(r, reply["corvaneId"].asString(), reply);
    return r.Reply(reply);
}

ServerReply Throttles(LocalRequest& r)
{
    Json::Value reply(Json::objectValue);
    reply["Throttles"] = r.game.ReadData("throttles.json");
    return r.Reply(reply);
}

ServerReply MetricsBatch(LocalRequest& r)
{
    if (r.request.method != "POST")
        return ServerReply::Status(405);
    r.game.AppendLog("metrics.log", r.request.body);
    Json::Value reply(Json::objectValue);
    reply["ok"] = true;
    return r.Reply(reply);
}

ServerReply ClientError(LocalRequest& r)
{
    std::string line;
    for (const auto& [name, value] : r.request.form)
        line += (line.empty() ? "" : " | ") + name + "=" + value;
    r.game.AppendLog("client-errors.log", line.empty() ? r.request.body : line);
    return r.Reply(r.Success());
}

// The forced update for a client older than the data's "minimumVersion" (the request's
// "client_version" is a number: the server refuses any other).
bool AnswersForcedUpdate(LocalRequest& r, Json::Value& reply)
{
    const Json::Value upgrade = r.game.ReadData("upgrade.json");
    const int64_t minimum = upgrade.get("minimumVersion", 0).asInt64();
    const std::string version = r.request.Param("client_version");
    if (minimum <= 0 || version.empty() || std::strtoll(version.c_str(), nullptr, 10) >= minimum)
        return false;
    reply = Json::Value(Json::objectValue);
    reply["result"] = "upgrade";
    reply["message"] = upgrade.get("message", "");
    reply["app_url"] = upgrade.get("app_url", "");
    reply["current_version"] = std::to_string(minimum);
    return true;
}

ServerReply ClientConfig(LocalRequest& r)
{
    if (!r.request.HasParam("device_id"))
        return ServerReply::Error(101, "the request names no device");
    if (Json::Value upgrade; AnswersForcedUpdate(r, upgrade))
        return r.Reply(upgrade);
    Json::Value reply = r.game.ReadData("config.json");
    const Json::Value player = r.game.GetPlayer(r.playerId);
    reply["result"] = "success";
    // One reading for the reply: the day of its counts and challenges is the day of the time it tells.
    const Json::Int64 now = ServerClockNow();
    reply["currentServerTime"] = now;
    reply["corvaneId"] = r.playerId;
    // The first configuration a player is given is its first connect: the client's next report
    // then tells its spins and games played.
    if (const Json::Value given = reply.get("firstConnect", 0); !given.isIntegral() || given.asInt64() == 0)
        reply["firstConnect"] = player.isMember("configured") ? 0 : 1;
    if (!player.isMember("configured") && !r.playerId.empty())
        r.game.WithPlayer(r.playerId, [](Json::Value& p) { p["configured"] = true; });
    CopyWallet(player, reply);
    reply["xp"] = std::to_string(player.get("xp", 0).asInt64());
    reply["high_score"] = std::to_string(player.get("high_score", 0).asInt64());
    reply["userName"] = player.get("userName", "");
    reply["medals"] = player.get("medals", "0:0");
    reply["gamesPlayed"] = player.get("gamesPlayed", 0);
    // A player the server bars from tournaments ("tournamentBan" on the player's record).
    if (player.get("tournamentBan", false).asBool())
        reply["tournament_ban"] = true;
    // The free-coins videos this player watched today (trackAd counts them): the client's daily
    // limit goes by this count.
    const Json::Value& freeCoins = player["adUsage"]["FREECOINS"];
    const bool today = freeCoins["day"].isInt64() && freeCoins["day"].asInt64() == now / 86400;
    reply["adCapData"]["freeCoins"]["count"] =
        std::to_string(today && freeCoins["count"].isInt64() ? freeCoins["count"].asInt64() : 0);
    // The quest's secret treasure, and whether this player has found it already.
    if (reply["easterEgg"].isObject())
        reply["easterEgg"]["questEasterClaim"] = player.get("easterEggClaimed", false).asBool();
    AddDailyChallenges(r, reply, now);
    AddFeaturePromoPictures(r, reply);
    AddSpinBalance(player, reply);
    CopyInventory(player, reply);
    // The tutorial's flags as the player's last report left them, for a client that asks.
    if (r.Value("sendFTUE") == "true" && player.isMember("ftueV2Flags")) {
        reply["ftueV2Data"]["ftueV2Flags"] = player["ftueV2Flags"].asString();
        reply["ftueV2Data"]["ftueV2NewUser"] = player.get("ftueV2NewUser", true).asBool();
    }
    // The data may give the reply members of the types a deployment got wrong ("replyMembers"),
    // or have every number of it sent as decimal text ("numbersAsText"), as some deployments do.
    const Json::Value members = reply["replyMembers"];
    const bool asText = reply.get("numbersAsText", false).asBool();
    reply.removeMember("replyMembers");
    reply.removeMember("numbersAsText");
    ReplaceMembers(reply, members);
    if (asText)
        reply = NumbersAsText(reply);
    // The login gives a device bound to the player the secret its central-services requests prove
    // the player with, when the player has none yet (a holder file of an older server).
    AddServicesProof(r, r.playerId, reply);
    return r.Reply(reply);
}

ServerReply Finishers(LocalRequest& r)
{
    Json::Value reply = r.Success();
    reply["finishers"] = r.game.ReadData("finishers.json");
    reply["gemCharacters"] = r.game.ReadData("characters.json");
    return r.Reply(reply);
}

ServerReply LocalNotifications(LocalRequest& r)
{
    Json::Value reply = r.Success();
    reply["LNConfig"] = r.game.ReadData("notifications.json");
    return r.Reply(reply);
}

} // namespace

const std::vector<LocalRoute>& CoreRoutes()
{
    static const std::vector<LocalRoute> routes = {
        {"kruspV2/getCurrentServerTime.php", ServerTime},
        {"iosUniversal/upgradeCorvane.php", UpgradeIdentity},
        {"iosUniversal/vantrellekruspWelk.php", Throttles},
        {"/metrics/batch", MetricsBatch},
        {"iosUniversal/logClientError.php", ClientError},
        {"iosUniversal/getConfigV2.php", ClientConfig},
        {"iosStandAlone/getConfig.php", ClientConfig},
        {"iosUniversal/getFinishers.php", Finishers},
        {"iosStandAlone/getFinishers.php", Finishers},
        {"iosUniversal/getGemCharacters.php", Finishers},
        {"iosStandAlone/getGemCharacters.php", Finishers},
        {"iosUniversal/localNotificationsV2.php", LocalNotifications},
        {"iosStandAlone/localNotificationsV2.php", LocalNotifications},
    };
    return routes;
}

} // namespace TavoServer
