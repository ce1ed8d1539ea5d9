// fuzz-deps: tavo_gameserver_core
// The local game server keeps a user report's tournament replays of any bytes for the rivals'
// replay requests: only under a tournament the player joined, and only a replay tree (a header
// object and a list of move entries, each a short list of texts) is ever kept; nothing crashes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tools/gameserver/LocalRoutes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    Json::Value player(Json::objectValue);
    // The player has joined one tournament (its report came first).
    player["tournaments"]["weekly-blitz"]["score"] = 0;
    TavoServer::RecordTournamentReplays(text, player);
    TavoServer::RecordTournamentReplays(text, player);
    for (const std::string& tourId : player["tournaments"].getMemberNames()) {
        const Json::Value& entry = player["tournaments"][tourId];
        if (tourId != "weekly-blitz" || !entry.isObject())
            std::abort();
        if (!entry.isMember("replay"))
            continue;
        const Json::Value& replay = entry["replay"];
        if (!replay.isObject() || !replay["replay_asset_dependency"].isObject() || !replay["replay_moves"].isArray())
            std::abort();
        for (const Json::Value& move : replay["replay_moves"]) {
            if (!move.isArray() || move.empty() || move.size() > 16)
                std::abort();
            for (const Json::Value& field : move)
                if (!field.isString() || field.asString().size() > 256)
                    std::abort();
        }
    }
    return 0;
}
