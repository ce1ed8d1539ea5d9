// fuzz-deps: tavo_gameserver_core
// The local game server's quest counting over a user report's game reports of any bytes, for a
// quest of any bytes (the first line of the input is the quests file, the rest the reports):
// the player's progress stays a record of whole numbers, and nothing crashes. The same bytes as a
// report's inventory change leave the player's granted gems positive whole numbers, and as a
// report's medals leave the player's medals a list of "id:count" pairs of the 19 medals by id, and
// as its tournament reports join the player's tournaments; the first line as a reported daily
// challenge and the rest as its stars and attempts keep the player's stars a whole number of 0 to
// 3 and its attempts a whole number not below 0, which the same report sent again leaves. The
// report and all the bytes as its resend count only their new parts, with the same outcomes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/support/FuzzScratch.h"
#include "tools/gameserver/LocalGame.h"
#include "tools/gameserver/LocalRoutes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string folder = FuzzScratchPath("gameserver_quest_rounds");
    static const bool made = std::filesystem::create_directories(folder + "/data") || true;
    (void)made;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::size_t line = text.find('\n');
    std::ofstream(folder + "/data/quests.json", std::ios::trunc) << text.substr(0, line);
    const std::string reports = line == std::string::npos ? std::string() : text.substr(line + 1);
    const TavoServer::LocalGame game(folder);
    Json::Value player(Json::objectValue);
    TavoServer::CountQuestRounds(game, reports, player);
    TavoServer::CountQuestRounds(game, reports, player);
    TavoServer::ApplyInventoryDelta(reports, player);
    TavoServer::ApplyInventoryDelta(reports, player);
    TavoServer::AddReportedMedals(reports, player);
    TavoServer::AddReportedMedals(text, player);
    // The same bytes as a report and its resend under one transaction: what is new of each is
    // counted as the route counts it.
    for (const std::string& sent : {reports, text}) {
        const TavoServer::ReportCounts fresh = TavoServer::NewPartOfReport("txn-1", {sent, sent, sent}, player);
        player["lastReport"] = "txn-1";
        TavoServer::ApplyInventoryDelta(fresh.inventory, player);
        TavoServer::AddReportedMedals(fresh.medals, player);
        TavoServer::CountQuestRounds(game, fresh.rounds, player);
    }
    if (player.isMember("medals")) {
        const std::string medals = player["medals"].asString();
        int last = 0;
        for (std::size_t at = 0; at < medals.size();) {
            char* end = nullptr;
            const long id = std::strtol(medals.c_str() + at, &end, 10);
            if (id <= last || id > 19 || *end != ':')
                std::abort();
            last = static_cast<int>(id);
            const long long count = std::strtoll(end + 1, &end, 10);
            if (count < 0 || (*end != ',' && *end != '\0'))
                std::abort();
            at = static_cast<std::size_t>(end - medals.c_str()) + (*end == ',' ? 1 : 0);
            if (*end == '\0')
                break;
        }
    }
    TavoServer::RecordDailyChallengeProgress(text.substr(0, line), reports, reports, player);
    const Json::Value once = player["dailyChallenges"];
    TavoServer::RecordDailyChallengeProgress(text.substr(0, line), reports, reports, player);
    if (player["dailyChallenges"] != once)
        std::abort();
    for (const Json::Value& challenge : player["dailyChallenges"]) {
        if (!challenge["starCats"].isInt64() || challenge["starCats"].asInt64() < 0 || challenge["starCats"].asInt64() > 3)
            std::abort();
        if (!challenge["attempts"].isInt64() || challenge["attempts"].asInt64() < 0)
            std::abort();
    }
    // As tournament reports: joined into the player's tournaments.
    TavoServer::RecordTournamentReports(game, reports, player, 40);
    if (player.isMember("uberGemGrants"))
        for (const Json::Value& count : player["uberGemGrants"])
            if (!count.isInt64() || count.asInt64() <= 0)
                std::abort();
    const Json::Value& progress = player["questProgress"];
    if (!progress.isObject())
        return 0;
    for (const Json::Value& page : progress["pages"])
        for (const Json::Value& task : page["tasks"])
            if (!task["progress"].isIntegral())
                std::abort();
    return 0;
}
