#include "game/features/store/LootBoxDropRates.h"

#include <algorithm>
#include <cstdio>

namespace Tavo {

std::string DropRatePercentText(float chance)
{
    char text[64];
    std::snprintf(text, sizeof(text), "%.2f%%", static_cast<double>(chance) * 100.0);
    return text;
}

void LootBoxDropRateColumn::ShowDropRates(std::vector<DropRateEntry>& entries, size_t first, int32_t extra)
{
    // Equal weights keep the product's order (the order of equals is the table's own choice).
    std::stable_sort(entries.begin(), entries.end(), [](const DropRateEntry& a, const DropRateEntry& b) {
        const float wa = a.element ? a.element->GetWeight() : 0.0f;
        const float wb = b.element ? b.element->GetWeight() : 0.0f;
        return wa > wb;
    });
    m_guaranteed = 0;
    m_rows.assign(kRows, DropRateRow{});
    const size_t remaining = first < entries.size() ? entries.size() - first : 0;
    const size_t shown = std::min<size_t>(remaining, kRows);
    for (size_t row = 0; row < shown; ++row) {
        const DropRateEntry& entry = entries[first + row];
        if (row > 0 && entry.chance == 0.0f)
            continue;
        // Only rare-gem elements have a picture in the table; another kind leaves its row empty.
        const auto* gem = dynamic_cast<const GemRewardElement*>(entry.element.get());
        if (gem != nullptr)
            m_rows[row] = {true, gem->GetGemName(), DropRatePercentText(entry.chance)};
        if (entry.chance == 1.0f)
            ++m_guaranteed;
    }
    if (m_guaranteed == 0)
        m_guaranteed = 1;
    const int32_t count = m_guaranteed + (m_combined ? extra : 0);
    m_countText = std::to_string(count) + " OF BELOW ";
}

}  // namespace Tavo
