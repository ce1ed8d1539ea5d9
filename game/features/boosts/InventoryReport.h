#pragma once

// What other parts report of the player's rare-gem inventory: the totals the session-start report
// sends, and the inventory telemetry event (4117) that lists every granted or gifted gem.

#include <array>
#include <cstdint>
#include <string>

namespace Tavo {

class RareGemInventory;

struct InventoryTotals {
    int32_t shareEntries = 0;       // entries of the shares, zero counts included
    int32_t shareTotal = 0;         // sum of the share counts
    int32_t grantAndGiftTotal = 0;  // sum of the grant and gift counts
    int32_t distinctGems = 0;       // distinct gems over grants and gifts
};

InventoryTotals CountInventory(const RareGemInventory& inventory);

// Grants and gifts merged per gem (in byte order), in eight texts: "gem - count" entries joined
// by " | ", ten to a text up to 80 gems, else n / 8 + 1 to a text.
std::array<std::string, 8> InventoryReportChunks(const RareGemInventory& inventory);

// Sends event 4117: the eight texts, the user id and the application clock in whole seconds.
void ReportInventory(const RareGemInventory& inventory, const std::string& userId, double appClock);

} // namespace Tavo
