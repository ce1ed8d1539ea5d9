// fuzz-deps: tavo_gameserver_core
// The local game server's player store over any bytes in a player's file, whose good copy holds
// 4,500 coins: a file that reads as a player (an object whose known members have their types) is
// that player; any other is set aside and the good copy comes back, in the file too. The next
// change is kept in both; the record, kept without a holder, is claimed by no device that does not
// hold its coins, a device that does holds it and another then does not, and nothing crashes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/support/FuzzLocalGame.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    namespace fs = std::filesystem;
    TavoServer::LocalGame* game = &FuzzLocalGame("gameserver_player_file");
    const std::string& folder = game->GetFolder();
    const std::string id = "fuzz-player";
    const fs::path file = fs::path(folder) / "players" / (id + ".json");
    game->DeletePlayer(id);
    game->WithPlayer(id, [](Json::Value& p) { p["coins"] = 4500; });
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;

    Json::Value given;
    const bool readable = TavoServer::ParseJson(text, given) && given.isObject();
    const Json::Value loaded = game->GetPlayer(id);
    if (!loaded.isObject())
        std::abort();
    const bool setAside = loaded["coins"] == Json::Value(4500) && fs::exists(file.string() + ".damaged");
    if ((!readable && !setAside) || (readable && loaded != given && !setAside))
        std::abort();
    fs::remove(file.string() + ".damaged");

    game->WithPlayer(id, [](Json::Value& p) { p["marked"] = true; });
    std::ofstream(file, std::ios::binary | std::ios::trunc) << "{";
    if (!game->GetPlayer(id)["marked"].asBool())
        std::abort();
    const Json::Value coins = game->GetPlayer(id)["coins"];
    const Json::Int64 held = coins.isInt64() ? coins.asInt64() : 0;
    if (game->DeviceHoldsPlayer(id, "device-b") || game->DeviceHoldsPlayer(id, "device-b", held + 1))
        std::abort();
    if (coins.isInt64() &&
        (!game->DeviceHoldsPlayer(id, "device-a", held) || game->DeviceHoldsPlayer(id, "device-b", held)))
        std::abort();
    return 0;
}
