// fuzz-deps: tavo_gameserver_core
// The local game server keeps a user report's best-round replay of any bytes for the weekly
// rivals' replay requests: only a replay tree (a header object and a list of move entries, each a
// short list of texts) is ever kept, a kept one is never replaced by anything else, and the weekly
// rows' header follows what is kept; nothing crashes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "tools/gameserver/LocalGame.h"
#include "tools/gameserver/LocalRoutes.h"

namespace {

// A server folder whose data records no round for the rivals, removed when the run ends.
struct EmptyDataFolder {
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("fuzz_rivalround_" + std::to_string(::getpid()));
    EmptyDataFolder()
    {
        std::filesystem::create_directories(folder / "data");
        std::ofstream(folder / "data" / "rivalround.json") << "{}";
    }
    ~EmptyDataFolder() { std::filesystem::remove_all(folder); }
};

bool IsKeptReplay(const Json::Value& replay)
{
    if (!replay.isObject() || !replay["replay_asset_dependency"].isObject() || !replay["replay_moves"].isArray() ||
        replay["replay_moves"].empty())
        return false;
    for (const Json::Value& move : replay["replay_moves"]) {
        if (!move.isArray() || move.empty() || move.size() > 16)
            return false;
        for (const Json::Value& field : move)
            if (!field.isString() || field.asString().size() > 256)
                return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    Json::Value player(Json::objectValue);
    TavoServer::RecordBestRoundReplay(text, player);
    const bool kept = player.isMember("weeklyReplay");
    if (kept && !IsKeptReplay(player["weeklyReplay"]))
        std::abort();
    // With a data folder that records no round of its own, a header stands for the kept round.
    static const EmptyDataFolder empty;
    static const TavoServer::LocalGame game(empty.folder.string());
    if (TavoServer::WeeklyReplayHeader(game, player, 7).isNull() == kept)
        std::abort();
    // A second report of the same bytes leaves the same round.
    const Json::Value first = player;
    TavoServer::RecordBestRoundReplay(text, player);
    if (player != first)
        std::abort();
    // The rivals' places are read from the id alone: "weekly-1".."weekly-12", nothing else.
    const int place = TavoServer::WeeklyRivalPlace(text);
    if (place != 0 && (place < 1 || place > 12 || text != "weekly-" + std::to_string(place)))
        std::abort();
    return 0;
}
