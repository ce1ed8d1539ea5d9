/*
 * Plays one round on its own rules engine and draws it as an 8 by 8 board. Update advances the
 * engine, plays listed moves when the player is idle, and reports the result some time after the
 * round ends. Draw and the touch handlers both take their geometry from BoardRect, so a touch
 * lands on the cell that is drawn there. A touch start stores a cell, and the touch end turns it
 * into a swap request.
 */
#include "platform/linux/app/ShellRoundScreen.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "TavoAppFramework/graphics/Image.h"
#include "TavoAppFramework/reflection/RtDb.h"
#include "TavoAppFramework/resources/ResourceManager.h"
#include "game/app/GameStates.h"
#include "game/app/IVtrKruspApplication.h"
#include "game/core/Board.h"
#include "game/core/Config.h"
#include "game/core/DeletionHelperManager.h"
#include "game/core/Gem.h"
#include "game/core/KruspLogic.h"
#include "game/core/KruspScoreKeeper.h"
#include "game/core/LogicDeletionHelper.h"
#include "game/core/MoveData.h"
#include "game/core/MoveFinder.h"
#include "game/core/TimerLogic.h"
#include "platform/linux/GameView.h"
#include "platform/linux/app/ShellPainter.h"
#include "platform/linux/app/ShellScreens.h"
#include "tools/assets/GemArt.h"

