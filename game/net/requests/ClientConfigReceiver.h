#pragma once

// Where the sections of the client configuration reply go.
//
// The owners of these values (player data, currencies, spin board, message
// center, ads, consent...) live in later subsystems. Until each of them exists
// the configuration reader talks to this one interface; the application wires
// in an object that forwards every call to its owner. An operation a receiver
// leaves out reports itself unwired (so nothing the program forgot fails in
// silence); a query left out then answers as an empty game would.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "TavoAppFramework/core/UnwiredReport.h"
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
    virtual bool PlayerIsLoggedIn() const { ReportUnwired("IClientConfigReceiver::PlayerIsLoggedIn"); return false; }
    virtual bool PlayerIsAppleSignIn() const { ReportUnwired("IClientConfigReceiver::PlayerIsAppleSignIn"); return false; }
    virtual bool HasCurrentPlayerRecord() const { ReportUnwired("IClientConfigReceiver::HasCurrentPlayerRecord"); return false; }
    virtual int32_t CurrentSyncDelay() const { ReportUnwired("IClientConfigReceiver::CurrentSyncDelay"); return 0; }
    virtual int32_t GamesPlayed() const { ReportUnwired("IClientConfigReceiver::GamesPlayed"); return 0; }
    virtual double CurrentServerTime() const { ReportUnwired("IClientConfigReceiver::CurrentServerTime"); return 0.0; }
    virtual bool FirstSpinFlagSet() const { ReportUnwired("IClientConfigReceiver::FirstSpinFlagSet"); return false; }
    virtual int32_t UsageSharingConsent() const { ReportUnwired("IClientConfigReceiver::UsageSharingConsent"); return 0; }
    virtual double DoubleCoinsAdWatchedStartTime() const { ReportUnwired("IClientConfigReceiver::DoubleCoinsAdWatchedStartTime"); return 0.0; }

    // --- switches ("$.throttles"): the whole map replaces the previous one ---
    virtual void SetSwitches(const std::map<std::string, bool>&) { ReportUnwired("IClientConfigReceiver::SetSwitches"); }

    // --- restored player ---
    virtual void OfferAppleHighScore(int64_t) { ReportUnwired("IClientConfigReceiver::OfferAppleHighScore"); }
    virtual void OfferOfflineHighScore(int64_t) { ReportUnwired("IClientConfigReceiver::OfferOfflineHighScore"); }
    virtual void RestoreRecord(const RestoredPlayer&) { ReportUnwired("IClientConfigReceiver::RestoreRecord"); }
    // The record's medal list; the reader edits a copy and hands it back.
    virtual std::vector<MedalCount> MedalList() const { ReportUnwired("IClientConfigReceiver::MedalList"); return {}; }
    virtual void SetMedalList(const std::vector<MedalCount>&) { ReportUnwired("IClientConfigReceiver::SetMedalList"); }
    virtual void SetGamesPlayed(int32_t) { ReportUnwired("IClientConfigReceiver::SetGamesPlayed"); }
    virtual void SavePlayerData() { ReportUnwired("IClientConfigReceiver::SavePlayerData"); }

    // --- content versions and sync ---
    virtual void SetDynamicGemVersion(int32_t) { ReportUnwired("IClientConfigReceiver::SetDynamicGemVersion"); }
    virtual void SetContentTimestamp(int64_t) { ReportUnwired("IClientConfigReceiver::SetContentTimestamp"); }
    virtual void SetOfferwallEnabled(bool) { ReportUnwired("IClientConfigReceiver::SetOfferwallEnabled"); }
    virtual void SetSyncDelay(int32_t) { ReportUnwired("IClientConfigReceiver::SetSyncDelay"); }

    // --- lists (each reader empties its list first, then adds) ---
    virtual void ClearFeeds() { ReportUnwired("IClientConfigReceiver::ClearFeeds"); }
    virtual void AddFeed(const ReplyNode&) { ReportUnwired("IClientConfigReceiver::AddFeed"); }
    // The named texts the server gives the game ({"name", "text"} objects, in reply order), which
    // replace the common data's server messages.
    virtual void SetServerMessages(const std::vector<const ReplyNode*>&) { ReportUnwired("IClientConfigReceiver::SetServerMessages"); }
    virtual void ClearFeaturedGems() { ReportUnwired("IClientConfigReceiver::ClearFeaturedGems"); }
    virtual void AddFeaturedGem(const std::string&) { ReportUnwired("IClientConfigReceiver::AddFeaturedGem"); }
    virtual void ClearBoostMenu() { ReportUnwired("IClientConfigReceiver::ClearBoostMenu"); }
    virtual void AddBoostMenuEntry(const ReplyNode&) { ReportUnwired("IClientConfigReceiver::AddBoostMenuEntry"); }
    virtual void ClearRareGemMenu() { ReportUnwired("IClientConfigReceiver::ClearRareGemMenu"); }
    virtual void AddRareGemMenuGroup(const ReplyNode&) { ReportUnwired("IClientConfigReceiver::AddRareGemMenuGroup"); }
    // The rare gems' downloaded groups are checked again against the new catalogue; with
    // `publish` (a server reply, not the cached menus) the gems the player needs go to the
    // content downloader.
    virtual void DropPendingRareGemGroups(bool /*publish*/) { ReportUnwired("IClientConfigReceiver::DropPendingRareGemGroups"); }

    // --- message center and social limits ---
    virtual void SetMessageCenterEnabled(bool) { ReportUnwired("IClientConfigReceiver::SetMessageCenterEnabled"); }
    virtual void ReadMessageConfigs(const ReplyNode* /*configs, may be null*/) { ReportUnwired("IClientConfigReceiver::ReadMessageConfigs"); }
    virtual void SetPokeLimit(int32_t) { ReportUnwired("IClientConfigReceiver::SetPokeLimit"); }
    virtual void SetRivalLimit(int32_t) { ReportUnwired("IClientConfigReceiver::SetRivalLimit"); }
    virtual void SetDailyChallengeProhibitedReason(const std::string&) { ReportUnwired("IClientConfigReceiver::SetDailyChallengeProhibitedReason"); }

    // --- ads and targeting ---
    virtual void SetAdFrequency(const AdFrequency&) { ReportUnwired("IClientConfigReceiver::SetAdFrequency"); }
    virtual void ResetDoubleCoinsSpenderWatch() { ReportUnwired("IClientConfigReceiver::ResetDoubleCoinsSpenderWatch"); }
    virtual void AddCrossPromotionApp(const std::string& /*name*/, const std::string& /*scheme*/) { ReportUnwired("IClientConfigReceiver::AddCrossPromotionApp"); }
    virtual void SetTargetedAdParam(const std::string&, const std::string&) { ReportUnwired("IClientConfigReceiver::SetTargetedAdParam"); }
    virtual void SetOverrideAdParam(const std::string&, const std::string&) { ReportUnwired("IClientConfigReceiver::SetOverrideAdParam"); }
    virtual void SetLifetimeSpent(double) { ReportUnwired("IClientConfigReceiver::SetLifetimeSpent"); }
    virtual void SetUsageShareUnknown(bool) { ReportUnwired("IClientConfigReceiver::SetUsageShareUnknown"); }
    virtual void SetUsageSharingConsent(bool) { ReportUnwired("IClientConfigReceiver::SetUsageSharingConsent"); }
    virtual void SetVorlakiParameters(const VorlakiParameters&) { ReportUnwired("IClientConfigReceiver::SetVorlakiParameters"); }

    // --- player block ---
    virtual void SetNoWalletFlag() { ReportUnwired("IClientConfigReceiver::SetNoWalletFlag"); }
    virtual void UpdateBalancesFromServer(const StructuredData& /*reply*/) { ReportUnwired("IClientConfigReceiver::UpdateBalancesFromServer"); }
    virtual void SetXp(int64_t) { ReportUnwired("IClientConfigReceiver::SetXp"); }
    virtual void SetInventoryFromServer(const ReplyNode* /*may be null*/) { ReportUnwired("IClientConfigReceiver::SetInventoryFromServer"); }
    virtual void LoadSpinBalance(const ReplyNode* /*may be null*/) { ReportUnwired("IClientConfigReceiver::LoadSpinBalance"); }
    virtual void LoadSpinAdCap(const ReplyNode* /*may be null*/) { ReportUnwired("IClientConfigReceiver::LoadSpinAdCap"); }
    virtual void SetFirstSpinFlags(bool) { ReportUnwired("IClientConfigReceiver::SetFirstSpinFlags"); }
    virtual void SetFreeCoinAdsWatched(int32_t) { ReportUnwired("IClientConfigReceiver::SetFreeCoinAdsWatched"); }
    virtual void ShowCoinBonus(int32_t /*coins*/, const std::wstring& /*message*/) { ReportUnwired("IClientConfigReceiver::ShowCoinBonus"); }
};

} // namespace Tavo
