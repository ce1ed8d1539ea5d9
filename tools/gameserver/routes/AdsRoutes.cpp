// The ad server of the ads SDK's stand-in mediation client. "vokads/v1/ad" answers an ad request
// of an ad unit with the outcome scripted for it: first the queue that a test or a developer
// posted to "vokads/v1/script" ({"queue": [outcome, ...]}, one outcome per request), then the data
// file "ads.json" ({"adUnits": {"<ad unit>": outcome}, "default": outcome}). An outcome:
//   "fill" (default true), "error" {"code", "message"}, "delayMs", "network", "revenue",
//   "precision", "creativeId", "waterfall", "picture" {"width", "height", "seed"},
//   "show" {"result": "complete" or "showFailed", "click", "reward" {"amount", "label"},
//           "errorCode", "errorMessage", "lengthMs" (how long the ad's picture shows)}.
// A request may give the picture's size ("width", "height": a native ad's channel); a rewarded
// ad's request names in its body the player the client was given ("userId"), which the ads SDK
// gives only with the player's consent.
// "vokads/v1/offerwall" answers whether a unit's offerwall has content, from the same outcomes,
// and names the picture of its page and the page's "show" (its "lengthMs"); an outcome's "reward"
// {"amount"} is the shards of the offer on that page. "vokads/v1/offerwall/complete" (a POST of
// {"unit"}) tells that the unit's page was closed with its offer done: the shards of the page
// last served for the unit become due, and the game's offerwall reward pays them (once).
// "vokads/v1/offerwall/connect" (a POST of the network's key and the player's privacy) connects the
// offerwall's network; the privacy of each connection is kept in "offerwall_connections.json".
// "vokads/v1/native/impression" (a POST of {"adUnit", "creativeId"}) counts an impression of a
// native in-game ad, the picture a channel showed on screen (the stand-in native client reports
// each picture once); the counts by ad unit are kept in "native_impressions.json".
// A filled ad names its creative, a picture this server draws ("vokads/v1/creative", binary PPM).
// The ironSource stand-in client's placements: "vokads/v1/placements" answers the data file's
// "placements" ({"<name>": {"cap": shows allowed, "reward": {"name", "amount"}}}; without it the
// client knows every name) with the shows counted so far ("shown"); "vokads/v1/impression" (a POST
// of {"placement", "adUnit"}) counts a show of a placement (state "ironsource_state.json", kept
// across starts); "vokads/v1/adquality" (a POST of {"userId", "placement", "revenue",
// "mediationNetwork", "adType"}) keeps the ad-quality service's revenue records there too.
// A request without its values is answered with the error in the reply, as the game routes do.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <mutex>

#include "tools/gameserver/LocalRoutes.h"

