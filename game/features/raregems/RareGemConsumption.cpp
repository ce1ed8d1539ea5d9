// The payment for the rare gem when a round starts with it, and its "RareDudu" report.

#include <cstdio>

#include "game/features/raregems/RareGemMetrics.h"
#include "game/features/raregems/RareGemTracker.h"

namespace Tavo {

namespace {

constexpr int32_t kTextValue = 15;

std::string FormatDouble(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%lf", value);
    return text;
}

}  // namespace

bool RareGemTracker::ConsumeRareGemAtRoundStart(const std::string& source)
{
    const std::string itemType = std::string("Inventory_") + (m_host.GetHarvestLaunchFlagB() ? "Items" : source);
    const InventoryEntryKey grant = m_host.GetPendingGrant();
    m_host.ConsumePendingGrant(itemType, m_state.equippedGem);

    const RareGemReportContext context = m_host.GetReportContext();
    // Without a current player the lifetime spend is reported as -1, as the share events do.
    const std::vector<std::string> values = {
        m_state.equippedGem,
        FormatDouble(grant.mEntryType),
        FormatDouble(m_state.streak),
        FormatDouble(context.gamesPlayed),
        itemType,
        FormatDouble(context.lifetimeSpend.value_or(-1.0)),
        std::to_string(static_cast<long long>(m_host.GetCoinBalance())),
        context.deviceId,
        context.userId,
        std::string(),
    };
    std::vector<std::pair<int32_t, std::string>> event;
    for (const std::string& value : values)
        event.emplace_back(kTextValue, value);
    m_host.TrackCustomEvent(kTrackingEventRoundStart, event);

    m_host.ClearHarvestLaunchFlags();
    const std::string active = GetActiveRareGem();
    if (active.empty())
        return false;
    ReportRareGemMetrics(true, m_state.equippedGem, -1);
    // A gem without a price (granted from the inventory, the tutorial's) has nothing to pay: the
    // wallet refuses a spend of nothing, which must not take the gem off.
    if (m_state.price <= 0) {
        TakeBackDisplayDeduction();
        return true;
    }
    if (!m_host.SpendCoins(m_state.price, active, "Streak" + std::to_string(m_state.streak), "Random")) {
        // The balance does not cover the price: the round goes without the gem rather than play it
        // unpaid.
        UnequipRareGem();
        return false;
    }
    TakeBackDisplayDeduction();
    return true;
}

void RareGemTracker::ReportRareGemMetrics(bool harvested, const std::string& gemId, int32_t price)
{
    const RareGemReportContext context = m_host.GetReportContext();
    RareGemMetricsRecord record;
    record.mEnvironment = context.environment;
    record.mUserId = context.userId;
    record.mSessionId = context.sessionId;
    record.mGemId = gemId;
    record.mStreak = m_state.streak;
    record.mHarvested = harvested;
    record.mTransactionCount = context.numPurchases;
    record.mPrice = price >= 0 ? price : m_state.price;
    record.mTotalXP = context.totalXp;
    m_host.SendRareGemReport(record);
}

}  // namespace Tavo
