/*
 * Turns the rare-gem inventory into session totals and into the values of one telemetry event.
 * ReportInventory sends ten values under the same key, so only their order tells the eight gem
 * texts, the user id and the clock apart.
 */
#include "game/features/boosts/InventoryReport.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "game/data/RareGemInventory.h"
#include "game/net/NetAppServices.h"

namespace Tavo {

namespace {

constexpr int kInventoryEvent = 4117;
constexpr int kTextKey = 15;

} // namespace

InventoryTotals CountInventory(const RareGemInventory& inventory)
{
    return {inventory.GetShareEntryCount(), inventory.GetShareTotal(), inventory.GetGrantAndGiftTotal(),
            inventory.GetDistinctGemCount()};
}

std::array<std::string, 8> InventoryReportChunks(const RareGemInventory& inventory)
{
    std::map<std::string, int64_t> merged(inventory.mGrants.begin(), inventory.mGrants.end());
    // A gem held both ways gets one entry: 2 grants and 3 gifts are reported as 5.
    for (const auto& [gem, count] : inventory.mGifts)
        merged[gem] += count;
    const size_t n = merged.size();
    // For 100 gems this gives 100 / 8 + 1 = 13, so seven texts hold 13 and the last holds 9. With
    // 12 gems the texts hold 10 and 2, and the other six stay empty but are still sent.
    const size_t perChunk = n <= 80 ? 10 : n / 8 + 1;
    std::array<std::string, 8> chunks;
    size_t i = 0;
    for (const auto& [gem, count] : merged) {
        std::string& chunk = chunks[std::min<size_t>(i / perChunk, chunks.size() - 1)];
        if (!chunk.empty())
            chunk += " | ";
        chunk += gem + " - " + std::to_string(count);
        ++i;
    }
    return chunks;
}

void ReportInventory(const RareGemInventory& inventory, const std::string& userId, double appClock)
{
    std::vector<std::pair<int, std::string>> values;
    for (std::string& chunk : InventoryReportChunks(inventory))
        values.emplace_back(kTextKey, std::move(chunk));
    values.emplace_back(kTextKey, userId);
    const double seconds = std::isfinite(appClock) ? std::trunc(appClock) : 0.0;
    // The clamp keeps the value inside the range of long long, since converting a larger double is
    // undefined.
    values.emplace_back(kTextKey, std::to_string(static_cast<long long>(std::clamp(seconds, -9.0e18, 9.0e18))));
    GetNetAppServices().TrackCustomEvent(kInventoryEvent, values);
}

} // namespace Tavo
