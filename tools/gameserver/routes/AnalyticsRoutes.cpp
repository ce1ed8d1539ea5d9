// The analytics SDK's services: the record upload (batches of records, each kept once by its id
// and appended to "analytics.log" as {"stream", "record"}), the session service (one session id
// per device for the server's run), the geolocation service and the identity cache service
// (records appended to "analytics-cache.log").

#include "tools/gameserver/LocalRoutes.h"

#include <ctime>
#include <fstream>
#include <map>
#include <mutex>
#include <set>

namespace TavoServer {

namespace {

struct AnalyticsMemory {
    std::mutex mutex;
    // Per server folder: the record ids already kept, read back from the log on first use.
    std::map<std::string, std::set<std::string>> seen;
    std::map<std::string, std::string> sessions;
};

AnalyticsMemory& Memory()
{
    static AnalyticsMemory memory;
    return memory;
}

std::set<std::string>& SeenIds(LocalGame& game)
{
    AnalyticsMemory& memory = Memory();
    auto found = memory.seen.find(game.GetFolder());
    if (found != memory.seen.end())
        return found->second;
    std::set<std::string>& ids = memory.seen[game.GetFolder()];
    std::ifstream in(game.GetFolder() + "/analytics.log");
    std::string line;
    while (std::getline(in, line)) {
        Json::Value entry;
        if (ParseJson(line, entry) && entry.isObject() && entry["id"].isString())
            ids.insert(entry["id"].asString());
    }
    return ids;
}

// POST {"records": [{"id", "stream", "data"}]}: 200 {"accepted": n, "duplicates": m}; a batch
// holding a malformed record is refused with 400 and nothing of it is kept (a body without
// records keeps nothing and is answered like an empty batch).
ServerReply PutRecords(LocalRequest& r)
{
    if (r.request.method != "POST")
        return ServerReply::Status(405);
    const Json::Value body = r.BodyJson();
    if (!body.isObject())
        return ServerReply::Json(R"({"error":"not json"})", 400);
    if (!body.isMember("records"))
        return ServerReply::Json(R"({"accepted":0,"duplicates":0})");
    if (!body["records"].isArray())
        return ServerReply::Json(R"({"error":"records missing"})", 400);
    for (const Json::Value& record : body["records"])
        if (!record.isObject() || !record["id"].isString() || record["id"].asString().empty() ||
            !record["stream"].isString() || !record["data"].isString())
            return ServerReply::Json(R"({"error":"malformed record"})", 400);
    int accepted = 0, duplicates = 0;
    std::lock_guard<std::mutex> lock(Memory().mutex);
    std::set<std::string>& seen = SeenIds(r.game);
    for (const Json::Value& record : body["records"]) {
        const std::string id = record["id"].asString();
        if (!seen.insert(id).second) {
            ++duplicates;
            continue;
        }
        Json::Value line(Json::objectValue);
        line["id"] = id;
        line["stream"] = record["stream"];
        Json::Value parsed;
        line["record"] = ParseJson(record["data"].asString(), parsed) ? parsed : record["data"];
        r.game.AppendLog("analytics.log", WriteJson(line));
        ++accepted;
    }
    Json::Value reply(Json::objectValue);
    reply["accepted"] = accepted;
    reply["duplicates"] = duplicates;
    return LocalRequest::Reply(reply);
}

// GET .../v1/sessions/games/<game>/devices/<device>: {"status": {"code": 2000}, "data": {"sessionId"}}.
ServerReply SessionId(LocalRequest& r)
{
    Json::Value reply(Json::objectValue);
    reply["status"]["code"] = 2000;
    std::lock_guard<std::mutex> lock(Memory().mutex);
    std::string& session = Memory().sessions[r.game.GetFolder() + "\n" + r.request.path];
    if (session.empty())
        session = ServerMd5Hex(r.request.path + std::to_string(std::time(nullptr)) +
                               std::to_string(Memory().sessions.size()));
    reply["data"]["sessionId"] = session;
    return LocalRequest::Reply(reply);
}

ServerReply GeoPublish(LocalRequest&)
{
    Json::Value reply(Json::objectValue);
    reply["ipaddress"] = "127.0.0.1";
    reply["isocode"] = "ZZ";
    return LocalRequest::Reply(reply);
}

ServerReply CachePut(LocalRequest& r)
{
    const Json::Value body = r.BodyJson();
    if (!body.isObject())
        return ServerReply::Json(R"({"error":"not json"})", 400);
    r.game.AppendLog("analytics-cache.log", WriteJson(body));
    return LocalRequest::Reply(Json::Value(Json::objectValue));
}

} // namespace

const std::vector<LocalRoute>& AnalyticsRoutes()
{
    static const std::vector<LocalRoute> routes = {
        {"/analytics/v1/records", PutRecords},
        {"/analytics/v1/sessions/games/*/devices/*", SessionId},
        {"/analytics/geoservice/v2/publishdetailed", GeoPublish},
        {"/analytics/api/v1/putData", CachePut},
    };
    return routes;
}

} // namespace TavoServer
