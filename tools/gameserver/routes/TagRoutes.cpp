// The personalization service of the central-services SDK: tags by name from the data file
// "tags.json" ({"<tag name>": {"set": {...}, "payloads": {...}, "treatments": {...}}}), each
// reply in the services' envelope. A set or payloads text whose MD5 the client already holds
// ("X-If-Set-Not-Match", "X-If-Payloads-Not-Match") is left out; a request with an
// "X-Integrity-Key" gets its reply signed in "X-Integrity-Code" with the build's
// response-check suffix, as the real service does. The player's analytics id comes in the
// "X-Analytics-Id" header; the address carries only the tag's name, environment and marketplace.

#include "tools/gameserver/LocalRoutes.h"
#include "tools/gameserver/routes/ServiceEnvelope.h"

namespace TavoServer {

namespace {

ServerReply Tag(LocalRequest& r)
{
    const std::string key = r.request.Header("x-integrity-key");
    if (r.request.method != "GET")
        return ServerReply::Status(405);
    const std::string name = r.request.Param("name");
    // The player's ids come in the headers of this GET, never in its address.
    if (name.empty() || r.request.Header("x-analytics-id").empty())
        return ServiceEnvelope(ServiceStatus(4000, "BAD_REQUEST", "name and analyticsId are required"), nullptr, key, 400);
    const Json::Value tags = r.game.ReadData("tags.json");
    if (!tags.isMember(name) || !tags[name].isObject())
        return ServiceEnvelope(ServiceStatus(4104, "NOT_FOUND", "unknown tag: " + name), nullptr, key, 404);
    const Json::Value& tag = tags[name];
    Json::Value resources(Json::objectValue);
    const std::string setText = WriteJson(tag.get("set", Json::Value(Json::objectValue)));
    const std::string setHash = ServerMd5Hex(setText);
    resources["set_hash"] = setHash;
    if (r.request.Header("x-if-set-not-match") != setHash)
        resources["set"] = setText;
    if (tag.isMember("payloads")) {
        const std::string payloadsText = WriteJson(tag["payloads"]);
        const std::string payloadsHash = ServerMd5Hex(payloadsText);
        resources["payloads_hash"] = payloadsHash;
        if (r.request.Header("x-if-payloads-not-match") != payloadsHash)
            resources["payloads"] = payloadsText;
    }
    Json::Value data(Json::objectValue);
    data["resources"] = resources;
    if (tag.isMember("treatments"))
        data["treatments"] = tag["treatments"];
    return ServiceEnvelope(ServiceStatus(2000, "OK", ""), &data, key, 200);
}

} // namespace

const std::vector<LocalRoute>& TagRoutes()
{
    static const std::vector<LocalRoute> routes = {
        {"/personalization/v2/games/*/tags", Tag},
    };
    return routes;
}

} // namespace TavoServer
