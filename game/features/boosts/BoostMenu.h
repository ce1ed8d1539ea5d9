#pragma once

// What the boost menus show of a boost: the display record of one boost (art paths, texts, level,
// lock and unlock state, costs, reward, the main figure), computed in one pass from its
// configuration, the player's level, the boost art and the tutorial. The server-sent boost menu
// group that lists boosts with an index and a cost lies with the common data that keeps it.

#include <cstdint>
#include <string>
#include <vector>

#include "game/data/BoostMenuGroup.h"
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

} // namespace Tavo
