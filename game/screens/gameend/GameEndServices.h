#pragma once

#include <cstdint>
#include <functional>
#include <string>

// The last round as the results screen reads it: the game-statistics record, the player data's
// earnings of the round and the player's best.
struct RoundResultRecord {
    int64_t score = 0;
    int64_t coinsEarned = 0;
    int64_t shardsEarned = 0;
    int64_t highScore = 0;
    std::string objectiveHeader = "Your Score";
    std::string rareGem;
    std::string finisher;
    // The board statistics.
    int32_t roundTime = 0;  // hundredths of a second
    int32_t missedMatches = 0;
    int32_t flameGems = 0, starGems = 0, hypercubes = 0;
    int32_t highestMultiplier = 1;
    int32_t rareGemCounter = 0;
};

// What the results screen asks of the game around it. Empty hooks answer "none": no round
// (all zero), no boosts, no rewarded ads (the double-coins offer never shows).
struct GameEndServices {
    std::function<RoundResultRecord()> lastRound;
    // The record's reset when the statistics are hidden.
    std::function<void()> resetRoundStats;
    // Boost slots 0..2 of the round.
    std::function<std::string(int slot)> equippedBoost;
    std::function<int(const std::string& boost)> boostLevel;
    std::function<int(const std::string& boost)> boostMaxLevel;
    // The double-coins offer.
    std::function<double()> lifetimeSpend;
    std::function<bool()> isAdFrequencyEnabled;
    std::function<bool()> isDoubleCoinsByAdAllowed;
    std::function<bool(int adType)> isRewardedAdAvailable;
    std::function<int(bool spender)> doubleCoinsAdsWatched;
    std::function<int(bool spender)> doubleCoinsAdLimit;
    std::function<int64_t(bool spender)> doubleCoinsRewardCap;
    // Shows a rewarded ad; the callback gets whether it was watched to the end.
    std::function<void(int adType, const std::string& placement, std::function<void(bool success)> done)> showRewardedAd;
    // The reward: the coins earned a second time, the counters and their save.
    std::function<void(int64_t coins, bool spender)> grantDoubleCoins;
    std::function<bool()> isRareGemShareFlagSet;
    // The in-house interstitial of the placement "GameOver": its state (0 idle, 5 done, others
    // busy), one step of it, and its placement (a new cycle; empty when the screen goes).
    std::function<int()> interstitialState;
    std::function<void()> updateInterstitial;
    std::function<void(const std::string& placement)> setInterstitialPlacement;
    // The application's count of open modal dialogs: while above 0 no interstitial starts.
    std::function<int()> openDialogCount;
    std::function<void()> showRatePrompt;
};

GameEndServices& GetGameEndServices();
