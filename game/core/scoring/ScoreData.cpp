/*
 * Returns a pooled report to the same defaults a new one has.
 */
#include "game/core/scoring/ScoreData.h"

namespace KruspCore {

void ScoreData::Reset() {
    gemAward = false;
    points = 0;
    scoreIndex = -1;
    gem = nullptr;
    x = -1.0f;
    y = -1.0f;
    color = 0;
    cellModifier = nullptr;
}

}  // namespace KruspCore
