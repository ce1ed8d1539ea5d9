// The player-services SDK's servers, all on this one server: the director (where the other
// services are, and what it knows of the app), the user service (device ids and anonymous ids),
// the geo-IP age requirements, push registration and the players' in-app notifications. The director names this server itself
// for every service role, so the whole start-up stays on loopback.

#include <cctype>

#include "tools/gameserver/LocalRoutes.h"

namespace TavoServer {

namespace {

// The product id the director reports: the push routes below are this game's.
constexpr int kLocalProductId = 3400;

// This server's own base URL as the client reached it; only a loopback host with a port is
// accepted, so a reply never points the client elsewhere.
std::string OwnBaseUrl(const ServerRequest& request)
{
    const std::string host = request.Header("host");
    const std::string prefix = "127.0.0.1:";
    if (host.compare(0, prefix.size(), prefix) != 0 || host.size() == prefix.size() || host.size() > prefix.size() + 5)
        return std::string();
    for (std::size_t i = prefix.size(); i < host.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(host[i])))
            return std::string();
    return "http://" + host;
}

Json::Value CorvaneError(int code, const std::string& message)
{
    Json::Value reply(Json::objectValue);
    reply["resultCode"] = code;
    reply["message"] = message;
    return reply;
}

// The device id the user service issues to a device (its vendor id, else its hardware id). The
// client sends the device's ids in the body, never in the address.
std::string DeviceIdFor(const ServerRequest& request)
{
    const std::string vendor = request.BodyParam("vendorID");
    return "qzd-" + ServerMd5Hex("device:" + (vendor.empty() ? request.Param("hwId") : vendor)).substr(0, 20);
}

ServerReply Direction(LocalRequest& r)
{
    const std::string base = OwnBaseUrl(r.request);
    if (r.request.Param("bundleId").empty() || r.request.Param("deviceString").empty() || base.empty())
        return r.Reply(CorvaneError(-10001, "bundleId and deviceString are required"));
    Json::Value reply = r.game.ReadData("director.json");
    reply["resultCode"] = 0;
    Json::Value servers(Json::arrayValue);
    // Every service the client watches for changes is named, so an update that finds them all as
    // they were announces no change.
    for (const char* role : {"corvane.user", "geoip.url", "tracking.url", "ens.url", "corvane.tracking", "vorel.proxy",
                             "corvane.product", "corvane.s2s", "qzdp.friends.host", "applecert.url"}) {
        Json::Value entry(Json::objectValue);
        entry["key"] = role;
        entry["value"] = std::string(role) == "ens.url" ? base + "/ens" : base;
        servers.append(entry);
    }
    reply["serverData"] = servers;
    reply["productId"] = kLocalProductId;
    return r.Reply(reply);
}

ServerReply GetDeviceId(LocalRequest& r)
{
    if (r.request.BodyParam("vendorID").empty() && r.request.Param("hwId").empty())
        return r.Reply(CorvaneError(-20001, "vendorID or hwId is required"));
    Json::Value reply(Json::objectValue);
    reply["resultCode"] = 0;
    reply["deviceId"] = DeviceIdFor(r.request);
    return r.Reply(reply);
}

ServerReply ValidateDeviceId(LocalRequest& r)
{
    if (r.request.BodyParam("qzdeviceid") != DeviceIdFor(r.request))
        return r.Reply(CorvaneError(-20093, "QZ device id validation failed"));
    Json::Value reply(Json::objectValue);
    reply["resultCode"] = 0;
    reply["deviceId"] = r.request.BodyParam("qzdeviceid");
    return r.Reply(reply);
}

ServerReply GetAnonymousId(LocalRequest& r)
{
    const std::string device = r.request.BodyParam("qzdeviceid");
    if (device.empty())
        return r.Reply(CorvaneError(-20002, "qzdeviceid is required"));
    // A stable whole number per device: twelve hexadecimal digits of its digest.
    Json::Value reply(Json::objectValue);
    reply["resultCode"] = 0;
    reply["uid"] = static_cast<Json::UInt64>(std::stoull(ServerMd5Hex("anonymous:" + device).substr(0, 12), nullptr, 16));
    return r.Reply(reply);
}

// The user service's check of the ids a device holds: the anonymous id comes back when it is
// the one this server issues to the vendor id's device, else a new one is issued.
ServerReply ObtainAndVerifyIds(LocalRequest& r)
{
    if (r.request.method != "POST")
        return ServerReply::Status(405);
    const Json::Value body = r.BodyJson();
    if (!body.isObject() || !body["uid"].isString() || !body["idfv"].isString() || !body["anonUsrTok"].isString())
        return r.Reply(CorvaneError(-20001, "uid, idfv and anonUsrTok are required"));
    const std::string vendor = body["idfv"].asString();
    if (vendor.empty())
        return r.Reply(CorvaneError(-20001, "idfv is required"));
    const std::string device = "qzd-" + ServerMd5Hex("device:" + vendor).substr(0, 20);
    const std::string issued = std::to_string(std::stoull(ServerMd5Hex("anonymous:" + device).substr(0, 12), nullptr, 16));
    Json::Value reply(Json::objectValue);
    reply["resultCode"] = 0;
    reply["deviceId"] = device;
    reply["uid"] = static_cast<Json::UInt64>(std::stoull(issued));
    reply["verified"] = body["uid"].asString() == issued;
    return r.Reply(reply);
}

ServerReply AgeRequirements(LocalRequest& r)
{
    Json::Value reply(Json::objectValue);
    reply["agerequirements"] = r.game.ReadData("agerequirements.json");
    return r.Reply(reply);
}

// Push registration and notification events: Basic authorisation with the credentials of
// "push.json" (none there: no check), a JSON body; kept in "push.log".
ServerReply PushRecord(LocalRequest& r, const char* kind)
{
    if (r.request.method != "POST")
        return ServerReply::Status(405);
    const Json::Value credentials = r.game.ReadData("push.json");
    const std::string key = credentials.get("apiKey", "").asString();
    const std::string secret = credentials.get("apiSecret", "").asString();
    if ((!key.empty() || !secret.empty()) && r.request.Header("authorization") != "Basic " + ServerBase64(key + ":" + secret))
        return ServerReply::Json(R"({"error": "unauthorized"})", 401);
    const Json::Value body = r.BodyJson();
    if (!body.isObject())
        return ServerReply::Json(R"({"error": "the body is not a JSON object"})", 400);
    Json::Value line(Json::objectValue);
    line["kind"] = kind;
    line["body"] = body;
    r.game.AppendLog("push.log", WriteJson(line));
    return ServerReply::Json(R"({"status": "ok"})");
}

ServerReply PushDevice(LocalRequest& r)
{
    return PushRecord(r, "device");
}

ServerReply PushEvent(LocalRequest& r)
{
    return PushRecord(r, "event");
}

// A player's in-app notifications ("inapp.json"): those for everyone, and those for the alias in
// the address only when the request bears that alias's token from the same file.
ServerReply InAppNotifications(LocalRequest& r)
{
    const std::string prefix = "/ens/games/3400/users/";
    const std::string alias = r.request.path.substr(prefix.size(), r.request.path.size() - prefix.size() - std::string("/inapp").size());
    const Json::Value data = r.game.ReadData("inapp.json");
    Json::Value reply(Json::objectValue);
    reply["notifications"] = data.get("everyone", Json::Value(Json::arrayValue));
    const Json::Value& token = data["tokens"][alias];
    if (token.isString() && !token.asString().empty() && r.request.Header("authorization") == "Bearer " + token.asString())
        for (const Json::Value& notification : data["players"][alias])
            reply["notifications"].append(notification);
    return ServerReply::Json(WriteJson(reply));
}

// The ping endpoint the SDK's network service asks (a HEAD, which the server answers as a GET
// without its body) to verify that its servers can be reached.
ServerReply Ping(LocalRequest&)
{
    return ServerReply::Json("{}");
}

} // namespace

const std::vector<LocalRoute>& PlayerServicesRoutes()
{
    static const std::vector<LocalRoute> routes = {
        {"/director/api/iphone/getDirectionByBundle", Direction},
        {"/user/api/iphone/getDeviceID", GetDeviceId},
        {"/user/api/iphone/validateDeviceID", ValidateDeviceId},
        {"/user/api/iphone/getAnonUid", GetAnonymousId},
        {"/user/api/core/obtainAndVerifyIds", ObtainAndVerifyIds},
        {"/rest/agerequirements/ip", AgeRequirements},
        {"/ens/games/3400/devices", PushDevice},
        {"/ens/games/3400/events", PushEvent},
        {"/ens/games/3400/users/*/inapp", InAppNotifications},
        {"/ping", Ping},
    };
    return routes;
}

} // namespace TavoServer
