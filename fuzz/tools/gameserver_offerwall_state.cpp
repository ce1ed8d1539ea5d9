// fuzz-deps: tavo_gameserver_core
// The local game server's offerwall state file of any bytes (a damaged or hand-edited file): the
// shards it takes out are never negative, and once taken they are not taken again.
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
    static const std::string folder = FuzzScratchPath("gameserver_offerwall_state");
    static const bool made = std::filesystem::create_directories(folder + "/data") || true;
    (void)made;
    std::ofstream(folder + "/data/offerwall_state.json", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    const TavoServer::LocalGame game(folder);
    const std::int64_t first = TavoServer::TakeOfferwallShards(game);
    if (first < 0 || TavoServer::TakeOfferwallShards(game) != 0)
        std::abort();
    return 0;
}
