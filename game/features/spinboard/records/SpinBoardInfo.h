#pragma once

// One board of the spin-board catalogue as the server describes it: a 5x5 board of 25 cells
// (indexed 0..24 row by row), each cell holding a default and an upgraded reward set. The
// catalogue keeps each board in a shared record and re-reads the same record when a later
// catalogue names its id again, so every holder sees the update.
//
// Every member is read leniently: a missing or mistyped member takes its default, and an
// array element that is not an object gives a record built from defaults. The only refusal is a
// board node that is missing or JSON null.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/reflection/data/StructuredData.h"

namespace Tavo {

inline constexpr int kSpinBoardCellCount = 25;
inline constexpr int kSpinBoardRegular = 0;
inline constexpr int kSpinBoardPremium = 1;

// "regular" for 0, "premium" for 1, "" otherwise: the member names of the server's progress
// object and the type words of the catalogue.
const char* SpinBoardTypeName(int type);

// One reward of a cell.
struct SpinBoardRewardInfo {
    enum Kind : int32_t { kOther = 0, kCurrency = 1, kGem = 2, kSpins = 3 };

    int32_t kind = kOther;     // from the type word: "spins", "gem", a wallet currency key, else other
    std::string type;          // as sent
    std::string displayName;
    int64_t value = 0;
    std::string name;          // the item's name (a gem's id)

    void Parse(const StructuredData::Node& node);
};

// One look of a cell: its weight in the highlight's picking, whether it shows as exclusive, and
// its rewards in document order. The board-record code calls this a cell "variant"; the
// catalogue format calls it a reward set, which is the name kept here.
struct SpinBoardRewardSet {
    int32_t weight = 0;
    bool exclusive = false;
    std::vector<std::shared_ptr<SpinBoardRewardInfo>> rewards;

    // Replaces every field; a missing "rewards" array leaves the set without rewards.
    void Parse(const StructuredData::Node& node);
};
using SpinBoardElementVariant = SpinBoardRewardSet;

// The content of one cell.
class SpinBoardElementInfo {
public:
    // Reads one element of "boardEntries": "upgradeWeight", and the "default" and "upgraded"
    // sets when they are objects (a missing one keeps that set as it was).
    void Read(const StructuredData::Node& node);

    // upgraded false selects the default set, true the upgraded one.
    SpinBoardRewardSet GetVariant(bool upgraded) const { return upgraded ? m_upgraded : m_default; }
    const SpinBoardRewardSet& GetSet(bool upgraded) const { return upgraded ? m_upgraded : m_default; }
    int32_t GetWeight(bool upgraded) const { return upgraded ? m_upgraded.weight : m_default.weight; }
    bool IsExclusive(bool upgraded) const { return upgraded ? m_upgraded.exclusive : m_default.exclusive; }
    std::vector<std::shared_ptr<SpinBoardRewardInfo>> GetRewards(bool upgraded) const
    {
        return upgraded ? m_upgraded.rewards : m_default.rewards;
    }
    int32_t GetUpgradeWeight() const { return m_upgradeWeight; }

private:
    SpinBoardRewardSet m_default;
    SpinBoardRewardSet m_upgraded;
    int32_t m_upgradeWeight = 0;
};

// One frenzy level: the number of claimed cells at which it is reached.
struct UpgradeLevelInfo {
    int32_t nextUpgradeSpinThreshold = 0;
};

class SpinBoardInfo {
public:
    // False, with the record untouched, for a null node or a JSON null; true otherwise.
    // "type" "regular" / "premium" sets the type; any other text keeps the type the record had,
    // and the premium-only members are read only for a premium record.
    bool Parse(const StructuredData::Node* node);

    // The claimed cells between the previous frenzy level and level `level` (1-based): the
    // first threshold for level 1; the span up to the last threshold for the last level; 0 for
    // a level below 1 or above the number of levels.
    int32_t GetSpinsForUpgradeLevel(int32_t level) const;

    int32_t type = kSpinBoardRegular;
    std::string spinBoardId;
    bool ftue = false;
    int32_t priority = 0;
    std::string previewText;
    std::string offerText1;
    std::string offerText2;
    std::string premiumBoardSku;
    int64_t premiumBoardDurationTime = 0;  // minutes
    std::string durationText;              // "%d Mins", "%d Hours" or "%d Hours %d Mins"
    int64_t startTime = 0;                 // UNIX seconds
    int64_t endTime = 0;
    std::vector<std::shared_ptr<UpgradeLevelInfo>> frenzyUpgrades;
    std::vector<std::shared_ptr<SpinBoardElementInfo>> boardEntries;  // cell index = position
};

// The duration text of a premium board bought for `minutes`.
std::string SpinBoardDurationText(int64_t minutes);

} // namespace Tavo
