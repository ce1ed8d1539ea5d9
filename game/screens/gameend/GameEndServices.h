#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "TavoAppFramework/core/Seam.h"

// The last round as the results screen reads it: the game-statistics record, the player data's
// earnings of the round and the player's best.
struct RoundResultRecord {
    int64_t score = 0;
    int64_t coinsEarned = 0;
    int64_t shardsEarned = 0;
    int64_t highScore = 0;
    std::string objectiveHeader = "Your Score";
    // The objective's icon id ("" for a score round) and what the round counted of it.
    std::string objectiveIcon;
    int64_t objectiveValue = 0;
    std::string rareGem;
    std::string finisher;
    // The board statistics.
    int32_t roundTime = 0;  // hundredths of a second
    int32_t missedMatches = 0;
    int32_t flameGems = 0, starGems = 0, hypercubes = 0;
    int32_t highestMultiplier = 1;
    int32_t rareGemCounter = 0;
};

// What the results screen asks of the game around it. Every hook is a seam: one the application
// leaves unset reports itself once in the log and answers "none": no round (all zero), no boosts,
// no rewarded ads (the double-coins offer never shows), an action that did not run.
struct GameEndServices {
    Tavo::Seam<RoundResultRecord()> lastRound{"GameEndServices::lastRound"};
    // The record's reset when the statistics are hidden.
    Tavo::Seam<void()> resetRoundStats{"GameEndServices::resetRoundStats"};
    // Boost slots 0..2 of the round.
    Tavo::Seam<std::string(int slot)> equippedBoost{"GameEndServices::equippedBoost"};
    Tavo::Seam<int(const std::string& boost)> boostLevel{"GameEndServices::boostLevel"};
    Tavo::Seam<int(const std::string& boost)> boostMaxLevel{"GameEndServices::boostMaxLevel"};
    // The name of the boost's picture among the loaded picture frames ("" for none).
    Tavo::Seam<std::string(const std::string& boost)> boostIconFrame{"GameEndServices::boostIconFrame"};
    // The name of the rare gem's picture among the loaded picture frames ("" for none).
    Tavo::Seam<std::string(const std::string& gem)> rareGemIconFrame{"GameEndServices::rareGemIconFrame"};
    // The name of the picture of the round's objective, by its icon id, among the loaded picture
    // frames ("" for none).
    Tavo::Seam<std::string(const std::string& objective)> objectiveIconFrame{"GameEndServices::objectiveIconFrame"};
    // The double-coins offer.
    Tavo::Seam<double()> lifetimeSpend{"GameEndServices::lifetimeSpend"};
    Tavo::Seam<bool()> isAdFrequencyEnabled{"GameEndServices::isAdFrequencyEnabled"};
    Tavo::Seam<bool()> isDoubleCoinsByAdAllowed{"GameEndServices::isDoubleCoinsByAdAllowed"};
    Tavo::Seam<bool(int adType)> isRewardedAdAvailable{"GameEndServices::isRewardedAdAvailable"};
    Tavo::Seam<int(bool spender)> doubleCoinsAdsWatched{"GameEndServices::doubleCoinsAdsWatched"};
    Tavo::Seam<int(bool spender)> doubleCoinsAdLimit{"GameEndServices::doubleCoinsAdLimit"};
    Tavo::Seam<int64_t(bool spender)> doubleCoinsRewardCap{"GameEndServices::doubleCoinsRewardCap"};
    // Shows a rewarded ad; the callback gets whether it was watched to the end.
    Tavo::Seam<void(int adType, const std::string& placement, std::function<void(bool success)> done)>
        showRewardedAd{"GameEndServices::showRewardedAd"};
    // The reward: the coins earned a second time, the counters and their save.
    Tavo::Seam<void(int64_t coins, bool spender)> grantDoubleCoins{"GameEndServices::grantDoubleCoins"};
    Tavo::Seam<bool()> isRareGemShareFlagSet{"GameEndServices::isRareGemShareFlagSet"};
    // Hands a post (its title and message) to the social network for a logged-in player; answers
    // whether the network took it.
    Tavo::Seam<bool(const std::string& title, const std::string& message)> postScore{"GameEndServices::postScore"};
    // The in-house interstitial of the placement "GameOver": its state (0 idle, 5 done, others
    // busy), one step of it, and its placement (a new cycle; empty when the screen goes).
    Tavo::Seam<int()> interstitialState{"GameEndServices::interstitialState"};
    Tavo::Seam<void()> updateInterstitial{"GameEndServices::updateInterstitial"};
    Tavo::Seam<void(const std::string& placement)>
        setInterstitialPlacement{"GameEndServices::setInterstitialPlacement"};
    // The application's count of open modal dialogs: while above 0 no interstitial starts.
    Tavo::Seam<int()> openDialogCount{"GameEndServices::openDialogCount"};
    Tavo::Seam<void()> showRatePrompt{"GameEndServices::showRatePrompt"};
    // The events page after the round: the page a link asked to reopen after it ("" for none) and
    // the rare gem that link was for ("" for any round), forgetting both, whether the events page
    // is offered after this round, and opening an events page by its path ("" for the start page).
    Tavo::Seam<std::string()> eventsReturnPath{"GameEndServices::eventsReturnPath"};
    Tavo::Seam<std::string()> eventsReturnGem{"GameEndServices::eventsReturnGem"};
    Tavo::Seam<void()> clearEventsReturn{"GameEndServices::clearEventsReturn"};
    Tavo::Seam<bool()> isEventsPageOffered{"GameEndServices::isEventsPageOffered"};
    Tavo::Seam<void(const std::string& path)> openEventsPath{"GameEndServices::openEventsPath"};

