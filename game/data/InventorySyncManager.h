#pragma once

// The one place through which the game changes the player's rare-gem
// inventory. Every local change goes both to the inventory and to the user
// report's inventory delta, so the next report tells the server. A tutorial
// can work on a temporary copy that never touches the real inventory.

#include <cstdint>
#include <string>

#include "game/data/DataFileStore.h"
#include "game/data/RareGemInventory.h"

namespace Tavo {

class PlayerDataCache;

// The inventory metrics of one gem and source: it is shown the inventory,
// then told whether a use was lost or gained.
class IInventoryMetricsReporter : public IVisitInventoryItems {
public:
    virtual void ReportLoss() = 0;
    virtual void ReportGain() = 0;
};

class InventorySyncManager {
public:
    explicit InventorySyncManager(PlayerDataCache& data, DataFileReport log = {});

    // The process-wide manager over the service locator's player data, created
    // on first use and logging to the support log. Null while the locator holds
    // no player data; rebuilt if the locator's player data was replaced.
    // Main thread only.
    static InventorySyncManager* GetInstance();
    PlayerDataCache& GetPlayerData() const { return mData; }

    void SetUseTemporaryCopy(bool use) { mUseTemporaryCopy = use; }
    RareGemInventory& GetActiveInventory();
    void SetTemporaryCopy(const RareGemInventory& inventory);

    InventoryEntryKey GetPendingGrant() const;
    // Sets the grant of the next round and unlocks it.
    void SetPendingGrant(const InventoryEntryKey& key);
    // Takes one use of the pending grant, once.
    void ConsumePendingGrant(IInventoryMetricsReporter& reporter);
    void AddGrant(const std::string& gemName, IInventoryMetricsReporter& reporter);
    // Uses of a gem granted to the player for good: they go into the player's own inventory
    // (never the temporary copy, which the tutorial that grants them may be showing) and the
    // user report's delta. Nothing for no uses or no name.
    void AddPlayerGrants(const std::string& gemName, int32_t uses);
    // The server's total replaces the player's inventory (never the
    // temporary copy) and the player data is saved.
    void SetInventoryDataFromServerTotal(const RareGemInventory& server);
    // The server's inventory totals of a reply ("inventory"; null or not an object: nothing)
    // become the player's, through the application's sync manager when it serves this player
    // data (it may hold the copy a round works on), else through one of its own.
    static void ApplyServerTotals(PlayerDataCache& player, const StructuredData::Node* inventory);

    static InventoryEntryKey GetGrantKey(const std::string& name) { return RareGemInventory::MakeGrantKey(name); }
    static InventoryEntryKey GetShareKey(const std::string& name) { return RareGemInventory::MakeShareKey(name); }
    static InventoryEntryKey GetGiftKey(const std::string& name) { return RareGemInventory::MakeGiftKey(name); }

private:
    PlayerDataCache& mData;
    DataFileReport mLog;
    bool mUseTemporaryCopy = false;
    RareGemInventory mTemporaryCopy;
};

}  // namespace Tavo
