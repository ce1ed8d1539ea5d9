#include "game/data/GameStatsCompiler.h"

#include "game/data/PlayerDataCache.h"

namespace Tavo {

void GameStatsCompiler::CompileGameStats(GameRoundStats& s) const
{
    const IGameStatsBoard& b = mBoard;
    s.mGameTimePlayed = b.GetTimePlayed();
    s.mTutorialGame = mData != nullptr && !mData->mEventsUnlocked;
    s.mDailyChallengeGame = b.IsDailyChallengeGame();
    s.mGameCompleted = b.IsGameCompleted();
    s.mScore = b.GetScore();
    s.mAuxBoardValue = b.GetAuxValue();
    s.mDuduCleared = b.GetDuduCleared();
    s.mFlameDuduCreated = b.GetFlameDuduCreated();
    s.mStarDuduCreated = b.GetStarDuduCreated();
    s.mHypercubesCreated = b.GetHypercubesCreated();
    s.mRareGem = b.GetActiveRareGem();
    s.mMoves = 0;
    s.mGoodMoves = 0;
    for (const IGameStatsBoard::MoveMark& move : b.GetMoves()) {
        if (!move.mMade)
            continue;
        ++s.mMoves;
        s.mGoodMoves += move.mGood ? 1 : 0;
    }
    s.mMatches = b.GetMatches();
    s.mRulesCounter = b.GetRulesCounter();
    s.mMultiplier = b.GetMultiplier();
    s.mSpeedPoints = b.GetSpeedPoints();
    s.mHighestSpeedLevel = b.GetHighestSpeedLevel();
    s.mLastHurrahPoints = b.GetLastHurrahPoints();
    s.mCoinsEarned = b.GetCoinCounter(0);
    s.mCoinsCollected = b.GetCoinCounter(1);
    // The record is reused from round to round: a round without a rare gem's widget collected no
    // shards and has no rare-gem figures, rather than the previous round's, which its report would
    // otherwise claim again.
    s.mShardsCollected = 0;
    s.mRareGemVar1 = s.mRareGemVar2 = s.mRareGemVar3 = 0;
    if (b.HasRareGemWidget()) {
        s.mCoinsEarned += b.GetWidgetBonusCoins();
        s.mShardsCollected = b.GetWidgetShards();
    }
    s.mRareGemPayout = s.mCoinsCollected - s.mCoinsEarned;
    IGameStatsBoard::RareGemFigures figures;
    if (b.HasRareGemWidget() && b.FillRareGemFigures(figures)) {
        s.mRareGem = figures.mRareGem;
        s.mRareGemVar1 = figures.mVar1;
        s.mRareGemVar2 = figures.mVar2;
        s.mRareGemVar3 = figures.mVar3;
    }
    s.mFlameGemBursts = b.GetFlameGemBursts();
    s.mRareDuduDestroyed = b.GetRareDuduDestroyed();
    s.mStarGemBursts = b.GetStarGemBursts();
    s.mHypercubeBursts = b.GetHypercubeBursts();
    // One entry more than there are colours; a longer list keeps its tail.
    const std::vector<int32_t> clears = b.GetColorClears();
    if (s.mColorBursts.size() < clears.size() + 1)
        s.mColorBursts.resize(clears.size() + 1, 0);
    for (size_t i = 0; i < clears.size(); ++i)
        s.mColorBursts[i] = clears[i];
    s.mBlazingSpeedTriggers = b.GetBlazingSpeedTriggers();
    s.mMaxMultiplier = b.GetMaxMultiplier();
    s.mFinisherName = b.GetFinisherName();
    s.mTourId = b.GetTournamentId();
}

}  // namespace Tavo
