// fuzz-deps: tavo_gameserver_core
// The local game server's count of native-ad impressions over a state file of any bytes (the
// input's first line: a damaged or hand-edited file) and an impression report of any bytes (the
// rest): a report it takes adds exactly one to its ad unit, one it refuses changes nothing, and
// no count is ever negative.
#include <algorithm>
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
    static const std::string folder = FuzzScratchPath("gameserver_native_impressions");
    static const bool made = std::filesystem::create_directories(folder + "/data") || true;
    (void)made;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::size_t line = text.find('\n');
    std::ofstream(folder + "/data/native_impressions.json", std::ios::binary | std::ios::trunc)
        << text.substr(0, line);
    const std::string report = line == std::string::npos ? std::string() : text.substr(line + 1);
    const TavoServer::LocalGame game(folder);
    Json::Value parsed;
    const std::string unit = TavoServer::ParseJson(report, parsed) && parsed.isObject() && parsed["adUnit"].isString()
                                 ? parsed["adUnit"].asString()
                                 : std::string();
    const std::int64_t before = TavoServer::NativeImpressions(game, unit);
    if (before < 0)
        std::abort();
    const bool taken = TavoServer::RecordNativeImpression(game, report);
    const std::int64_t after = TavoServer::NativeImpressions(game, unit);
    if (taken ? (unit.empty() || after != std::min<std::int64_t>(before + 1, 1000000000)) : after != before)
        std::abort();
    return 0;
}
