#pragma once

// What the boost menus show of a boost: the display record of one boost (art paths, texts, level,
// lock and unlock state, costs, reward, the main figure), computed in one pass from its
// configuration, the player's level, the boost art and the tutorial; and the server-sent boost
// menu group that lists boosts with an index and a cost.

#include <cstdint>
#include <string>
#include <vector>

#include "game/core/raregems/catalogue/MenuGroup.h"
#include "game/features/boosts/BoostConfig.h"

namespace Tavo {

class BoostAssets;
class BoostManager;

// What the menus need of the tutorial and the player's counters.
class IBoostTutorial {
public:
    virtual ~IBoostTutorial() = default;
    // Whether the tutorial flow that unlocks the boost is completed (true without such a flow).
    virtual bool IsFlowCompleted(const std::string& boostId) const = 0;
    // The flag the tutorial sets when it grants its boost-upgrade reward.
    virtual bool HasBoostRewardFlag() const = 0;
    // Whether the boost was announced to the tutorial (its unlock or upgrade panel dismissed).
    virtual bool IsBoostAnnounced(const std::string& boostId) const = 0;
    // The games-played target of the boost's flow; 0 when none.
    virtual int32_t GetGamesToUnlock(const std::string& boostId) const = 0;
    virtual int32_t GetGamesPlayed() const = 0;
};

// Whether the tutorial holds the boost back: a classic boost whose tutorial flow is still to come,
// or, once the tutorial has granted its boost-upgrade reward, one not announced to it since.
bool IsHeldByTutorial(const boostV2::BoostConfig& config, const IBoostTutorial* tutorial);

class BoostMenuElement {
public:
    BoostMenuElement() = default;
    BoostMenuElement(const BoostMenuElement&) = default;
    BoostMenuElement& operator=(const BoostMenuElement&) = default;
    virtual ~BoostMenuElement() = default;

    void Reset() { *this = BoostMenuElement(); }
    // Resets, then fills from the configuration (nothing more for null).
    void Fill(const boostV2::BoostConfig* config, const BoostManager& boosts, const BoostAssets& art,
              const IBoostTutorial* tutorial);

    std::string iconPath;
    std::string lockedIconPath;
    std::string normalImagePath;
    std::string disabledImagePath;
    std::string equippedImagePath;
    std::string id;
    std::string displayName;
    std::string description;
    bool artLoaded = false;
    bool classic = false;
    bool locked = false;
    bool tutorialLocked = false;
    int32_t level = 0;
    int32_t nextLevel = 0;
    int32_t maxLevel = 11;
    std::string levelText;
    bool maxed = false;
    std::vector<int32_t> diamondLevels;
    bool hasUnlockProgress = false;
    bool hasUnlockCost = false;
    bool unlockComplete = false;
    bool unlockAffordable = false;
    std::string unlockCostCurrency;
    std::string unlockCostText;
    float unlockProgress = 0.0f;
    std::string unlockProgressText;
    std::string unlockDescription;
    bool upgradeAffordable = false;
    bool upgradeCostsDiamonds = false;
    std::string upgradeCostCurrency;
    std::string upgradeCostText;
    std::string upgradeRewardType;
    int32_t upgradeRewardAmount = 0;
    std::string upgradeRewardText;
    int32_t primaryValue = 0;
    int32_t nextPrimaryValue = 0;
    std::string primaryUnit;
    std::string primaryLabel;
};

struct BoostMenuEntry {
    int32_t index = -1;
    std::string id;
    int32_t cost = -1;
    // Carried along; nothing reads it.
    int32_t unused = -1;

    bool operator==(const BoostMenuEntry&) const = default;
};

// A server-sent menu group listing boosts, kept ordered by index (equal indexes in arrival order).
class BoostMenuGroup : public MenuGroup {
public:
    // At most this many entries are read from a server's group.
    static constexpr size_t kMaxEntries = 64;

    // Writes the entries as "boostdesc" (the group's name and times are not saved).
    void Serialize(StructuredData& writer) const override;
    // Appends the saved entries; a missing or empty "boostdesc" leaves the list as it is.
    void Deserialize(const StructuredData::Node* node) override;
    // The base fields, then one entry per element of "boosts".
    void Parse(const StructuredData::Node* node) override;

    const std::vector<BoostMenuEntry>& GetEntries() const { return mEntries; }

private:
    void Insert(BoostMenuEntry entry);
    std::vector<BoostMenuEntry> mEntries;
};

} // namespace Tavo
