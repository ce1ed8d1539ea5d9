// fuzz-deps: tavo_gameserver_core
// The local game server's tournament readers over any bytes: a user report's tournament reports
// recorded on the player and answered with their verdicts, then a reward claim whose tournament
// and product are the input's first two lines. Recorded scores stay whole numbers, every verdict
// names its tournament and says ACCEPTED or REJECTED, a claim pays at most once, and nothing
// crashes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/support/FuzzScratch.h"
#include "tools/gameserver/LocalGame.h"
#include "tools/gameserver/LocalRoutes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static TavoServer::LocalGame* game = [] {
        auto* made = new TavoServer::LocalGame(FuzzScratchPath("gameserver_tournament_reports"));
        std::string error;
        if (!made->Prepare(error))
            std::abort();
        return made;
    }();
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::size_t first = text.find('\n');
    const std::size_t second = first == std::string::npos ? std::string::npos : text.find('\n', first + 1);
    const std::string tourId = text.substr(0, first);
    const std::string sku = first == std::string::npos ? std::string() : text.substr(first + 1, second - first - 1);

    Json::Value player(Json::objectValue);
    TavoServer::RecordTournamentReports(*game, text, player, static_cast<Json::Int64>(size % 41));
    for (const Json::Value& entry : player["tournaments"])
        if (!entry["score"].isIntegral() || !entry["claimed"].isBool())
            std::abort();

    TavoServer::ServerRequest request;
    request.method = "POST";
    request.bodyParams["secondary_id"] = "fuzz-player";
    request.bodyParams["featureId"] = tourId;
    request.bodyParams["sku"] = sku;
    request.bodyParams["transactionId"] = "t1";
    TavoServer::LocalRequest local{request, *game, "fuzz-player"};
    for (const Json::Value& verdict : TavoServer::TournamentScoreVerdicts(local, text, player, static_cast<Json::Int64>(size % 41))) {
        const std::string status = verdict["status"].asString();
        if (verdict["tourId"].asString().empty() || (status != "ACCEPTED" && status != "REJECTED"))
            std::abort();
    }
    game->WithPlayer("fuzz-player", [&player](Json::Value& p) {
        p = Json::Value(Json::objectValue);
        p["coins"] = 0;
        p["tournaments"] = player["tournaments"];
    });
    TavoServer::ClaimTournamentReward(local);
    const Json::Int64 paid = game->GetPlayer("fuzz-player")["coins"].asInt64();
    TavoServer::ClaimTournamentReward(local);
    if (paid < 0 || game->GetPlayer("fuzz-player")["coins"].asInt64() != paid)
        std::abort();
    return 0;
}