namespace Tavo {

namespace {


// True when a swap can start cleanly: nothing is blocking, pending or moving, and there is time
// left on the clock.
bool ShellBoardAtRest(KruspCore::KruspLogic& engine)
{
    return engine.IsBoardReady() && !engine.HasBlockingEvents() && engine.GetPendingSwaps().empty() &&
           engine.GetBoard()->AreAllDuduIdle() && engine.GetTimerLogic()->GetRemaining() > 0;
}

// Asks for the turn-th of the moves the move finder lists.
void ShellPlayListedMove(KruspCore::KruspLogic& engine, int32_t turn)
{
    std::vector<KruspCore::MoveData*> moves;
    engine.GetBoard()->GetMoveFinder()->FindMoves(*engine.GetBoard(), moves);
    if (!moves.empty()) {
        // The turn wraps round the list: with 5 moves, turn 7 picks index 2.
        const KruspCore::MoveData* move = moves[static_cast<std::size_t>(turn) % moves.size()];
        engine.RequestSwap(move->gem, static_cast<int>(move->target.GetY()), static_cast<int>(move->target.GetX()));
    }
    // The moves come from the engine's pool and go back after the last use of the chosen one, also
    // when the list is empty.
    engine.GetMovePool()->ReleaseList(moves);
}

} // namespace

ShellRoundScreen::ShellRoundScreen(ShellScreens& screens, IVtrKruspApplication& app, GameView* view, int32_t seed,
                                   int32_t mode)
    : mScreens(screens), mApp(app), mView(view)
{
    KruspCore::DeletionHelperManager::Global().SetHelper(&LogicDeletionHelper::GetInstance());
    mEngine = std::make_unique<KruspCore::KruspLogic>(nullptr);
    mEngine->NewGame(seed, false, mode == 1, 0);
    mEngine->Resume();
    mEngine->StartGame();
}

// Defined here because the header only forward-declares KruspLogic, and unique_ptr needs the full
// type to delete it.
ShellRoundScreen::~ShellRoundScreen() = default;

void ShellRoundScreen::Update()
{
    if (!mEngine->IsGameOver()) {
        // The counter grows on each update of a running round. The first automatic move can come
        // at 320 and the next at 360; if the board is busy at such a count, that chance is
        // skipped. An automatic move does not reset the counter, so play goes on until the player
        // swaps.
        if (++mIdleUpdates > kIdleUpdatesBeforeAutoPlay && ShellBoardAtRest(*mEngine) && mIdleUpdates % 40 == 0)
            ShellPlayListedMove(*mEngine, mTurn++);
        mEngine->Update();
        return;
    }
    if (mReported)
        return;
    // The engine no longer ticks here. The report goes out on the 120th update after the end.
    if (++mAfterRound < kUpdatesAfterRound)
        return;
    mReported = true;
    // The score is stored before the state changes, so it is in place when the game-over state
    // begins.
    mScreens.SetLastRound(mEngine->GetScoreKeeper()->GetTotal(), mEngine->GetMatchCount());
    mApp.SetGameState(kStateGameOver);
}

bool ShellRoundScreen::BoardRect(int32_t& left, int32_t& top, int32_t& cell) const
{
    int32_t w = 0, h = 0;
    if (!mView)
        return false;
    mView->GetPixelSize(w, h);
    // Dividing by 9 leaves about half a cell of margin on each side of the shorter dimension. A
    // 720 by 1280 view gives cell 80, left 40 and top 320.
    cell = std::min(w, h) / 9;
    if (cell <= 0)
        return false;
    left = (w - cell * 8) / 2;
    top = (h - cell * 8) / 2;
    return true;
}

Image* ShellRoundScreen::GemSheet()
{
    if (mSheetLooked)
        return mSheet;
    // Set before the look-up, so a missing sheet is remembered as null and not searched for on
    // every frame.
    mSheetLooked = true;
    ResourceManager* manager = GetAppResourceManager();
    const RtId id = manager ? manager->GetResourceId(manager->GetImageType(), kGemSheetName, true) : RtId();
    mSheet = id == RtId() ? nullptr : dynamic_cast<Image*>(RtDb::GetInstance().GetObject(id));
    return mSheet;
}

void ShellRoundScreen::Draw()
{
    ShellPainter painter(mView);
    int32_t w = 0, h = 0, left = 0, top = 0, cell = 0;
    if (!painter.Begin(w, h) || !BoardRect(left, top, cell))
        return;
    painter.Fill(left - 4, top - 4, cell * 8 + 8, cell * 8 + 8, 12, 40, 56);
    // The clock runs down as a bar above the board.
    const KruspCore::Config* config = mEngine->GetDefaultConfig();
    // At least 1, since it divides the bar's width below.
    const int32_t duration = config && config->gameDuration > 0 ? config->gameDuration : 1;
    const int32_t remaining = std::clamp(static_cast<int32_t>(mEngine->GetTimerLogic()->GetRemaining()), 0, duration);
    // With cell 80 and 30 of 60 left, the bar is 320 of 640 pixels wide.
    painter.Fill(left, top - cell / 2, cell * 8 * remaining / duration, cell / 4, 250, 199, 46);
    Image* sheet = GemSheet();
    const int32_t sheetCell = sheet ? sheet->GetWidth() / GemArt::kKindCount : 0;
    // A sheet too short to hold a square row for the last colour is not used at all, and the gems
    // are drawn as squares.
    if (sheetCell <= 0 || (sheet && sheet->GetHeight() < sheetCell * GemArt::kLastColour))
        sheet = nullptr;
    for (int i = 0; i < 64; ++i) {
        const KruspCore::Gem* gem = mEngine->GetGemAtIndex(i);
        if (!gem || gem->GetX() < 0.0f || gem->GetY() < -1.0f)
            continue;
        const int32_t x = left + static_cast<int32_t>(gem->GetX() * static_cast<float>(cell));
        const int32_t y = top + static_cast<int32_t>(gem->GetY() * static_cast<float>(cell));
        // Still wholly above the board, so there is nothing to show yet.
        if (y + cell <= top)
            continue;
        // The gem from the default resources' sheet (row by colour, column by special kind),
        // while it is inside the board; a gem above the board or without art is a square.
        const int32_t colourIndex = gem->GetColor(), kind = gem->GetKind();
        // Sheet rows start at colour 1: with 64-pixel cells, colour 4 and kind 2 read from x 128,
        // y 192. If Picture returns false, the square below is drawn instead.
        if (sheet && y >= top && colourIndex >= GemArt::kFirstColour && colourIndex <= GemArt::kLastColour &&
            kind >= 0 && kind < GemArt::kKindCount &&
            painter.Picture(sheet, x, y, cell, cell, kind * sheetCell, (colourIndex - 1) * sheetCell, sheetCell,
                            sheetCell))
            continue;
        // The body colour of the gem art, so the board reads the same as the drawn gems.
        const uint32_t colour = GemArt::BaseColour(colourIndex);
        // Special gems get a larger square: with cell 80, a normal gem is 60 pixels wide and any
        // other kind 70.
        const int32_t inset = kind == KruspCore::kGemNormal ? cell / 8 : cell / 16;
        painter.Fill(x + inset, std::max(top, y + inset), cell - 2 * inset, cell - 2 * inset, colour >> 16 & 0xFF,
                     colour >> 8 & 0xFF, colour & 0xFF);
    }
}

void ShellRoundScreen::TouchBegan(const TouchRecord& touch)
{
    int32_t left = 0, top = 0, cell = 0;
    // Forgotten first, so a touch outside the board leaves no earlier cell selected.
    mTouchRow = mTouchColumn = -1;
    if (!BoardRect(left, top, cell) || touch.x < left || touch.y < top)
        return;
    // Division rounds towards zero, so without the check above a touch 10 pixels left of the board
    // would count as column 0.
    const int32_t column = (touch.x - left) / cell, row = (touch.y - top) / cell;
    if (column < 8 && row < 8) {
        mTouchRow = row;
        mTouchColumn = column;
    }
}

void ShellRoundScreen::TouchEnded(const TouchRecord& touch)
{
    int32_t left = 0, top = 0, cell = 0;
    if (mTouchRow < 0 || !BoardRect(left, top, cell))
        return;
    // Measured from the centre of the starting cell, not from where the finger went down.
    const int32_t dx = touch.x - (left + mTouchColumn * cell + cell / 2);
    const int32_t dy = touch.y - (top + mTouchRow * cell + cell / 2);
    const int32_t fromRow = mTouchRow, fromColumn = mTouchColumn;
    mTouchRow = mTouchColumn = -1;
    // Less than half a cell both ways means the finger was lifted in the same cell, so it is a tap
    // and not a drag.
    if (std::max(std::abs(dx), std::abs(dy)) < cell / 2)
        return;
    int32_t row = fromRow, column = fromColumn;
    // The longer direction wins and a tie goes vertical. However long the drag, the target is one
    // cell away.
    if (std::abs(dx) > std::abs(dy))
        column += dx > 0 ? 1 : -1;
    else
        row += dy > 0 ? 1 : -1;
    if (row < 0 || row > 7 || column < 0 || column > 7 || mEngine->IsGameOver())
        return;
    // Taps and drags off the board return earlier, so they do not hold back automatic play.
    mIdleUpdates = 0;
    // Cells are numbered row by row.
    if (KruspCore::Gem* gem = mEngine->GetGemAtIndex(fromRow * 8 + fromColumn))
        mEngine->RequestSwap(gem, row, column);
}

} // namespace Tavo
