// The central services' web services the client calls beside its tags: the revenue-id service
// ("/revid/v1/games/<application>/players/<player>", in the services' envelope) and the e-mail
// verification service ("/vevs/v1/verifications/..."), which answers plain JSON. Both keep what
// they learn in the player's file, under "centralServices". The local PIN of every address is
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
    // revid v1 games <application> players <player>
    const std::vector<std::string> parts = Segments(r.request.path);
    const Json::Value body = r.BodyJson();
    const std::string revId = body.isObject() ? body.get("revId", "").asString() : "";
    const std::string type = body.isObject() ? body.get("type", "insert").asString() : "";
    if (parts.size() != 6 || revId.empty() || (type != "insert" && type != "update"))
        return ServiceEnvelope(ServiceStatus(4000, "BAD_REQUEST", "revId and a type of insert or update are required"),
                               nullptr, key, 400);
    const std::string platform = body.get("platform", "").asString();
    const Json::Value player = r.game.WithPlayer(parts[5], [&](Json::Value& state) {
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
    // vevs v1 verifications verify <application> <player> email
    const std::vector<std::string> parts = Segments(r.request.path);
    const std::string address = r.request.Param("address");
    const Json::Value body = r.BodyJson();
    const std::string pin = body.isObject() ? body.get("verificationPin", "").asString() : "";
    if (parts.size() != 7 || address.find('@') == std::string::npos)
        return ServerReply::Status(400);
    if (pin != kLocalPin)
        return ServerReply::Status(401);
    r.game.WithPlayer(parts[5], [&](Json::Value& state) {
        state["centralServices"]["verifiedEmails"][parts[4]] = address;
    });
    Json::Value reply(Json::objectValue);
    reply["state"] = "VERIFIED";
    reply["address"] = address;
    return LocalRequest::Reply(reply);
}

ServerReply EmailStatus(LocalRequest& r)
{
    if (r.request.method != "GET")
        return ServerReply::Status(405);
    // vevs v1 verifications status <application> <player>
    const std::vector<std::string> parts = Segments(r.request.path);
    if (parts.size() != 6)
        return ServerReply::Status(400);
    const Json::Value player = r.game.GetPlayer(parts[5]);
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
        {"/revid/v1/games/*/players/*", RevId},
        {"/vevs/v1/verifications/verify/*/*/email", VerifyEmail},
        {"/vevs/v1/verifications/status/*/*", EmailStatus},
    };
    return routes;
}

}  // namespace TavoServer
