#pragma once

// One column of the store's drop-rate table: up to four rows, each a rare gem a chest can hold
// with its chance, and the count line ("2 OF BELOW ") above them. A chest with more than four
// possible gems fills a second column from the fifth entry on. The drop-rate popup's tables
// (CLLootBoxTable) show what a column holds.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/features/store/RewardElement.h"

namespace Tavo {

struct DropRateEntry {
    std::shared_ptr<RewardElement> element;
    float chance = 0.0f;  // 1 guaranteed, 0 never
};

struct DropRateRow {
    bool filled = false;     // rows 2 to 4 stay empty for a chance of exactly 0
    std::string gemName;
    std::string percentText; // "12.50%"
};

class LootBoxDropRateColumn {
public:
    static constexpr int kRows = 4;

    // Sorts the entries (in place, heaviest weight first) and fills the rows from `first`.
    void ShowDropRates(std::vector<DropRateEntry>& entries, size_t first, int32_t extra);
    // The column shares its count line with another one: the count adds the caller's extra.
    void SetCombined() { m_combined = true; }

    const std::vector<DropRateRow>& GetRows() const { return m_rows; }
    int32_t GetGuaranteedCount() const { return m_guaranteed; }
    const std::string& GetCountText() const { return m_countText; }

private:
    std::vector<DropRateRow> m_rows;
    int32_t m_guaranteed = 0;
    bool m_combined = false;
    std::string m_countText;
};

std::string DropRatePercentText(float chance);

}  // namespace Tavo
