/*
 * Books the start and end of a round into the player's record, the user report and the session
 * counters, and reaches the rest of the game through the host. A tournament round puts a
 * placeholder report in at its start, and OnTournamentRoundEnded takes it out before OnRoundEnded
 * books the real round. Scores and counters are booked for completed rounds only, while the
 * rare-gem finish and offline level are updated for an uncompleted round too. The caches, session
 * and host are held by reference or pointer and must outlive this object; only the common data may
 * be null.
 */
#include "game/data/RoundBookkeeping.h"

#include <limits>

#include "game/data/CommonDataCache.h"
#include "game/data/GameRoundStats.h"
#include "game/data/PlayerDataCache.h"
#include "game/data/SessionData.h"
#include "game/data/UserReport.h"
#include "game/data/UserTracker.h"

namespace Tavo {

namespace {

// Tests against the limit before adding, because signed overflow is undefined. With a at the
// maximum minus 5 and b at 10, a is above the maximum minus 10, so the maximum is returned.
int64_t SaturatingAddXP(int64_t a, int64_t b)
{
    if (b > 0 && a > std::numeric_limits<int64_t>::max() - b)
        return std::numeric_limits<int64_t>::max();
    if (b < 0 && a < std::numeric_limits<int64_t>::min() - b)
        return std::numeric_limits<int64_t>::min();
    return a + b;
}

}  // namespace

RoundBookkeeping::RoundBookkeeping(PlayerDataCache& data, CommonDataCache* common, SessionData& session,
                                   IRoundBookkeepingHost& host)
    : mData(data), mCommon(common), mSession(session), mHost(host)
{
}

// The position in the table is the currency type, so the order must stay: "currency2" gives 2. An
// unknown key gives -1, which OnTournamentRoundStarted takes as nothing to settle.
int32_t RoundBookkeeping::CurrencyTypeOfKey(const std::string& key)
{
    static const char* const keys[] = {"coins", "currency1", "currency2", "currency3"};
    for (int32_t type = 0; type < 4; ++type)
        if (key == keys[type])
            return type;
    return -1;
}

void RoundBookkeeping::OnTournamentRoundStarted()
{
    if (!mHost.IsInTournamentMode())
        return;
    const std::string tourId = mHost.GetCurrentTournamentId();
    const int32_t type = CurrencyTypeOfKey(mHost.GetTournamentEntryCurrencyKey());
    if (type >= 0)
        mHost.SetCurrencyTemporary(type, false);
    // The placeholder goes in before both saves, so the saved data already holds it if the round
    // never reaches its end.
    mData.GetUserReport().AddDummyTournamentReport(tourId);
    mHost.SavePlayerData();
    mHost.SaveCommonData();
}

void RoundBookkeeping::OnTournamentRoundEnded()
{
    if (!mHost.IsInTournamentMode())
        return;
    mData.GetUserReport().RemoveDummyTournamentReports(mHost.GetCurrentTournamentId());
    mHost.ClearCurrentTourLeaderboard();
}

// A daily challenge brings no score, medal, experience or game count, but its payout and session
// are still recorded. A tournament round earns experience and leaves the high score and medals
// alone.
void RoundBookkeeping::OnRoundEnded(const GameRoundStats& stats, bool completed)
{
    UserReport& report = mData.GetUserReport();
    UserTracker tracker(mData);
    const bool tournament = mHost.IsInTournamentMode();
    if (completed) {
        const bool dailyChallenge = mHost.IsDailyChallengeActive();
        PlayerRecord* record = tracker.GetCurrentUser();
        if (!dailyChallenge) {
            if (!tournament) {
                // The record takes the score first, because the next call reads the record's
                // mHighScore as the best. Without a record the round's own score is the best.
                if (record != nullptr)
                    record->SetLastScore(stats.mScore, mHost.GetLastGameReplay(), mHost.IsTutorialRound());
                report.UpdateHighScore(stats.mScore, record != nullptr ? record->mHighScore : stats.mScore);
                AwardMedalForScore(stats.mScore);
            }
            if (record != nullptr)
                record->mXP = SaturatingAddXP(record->mXP, stats.mScore);
            report.AddExperience(stats.mScore);
        }
        report.AddRareGemPayout(stats.mRareGem, stats.mRareGemPayout, mData.mRareGemShardPayout);
        report.RecordGameSession(stats, completed);
        if (!dailyChallenge && !mHost.IsTutorialRound()) {
            ++mData.mCounters.mGamesPlayed;
            mHost.CountTutorialGame();
            mSession.CountGame(mHost.IsContentComplete());
            if (tournament)
                mSession.CountTournamentGame();
            else
                mSession.CountSinglePlayerGame();
            ++mData.mGamesSinceRareGemOffer;
        }
    }
    mHost.FinishRareGemRound(stats.mRareGem, completed);
    mHost.UpdateOfflineLevel();
    // Comes after the experience was added, so TotalXP in the report includes a completed round.
    if (!mHost.IsDailyChallengeActive())
        ReportGamePlay(stats, completed);
    if (!completed)
        return;
    mHost.ReportPlatformScore(kPlatformLeaderboardId, stats.mScore);
    // The saves come last, so they take in everything booked above.
    if (!tracker.PlayerIsLoggedIn()) {
        mHost.SavePlayerData();
        mHost.SaveCommonData();
    }
}

// The first range in table order that holds the score ends the search, so a round earns at most
// one medal. Both ends are inclusive and a mMaxScore of -1 leaves the range open: with 100 to 199
// and 200 to -1, a score of 200 earns the second.
void RoundBookkeeping::AwardMedalForScore(int64_t score)
{
    if (mCommon == nullptr)
        return;
    for (const MedalRange& medal : mCommon->mMedalTable) {
        if (medal.mMinScore > score || (medal.mMaxScore != -1 && score > medal.mMaxScore))
            continue;
        if (PlayerRecord* record = UserTracker(mData).GetCurrentUser())
            record->AddMedal(medal.mId);
        mData.GetUserReport().AddEarnedMedal(static_cast<uint32_t>(medal.mId));
        return;
    }
}

void RoundBookkeeping::ReportGamePlay(const GameRoundStats& stats, bool completed)
{
    const bool tournament = mHost.IsInTournamentMode();
    const FinisherRecord finisher = mHost.GetFinisherRecord();
    const PlayerRecord* record = UserTracker(mData).GetCurrentUser();
    StructuredData r;
    r.BeginObject();
    r.AddString("TestGroup1", "");
    r.AddString("Environment", mHost.GetEnvironmentLabel().c_str());
    r.AddString("DeviceID", mHost.GetDeviceId().c_str());
    r.AddBool("WasGameCompleted", completed);
    r.AddInt64("GameTimePlayed", stats.mGameTimePlayed);
    r.AddInt64("Score", stats.mScore);
    r.AddInt64("NumDuduCleared", stats.mDuduCleared);
    r.AddInt64("FlameDuduCreated", stats.mFlameDuduCreated);
    r.AddInt64("StarDuduCreated", stats.mStarDuduCreated);
    r.AddInt64("HypercubesCreated", stats.mHypercubesCreated);
    r.AddInt64("RareDuduDestroyed", stats.mRareDuduDestroyed);
    r.AddInt64("BlazingExplosions", stats.mBlazingExplosions);
    r.AddInt64("NumMoves", stats.mMoves);
    r.AddInt64("NumGoodMoves", stats.mGoodMoves);
    r.AddInt64("NumMatches", stats.mMatches);
    r.AddInt64("Multiplier", stats.mMultiplier);
    r.AddInt64("SpeedPoints", stats.mSpeedPoints);
    r.AddInt64("HighestSpeedLevel", stats.mHighestSpeedLevel);
    r.AddInt64("LastHurrahPoints", stats.mLastHurrahPoints);
    r.AddBool("finisherSurfaced", !finisher.mName.empty());
    r.AddInt64("finisherHarvestedCurrency", finisher.mHarvestedCurrency);
    r.AddString("RareGemVar4", mHost.IsNetworkAvailable() ? "1" : "0");
    r.AddInt64("scoreBeforeFinisher", finisher.mScoreBeforeFinisher);
    r.AddInt64("scoreBoostFromFinisher", mHost.GetRulesScore() - finisher.mScoreBeforeFinisher);
    r.AddString("finisherName", finisher.mName.c_str());
    r.AddString("GameType", tournament ? "Tournament" : "NormalMode");
    // The temporary string lives until the statement ends, so its c_str() pointer holds during the
    // call but not after it.
    r.AddString("TournamentName", tournament ? mHost.GetCurrentTournamentId().c_str() : "");
    r.AddString("PlatformInfo", ("HW: " + mHost.GetHardwareModel() + " : OS: " + mHost.GetOsVersion()).c_str());
    r.AddString("SessionID", mSession.GetSessionId().c_str());
    r.AddInt64("CoinsEarned", stats.mCoinsEarned);
    std::string boostsUsed;
    const std::vector<GameSessionBoost> boosts = mHost.GetEquippedBoosts();
    // The members carry the slot's number, not a running count. With "A", an empty slot and "B"
    // they are Boost1, Level1, Boost3 and Level3, and BoostsUsed is "A|B".
    for (size_t slot = 0; slot < boosts.size() && slot < 3; ++slot) {
        if (boosts[slot].name.empty())
            continue;
        const std::string number = std::to_string(slot + 1);
        r.AddString(("Boost" + number).c_str(), boosts[slot].name.c_str());
        r.AddInt64(("Level" + number).c_str(), boosts[slot].level);
        boostsUsed += (boostsUsed.empty() ? "" : "|") + boosts[slot].name;
    }
    r.AddString("BoostsUsed", boostsUsed.c_str());
    r.AddString("RareGem", stats.mRareGem.c_str());
    // -1 tells a missing record from a player with 0 experience.
    r.AddInt64("TotalXP", record != nullptr ? record->mXP : -1);
    r.AddString("Segment", mData.mCounters.mNumPurchases < 1 ? "NonMonetizer" : "Monetizer");
    r.AddInt64("RareGemVar1", stats.mRareGemVar1);
    r.AddInt64("RareGemVar2", stats.mRareGemVar2);
    r.AddInt64("RareGemVar3", stats.mRareGemVar3);
    r.AddInt64("RareGemPayout", stats.mRareGemPayout);
    r.EndObject();
    mHost.SubmitMetricsReport("GamePlay", "1.0", mData.GetCurrentUserId(), r);
}

}  // namespace Tavo
