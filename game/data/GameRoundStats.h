#pragma once

// The flat record of one finished (or quit) round: what the end-of-round
// bookkeeping reports and what the user report turns into a game session
// record. It is reused from round to round; the compiler overwrites what it
// knows and leaves the rest.

#include <cstdint>
#include <string>
#include <vector>

#include "game/core/replay/GameSessionStats.h"

namespace Tavo {

struct GameRoundStats {
    int32_t mGameTimePlayed = -1;
    int64_t mScore = -1;
    // Carried for the board and the rules core; nothing here reads them.
    int64_t mAuxBoardValue = 0;
    int32_t mDuduCleared = 0;
    int32_t mFlameDuduCreated = 0;
    int32_t mStarDuduCreated = 0;
    int32_t mHypercubesCreated = 0;
    int32_t mBlazingExplosions = 0;
    int32_t mMoves = 0;
    int32_t mGoodMoves = 0;
    int32_t mMatches = 0;
    int32_t mRulesCounter = 0;
    int32_t mMultiplier = -1;
    int32_t mSpeedPoints = 0;
    int32_t mHighestSpeedLevel = -1;
    int64_t mLastHurrahPoints = -1;
    int32_t mCoinsEarned = 0;
    int32_t mRareGemPayout = 0;
    int32_t mCoinsCollected = 0;
    int32_t mShardsCollected = 0;
    int32_t mRareGemVar1 = 0;
    int32_t mRareGemVar2 = 0;
    int32_t mRareGemVar3 = 0;
    std::string mRareGem;
    bool mGameCompleted = false;
    int32_t mRareDuduDestroyed = 0;
    int32_t mFlameGemBursts = 0;
    int32_t mStarGemBursts = 0;
    int32_t mHypercubeBursts = 0;
    std::vector<int32_t> mColorBursts;
    int32_t mBlazingSpeedTriggers = 0;
    int32_t mMaxMultiplier = 0;
    bool mDailyChallengeGame = false;
    bool mTutorialGame = false;
    std::string mFinisherName;
    std::string mTourId;

    // The figures a game session record copies.
    GameSessionStats ToSessionStats() const
    {
        GameSessionStats stats;
        stats.score = mScore;
        stats.rgsDestroyed = mRareDuduDestroyed;
        stats.flameGemBursts = mFlameGemBursts;
        stats.starGemBursts = mStarGemBursts;
        stats.hypercubeBursts = mHypercubeBursts;
        stats.rareGemUsed = mRareGem;
        stats.isDC = mDailyChallengeGame;
        stats.isFTUEGame = mTutorialGame;
        stats.tourId = mTourId;
        stats.coinsCollected = mCoinsCollected;
        stats.shardsCollected = mShardsCollected;
        stats.coloredGemBursts = mColorBursts;
        stats.blazingSpeedTriggers = mBlazingSpeedTriggers;
        stats.maxMultiplier = mMaxMultiplier;
        return stats;
    }
};

}  // namespace Tavo
