// Touches, swipes and hint requests on the board.

#include <cmath>
#include <cstdlib>
#include <vector>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "game/core/api/KruspLogic.h"
#include "game/core/board/Board.h"
#include "game/core/board/MoveFinder.h"
#include "game/core/clock/LastHurrahLogic.h"
#include "game/core/clock/TimerLogic.h"
#include "game/core/gems/Gem.h"
#include "game/ingame/raregems/dynamic/DynamicRareGemWidgets.h"
#include "game/core/matching/MoveData.h"
#include "game/core/support/ObjectPool.h"
#include "game/core/tokens/CoinTokenLogic.h"
#include "game/ingame/board/GameBoard.h"

namespace Tavo {

float GameBoard::GetGemCenterX(const KruspCore::Gem* gem) const { return (gem->GetX() + 0.5f) * mCellWidth; }

float GameBoard::GetGemCenterY(const KruspCore::Gem* gem) const { return (gem->GetY() + 0.5f) * mCellHeight; }

bool GameBoard::IsPointOnBoard(float x, float y) const {
    return x >= 0.0f && x <= static_cast<float>(mWidth) && y >= 0.0f && y <= static_cast<float>(mHeight);
}

KruspCore::Gem* GameBoard::GetGemAtPoint(float x, float y) const {
    if (mCellWidth <= 0.0f || mCellHeight <= 0.0f || !std::isfinite(x) || !std::isfinite(y)) return nullptr;
    const float rowF = y / mCellHeight;
    const float columnF = x / mCellWidth;
    // Points left of or above the board truncate towards 0; they must not land in row or column 0.
    if (rowF < 0.0f || columnF < 0.0f || rowF >= 8.0f || columnF >= 8.0f) return nullptr;
    return mLogic.GetBoard()->GetGem(static_cast<int>(rowF), static_cast<int>(columnF));
}

bool GameBoard::AreDuduAdjacent(const KruspCore::Gem* a, const KruspCore::Gem* b) {
    if (a == nullptr || b == nullptr) return false;
    return std::abs(a->GetRow() - b->GetRow()) + std::abs(a->GetColumn() - b->GetColumn()) == 1;
}

void GameBoard::CancelSelection() {
    mSelectedGem = nullptr;
    mSelectState = 0;
}

void GameBoard::MouseDown(int x, int y, int clickCount) {
    if (mSetup.replay) return;
    // A rare gem that takes touches takes this one whole.
    if (mRareGemLogic->WantsMouseDown(x, y, clickCount)) {
        mRareGemLogic->MouseDown(x, y, clickCount);
        return;
    }
    // A touch while coins fly ends their flights at once: each flight credits the board as it
    // leaves, so the round's end no longer waits for them.
    if (mCoinsInFlight > 0 && mServices.dispatcher != nullptr) mServices.dispatcher->Send(kMsgCoinTouch);
    // A tap while a dynamic gem's end-of-round show plays skips to its prize (a token gem's show
    // has phases of its own and is not skipped).
    auto* dynamic = dynamic_cast<DynamicBaseWidget*>(GetRareGemWidget());
    if (dynamic != nullptr && dynamic_cast<TokenDynamicRareGemWidget*>(dynamic) == nullptr && dynamic->IsBusy()) {
        Post("stop_sfx");
        dynamic->SkipToPrize();
    }
    // Once the round's end has taken in every coin of the board, a touch skips the count of the
    // multiplier's bonus coins: the coin logic then gives them all at once. Only while there are
    // bonus coins to give: a skip with none left takes the place of one of the count's last steps,
    // and a player tapping on would hold the round's end open for as long as the taps went on.
    if (KruspCore::CoinTokenLogic* coins = mLogic.GetCoinTokenLogic();
        coins->IsAllCollected() && coins->GetMultiplierLevel() > 1 && !coins->IsSkipRequested() &&
        !coins->IsCoinsDone()) {
        Post("Play_generic_tap");
        coins->RequestSkip();
    }
    if (IsRoundOver() || IsLastHurrahRunning() || mLogic.GetTimerLogic()->IsTimeUp()) return;
    mDragActive = true;
    mDragStartX = x;
    mDragStartY = y;
    KruspCore::Gem* gem = GetGemAtPoint(static_cast<float>(x), static_cast<float>(y));
    // No gem, or a lightning storm striking the board: nothing may be selected.
    if (gem == nullptr || !mLightningStorms.empty()) {
        CancelSelection();
        return;
    }
    if (mDebugPanel && mSelectState == 1 && gem == mSelectedGem) {
        gem->SetColor(gem->GetColor() == 7 ? 1 : gem->GetColor() + 1);
        return;
    }
    if (IsMonkeyRunning()) return;
    if (mSelectState == 0) {
        mSelectedGem = gem;
        PostPanned(gem, "play_select");
        mSelectState = 1;
        return;
    }
    if (mSelectState != 1) return;
    // The rules engine's dudu carry no selection mark: the board's selected gem is the selection.
    if (gem == mSelectedGem && !mDebugPanel) {
        mSelectedGem = nullptr;
    } else if (!AreDuduAdjacent(gem, mSelectedGem)) {
        mSelectedGem = gem;
        PostPanned(gem, "play_select");
        return;
    } else {
        mLogic.RequestSwap(mSelectedGem, gem->GetRow(), gem->GetColumn());
    }
    PostPanned(gem, "play_select");
    mSelectState = 0;
    mSelectedGem = nullptr;
}

void GameBoard::MouseDrag(int x, int y) {
    if (mSetup.replay || !mDragActive || mSelectedGem == nullptr) return;
    const int dx = x - mDragStartX;
    const int dy = y - mDragStartY;
    if (std::abs(dx) < 0.5f * mCellWidth && std::abs(dy) < 0.5f * mCellHeight) return;
    int row = mSelectedGem->GetRow();
    int column = mSelectedGem->GetColumn();
    if (std::abs(dy) < std::abs(dx)) {
        if (dx > 0) {
            if (column > 6) return;
            ++column;
        } else {
            if (column < 1) return;
            --column;
        }
    } else {
        if (dy > 0) {
            if (row > 6) return;
            ++row;
        } else if (dy < 0) {
            if (row < 1) return;
            --row;
        } else {
            return;
        }
    }
    mLogic.RequestSwap(mSelectedGem, row, column);
    CancelSelection();
}

void GameBoard::MouseUp(int x, int y, int clickCount) {
    (void)x;
    (void)y;
    (void)clickCount;
    if (mSetup.replay) return;
    mDragActive = false;
}

void GameBoard::OnBoardTap() {
    if (mTapCooldown > 0 || IsLastHurrahRunning() || IsRoundOver()) return;
    Post("Play_generic_tap");
    mTapCooldown = kHintCooldownTicks;
    std::vector<KruspCore::MoveData*> moves;
    mLogic.GetBoard()->GetMoveFinder()->FindMoves(*mLogic.GetBoard(), moves);
    if (!moves.empty()) {
        const int index = mRandom.NextIntInRange(0.0f, static_cast<float>(moves.size() - 1));
        KruspCore::Gem* gem = moves[static_cast<size_t>(index)]->gem;
        if (gem != nullptr && !mHintView.HasHint(gem)) mHintView.AddHint(gem, false);
    }
    mLogic.GetMovePool()->ReleaseList(moves);
}

}  // namespace Tavo
