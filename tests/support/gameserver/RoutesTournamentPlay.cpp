/*
 * Generates tournaments, progress, leaderboards and replays from the few numbers in GeneratedTours
 * instead of storing them. The replies agree because they repeat the same rules: tours are
 * numbered from 1 and odd ones are running, while player "p1" leads and the scores fall by 1000
 * per rank. A change to one of these rules has to be made in each place that uses it.
 */
#include "gameserver/RoutesTournamentPlay.h"

#include <string>

#include "gameserver/GameServer.h"

namespace TavoTest {

namespace {

// Writes one tournament as a JSON object. The index sets its id, its name, whether it is running
// and its category, with only tour 1 being "vip".
std::string TourObject(const GeneratedTours& tours, int index)
{
    const bool running = index % 2 == 1;
    // Times are relative to serverNow, so a tour's state does not depend on the real clock. An odd
    // tour began an hour ago and ends in six days; an even one began eight days ago and ended
    // yesterday.
    const int64_t start = running ? tours.serverNow - 3600 : tours.serverNow - 8 * 86400;
    const int64_t end = running ? tours.serverNow + 6 * 86400 : tours.serverNow - 86400;
    const std::string id = "tour-" + std::to_string(index);
    return R"({"tournamentId":")" + id + R"(","name":"Generated )" + std::to_string(index) +
           R"(","description":"A generated tournament","category":")" + (index == 1 ? "vip" : "common") +
           R"(","startTime":)" + std::to_string(start) + R"(,"endTime":)" + std::to_string(end) +
           R"(,"leaderboardSize":)" + std::to_string(tours.playersPerBoard + 1) +
           R"(,"joiningCost":{"type":"coins","value":100},"retryCost":{"type":"coins","value":25})"
           R"(,"ruleSet":{"gameDurationSeconds":60,"fastGemDrop":true})"
           R"(,"criteria":{"rgRequirement":"none","maxBoosts":3})"
           R"(,"rewardTiers":[{"minRank":1,"maxRank":1,"reward":{"sku":"chest-gold","type":"coins","amount":500}},)"
           R"({"minRank":2,"maxRank":10,"reward":{"sku":"chest-silver","type":"coins","amount":100}}]})";
}

// A short replay whose moves the rules core accepts; the header names no asset.
std::string ReplayTree(int64_t score)
{
    // Only the score varies; the moves are the same for every player, so the score is not computed
    // from them.
    return R"({"replay_asset_dependency":{"raregem_data":{"name":"","checksum":"","character_config_name":"",)"
           R"("character_config_checksum":"","character_asset_name":"","character_asset_checksum":""},)"
           R"("rozazi_data":{"config_name":"","config_checksum":"","asset_name":"","asset_checksum":""},)"
           R"("boosts_data":[],"tour_data":{"tour_ruleset_checksum":""},"logic_version":12,"score":)" +
           std::to_string(score) + R"(},"replay_moves":[["-1","1","0"],["-8","0","0"],["3","60","0"]]})";
}

// Turns "p12" into 12 and returns 0 for anything else, which the caller refuses since players
// start at 1.
int PlayerIndex(const std::string& id)
{
    if (id.size() < 2 || id[0] != 'p') return 0;
    for (size_t i = 1; i < id.size(); ++i)
        if (id[i] < '0' || id[i] > '9' || i > 6) return 0;
    return std::stoi(id.substr(1));
}

} // namespace

void AddTournamentPlayRoutes(GameServer& server, const GeneratedTours& tours)
{
    // Each handler that needs the settings captures its own copy, so the caller's object may go
    // away or change after registration.
    server.AddRoute("kruspV2/getAllTournaments.php", [tours](const ServerRequest&, GameServer&) {
        std::string list;
        // The comma comes before every entry but the first; a tourCount of 0 gives an empty list.
        for (int i = 1; i <= tours.tourCount; ++i) list += (i > 1 ? "," : "") + TourObject(tours, i);
        return ServerReply::Json(R"({"result":"success","currentServerTime":)" + std::to_string(tours.serverNow) +
                                 R"(,"tournamentProgressCallFrequency":300,"tournaments":[)" + list + "]}");
    });
    server.AddRoute("kruspV2/getTournamentProgress.php", [tours](const ServerRequest& request, GameServer&) {
        const std::string user = request.BodyParam("tourUserId", "u-server");
        std::string list;
        for (int i = 1; i <= tours.tourCount; ++i) {
            // The id and the odd-even test must match TourObject, or progress would contradict the
            // tournament list. The standing is one past the generated players, the last place on
            // the board.
            list += (i > 1 ? "," : "") + std::string(R"({"id":"tour-)") + std::to_string(i) + R"(","standing":)" +
                    std::to_string(tours.playersPerBoard + 1) + R"(,"score":100,"claimed":false,"status":")" +
                    (i % 2 == 1 ? "active" : "inactive") + R"("})";
        }
        return ServerReply::Json(R"({"result":"success","user_id":")" + user + R"(","tournaments":[)" + list + "]}");
    });
    server.AddRoute("kruspV2/getTournamentLeaderboard.php", [tours](const ServerRequest& request, GameServer&) {
        const std::string tourId = request.Param("tour_id");
        // rfind from position 0 is a prefix test. The part after "tour-" is not examined, so every
        // tour shows the same board.
        if (tourId.rfind("tour-", 0) != 0)
            return UnexpectedRequest();
        std::string list;
        for (int i = 1; i <= tours.playersPerBoard; ++i) {
            // Scores fall with rank: with three players they are 3000, 2000 and 1000. Each row can
            // end in a comma because the requesting user's row always follows.
            list += std::string(R"({"user_id":"p)") + std::to_string(i) + R"(","name":"Player )" + std::to_string(i) +
                    R"(","player_score":)" + std::to_string(1000 * (tours.playersPerBoard + 1 - i)) +
                    R"(,"replay_data":{"replay_asset_dependency":{"logic_version":12}}},)";
        }
        // The score of 100 is below the lowest generated score of 1000, which keeps this row last
        // and agrees with the progress reply.
        list += R"({"user_id":")" + request.Param("user_id") + R"(","name":"You","player_score":100})";
        return ServerReply::Json(R"({"result":"success","leaderboard":[)" + list + "]}");
    });
    server.AddRoute("kruspV2/getReplayData.php", [tours](const ServerRequest& request, GameServer&) {
        const int player = PlayerIndex(request.Param("replay_user_id"));
        // Refuses players who are not on the board, including the 0 that PlayerIndex returns for a
        // malformed id.
        if (player < 1 || player > tours.playersPerBoard)
            return UnexpectedRequest();
        // Uses the leaderboard's formula, so on a board of three the replay of "p2" carries the
        // same 2000 as its row.
        return ServerReply::Json(R"({"result":"success","replay_data":)" +
                                 ReplayTree(1000 * (tours.playersPerBoard + 1 - player)) + "}");
    });
    server.AddRoute("iosStandAlone/registerPoke.php", [](const ServerRequest& request, GameServer&) {
        // Any non-empty recipient succeeds, and the count is 1 however often the poke is repeated.
        if (request.BodyParam("poke_recipient").empty()) return ServerReply::Json(R"({"result":"fail"})");
        return ServerReply::Json(R"({"result":"success","PokeCount":1})");
    });
}

} // namespace TavoTest
