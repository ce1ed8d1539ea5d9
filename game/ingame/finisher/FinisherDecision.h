#pragma once

// The figures the finisher decisions read about the running round and the player, and the
// character's progress meter over one of them. The decisions themselves are targeting conditions,
// evaluated by the targeting language, whose round values read this helper.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "TavoAppFramework/reflection/data/StructuredData.h"
#include "TavoAppFramework/core/Seam.h"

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

namespace Finisher {

// What the decision values read that the rules engine does not hold: the player, the session and
// the live-ops parameters. Each is a seam the application fills; an unset one reads as nothing
// (0, false or "").
struct DecisionSources {
    Tavo::Seam<int64_t()> highScore{"DecisionSources::highScore"};
    Tavo::Seam<bool()> boostUsed{"DecisionSources::boostUsed"};
    Tavo::Seam<bool()> tournamentActive{"DecisionSources::tournamentActive"};
    Tavo::Seam<int32_t()> gamesPlayed{"DecisionSources::gamesPlayed"};
    Tavo::Seam<double()> lifetimeSpent{"DecisionSources::lifetimeSpent"};
    Tavo::Seam<int64_t(int32_t currency)> balance{"DecisionSources::balance"};
    // The value the live-ops override parameters hold for a key ("" when absent).
    Tavo::Seam<std::string(const std::string& key)> serverParameter{"DecisionSources::serverParameter"};
    Tavo::Seam<int64_t()> nowSeconds{"DecisionSources::nowSeconds"};
};

// The figures the finisher decisions compare, about the running round (its rules engine) and the
// player (the sources). Stateless apart from what it is given; the process-wide helper is the one
// the condition values read.
class DecisionHelper {
public:
    static DecisionHelper& GetInstance();

    void SetEngine(const KruspCore::KruspLogic* engine) { mEngine = engine; }
    void SetSources(DecisionSources sources) { mSources = std::move(sources); }

    int64_t GetCurrentScore() const;
    float GetScoreDeltaPercent() const;
    int64_t GetHighScore() const;
    bool IsGemUsed() const;
    bool IsBoostUsed() const;
    bool IsSpender() const { return false; }
    std::string GetPlatform() const { return "Ios"; }
    std::string GetCurrentRareGemName() const;
    std::string GetGameMode() const;
    int32_t GetMultiplierUsed() const;
    int32_t GetSurfacingRoll() const;
    int32_t GetGamesPlayed() const;
    double GetLifetimeSpent() const;
    int64_t GetCoinBalance() const;
    int64_t GetCurrencyBalance3() const;
    int32_t GetRareDuduDestroyed() const;
    int32_t GetColorDuduDestroyed(const std::string& colorName) const;
    // The integer prefix of the override parameter (0 when it does not start with a number).
    int32_t GetServerMosselParam(const std::string& key) const;

    // A condition value as the targeting conditions name it: a number, a truth value or a text.
    // `argument` is the colour name of "duduColorMatchedDestroyed" and the key of
    // "ServerMosselParams". False for a name that is not a finisher condition value.
    using Value = std::variant<double, bool, std::string>;
    bool GetConditionValue(const std::string& name, const std::string& argument, Value& out) const;
    // Every condition value name, in the order of the table the decisions are written against.
    static const std::vector<std::string>& GetConditionNames();

private:
    const KruspCore::KruspLogic* mEngine = nullptr;
    DecisionSources mSources;
};

}  // namespace Finisher

// Progress of one value towards a target growth: Start takes the current value as the baseline,
// IsReached says whether it has grown by the target since.
class CharacterDecisionLogic {
public:
    // `current` reads the value now; NaN counts as "not a number" and is never reached.
    CharacterDecisionLogic(std::function<double()> current, double target)
        : mCurrent(std::move(current)), mTarget(target), mCounter(target) {}
    // The meter a rare gem's character ".condition" describes: ".type" names the finisher figure it
    // follows (".param" its colour or key, for the two figures that take one) and ".value" the
    // growth that fills it. Null for a figure that is not a number or a value that is not one.
    static std::unique_ptr<CharacterDecisionLogic> Parse(const StructuredData::Node* element);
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
