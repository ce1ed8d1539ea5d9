// fuzz-deps: tavo_gameserver_core
// The local game server's proof of a user report's gains over any bytes: the first line as the
// report's rounds, the second as its tournament rounds, the third as its inventory change and the
// rest as its currency changes (one whole number a line: coins, gold bars, currency2, shards). A
// round list proves no round unless each round carries the client's coin digest, which no bytes
// here forge, so only stand-ins of tournament rounds pass as no rounds at all; gold bars and gems
// are never backed for a new player; a refused report leaves the player as it was, an accepted
// one leaves every count of the ledger a whole number not below 0, and nothing crashes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>

#include "tools/gameserver/LocalRoutes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::string rounds, tournament, inventory, line;
    std::getline(in, rounds);
    std::getline(in, tournament);
    std::getline(in, inventory);
    std::map<std::string, Json::Int64> steps;
    for (const char* name : {"coins", "currency1", "currency2", "currency3"}) {
        if (!std::getline(in, line))
            break;
        char* end = nullptr;
        const long long value = std::strtoll(line.c_str(), &end, 10);
        if (!line.empty() && *end == '\0' && value >= -1000000000 && value <= 1000000000)
            steps[name] = value;
    }
    TavoServer::ProvenRounds proven;
    TavoServer::AddProvenRounds(rounds, false, proven);
    TavoServer::AddProvenRounds(tournament, true, proven);
    if (proven.played != 0 || proven.coins != 0 || proven.shards != 0 || proven.withRareGem != 0)
        std::abort();
    for (int pass = 0; pass < 2; ++pass) {
        Json::Value player(Json::objectValue);
        player["coins"] = 1000;
        const Json::Value before = player;
        std::string why;
        const bool backed = TavoServer::TakeReportBacking(steps, inventory, proven, 65000, player, why);
        if (backed == !why.empty() || (!backed && player != before))
            std::abort();
        if (backed && (steps["currency1"] > 0 || steps["currency2"] > 0))
            std::abort();
        if (!backed)
            continue;
        for (const char* part : {"spent", "spentGems", "outside"})
            for (const Json::Value& count : player["reportBacking"][part])
                if (!count.isInt64() || count.asInt64() < 0)
                    std::abort();
        steps["coins"] = -steps["coins"];
    }
    return 0;
}
