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

    // --- after a tournament round (asked only in tournament mode) ---------------------------
    // The current tournament: its id, its time-left text and its state (0 not started,
    // 1 ongoing, 2 computing results, 3 ended, 4 expired; -1 none).
    std::function<std::string()> tourId;
    std::function<std::string()> tourTimeLeft;
    std::function<int()> tourState;
    std::function<bool()> canPlayCurrentTour;
    // The tournament leaderboard button: the tournament's information popup on its leaderboard.
    std::function<void()> openTourLeaderboard;
    // The player's leaderboard of the current tournament: its fetch state (0 ready, 1 fetching,
    // 2 failed; none: failed) and the state of the round's score post (0 requested, 1 accepted,
    // 2 rejected; none: rejected), and a new fetch (its outcome comes as message 117).
    std::function<int()> tourLeaderboardFetchState;
    std::function<int()> tourScorePostState;
    std::function<void()> refreshTourLeaderboard;
    // The user report: still being sent; holding round data not yet sent; sent again now (its
    // outcome comes as message 116).
    std::function<bool()> isUserReportPending;
    std::function<bool()> hasPendingUserData;
    std::function<void()> flushPendingUserReports;
    // Reports a tournament error (0 "TOUR_ENDED", 1 "TOUR_SERVER_REJECTED_SCORE",
    // 3 "TOUR_NO_INTERNET", 6 "TOUR_LB_FETCH_ERROR", 7 "TOUR_SCORE_NOT_POSTED") for this screen.
    std::function<void(int error)> trackTourError;
};

GameEndServices& GetGameEndServices();
