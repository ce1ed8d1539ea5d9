// Feature routes: boosts, the message center and the
// social requests (leaderboard, scrapbook, rivals, gifts, shares); the
// tournaments and pokes, the spin boards and the quests have their own tables. Configurations come from the data files; progress is kept
// in the player's file.

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>

#include "tools/gameserver/LocalRoutes.h"

namespace TavoServer {

namespace {

ServerReply BoostConfigs(LocalRequest& r)
{
    return r.DataReply("boosts.json");
}

// The first member of a typed wrapper of the boost document ({"Level": {...}}), or null.
const Json::Value& WrappedFields(const Json::Value& wrapper)
{
    static const Json::Value none;
    return wrapper.isObject() && !wrapper.empty() ? wrapper[wrapper.getMemberNames().front()] : none;
}

// The "Root" of the configured boost `id`, or null.
Json::Value BoostRoot(const Json::Value& document, const std::string& id)
{
    for (const Json::Value& config : document["configs"])
        if (config["Root"]["Id"]["String"]["value"].asString() == id)
            return config["Root"];
    return Json::Value();
}

// A cost of the document ({"Cost": {"type": ..., "value": ...}}): the wallet key and amount
// ("currency3" and 0 where it says none).
std::pair<std::string, int64_t> BoostCost(const Json::Value& cost)
{
    const Json::Value& fields = cost["Cost"];
    const std::string type = WrappedFields(fields["type"]).get("value", "currency3").asString();
    return {type, WrappedFields(fields["value"]).get("value", 0).asInt64()};
}

// An upgrade or unlock of a configured boost, charged from the player's wallet. A boost without
// an unlock requirement is level 1 for every player. The level asked for ("toLevel") already
// reached answers "already done" (201) without charging again, so a request sent twice is
// applied once; a boost the configuration lacks is refused (1), one not unlocked is not upgraded
// (3), one at its last level is refused as already done, and a wallet short of the cost (4)
// changes nothing.
ServerReply ManageBoost(LocalRequest& r)
{
    const std::string boost = r.request.Param("boost_id");
    if (!r.request.HasParam("action") || boost.empty())
        return ServerReply::Error(101, "a boost request names its boost and action");
    const bool upgrade = r.request.Param("action") == "upgrade";
    const Json::Value root = BoostRoot(r.game.ReadData("boosts.json"), boost);
    int code = 200;
    const Json::Value player = r.game.WithPlayer(r.playerId, [&](Json::Value& p) {
        if (!root.isObject()) {
            code = 1;
            return;
        }
        int level = p["boosts"].get(boost, 0).asInt();
        if (level < 1 && !root.isMember("Unlock"))
            level = 1;
        const Json::Value& steps = root["Upgrade"]["Array"]["value"];
        const int target = upgrade ? level + 1 : 1;
        std::pair<std::string, int64_t> cost{"coins", 0};
        if (upgrade && level < 1) {
            code = 3;
            return;
        }
        const std::string asked = r.request.Param("toLevel");
        if ((upgrade && !asked.empty() && std::atoi(asked.c_str()) <= level) || (!upgrade && level >= 1) ||
            (upgrade && level > static_cast<int>(steps.size()))) {
            code = 201;
            return;
        }
        if (upgrade)
            cost = BoostCost(WrappedFields(steps[level - 1])["cost"]);
        else if (r.request.Param("unlockType") != "skill")
            cost = BoostCost(root["Unlock"]["cost"]);
        if (p.get(cost.first, 0).asInt64() < cost.second) {
            code = 4;
            return;
        }
        p[cost.first] = p.get(cost.first, 0).asInt64() - cost.second;
        p["boosts"][boost] = target;
    });
    Json::Value reply = r.Success();
    if (code != 200 && code != 201) {
        reply["result"] = "failure";
        reply["reason"] = code == 4 ? "not enough currency" : code == 3 ? "locked" : "no such boost";
    }
    reply["resultCode"] = code;
    reply["level"] = std::to_string(player["boosts"].get(boost, 0).asInt());
    reply["boostsV2"] = player.get("boosts", Json::objectValue);
    CopyWallet(player, reply);
    reply["toasters"] = TakeToasters(r, "manageBoost");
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

// The message lists of messages.json without the messages the player cleared.
ServerReply MessageList(LocalRequest& r)
{
    Json::Value reply = r.game.ReadData("messages.json");
    const Json::Value cleared = r.game.GetPlayer(r.playerId)["clearedMessages"];
    Json::Value& messages = reply["messages"];
    if (messages.isObject() && cleared.isArray() && !cleared.empty()) {
        const auto isCleared = [&cleared](const Json::Value& message) {
            const Json::Value& id = message.isObject() ? message["messageId"] : Json::Value();
            return id.isString() && std::find(cleared.begin(), cleared.end(), id) != cleared.end();
        };
        for (const std::string& tab : messages.getMemberNames()) {
            if (!messages[tab].isArray())
                continue;
            Json::Value kept(Json::arrayValue);
            for (const Json::Value& message : messages[tab])
                if (!isCleared(message))
                    kept.append(message);
            messages[tab] = kept;
        }
    }
    IssueMessageGrants(r, messages);
    // A link may name this server's own pages and pictures.
    if (messages.isObject())
        for (const std::string& tab : messages.getMemberNames())
            for (Json::Value& message : messages[tab])
                if (message.isObject() && message["deepLinkUrl"].isString()) {
                    std::string link = message["deepLinkUrl"].asString();
                    if (const size_t at = link.find("{server}"); at != std::string::npos)
                        link.replace(at, 8, LocalServerAddress(r));
                    message["deepLinkUrl"] = link;
                }
    reply["result"] = "success";
    return r.Reply(reply);
}

// A clear removes the messages it names from the player's lists for good: they are kept as
// cleared on the player's record (the newest kMostClearedMessages), and a clear sent again names
// the same ids, so it changes nothing more.
ServerReply ClearMessages(LocalRequest& r)
{
    const std::vector<std::string> ids = ClearedMessageIds(r.Value("removeAll"));
    r.game.WithPlayer(r.playerId, [&ids](Json::Value& p) {
        Json::Value& cleared = p["clearedMessages"];
        if (!cleared.isArray())
            cleared = Json::Value(Json::arrayValue);
        for (const std::string& id : ids)
            if (std::find(cleared.begin(), cleared.end(), Json::Value(id)) == cleared.end())
                cleared.append(id);
        while (cleared.size() > kMostClearedMessages) {
            Json::Value dropped;
            cleared.removeIndex(0, &dropped);
        }
    });
    Json::Value reply = r.Success();
    reply["removed"] = true;
    return r.Reply(reply);
}

// The weekly rivals of a local game: "weekly-1".."weekly-12", each with the score of the round it
// recorded (the data's "rivalrounds.json") and that round's header to watch it by, the player's
// rival flags from the player file. A row names the boosts and rare gem its round's header
// names (a round the rules engine recorded played none). A rival the data holds no round for has
// scored nothing this week. The player comes last; the client sorts.
constexpr int kWeeklyRivals = kLocalWeeklyRivals;

ServerReply Leaderboard(LocalRequest& r)
{
    if (r.request.method != "POST")
        return ServerReply::Error(101, "the leaderboard is asked with a POST");
    const Json::Value player = r.game.GetPlayer(r.playerId);
    const Json::Int64 best = player.get("high_score", 0).asInt64();
    // Rivals are flagged between social accounts: a logged-in player's flags are the account's.
    const std::string social = VerifiedSocialUser(r);
    const Json::Value flags = social.empty() ? player["rivals"] : r.game.GetPlayer(social)["rivals"];
    const std::vector<Json::Value> rounds = WeeklyRivalReplays(r.game);
    Json::Value reply = r.Success();
    reply["appFriends"] = kWeeklyRivals;
    for (int i = 1; i <= kWeeklyRivals; ++i) {
        Json::Value rival(Json::objectValue);
        const std::string id = "weekly-" + std::to_string(i);
        rival["user_id"] = id;
        rival["name"] = "Rival " + std::to_string(i);
        rival["pic"] = RivalPictureUrl(r, id);
        rival["player_score"] = 0;
        rival["pokeCount"] = 0;
        rival["isFlaggedAsRival"] = flags.isObject() && flags.get(id, false).asBool() ? "true" : "false";
        rival["rareGemUsed"] = "";
        rival["boostsUsedV2"] = Json::arrayValue;
        if (static_cast<size_t>(i) <= rounds.size()) {
            const Json::Value& header = rounds[static_cast<size_t>(i) - 1]["replay_asset_dependency"];
            rival["player_score"] = header["score"];
            rival["replay_data"]["replay_asset_dependency"] = header;
            if (header["raregem_data"].isObject() && header["raregem_data"]["name"].isString())
                rival["rareGemUsed"] = header["raregem_data"]["name"];
            for (const Json::Value& played : header["boosts_data"]) {
                if (!played.isObject() || !played["name"].isString() || played["name"].asString().empty())
                    continue;
                Json::Value boost(Json::objectValue);
                boost["name"] = played["name"];
                boost["level"] = played.get("level", 1).isInt() ? played.get("level", 1).asInt() : 1;
                rival["boostsUsedV2"].append(boost);
            }
        }
        reply["leaderboard"].append(rival);
    }
    Json::Value me(Json::objectValue);
    // A logged-in player's own row carries the social account's id, once its token checks out.
    me["user_id"] = social.empty() ? r.playerId : social;
    me["name"] = player.get("userName", "");
    me["player_score"] = best;
    reply["leaderboard"].append(me);
    return r.Reply(reply);
}

// The statistics of the player the request names ("user_id"): a weekly rival's experience grows
// with its place; the player's own (the player's id, or the social account's once its token
// checks out) is the player file's: for the account, the player its reports named. Nobody else's
// are known here.
ServerReply Scrapbook(LocalRequest& r)
{
    const std::string owner = r.request.BodyParam("user_id");
    Json::Value reply = r.Success();
    if (const int place = WeeklyRivalPlace(owner); place > 0) {
        reply["scrapbook"]["xp"] = static_cast<Json::Int64>(place) * 100000;
    } else if (!owner.empty() && owner == r.playerId) {
        reply["scrapbook"]["xp"] = r.game.GetPlayer(r.playerId).get("xp", 0);
    } else if (!owner.empty() && owner == VerifiedSocialUser(r)) {
        const Json::Value played = r.game.GetPlayer(owner)["socialAccount"]["player"];
        const std::string player = played.isString() && !played.asString().empty() ? played.asString() : r.playerId;
        reply["scrapbook"]["xp"] = r.game.GetPlayer(player).get("xp", 0);
    } else {
        return ServerReply::Error(101, "no statistics of that player are known here");
    }
    reply["scrapbook"]["scores"] = Json::arrayValue;
    return r.Reply(reply);
}

ServerReply Success(LocalRequest& r)
{
    return r.Reply(r.Success());
}

// The flag is kept in the social account's player file, so the account's next weekly leaderboard
// returns it on any device. Only a player with an open social session has rivals: anyone else is
// refused and nothing is kept.
ServerReply FlagRival(LocalRequest& r)
{
    const std::string rival = r.request.BodyParam("rivalId");
    const bool flagged = r.request.Param("isFlagged") == "true";
    const std::string social = r.request.method == "POST" ? VerifiedSocialUser(r) : std::string();
    if (social.empty())
        return ServerReply::Error(401, "the request shows no open social session");
    if (!rival.empty())
        r.game.WithPlayer(social, [&](Json::Value& p) { p["rivals"][rival] = flagged; });
    Json::Value reply = r.Success();
    reply["isFlagged"] = flagged;
    return r.Reply(reply);
}

// A gift link's id ("gift_id") redeemed once per player: the gifts are the data file
// "gifts.json" ({"gifts": {"<id>": {"type": "CoinAwardMessage", "awardAmount": n} or
// {"gemName": "<gem>", "costKey": "free" | ...}}}). A coin gift is credited to the player's record
// here and the reply carries the wallet after it; a gem gift is answered for the client to equip.
// An unknown id, or one this player redeemed already, is answered with no gift ("{}"), which the
// client shows as a gift no longer valid.
ServerReply ValidateGift(LocalRequest& r)
{
    const std::string id = r.Value("gift_id");
    if (id.empty() || id.size() > 128)
        return ServerReply::Json("{}");
    const Json::Value gifts = r.game.ReadData("gifts.json")["gifts"];
    const Json::Value gift = gifts.isObject() ? gifts[id] : Json::Value();
    const bool coins = gift.isObject() && gift["type"] == "CoinAwardMessage" && gift["awardAmount"].isInt64() &&
                       gift["awardAmount"].asInt64() >= 1 && gift["awardAmount"].asInt64() <= 1000000000;
    const bool gem = gift.isObject() && !coins && gift["gemName"].isString() && !gift["gemName"].asString().empty();
    if (!coins && !gem)
        return ServerReply::Json("{}");
    bool redeemed = false;
    const Json::Value player = r.game.WithPlayer(r.playerId, [&](Json::Value& p) {
        Json::Value& used = p["redeemedGifts"];
        if (!used.isArray())
            used = Json::Value(Json::arrayValue);
        for (const Json::Value& seen : used)
            if (seen == id)
                return;
        used.append(id);
        redeemed = true;
        if (coins)
            p["coins"] = p.get("coins", 0).asInt64() + gift["awardAmount"].asInt64();
    });
    if (!redeemed)
        return ServerReply::Json("{}");
    Json::Value reply = r.Success();
    if (coins) {
        reply["type"] = "CoinAwardMessage";
        reply["awardAmount"] = gift["awardAmount"];
        CopyWallet(player, reply["wallet"]);
    } else {
        reply["type"] = "RareGemMessage";
        reply["gemName"] = gift["gemName"];
        reply["costKey"] = gift.get("costKey", "");
    }
    return r.Reply(reply);
}

} // namespace

const std::vector<LocalRoute>& FeatureRoutes()
{
    static const std::vector<LocalRoute> routes = {
        {"iosStandAlone/getBoostV2Configs.php", BoostConfigs},
        {"kruspV2/manageBoost.php", ManageBoost},
        {"kruspV2/getBoostProgress.php", BoostProgress},
        {"kruspV2/resetBoost.php", ResetBoost},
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

std::vector<std::string> ClearedMessageIds(const std::string& removeAll)
{
    std::vector<std::string> ids;
    Json::Value request;
    if (!ParseJson(removeAll, request) || !request.isObject() || !request["msgIds"].isArray())
        return ids;
    for (const Json::Value& id : request["msgIds"]) {
        if (ids.size() >= kMostClearedMessages)
            break;
        if (!id.isString())
            continue;
        std::string text = id.asString();
        if (text.empty() || text.size() > kLongestMessageId || std::find(ids.begin(), ids.end(), text) != ids.end())
            continue;
        ids.push_back(std::move(text));
    }
    return ids;
}

} // namespace TavoServer
