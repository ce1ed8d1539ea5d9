#include "app/program/round/ProgramRoundReports.h"

#include <utility>

#include "TavoAppFramework/app/ConnectionLog.h"
#include "TavoAppFramework/app/IPlatformShell.h"
#include "TavoAppFramework/core/storage/BackgroundFileWriter.h"
#include "app/application/WinJXApp.h"
#include "game/core/api/KruspLogic.h"
#include "game/core/clock/TimerLogic.h"
#include "game/core/raregems/rules/RareDuduLogic.h"
#include "game/core/raregems/rules/RareGemTokenLogic.h"
#include "game/data/GameBoardStats.h"
#include "game/data/GameStatsCompiler.h"
#include "game/data/PlayerDataCache.h"
#include "game/data/SessionData.h"
#include "game/data/PlayerRecord.h"
#include "game/data/UserTracker.h"
#include "game/features/ftue/manager/FTUEManager.h"
#include "game/features/tournaments/TourFeature.h"
#include "game/ingame/board/GameBoard.h"
#include "game/net/MetricsManager.h"
#include "app/program/round/ProgramDailyChallenge.h"
#include "app/program/round/ProgramFinishers.h"

namespace Tavo {

ProgramRoundReports::ProgramRoundReports(PlayerDataCache& player, CommonDataCache* common, Hooks hooks)
    : mPlayer(player), mCommon(common), mHooks(std::move(hooks))
{
}

void ProgramRoundReports::OnRoundStarted()
{
    // A round that was booked but never credited (or the other way round) still goes out.
    if (mBooked || mCredited)
        FlushRound();
    mPlayer.mRareGemShardPayout = 0;
    if (IsDailyChallengeActive()) {
        ++mPlayer.mDailyChallengeAttemptCounter;
        SavePlayerData();
    }
    RoundBookkeeping(mPlayer, mCommon, SessionData::GetInstance(), *this).OnTournamentRoundStarted();
}

void ProgramRoundReports::OnTournamentRoundEnded()
{
    RoundBookkeeping(mPlayer, mCommon, SessionData::GetInstance(), *this).OnTournamentRoundEnded();
}

void ProgramRoundReports::ResetChallengeAttemptCounter()
{
    // Saved with the round's booking, which follows in the same step.
    mPlayer.mDailyChallengeAttemptCounter = 0;
}

void ProgramRoundReports::StoreRareGemShardPayout(int64_t shards)
{
    mPlayer.mRareGemShardPayout = shards;
}

int64_t ProgramRoundReports::GetRareGemShardPayout() const
{
    return mPlayer.mRareGemShardPayout;
}

namespace {

// A token gem's round in the booking line: its token type, the tokens collected (those of the
// last hurrah among them), the value their collections brought (coins, seconds or points) and
// the ticks the round's clock ran in all, the seconds time tokens added to it among them.
std::string TokenFigures(GameBoard& board)
{
    const KruspCore::RareDuduLogic* rare = board.GetEngine().GetRareDuduLogic();
    const KruspCore::RareGemTokenLogic* tokens = board.GetEngine().GetRareGemTokenLogic();
    const std::string type = rare != nullptr ? rare->GetActiveTokenType() : std::string();
    if (type.empty() || tokens == nullptr)
        return std::string();
    const KruspCore::TimerLogic* clock = board.GetEngine().GetTimerLogic();
    return ", " + type + " tokens " + std::to_string(tokens->GetTokensCollected()) + " (last hurrah " +
           std::to_string(tokens->GetTokensCountedInLastHurrah()) + "), collected value " +
           std::to_string(tokens->GetCollectedValue()) +
           (clock != nullptr ? ", clock ticks " + std::to_string(clock->GetTotalTime()) : std::string());
}

}  // namespace

void ProgramRoundReports::RecordRound(GameBoard& board, bool completed, const std::string& rareGem,
                                      std::vector<GameSessionBoost> boosts)
{
    mBoosts = std::move(boosts);
    mTutorialRound = board.GetRoundSetup().tutorial;
    GameBoardStatsContext context;
    context.completed = completed;
    context.dailyChallenge = IsDailyChallengeActive();
    context.rareGem = rareGem;
    context.finisherName = ProgramFinishers::Get().GetRoundFinisher();
    context.tournamentId = IsInTournamentMode() ? GetCurrentTournamentId() : std::string();
    GameBoardStats source(board, context);
    mPlayer.mEventsUnlocked = mHooks.eventsUnlocked();
    GameStatsCompiler(source, &mPlayer).CompileGameStats(mStats);
    RoundBookkeeping(mPlayer, mCommon, SessionData::GetInstance(), *this).OnRoundEnded(mStats, completed);
    ++mRounds;
    const std::string booked =
        std::string("round booked: ") + (completed ? "completed" : "quit") + ", score " + std::to_string(mStats.mScore) +
        ", moves " + std::to_string(mStats.mMoves) + ", good " + std::to_string(mStats.mGoodMoves) + ", flame bursts " +
        std::to_string(mStats.mFlameGemBursts) + ", flame gems " + std::to_string(mStats.mFlameDuduCreated) +
        ", star gems " + std::to_string(mStats.mStarDuduCreated) + ", hypercubes " +
        std::to_string(mStats.mHypercubesCreated) + ", best multiplier " + std::to_string(mStats.mMaxMultiplier) +
        ", rare gems " + std::to_string(mStats.mRareDuduDestroyed) + ", with " +
        (rareGem.empty() ? std::string("no rare gem") : "rare gem " + rareGem) + TokenFigures(board);
    if (!completed) {
        ConnectionLog::LogInfo(__LINE__, "Round", booked);
        Flush();
        return;
    }
    mBooked = true;
    // The board credits a finished round's payout before it books the round: the booking is told
    // once it is on the device with its coins, and its report goes with them.
    if (mCredited) {
        SaveRoundDurably();
        ConnectionLog::LogInfo(__LINE__, "Round", booked);
        ReportRound();
        return;
    }
    ConnectionLog::LogInfo(__LINE__, "Round", booked);
}

void ProgramRoundReports::RoundCredited()
{
    mCredited = true;
    if (mBooked)
        FlushRound();
}

void ProgramRoundReports::FlushRound()
{
    // A round's report goes once the round is booked and its payouts credited, so that it
    // carries the round and its coins.
    SaveRoundDurably();
    ReportRound();
}

void ProgramRoundReports::SaveRoundDurably()
{
    // The round and its coins are on the device before the booking is told or its report
    // leaves: a program that ends after either starts again with both, and sends the report again
    // under its transaction. Saves are written in the background: a report that left first,
    // applied by the server, would otherwise come again from an earlier file under the same
    // transaction without the coins, and the server would take them back.
    SavePlayerData();
    BackgroundFileWriter* writer = BackgroundFileWriter::Installed();
    const bool onDevice = writer == nullptr || writer->Flush();
    ConnectionLog::LogInfo(__LINE__, "Round",
                           onDevice ? "round saved with its coins" : "the round's save has not reached the device");
}

void ProgramRoundReports::ReportRound()
{
    mBooked = false;
    mCredited = false;
    Flush();
}

void ProgramRoundReports::Flush()
{
    // A report already on its way is not doubled: this round goes with the next one.
    if (!mHooks.reportPending())
        mHooks.flushReport();
}

void ProgramRoundReports::FillResults(RoundResultRecord& record) const
{
    record.roundTime = mStats.mGameTimePlayed;
    record.missedMatches = mStats.mMoves - mStats.mGoodMoves;
    record.flameGems = mStats.mFlameDuduCreated;
    record.starGems = mStats.mStarDuduCreated;
    record.hypercubes = mStats.mHypercubesCreated;
    record.highestMultiplier = mStats.mMaxMultiplier;
    record.rareGemCounter = mStats.mRareDuduDestroyed;
    record.finisher = mStats.mFinisherName;
}

int64_t ProgramRoundReports::CurrentHighScore() const
{
    const PlayerRecord* record = UserTracker(mPlayer).GetCurrentUser();
    return record != nullptr ? record->mHighScore : 0;
}

void ProgramRoundReports::ResetResultStats()
{
    // The missed matches keep their count, as the statistics record's reset leaves them.
    mStats.mGameTimePlayed = -1;
    mStats.mScore = -1;
    mStats.mFlameDuduCreated = mStats.mStarDuduCreated = mStats.mHypercubesCreated = 0;
    mStats.mMaxMultiplier = 1;
    mStats.mRareDuduDestroyed = 0;
    mStats.mRareGem.clear();
    mStats.mFinisherName.clear();
    mStats.mTourId.clear();
}

GameSessionBoost ProgramRoundReports::GetRoundBoost(int slot) const
{
    return slot >= 0 && static_cast<size_t>(slot) < mBoosts.size() ? mBoosts[static_cast<size_t>(slot)]
                                                                     : GameSessionBoost();
}

void ProgramRoundReports::CountTutorialGame()
{
    // The program without its tutorial (the shell tests' setting) has no manager to tell.
    if (FTUEManager* tutorial = FTUEManager::GetInstance()) {
        tutorial->OnGamePlayed();
        ConnectionLog::LogInfo(__LINE__, "Round", "tutorial rounds played: " +
                                                      std::to_string(tutorial->Host().GetProfileInt(FtueKey::kGamesPlayed, 0)));
    }
}

bool ProgramRoundReports::IsContentComplete() const
{
    const WinJXApp* app = WinJXApp::GetInstance();
    return app != nullptr && app->IsContentReady();
}

bool ProgramRoundReports::IsDailyChallengeActive() const
{
    const ProgramDailyChallenge* challenge = ProgramDailyChallenge::GetInstance();
    return challenge != nullptr && challenge->IsRunning();
}

bool ProgramRoundReports::IsInTournamentMode() const
{
    TourFeature* tournaments = TourFeature::GetInstance();
    return tournaments != nullptr && tournaments->GetController().IsInTournamentMode();
}

std::string ProgramRoundReports::GetCurrentTournamentId() const
{
    TourFeature* tournaments = TourFeature::GetInstance();
    return tournaments != nullptr ? tournaments->GetController().GetCurrentTourId() : std::string();
}

void ProgramRoundReports::ClearCurrentTourLeaderboard()
{
    TourFeature* tournaments = TourFeature::GetInstance();
    TourLeaderboard* leaderboard = tournaments ? tournaments->GetLeaderboards().GetCurrentTourLeaderboard() : nullptr;
    if (leaderboard == nullptr)
        return;
    // The round's score goes out with the user report: the list waits for the server's verdict,
    // which the report's reply brings with the fresh list.
    leaderboard->ClearEntries();
    leaderboard->SetScorePostState(TourLeaderboard::kPostRequested, "");
    leaderboard->SetLoadState(TourLeaderboard::kNothingToShow);
}

std::string ProgramRoundReports::GetEnvironmentLabel() const
{
    const WinJXApp* app = WinJXApp::GetInstance();
    return app != nullptr ? app->GetEnvironmentLabel() : std::string();
}

std::string ProgramRoundReports::GetDeviceId() const { return MetricsManager::GetInstance().GetDeviceId(); }

bool ProgramRoundReports::IsNetworkAvailable() const
{
    const WinJXApp* app = WinJXApp::GetInstance();
    return app != nullptr && app->IsNetworkReachable();
}

FinisherRecord ProgramRoundReports::GetFinisherRecord() const
{
    // The finisher code keeps no figures of its own beyond the one the round took: the harvest
    // and the score before it stay 0, so the score boost reads as the whole score.
    FinisherRecord record;
    record.mName = ProgramFinishers::Get().GetRoundFinisher();
    return record;
}

std::string ProgramRoundReports::GetHardwareModel() const
{
    WinJXApp* app = WinJXApp::GetInstance();
    IAppPlatformServices* platform = app != nullptr ? app->GetServices().platform : nullptr;
    return platform != nullptr ? platform->GetDeviceModel() : std::string();
}

std::string ProgramRoundReports::GetOsVersion() const
{
    WinJXApp* app = WinJXApp::GetInstance();
    return app != nullptr && app->GetShell() != nullptr ? app->GetShell()->GetOSVersionString() : std::string();
}

ILastGameReplay* ProgramRoundReports::GetLastGameReplay()
{
    TourFeature* tournaments = TourFeature::GetInstance();
    return tournaments != nullptr ? &tournaments->GetReplayFile() : nullptr;
}

void ProgramRoundReports::SubmitMetricsReport(const std::string& type, const std::string& version,
                                              const std::string& socialUserId, const StructuredData& members)
{
    WinJXApp* app = WinJXApp::GetInstance();
    MetricsManager* metrics = app != nullptr ? app->GetMetricsManager() : nullptr;
    const StructuredData::Node* root = members.GetRoot();
    // Not sampled in (or no metrics): nothing is kept.
    if (metrics == nullptr || root == nullptr || metrics->CreateReport(type, version) == nullptr)
        return;
    metrics->SetSnsUserId(socialUserId);
    for (const auto* member = root->ChildrenBegin(); member != root->ChildrenEnd(); member = member->Next()) {
        if (member->GetName() == nullptr)
            continue;
        if (member->IsString())
            metrics->AddReportString(member->GetName(), member->GetStringValue());
        else if (member->IsInt64())
            metrics->AddReportInt64(member->GetName(), member->GetInt64Value());
        else if (member->IsBool())
            metrics->AddReportBool(member->GetName(), member->GetBoolValue());
    }
    metrics->SubmitReport();
}

void ProgramRoundReports::SavePlayerData()
{
    if (!mPlayer.Save())
        ConnectionLog::LogInfo(__LINE__, "Round", "the player data could not be saved");
}

void ProgramRoundReports::SaveCommonData()
{
    mHooks.saveCommonData();
}

} // namespace Tavo
