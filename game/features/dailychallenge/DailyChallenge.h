#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "TavoAppFramework/reflection/data/StructuredData.h"
#include "game/features/dailychallenge/DailyChallengeConfigBuilder.h"
#include "game/features/dailychallenge/DailyChallengeEntry.h"

namespace Tavo {

class IDailyChallengeHost;

// Which configured challenge is current, whether the game is in daily-challenge mode, and what a
// finished daily-challenge round earned. One lives per process, owned by the application.
//
// Times are the app clock in 64-bit seconds (a 32-bit clock would wrap in 2038).
class DailyChallenge {
public:
    explicit DailyChallenge(IDailyChallengeHost& host);
    virtual ~DailyChallenge();

    // The server throttle "dailyChallenge".
    bool IsEnabled() const;
    // The client-configuration reply's root, or null while the feature is off (then the saved
    // entries stay and are only selected again). The current challenge stays current while the
    // new entries still hold it running and playable. A reply whose challenges cannot be read
    // (see DailyChallengeConfigBuilder::IsReadableReply), or whose challenges all read unplayable,
    // counts as none: the stored entries, the selection and the player's records stay as they are.
    void LoadConfigs(const StructuredData::Node* root);
    void ParseSingleConfig(const StructuredData::Node& node) { mBuilder.ParseOne(node); }
    void ResetCurrentChallenge();
    // Looks at the first running, playable entry other than the current one (never "default"):
    // it becomes the next challenge, and current when there is none or `force` is set.
    void SelectCurrentChallenge(bool force);
    void PromoteNextChallenge();
    bool HasNextChallenge() const { return !mNextId.empty(); }
    // No next challenge waits and the current one is missing, not started or over.
    bool NeedsRefresh() const;

    void SetActive(bool active);
    void Activate() { SetActive(true); }
    void SetActiveFlag(bool active) { SetActive(active); }
    bool IsActive() const { return mActive; }
    bool IsChallengeLoaded() const { return mChallengeLoaded; }
    const std::string& GetCurrentId() const { return mCurrentId; }
    const std::string& GetNextId() const { return mNextId; }

    void ApplyCurrentToLogic() { ApplyToLogic(GetCurrentEntry()); }
    void ApplyToLogic(const DailyChallengeEntry& entry);
    DailyChallengeEntry& GetCurrentEntry();
    const DailyChallengeBoost* GetBoost(unsigned index);
    const std::vector<DailyChallengeBoost>& GetBoosts() { return GetCurrentEntry().boosts; }
    const std::string& GetRareGem() { return GetCurrentEntry().rareGem; }
    // 0 before the first attempt on the current challenge, else its retry cost.
    int32_t GetRetryCost();
    int GetStarsForScore(int64_t score);
    std::string GetStarGoalText(unsigned star);

    // A daily-challenge round started: one more attempt; a free retry is used up.
    void RecordAttempt();
    // A daily-challenge round ended with `score`.
    void RecordScore(int64_t score);
    // Grants, in tier order, the prize of every tier up to `stars` not reached before on the
    // current challenge, and marks those tiers new.
    void AwardStars(int stars);

    bool HasNewResult() const { return mHasNewResult != 0; }
    void SetHasNewResult(int64_t value) { mHasNewResult = value; }
    void ClearNewResult() { mHasNewResult = 0; }
    uint32_t GetNewCoinRewards();
    std::string GetNewRareGemRewardText();
    // For each tier new in the last round: {"coins", amount} or {display text, 1}.
    void GetNewRewards(std::vector<std::pair<std::string, int32_t>>& out);

    int64_t GetNow() const;
    void SetSelectionCountdown(const std::string& name);
    int32_t GetSelectionCountdown() const { return mSelectionCountdown; }

private:
    void ClearFreeChallenge();

    IDailyChallengeHost& mHost;
    std::string mCurrentId;
    std::string mNextId;
    bool mActive = false;
    bool mChallengeLoaded = false;
    int32_t mSelectionCountdown = 0;
    int64_t mHasNewResult = 0;
    DailyChallengeConfigBuilder mBuilder;
};

} // namespace Tavo
