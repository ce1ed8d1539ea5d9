/*
 * Builds an inventory event in two phases: the Visit methods add up the totals as they stand
 * before the change, then Report applies the change to a copy of the record and sends it. The
 * visits must come first, or Report works from zeros. The record itself stays as visited, so a
 * second report starts from the same totals.
 */
#include "game/features/store/InventoryMetricsReporter.h"

#include <algorithm>
#include <limits>

#include "TavoAppFramework/core/FormatString.h"

namespace Tavo {

namespace {

// Counts come from saved data and the server; sums saturate instead of overflowing.
int32_t Plus(int32_t a, int32_t b)
{
    // Added in 64 bits, so the sum cannot overflow before the clamp: 2147483647 plus 1 stays
    // 2147483647.
    const int64_t sum = static_cast<int64_t>(a) + b;
    return static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

}  // namespace

std::unique_ptr<InventoryMetricsReporter> InventoryMetricsReporter::Create(
    IInventoryMetricsServices& services, const std::string& source, const std::string& sourceType,
    const std::string& itemType, const std::string& itemSubtype, int32_t slotKind)
{
    // The constructor is private, which std::make_unique could not reach.
    std::unique_ptr<InventoryMetricsReporter> reporter(new InventoryMetricsReporter(services, slotKind));
    reporter->m_record.environment = services.GetEnvironmentLabel();
    reporter->m_record.source = source;
    reporter->m_record.sourceType = sourceType;
    reporter->m_record.itemType = itemType;
    reporter->m_record.itemSubtype = itemSubtype;
    return reporter;
}

void InventoryMetricsReporter::VisitOwnedItem(const InventoryEntryKey& key, int32_t count)
{
    const std::string& name = key.mGemId;
    m_record.freeItems = Plus(m_record.freeItems, count);
    m_record.allItems = Plus(m_record.allItems, count);
    if (name == m_record.itemSubtype) {
        m_record.freeSubtypeItems = count;
        m_record.subtypeItems = Plus(m_record.subtypeItems, count);
    }
}

void InventoryMetricsReporter::VisitShareItem(const InventoryEntryKey& key, int32_t count)
{
    const std::string& name = key.mGemId;
    m_record.paidItems = Plus(m_record.paidItems, count);
    m_record.allItems = Plus(m_record.allItems, count);
    if (name == m_record.itemSubtype) {
        m_record.paidSubtypeItems = count;
        m_record.subtypeItems = Plus(m_record.subtypeItems, count);
    }
}

void InventoryMetricsReporter::VisitOfferItem(const InventoryEntryKey& key, int32_t count)
{
    VisitShareItem(key, count);
}

void InventoryMetricsReporter::Report(int32_t quantity) const
{
    InventoryMetricsRecord event = m_record;
    event.userId = m_services.GetUserId();
    event.sessionId = m_services.GetSessionId();
    event.quantity = quantity;
    // Without the gem's limits neither the room left nor maxedSlot can be worked out, so no event
    // goes out.
    const std::optional<RareGemSlotLimits> limits = m_services.FindSlotLimits(event.itemSubtype);
    if (!limits) {
        DebugTrace("Could not report Inventory change for type: %s", event.itemSubtype.c_str());
        return;
    }
    // Stays 0 for a slot kind outside the three known ones; slotType is then empty and the totals
    // go out as visited.
    int32_t entered = event.enteredInventory;
    const bool freeSlot = m_slotKind == kFreeSlot || m_slotKind == kFreeSlotToo;
    if (freeSlot || m_slotKind == kPaidSlot) {
        const int32_t limit = freeSlot ? limits->freeSlots : limits->paidSlots;
        // References into the event copy, so one calculation serves both slot types and writes to
        // the right fields.
        int32_t& subtype = freeSlot ? event.freeSubtypeItems : event.paidSubtypeItems;
        int32_t& items = freeSlot ? event.freeItems : event.paidItems;
        event.slotType = freeSlot ? "Free" : "Paid";
        // With a limit of 5 and 3 held the room is 2; with 6 held it is 0, not -1. The lowest
        // int32_t has no positive counterpart, so the highest value stands in for its negation.
        const int32_t room = std::max<int32_t>(0, Plus(limit, subtype == std::numeric_limits<int32_t>::min()
                                                                   ? std::numeric_limits<int32_t>::max()
                                                                   : -subtype));
        // A loss passes whole, while a gain is cut to the room: at 5 of 5, a gain of 1 enters 0
        // although quantity still says 1.
        entered = quantity < 0 || quantity < room ? quantity : room;
        subtype = Plus(subtype, entered);
        items = Plus(items, entered);
        // Judged after the change: 4 of 5 plus 1 counts as maxed.
        event.maxedSlot = subtype >= limit;
    }
    event.enteredInventory = entered;
    event.allItems = Plus(event.allItems, entered);
    event.subtypeItems = Plus(event.subtypeItems, entered);
    m_services.SendInventoryEvent(event);
}

}  // namespace Tavo
