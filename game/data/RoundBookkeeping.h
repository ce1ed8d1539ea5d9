#pragma once

// What happens to the player's data when a round of the match-3 game starts
// and ends: the tournament entry's currency is settled at the start; at the
// end the score goes into the player's record, medals and experience, the
// user report and the session counters, the "GamePlay" metrics report is
// sent, the score goes to the platform leaderboard and the data is saved.

#include <cstdint>
#include <string>
#include <vector>

#include "TavoAppFramework/reflection/data/StructuredData.h"
#include "game/core/replay/GameSessionStats.h"

namespace Tavo {

class CommonDataCache;
class ILastGameReplay;
class PlayerDataCache;
class SessionData;
struct GameRoundStats;

// The finisher of the round as its owner recorded it.
struct FinisherRecord {
    std::string mName;
    int64_t mHarvestedCurrency = 0;
    int64_t mScoreBeforeFinisher = 0;
};

// What the bookkeeping asks of the rest of the game; neutral defaults.
class IRoundBookkeepingHost {
public:
    virtual ~IRoundBookkeepingHost() = default;
    virtual bool IsDailyChallengeActive() const { return false; }
    virtual bool IsInTournamentMode() const { return false; }
    virtual std::string GetCurrentTournamentId() const { return {}; }
    // The currency key of the current tournament's cost: its retry cost when
    // the player's progress already holds an entry, else its joining cost.
    virtual std::string GetTournamentEntryCurrencyKey() const { return {}; }
    // The currency manager: the currency's anticipated change is no longer temporary.
    virtual void SetCurrencyTemporary(int32_t type, bool temporary) { (void)type, (void)temporary; }
    virtual bool IsTutorialRound() const { return false; }
    virtual bool IsContentComplete() const { return false; }
    virtual void CountTutorialGame() {}
    virtual void ClearCurrentTourLeaderboard() {}
    virtual void FinishRareGemRound(const std::string& rareGem, bool completed) { (void)rareGem, (void)completed; }
    virtual void UpdateOfflineLevel() {}
    virtual void ReportPlatformScore(const std::string& leaderboardId, int64_t score) { (void)leaderboardId, (void)score; }
    virtual void SavePlayerData() {}
    virtual void SaveCommonData() {}
    virtual ILastGameReplay* GetLastGameReplay() { return nullptr; }

    // The sources of the game-play report.
    virtual std::string GetEnvironmentLabel() const { return {}; }
    virtual std::string GetDeviceId() const { return {}; }
    virtual bool IsNetworkAvailable() const { return false; }
    virtual FinisherRecord GetFinisherRecord() const { return {}; }
    virtual int64_t GetRulesScore() const { return 0; }
    virtual std::string GetHardwareModel() const { return {}; }
    virtual std::string GetOsVersion() const { return {}; }
    // Slots 1 to 3 in order; an empty name is an empty slot.
    virtual std::vector<GameSessionBoost> GetEquippedBoosts() const { return {}; }
    // Hands a finished metrics report over: its type, version, the player's
    // social user id and its members (an object, in order).
    virtual void SubmitMetricsReport(const std::string& type, const std::string& version,
                                     const std::string& socialUserId, const StructuredData& members)
    {
        (void)type, (void)version, (void)socialUserId, (void)members;
    }
};

class RoundBookkeeping {
public:
    static constexpr const char* kPlatformLeaderboardId = "vtrkrusp.highscore";

    RoundBookkeeping(PlayerDataCache& data, CommonDataCache* common, SessionData& session,
                     IRoundBookkeepingHost& host);

    void OnTournamentRoundStarted();
    // A contest's round ran to its end: its placeholder report gives way (the round's own
    // follows when the round is booked) and the contest's leaderboard is read again when shown.
    // Nothing outside a contest.
    void OnTournamentRoundEnded();
    void OnRoundEnded(const GameRoundStats& stats, bool completed);
    void AwardMedalForScore(int64_t score);
    void ReportGamePlay(const GameRoundStats& stats, bool completed);

    // The currency type of a currency key; -1 for an unknown key.
    static int32_t CurrencyTypeOfKey(const std::string& key);

private:
    PlayerDataCache& mData;
    CommonDataCache* mCommon;
    SessionData& mSession;
    IRoundBookkeepingHost& mHost;
};

}  // namespace Tavo
