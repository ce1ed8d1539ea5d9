#pragma once

// The process-wide owner of what the game knows about boosts outside a round's rules: the parsed
// configurations, the player's levels and what unlocking or upgrading costs, the player's loadout
// of three equipped boosts, the three in-round slots a round plays with, and the cache of the live
// boosts of the round (built here from a configuration and a level).
//
// The player's data, the wallet, the server requests, the popups and the files reach the manager
// through BoostManagerServices; an unset service answers as absent (no levels, an empty wallet,
// no network, no popups).

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TavoAppFramework/core/Seam.h"
#include "game/features/boosts/BoostConfig.h"
#include "game/features/boosts/BoostPurchaseManagers.h"

namespace KruspCore {
class KruspLogic;
}

namespace Tavo {

struct InGameBoostAssembly;

class Buffer;
class BoostV2InGame;
class CurrencyManager;
class IBoostPlayer;
class IBoostPopups;

// Payload of message 114, delivered while the loadout changes (receivers copy what they keep).
struct BoostSlotChangedMessage {
    int32_t slot = 0;
    std::string boostId;  // empty when the slot was emptied
    int32_t ownedLevel = 0;
};

// The player's boost state as the manager reads and changes it.
class IBoostPlayer {
public:
    virtual ~IBoostPlayer() = default;
    // The level the server says the player owns; 0 when none.
    virtual int32_t GetOwnedLevel(const std::string& boostId) const = 0;
    // The unlock-progress counter; -1 when none is known.
    virtual int32_t GetProgress(const std::string& boostId) const = 0;
    // Reads "$.boostsV2", "$.user_boostsV2_progress" and "$.inventory" of a boost reply and saves.
    virtual void ApplyBoostReply(const StructuredData& reply) = 0;
    // The loadout: three boost ids (empty for an empty slot) and the game-mode id it was chosen for.
    virtual std::string GetLoadoutSlot(int32_t slot) const = 0;
    virtual void SetLoadoutSlot(int32_t slot, const std::string& boostId) = 0;
    virtual void SetLoadoutGameMode(const std::string& gameModeId) = 0;
    virtual std::string GetLoadoutGameMode() const = 0;

    // Whether the player's first loadout was filled: it is filled once, and a loadout the player
    // empties afterwards stays empty. Kept as long as the loadout itself (here, in memory).
    virtual bool IsLoadoutSeeded() const { return mLoadoutSeeded; }
    virtual void MarkLoadoutSeeded() { mLoadoutSeeded = true; }

private:
    bool mLoadoutSeeded = false;
};

struct BoostManagerServices {
    IBoostPlayer* player = nullptr;
    CurrencyManager* currency = nullptr;
    IBoostRequests* requests = nullptr;
    IBoostPopups* popups = nullptr;
    // Whether a round (or its replay or game-over) is on: configurations never change then.
    Tavo::Seam<bool()> isInRound{"BoostManagerServices::isInRound"};
    // Coins the active rare gem of the next round will cost (0 without one).
    Tavo::Seam<int64_t()> rareGemCoinPrice{"BoostManagerServices::rareGemCoinPrice"};
    // The current tournament's id while the game is in tournament mode, else empty.
    Tavo::Seam<std::string()> tournamentId{"BoostManagerServices::tournamentId"};
    // The cached reply lives under this folder ("userdata/cached_boost_config.json").
    std::string documentsFolder;
    // Reads the shipped "boost_config.json" through the app's file reading (packs first).
    Tavo::Seam<bool(Buffer& out)> readShippedConfig{"BoostManagerServices::readShippedConfig"};
    // Telemetry: a custom event of (key type, value) pairs, and the three values that end the
    // game's events (the metrics device id, the user id, the session id). Unset: not tracked.
    Tavo::Seam<void(int32_t type, const std::vector<std::pair<int, std::string>>& values)> trackEvent{
        "BoostManagerServices::trackEvent"};
    Tavo::Seam<std::vector<std::string>()> eventContext{"BoostManagerServices::eventContext"};
    // The rules engine the round's boosts are built for; null: the process-wide engine.
    KruspCore::KruspLogic* engine = nullptr;
};

class BoostManager {
public:
    static constexpr const char* kShippedConfigName = "boost_config.json";
    static constexpr int32_t kSlotCount = 3;
    static constexpr int32_t kMsgSlotChanged = 114;
    static constexpr int32_t kLevelModeOwned = 0;
    static constexpr int32_t kLevelModeInRound = 1;
    // What GetMaxLevel answers for a boost without configuration.
    static constexpr int32_t kUnknownMaxLevel = 11;

