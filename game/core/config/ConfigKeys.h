#pragma once

namespace KruspCore {

class Config;

// Keys under which the daily-challenge and tournament configurations set fields of a Config.
// A key ending in "Seconds" holds seconds; the field holds ticks (seconds x 100).
namespace ConfigKeys {

inline constexpr const char* kLogicVersion = "logic_version";
inline constexpr const char* kGameDurationSeconds = "gameDurationSeconds";
inline constexpr const char* kBlazingSpeedLengthSeconds = "blazingSpeedLengthSeconds";
inline constexpr const char* kBlazingSpeedGrowthPercent = "blazingSpeedGrowthPercent";
inline constexpr const char* kBlazingSpeedGrowthCap = "blazingSpeedGrowthCap";
inline constexpr const char* kCoinDropRate = "coinDropRate";
inline constexpr const char* kBoardSeed = "boardSeed";
inline constexpr const char* kColors = "colors";
inline constexpr const char* kColorMultipliers = "colorMultipliers";
inline constexpr const char* kMultiplierGemLogicPointValue = "multiplierGemLogicPointValue";
inline constexpr const char* kMultiplierGemLogicStartThreshold = "multiplierGemLogicStartThreshold";
inline constexpr const char* kMultiplierGemLogicMaxThreshold = "multiplierGemLogicMaxThreshold";
inline constexpr const char* kMultiplierGemLogicMinThreshold = "multiplierGemLogicMinThreshold";
inline constexpr const char* kMultiplierGemLogicThresholdDelta = "multiplierGemLogicThresholdDelta";
inline constexpr const char* kMultiplierGemLogicDeltaRate = "multiplierGemLogicDeltaRate";
inline constexpr const char* kMultiplierGemLogicThresholdReset = "multiplierGemLogicThresholdReset";
inline constexpr const char* kMultiplierGemLogicMaxMultipliers = "multiplierGemLogicMaxMultipliers";
inline constexpr const char* kKruspScoreKeeperMatchPoints = "kruspScoreKeeperMatchPoints";
inline constexpr const char* kEternalBlazingSpeed = "eternalBlazingSpeed";
inline constexpr const char* kFastGemDrop = "fastGemDrop";

// Ticks per second of play: the unit conversion of the "...Seconds" keys.
inline constexpr int kTicksPerSecond = 100;

}  // namespace ConfigKeys

// The speed options of a tournament rule set: the speed floor starts at the base speed factor;
// eternal blazing speed raises it by the blazing-speed bonus and sets the flag; fast gem drop
// doubles the base speed factor instead (it wins over eternal blazing speed's floor).
void ApplyRuleSetSpeedOptions(Config& config, bool eternalBlazingSpeed, bool fastGemDrop);

}  // namespace KruspCore
