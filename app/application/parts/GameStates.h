#pragma once

#include <cstdint>
#include <string>

namespace Tavo {

// The application's top-level game states. The numbers are kept in saved
// crash keys and passed between subsystems, so they never change.
enum GameState : int32_t {
    kStateNone = 0,
    kStateCoppa = 1,
    kStateCcpa = 2,
    kStateLoading = 3,
    kStateTutorialIn = 4,
    kStateTutorialNeverUsed = 5,
    kStateMainMenu = 6,
    kStateBoosts = 7,
    kStateGame = 8,
    kStateReplayGame = 9,  // has no name of its own: reads "Unknown"
    kStateGameOver = 10,
    kStateStats = 11,
    kStateRareGemOffer = 12,
    kStateDailyChallenge = 13,
};

// The crash-key name of a state; "Unknown" for 9 and for numbers outside the list.
std::string GetGameStateName(int32_t state);

} // namespace Tavo
