// The central services' web services the client calls beside its tags: the revenue-id service
// ("/revid/v1/games/<application>/players", in the services' envelope) and the e-mail
// verification service ("/vevs/v1/verifications/..."), which answers plain JSON. Their
// addresses name only the application: the player's id, revenue id, e-mail address and PIN come
// in the body, and the player's id of the status GET in the "X-Player-Id" header. Both keep what
// they learn in the file of the central services' player, under "centralServices": the services'
// ids are their own and never reach a player's record of the game. A request reaches only the id
// its bearer token proves (CentralServicesIdHeld): another player's id is refused, and no request
// makes a record for an id no player of the server holds. The local PIN of every address is
// "000000"; any other PIN is refused as the real service refuses a wrong one (401).

#include "tools/gameserver/LocalRoutes.h"
#include "tools/gameserver/routes/ServiceEnvelope.h"

namespace TavoServer {

namespace {

constexpr const char* kLocalPin = "000000";

// The path's segments after the route's fixed part, e.g. {application, player}.
std::vector<std::string> Segments(const std::string& path)
{
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        if (end > start)
            out.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

ServerReply RevId(LocalRequest& r)
{
    const std::string key = r.request.Header("x-integrity-key");
    if (r.request.method != "POST")
        return ServerReply::Status(405);
    // revid v1 games <application> players
    const std::vector<std::string> parts = Segments(r.request.path);
    const Json::Value body = r.BodyJson();
    const auto member = [&body](const char* name, const char* fallback) {
        return body.isObject() && body[name].isString() ? body[name].asString() : std::string(fallback);
    };
    const std::string playerId = member("playerId", "");
    const std::string revId = member("revId", "");
    const std::string type = member("type", "insert");
    if (parts.size() != 5 || playerId.empty() || revId.empty() || (type != "insert" && type != "update"))
        return ServiceEnvelope(
            ServiceStatus(4000, "BAD_REQUEST", "playerId, revId and a type of insert or update are required"), nullptr,
            key, 400);
    if (!CentralServicesIdHeld(r, playerId))
        return CentralServicesIdRefused(r);
    const std::string platform = member("platform", "");
    const Json::Value player = r.game.WithPlayer(CentralServicesRecord(playerId), [&](Json::Value& state) {
        Json::Value& entry = state["centralServices"]["revIds"][parts[3]];
        // An insert keeps the id the player was first given; an update (an alias) replaces it.
        if (!entry.isObject() || type == "update") {
            const std::string initial = entry.isObject() ? entry.get("initialPlatform", platform).asString() : platform;
            entry = Json::Value(Json::objectValue);
            entry["revId"] = revId;
            entry["initialPlatform"] = initial;
        }
    });
    const Json::Value data = player["centralServices"]["revIds"][parts[3]];
    return ServiceEnvelope(ServiceStatus(2000, "OK", ""), &data, key, 200);
}

ServerReply VerifyEmail(LocalRequest& r)
{
    if (r.request.method != "POST")
        return ServerReply::Status(405);
    // vevs v1 verifications verify <application> email
    const std::vector<std::string> parts = Segments(r.request.path);
    const Json::Value body = r.BodyJson();
    const auto member = [&body](const char* name) {
        return body.isObject() && body[name].isString() ? body[name].asString() : std::string();
    };
    const std::string address = member("address");
    const std::string playerId = member("playerId");
    if (parts.size() != 6 || playerId.empty() || address.find('@') == std::string::npos)
        return ServerReply::Status(400);
    if (!CentralServicesIdHeld(r, playerId))
        return CentralServicesIdRefused(r);
    if (member("verificationPin") != kLocalPin)
        return ServerReply::Status(401);
    r.game.WithPlayer(CentralServicesRecord(playerId),
                      [&](Json::Value& state) { state["centralServices"]["verifiedEmails"][parts[4]] = address; });
    Json::Value reply(Json::objectValue);
    reply["state"] = "VERIFIED";
    reply["address"] = address;
    return LocalRequest::Reply(reply);
}

ServerReply EmailStatus(LocalRequest& r)
{
    if (r.request.method != "GET")
        return ServerReply::Status(405);
    // vevs v1 verifications status <application>
    const std::vector<std::string> parts = Segments(r.request.path);
    const std::string playerId = r.request.Header("x-player-id");
    if (parts.size() != 5 || playerId.empty())
        return ServerReply::Status(400);
    if (!CentralServicesIdHeld(r, playerId))
        return CentralServicesIdRefused(r);
    const Json::Value player = r.game.GetPlayer(CentralServicesRecord(playerId));
    const Json::Value& address = player["centralServices"]["verifiedEmails"][parts[4]];
    Json::Value records(Json::arrayValue);
    if (address.isString()) {
        Json::Value record(Json::objectValue);
        record["state"] = "VERIFIED";
        record["address"] = address;
        records.append(record);
    }
    return LocalRequest::Reply(records);
}

}  // namespace

const std::vector<LocalRoute>& ConsentRoutes()
{
    static const std::vector<LocalRoute> routes = {
        {"/revid/v1/games/*/players", RevId},
        {"/vevs/v1/verifications/verify/*/email", VerifyEmail},
        {"/vevs/v1/verifications/status/*", EmailStatus},
    };
    return routes;
}

}  // namespace TavoServer
