#pragma once

#include <cstdint>
#include <string>

namespace Tavo {

class DailyChallenge;
class IDailyChallengeScreenView;
class PlayerDataCache;

// What the reveal needs besides the screen: sound, the player's progress, the prizes, the report.
class IDailyChallengeRevealHost {
public:
    virtual ~IDailyChallengeRevealHost() = default;
    virtual void PlaySound(const char* event) = 0;
    virtual PlayerDataCache& GetPlayerData() = 0;
    virtual DailyChallenge& GetDailyChallenge() = 0;
    // The tier's prize is a rare gem: offer it through the screen.
    virtual void OfferRareGem(int tier) = 0;
    virtual void ReportDailyChallengeResult(int value, bool flag) = 0;
};

// The animated reveal after a daily-challenge round: the interstitial with the score, the three
// star tiers lit one after another, then the prizes of the newly earned tiers paid out (four coin
// flights a tier, or the offer of a rare gem). One Update is one screen update.
class DailyChallengeStarCatSequence {
public:
    static constexpr int32_t kStepTicks = 50;
    static constexpr int32_t kPauseTicks = 400;

    DailyChallengeStarCatSequence(IDailyChallengeRevealHost& host, IDailyChallengeScreenView& screen,
                                  bool showInterstitial)
        : mHost(host), mScreen(screen), mShowInterstitial(showInterstitial)
    {
    }

    void Start();
    bool IsRunning() const { return mState >= 1 && mState <= 8; }
    void Update();
    void Skip();

    int32_t GetState() const { return mState; }
    int32_t GetTier() const { return mTier; }

private:
    void AdvanceTier();
    void AwardNextTier();
    int32_t TierReward(int tier) const;
    bool TierIsRareGem(int tier) const;

    IDailyChallengeRevealHost& mHost;
    IDailyChallengeScreenView& mScreen;
    int32_t mState = 0;
    int32_t mCountdown = 0;
    int32_t mTier = 0;
    bool mRareGemPending = false;
    bool mShowInterstitial;
};

} // namespace Tavo