namespace TavoServer {

namespace {

constexpr const char* kScriptFile = "ads_script.json";
constexpr const char* kOfferwallConnectionsFile = "offerwall_connections.json";
// {"offers": {"<unit>": shards}, "due": shards}
constexpr const char* kOfferwallFile = "offerwall_state.json";
// {"shown": {"<placement>": count}, "adQuality": [record, ...]}
constexpr const char* kIronSourceFile = "ironsource_state.json";
constexpr Json::ArrayIndex kMaxAdQualityRecords = 1000;
// {"adUnits": {"<unit>": {"count": impressions, "creativeId": "<the last one seen>"}}}
constexpr const char* kNativeImpressionsFile = "native_impressions.json";
constexpr std::size_t kMaxNativeText = 256;
constexpr int kMaxPictureSide = 1024;
constexpr std::size_t kMaxQueue = 1000;

std::mutex& ScriptMutex()
{
    static std::mutex m;
    return m;
}

std::filesystem::path StatePath(const LocalGame& game, const char* name)
{
    return std::filesystem::path(game.GetFolder()) / "data" / name;
}

// A state file of this server's own (an object; an empty one when it is missing or damaged).
Json::Value ReadState(const LocalGame& game, const char* name)
{
    std::string text;
    ReadServedFile(StatePath(game, name), text);
    Json::Value state;
    if (text.empty() || !ParseJson(text, state) || !state.isObject())
        return Json::Value(Json::objectValue);
    return state;
}

bool WriteState(const LocalGame& game, const char* name, const Json::Value& state)
{
    std::error_code error;
    std::filesystem::create_directories(StatePath(game, name).parent_path(), error);
    return ReplaceFile(StatePath(game, name), WriteJson(state));
}

Json::Value ReadScript(const LocalGame& game)
{
    Json::Value script = ReadState(game, kScriptFile);
    return script["queue"].isArray() ? script : Json::Value(Json::objectValue);
}

bool WriteScript(const LocalGame& game, const Json::Value& script)
{
    return WriteState(game, kScriptFile, script);
}

// The shards an outcome's offer pays: a whole, positive amount up to a million, else none.
Json::Int64 OfferShards(const Json::Value& outcome)
{
    const Json::Value& amount = outcome["reward"]["amount"];
    if (!outcome["reward"].isObject() || !amount.isInt64())
        return 0;
    return std::clamp<Json::Int64>(amount.asInt64(), 0, 1000000);
}

// The next scripted outcome for the ad unit: the queue's head, else the data file's.
Json::Value NextOutcome(const LocalGame& game, const std::string& adUnit)
{
    {
        std::lock_guard lock(ScriptMutex());
        Json::Value script = ReadScript(game);
        Json::Value& queue = script["queue"];
        if (queue.isArray() && !queue.empty()) {
            Json::Value head = queue[0];
            Json::Value rest(Json::arrayValue);
            for (Json::ArrayIndex i = 1; i < queue.size(); ++i)
                rest.append(queue[i]);
            queue = rest;
            WriteScript(game, script);
            if (head.isObject())
                return head;
        }
    }
    const Json::Value ads = game.ReadData("ads.json");
    if (ads["adUnits"].isObject() && ads["adUnits"][adUnit].isObject())
        return ads["adUnits"][adUnit];
    return ads["default"].isObject() ? ads["default"] : Json::Value(Json::objectValue);
}

bool AllDigits(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int Side(const Json::Value& value, int fallback)
{
    return value.isInt() ? std::clamp(value.asInt(), 1, kMaxPictureSide) : fallback;
}

// A picture side given as a request parameter; the fallback when it is not a plain number.
int SideParam(LocalRequest& r, const char* name, int fallback)
{
    const std::string text = r.request.Param(name);
    if (text.empty() || text.size() > 6 || !AllDigits(text))
        return fallback;
    return std::clamp(std::stoi(text), 1, kMaxPictureSide);
}

// The address of the outcome's picture on this server. A native ad's picture has its channel's
// size unless the outcome gives one.
std::string CreativePath(LocalRequest& r, const Json::Value& outcome)
{
    const Json::Value& picture = outcome["picture"];
    const int seed = picture["seed"].isInt() ? picture["seed"].asInt() : 0;
    const int width = Side(picture["width"], SideParam(r, "width", 320));
    const int height = Side(picture["height"], SideParam(r, "height", 480));
    return "/vtr/mobile/vokads/v1/creative?w=" + std::to_string(width) + "&h=" + std::to_string(height) +
           "&seed=" + std::to_string(seed);
}

ServerReply Ad(LocalRequest& r)
{
    const std::string adUnit = r.request.Param("adUnit");
    if (adUnit.empty())
        return ServerReply::Json(R"({"error":{"code":-1,"message":"adUnit is required"}})");
    Json::Value outcome = NextOutcome(r.game, adUnit);
    Json::Value reply(Json::objectValue);
    if (outcome["error"].isObject()) {
        reply["error"] = outcome["error"];
    } else {
        reply["fill"] = outcome.get("fill", true).isBool() ? outcome.get("fill", true).asBool() : false;
    }
    for (const char* name : {"delayMs", "network", "revenue", "precision", "creativeId", "waterfall", "show"})
        if (outcome.isMember(name))
            reply[name] = outcome[name];
    if (!reply.isMember("network"))
        reply["network"] = r.request.Param("testNetwork").empty() ? "STANDIN_NETWORK" : r.request.Param("testNetwork");
    if (!reply.isMember("revenue"))
        reply["revenue"] = 0.01;
    if (reply["fill"].asBool()) {
        reply["creative"] = CreativePath(r, outcome);
        if (!reply.isMember("creativeId"))
            reply["creativeId"] = "standin-" + adUnit;
    }
    return LocalRequest::Reply(reply);
}

// The offerwall of a unit: its content is available unless the outcome says "fill": false.
ServerReply Offerwall(LocalRequest& r)
{
    const std::string unit = r.request.Param("unit");
    if (unit.empty())
        return ServerReply::Json(R"({"error":{"code":-1,"message":"unit is required"}})");
    const Json::Value outcome = NextOutcome(r.game, unit);
    Json::Value reply(Json::objectValue);
    if (outcome["error"].isObject())
        reply["error"] = outcome["error"];
    else
        reply["available"] = outcome.get("fill", true).isBool() && outcome.get("fill", true).asBool();
    // The page of an offerwall with content is the outcome's picture, shown for its "show"'s
    // "lengthMs".
    if (reply["available"].asBool()) {
        reply["creative"] = CreativePath(r, outcome);
        if (outcome["show"].isObject())
            reply["show"] = outcome["show"];
        std::lock_guard lock(ScriptMutex());
        Json::Value state = ReadState(r.game, kOfferwallFile);
        if (!state["offers"].isObject())
            state["offers"] = Json::Value(Json::objectValue);
        state["offers"][unit] = OfferShards(outcome);
        WriteState(r.game, kOfferwallFile, state);
    }
    return LocalRequest::Reply(reply);
}

// The offerwall network's connection: a POST of the network's key with the player's privacy as the
// client holds it ("usPrivacy", "belowConsentAge", and "userConsent" where GDPR applies). Each
// connection is kept in "offerwall_connections.json" with its privacy (never the key), so what the
// network was told is on record.
ServerReply OfferwallConnect(LocalRequest& r)
{
    const Json::Value body = r.BodyJson();
    if (r.request.method != "POST" || !body.isObject() || !body["sdkKey"].isString() ||
        body["sdkKey"].asString().empty() || !body["usPrivacy"].isString() || !body["belowConsentAge"].isBool())
        return ServerReply::Json(
            R"({"error":{"code":-1,"message":"expected a POST of {\"sdkKey\", \"usPrivacy\", \"belowConsentAge\"}"}})");
    Json::Value connection(Json::objectValue);
    connection["usPrivacy"] = body["usPrivacy"];
    connection["belowConsentAge"] = body["belowConsentAge"];
    if (body["userConsent"].isString())
        connection["userConsent"] = body["userConsent"];
    {
        std::lock_guard lock(ScriptMutex());
        Json::Value state = ReadState(r.game, kOfferwallConnectionsFile);
        if (!state["connections"].isArray())
            state["connections"] = Json::Value(Json::arrayValue);
        if (state["connections"].size() < kMaxQueue)
            state["connections"].append(connection);
        if (!WriteState(r.game, kOfferwallConnectionsFile, state))
            return ServerReply::Status(500);
    }
    Json::Value reply(Json::objectValue);
    reply["connected"] = true;
    return LocalRequest::Reply(reply);
}

// The unit's page was closed: the shards of the offer last served on it are due, once.
ServerReply OfferwallComplete(LocalRequest& r)
{
    const Json::Value body = r.BodyJson();
    if (r.request.method != "POST" || !body.isObject() || !body["unit"].isString() || body["unit"].asString().empty())
        return ServerReply::Json(R"({"error":{"code":-1,"message":"expected a POST of {\"unit\": \"<unit>\"}"}})");
    const std::string unit = body["unit"].asString();
    std::lock_guard lock(ScriptMutex());
    Json::Value state = ReadState(r.game, kOfferwallFile);
    Json::Value& offers = state["offers"];
    Json::Int64 shards = 0;
    if (offers.isObject() && offers[unit].isInt64()) {
        shards = offers[unit].asInt64();
        offers.removeMember(unit);
    }
    const Json::Int64 due = state["due"].isInt64() ? state["due"].asInt64() : 0;
    state["due"] = std::min<Json::Int64>(due + shards, 1000000000);
    if (!WriteState(r.game, kOfferwallFile, state))
        return ServerReply::Status(500);
    return LocalRequest::Reply(r.Success());
}

ServerReply NativeImpression(LocalRequest& r)
{
    if (r.request.method != "POST" || !RecordNativeImpression(r.game, r.request.body))
        return ServerReply::Json(
            R"({"error":{"code":-1,"message":"expected a POST of {\"adUnit\": \"<unit>\", \"creativeId\": \"<id>\"}"}})");
    return LocalRequest::Reply(r.Success());
}

