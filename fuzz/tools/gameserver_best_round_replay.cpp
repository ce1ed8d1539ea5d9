// fuzz-deps: tavo_gameserver_core
// The local game server reads replays from outside: a user report's best-round replay of any
// bytes, and the weekly rivals' recorded rounds of a data file a developer may have edited into
// any bytes (rounds of the rules engine's documents or replay trees as the client writes them).
// Only a replay tree (a header object and a list of move entries, each a short list of texts) is
// ever kept or served, a kept one is never replaced by anything else, no more rounds are served
// than there are rivals, and each served round's header carries its score and logic version;
// nothing crashes.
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

// A server folder whose rivals' rounds file each input rewrites, removed when the run ends.
struct DataFolder {
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("fuzz_rivalrounds_" + std::to_string(::getpid()));
    DataFolder() { std::filesystem::create_directories(folder / "data"); }
    ~DataFolder() { std::filesystem::remove_all(folder); }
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
    // A second report of the same bytes leaves the same round.
    const Json::Value first = player;
    TavoServer::RecordBestRoundReplay(text, player);
    if (player != first)
        std::abort();
    // The same bytes as the rivals' rounds file.
    static const DataFolder folder;
    static const TavoServer::LocalGame game(folder.folder.string());
    std::ofstream(folder.folder / "data" / "rivalrounds.json", std::ios::binary | std::ios::trunc) << text;
    const std::vector<Json::Value> rounds = TavoServer::WeeklyRivalReplays(game);
    if (rounds.size() > static_cast<size_t>(TavoServer::kLocalWeeklyRivals))
        std::abort();
    // The rounds of a tournament's rule set ("ruleSetRounds"), here one of the default data's.
    Json::Value ruleSet(Json::objectValue);
    ruleSet["gameDurationSeconds"] = 60;
    const std::vector<Json::Value> ruled = TavoServer::RuleSetRivalReplays(game, ruleSet, 100);
    if (ruled.size() > 100)
        std::abort();
    for (const std::vector<Json::Value>* served : {&rounds, &ruled})
        for (const Json::Value& round : *served)
            if (!IsKeptReplay(round) || !round["replay_asset_dependency"]["score"].isInt64() ||
                !round["replay_asset_dependency"]["logic_version"].isInt())
                std::abort();
    // The rivals' places are read from the id alone: "weekly-1".."weekly-12", nothing else.
    const int place = TavoServer::WeeklyRivalPlace(text);
    if (place != 0 && (place < 1 || place > 12 || text != "weekly-" + std::to_string(place)))
        std::abort();
    return 0;
}
