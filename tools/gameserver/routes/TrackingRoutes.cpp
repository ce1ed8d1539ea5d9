// The player-services tracking service and the identity proxy's geo age requirements. Posted
// sessions are checked for the shape the service takes (a list of session objects, each with a
// list of records carrying "eventType", "session" and "step") and appended to "tracking.log",
// one session a line; anything else is refused with 400, as the real service does.

#include "tools/gameserver/LocalRoutes.h"

namespace TavoServer {

namespace {

bool IsTrackedSession(const Json::Value& session)
{
    if (!session.isObject() || !session["events"].isArray() || !session["now_timestamp"].isString())
        return false;
    for (const Json::Value& record : session["events"])
        if (!record.isObject() || !record["eventType"].isString() || !record["session"].isString() ||
            !record["step"].isString() || !record["repostCount"].isString())
            return false;
    return true;
}

ServerReply LogTrackingEvents(LocalRequest& r)
{
    if (r.request.method != "POST")
        return ServerReply::Status(405);
    if (r.request.Header("content-type").rfind("application/json", 0) != 0)
        return ServerReply::Json(R"({"resultCode": -415, "message": "the body must be JSON"})", 415);
    const Json::Value body = r.BodyJson();
    if (!body.isArray())
        return ServerReply::Json(R"({"resultCode": -400, "message": "the body is not a list of sessions"})", 400);
    for (const Json::Value& session : body)
        if (!IsTrackedSession(session))
            return ServerReply::Json(R"({"resultCode": -400, "message": "a session is malformed"})", 400);
    for (const Json::Value& session : body)
        r.game.AppendLog("tracking.log", WriteJson(session));
    return ServerReply::Json(R"({"resultCode": 0})");
}

ServerReply GeoAgeRequirements(LocalRequest& r)
{
    Json::Value reply(Json::objectValue);
    reply["geoAgeRequirements"] = r.game.ReadData("geoagerequirements.json");
    return r.Reply(reply);
}

} // namespace

const std::vector<LocalRoute>& TrackingRoutes()
{
    static const std::vector<LocalRoute> routes = {
        {"/tracking/api/core/logEvent", LogTrackingEvents},
        {"/proxy/identity/geoagerequirements", GeoAgeRequirements},
    };
    return routes;
}

} // namespace TavoServer