ServerReply Script(LocalRequest& r)
{
    const Json::Value body = r.BodyJson();
    if (!body.isObject() || !body["queue"].isArray() || body["queue"].size() > kMaxQueue)
        return ServerReply::Json(R"({"result":"error","message":"expected {\"queue\": [outcome, ...]}"})");
    std::lock_guard lock(ScriptMutex());
    Json::Value script(Json::objectValue);
    script["queue"] = body["queue"];
    if (!WriteScript(r.game, script))
        return ServerReply::Status(500);
    return LocalRequest::Reply(r.Success());
}

ServerReply Placements(LocalRequest& r)
{
    const Json::Value ads = r.game.ReadData("ads.json");
    Json::Value reply(Json::objectValue);
    if (!ads["placements"].isObject())
        return LocalRequest::Reply(reply);
    std::lock_guard lock(ScriptMutex());
    const Json::Value state = ReadState(r.game, kIronSourceFile);
    Json::Value placements(Json::objectValue);
    for (const std::string& name : ads["placements"].getMemberNames()) {
        Json::Value placement = ads["placements"][name].isObject() ? ads["placements"][name] : Json::Value(Json::objectValue);
        placement["shown"] = state["shown"][name].isInt64() ? state["shown"][name].asInt64() : 0;
        placements[name] = placement;
    }
    reply["placements"] = placements;
    return LocalRequest::Reply(reply);
}

