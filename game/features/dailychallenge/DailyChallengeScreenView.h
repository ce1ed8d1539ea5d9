#pragma once

#include <cstdint>
#include <string>

namespace Tavo {

// What the daily-challenge controller and its result reveal ask of the screen. The screen
// implements it; the controller and the reveal never touch widgets themselves.
class IDailyChallengeScreenView {
public:
    virtual ~IDailyChallengeScreenView() = default;

    // ---- popups ----
    virtual void ShowNoChallengePopup() = 0;   // button "NO_CURRENT_DC"
    virtual void ShowNewChallengePopup() = 0;  // button "NEW_DC"
    // The rare gem a star tier has just earned, offered to be played at once or banked.
    virtual void OfferRareGemReward(const std::string& gemId, int star) = 0;

    // ---- round start ----
    // Closing the screen for a round keeps the daily-challenge mode on.
    virtual void SetStartingRound(bool starting) = 0;
    // On its next update the screen starts the round (after a rewarded ad).
    virtual void RequestRoundStart() = 0;

    // ---- contents ----
    virtual void SetCoins(int64_t balance, int64_t newCoins) = 0;
    virtual void SetTitle(const std::string& title) = 0;
    virtual void SetBody(const std::string& body) = 0;
    virtual void SetScores(const std::string& score, const std::string& highScore, const std::string& reward) = 0;
    virtual void SetTierBanner(const std::string& tierName, int tier, int maxStars, int earnedStars,
                               bool animatePending) = 0;
    virtual void SetTierReward(const std::string& tierName, int tier, int maxStars, const std::string& rewardText,
                               bool animatePending, bool notYetReached, const std::string& goalText,
                               bool isRareGem) = 0;
    virtual void SetRetry(int32_t attempts, int32_t price) = 0;
    virtual void SetTimer(int64_t nextStart, int64_t nextEnd, int64_t now) = 0;
    virtual void ShowTierRow(int star) = 0;

    // ---- the result reveal ----
    virtual void ShowInterstitial() = 0;
    virtual void HideInterstitial() = 0;
    virtual void AddClickOverlay() = 0;
    virtual void RemoveClickOverlay() = 0;
    virtual void ShowInterstitialScore(int64_t score) = 0;
    // Lights the tier on the interstitial when the stored score reached it.
    virtual void ShowInterstitialTier(int tier) = 0;
    virtual void ShowStarCatLevel(const std::string& text) = 0;
    // The interstitial's dark backdrop fading out as `t` runs from 1 down to 0.
    virtual void FadeInterstitial(float t) = 0;
    virtual void StartCoinFlight(int tier, int32_t amount) = 0;
    virtual bool HasPendingAnimations() const = 0;
    virtual void RefreshPrizeBanner(int tier) = 0;
    // Hides the interstitial, removes the overlay and ends pending animations at once.
    virtual void FinishInterstitial() = 0;
};

} // namespace Tavo
