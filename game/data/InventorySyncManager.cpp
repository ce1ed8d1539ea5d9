/*
 * Keeps the player's rare-gem uses and the user report's delta in step: local grants and
 * consumption change both, while a server total replaces the inventory and leaves the delta alone.
 * Most changes go through GetActiveInventory, which picks the temporary copy or the real
 * inventory. The pending grant and its lock live in the player data, so they outlast any one
 * manager; a grant is set first and consumed later.
 */
#include "game/data/InventorySyncManager.h"

#include <memory>

#include "TavoAppFramework/app/ConnectionLog.h"
#include "TavoAppFramework/core/SystemGofer.h"
#include "game/data/PlayerDataCache.h"
#include "game/data/UserReport.h"

namespace Tavo {

InventorySyncManager::InventorySyncManager(PlayerDataCache& data, DataFileReport log)
    : mData(data), mLog(std::move(log))
{
}

InventorySyncManager* InventorySyncManager::GetInstance()
{
    static std::unique_ptr<InventorySyncManager> instance;
    PlayerDataCache* data = SystemGofer().GetPlayerDataCache();
    if (data == nullptr)
        return nullptr;
    // Compared by address. Rebuilding destroys the old manager along with its temporary copy, so
    // callers should fetch the pointer afresh and not keep it.
    if (!instance || &instance->mData != data) {
        instance = std::make_unique<InventorySyncManager>(
            *data, [](const char* category, const std::string& text, bool isError) {
                if (isError)
                    ConnectionLog::LogError(0, category, text);
                else
                    ConnectionLog::LogInfo(0, category, text);
            });
    }
    return instance.get();
}

RareGemInventory& InventorySyncManager::GetActiveInventory()
{
    return mUseTemporaryCopy ? mTemporaryCopy : mData.mInventory;
}

void InventorySyncManager::SetTemporaryCopy(const RareGemInventory& inventory)
{
    // GetActiveInventory can hand out the temporary copy itself, so a caller may pass it straight
    // back.
    if (&inventory != &mTemporaryCopy)
        mTemporaryCopy = inventory;
}

InventoryEntryKey InventorySyncManager::GetPendingGrant() const
{
    return mData.mPendingGrant;
}

void InventorySyncManager::SetPendingGrant(const InventoryEntryKey& key)
{
    mData.mPendingGrant = key;
    // ConsumePendingGrant refuses a locked grant, so a new one has to arrive unlocked.
    mData.mGrantLock = false;
}

void InventorySyncManager::ConsumePendingGrant(IInventoryMetricsReporter& reporter)
{
    // The pending grant stays in place, ready for a later call on the real inventory.
    if (mUseTemporaryCopy)
        return;
    InventoryEntryKey& pending = mData.mPendingGrant;
    if (pending.mGemId.empty() || mData.mGrantLock) {
        // A share entry without a gem id has no use to take, but its loss is still reported.
        if (pending.mEntryType == RareGemInventory::kShareEntry && !mData.mGrantLock)
            reporter.ReportLoss();
        return;
    }
    RareGemInventory& active = GetActiveInventory();
    RareGemInventory& delta = mData.GetUserReport().GetInventoryDelta();
    // Tested before ConsumeOne, which may take the last gift and bring the count below 1.
    if (active.GetCount(InventoryMap::Gifts, pending.mGemId) >= 1)
        delta.EnsureEntry(InventoryMap::Gifts, pending.mGemId);
    // Held while the reporter is called back: a nested call would stop at the lock test and not
    // take a second use.
    mData.mGrantLock = true;
    active.RebuildOwnedCounts(&reporter);
    if (pending.mMap != InventoryMap::None) {
        active.ConsumeOne(pending);
        delta.ConsumeOne(pending);
    }
    // `pending` refers to the stored key, so this must follow both ConsumeOne calls; the emptied
    // gem id makes a repeated call take nothing.
    pending = InventoryEntryKey();
    mData.mGrantLock = false;
    reporter.ReportLoss();
}

void InventorySyncManager::AddGrant(const std::string& gemName, IInventoryMetricsReporter& reporter)
{
    RareGemInventory& active = GetActiveInventory();
    // The reporter sees the inventory before the grant goes in, and hears of the gain afterwards.
    active.RebuildOwnedCounts(&reporter);
    active.AddGrant(gemName);
    mData.GetUserReport().GetInventoryDelta().AddGrant(gemName);
    reporter.ReportGain();
    mData.mCounters.mNewInventoryItemsAvailable = true;
}

void InventorySyncManager::AddPlayerGrants(const std::string& gemName, int32_t uses)
{
    if (gemName.empty() || uses < 1) return;
    RareGemInventory& delta = mData.GetUserReport().GetInventoryDelta();
    for (int32_t i = 0; i < uses; ++i) {
        mData.mInventory.AddGrant(gemName);
        delta.AddGrant(gemName);
    }
    mData.mCounters.mNewInventoryItemsAvailable = true;
}

void InventorySyncManager::SetInventoryDataFromServerTotal(const RareGemInventory& server)
{
    RareGemInventory& active = GetActiveInventory();
    if (mLog)
        mLog("SetInventoryDataFromServerTotal",
             "Server Inventory Sync was: " + active.Describe() + " to: " + server.Describe(), false);
    // Must run before the assignment below, or the server's total could be compared with itself.
    if (active.HasGainedAny(server))
        mData.mCounters.mNewInventoryItemsAvailable = true;
    if (&server != &mData.mInventory)
        mData.mInventory = server;
    mData.Save();
}

void InventorySyncManager::ApplyServerTotals(PlayerDataCache& player, const StructuredData::Node* inventory)
{
    if (inventory == nullptr || !inventory->IsObject())
        return;
    RareGemInventory server;
    server.Load(inventory);
    InventorySyncManager* sync = GetInstance();
    if (sync != nullptr && &sync->GetPlayerData() == &player)
        sync->SetInventoryDataFromServerTotal(server);
    else
        InventorySyncManager(player).SetInventoryDataFromServerTotal(server);
}

}  // namespace Tavo