    struct InRoundSlot {
        std::string boostId;
        int32_t level = 0;  // -1 once cleared
    };

    BoostManager();
    ~BoostManager();
    BoostManager(const BoostManager&) = delete;
    BoostManager& operator=(const BoostManager&) = delete;

    // The process-wide instance, built on first use.
    static BoostManager& GetInstance();

    void SetServices(BoostManagerServices services);
    const BoostManagerServices& GetServices() const { return mServices; }

    // ---- configurations ----------------------------------------------------------------------
    const boostV2::BoostConfig* FindBoostConfig(const std::string& id) const;
    // Id to record, in id order.
    std::map<std::string, const boostV2::BoostConfig*> GetConfigs() const;
    // Outside a round and while the reload flag is set, loads the cached reply, or the shipped
    // copy when no usable reply is cached, and parses it. True when a document was parsed. While
    // no configuration was ever read, a missing shipped copy leaves the flag set.
    bool LoadCachedConfig();
    // Writes the reply to the cache file; the reload flag is set only when the file now holds it.
    bool SaveCachedConfig(const StructuredData& reply);
    void SetReloadFlag() { mReload = true; }
    bool GetReloadFlag() const { return mReload; }
    // Boosts left out of the last parse for breaking a bound.
    int GetSkippedConfigCount() const { return mSkipped; }

    // ---- levels, costs and unlock progress -------------------------------------------------
    // Mode 0: owned level (1 for a free boost); mode 1: the level of its in-round slot, -1 when
    // none; any other mode -1.
    int32_t GetBoostLevel(const std::string& id, int32_t mode) const;
    bool IsBoostOwned(const std::string& id) const { return GetBoostLevel(id, kLevelModeOwned) > 0; }
    int32_t GetMaxLevel(const std::string& id) const;
    // The step from the level (below 1: the owned level); an empty cost outside the steps.
    boostV2::Cost GetUpgradeCost(const std::string& id, int32_t level) const;
    // The rewards of the step from the level (1 to the number of steps); null outside.
    const std::vector<boostV2::Reward>* GetUpgradeRewards(const std::string& id, int32_t level) const;
    bool CanUpgrade(const std::string& id) const;
    // Whether the step up from the level the server says the player owns (a free boost's level 1
    // does not count) is paid in the currency of that type: false for a boost without
    // configuration, one the player does not own, or one at its last level.
    bool IsNextUpgradePaidIn(const std::string& id, int32_t currencyType) const;
    const boostV2::Cost* GetUnlockCost(const std::string& id) const;
    bool CanAfford(const boostV2::Cost& cost) const;
    float GetUnlockProgressPercent(const std::string& id) const;
    std::string GetUnlockProgressText(const std::string& id) const;
    std::string GetUnlockDescription(const std::string& id) const;

    // ---- purchases and server replies --------------------------------------------------------
    void UnlockBoost(const std::string& id);
    void UnlockBoostWithSkill(const std::string& id);
    void UpgradeBoost(const std::string& id);
    void ShowOutOfCurrencyPopup(const std::string& currency, const std::string& source);
    void ShowBoostErrorPopup(int32_t code);
    // Wallet, inventory and levels of a manage or reset reply, after success and failure alike.
    void ApplyBoostServerResponse(const StructuredData& reply);
    // Asks for unlock progress when some configured boost is not owned; true when it asked.
    bool FetchBoostProgressIfNeeded();
    BoostUnlockManager& GetUnlockManager() { return *mUnlock; }
    BoostUpgradeManager& GetUpgradeManager() { return *mUpgrade; }

