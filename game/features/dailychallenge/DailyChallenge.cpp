// The current daily challenge: selection, the daily-challenge mode with its rules, attempts,
// scores and the prizes of the star tiers.

#include "game/features/dailychallenge/DailyChallenge.h"

#include <algorithm>

#include "TavoAppFramework/core/NumberFormat.h"
#include "TavoAppFramework/core/StringUtils.h"
#include "game/core/api/KruspLogic.h"
#include "game/core/config/DailyChallengeLogicConfig.h"
#include "game/data/CommonDataCache.h"
#include "game/data/PlayerDataCache.h"
#include "game/features/dailychallenge/DailyChallengeHost.h"
#include "game/features/dailychallenge/DailyChallengeUserState.h"

namespace Tavo {

namespace {

constexpr const char* kDailyChallengeThrottle = "dailyChallenge";
constexpr const char* kReservedDefaultId = "default";

// Some entry read with rules that can be played (the reserved default too: a reply of it alone
// says that no challenge runs).
bool HasPlayableEntry(const std::map<std::string, DailyChallengeEntry>& entries)
{
    for (const auto& [id, entry] : entries)
        if (entry.playable)
            return true;
    return false;
}

} // namespace

DailyChallenge::DailyChallenge(IDailyChallengeHost& host) : mHost(host), mBuilder(host) {}

DailyChallenge::~DailyChallenge()
{
    ResetCurrentChallenge();
}

bool DailyChallenge::IsEnabled() const
{
    return mHost.IsThrottleOn(kDailyChallengeThrottle);
}

int64_t DailyChallenge::GetNow() const
{
    return mHost.GetNow();
}

void DailyChallenge::LoadConfigs(const StructuredData::Node* root)
{
    // A later reply (a player who never logged in fetches one with each report, so one often
    // lands while the page is open) leaves the player on the challenge they are on while it still
    // runs: the other running one stays the next, which the page's Play announces. Starting over
    // from the reply's first entry forgot the next challenge the page had found and switched the
    // current one under the page.
    const std::string playing = mCurrentId;
    if (root && !DailyChallengeConfigBuilder::IsReadableReply(root)) {
        // Ending the selection on such a reply would clear the player's attempts and stars and
        // the stored entries: what is stored is kept and only selected again.
        mHost.Log("DailyChallenge: the reply's challenges could not be read; the stored ones are kept");
        root = nullptr;
    }
    std::map<std::string, DailyChallengeEntry> stored;
    const std::string storedNext = mNextId;
    const bool storedLoaded = mChallengeLoaded;
    if (root) {
        stored = std::move(mBuilder.GetConfig().Entries());
        ResetCurrentChallenge();
    }
    mBuilder.ParseAll(root);
    if (root && !HasPlayableEntry(mBuilder.GetConfig().Entries()) && !mBuilder.GetConfig().Entries().empty()) {
        // Challenges that were all read unplayable (a round length that did not parse, say) are no
        // better than an unreadable reply: stored challenges that can be played stay, and the
        // player's records wait for a reply with a challenge to play.
        mHost.Log("DailyChallenge: no challenge of the reply can be played");
        if (HasPlayableEntry(stored)) {
            mBuilder.GetConfig().Entries() = std::move(stored);
            mCurrentId = playing;
            mNextId = storedNext;
            mChallengeLoaded = storedLoaded;
            SelectCurrentChallenge(false);
        }
        return;
    }
    const DailyChallengeEntry* kept = playing.empty() ? nullptr : mBuilder.GetConfig().FindEntry(playing);
    if (kept != nullptr && kept->IsRunning(GetNow()) && kept->playable) {
        mCurrentId = playing;
        mChallengeLoaded = true;
    }
    SelectCurrentChallenge(false);
}

void DailyChallenge::ResetCurrentChallenge()
{
    mBuilder.GetConfig().ClearEntries();
    mCurrentId.clear();
    mNextId.clear();
    mChallengeLoaded = false;
}

void DailyChallenge::SelectCurrentChallenge(bool force)
{
    mNextId.clear();
    const int64_t now = GetNow();
    for (const auto& [id, entry] : mBuilder.GetConfig().Entries()) {
        if (id == kReservedDefaultId || id == mCurrentId || !entry.IsRunning(now) || !entry.playable)
            continue;
        mNextId = id;
        if (mCurrentId.empty() || force)
            PromoteNextChallenge();
        PlayerDataCache& player = mHost.GetPlayerData();
        if (player.mCurrentChallengeGuid != mCurrentId && !mCurrentId.empty()) {
            // A new challenge starts its ad counters afresh.
            player.mCounters.mAdsWatched[0] = 0;
            player.mCounters.mAdsWatched[1] = 0;
        }
        break;
    }
    DailyChallengeUserState(mHost.GetPlayerData()).SetCurrentChallengeGuid(mCurrentId);
}

void DailyChallenge::PromoteNextChallenge()
{
    if (!mNextId.empty()) {
        mCurrentId = mNextId;
        mNextId.clear();
        mChallengeLoaded = true;
    }
    if (!mCurrentId.empty()) {
        const DailyChallengeEntry* current = mBuilder.GetConfig().FindEntry(mCurrentId);
        if (!current || !current->IsRunning(GetNow()))
            mCurrentId.clear();
    }
}

bool DailyChallenge::NeedsRefresh() const
{
    if (!mNextId.empty())
        return false;
    if (mCurrentId.empty())
        return true;
    const DailyChallengeEntry* current = mBuilder.GetConfig().FindEntry(mCurrentId);
    return !current || !current->IsRunning(GetNow());
}

void DailyChallenge::SetActive(bool active)
{
    const bool old = mActive;
    mActive = active;
    ApplyToLogic(GetCurrentEntry());
    if (active == old)
        mHost.PostModeMessage();
}

void DailyChallenge::ApplyToLogic(const DailyChallengeEntry& entry)
{
    KruspCore::KruspLogic& logic = mHost.GetLogic();
    if (!mActive || !entry.playable) {
        if (mActive)
            mHost.Log("DailyChallenge: challenge \"" + entry.id + "\" is not playable; standard rules kept");
        logic.SelectConfig(0);
        return;
    }
    KruspCore::Config& config = *logic.GetDailyChallengeConfig();
    const KruspCore::Config& standard = *logic.GetDefaultConfig();
    config.gameDuration = entry.gameDurationSeconds * 100;
    config.blazingSpeedLength = entry.blazingSpeedLengthSeconds * 100;
    config.coinDropRate = entry.coinDropRate;
    // Without colours of its own the round plays the standard colours, not those a previous
    // challenge left in the daily-challenge rule set.
    config.colors = entry.colorIndices.empty() ? standard.colors : entry.colorIndices;
    config.blazingSpeedGrowthPercent = entry.blazingSpeedGrowthPercent;
    config.blazingSpeedGrowthCap = entry.blazingSpeedGrowthCap;
    config.boardSeed = entry.boardSeed;
    config.colorMultipliers.resize(8, 1.0f);
    for (size_t i = 0; i < config.colorMultipliers.size() && i < entry.colorMultipliers.size(); ++i)
        config.colorMultipliers[i] = entry.colorMultipliers[i];
    config.multiplierGemLogicPointValue = entry.multiplierGemPointValue;
    config.multiplierGemLogicStartThreshold = entry.multiplierGemStartThreshold;
    config.multiplierGemLogicMinThreshold = entry.multiplierGemMinThreshold;
    config.multiplierGemLogicMaxThreshold = entry.multiplierGemMaxThreshold;
    config.multiplierGemLogicMaxMultipliers = entry.multiplierGemMaxMultipliers;
    config.multiplierGemLogicThresholdDelta = entry.multiplierGemThresholdDelta;
    config.multiplierGemLogicDeltaRate = entry.multiplierGemDeltaRate;
    config.multiplierGemLogicThresholdReset = entry.multiplierGemThresholdReset;
    for (size_t i = 0; i < config.kruspScoreKeeperMatchPoints.size(); ++i) {
        const int standardPoints =
            i < standard.kruspScoreKeeperMatchPoints.size() ? standard.kruspScoreKeeperMatchPoints[i] : 0;
        config.kruspScoreKeeperMatchPoints[i] = i < entry.matchPoints.size() ? entry.matchPoints[i] : standardPoints;
    }
    logic.SelectConfig(1);
}

DailyChallengeEntry& DailyChallenge::GetCurrentEntry()
{
    return mBuilder.GetConfig().GetEntry(mCurrentId);
}

const DailyChallengeBoost* DailyChallenge::GetBoost(unsigned index)
{
    const std::vector<DailyChallengeBoost>& boosts = GetCurrentEntry().boosts;
    return index < boosts.size() && index < DailyChallengeEntry::kMaxBoosts ? &boosts[index] : nullptr;
}

int32_t DailyChallenge::GetRetryCost()
{
    DailyChallengeUserState user(mHost.GetPlayerData());
    if (user.GetAttemptsMade(user.GetCurrentChallengeGuid()) == 0)
        return 0;
    return GetCurrentEntry().retryCost;
}

int DailyChallenge::GetStarsForScore(int64_t score)
{
    const auto& goals = GetCurrentEntry().starCatGoals;
    return static_cast<int>(std::count_if(goals.begin(), goals.end(), [score](int64_t goal) { return score >= goal; }));
}

std::string DailyChallenge::GetStarGoalText(unsigned star)
{
    if (star < 1 || star > DailyChallengeEntry::kStarTiers)
        return "0";
    return WideToUtf8String(FormatGroupedInt64(GetCurrentEntry().starCatGoals[star - 1]));
}

void DailyChallenge::ClearFreeChallenge()
{
    CommonDataCache& common = mHost.GetCommonData();
    if (common.mHasFreeDailyChallenge) {
        common.mHasFreeDailyChallenge = false;
        mHost.SaveCommonData();
    }
}

void DailyChallenge::RecordAttempt()
{
    DailyChallengeUserState user(mHost.GetPlayerData());
    user.IncrementAttemptsMade(user.GetCurrentChallengeGuid(), mHost.GetWallClock());
    ClearFreeChallenge();
}

void DailyChallenge::RecordScore(int64_t score)
{
    const int stars = GetStarsForScore(score);
    DailyChallengeUserState user(mHost.GetPlayerData());
    user.SetScore(score);
    const std::string& guid = user.GetCurrentChallengeGuid();
    if (user.GetHighScore(guid) < score)
        user.SetHighScore(guid, score);
    AwardStars(stars);
    mHasNewResult = 1;
    ClearFreeChallenge();
}

void DailyChallenge::AwardStars(int stars)
{
    DailyChallengeUserState user(mHost.GetPlayerData());
    user.ClearNewStars();
    const std::string guid = user.GetCurrentChallengeGuid();
    const int reached = user.GetMaxStarCats(guid);
    if (reached >= stars || reached > 2)
        return;
    DailyChallengeEntry& entry = GetCurrentEntry();
    for (int i = std::max(reached, 0); i < stars && i < DailyChallengeEntry::kStarTiers; ++i) {
        // The tier is recorded before its prize is paid, so that a prize is never paid twice.
        user.RaiseMaxStarCats(guid, i + 1);
        user.MarkNewStar(i);
        if (const auto& reward = entry.rewards[static_cast<size_t>(i)])
            reward->Grant(mHost.GetGrants());
    }
}

uint32_t DailyChallenge::GetNewCoinRewards()
{
    DailyChallengeUserState user(mHost.GetPlayerData());
    uint32_t total = 0;
    DailyChallengeEntry& entry = GetCurrentEntry();
    for (int star = 1; star <= DailyChallengeEntry::kStarTiers; ++star)
        if (user.IsNewStar(star) && entry.rewards[static_cast<size_t>(star - 1)])
            total += static_cast<uint32_t>(std::max(entry.rewards[static_cast<size_t>(star - 1)]->GetAmount(), 0));
    return total;
}

std::string DailyChallenge::GetNewRareGemRewardText()
{
    DailyChallengeUserState user(mHost.GetPlayerData());
    DailyChallengeEntry& entry = GetCurrentEntry();
    for (int star = 1; star <= DailyChallengeEntry::kStarTiers; ++star) {
        const auto& reward = entry.rewards[static_cast<size_t>(star - 1)];
        if (user.IsNewStar(star) && reward && reward->IsRareGem())
            return reward->GetDisplayText();
    }
    return std::string();
}

void DailyChallenge::GetNewRewards(std::vector<std::pair<std::string, int32_t>>& out)
{
    out.clear();
    DailyChallengeUserState user(mHost.GetPlayerData());
    DailyChallengeEntry& entry = GetCurrentEntry();
    for (int star = 1; star <= DailyChallengeEntry::kStarTiers; ++star) {
        const auto& reward = entry.rewards[static_cast<size_t>(star - 1)];
        if (!user.IsNewStar(star) || !reward)
            continue;
        if (reward->IsRareGem())
            out.emplace_back(reward->GetDisplayText(), 1);
        else
            out.emplace_back(kDailyChallengeRewardCoins, reward->GetAmount());
    }
}

void DailyChallenge::SetSelectionCountdown(const std::string& name)
{
    if (name.empty())
        mSelectionCountdown = 0;
    else if (name == "none")
        mSelectionCountdown = 50;
    else
        mSelectionCountdown = static_cast<int32_t>(mBuilder.GetConfig().GetEntry(name).nextEnd - 100);
}

} // namespace Tavo
