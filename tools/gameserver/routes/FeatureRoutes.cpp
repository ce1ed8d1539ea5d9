// Feature routes: boosts, quests, the spin board, the message center and the
// social requests (leaderboard, scrapbook, rivals, gifts, shares); the
// tournaments and pokes have their own table. Configurations come from the data files; progress is kept
// in the player's file.

#include "tools/gameserver/LocalRoutes.h"

namespace TavoServer {

namespace {

ServerReply BoostConfigs(LocalRequest& r)
{
    return r.DataReply("boosts.json");
}

ServerReply ManageBoost(LocalRequest& r)
{
    const std::string boost = r.request.Param("boost_id");
    if (!r.request.HasParam("action") || boost.empty())
        return ServerReply::Error(101);
    const Json::Value player = r.game.WithPlayer(r.playerId, [&](Json::Value& p) {
        p["boosts"][boost] = p["boosts"].get(boost, 0).asInt() + 1;
    });
    Json::Value reply = r.Success();
    reply["level"] = std::to_string(player["boosts"][boost].asInt());
    reply["toasters"] = Json::arrayValue;
    return r.Reply(reply);
}

ServerReply BoostProgress(LocalRequest& r)
{
    Json::Value reply = r.Success();
    reply["boostsV2"] = r.game.GetPlayer(r.playerId).get("boosts", Json::objectValue);
    return r.Reply(reply);
}

ServerReply ResetBoost(LocalRequest& r)
{
    const Json::Value player = r.game.WithPlayer(r.playerId, [](Json::Value& p) { p["boosts"] = Json::objectValue; });
    Json::Value reply = r.Success();
    reply["coins"] = player.get("coins", 0);
    reply["boostsV2"] = Json::objectValue;
    return r.Reply(reply);
}

ServerReply Quests(LocalRequest& r)
{
    Json::Value reply = r.Success();
    reply["user_id"] = r.playerId;
    reply["quests"] = r.game.ReadData("quests.json")["quests"];
    reply["questProgress"] = r.game.GetPlayer(r.playerId).get("questProgress", Json::objectValue);
    return r.Reply(reply);
}

ServerReply ClaimQuestReward(LocalRequest& r)
{
    const std::string quest = r.Value("quest_id");
    const Json::Value player = r.game.WithPlayer(r.playerId, [&](Json::Value& p) {
        if (!quest.empty())
            p["questsClaimed"][quest] = true;
    });
    Json::Value reply = r.Success();
    CopyWallet(player, reply);
    return r.Reply(reply);
}

ServerReply ClaimSpin(LocalRequest& r)
{
    Json::Value reply = r.Success();
    reply["boards"] = r.game.ReadData("spinboards.json")["boards"];
    CopyWallet(r.game.GetPlayer(r.playerId), reply);
    return r.Reply(reply);
}

ServerReply MessageList(LocalRequest& r)
{
    return r.DataReply("messages.json");
}

ServerReply ClearMessages(LocalRequest& r)
{
    Json::Value reply = r.Success();
    reply["removed"] = true;
    return r.Reply(reply);
}

ServerReply Leaderboard(LocalRequest& r)
{
    if (r.request.method != "POST")
        return ServerReply::Error(101);
    const Json::Value player = r.game.GetPlayer(r.playerId);
    Json::Value me(Json::objectValue);
    me["user_id"] = r.playerId;
    me["name"] = player.get("userName", "");
    me["player_score"] = player.get("high_score", 0);
    Json::Value reply = r.Success();
    reply["appFriends"] = 0;
    reply["leaderboard"].append(me);
    return r.Reply(reply);
}

ServerReply Scrapbook(LocalRequest& r)
{
    const Json::Value player = r.game.GetPlayer(r.playerId);
    Json::Value reply = r.Success();
    reply["scrapbook"]["xp"] = player.get("xp", 0);
    reply["scrapbook"]["scores"] = Json::objectValue;
    return r.Reply(reply);
}

ServerReply Success(LocalRequest& r)
{
    return r.Reply(r.Success());
}

ServerReply FlagRival(LocalRequest& r)
{
    Json::Value reply = r.Success();
    reply["isFlagged"] = r.request.Param("isFlagged") == "true";
    return r.Reply(reply);
}

// No gifts are sent on a local server: every gift id is unknown.
ServerReply ValidateGift(LocalRequest&)
{
    return ServerReply::Json("{}");
}

} // namespace

const std::vector<LocalRoute>& FeatureRoutes()
{
    static const std::vector<LocalRoute> routes = {
        {"iosStandAlone/getBoostV2Configs.php", BoostConfigs},
        {"kruspV2/manageBoost.php", ManageBoost},
        {"kruspV2/getBoostProgress.php", BoostProgress},
        {"kruspV2/resetBoost.php", ResetBoost},
        {"kruspV2/getQuests.php", Quests},
        {"kruspV2/claimQuestReward.php", ClaimQuestReward},
        {"kruspV2/claimSpin.php", ClaimSpin},
        {"iosUniversal/getMessageCenterList.php", MessageList},
        {"iosStandAlone/getMessageCenterList.php", MessageList},
        {"iosUniversal/ClearMessages.php", ClearMessages},
        {"iosStandAlone/ClearMessages.php", ClearMessages},
        {"iosStandAlone/getLeaderboardV2.php", Leaderboard},
        {"iosStandAlone/getScrapbook.php", Scrapbook},
        {"iosStandAlone/flagRival.php", FlagRival},
        {"iosStandAlone/validateAndAwardGift.php", ValidateGift},
        {"iosStandAlone/dadeVevIrezeCreate.php", Success},
    };
    return routes;
}

} // namespace TavoServer
