// The daily-challenge screen's controller: playing, retrying, watching an ad for a retry, what the
// screen shows and the result reveal.

#include "game/features/dailychallenge/DailyChallengeController.h"

#include "TavoAppFramework/core/FormatString.h"
#include "TavoAppFramework/core/NumberFormat.h"
#include "TavoAppFramework/core/StringUtils.h"
#include "game/data/CommonDataCache.h"
#include "game/data/PlayerDataCache.h"
#include "game/features/dailychallenge/DailyChallenge.h"
#include "game/features/dailychallenge/DailyChallengeScreenView.h"
#include "game/features/dailychallenge/DailyChallengeUserState.h"

namespace Tavo {

namespace {

// These numbers are compared with the host's previous state and passed to its SetGameState, so
// they must agree with the game's own state numbering.
constexpr int kDcStateMainMenu = 6;
constexpr int kDcStateGame = 8;
constexpr int kDcStateGameOver = 10;
constexpr int kDcStateDailyChallenge = 13;
// The pending ad reward of the common data: type 1 is the daily challenge.
constexpr int32_t kDcAdRewardType = 1;

std::string GroupedText(int64_t value)
{
    return WideToUtf8String(FormatGroupedInt64(value));
}

} // namespace

DailyChallengeController::DailyChallengeController(IDailyChallengeScreenView& screen,
                                                   IDailyChallengeControllerHost& host)
    : mScreen(screen), mHost(host), mDailyChallenge(&host.GetDailyChallenge()), mAlive(std::make_shared<bool>(true))
{
    // Read before the flag is cleared two lines below. The copy then decides for this controller's
    // whole life whether there is a result to reveal, while the next opening of the screen finds
    // none.
    mHadNewResult = mDailyChallenge->HasNewResult();
    mResultSequence = std::make_unique<DailyChallengeStarCatSequence>(*this, mScreen, mHadNewResult);
    mDailyChallenge->SetHasNewResult(0);
    // A round's result is shown even when the way back from the round passed the main menu (the
    // board leaves through it): the result, not the previous state, says where the player comes from.
    const int previous = mHost.GetPreviousGameState();
    // A previous state of 6 without a new result counts as coming from the menu. The same state
    // with a new result does not, so StartIntro plays the reveal.
    mCameFromMenu = !mHadNewResult && (previous == kDcStateMainMenu || previous == kDcStateGameOver ||
                                       previous == kDcStateDailyChallenge);
    mDailyChallenge->SelectCurrentChallenge(mCameFromMenu);
}

// The flag falls before the members are destroyed. An ad callback from WatchAd then finds it
// false, or finds its weak pointer expired, and does not touch this object.
DailyChallengeController::~DailyChallengeController()
{
    *mAlive = false;
}

PlayerDataCache& DailyChallengeController::GetPlayerData()
{
    return mHost.GetPlayerData();
}

int32_t DailyChallengeController::CurrentAttempts()
{
    DailyChallengeUserState user(mHost.GetPlayerData());
    return user.GetAttemptsMade(user.GetCurrentChallengeGuid());
}

bool DailyChallengeController::IsFreeChallenge()
{
    return mHost.GetCommonData().mHasFreeDailyChallenge;
}

// The result says whether the message was taken, not whether the action succeeded: a refused Play
// still gives true.
bool DailyChallengeController::OnMessage(const std::string& name)
{
    if (name == "Back_Daily_Challenge")
        return OnBack();
    // The screen's handler comes after "Back_Daily_Challenge", which it therefore cannot take, but
    // before all the other names, including the plain "Back".
    if (mScreenMessages && mScreenMessages(name))
        return true;
    if (name == "Play_Daily_Challenge")
        return Play(false);
    if (name == "Retry_Daily_Challenge")
        return Play(true);
    if (name == "DC_WATCH_AD")
        return WatchAd();
    if (name == "Back")
        return OnBack();
    return false;
}

bool DailyChallengeController::OnBack()
{
    mHost.PlaySound("Play_DC_Buttonslide");
    mDailyChallenge->SetActiveFlag(false);
    mHost.SetGameState(kDcStateMainMenu);
    return true;
}

// The tests run from cheapest refusal to payment, and each refusal returns before the active flag
// or the game state is touched.
bool DailyChallengeController::Play(bool retry)
{
    if (!mDailyChallenge->IsEnabled() || mDailyChallenge->NeedsRefresh()) {
        mScreen.ShowNoChallengePopup();
        return true;
    }
    // The notice holds up one press for each controller. The next press finds the flag set and
    // goes on with the current challenge.
    if (mDailyChallenge->HasNextChallenge() && !mNewChallengeNoticeShown) {
        mScreen.ShowNewChallengePopup();
        mNewChallengeNoticeShown = true;
        return true;
    }
    // The first attempt on a challenge is free: its retry cost is 0 until then.
    const int32_t cost = mDailyChallenge->GetRetryCost();
    // Only a retry is charged. With a cost of 500 and a balance of 300 the out-of-coins popup
    // appears and nothing is spent; with a free challenge the whole block is skipped.
    if (retry && cost > 0 && !IsFreeChallenge()) {
        if (mHost.GetCoinBalance() < cost) {
            mHost.ShowOutOfCoins();
            return true;
        }
        // The wallet can still refuse after the balance test, so the round starts only once the
        // coins are really spent.
        if (!mHost.SpendCoins(cost, FormatString("%d", CurrentAttempts()))) {
            mHost.ShowOutOfCoins();
            return true;
        }
    }
    mHost.PlaySound("Play_DC_Challengeaccept");
    // Set after payment and before the round starts. OnScreenClosed leaves it set when it is told
    // that a round is starting.
    mDailyChallenge->SetActiveFlag(true);
    // Marked before the state changes: the change may close the screen at once.
    mScreen.SetStartingRound(true);
    mHost.SetGameState(kDcStateGame);
    return true;
}

bool DailyChallengeController::WatchAd()
{
    // Without an ad to show, or before the first (free) attempt, the retry stays a coin retry.
    if (!mHost.CanShowRewardedAd() || mDailyChallenge->GetRetryCost() <= 0) {
        // Redraws the retry button with the coin price and starts no ad.
        mScreen.SetRetry(CurrentAttempts(), mDailyChallenge->GetRetryCost());
        return true;
    }
    CommonDataCache& common = mHost.GetCommonData();
    // Kept until the ad answers: should the game die meanwhile, the next start grants the retry.
    common.mPendingAdReward = std::make_unique<PendingAdReward>();
    common.mPendingAdReward->mType = kDcAdRewardType;
    common.mPendingAdReward->mReward = 1;
    // Saved before the ad is shown, because a reward held only in memory would be lost if the game
    // ended during the ad.
    mHost.SaveCommonData();
    // The callback holds a weak pointer, so it does not prolong the flag's life and can tell
    // whether the captured controller still exists.
    std::weak_ptr<bool> alive = mAlive;
    mHost.ShowRewardedAd([this, alive](bool success) {
        if (auto live = alive.lock(); live && *live)
            OnAdDone(success);
    });
    return true;
}

void DailyChallengeController::OnAdDone(bool success)
{
    CommonDataCache& common = mHost.GetCommonData();
    // Removed and saved for success and failure alike, before the branch. Left in place, the
    // pending reward would be granted again at the next start.
    common.mPendingAdReward.reset();
    mHost.SaveCommonData();
    if (!success) {
        mScreen.SetRetry(CurrentAttempts(), mDailyChallenge->GetRetryCost());
        return;
    }
    PlayerDataCache& player = mHost.GetPlayerData();
    // Slot 0 counts ads watched by players who have spent money, slot 1 those watched by the
    // others: a lifetime spend of 4.99 raises slot 0, a spend of 0.0 raises slot 1.
    ++player.mCounters.mAdsWatched[mHost.GetLifetimeSpend() != 0.0 ? 0 : 1];
    mHost.SavePlayerData();
    mDailyChallenge->SetActiveFlag(true);
    // No coins are taken on this path, since the ad has paid. The round is asked for through the
    // screen instead of by setting the game state here.
    mScreen.RequestRoundStart();
    mHost.TrackAdRetry();
}

void DailyChallengeController::StartIntro()
{
    if (mCameFromMenu)
        mScreen.HideInterstitial();
    else
        mResultSequence->Start();
}

void DailyChallengeController::UpdateResultSequence()
{
    if (mResultSequence->IsRunning())
        mResultSequence->Update();
}

// The result tells the caller whether there was a reveal to skip, so that it can use the input for
// something else when there was none.
bool DailyChallengeController::SkipResultSequence()
{
    if (!mResultSequence->IsRunning())
        return false;
    mResultSequence->Skip();
    return true;
}

void DailyChallengeController::ComputeNewCoins()
{
    const DailyChallengeUserState user(mHost.GetPlayerData());
    // Starts from zero each time, so repeated refreshes do not add the same prizes twice.
    mNewCoins = 0;
    // Tier 3 is left out of this sum. With prizes of 1000 and 2000 coins and only tier 2 new, the
    // result is 2000.
    for (int star = 1; star <= 2; ++star)
        if (user.IsNewStar(star))
            mNewCoins += GetRewardAmount(star);
}

void DailyChallengeController::RefreshScreen()
{
    // Must come before SetCoins below, which shows the freshly computed amount.
    ComputeNewCoins();
    // Either sign is enough, since a result may be waiting although the previous state was not the
    // round itself. From elsewhere the screen is given 0 new coins.
    const bool fromRound = mHadNewResult || mHost.GetPreviousGameState() == kDcStateGame;
    mScreen.SetCoins(mHost.GetCoinBalance(), fromRound ? mNewCoins : 0);
    DailyChallengeEntry& entry = mDailyChallenge->GetCurrentEntry();
    mScreen.SetTitle(entry.challengeTitle);
    mScreen.SetBody(entry.challengeBody);

    DailyChallengeUserState user(mHost.GetPlayerData());
    const std::string guid = user.GetCurrentChallengeGuid();
    // The text of a newly won rare gem takes precedence over coins; without either the reward
    // reads "0".
    std::string reward = mDailyChallenge->GetNewRareGemRewardText();
    if (reward.empty()) {
        const uint32_t coins = mDailyChallenge->GetNewCoinRewards();
        reward = coins > 0 ? GroupedText(coins) : "0";
    }
    mScreen.SetScores(GroupedText(user.GetScore()), GroupedText(user.GetHighScore(guid)), reward);

    // The first value is the player's best tier on this challenge, the second what the stored
    // score earns; they differ after a round weaker than the record.
    const int maxStars = user.GetMaxStarCats(guid);
    const int earned = mDailyChallenge->GetStarsForScore(user.GetScore());
    for (int tier = 1; tier <= 3; ++tier) {
        std::string name;
        GetTierName(tier, name, true);
        // A tier is marked as new only while the reveal runs, so a refresh after it has ended
        // draws the tier without that mark.
        mScreen.SetTierBanner(name, tier, maxStars, earned, user.IsNewStar(tier) && mResultSequence->IsRunning());
    }
    for (int tier = 1; tier <= 3; ++tier) {
        std::string name;
        GetTierName(tier, name, true);
        std::string text;
        GetRewardText(tier, text);
        mScreen.SetTierReward(name, tier, maxStars, text, user.IsNewStar(tier) && mResultSequence->IsRunning(),
                              !user.HasReachedStars(tier), mDailyChallenge->GetStarGoalText(static_cast<unsigned>(tier)),
                              GetRewardType(tier) == kDailyChallengeRewardRareGem);
    }
    mScreen.SetRetry(CurrentAttempts(), IsFreeChallenge() ? 0 : mDailyChallenge->GetRetryCost());
    UpdateTimer();
}

void DailyChallengeController::UpdateTimer()
{
    const DailyChallengeEntry& entry = mDailyChallenge->GetCurrentEntry();
    mScreen.SetTimer(entry.nextStart, entry.nextEnd, mDailyChallenge->GetNow());
}

void DailyChallengeController::ShowRareGemReward(int star)
{
    // A star outside 1 to 3 has an empty type and leaves here as well.
    if (GetRewardType(star) != kDailyChallengeRewardRareGem)
        return;
    std::string text;
    GetRewardText(star, text);
    mScreen.OfferRareGemReward(text, star);
}

void DailyChallengeController::OnRareGemRewardChoice(bool play, const std::string& gemId, int star)
{
    // The flag is true when the player declines to play the gem now.
    mHost.ReportDailyChallengeResult(1, !play);
    if (!play) {
        mScreen.ShowTierRow(star);
        return;
    }
    // The gem is played in a normal round, so the daily challenge must be off before the
    // hand-over.
    mDailyChallenge->SetActiveFlag(false);
    mHost.PlayRareGemNow(gemId);
}

void DailyChallengeController::OnScreenClosed(bool startingRound)
{
    // When a round is starting, the flag set by Play or OnAdDone has to outlive this screen; in
    // every other case closing the screen ends the daily challenge.
    if (!startingRound)
        mDailyChallenge->SetActiveFlag(false);
    mHost.UnloadAssets();
}

bool DailyChallengeController::HasNextChallenge() const
{
    return mDailyChallenge->HasNextChallenge();
}

int DailyChallengeController::GetEarnedStars()
{
    return mDailyChallenge->GetStarsForScore(DailyChallengeUserState(mHost.GetPlayerData()).GetScore());
}

int32_t DailyChallengeController::GetMaxStarCats()
{
    DailyChallengeUserState user(mHost.GetPlayerData());
    return user.GetMaxStarCats(user.GetCurrentChallengeGuid());
}

bool DailyChallengeController::IsTierReachedBefore(int star)
{
    const DailyChallengeUserState user(mHost.GetPlayerData());
    // True for a tier the player holds but did not win in the last round.
    return !user.IsNewStar(star) && user.HasReachedStars(star);
}

// Gives -1 for a star outside 1 to 3 and 0 for an empty prize slot, so the two cases can be told
// apart. Star 3 reads slot 2.
int32_t DailyChallengeController::GetRewardAmount(int star)
{
    if (star < 1 || star > 3)
        return -1;
    const auto& reward = mDailyChallenge->GetCurrentEntry().rewards[static_cast<size_t>(star - 1)];
    return reward ? reward->GetAmount() : 0;
}

// A star outside the range leaves the text as it was, while an empty prize slot clears it.
void DailyChallengeController::GetRewardText(int star, std::string& out)
{
    if (star < 1 || star > 3)
        return;
    const auto& reward = mDailyChallenge->GetCurrentEntry().rewards[static_cast<size_t>(star - 1)];
    out = reward ? reward->GetDisplayText() : std::string();
}

std::string DailyChallengeController::GetRewardType(int star)
{
    if (star < 1 || star > 3)
        return std::string();
    const auto& reward = mDailyChallenge->GetCurrentEntry().rewards[static_cast<size_t>(star - 1)];
    return reward ? reward->GetType() : std::string();
}

void DailyChallengeController::GetTierName(int tier, std::string& out, bool capitalised)
{
    static const char* const kLower[] = {"none", "bronze", "silver", "gold"};
    static const char* const kUpper[] = {"None", "Bronze", "Silver", "Gold"};
    if (tier < 0 || tier > 3)
        return;
    out = capitalised ? kUpper[tier] : kLower[tier];
}

} // namespace Tavo
