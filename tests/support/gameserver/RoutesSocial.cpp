/*
 * Answers the social requests from fixed texts, mostly chosen by an id in the request, and
 * remembers nothing between calls. The leaderboard and the "dadeVevIrezeCreate" route check the
 * common values; the others answer without that check.
 */
#include "gameserver/RoutesSocial.h"

#include <map>

#include "gameserver/GameServer.h"

namespace TavoTest {

// Looks the gift id up in a table built once on first use. The entries cover different shapes: an
// amount as the text "250", as 0 or missing, gems with and without a "type", and a "type" that is
// a number.
std::string GiftFixtureReply(const std::string& giftId)
{
    static const std::map<std::string, std::string> replies = {
        {"coins", R"({"type":"CoinAwardMessage","awardAmount":"250","wallet":{"coins":1250}})"},
        {"zero", R"({"type":"CoinAwardMessage","awardAmount":0})"},
        {"no-amount", R"({"type":"CoinAwardMessage"})"},
        {"gem-free", R"({"gemName":"flame","costKey":"free"})"},
        {"gem-paid", R"({"type":"RareGemMessage","gemName":"flame","costKey":"coins"})"},
        {"gem-unavailable", R"({"gemName":"frost"})"},
        {"gem-unknown", R"({"gemName":"mystery"})"},
        {"numeric-type", R"({"type":1234})"},
    };
    auto it = replies.find(giftId);
    // An unknown id gets an empty JSON object, which still parses but has no fields.
    return it == replies.end() ? std::string("{}") : it->second;
}

void AddSocialRoutes(GameServer& server)
{
    server.AddRoute("iosStandAlone/getLeaderboardV2.php", [](const ServerRequest& request, GameServer& s) {
        // The body is searched for the quoted key only, so an empty friends list is accepted as
        // long as the key is there.
        if (request.method != "POST" || request.body.find("\"friendsFBData\"") == std::string::npos ||
            !s.CheckCommonParams(request))
            return UnexpectedRequest();
        // The rows vary on purpose-relevant points: ids as text, as the number 1234, empty and as
        // true, and some rows lack a name or score. A reader must handle each row by itself.
        return ServerReply::Json(R"({"result":"success","appFriends":4,"leaderboard":[
            {"user_id":"fb-me","name":"Me","player_score":900},
            {"user_id":1234,"name":"Numbered"},
            {"user_id":"","name":"Nobody"},
            {"user_id":true},
            {"user_id":"fb-clash"}]})");
    });
    server.AddRoute("iosStandAlone/getScrapbook.php", [](const ServerRequest& request, GameServer&) {
        // "xp" is the length of the "user_id" received, so "fb-me" gives 5 and a missing id shows
        // up as a different number.
        return ServerReply::Json(R"({"result":"success","scrapbook":{"xp":)" +
                                 std::to_string(request.Param("user_id").size()) + R"(,"scores":{}}})");
    });
    server.AddRoute("iosStandAlone/registerPoke.php", [](const ServerRequest& request, GameServer&) {
        const std::string recipient = request.BodyParam("poke_recipient");
        if (recipient == "nobody")
            return ServerReply::Json(R"({"result":"fail"})");
        return ServerReply::Json(recipient == "counted" ? R"({"result":"success","PokeCount":3})"
                                                        : R"({"result":"success"})");
    });
    server.AddRoute("iosStandAlone/flagRival.php", [](const ServerRequest& request, GameServer&) {
        // Tested first, so "caps" gets its capitalised result whatever "isFlagged" says.
        if (request.BodyParam("rivalId") == "caps")
            return ServerReply::Json(R"({"result":"Success","isFlagged":true})");
        // Without "isFlagged" equal to "true" the reply leaves the field out instead of sending
        // false.
        return ServerReply::Json(request.Param("isFlagged") == "true" ? R"({"result":"success","isFlagged":true})"
                                                                       : R"({"result":"success"})");
    });
    server.AddRoute("iosStandAlone/validateAndAwardGift.php", [](const ServerRequest& request, GameServer&) {
        return ServerReply::Json(GiftFixtureReply(request.Param("gift_id")));
    });
    server.AddRoute("iosStandAlone/dadeVevIrezeCreate.php", [](const ServerRequest& request, GameServer& s) {
        if (!request.HasParam("messageParamSets") || !s.CheckCommonParams(request))
            return UnexpectedRequest();
        return ServerReply::Json(R"({"result":"success"})");
    });
}

} // namespace TavoTest
