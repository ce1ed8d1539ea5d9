#pragma once

#include <array>

namespace KruspCore {

// Tags put on score values; the multiplier-gem logic and the end-of-round record read them back.
namespace ScoreTags {

inline constexpr const char* kBase = "Base";
inline constexpr const char* kLastHurrah = "LastHurrah";
inline constexpr const char* kMultiplied = "Multiplied";
inline constexpr const char* kNotMultiplied = "NotMultiplied";
inline constexpr const char* kSpeed = "Speed";
inline constexpr const char* kCascade = "Cascade";
inline constexpr const char* kBonus = "Bonus";

// Every tag above; a score value keeps these by their place here.
inline constexpr std::array<const char*, 7> kAll = {kBase,           kLastHurrah, kMultiplied, kNotMultiplied,
                                                     kSpeed,          kCascade,    kBonus};

}  // namespace ScoreTags

}  // namespace KruspCore
