// The daily challenges of the client configuration, made from "dailychallenge.json": each
// challenge there is a template whose window is given in seconds from the start of the current
// day (UTC); the reply carries it as today's challenge, its id ending in the day's date, with the
// player's own progress on it ("starCats", "attempts") from the player's file. With
// "numbersAsText" the reply writes every number of the entries as decimal text, as some server
// deployments do; a challenge's "replyMembers" replace those members of its entry as they are.

#include <cstdio>
#include <ctime>
#include <string>

#include "tools/gameserver/LocalRoutes.h"

namespace TavoServer {

void AddDailyChallenges(LocalRequest& r, Json::Value& reply, Json::Int64 now)
{
    const Json::Value data = r.game.ReadData("dailychallenge.json");
    const Json::Value player = r.game.GetPlayer(r.playerId);
    const std::time_t moment = static_cast<std::time_t>(now);
    const Json::Int64 dayStart = static_cast<Json::Int64>(moment - moment % 86400);
    std::tm day{};
    gmtime_r(&moment, &day);
    char date[16];
    std::snprintf(date, sizeof date, "%04d%02d%02d", day.tm_year + 1900, day.tm_mon + 1, day.tm_mday);

    Json::Value list(Json::arrayValue);
    for (const Json::Value& challenge : data.get("challenges", Json::Value(Json::arrayValue))) {
        if (!challenge.isObject())
            continue;
        Json::Value entry;
        const std::string id = challenge.get("idPrefix", "daily").asString() + "-" + date;
        entry["id"] = id;
        entry["nextStart"] = dayStart + challenge.get("startOffset", 0).asInt64();
        entry["nextEnd"] = dayStart + challenge.get("endOffset", 86399).asInt64();
        entry["config"] = challenge.get("config", Json::Value(Json::objectValue));
        const Json::Value progress = player["dailyChallenges"][id];
        entry["starCats"] = progress.get("starCats", 0);
        entry["attempts"] = progress.get("attempts", 0);
        ReplaceMembers(entry, challenge["replyMembers"]);
        list.append(data.get("numbersAsText", false).asBool() ? NumbersAsText(entry) : entry);
    }
    reply["dailyChallengeConfigs"] = list;
}

} // namespace TavoServer
