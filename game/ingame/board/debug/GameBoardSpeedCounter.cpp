// Debug-tool builds only: the speed counter of the board's cheats. It counts what the rules
// engine's speed bonus reports (whether a chain runs and the moves it has counted) and changes the
// round only through the score keeper, as the score cheat does.

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <utility>

#include "TavoAppFramework/core/NumberFormat.h"
#include "TavoAppFramework/graphics/Color.h"
#include "TavoAppFramework/graphics/Font.h"
#include "TavoAppFramework/graphics/Graphics.h"
#include "TavoAppFramework/widgets/UIButton.h"
#include "TavoAppFramework/widgets/UIText.h"
#include "game/core/api/KruspLogic.h"
#include "game/core/clock/KruspSpeedBonus.h"
#include "game/core/scoring/KruspScoreKeeper.h"
#include "game/ingame/board/GameBoard.h"
#include "game/ingame/board/debug/GameBoardCheats.h"

namespace Tavo {

namespace {

// The moves that start a speed chain.
constexpr int32_t kChainStartMoves = 3;
constexpr int32_t kFlashTicks = 100;

}  // namespace

void GameBoardCheats::SetSpeedCounterScreen(std::function<UIBase*(const std::string&)> findObject,
                                            std::function<void()> refresh) {
    mFindScreenObject = std::move(findObject);
    mRefreshScreen = std::move(refresh);
}

void GameBoardCheats::ResetSpeedCounter() {
    mChainCounter = 0;
    mChainStampsSeen = 0;
    mLastBonusTen = 0;
    mCounterFlashTicks = 0;
    mCounterFlashValue = 0;
}

void GameBoardCheats::UpdateSpeedCounter() {
    if (mCounterFlashTicks > 0) --mCounterFlashTicks;
    const KruspCore::KruspSpeedBonus* speed = mBoard.mLogic.GetSpeedBonus();
    if (speed == nullptr) return;
    // The speed bonus keeps a stamp of every counted move of the round.
    const size_t stamps = speed->GetMoveStamps().size();
    const size_t added = stamps > mChainStampsSeen ? stamps - mChainStampsSeen : 0;
    mChainStampsSeen = stamps;
    const int32_t before = mChainCounter;
    if (!speed->IsActive()) {
        mChainCounter = 0;
        mLastBonusTen = 0;
    } else if (mChainCounter == 0) {
        mChainCounter = static_cast<int32_t>(std::min<size_t>(stamps, kChainStartMoves));
    } else {
        mChainCounter += static_cast<int32_t>(added);
    }
    if (mChainCounter > before && mBoard.mShowSpeedCounter) OnSpeedCounterStep();
}

void GameBoardCheats::OnSpeedCounterStep() {
    if (!mBoard.mShowSpeedCounter) return;
    if (mRefreshScreen) mRefreshScreen();
    const int32_t a = mChainCounter;
    // The counter has just passed a multiple of ten. One bonus per ten: the count may stand just
    // past the same multiple on the next step too.
    if (a % 10 < (a - 2) % 10 && a / 10 != mLastBonusTen) {
        mLastBonusTen = a / 10;
        const int64_t per = a <= 29 ? 1000 : (a < 60 ? 5000 : 10000);
        const int64_t bonus = static_cast<int64_t>(mBoard.mLogic.GetMultiplier()) * per;
        if (KruspCore::KruspScoreKeeper* keeper = mBoard.mLogic.GetScoreKeeper())
            keeper->AddScore(static_cast<int>(std::min<int64_t>(bonus, INT32_MAX)), nullptr);
        mCounterFlashTicks = kFlashTicks;
        mCounterFlashValue = bonus;
    }
}

void GameBoardCheats::DrawSpeedCounter(Graphics* g) {
    if (g == nullptr || !mBoard.mShowSpeedCounter || mChainCounter == 0 || !mFindScreenObject) return;
    const auto* slider = dynamic_cast<const UISlider*>(mFindScreenObject("timer"));
    const auto* score = dynamic_cast<const UIText*>(mFindScreenObject("score"));
    if (slider == nullptr || score == nullptr || score->label.font == nullptr) return;
    if (mBoard.IsLastHurrahRunning() || mBoard.IsRoundOver()) return;
    const int x = slider->mX - mBoard.mX + slider->mWidth / 2;
    const int y = static_cast<int>(static_cast<float>(slider->mY - mBoard.mY) + static_cast<float>(slider->mHeight) * 2.5f);
    const bool steady = mChainCounter % 10 < 8 || mCounterFlashTicks != 0;
    const std::wstring text = mCounterFlashTicks > 0 ? FormatGroupedInt64(mCounterFlashValue)
                                                     : WidenUIText(std::to_string(mChainCounter));
    Font* font = score->label.font;
    g->PushState();
    g->SetFont(font);
    g->SetColor(Color::FromNamed(steady ? Color::Named_White : Color::Named_Red));
    g->DrawString(text, x - font->StringWidth(text) / 2, y);
    g->PopState();
}

}  // namespace Tavo
