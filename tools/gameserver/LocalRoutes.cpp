#include "tools/gameserver/LocalRoutes.h"

#include <png.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

#include "GameServerSalts.h"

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

std::string RgbPng(int width, int height, const std::string& pixels)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr))
        return std::string();
    std::string bytes(size, '\0');
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.data(), 0, nullptr))
        return std::string();
    bytes.resize(size);
    return bytes;
}

std::string DiscPicturePng(int size, uint32_t colour)
{
    const unsigned char rgb[3] = {static_cast<unsigned char>(colour >> 16), static_cast<unsigned char>(colour >> 8),
                                  static_cast<unsigned char>(colour)};
    std::string pixels;
    pixels.reserve(static_cast<size_t>(size) * size * 3);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const int dx = 2 * x + 1 - size, dy = 2 * y + 1 - size;
            const bool inside = dx * dx + dy * dy <= (size - 4) * (size - 4);
            for (unsigned char c : rgb) pixels.push_back(static_cast<char>(inside ? c : 235));
        }
    }
    return RgbPng(size, size, pixels);
}

std::string ChestPicturePng(int size, uint32_t colour)
{
    // A box of `colour` under a darker lid, a gold band between them with a lock in its middle,
    // on the pale ground, its corners left pale.
    const auto rgb = [](uint32_t c) {
        return std::string{static_cast<char>(c >> 16 & 0xFF), static_cast<char>(c >> 8 & 0xFF), static_cast<char>(c & 0xFF)};
    };
    const std::string body = rgb(colour), lid = rgb(ChestLidColour(colour)), gold = rgb(0xF0C830), ground = rgb(0xEBEBEB);
    const int left = size / 8, right = size - size / 8, top = size / 5, bottom = size - size / 8;
    const int bandTop = size * 2 / 5, bandBottom = bandTop + size / 10;
    std::string pixels;
    pixels.reserve(static_cast<size_t>(size) * size * 3);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const bool inBox = x >= left && x < right && y >= top && y < bottom &&
                               !((x == left || x == right - 1) && (y == top || y == bottom - 1));
            const bool lock = std::abs(2 * x + 1 - size) < size / 6 && y >= bandTop - size / 20 && y < bandBottom + size / 10;
            if (!inBox)
                pixels += ground;
            else if (lock || (y >= bandTop && y < bandBottom))
                pixels += gold;
            else
                pixels += y < bandTop ? lid : body;
        }
    return RgbPng(size, size, pixels);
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
        &SocialRoutes(),
    };
    return tables;
}

} // namespace

void AppendKept(Json::Value& list, Json::Value entry, Json::ArrayIndex keep)
{
    if (!list.isArray())
        list = Json::Value(Json::arrayValue);
    list.append(std::move(entry));
    while (list.size() > keep) {
        Json::Value dropped;
        list.removeIndex(0, &dropped);
    }
}

