#include "game/ingame/board/debug/RandomMonkeyTester.h"

#include "game/core/Board.h"
#include "game/core/KruspLogic.h"
#include "game/core/MoveData.h"
#include "game/core/MoveFinder.h"
#include "game/core/ObjectPool.h"

namespace Tavo {

void RandomMonkeyTester::Toggle(bool cycleDudu) {
    if (mRunning) {
        mRunning = false;
        mGemIndex = -1;
        return;
    }
    mRunning = true;
    mCycleDudu = cycleDudu;
    mFirstCycle = cycleDudu && mGemIndex == -1;
    mMoveDelay = kFirstMoveDelay;
}

void RandomMonkeyTester::NextGem() {
    ++mGemIndex;
    if (mGemIndex >= static_cast<int32_t>(mRareGems.size())) mGemIndex = -1;
}

std::string RandomMonkeyTester::GetCurrentGemName() const {
    if (mGemIndex < 0 || mGemIndex >= static_cast<int32_t>(mRareGems.size())) return {};
    return mRareGems[static_cast<size_t>(mGemIndex)];
}

bool RandomMonkeyTester::TickMoveDelay() {
    if (mMoveDelay > 0) --mMoveDelay;
    return mMoveDelay == 0;
}

bool RandomMonkeyTester::PlayMove(KruspCore::KruspLogic& engine) {
    std::vector<KruspCore::MoveData*> moves;
    engine.GetBoard()->GetMoveFinder()->FindMoves(*engine.GetBoard(), moves);
    bool requested = false;
    if (!moves.empty()) {
        const KruspCore::MoveData* move = moves.front();
        requested = engine.RequestSwap(move->gem, static_cast<int>(move->target.GetY()),
                                       static_cast<int>(move->target.GetX()));
    }
    engine.GetMovePool()->ReleaseList(moves);
    return requested;
}

int32_t RandomMonkeyTester::Draw(int32_t low, int32_t high) {
    return std::uniform_int_distribution<int32_t>(low, high)(mRandom);
}

void RandomMonkeyTester::SetUpNextGame(int32_t& options) {
    if (!mCycleDudu && Draw(0, 99) >= 7) {
        options = 0;
        const int32_t bits = Draw(0, 2) + 1;
        for (int32_t i = 0; i < bits; ++i) options |= 1 << Draw(0, kOptionBits - 1);
    }
    ChooseRareGem();
    mMoveDelay = kFirstMoveDelay;
}

void RandomMonkeyTester::ChooseRareGem() {
    mChosenGem.clear();
    const auto count = static_cast<int32_t>(mRareGems.size());
    if (count == 0) return;
    if (!mCycleDudu) {
        if (Draw(0, 99) <= 65) return;
        mChosenGem = mRareGems[static_cast<size_t>(Draw(0, count - 1))];
        return;
    }
    if (mGemIndex < 0 && !mFirstCycle) {
        mGemIndex = 0;
        return;
    }
    const int32_t at = mGemIndex < 0 ? 0 : mGemIndex;
    if (at < count) mChosenGem = mRareGems[static_cast<size_t>(at)];
    if (mFirstCycle) mGemIndex = at + 1 < count ? at + 1 : -1;
}

}  // namespace Tavo
