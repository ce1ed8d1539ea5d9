// The account, purchase-validation, payment-report and resources-based personalization services
// of the central-services SDK, as the local game server plays them. Like the real services they
// check what the client signs: an account deletion (and its withdrawal) must carry the body's
// "hash" under the build's account key and, as its bearer, the live session of the social login
// the player's central-services id names ("FB_" and the social account's id: the hash proves only
// a copy of the client, the session that the player signed in); a payment-report exchange must
// carry its "signature" under the build's payment-report key. The player's account state,
// confirmed payment reports and profile values live in the player's file under the
// central-services user id, which a request reaches only with proof of it (CentralServicesIdHeld).
// Payment reports come from the data file "payment_reports.json" ({"webstoreReports": [...],
// "iapReports": [...], "offerwallReports": [...]}); a purchase is valid when its receipt (or
// token) is not empty and does not begin with "invalid".

#include "sdk/vokcentralservices/core/JsonText.h"
#include "sdk/vokcentralservices/core/NetworkService.h"
#include "sdk/vokcentralservices/core/Utilities.h"
#include "sdk/vokcentralservices/signing/RequestSigning.h"
#include "tools/gameserver/LocalRoutes.h"


namespace TavoServer {

namespace {
namespace central_services {

using VokJson = vokcentralservices::Json;

// The services' reply envelope; with an integrity key the body is signed in "X-Integrity-Code".
ServerReply ServiceReply(int code, const std::string& message, const VokJson& data, int httpStatus = 200,
                         const std::string& integrityKey = std::string())
{
    VokJson reply = {{"status", {{"code", code}, {"type", code == 2000 ? "OK" : "ERROR"}}}};
    if (!message.empty())
        reply["status"]["errorMessage"] = message;
    if (!data.is_null())
        reply["data"] = data;
    ServerReply out = ServerReply::Json(reply.dump(), httpStatus);
    if (!integrityKey.empty())
        out.headers.emplace_back("X-Integrity-Code",
                                 vokcentralservices::hmacSha256HexChecked(
                                     integrityKey + vokcentralservices::responseCheckSuffix(), out.body));
    return out;
}

VokJson RequestBody(const LocalRequest& r)
{
    VokJson body;
    std::string error;
    if (!vokcentralservices::parseJson(r.request.body, body, error) || !body.is_object())
        return VokJson();
    return body;
}

// The path's segments after `prefix` ("/v2/receipt/reports/<app>/<player>" gives {app, player}).
std::vector<std::string> SegmentsAfter(const std::string& path, const std::string& prefix)
{
    std::vector<std::string> out;
    if (path.compare(0, prefix.size(), prefix) != 0)
        return out;
    std::size_t start = prefix.size();
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        if (slash == std::string::npos)
            slash = path.size();
        const std::string segment = vokcentralservices::urlDecode(path.substr(start, slash - start));
        out.push_back(segment);
        start = slash + 1;
    }
    return out;
}

ServerReply AccountStatus(LocalRequest& r)
{
    // A GET: the player's id comes in its headers, never in its address.
    const std::string playerId = r.request.Header("x-player-id");
    if (playerId.empty() || r.request.Param("gameId").empty())
        return ServiceReply(4000, "gameId and playerId are required", nullptr, 400);
    if (!CentralServicesIdHeld(r, playerId))
        return CentralServicesIdRefused(r);
    const Json::Value player = r.game.GetPlayer(CentralServicesRecord(playerId));
    return ServiceReply(2000, "", {{"status", player.get("accountStatus", "ACTIVE").asString()}});
}

ServerReply DeleteAccount(LocalRequest& r)
{
    VokJson body = RequestBody(r);
    const std::string hash = vokcentralservices::jsonString(body, "hash");
    const std::string playerId = vokcentralservices::jsonString(body, "playerId");
    const std::string operation = vokcentralservices::jsonString(body, "operation");
    if (body.is_null() || playerId.empty() || (operation != "delete" && operation != "cancel-delete"))
        return ServiceReply(4000, "bad request", nullptr, 400);
    body.erase("hash");
    const std::string expected = vokcentralservices::signBody(body, vokcentralservices::accountSigningKey(), true);
    if (hash != expected)
        return ServiceReply(4010, "bad hash", nullptr, 401);
    const std::string authorization = r.request.Header("authorization");
    const std::string session = authorization.rfind("Bearer ", 0) == 0 ? authorization.substr(7) : "";
    const std::string kSocialPrefix = "FB_";
    if (playerId.rfind(kSocialPrefix, 0) != 0 || !IsSocialSession(r, playerId.substr(kSocialPrefix.size()), session))
        return ServiceReply(4011, "the player is not signed in", nullptr, 401);
    const Json::Value player = r.game.WithPlayer(CentralServicesRecord(playerId), [&](Json::Value& p) {
        p["accountStatus"] = operation == "delete" ? "DELETION_REQUESTED" : "ACTIVE";
    });
    return ServiceReply(2000, "", {{"status", player["accountStatus"].asString()}});
}

// "status" and "delete-account" under the account service's path.
ServerReply Account(LocalRequest& r)
{
    const std::vector<std::string> segments = SegmentsAfter(r.request.path, "/accnt/v1/");
    const std::string operation = segments.size() == 1 ? segments[0] : "";
    if (operation == "status")
        return AccountStatus(r);
    if (operation == "delete-account")
        return DeleteAccount(r);
    return ServiceReply(4104, "unknown operation", nullptr, 404);
}

ServerReply ValidatePurchase(LocalRequest& r)
{
    const VokJson body = RequestBody(r);
    const std::string store = body.contains("receipt") ? vokcentralservices::jsonString(body, "receipt")
                                                       : vokcentralservices::jsonString(body, "purchaseToken");
    const bool valid = !body.is_null() && !store.empty() && store.rfind("invalid", 0) != 0 &&
                       !vokcentralservices::jsonString(body, "productId").empty();
    VokJson reply = {{"receiptValid", valid}, {"errorCode", valid ? "" : "INVALID_RECEIPT"},
                     {"errorDescription", valid ? "" : "the receipt was not issued for this product"}};
    ServerReply out = ServerReply::Json(reply.dump());
    out.headers.emplace_back("nonce", r.request.Header("nonce"));
    return out;
}

// "/v2/receipt/reports/<app>": the player, the exchange's id and the operation come in the body.
ServerReply PaymentReports(LocalRequest& r)
{
    const std::vector<std::string> segments = SegmentsAfter(r.request.path, "/v2/receipt/reports/");
    const VokJson body = RequestBody(r);
    const std::string operation = vokcentralservices::jsonString(body, "operation");
    const std::string id = vokcentralservices::jsonString(body, "id");
    const std::string playerId = vokcentralservices::jsonString(body, "playerId");
    if (segments.size() != 1 || segments[0].empty() || playerId.empty() || id.empty() ||
        (operation != "query" && operation != "update"))
        return ServiceReply(4000, "bad request", nullptr, 400);
    const VokJson signedFields = {{"gameId", segments[0]}, {"playerId", playerId}, {"id", id}, {"operation", operation}};
    if (r.request.Header("signature") !=
        vokcentralservices::signBody(signedFields, vokcentralservices::paymentReportSigningKey(), false))
        return ServiceReply(4010, "bad signature", nullptr, 401);
    if (!CentralServicesIdHeld(r, playerId))
        return CentralServicesIdRefused(r);
    const char* kArrays[] = {"webstoreReports", "iapReports", "offerwallReports"};
    if (operation == "update") {
        r.game.WithPlayer(CentralServicesRecord(playerId), [&](Json::Value& player) {
            for (const char* name : kArrays) {
                const VokJson& reports = vokcentralservices::jsonMember(body, name);
                if (!reports.is_array())
                    continue;
                for (const VokJson& report : reports)
                    player["confirmedPaymentReports"][vokcentralservices::jsonString(report, "transactionId")] = true;
            }
        });
        return ServiceReply(2000, "", VokJson::object());
    }
    VokJson all;
    std::string error;
    vokcentralservices::parseJson(WriteJson(r.game.ReadData("payment_reports.json")), all, error);
    const Json::Value player = r.game.GetPlayer(CentralServicesRecord(playerId));
    VokJson data = VokJson::object();
    for (const char* name : kArrays) {
        data[name] = VokJson::array();
        const VokJson& reports = vokcentralservices::jsonMember(all, name);
        if (!reports.is_array())
            continue;
        for (const VokJson& report : reports) {
            const std::string transaction = vokcentralservices::jsonString(report, "transactionId");
            const bool mine = std::string(name) == "offerwallReports" ||
                              vokcentralservices::jsonString(report, "playerId") == playerId;
            if (mine && !player["confirmedPaymentReports"].isMember(transaction))
                data[name].push_back(report);
        }
    }
    return ServiceReply(2000, "", data);
}

// Tags evaluated with the player's recent profile updates: the tag of "tags.json" as the first
// personalization route serves it, each attribute update stored in the player's profile values
// and answered with a status.
ServerReply Resources(LocalRequest& r)
{
    const std::string key = r.request.Header("x-integrity-key");
    const VokJson body = RequestBody(r);
    const std::string name = vokcentralservices::jsonString(body, "name");
    const std::string analyticsId = vokcentralservices::jsonString(body, "analyticsId");
    if (name.empty() || analyticsId.empty())
        return ServiceReply(4000, "name and analyticsId are required", nullptr, 400, key);
    const Json::Value tags = r.game.ReadData("tags.json");
    if (!tags.isMember(name) || !tags[name].isObject())
        return ServiceReply(4104, "unknown tag: " + name, nullptr, 404, key);
    VokJson tag;
    std::string error;
    vokcentralservices::parseJson(WriteJson(tags[name]), tag, error);
    const VokJson set = tag.contains("set") ? tag["set"] : VokJson::object();
    const std::string setText = set.dump();
    VokJson resources = {{"set_hash", ServerMd5Hex(setText)}};
    if (r.request.Header("x-if-set-not-match") != resources["set_hash"])
        resources["set"] = setText;
    if (tag.contains("payloads")) {
        const std::string payloadsText = tag["payloads"].dump();
        resources["payloads_hash"] = ServerMd5Hex(payloadsText);
        if (r.request.Header("x-if-payloads-not-match") != resources["payloads_hash"])
            resources["payloads"] = payloadsText;
    }
    VokJson statuses = VokJson::array();
    const VokJson& updates = vokcentralservices::jsonMember(body, "attributeUpdates");
    const std::string playerId = vokcentralservices::jsonString(body, "playerId");
    // Profile values are kept only for the id the request proves (CentralServicesIdHeld); the tag
    // is served to anyone.
    const std::string updated = playerId.empty() ? analyticsId : playerId;
    if (updates.is_array() && !CentralServicesIdHeld(r, updated)) {
        for (std::size_t i = 0; i < updates.size(); ++i)
            statuses.push_back({{"code", 4011}, {"message", "the request does not prove the player it names"}});
    } else if (updates.is_array()) {
        r.game.WithPlayer(CentralServicesRecord(updated), [&](Json::Value& player) {
            for (const VokJson& update : updates) {
                const std::string field = vokcentralservices::jsonString(update, "fieldName");
                if (field.empty()) {
                    statuses.push_back({{"code", 4000}, {"message", "fieldName is required"}});
                    continue;
                }
                player["profileValues"][vokcentralservices::jsonString(update, "association")][field] =
                    vokcentralservices::jsonString(update, "fieldValue");
                statuses.push_back({{"code", 2000}, {"message", ""}});
            }
        });
    }
    VokJson data = {{"resources", resources}, {"attributeUpdateStatuses", statuses}};
    if (tag.contains("treatments"))
        data["treatments"] = tag["treatments"];
    return ServiceReply(2000, "", data, 200, key);
}

} // namespace central_services
} // namespace

const std::vector<LocalRoute>& CentralServicesRoutes()
{
    static const std::vector<LocalRoute> routes = {
        {"/accnt/v1/*", central_services::Account},
        {"/iapvalidation/v1/*", central_services::ValidatePurchase},
        {"/v2/receipt/reports/*", central_services::PaymentReports},
        {"/personalization/v2/games/*/resources", central_services::Resources},
    };
    return routes;
}

} // namespace TavoServer
