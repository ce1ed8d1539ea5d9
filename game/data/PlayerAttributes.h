#pragma once

// How the player is described to the consent and revenue SDK: its user id
// and a fixed list of typed attributes, sent after every client configuration.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "TavoAppFramework/core/Seam.h"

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

namespace Tavo {

// The consent and revenue SDK's side: its user id and "upsert" of one typed
// attribute. The wrapper does nothing until it is initialised.
class IConsentSdkAttributes {
public:
    virtual ~IConsentSdkAttributes() = default;
    virtual void SetUserId(const std::string& id) = 0;
    virtual void SetPlayerAttribute(const std::string& name, const std::string& value, const std::string& type,
                                    const std::string& action) = 0;
};

// Describes the player to the SDK after every client configuration: the
// server's targeting values go into the player data, then the user id and
// the attribute list follow, one attribute at a time.
class PlayerAttributeReporter {
public:
    struct Sources {
        // The player-identity platform's id ("" when there is none): the one id the default user
        // is named by (any other player is named by the player data's own id).
        Seam<std::string()> playerIdentityId{"PlayerAttributeReporter::Sources::playerIdentityId"};
        // Install age, country, versions and balances, read when the list is built.
        Seam<PlayerAttributeSources()> attributeSources{"PlayerAttributeReporter::Sources::attributeSources"};
    };

    PlayerAttributeReporter(PlayerDataCache& data, IConsentSdkAttributes& sdk, Sources sources);

    // The server's "vorlakiParameters", kept in the player data.
    static void ApplyTargetingParameters(PlayerDataCache& data, const std::string& facebookConnected,
                                         const std::string& lastSku, int32_t daysSinceLastPurchase, double arps,
                                         int32_t daysSinceLastOpen);
    // The user id, then every attribute in order. It returns at once: the
    // caller (the configuration reply on the main thread) is never held up.
    void ReportPlayerAttributes();
    void UpdateSdkUserId();
    void SendPlayerAttribute(const std::string& name, const std::string& value, const std::string& type);

private:
    PlayerDataCache& mData;
    IConsentSdkAttributes& mSdk;
    Sources mSources;
};

}  // namespace Tavo
