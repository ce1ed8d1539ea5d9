#pragma once

// The figures the finisher decisions read about the running round and the player, and the
// character's progress meter over one of them.

#include <cstdint>
#include <functional>
#include <string>

namespace KruspCore {
class KruspLogic;
}

namespace Tavo {

namespace FinisherDecisionValues {
// The current score as a percentage of the high score, at most 100; 100 without a high score.
float ScoreDeltaPercent(int64_t score, int64_t highScore);
// A roll 0 to 99 from a generator seeded with the time in whole seconds (one roll per second).
int32_t SurfacingRoll(int64_t nowSeconds);
// Dudu of the named colour matched or destroyed this round; 0 for a name that is not a gem colour.
int32_t ColorDuduDestroyed(const KruspCore::KruspLogic& engine, const std::string& colorName);
// "dc" in a daily challenge, "KChamp" in a tournament, else "standard".
std::string GameMode(bool dailyChallenge, bool tournament);
}  // namespace FinisherDecisionValues

// Progress of one value towards a target growth: Start takes the current value as the baseline,
// IsReached says whether it has grown by the target since.
class CharacterDecisionLogic {
public:
    // `current` reads the value now; NaN counts as "not a number" and is never reached.
    CharacterDecisionLogic(std::function<double()> current, double target)
        : mCurrent(std::move(current)), mTarget(target), mCounter(target) {}
    void Reset() { mCounter = mTarget; }
    void Start() {
        Reset();
        mCounter += Current();
    }
    bool IsReached() const;
    // The growth since Start as a percentage of the target (0 for a target of 0).
    float GetProgressPercent() const;
    std::string Describe() const;

private:
    double Current() const { return mCurrent ? mCurrent() : 0.0; }
    std::function<double()> mCurrent;
    double mTarget;
    double mCounter;
};

}  // namespace Tavo
