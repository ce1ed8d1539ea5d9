// fuzz-deps: tavo_gameserver_core
// The local game server's grant of a catalogue entry of any bytes (the first line of the input is
// the entry, the rest the transaction id): every amount it says it granted was added to the
// player's record, every balance stays a whole number of at least 0, granted gems are counted in
// positive whole numbers, and the same transaction always draws the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tools/gameserver/LocalRoutes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::size_t line = text.find('\n');
    Json::Value entry;
    if (!TavoServer::ParseJson(text.substr(0, line), entry))
        return 0;
    const std::string transaction = line == std::string::npos ? std::string() : text.substr(line + 1);
    Json::Value player(Json::objectValue);
    Json::Value granted(Json::objectValue);
    TavoServer::GrantProductRewards(player, entry, transaction, granted);
    Json::Value again(Json::objectValue);
    Json::Value grantedAgain(Json::objectValue);
    TavoServer::GrantProductRewards(again, entry, transaction, grantedAgain);
    if (granted != grantedAgain || player != again)
        std::abort();
    for (const char* type : {"coins", "currency1", "currency3", "spins"}) {
        const Json::Value& held = player[type];
        if (!held.isNull() && (!held.isInt64() || held.asInt64() < 0))
            std::abort();
        const std::string name = std::string(type) + "_bought";
        if (granted.isMember(name) && granted[name].asInt64() != held.asInt64())
            std::abort();
    }
    Json::Int64 gems = 0;
    for (const Json::Value& gem : granted["gem_bought"]) {
        if (!gem["amount"].isInt64() || gem["amount"].asInt64() <= 0 || gem["name"].asString().empty())
            std::abort();
        gems += gem["amount"].asInt64();
    }
    Json::Int64 held = 0;
    for (const Json::Value& count : player["uberGemGrants"]) {
        if (!count.isInt64() || count.asInt64() <= 0)
            std::abort();
        held += count.asInt64();
    }
    if (held != gems)
        std::abort();
    return 0;
}
