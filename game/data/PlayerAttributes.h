#pragma once

// How the player is described to the consent and revenue SDK: its user id
// and a fixed list of typed attributes, sent after every client configuration.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Tavo {

class PlayerDataCache;

struct PlayerAttribute {
    std::string mName;
    std::string mValue;
    std::string mType;  // "float", "int" or "string"
    bool operator==(const PlayerAttribute&) const = default;
};

// What the attributes come from besides the player data.
struct PlayerAttributeSources {
    int32_t mDaysSinceInstall = 0;
    std::string mCountryCode;
    std::string mAppVersion;
    std::string mOsVersion;
    // Balances by currency type 0 to 3.
    std::array<int64_t, 4> mBalances{};
};

// The attributes in sending order.
std::vector<PlayerAttribute> BuildPlayerAttributes(const PlayerDataCache& data, const PlayerAttributeSources& sources);

// "S_" + the player-identity id for the default user; "FB_" or "A_" before
// the id of a social or Apple login; else the id as it is.
std::string MakeSdkUserId(PlayerDataCache& data, const std::string& playerIdentityId, const std::string& secondaryId);

}  // namespace Tavo
