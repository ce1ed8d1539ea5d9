#pragma once

// Where the sections of the client configuration reply go.
//
// The owners of these values (player data, currencies, spin board, message
// center, ads, consent...) live in later subsystems. Until each of them exists
// the configuration reader talks to this one interface; the application wires
// in an object that forwards every call to its owner. Each operation does
// nothing by default, and each query answers as an empty game would, so a
// partial receiver is valid.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "TavoAppFramework/reflection/data/StructuredData.h"

namespace Tavo {

struct MedalCount {
    int32_t id = 0;
    int32_t count = 0;
    bool operator==(const MedalCount&) const = default;
};

struct BoostUse {
    std::string name;
    int32_t level = 1;
    bool operator==(const BoostUse&) const = default;
};

struct AdLimitPair {
    int32_t spender = 2;
    int32_t nonSpender = 2;
    bool operator==(const AdLimitPair&) const = default;
};

struct DoubleCoinsAdLimits {
    int32_t spender = 0;
    int32_t rewardCapSpender = 0;
    int32_t nonSpender = 0;
    int32_t rewardCapNonSpender = 0;
    bool operator==(const DoubleCoinsAdLimits&) const = default;
};

struct AdFrequency {
    AdLimitPair dailyChallenge;
    AdLimitPair dailySpin;
    AdLimitPair freeCoins;
    AdLimitPair freeStore;  // the reply calls it "giftBox"
    DoubleCoinsAdLimits doubleCoins;
    bool operator==(const AdFrequency&) const = default;
};

struct VorlakiParameters {
    std::string facebookConnected;
    std::string lastSku;
    int32_t daySinceLastPurchase = 0;
    double arps = 0.0;
    int32_t daySinceLastOpen = 0;
    bool operator==(const VorlakiParameters&) const = default;
};

// What the server says about a player's saved state when it restores it.
struct RestoredPlayer {
    int64_t highScore = 0;
    std::string userName;
    std::string rareGemUsed;
    std::vector<BoostUse> boostsUsed;
};

using ReplyNode = StructuredData::Node;

class IClientConfigReceiver {
public:
    virtual ~IClientConfigReceiver() = default;

    // --- state the readers consult ---
    virtual bool PlayerIsLoggedIn() const { return false; }
    virtual bool PlayerIsAppleSignIn() const { return false; }
    virtual bool HasCurrentPlayerRecord() const { return false; }
    virtual int32_t CurrentSyncDelay() const { return 0; }
    virtual int32_t GamesPlayed() const { return 0; }
    virtual double CurrentServerTime() const { return 0.0; }
    virtual bool FirstSpinFlagSet() const { return false; }
    virtual int32_t UsageSharingConsent() const { return 0; }
    virtual double DoubleCoinsAdWatchedStartTime() const { return 0.0; }

    // --- switches ("$.throttles"): the whole map replaces the previous one ---
    virtual void SetSwitches(const std::map<std::string, bool>&) {}

    // --- restored player ---
    virtual void OfferAppleHighScore(int64_t) {}
    virtual void OfferOfflineHighScore(int64_t) {}
    virtual void RestoreRecord(const RestoredPlayer&) {}
    // The record's medal list; the reader edits a copy and hands it back.
    virtual std::vector<MedalCount> MedalList() const { return {}; }
    virtual void SetMedalList(const std::vector<MedalCount>&) {}
    virtual void SetGamesPlayed(int32_t) {}
    virtual void SavePlayerData() {}

    // --- content versions and sync ---
    virtual void SetDynamicGemVersion(int32_t) {}
    virtual void SetContentTimestamp(int64_t) {}
    virtual void SetOfferwallEnabled(bool) {}
    virtual void SetSyncDelay(int32_t) {}

    // --- lists (each reader empties its list first, then adds) ---
    virtual void ClearFeeds() {}
    virtual void AddFeed(const ReplyNode&) {}
    // The named texts the server gives the game ({"name", "text"} objects, in reply order), which
    // replace the common data's server messages.
    virtual void SetServerMessages(const std::vector<const ReplyNode*>&) {}
    virtual void ClearFeaturedGems() {}
    virtual void AddFeaturedGem(const std::string&) {}
    virtual void ClearBoostMenu() {}
    virtual void AddBoostMenuEntry(const ReplyNode&) {}
    virtual void ClearRareGemMenu() {}
    virtual void AddRareGemMenuGroup(const ReplyNode&) {}
    // The rare gems' downloaded groups are checked again against the new catalogue; with
    // `publish` (a server reply, not the cached menus) the gems the player needs go to the
    // content downloader.
    virtual void DropPendingRareGemGroups(bool /*publish*/) {}

    // --- message center and social limits ---
    virtual void SetMessageCenterEnabled(bool) {}
    virtual void ReadMessageConfigs(const ReplyNode* /*configs, may be null*/) {}
    virtual void SetPokeLimit(int32_t) {}
    virtual void SetRivalLimit(int32_t) {}
    virtual void SetDailyChallengeProhibitedReason(const std::string&) {}

    // --- ads and targeting ---
    virtual void SetAdFrequency(const AdFrequency&) {}
    virtual void ResetDoubleCoinsSpenderWatch() {}
    virtual void AddCrossPromotionApp(const std::string& /*name*/, const std::string& /*scheme*/) {}
    virtual void SetTargetedAdParam(const std::string&, const std::string&) {}
    virtual void SetOverrideAdParam(const std::string&, const std::string&) {}
    virtual void SetLifetimeSpent(double) {}
    virtual void SetUsageShareUnknown(bool) {}
    virtual void SetUsageSharingConsent(bool) {}
    virtual void SetVorlakiParameters(const VorlakiParameters&) {}

    // --- player block ---
    virtual void SetNoWalletFlag() {}
    virtual void UpdateBalancesFromServer(const StructuredData& /*reply*/) {}
    virtual void SetXp(int64_t) {}
    virtual void SetInventoryFromServer(const ReplyNode* /*may be null*/) {}
    virtual void LoadSpinBalance(const ReplyNode* /*may be null*/) {}
    virtual void LoadSpinAdCap(const ReplyNode* /*may be null*/) {}
    virtual void SetFirstSpinFlags(bool) {}
    virtual void SetFreeCoinAdsWatched(int32_t) {}
    virtual void ShowCoinBonus(int32_t /*coins*/, const std::wstring& /*message*/) {}
};

} // namespace Tavo
