/*
 * Puts a move record back to its blank state: ids at -1, no gems, counts at zero, and active
 * already true. The constructor runs it too.
 */
#include "game/core/matching/MoveData.h"

namespace KruspCore {

void MoveData::Reset() {
    engineValue1 = -1;
    engineValue2 = -1;
    moveId = -1;
    active = true;
    gem = nullptr;
    position.Set(0.0f, 0.0f);
    wholeGemAllowed = false;
    other = nullptr;
    delta.Set(0.0f, 0.0f);
    target.Set(0.0f, 0.0f);
    madeMatch = false;
    isSwap = false;
    cascade = duduScored = longestMatch = 0;
    flamesMade = starsMade = hypercubesMade = 0;
    flamesDetonated = starsDetonated = hypercubesDetonated = 0;
    creditedAt = 0;
}

}  // namespace KruspCore
