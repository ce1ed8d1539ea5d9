#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "game/features/dailychallenge/DailyChallengeStarCatSequence.h"

namespace Tavo {

class CommonDataCache;
class DailyChallenge;
class IDailyChallengeScreenView;
class PlayerDataCache;

// What the controller asks of the game: states, coins, ads, the rare-gem hand-over, the report.
class IDailyChallengeControllerHost {
public:
    virtual ~IDailyChallengeControllerHost() = default;

    virtual DailyChallenge& GetDailyChallenge() = 0;
    virtual PlayerDataCache& GetPlayerData() = 0;
    virtual CommonDataCache& GetCommonData() = 0;
    virtual void SavePlayerData() = 0;
    virtual void SaveCommonData() = 0;
    // A sound event; nothing when the app has no sound manager.
    virtual void PlaySound(const char* event) = 0;
    virtual int GetGameState() const = 0;
    virtual int GetPreviousGameState() const = 0;
    virtual void SetGameState(int state) = 0;
    // The waiting challenge becomes current and active, and the daily-challenge state is entered
    // again: a new screen replaces the one that asked, which must not be touched afterwards.
    virtual void EnterNewChallenge() = 0;

    virtual int64_t GetCoinBalance() const = 0;
    // Spends coins with the tracking texts of a retry; false when the wallet refused.
    virtual bool SpendCoins(int64_t amount, const std::string& attemptsText) = 0;
    // The out-of-currency popup for coins, source "DAILY_CHALLENGE".
    virtual void ShowOutOfCoins() = 0;

    // An ad network is there and has a rewarded ad ready: only then is the ad retry offered.
    virtual bool CanShowRewardedAd() const = 0;
    // A rewarded ad for the daily challenge (placement "DailyChallenge"); `done` is told once,
    // on the main thread, whether the player watched it to the end.
    virtual void ShowRewardedAd(std::function<void(bool success)> done) = 0;
    // The tracking and coins report of a retry won by an ad.
    virtual void TrackAdRetry() = 0;
    // The player's lifetime spend: tells spenders from the others.
    virtual double GetLifetimeSpend() const = 0;

    virtual void ReportDailyChallengeResult(int value, bool flag) = 0;
    // The rare gem played at once: its harvest sound, equipped free, then the boost loadout for a
    // normal round with the highlight "DailyChallenge".
    virtual void PlayRareGemNow(const std::string& gemId) = 0;
    // The daily-challenge resource groups and the shared ones the screen pulled in.
    virtual void UnloadAssets() = 0;
};

// The logic behind the daily-challenge screen: its button messages, whether a challenge can be
// played, the retry price in coins or a rewarded ad, the round start, what the screen shows, the
// result reveal after a round and the choice of playing a won rare gem at once.
class DailyChallengeController : public IDailyChallengeRevealHost {
public:
    // The screen's own handling of a message (its store link); true when it took it.
    using ScreenMessageHandler = std::function<bool(const std::string& name)>;

    DailyChallengeController(IDailyChallengeScreenView& screen, IDailyChallengeControllerHost& host);
    ~DailyChallengeController() override;

    void SetScreenMessageHandler(ScreenMessageHandler handler) { mScreenMessages = std::move(handler); }
    bool OnMessage(const std::string& name);
    bool OnBack();

    void StartIntro();
    void UpdateResultSequence();
    bool SkipResultSequence();
    bool IsResultSequenceRunning() const { return mResultSequence->IsRunning(); }
    void RefreshScreen();
    void ComputeNewCoins();
    int64_t GetNewCoins() const { return mNewCoins; }
    void UpdateTimer();
    void ShowRareGemReward(int star);
    void OnRareGemRewardChoice(bool play, const std::string& gemId, int star);
    void OnScreenClosed(bool startingRound);

    bool HasNextChallenge() const;
    int GetEarnedStars();
    int32_t GetMaxStarCats();
    bool IsTierReachedBefore(int star);
    int32_t GetRewardAmount(int star);
    void GetRewardText(int star, std::string& out);
    std::string GetRewardType(int star);
    bool CameFromMenu() const { return mCameFromMenu; }
    // "none", "bronze", "silver", "gold" (capitalised on request); a tier above 3 leaves `out`.
    static void GetTierName(int tier, std::string& out, bool capitalised);

private:
    // IDailyChallengeRevealHost
    void PlaySound(const char* event) override { mHost.PlaySound(event); }
    PlayerDataCache& GetPlayerData() override;
    DailyChallenge& GetDailyChallenge() override { return *mDailyChallenge; }
    void OfferRareGem(int tier) override { ShowRareGemReward(tier); }
    void ReportDailyChallengeResult(int value, bool flag) override { mHost.ReportDailyChallengeResult(value, flag); }

    bool Play(bool retry);
    bool WatchAd();
    void OnAdDone(bool success);
    int32_t CurrentAttempts();
    bool IsFreeChallenge();

    IDailyChallengeScreenView& mScreen;
    IDailyChallengeControllerHost& mHost;
    DailyChallenge* mDailyChallenge;
    std::unique_ptr<DailyChallengeStarCatSequence> mResultSequence;
    ScreenMessageHandler mScreenMessages;
    bool mNewChallengeNoticeShown = false;
    bool mCameFromMenu = false;
    // The daily challenge had a round's result to show when the screen opened.
    bool mHadNewResult = false;
    int64_t mNewCoins = 0;
    // Cleared when the controller goes, so that an ad answering late reaches nothing.
    std::shared_ptr<bool> mAlive;
};

} // namespace Tavo
