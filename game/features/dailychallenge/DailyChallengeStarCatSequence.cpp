// The result reveal of the daily-challenge screen.

#include "game/features/dailychallenge/DailyChallengeStarCatSequence.h"

#include "game/features/dailychallenge/DailyChallenge.h"
#include "game/features/dailychallenge/DailyChallengeController.h"
#include "game/features/dailychallenge/DailyChallengeScreenView.h"
#include "game/features/dailychallenge/DailyChallengeUserState.h"

namespace Tavo {

// Runs the reveal as a state machine driven by a countdown: Start arms state 1 and each Update
// takes one tick. States 1 to 3 light the tiers through AdvanceTier, 4 holds the result, 5 fades
// it out, 6 and 7 hand out the prizes AwardNextTier picks, and 8 closes. mTier is shared by both
// halves, first as the tier to light and then as the tier being paid. Without the interstitial,
// Start goes straight to the idle state 9, and Skip jumps to 8 from any running state.
void DailyChallengeStarCatSequence::Start()
{
    mState = 1;
    mCountdown = kStepTicks;
    mTier = 1;
    if (mShowInterstitial) {
        mScreen.ShowInterstitial();
    } else {
        mState = 9;
        mScreen.HideInterstitial();
    }
}

// Tiers count from 1 and the rewards from 0, so tier 1 reads slot 0. A tier with an empty slot
// pays 0.
int32_t DailyChallengeStarCatSequence::TierReward(int tier) const
{
    const auto& reward = mHost.GetDailyChallenge().GetCurrentEntry().rewards[static_cast<size_t>(tier - 1)];
    return reward ? reward->GetAmount() : 0;
}

bool DailyChallengeStarCatSequence::TierIsRareGem(int tier) const
{
    const auto& reward = mHost.GetDailyChallenge().GetCurrentEntry().rewards[static_cast<size_t>(tier - 1)];
    return reward && reward->IsRareGem();
}

void DailyChallengeStarCatSequence::AdvanceTier()
{
    mScreen.ShowInterstitialTier(mTier);
    const int earned = mHost.GetDailyChallenge().GetStarsForScore(DailyChallengeUserState(mHost.GetPlayerData()).GetScore());
    // With two stars earned the level text comes on the second step. With none no tier would
    // match, so every step sets it.
    if (mTier == earned || earned == 0) {
        std::string name;
        DailyChallengeController::GetTierName(earned, name, true);
        mScreen.ShowStarCatLevel("Star Cat Level: " + name);
    }
    mCountdown = kStepTicks;
    const int32_t old = mTier++;
    // Lighting tier 3 moves state 3 on to 4 and swaps the 50-tick step for the 400-tick pause.
    if (old >= 3) {
        ++mState;
        mCountdown = kPauseTicks;
    }
}

void DailyChallengeStarCatSequence::AwardNextTier()
{
    if (mTier > 0)
        mScreen.RefreshPrizeBanner(mTier);
    const DailyChallengeUserState user(mHost.GetPlayerData());
    int next = 0;
    // The search starts above the tier just paid, so with tiers 1 and 3 new the calls pick 1, then
    // 3, then nothing.
    for (int tier = mTier + 1; tier <= 3; ++tier) {
        if (user.IsNewStar(tier)) {
            next = tier;
            break;
        }
    }
    if (next == 0) {
        mTier = -1;
        mState = 8;
        return;
    }
    mTier = next;
    mState = 6;
    mCountdown = kStepTicks;
    if (TierIsRareGem(mTier))
        mRareGemPending = true;
    // A rare gem waits in state 7, which leads to 8 and not back here. Coins send their first
    // quarter now, and state 6 sends the rest.
    if (mRareGemPending)
        mState = 7;
    else
        mScreen.StartCoinFlight(mTier, TierReward(mTier) / 4);
}

void DailyChallengeStarCatSequence::Update()
{
    // Tested before the decrement, so a countdown of 50 is over on the 50th Update.
    const bool stepOver = mCountdown <= 1;
    --mCountdown;
    switch (mState) {
    case 1:
        if (stepOver) {
            mScreen.AddClickOverlay();
            mScreen.ShowInterstitialScore(DailyChallengeUserState(mHost.GetPlayerData()).GetScore());
            AdvanceTier();
            mState = 2;
            mCountdown = kStepTicks;
        }
        break;
    case 2:
        if (stepOver) {
            AdvanceTier();
            mState = 3;
        }
        break;
    case 3:
        if (stepOver)
            AdvanceTier();
        break;
    case 4:
        if (stepOver) {
            mState = 5;
            mCountdown = kStepTicks;
        }
        break;
    case 5:
        mScreen.FadeInterstitial(static_cast<float>(mCountdown) / static_cast<float>(kStepTicks));
        if (mCountdown <= 0) {
            mScreen.HideInterstitial();
            // Zero makes AwardNextTier search from tier 1 and refresh no banner first.
            mTier = 0;
            AwardNextTier();
        }
        break;
    case 6:
        // The countdown passes 40, 30 and 20 here, which adds three flights to the first: a prize
        // of 1000 flies as four times 250.
        if (stepOver)
            AwardNextTier();
        else if (mCountdown >= 11 && mCountdown % 10 == 0)
            mScreen.StartCoinFlight(mTier, TierReward(mTier) / 4);
        break;
    case 7:
        if (!mScreen.HasPendingAnimations()) {
            if (TierIsRareGem(mTier))
                mHost.OfferRareGem(mTier);
            mScreen.RefreshPrizeBanner(mTier);
            mState = 8;
        }
        break;
    case 8:
        if (!mRareGemPending)
            mHost.ReportDailyChallengeResult(0, false);
        mScreen.RemoveClickOverlay();
        mState = 9;
        break;
    default:
        break;
    }
}

void DailyChallengeStarCatSequence::Skip()
{
    if (!IsRunning())
        return;
    // The next Update then runs the closing step, so a skipped reveal still ends through state 8.
    mState = 8;
    mScreen.FinishInterstitial();
    mHost.PlaySound("Play_DC_Catdismiss");
    const DailyChallengeUserState user(mHost.GetPlayerData());
    for (int tier = 1; tier <= 3; ++tier) {
        if (!user.IsNewStar(tier))
            continue;
        if (TierIsRareGem(tier))
            mHost.OfferRareGem(tier);
        mScreen.RefreshPrizeBanner(tier);
    }
}

} // namespace Tavo
