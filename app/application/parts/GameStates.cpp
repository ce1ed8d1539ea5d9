/*
 * Turns a game state number into its crash-key name by indexing a fixed table.
 */
#include "app/application/parts/GameStates.h"

namespace Tavo {

std::string GetGameStateName(int32_t state)
{
    // A name's position is its state number, so the null must stay to hold slot 9.
    static const char* const kNames[] = {"None",      "STATE_COPPA", "STATE_CCPA", "LOADING",
                                         "TUTORIAL_IN", "TUTORIAL_NEVERUSED", "MAINMENU", "BOOSTS",
                                         "GAME",      nullptr,       "GAMEOVER",   "STATS",
                                         "RAREGEM_OFFER", "DAILY_CHALLENGE"};
    if (state < 0 || state >= static_cast<int32_t>(sizeof kNames / sizeof kNames[0]) || !kNames[state])
        return "Unknown";
    return kNames[state];
}

} // namespace Tavo
