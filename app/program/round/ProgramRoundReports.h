#pragma once

// The program's end of a round as the player's data sees it: the round's statistics compiled
// from the board and its rules engine, booked into the player's records and the user report
// (a game session report per round, which the game server counts towards quests, tournaments
// and leaderboards), and the report sent when none is on its way yet.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "TavoAppFramework/core/Seam.h"
#include "game/data/GameRoundStats.h"
#include "game/data/RoundBookkeeping.h"
#include "game/screens/gameend/GameEndServices.h"

namespace Tavo {

class CommonDataCache;
class GameBoard;
class PlayerDataCache;

class ProgramRoundReports final : public IRoundBookkeepingHost {
public:
    struct Hooks {
        // Sends the user report; called after a round only while none is pending.
        Seam<void()> flushReport{"ProgramRoundReports::Hooks::flushReport"};
        Seam<bool()> reportPending{"ProgramRoundReports::Hooks::reportPending"};
        Seam<void()> saveCommonData{"ProgramRoundReports::Hooks::saveCommonData"};
        // Whether the player's tutorial has unlocked the events: until it has, a round is a
        // tutorial round, as its report tells.
        Seam<bool()> eventsUnlocked{"ProgramRoundReports::Hooks::eventsUnlocked"};
        // The connected-data manager's offline level: a player without a social login who has
        // passed every record's unlock score moves up a level once.
        Seam<void()> updateOfflineLevel{"ProgramRoundReports::Hooks::updateOfflineLevel"};
        // The booked round's rare gem and whether it ran to its end: the gem's streak moves on.
        Seam<void(const std::string& rareGem, bool completed)> finishRareGemRound{
            "ProgramRoundReports::Hooks::finishRareGemRound"};
    };

    ProgramRoundReports(PlayerDataCache& player, CommonDataCache* common, Hooks hooks);

    // A round began: a contest's round leaves a placeholder report for its contest (the server
    // counts the attempt even when the round never ends).
    void OnRoundStarted();
    // A round ran to its end, before it is booked: a contest's placeholder report gives way.
    void OnTournamentRoundEnded();
    // A daily challenge's round ran to its end: the count of its rounds begun since the last
    // finished one (which each daily-challenge round's start raises) starts again.
    void ResetChallengeAttemptCounter();
    // The round on `board` ended: `completed` when it ran to its end, false when quit. The boosts
    // are the round's slots in order (an empty name for an empty slot).
    // A completed round's report is sent once the round credited its payouts (RoundCredited,
    // which the board does before it books a finished round: the booking is saved with them and
    // told once on the device), so that it carries the round's coins; a quit round's at once.
    void RecordRound(GameBoard& board, bool completed, const std::string& rareGem,
                     std::vector<GameSessionBoost> boosts);
    // The round's coins are in the accounts: its report goes to the server with them.
    void RoundCredited();
    const GameRoundStats& GetLastStats() const { return mStats; }
    // The last round's own figures as the results screen and its statistics page read them. The
    // rules engine keeps no count of the matches a move that matched nothing passed over, so the
    // missed matches are the round's moves that matched nothing; its rare-gem counter is the rare
    // gem's dudu the round cleared.
    void FillResults(RoundResultRecord& record) const;
    // The current player's high score as the player data keeps it (across runs); 0 without a player.
    int64_t CurrentHighScore() const;
    // The statistics page was hidden: until the next round its figures read as reset (round time
    // and score -1, no special dudu, a highest multiplier of 1, no rare gem or finisher).
    void ResetResultStats();
    // Slot 0..2 of the last round: its boost and the level it played at (an empty name: none).
    GameSessionBoost GetRoundBoost(int slot) const;
    // The shards the round's rare gem paid out, kept in the player's data for the round's report
    // and the tutorial (0 from the start of a round until the round credits its payouts).
    void StoreRareGemShardPayout(int64_t shards);
    int64_t GetRareGemShardPayout() const;
    int32_t GetRoundsRecorded() const { return mRounds; }

    // ---- the bookkeeping's host ------------------------------------------------------------
    bool IsDailyChallengeActive() const override;
    bool IsInTournamentMode() const override;
    // A round on the tutorial's own board is no round of the player's: it counts towards neither
    // the games played nor the tutorial's thresholds.
    bool IsTutorialRound() const override { return mTutorialRound; }
    // A counted round moves the tutorial on: the flows that wait for a number of rounds (the
    // spin board, the daily challenge, tournaments...) start once the player has played them.
    void CountTutorialGame() override;
    // The application's content-complete flag: the round counts among the games since the
    // content was complete, which the ad targeting reads.
    bool IsContentComplete() const override;
    std::string GetCurrentTournamentId() const override;
    void UpdateOfflineLevel() override { mHooks.updateOfflineLevel(); }
    void FinishRareGemRound(const std::string& rareGem, bool completed) override
    {
        mHooks.finishRareGemRound(rareGem, completed);
    }
    // The game-play report's sources: the application's environment, the metrics' device id,
    // the network as the application sees it, the round's finisher and the device's names.
    std::string GetEnvironmentLabel() const override;
    std::string GetDeviceId() const override;
    bool IsNetworkAvailable() const override;
    FinisherRecord GetFinisherRecord() const override;
    std::string GetHardwareModel() const override;
    std::string GetOsVersion() const override;
    // A tournament round's score changes the standing: its leaderboard is read again when shown.
    void ClearCurrentTourLeaderboard() override;
    // The file the round just wrote: a new best score and a tournament round carry its replay.
    ILastGameReplay* GetLastGameReplay() override;
    void SavePlayerData() override;
    void SaveCommonData() override;
    int64_t GetRulesScore() const override { return mStats.mScore; }
    std::vector<GameSessionBoost> GetEquippedBoosts() const override { return mBoosts; }
    // The round's "GamePlay" report goes to the application's metrics manager (sampled as its
    // throttles say).
    void SubmitMetricsReport(const std::string& type, const std::string& version, const std::string& socialUserId,
                             const StructuredData& members) override;

private:
    void Flush();
    void FlushRound();
    // The player's file with the round and its payout is written and on the device.
    void SaveRoundDurably();
    void ReportRound();
    PlayerDataCache& mPlayer;
    CommonDataCache* mCommon;
    Hooks mHooks;
    // Reused from round to round, as the compiler expects.
    GameRoundStats mStats;
    // The last completed round was booked, and its payouts credited, without a report since.
    bool mBooked = false;
    bool mCredited = false;
    std::vector<GameSessionBoost> mBoosts;
    int32_t mRounds = 0;
    bool mTutorialRound = false;
};

} // namespace Tavo