ServerReply Impression(LocalRequest& r)
{
    const Json::Value body = r.BodyJson();
    if (r.request.method != "POST" || !body.isObject() || !body["placement"].isString() ||
        body["placement"].asString().empty() || !body["adUnit"].isString())
        return ServerReply::Json(R"({"error":{"code":-1,"message":"expected a POST of {\"placement\", \"adUnit\"}"}})");
    std::lock_guard lock(ScriptMutex());
    Json::Value state = ReadState(r.game, kIronSourceFile);
    if (!state["shown"].isObject())
        state["shown"] = Json::Value(Json::objectValue);
    Json::Value& count = state["shown"][body["placement"].asString()];
    count = std::min<Json::Int64>((count.isInt64() ? count.asInt64() : 0) + 1, 1000000000);
    if (!WriteState(r.game, kIronSourceFile, state))
        return ServerReply::Status(500);
    return LocalRequest::Reply(r.Success());
}

ServerReply AdQuality(LocalRequest& r)
{
    const Json::Value body = r.BodyJson();
    if (r.request.method != "POST" || !body.isObject() || !body["userId"].isString() ||
        body["userId"].asString().empty() || !body["placement"].isString() || !body["revenue"].isNumeric())
        return ServerReply::Json(R"({"error":{"code":-1,"message":"expected a POST of {\"userId\", \"placement\", \"revenue\"}"}})");
    std::lock_guard lock(ScriptMutex());
    Json::Value state = ReadState(r.game, kIronSourceFile);
    if (!state["adQuality"].isArray())
        state["adQuality"] = Json::Value(Json::arrayValue);
    if (state["adQuality"].size() < kMaxAdQualityRecords) {
        Json::Value record(Json::objectValue);
        for (const char* name : {"userId", "placement", "revenue", "mediationNetwork", "adType"})
            if (body.isMember(name))
                record[name] = body[name];
        state["adQuality"].append(record);
    }
    if (!WriteState(r.game, kIronSourceFile, state))
        return ServerReply::Status(500);
    return LocalRequest::Reply(r.Success());
}

