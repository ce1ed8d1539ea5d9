/*
 * Builds the display record of one boost for the menus. Fill clears the record, copies names and
 * art paths, then decides two separate locks: the tutorial's and that of a boost not owned. The
 * locks choose between the configured unlock offer and a games-played goal. An unowned boost stops
 * there; an owned one goes on to its level, next upgrade and main figure. Nothing is kept between
 * calls, so a record shows the state at its last Fill.
 */
#include "game/features/boosts/BoostMenu.h"
#include "game/screens/common/UIFormat.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>

#include "TavoAppFramework/core/NumberFormat.h"
#include "TavoAppFramework/core/StringUtils.h"
#include "game/features/boosts/BoostAssets.h"
#include "game/features/boosts/BoostManager.h"

namespace Tavo {

namespace {

std::string Grouped(int32_t value)
{
    return WideToUtf8String(FormatGroupedInt(value));
}

// The value the level's steps set for the parameter, or none.
std::optional<int32_t> ValueSetBy(const boostV2::UpgradeLevel& level, const std::string& name)
{
    // A step need not list values, or may leave this parameter out; both give none, which callers
    // tell apart from a configured 0. The first pair of that name wins.
    if (level.values) {
        for (const boostV2::ValuePair& pair : *level.values) {
            if (pair.name == name)
                return pair.value;
        }
    }
    return std::nullopt;
}

int32_t ConfiguredInteger(const boostV2::Parameter& parameter)
{
    const StructuredData::Node* value = parameter.value;
    if (value == nullptr)
        return 0;
    // Clamped before the cast: an int64 beyond 32 bits would otherwise change its value, and a
    // double out of range has no defined conversion. In-range doubles drop their fraction, so 7.9
    // becomes 7.
    if (value->IsInt64())
        return static_cast<int32_t>(std::clamp<int64_t>(value->GetInt64Value(), INT32_MIN, INT32_MAX));
    if (value->IsDouble())
        return static_cast<int32_t>(std::clamp(value->GetDoubleValue(), -2147483648.0, 2147483647.0));
    return 0;
}

} // namespace

bool IsHeldByTutorial(const boostV2::BoostConfig& config, const IBoostTutorial* tutorial)
{
    // Only classic boosts can be held, and without a tutorial none is.
    if (!config.classic || tutorial == nullptr)
        return false;
    return !tutorial->IsFlowCompleted(config.id) ||
           (tutorial->HasBoostRewardFlag() && !tutorial->IsBoostAnnounced(config.id));
}

void BoostMenuElement::Fill(const boostV2::BoostConfig* config, const BoostManager& boosts, const BoostAssets& art,
                            const IBoostTutorial* tutorial)
{
    // A reused record must start empty: the branches below set only what applies, and
    // diamondLevels is appended to.
    Reset();
    if (config == nullptr)
        return;
    id = config->id;
    level = boosts.GetBoostLevel(id, BoostManager::kLevelModeOwned);
    displayName = config->name;
    description = config->description;
    artLoaded = art.IsMenuArtLoaded(id);
    iconPath = BoostAssets::GetIconPath(id);
    lockedIconPath = BoostAssets::GetLockedIconPath(id);
    normalImagePath = BoostAssets::GetNormalImagePath(id);
    disabledImagePath = BoostAssets::GetDisabledImagePath(id);
    equippedImagePath = BoostAssets::GetEquippedImagePath(id);
    classic = config->classic;

    // Independent of locked: an owned boost can still be held by the tutorial. It then gets the
    // games-played texts and, further down, its upgrade figures as well.
    tutorialLocked = IsHeldByTutorial(*config, tutorial);
    locked = level < 1;
    if (locked && !tutorialLocked) {
        // Skill goal and price are separate offers, and a boost may show both. A price of 0 or
        // less counts as none.
        if (config->unlock && config->unlock->skill) {
            unlockProgress = boosts.GetUnlockProgressPercent(id);
            unlockDescription = boosts.GetUnlockDescription(id);
            unlockProgressText = boosts.GetUnlockProgressText(id);
            hasUnlockProgress = true;
        }
        if (config->unlock && config->unlock->cost && config->unlock->cost->amount > 0) {
            unlockCostCurrency = config->unlock->cost->currency;
            unlockCostText = UIFormat::FormatSoftPrice(config->unlock->cost->amount);
            unlockAffordable = boosts.CanAfford(*config->unlock->cost);
            hasUnlockCost = true;
        }
    } else if (tutorialLocked && tutorial != nullptr) {
        const int32_t target = tutorial->GetGamesToUnlock(id);
        const int32_t played = tutorial->GetGamesPlayed();
        // Widened to 64 bits so that the product can't overflow, then divided as integers: 2 of 3
        // games gives 66. The test also keeps a target of 0 with no games played away from the
        // division, giving 100.
        unlockProgress = played < target ? static_cast<float>(static_cast<int64_t>(played) * 100 / target) : 100.0f;
        char text[96];
        std::snprintf(text, sizeof text, "Play %d games to unlock this boost", static_cast<int>(target));
        unlockDescription = text;
        unlockProgressText = std::to_string(played) + "/" + std::to_string(target);
        hasUnlockProgress = true;
    }
    unlockComplete = unlockProgress >= 100.0f;
    // An unowned boost keeps the defaults for its upgrade fields, such as a maxLevel of 11.
    if (locked)
        return;

    const int32_t steps = static_cast<int32_t>(config->upgradeLevels.size());
    // Each step leads one level up, starting from level 1, so 10 steps make level 11 the last.
    maxLevel = steps + 1;
    levelText = std::to_string(level) + "/" + std::to_string(maxLevel);
    nextLevel = std::min(maxLevel, level + 1);
    maxed = level >= maxLevel;
    if (!maxed && level >= 1) {
        // The step out of a level sits at index level - 1: from level 3, index 2 leads to level 4.
        // The maxed test keeps the index inside the list.
        const boostV2::UpgradeLevel& next = config->upgradeLevels[static_cast<size_t>(level - 1)];
        upgradeCostCurrency = next.cost.currency;
        upgradeCostText = UIFormat::FormatSoftPrice(next.cost.amount);
        upgradeAffordable = boosts.CanAfford(next.cost);
        upgradeCostsDiamonds = next.cost.currency == "currency2";
        if (!next.rewards.empty()) {
            upgradeRewardType = next.rewards.front().type;
            upgradeRewardAmount = next.rewards.front().amount;
            upgradeRewardText = "x" + Grouped(upgradeRewardAmount);
        }
    }
    // Records the level a step leads to, not the one it starts from: index 0 gives level 2.
    for (int32_t i = 0; i < steps; ++i) {
        if (config->upgradeLevels[static_cast<size_t>(i)].cost.currency == "currency2")
            diamondLevels.push_back(i + 2);
    }

    const auto primary = std::find_if(config->parameters.begin(), config->parameters.end(),
                                      [](const boostV2::Parameter& p) { return p.primary; });
    if (primary == config->parameters.end()) {
        primaryUnit = "%";
        return;
    }
    // Parameters with "time" or "Time" in their name are shown divided by 100, without the
    // remainder: 250 shows as 2.
    const int32_t divisor = primary->name.find("time") != std::string::npos ||
                                    primary->name.find("Time") != std::string::npos
                                ? 100
                                : 1;
    // Steps count from 1 here, while the list counts from 0.
    auto stepValue = [&](int32_t step) -> std::optional<int32_t> {
        if (step < 1 || step > steps)
            return std::nullopt;
        return ValueSetBy(config->upgradeLevels[static_cast<size_t>(step - 1)], primary->name);
    };
    // Level 1 has no step behind it, so its figure comes from the configuration itself and step 1
    // holds the next one.
    if (level < 2) {
        primaryValue = ConfiguredInteger(*primary) / divisor;
        nextPrimaryValue = stepValue(1).value_or(0) / divisor;
    } else {
        // A level's figure was set by the step that led to it: level 3 reads step 2 now and step 3
        // for the next. At the last level, or when the next step leaves the parameter unset, the
        // next figure repeats the current one.
        primaryValue = stepValue(level - 1).value_or(0) / divisor;
        const std::optional<int32_t> next = maxed ? std::nullopt : stepValue(level);
        nextPrimaryValue = next ? *next / divisor : primaryValue;
    }
    primaryUnit = primary->unit;
    primaryLabel = primary->displayName;
}

} // namespace Tavo
