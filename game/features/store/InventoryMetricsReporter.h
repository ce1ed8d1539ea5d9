#pragma once

// Prepares the "Inventory" metrics event of one rare gem entering or leaving
// the player's inventory: what moved, from where, and how full the free and
// paid slots of that gem are. The inventory visits the reporter to give the
// totals; then it reports a gain or a loss.
//
// The inventory's visitor shows it the owned totals, the shares and the
// offers; those are this reporter's free, paid and other items.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "game/data/InventorySyncManager.h"

namespace Tavo {

// The fields of one "Inventory" event.
struct InventoryMetricsRecord {
    std::string environment;
    std::string userId;
    std::string sessionId;
    std::string source;
    std::string sourceType;
    std::string itemType;
    std::string itemSubtype;
    std::string slotType;
    int32_t quantity = 0;
    int32_t enteredInventory = 0;
    bool maxedSlot = false;
    int32_t freeItems = 0;
    int32_t paidItems = 0;
    int32_t freeSubtypeItems = 0;
    int32_t paidSubtypeItems = 0;
    int32_t allItems = 0;
    int32_t subtypeItems = 0;

    bool operator==(const InventoryMetricsRecord&) const = default;
};

// The free and paid slot limits of a rare gem in the gem catalogue.
struct RareGemSlotLimits {
    int32_t freeSlots = 0;
    int32_t paidSlots = 0;
};

// Where the reporter gets the player, the session and the gem catalogue, and
// where the finished event goes.
class IInventoryMetricsServices {
public:
    virtual ~IInventoryMetricsServices() = default;
    virtual std::string GetEnvironmentLabel() const = 0;
    virtual std::string GetUserId() const = 0;
    virtual std::string GetSessionId() const = 0;
    // Nothing when the catalogue has no entry for the gem.
    virtual std::optional<RareGemSlotLimits> FindSlotLimits(const std::string& gemName) const = 0;
    virtual void SendInventoryEvent(const InventoryMetricsRecord& record) = 0;
};

class InventoryMetricsReporter : public IInventoryMetricsReporter {
public:
    enum SlotKind : int32_t { kPaidSlot = 1, kFreeSlot = 2, kFreeSlotToo = 3 };

    // A new reporter for one gem and source; the caller owns it.
    static std::unique_ptr<InventoryMetricsReporter> Create(IInventoryMetricsServices& services,
                                                            const std::string& source, const std::string& sourceType,
                                                            const std::string& itemType,
                                                            const std::string& itemSubtype, int32_t slotKind);

    // Free items.
    void VisitOwnedItem(const InventoryEntryKey& key, int32_t count) override;
    // Paid items.
    void VisitShareItem(const InventoryEntryKey& key, int32_t count) override;
    // Other items, counted as paid ones.
    void VisitOfferItem(const InventoryEntryKey& key, int32_t count) override;
    void ReportGain() override { Report(1); }
    void ReportLoss() override { Report(-1); }

    const InventoryMetricsRecord& GetRecord() const { return m_record; }

private:
    InventoryMetricsReporter(IInventoryMetricsServices& services, int32_t slotKind)
        : m_services(services), m_slotKind(slotKind)
    {
    }
    void Report(int32_t quantity) const;

    IInventoryMetricsServices& m_services;
    InventoryMetricsRecord m_record;
    int32_t m_slotKind;
};

}  // namespace Tavo
