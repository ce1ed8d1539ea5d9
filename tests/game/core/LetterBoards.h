#pragma once

// Boards written as 64-letter patterns for the engine tests (row 0 first; R O Y G B P W are the
// seven colours).

#include <string>

#include "game/core/support/GemColors.h"

namespace KruspTest {

inline int ColorOfLetter(char letter) {
    static const KruspCore::GemColors colors;
    return colors.GetColorIndexFromLetter(std::string(1, letter));
}

// A board on which nothing matches and without special dudu, so the only moves are the ones the
// tests that use it build in (rows repeat a five-colour cycle shifted by two).
inline const char* kQuietBoard =
    "RGBYPRGB"
    "BYPRGBYP"
    "GBYPRGBY"
    "YPRGBYPR"
    "RGBYPRGB"
    "BYPRGBYP"
    "GBYPRGBY"
    "YPRGBYPR";

}  // namespace KruspTest
