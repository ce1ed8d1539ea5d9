#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace KruspCore {

class GemColors;
class IErrorLogger;

// Makes a star tier's prize from its description; a null answer means the type is not known.
class IDailyChallengeRewardFactory {
public:
    virtual ~IDailyChallengeRewardFactory() = default;
    virtual void* CreateReward(const std::string& description) = 0;
};

// The checks of a daily challenge's rules values. The plain checks answer and say nothing; the
// Validate operations run a check and hand a text to the error logger when it fails.
class DailyChallengeConfigValidator {
public:
    DailyChallengeConfigValidator(const GemColors* colors, IErrorLogger* logger, IDailyChallengeRewardFactory* rewards)
        : mColors(colors), mLogger(logger), mRewards(rewards)
    {
    }
    virtual ~DailyChallengeConfigValidator() = default;

    virtual bool HasEnoughColors(const std::vector<std::string>& colors) const;
    virtual bool AreColorsKnown(const std::vector<std::string>& colors) const;
    virtual bool IsRetryCostValid(int32_t cost) const;
    virtual bool ValidateStarCatGoalType(const std::string& type);
    virtual bool ValidateStarCatGoalValues(const std::vector<int64_t>& goals);
    virtual bool ValidateStarCatReward(const std::string& description);
    virtual bool ValidateColors(const std::vector<std::string>& colors);
    virtual bool AreColorsValid(const std::vector<std::string>& colors) const;
    virtual bool ValidateGameDuration(int32_t seconds);
    virtual bool IsGameDurationValid(int32_t seconds) const;
    virtual bool IsBlazingSpeedDurationValid(int32_t seconds) const;
    virtual bool IsBlazingGrowthPercentValid(float value) const;
    virtual bool IsBlazingGrowthCapValid(float value) const;
    virtual bool ValidateBoardSeed(const std::string& seed);
    virtual bool IsBoardSeedValid(const std::string& seed) const;
    virtual bool IsStarCatGoalTypeValid(const std::string& type) const;
    virtual bool AreStarCatGoalValuesValid(const std::vector<int64_t>& goals) const;
    virtual bool ValidateRetryCost(int32_t cost);
    virtual bool ValidateColorMultipliers(const std::vector<float>& multipliers);

private:
    bool Logged(bool passed, const std::string& text);

    const GemColors* mColors;
    IErrorLogger* mLogger;
    IDailyChallengeRewardFactory* mRewards;
};

} // namespace KruspCore
