#pragma once

// Debug-tool builds only: the automatic player of soak tests. Once switched on, the board lets it
// play every round to its end and starts the next one with a freshly drawn set-up.

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace KruspCore {
class KruspLogic;
}

namespace Tavo {

class RandomMonkeyTester {
public:
    static constexpr int32_t kFirstMoveDelay = 100;
    static constexpr int32_t kOptionBits = 5;

    // Switches off when on; otherwise on, with the first move after kFirstMoveDelay settled ticks.
    void Toggle(bool cycleDudu);
    void Stop() { mRunning = false; }
    bool IsRunning() const { return mRunning; }
    // Counts the move delay down; true once it has run out (and from then on).
    bool TickMoveDelay();
    bool WantsMove() { return TickMoveDelay(); }
    void ResetMoveDelay() { mMoveDelay = kFirstMoveDelay; }
    // Requests the swap of the first move the engine's move finder offers; false when none.
    bool PlayMove(KruspCore::KruspLogic& engine);
    // Draws the next round's option bits (one to three of five, or the previous ones) and rare gem.
    void SetUpNextGame(int32_t& options);
    void StartNextGame(int32_t& options) { SetUpNextGame(options); }

    // The rare dudu the player may use, in catalogue order; the tester picks among them.
    void SetRareGems(std::vector<std::string> names) { mRareGems = std::move(names); }
    const std::string& GetChosenRareGem() const { return mChosenGem; }
    // Steps to the next rare gem of the list; past the end there is none (-1).
    void NextGem();
    // The rare gem at the current position, "" when there is none.
    std::string GetCurrentGemName() const;
    void SeedRandom(uint32_t seed) { mRandom.seed(seed); }
    void CountRound() { ++mRoundsPlayed; }
    int32_t GetRoundsPlayed() const { return mRoundsPlayed; }

private:
    int32_t Draw(int32_t low, int32_t high);
    void ChooseRareGem();

    bool mRunning = false;
    int32_t mMoveDelay = 0;
    bool mCycleDudu = false;
    int32_t mGemIndex = -1;
    bool mFirstCycle = false;
    int32_t mRoundsPlayed = 0;
    std::vector<std::string> mRareGems;
    std::string mChosenGem;
    std::mt19937 mRandom{5489u};
};

}  // namespace Tavo