    // ---- the player's loadout ------------------------------------------------------------------
    void EquipBoostAtSlot(const std::string& id, int32_t slot);
    // A new player's first loadout, once: the configured boosts the player owns by their order, as
    // many as there are slots, when the loadout is empty. Nothing in a contest (its loadout is the player's as
    // its rules allowed it), before a configuration was read or once the player had a loadout.
    // A boost `held` names (one the tutorial has not handed out yet) is left out.
    void SeedFirstLoadout(bool contest, const std::function<bool(const boostV2::BoostConfig&)>& held = {});
    int32_t UnequipBoost(const std::string& id);
    void UnequipAll();
    // The game-mode id the loadout was chosen for: the contest's id, empty for the normal game.
    std::string GetLoadoutGameMode() const;
    // Empties the stored loadout: its three slots and the game mode it was chosen for.
    void ClearEquippedBoosts();
    bool IsBoostEquipped(const std::string& id) const;
    // 0 to 2, or 3 when not found.
    int32_t FindSlotOfBoost(const std::string& id, bool inRound) const;
    // 0 to 2, or -1 when all three hold an id.
    int32_t FindFirstEmptySlot(bool inRound) const;
    bool HasEquippedBoost(bool inRound) const;
    std::string GetEquippedBoostName(int32_t slot, bool inRound) const;

    // ---- the in-round slots --------------------------------------------------------------------
    void LoadSlotsFromPlayer();
    void SetSlots(const std::vector<std::pair<std::string, int32_t>>& slots);
    void ClearSlots();
    std::vector<std::pair<std::string, int32_t>> GetEquippedBoosts() const;
    bool HasEquippedBoostInRound() const;
    const InRoundSlot& GetInRoundSlot(int32_t slot) const;

    // ---- the round's boosts -------------------------------------------------------------------
    // The live boost of the id (built once from its configuration and the level, -1 taking the
    // in-round slot's), recorded in the slot; null, with the slot emptied, without configuration.
    BoostV2InGame* CreateInGameBoost(int32_t slot, const std::string& id, int32_t level);
    // The cached boost of the id, or null; looking up never adds.
    BoostV2InGame* FindInGameBoost(const std::string& id) const;
    // Deletes the cached boosts (the round's boost logic is told to forget them first).
    void ReleaseInGameBoosts();
    // Fills the in-round slots from the loadout (or the given replay list), builds a boost per
    // filled slot and hands them to the engine's boost logic. Returns the boosts handed over.
    std::vector<BoostV2InGame*> AssembleRoundBoosts(const std::vector<std::pair<std::string, int32_t>>* replaySlots);

private:
    struct Retired;

    IBoostPlayer* Player() const { return mServices.player; }
    int32_t OwnedLevel(const std::string& id) const;
    bool ParseDocument(std::unique_ptr<StructuredData> document);
    void SendSlotChanged(int32_t slot, const std::string& id);
    KruspCore::KruspLogic* Engine() const;

    BoostManagerServices mServices;
    std::unique_ptr<BoostUpgradeManager> mUpgrade;
    std::unique_ptr<BoostUnlockManager> mUnlock;
    boostV2::ConfigMap mConfigs;
    bool mReload = true;
    std::unique_ptr<StructuredData> mDocument;
    int mSkipped = 0;
    std::map<std::string, std::unique_ptr<InGameBoostAssembly>> mInGame;
    // Configurations replaced while boosts built from them were cached: kept until the release.
    std::vector<std::unique_ptr<Retired>> mRetired;
    std::array<InRoundSlot, kSlotCount> mSlots;
};

} // namespace Tavo