// A picture of the given size: a diagonal colour ramp under a checker pattern whose colours
// the seed picks, so that two creatives are told apart at a glance. Binary PPM, or with
// "format=png" a PNG, the form the game's own creatives are downloaded in.
ServerReply Creative(LocalRequest& r)
{
    const int width = SideParam(r, "w", 320);
    const int height = SideParam(r, "h", 480);
    const std::string seedText = r.request.Param("seed");
    const std::uint32_t seed = seedText.size() <= 9 && !seedText.empty() &&
                                       AllDigits(seedText)
                                   ? static_cast<std::uint32_t>(std::stoul(seedText))
                                   : 0;
    const std::uint8_t tint[3] = {static_cast<std::uint8_t>(seed * 67 + 40), static_cast<std::uint8_t>(seed * 131 + 90),
                                  static_cast<std::uint8_t>(seed * 29 + 160)};
    std::string pixels;
    pixels.reserve(static_cast<std::size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool checker = ((x / 32) + (y / 32)) % 2 == 0;
            const int ramp = (x * 255 / width + y * 255 / height) / 2;
            for (int c = 0; c < 3; ++c)
                pixels += static_cast<char>(checker ? (ramp + tint[c]) / 2 : ramp / 2);
        }
    }
    if (r.request.Param("format") == "png") {
        const std::string bytes = RgbPng(width, height, pixels);
        return bytes.empty() ? ServerReply::Status(500) : ServerReply::Bytes(bytes, "image/png");
    }
    return ServerReply::Bytes("P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n" + pixels,
                              "image/x-portable-pixmap");
}

// The in-house ad-serving service: "/ads/3/<game>/<platform>/<language>/<placement>" takes a POST
// of {"game_variables": {<text members>..., "uuid": "<uuid>"}} (and "placement_type":
// "persistent-ads" for a menu's persistent ads) and answers the placement's reply from the data
// file "mossel.json" ({"placements": {"<placement>": reply}, "default": reply}), with "{server}"
// in its texts replaced by this server's origin. A request of another form is answered 400.
// "/ads/track" takes the tracking posts of the ads' "view_track" and "click_track" addresses.
bool IsMosselRequest(const Json::Value& body)
{
    if (!body.isObject())
        return false;
    for (const std::string& name : body.getMemberNames())
        if (name != "game_variables" && name != "placement_type")
            return false;
    if (body.isMember("placement_type") &&
        !(body["placement_type"].isString() && body["placement_type"].asString() == "persistent-ads"))
        return false;
    const Json::Value& variables = body["game_variables"];
    if (!variables.isObject() || !variables["uuid"].isString() || variables["uuid"].asString().empty())
        return false;
    for (const std::string& name : variables.getMemberNames())
        if (!variables[name].isString())
            return false;
    return true;
}

void ReplaceServer(Json::Value& value, const std::string& origin)
{
    if (value.isString()) {
        std::string text = value.asString();
        for (std::size_t at = text.find("{server}"); at != std::string::npos; at = text.find("{server}", at + origin.size()))
            text.replace(at, 8, origin);
        value = text;
    } else if (value.isArray() || value.isObject()) {
        for (Json::Value& child : value)
            ReplaceServer(child, origin);
    }
}