    // --- after a tournament round (asked only in tournament mode) ---------------------------
    // The current tournament: its id, its time-left text and its state (0 not started,
    // 1 ongoing, 2 computing results, 3 ended, 4 expired; -1 none).
    Tavo::Seam<std::string()> tourId{"GameEndServices::tourId"};
    Tavo::Seam<std::string()> tourTimeLeft{"GameEndServices::tourTimeLeft"};
    Tavo::Seam<int()> tourState{"GameEndServices::tourState", -1};
    Tavo::Seam<bool()> canPlayCurrentTour{"GameEndServices::canPlayCurrentTour"};
    // The current tournament's display name and the player's score in it (-1 while unknown).
    Tavo::Seam<std::string()> tourName{"GameEndServices::tourName"};
    Tavo::Seam<int64_t()> tourBestScore{"GameEndServices::tourBestScore", -1};
    // Home after a tournament round: tracks "TOURNAMENT_HOME" for this screen and leaves the
    // tournament, so that the menus open on normal play.
    Tavo::Seam<void()> leaveTournament{"GameEndServices::leaveTournament"};
    // The tournament leaderboard button: the tournament's information popup on its leaderboard.
    Tavo::Seam<void()> openTourLeaderboard{"GameEndServices::openTourLeaderboard"};
    // The player's leaderboard of the current tournament: its fetch state (0 ready, 1 fetching,
    // 2 failed; none: failed) and the state of the round's score post (0 requested, 1 accepted,
    // 2 rejected; none: rejected), and a new fetch (its outcome comes as message 117).
    Tavo::Seam<int()> tourLeaderboardFetchState{"GameEndServices::tourLeaderboardFetchState", 2};
    Tavo::Seam<int()> tourScorePostState{"GameEndServices::tourScorePostState", 2};
    Tavo::Seam<void()> refreshTourLeaderboard{"GameEndServices::refreshTourLeaderboard"};
    // The user report: still being sent; holding round data not yet sent; sent again now (its
    // outcome comes as message 116).
    Tavo::Seam<bool()> isUserReportPending{"GameEndServices::isUserReportPending"};
    Tavo::Seam<bool()> hasPendingUserData{"GameEndServices::hasPendingUserData"};
    Tavo::Seam<void()> flushPendingUserReports{"GameEndServices::flushPendingUserReports"};
    // Reports a tournament error (0 "TOUR_ENDED", 1 "TOUR_SERVER_REJECTED_SCORE",
    // 3 "TOUR_NO_INTERNET", 6 "TOUR_LB_FETCH_ERROR", 7 "TOUR_SCORE_NOT_POSTED") for this screen.
    Tavo::Seam<void(int error)> trackTourError{"GameEndServices::trackTourError"};
};

GameEndServices& GetGameEndServices();