namespace {

// The client reads this error as its session no longer holding the player.
constexpr int kNotThePlayersSession = 102;
// The secrets a request may carry, which the client sends in its body only: the install's keys
// and the secrets given to it.
constexpr const char* kSecretParams[] = {"servicesProofKey", "servicesProof", "account_key", "account_secret"};

// The build's request checksum salt, which the client's requests are made with.
std::string BuildChecksumSalt()
{
    return std::string(TavoServerBuild::kChecksumSalt, sizeof TavoServerBuild::kChecksumSalt);
}

// The coins a user report's device holds for its player before the report's own change: its
// balance ("coinsTotal") less the change ("coins"); none for any other request.
std::optional<Json::Int64> ReportedCoinsHeld(const LocalRequest& r)
{
    const std::string& path = r.request.path;
    const bool report = path.ends_with("/updateUserV2.php") || path.ends_with("/updateUser.php");
    const std::string total = r.Value("coinsTotal"), change = r.Value("coins");
    char* end = nullptr;
    const long long held = std::strtoll(total.c_str(), &end, 10);
    if (!report || total.empty() || *end != '\0')
        return std::nullopt;
    const long long changed = std::strtoll(change.c_str(), &end, 10);
    constexpr long long kMost = 1000000000000000;
    if (held < -kMost || held > kMost)
        return std::nullopt;
    if (change.empty() || *end != '\0' || changed < -kMost || changed > kMost)
        return held;
    return held - changed;
}

// Whether the request may act as the player it names. The id the server confirmed
// ("secondary_id") is held by the devices bound to it; the id of a device is its own; a social
// account's record ("sn-...") is reached only with that account's session token. A request
// naming only a social account acts as that account with its token, else as nobody in
// particular (the social routes check their own tokens).
bool SessionHoldsPlayer(LocalRequest& r)
{
    const std::string secondary = r.request.BodyParam("secondary_id");
    const std::string device = r.request.BodyParam("device_id");
    // A request of a social account ("user_id") whose token is not the account's open session
    // comes from a session the network has ended: it holds the player no more.
    const std::string socialUser = r.request.BodyParam("user_id");
    const std::string token = r.request.BodyParam("oauth_token");
    if (socialUser.rfind("sn-", 0) == 0 && !token.empty() && !IsSocialSession(r, socialUser, token))
        return false;
    if (secondary.rfind("sn-", 0) == 0)
        return IsSocialSession(r, secondary, r.request.BodyParam("oauth_token"));
    // The id the server made from the device's own id is that device's; any other is the devices'
    // it is bound to. Without a device id nothing proves a hold.
    if (!secondary.empty())
        return !device.empty() && (secondary == LocalGame::IdForDevice(device) ||
                                   r.game.DeviceHoldsPlayer(secondary, device, ReportedCoinsHeld(r)));
    if (device.empty() && r.playerId != "anonymous" && !IsSocialSession(r, r.playerId, r.request.BodyParam("oauth_token")))
        r.playerId = "anonymous";
    return true;
}

// The routes that change a player's record: with what the device says it holds (its reports, its
// purchases, claims and grants, its boosts, its deletion), and with what the player chose or
// did (a gift redeemed or shared, a boost or high-score reset, its name, its consents, its
// platform account, its messages cleared, its pokes, its tutorial spin board started). Each would
// let anyone who knows the player's ids spend, mint or undo what the player decided.
constexpr const char* kRoutesOfTheRecord[] = {"iosUniversal/updateUserV2.php",
                                              "iosStandAlone/updateUser.php",
                                              "iosUniversal/validateReciptV2.php",
                                              "iosStandAlone/validateRecipt.php",
                                              "kruspV2/purchaseCurrency.php",
                                              "kruspV2/claimQuestReward.php",
                                              "kruspV2/claimSpin.php",
                                              "kruspV2/claimLiveOpsGrant.php",
                                              "kruspV2/getOfferwallReward.php",
                                              "kruspV2/trackAd.php",
                                              "kruspV2/manageBoost.php",
                                              "kruspV2/appleAccountDelete.php",
                                              "iosStandAlone/validateAndAwardGift.php",
                                              "iosStandAlone/dadeVevIrezeCreate.php",
                                              "kruspV2/resetBoost.php",
                                              "kruspV2/resetHighScore.php",
                                              "/events/storeName.php",
                                              "kruspV2/updateLegalTrackers.php",
                                              "kruspV2/validateAppleSignIn.php",
                                              "iosUniversal/ClearMessages.php",
                                              "iosStandAlone/ClearMessages.php",
                                              "iosStandAlone/registerPoke.php",
                                              "kruspV2/startSpinFtue.php"};

// Whether the route at `path` is one of those; asked once for each route, as it is added.
bool ChangesTheRecord(const std::string& path)
{
    for (const char* route : kRoutesOfTheRecord)
        if (GameServer::FullPath(path) == GameServer::FullPath(route))
            return true;
    return false;
}

// Whether a request that changes the player's record shows what proves the player: the device's
// id is made from the player's id, so once the player's services secret was shown (the device
// has it) only that secret ("servicesProof") does; before, the device's hold is all there is (a
// new player, a reply that lost the secret, a record of an older server). A social account's
// record is proven by its session.
bool ShowsThePlayersProof(LocalRequest& r)
{
    if (r.playerId.empty() || r.playerId == "anonymous" || r.playerId.rfind("sn-", 0) == 0)
        return true;
    const std::string proof = r.request.BodyParam("servicesProof");
    return (!proof.empty() && r.game.ServicesProofHolds(r.playerId, proof)) ||
           !r.game.ServicesProofWasShown(r.playerId);
}

} // namespace

const std::string& ReportSalt()
{
    static const std::string salt(TavoServerBuild::kRequestSalt, sizeof TavoServerBuild::kRequestSalt);
    return salt;
}

bool InternalPurchaseSigned(const LocalRequest& r)
{
    const std::string feature = r.Value("featureId");
    const std::string sent = r.Value("checksum");
    return sent.size() == 32 &&
           sent == ServerMd5Hex(r.Value("transactionId") + (feature.empty() ? r.Value("sku") : feature) + ReportSalt());
}

std::string CentralServicesRecord(const std::string& playerId) { return "vcs_" + playerId; }

bool CentralServicesIdHeld(LocalRequest& r, const std::string& playerId)
{
    const std::string authorization = r.request.Header("authorization");
    const std::string proof = authorization.rfind("Bearer ", 0) == 0 ? authorization.substr(7) : "";
    if (playerId.empty() || proof.empty())
        return false;
    const std::string kSocialPrefix = "FB_";
    if (playerId.rfind(kSocialPrefix, 0) == 0)
        return IsSocialSession(r, playerId.substr(kSocialPrefix.size()), proof);
    // The program names a player before its first sign-in ("S_"), and one signed in with the
    // platform's account ("A_"), by the game's id of the player after a prefix.
    std::string gameId = playerId;
    for (const char* prefix : {"S_", "A_"})
        if (gameId.rfind(prefix, 0) == 0)
            gameId = gameId.substr(2);
    // Only the secret the server gave a device bound to the player proves it: the device's id, and
    // anything else made from the player's id, can be made by anyone who knows that id.
    return r.game.ServicesProofHolds(gameId, proof);
}

