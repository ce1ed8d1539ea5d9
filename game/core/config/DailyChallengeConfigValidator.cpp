// The checks of a daily challenge's rules values.

#include "game/core/config/DailyChallengeConfigValidator.h"

#include <algorithm>

#include "game/core/support/GemColors.h"
#include "game/core/support/IErrorLogger.h"

namespace KruspCore {

namespace {

// Both growth values are fractions.
constexpr float kGrowthMin = 0.0f;
constexpr float kGrowthMax = 1.0f;

// Both ends pass: 0.25 is accepted and 25 is refused, so a growth percentage has to arrive as a
// fraction.
bool InGrowthRange(float value)
{
    return value >= kGrowthMin && value <= kGrowthMax;  // false for NaN
}

} // namespace

// Hands the verdict back unchanged, so a caller can return it directly. A null logger drops the
// text without altering the answer.
bool DailyChallengeConfigValidator::Logged(bool passed, const std::string& text)
{
    if (!passed && mLogger)
        mLogger->LogError(text);
    return passed;
}

// Counts entries, not distinct names: three entries are the least that pass, and a repeated name
// counts twice.
bool DailyChallengeConfigValidator::HasEnoughColors(const std::vector<std::string>& colors) const
{
    return colors.size() > 2;
}

// An empty list passes here, since there is nothing to refuse. Without a colour table every
// non-empty list fails.
bool DailyChallengeConfigValidator::AreColorsKnown(const std::vector<std::string>& colors) const
{
    return std::all_of(colors.begin(), colors.end(),
                       [this](const std::string& name) { return mColors && mColors->HasColor(name); });
}

// Zero passes, so a retry may be free.
bool DailyChallengeConfigValidator::IsRetryCostValid(int32_t cost) const
{
    return cost >= 0;
}

bool DailyChallengeConfigValidator::ValidateStarCatGoalType(const std::string& type)
{
    return Logged(IsStarCatGoalTypeValid(type), "bad star cat goal type: " + type);
}

bool DailyChallengeConfigValidator::ValidateStarCatGoalValues(const std::vector<int64_t>& goals)
{
    return Logged(AreStarCatGoalValuesValid(goals), "bad star cat goal value: Not Yet Implemented");
}

// Fails without a reward factory, just as for a description the factory does not know.
bool DailyChallengeConfigValidator::ValidateStarCatReward(const std::string& description)
{
    return Logged(mRewards && mRewards->CreateReward(description) != nullptr, "bad star cat reward type");
}

bool DailyChallengeConfigValidator::ValidateColors(const std::vector<std::string>& colors)
{
    // An empty list means no colours were given and passes here, although AreColorsValid would
    // refuse it for having fewer than three entries.
    if (colors.empty())
        return true;
    const std::vector<std::string> copy = colors;
    return Logged(AreColorsValid(copy), "bad colors: Not Yet Implemented");
}

bool DailyChallengeConfigValidator::AreColorsValid(const std::vector<std::string>& colors) const
{
    // The count is tested first, so a list that is too short is refused without looking up its
    // names.
    return HasEnoughColors(colors) && AreColorsKnown(colors);
}

bool DailyChallengeConfigValidator::ValidateGameDuration(int32_t seconds)
{
    return Logged(IsGameDurationValid(seconds), "bad game duration");
}

bool DailyChallengeConfigValidator::IsGameDurationValid(int32_t seconds) const
{
    // In whole seconds, not ticks, and both ends pass: 5 and 120 are accepted, 4 and 121 are
    // refused.
    return seconds >= 5 && seconds <= 120;
}

bool DailyChallengeConfigValidator::IsBlazingSpeedDurationValid(int32_t seconds) const
{
    // Shares the upper end of the game duration but may be as short as one second.
    return seconds >= 1 && seconds <= 120;
}

bool DailyChallengeConfigValidator::IsBlazingGrowthPercentValid(float value) const
{
    return InGrowthRange(value);
}

bool DailyChallengeConfigValidator::IsBlazingGrowthCapValid(float value) const
{
    return InGrowthRange(value);
}

bool DailyChallengeConfigValidator::ValidateBoardSeed(const std::string& seed)
{
    return Logged(IsBoardSeedValid(seed), "bad board seed: " + seed);
}

// Each character of the seed must equal one of the colour table's one-letter strings, with case
// counting. An empty seed passes with or without a table; without one, any other seed fails. The
// length is not checked here.
bool DailyChallengeConfigValidator::IsBoardSeedValid(const std::string& seed) const
{
    if (!mColors)
        return seed.empty();
    const std::vector<std::string> letters = mColors->GetColorLetters();
    return std::all_of(seed.begin(), seed.end(), [&letters](char c) {
        return std::find(letters.begin(), letters.end(), std::string(1, c)) != letters.end();
    });
}

bool DailyChallengeConfigValidator::IsStarCatGoalTypeValid(const std::string& type) const
{
    // The match is exact, so "Points" is refused. The list is built once, on the first call, and
    // shared by later ones.
    static const std::vector<std::string> kGoalTypes = {"points"};
    return std::find(kGoalTypes.begin(), kGoalTypes.end(), type) != kGoalTypes.end();
}

bool DailyChallengeConfigValidator::AreStarCatGoalValuesValid(const std::vector<int64_t>& goals) const
{
    // Goals must not fall from one star to the next; equal neighbours pass. So {100, 100, 250} is
    // accepted and {250, 100} is refused, while an empty list or a single goal passes.
    return std::is_sorted(goals.begin(), goals.end());
}

bool DailyChallengeConfigValidator::ValidateRetryCost(int32_t cost)
{
    return Logged(IsRetryCostValid(cost), "bad retry cost");
}

bool DailyChallengeConfigValidator::ValidateColorMultipliers(const std::vector<float>& multipliers)
{
    // The first bad value ends the check, so at most one text is logged per call. Zero passes and
    // 50 does not; the negated test also refuses NaN, for which both comparisons are false. An
    // empty list passes.
    for (float value : multipliers)
        if (!(value >= 0.0f && value < 50.0f))
            return Logged(false, "bad Gem Color Multiplier");
    return true;
}

} // namespace KruspCore
