#include "tools/gameserver/LocalRoutes.h"

#include <algorithm>
#include <cstddef>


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

namespace {

uint32_t PngCrc(const std::string& bytes)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void PutBigEndian(std::string& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

void PutChunk(std::string& png, const char* type, const std::string& data)
{
    PutBigEndian(png, static_cast<uint32_t>(data.size()));
    const std::string typed = type + data;
    png += typed;
    PutBigEndian(png, PngCrc(typed));
}

} // namespace

std::string DiscPicturePng(int size, uint32_t colour)
{
    const unsigned char rgb[3] = {static_cast<unsigned char>(colour >> 16), static_cast<unsigned char>(colour >> 8),
                                  static_cast<unsigned char>(colour)};
    std::string raw;
    const int n = size;
    for (int y = 0; y < n; ++y) {
        raw.push_back('\0');  // no filter
        for (int x = 0; x < n; ++x) {
            const int dx = 2 * x + 1 - n, dy = 2 * y + 1 - n;
            const bool inside = dx * dx + dy * dy <= (n - 4) * (n - 4);
            for (unsigned char c : rgb) raw.push_back(static_cast<char>(inside ? c : 235));
        }
    }
    std::string zlib("\x78\x01", 2);
    for (size_t at = 0; at < raw.size(); at += 65535) {
        const size_t length = std::min<size_t>(65535, raw.size() - at);
        zlib.push_back(at + length == raw.size() ? '\x01' : '\x00');
        zlib.push_back(static_cast<char>(length & 0xFF));
        zlib.push_back(static_cast<char>(length >> 8));
        zlib.push_back(static_cast<char>(~length & 0xFF));
        zlib.push_back(static_cast<char>((~length >> 8) & 0xFF));
        zlib.append(raw, at, length);
    }
    uint32_t a = 1, b = 0;
    for (unsigned char byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    PutBigEndian(zlib, (b << 16) | a);
    std::string header;
    PutBigEndian(header, static_cast<uint32_t>(n));
    PutBigEndian(header, static_cast<uint32_t>(n));
    header += std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB, no interlace
    std::string png("\x89PNG\r\n\x1a\n", 8);
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", zlib);
    PutChunk(png, "IEND", std::string());
    return png;
}


std::string LocalServerAddress(const LocalRequest& r)
{
    const std::string host = r.request.Header("host");
    return "http://" + (host.empty() ? std::string("127.0.0.1") : host) + "/vtr/mobile/";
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