void AddServicesProof(LocalRequest& r, const std::string& playerId, Json::Value& reply)
{
    // A social account's record is proven by its session, never by a device's secret.
    const std::string device = r.request.BodyParam("device_id");
    if (playerId.empty() || playerId.rfind("sn-", 0) == 0 || !r.game.DeviceHoldsPlayer(playerId, device))
        return;
    // The key is read from the body, where the client sends it: one in an address is refused before
    // any route runs (AddLocalRoutes).
    if (const std::string proof = r.game.IssueServicesProof(playerId, device, r.request.BodyParam("servicesProofKey"));
        !proof.empty())
        reply["servicesProof"] = proof;
    else if (r.Value("servicesProofHeld") == "false")
        std::fprintf(stderr,
                     "gameserver: a device of %s says it keeps no services secret; the player has one, or its "
                     "request is not the install that asked for it, so none is given, and its central-services "
                     "requests are refused\n",
                     LocalGame::PlayerFileName(playerId).c_str());
}

ServerReply CentralServicesIdRefused(const LocalRequest& r)
{
    std::fprintf(stderr, "gameserver: %s names a player its request does not prove\n", r.request.path.c_str());
    return ServerReply::Json(R"({"status":{"code":4011,"type":"ERROR","errorMessage":"the request does not prove the player it names"}})",
                             401);
}

void AddLocalRoutes(GameServer& server, LocalGame& game)
{
    if (server.GetChecksumSalt().empty())
        server.SetChecksumSalt(BuildChecksumSalt());
    for (const auto* table : AllTables()) {
        // The central services' web services carry a "platform" of their own (a platform name),
        // not the game's common value; a browser's page requests carry none.
        const bool gameValues = table != &ConsentRoutes() && table != &WebPageRoutes();
        for (const LocalRoute& route : *table) {
            LocalHandler handler = route.handler;
            const bool ofTheRecord = gameValues && ChangesTheRecord(route.path);
            server.AddRoute(route.path, [handler, gameValues, ofTheRecord, &game](const ServerRequest& request,
                                                                                  GameServer& s) {
                // An address is logged and kept by whatever it passes through: a secret sent in one
                // is spent, and the request is refused without using it.
                for (const char* secret : kSecretParams)
                    if (request.InQuery(secret)) {
                        std::fprintf(stderr, "gameserver: %s carries a secret in its address; refused\n",
                                     request.path.c_str());
                        return ServerReply::Error(101, "a secret never travels in the address");
                    }
                if (gameValues && !s.CheckCommonParams(request))
                    return ServerReply::Error(101, "the request's platform or client version is malformed");
                LocalRequest local{request, game, LocalGame::PlayerIdOf(request)};
                if (gameValues && !SessionHoldsPlayer(local)) {
                    std::fprintf(stderr, "gameserver: %s names a player its device does not hold\n", request.path.c_str());
                    return ServerReply::Error(kNotThePlayersSession,
                                              "the request names a player its device does not hold");
                }
                if (ofTheRecord && !ShowsThePlayersProof(local)) {
                    std::fprintf(stderr, "gameserver: %s does not show the services secret of the player it names\n",
                                 request.path.c_str());
                    return ServerReply::Error(kNotThePlayersSession,
                                              "the request does not show the player's services secret");
                }
                if (gameValues && game.PlayerIsDamaged(local.playerId)) {
                    // Neither copy of the record reads: its changes are refused (the device keeps
                    // them and asks again) until a developer mends one, and the player is never
                    // started again over it.
                    Json::Value refused(Json::objectValue);
                    refused["result"] = "error";
                    refused["reason"] = "the player's record on the server is damaged; nothing is changed";
                    return ServerReply::Json(WriteJson(refused), 503);
                }
                local.checksumMatches = s.ChecksumMatches(request);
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

Json::Value NumbersAsText(const Json::Value& value)
{
    if (value.isObject() || value.isArray()) {
        Json::Value out = value;
        for (Json::Value& member : out)
            member = NumbersAsText(member);
        return out;
    }
    if (value.isIntegral() && !value.isBool())
        return Json::Value(value.isUInt64() && !value.isInt64() ? std::to_string(value.asUInt64())
                                                                : std::to_string(value.asInt64()));
    if (value.isDouble()) {
        char text[32];
        std::snprintf(text, sizeof text, "%.17g", value.asDouble());
        return Json::Value(text);
    }
    return value;
}

void ReplaceMembers(Json::Value& target, const Json::Value& members)
{
    if (!members.isObject() || !(target.isObject() || target.isNull()))
        return;
    for (const std::string& name : members.getMemberNames())
        target[name] = members[name];
}

} // namespace TavoServer
