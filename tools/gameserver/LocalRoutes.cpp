#include "tools/gameserver/LocalRoutes.h"


namespace TavoServer {

Json::Value LocalRequest::Success() const
{
    Json::Value reply(Json::objectValue);
    reply["result"] = "success";
    reply["currentServerTime"] = ServerClockNow();
    return reply;
}

ServerReply LocalRequest::DataReply(const std::string& name) const
{
    Json::Value reply = game.ReadData(name);
    reply["result"] = "success";
    return Reply(reply);
}

Json::Value LocalRequest::BodyJson() const
{
    Json::Value body;
    if (request.body.empty() || !ParseJson(request.body, body))
        return Json::Value();
    return body;
}

std::string LocalRequest::Value(const std::string& name) const
{
    if (request.HasParam(name))
        return request.Param(name);
    auto field = request.form.find(name);
    if (field != request.form.end())
        return field->second;
    const Json::Value body = BodyJson();
    if (body.isObject() && body.isMember(name)) {
        const Json::Value& value = body[name];
        return value.isString() ? value.asString() : WriteJson(value);
    }
    return std::string();
}

void CopyWallet(const Json::Value& player, Json::Value& reply)
{
    for (const char* name : {"coins", "currency1", "currency3"})
        reply[name] = player.get(name, 0);
}

void CopyInventory(const Json::Value& player, Json::Value& reply)
{
    const Json::Value& grants = player["uberGemGrants"];
    reply["inventory"]["uberGemGrants"] = grants.isObject() ? grants : Json::Value(Json::objectValue);
}

namespace {

const std::vector<const std::vector<LocalRoute>*>& AllTables()
{
    static const std::vector<const std::vector<LocalRoute>*> tables = {
        &CoreRoutes(),
        &PlayerRoutes(),
        &StoreRoutes(),
        &FeatureRoutes(),
        &TournamentRoutes(),
        &PlayerServicesRoutes(),
        &TagRoutes(),
        &AnalyticsRoutes(),
        &ContentRoutes(),
        &RareGemRoutes(),
        &AdsRoutes(),
        &SpinBoardRoutes(),
        &QuestRoutes(),
        &LiveOpsRoutes(),
        &TrackingRoutes(),
        &CentralServicesRoutes(),
        &ConsentRoutes(),
        &WebPageRoutes(),
    };
    return tables;
}

} // namespace

void AddLocalRoutes(GameServer& server, LocalGame& game)
{
    for (const auto* table : AllTables()) {
        // The central services' web services carry a "platform" of their own (a platform name),
        // not the game's common value; a browser's page requests carry none.
        const bool gameValues = table != &ConsentRoutes() && table != &WebPageRoutes();
        for (const LocalRoute& route : *table) {
            LocalHandler handler = route.handler;
            server.AddRoute(route.path, [handler, gameValues, &game](const ServerRequest& request, GameServer& s) {
                if (gameValues && !s.CheckCommonParams(request))
                    return ServerReply::Error(101);
                LocalRequest local{request, game, LocalGame::PlayerIdOf(request)};
                return handler(local);
            });
        }
    }
}

bool LocalGameServer::Start(std::string& error, int port)
{
    if (!mGame.Prepare(error))
        return false;
    AddLocalRoutes(mServer, mGame);
    if (!mServer.Start(port)) {
        error = "cannot listen on 127.0.0.1:" + std::to_string(port);
        return false;
    }
    return true;
}

std::vector<std::string> LocalRoutePaths()
{
    std::vector<std::string> paths;
    for (const auto* table : AllTables())
        for (const LocalRoute& route : *table)
            paths.emplace_back(route.path);
    return paths;
}

} // namespace TavoServer