ServerReply MosselPlacement(LocalRequest& r)
{
    const std::string& path = r.request.path;
    const std::string placement = path.substr(path.rfind('/') + 1);
    if (r.request.method != "POST" || placement.empty() || !IsMosselRequest(r.BodyJson()))
        return ServerReply::Status(400);
    const Json::Value data = r.game.ReadData("mossel.json");
    Json::Value reply = data["placements"].isObject() && data["placements"][placement].isObject()
                            ? data["placements"][placement]
                            : data["default"];
    if (!reply.isObject())
        reply = Json::Value(Json::objectValue);
    const std::string host = r.request.Header("host");
    ReplaceServer(reply, "http://" + (host.empty() ? std::string("127.0.0.1") : host));
    return LocalRequest::Reply(reply);
}

ServerReply MosselTrack(LocalRequest& r)
{
    (void)r;
    return ServerReply::Json("{}");
}

} // namespace

int64_t TakeOfferwallShards(const LocalGame& game)
{
    std::lock_guard lock(ScriptMutex());
    Json::Value state = ReadState(game, kOfferwallFile);
    const Json::Int64 due = state["due"].isInt64() ? std::max<Json::Int64>(state["due"].asInt64(), 0) : 0;
    if (due == 0)
        return 0;
    state["due"] = 0;
    return WriteState(game, kOfferwallFile, state) ? due : 0;
}

namespace {

// Ad unit and creative names are plain printable ASCII: a name of other bytes would not come back
// the same from the state file.
bool IsPlainName(const std::string& text)
{
    return text.size() <= kMaxNativeText &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c <= 0x7e; });
}

} // namespace

bool RecordNativeImpression(const LocalGame& game, const std::string& reportJson)
{
    Json::Value report;
    if (!ParseJson(reportJson, report) || !report.isObject() || !report["adUnit"].isString() ||
        !report["creativeId"].isString())
        return false;
    const std::string unit = report["adUnit"].asString();
    const std::string creative = report["creativeId"].asString();
    if (unit.empty() || !IsPlainName(unit) || !IsPlainName(creative))
        return false;
    std::lock_guard lock(ScriptMutex());
    Json::Value state = ReadState(game, kNativeImpressionsFile);
    if (!state["adUnits"].isObject())
        state["adUnits"] = Json::Value(Json::objectValue);
    Json::Value& entry = state["adUnits"][unit];
    if (!entry.isObject())
        entry = Json::Value(Json::objectValue);
    const Json::Int64 count = entry["count"].isInt64() ? std::max<Json::Int64>(entry["count"].asInt64(), 0) : 0;
    entry["count"] = std::min<Json::Int64>(count + 1, 1000000000);
    entry["creativeId"] = creative;
    return WriteState(game, kNativeImpressionsFile, state);
}

int64_t NativeImpressions(const LocalGame& game, const std::string& adUnit)
{
    std::lock_guard lock(ScriptMutex());
    const Json::Value state = ReadState(game, kNativeImpressionsFile);
    const Json::Value& units = state["adUnits"];
    if (!units.isObject() || !units[adUnit].isObject() || !units[adUnit]["count"].isInt64())
        return 0;
    return std::max<Json::Int64>(units[adUnit]["count"].asInt64(), 0);
}

const std::vector<LocalRoute>& AdsRoutes()
{
    static const std::vector<LocalRoute> routes = {
        {"vokads/v1/ad", Ad},
        {"vokads/v1/offerwall", Offerwall},
        {"vokads/v1/offerwall/complete", OfferwallComplete},
        {"vokads/v1/offerwall/connect", OfferwallConnect},
        {"vokads/v1/native/impression", NativeImpression},
        {"vokads/v1/script", Script},
        {"vokads/v1/creative", Creative},
        {"vokads/v1/placements", Placements},
        {"vokads/v1/impression", Impression},
        {"vokads/v1/adquality", AdQuality},
        {"/ads/3/vtrkrusp/*/*/*", MosselPlacement},
        {"/ads/track", MosselTrack},
    };
    return routes;
}

} // namespace TavoServer
