/*
 * Runs the board of a scripted tutorial round: it lays out fixed gems, lets only the taught swap
 * through at steps 0 to 3, shows a free move at step 5 and plays a speed-meter lesson at step 8.
 * SetStep is the way in; it sets m_step, which the input handlers, Update and OnSwapCompleted then
 * consult. The board does not move on by itself: it reports progress to its host and posts
 * kActionDone, and the step changes when SetStep is called again. InitBoard has to come first,
 * since it places the gems the step table refers to. Update drives the highlight, the repeated
 * hint and the lesson's counters.
 */
#include "game/features/ftue/board/TutorialBoard.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "TavoAppFramework/app/ConnectionLog.h"
#include "TavoAppFramework/core/MessageDispatcher.h"
#include "game/core/api/KruspLogic.h"
#include "game/core/board/Board.h"
#include "game/core/board/BoardPatternConverter.h"
#include "game/core/board/MoveFinder.h"
#include "game/core/clock/BlazingSpeedLogic.h"
#include "game/core/clock/KruspSpeedBonus.h"
#include "game/core/clock/LastHurrahLogic.h"
#include "game/core/clock/TimerLogic.h"
#include "game/core/gems/Gem.h"
#include "game/core/matching/MoveData.h"
#include "game/core/board/SwapData.h"
#include "game/core/specials/MultiplierGemLogic.h"
#include "game/core/support/GemColors.h"
#include "game/core/support/ObjectPool.h"
#include "game/core/tokens/CoinTokenLogic.h"
#include "game/ingame/board/SoundHandler.h"

namespace Tavo {

// Rows from top to bottom, one letter per gem, chosen together with m_steps. Step 0 moves the G at
// row 0, column 5 left beside the Gs of columns 2 and 3. Step 1 moves the R at row 0, column 0
// down onto the Rs of rows 2 and 3. Step 2 moves the P at row 6, column 4 up between the Ps of row
// 5. Changing a letter can leave a step without its match.
const std::array<const char*, 8> TutorialBoard::kLayout = {
    "RWGGBGPP", "OYOYRYOO", "RRPBPRWG", "RYOGPBGR", "WBBYRGWW", "ROPPRPBR", "OOGWPGBO", "GPYGWYYO",
};

namespace {

// The anchors are handed to the host with the animation's name, so that the hand is placed by a
// point that suits its movement.
struct HandAnimation {
    const char* name;
    float anchorX, anchorY;
};

// Indexed by StepInfo's handDirection: 1 left, 2 right, 3 up, 4 down. Entry 0 only fills the place
// of "no direction", which ShowHand refuses. PointAtAMove uses the same numbers, so the order here
// must not change alone.
const HandAnimation kHands[] = {
    {"", 0.5f, 0.5f},
    {"animation_RightToLeft", 0.5f, 0.5f},
    {"animation_LeftToRight", 0.5f, 0.5f},
    {"animation_BottomToTop", 0.5f, 0.5f},
    {"animation_TopToBottom", 0.5f, 1.0f},
};

} // namespace

// With no host given, m_host points at the member m_noHost, so the other methods call it without a
// null check.
TutorialBoard::TutorialBoard(KruspCore::KruspLogic& engine, const TRect<int>& rect, const BoardServices& services,
                             const BoardRoundSetup& setup, ITutorialBoardHost* host)
    : GameBoard(engine, rect, services, setup), m_host(host ? host : &m_noHost), m_dispatcher(services.dispatcher)
{
    // The values are enabled, direction, gem column, gem row, hand row, hand column, in cells;
    // note that the gem's column comes before its row, but the hand's row before its column. Step
    // 0 is thus the gem at row 0, column 5 going left, with the hand at row 0.9, column 5.
    m_steps[0] = {true, 1, 5, 0, 0.9f, 5.0f};
    m_steps[1] = {true, 4, 0, 0, 1.0f, 0.9f};
    m_steps[2] = {true, 3, 4, 6, 6.0f, 4.9f};
    m_steps[3] = {true, 3, 4, 5, 5.0f, 4.9f};
}

TutorialBoard::~TutorialBoard() = default;

void TutorialBoard::InitBoard()
{
    KruspCore::KruspLogic& logic = GetEngine();
    // Coins, multiplier gems and the last hurrah would disturb the scripted matches and their
    // timing. Coins come back at steps 7 and 8.
    logic.GetCoinTokenLogic()->SetCoinsEnabled(false);
    logic.GetMultiplierGemLogic()->SetEnabled(false);
    logic.GetLastHurrahLogic()->SetSetOffEnabled(false);
    // The layout goes through the replay log (logged and applied at the next tick), so that a
    // replay of the round starts from the same board.
    std::string letters;
    for (const char* row : kLayout) letters += row;
    const KruspCore::GemColors colours;
    const KruspCore::BoardPattern layout = KruspCore::BoardPatternConverter(&colours).Convert(letters);
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 8; ++column)
            if (KruspCore::Gem* gem = logic.GetBoard()->GetGem(row, column))
                logic.RecordGemColorChanged(gem, layout[static_cast<size_t>(row)][static_cast<size_t>(column)], -1,
                                            KruspCore::KruspLogic::kModeLogAndApply);
    // One tick applies the recorded colours. Without it SearchStepMove below would look for the
    // step's move among the old colours.
    logic.Update();
    logic.GetTimerLogic()->SetDuration(kRoundTicks);
    // The remaining time is only ever cut here, so time already spent is not given back.
    logic.GetTimerLogic()->SetRemaining(std::min(logic.GetTimerLogic()->GetRemaining(), kRoundTicks));
    SearchStepMove();
    m_highlight = 0;
    SetStartCountdown(-1);
    // Two separate counters start from the same length: the timeout runs in lesson stages 3 to 5,
    // the intro in stage 1.
    m_lessonTimeout = kLessonTicks;
    m_lessonIntroTicks = kLessonTicks;
}

// An empty cell counts as unrest just like an unsettled gem, so input stays closed while gems are
// still to fall in.
bool TutorialBoard::IsAtRest() const
{
    const KruspCore::Board* board = const_cast<TutorialBoard*>(this)->GetEngine().GetBoard();
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 8; ++column) {
            const KruspCore::Gem* gem = board->GetGem(row, column);
            if (!gem || !gem->IsSettled()) return false;
        }
    return true;
}

// While the engine runs, releases pass at any step and presses at any step but 6. While it is
// stopped, mouseUp makes no difference: gems can be moved before step 4 and at step 5 only.
bool TutorialBoard::IsInputOpen(bool mouseUp) const
{
    if (const_cast<TutorialBoard*>(this)->GetEngine().IsRunning())
        return mouseUp || m_step != 6;
    return m_step < 4 || m_step == 5;
}

void TutorialBoard::SearchStepMove()
{
    m_stepMove = {};
    // Outside the scripted steps the gem stays null, which MouseDown, MouseDrag and GoesStepWay
    // read as "any move will do".
    if (m_step < 0 || m_step > 3) return;
    const StepInfo& info = m_steps[static_cast<size_t>(m_step)];
    KruspCore::KruspLogic& logic = GetEngine();
    std::vector<KruspCore::MoveData*> moves;
    logic.GetBoard()->GetMoveFinder()->FindMoves(*logic.GetBoard(), moves);
    for (const KruspCore::MoveData* move : moves) {
        if (!move->gem || move->gem->GetColumn() != static_cast<int>(info.gemColumn) ||
            move->gem->GetRow() != static_cast<int>(info.gemRow))
            continue;
        // The gem of step 1 may have other moves too; only the one going down a row is taught.
        if (m_step == 1 && move->delta.GetY() != 1) continue;
        // The values are copied out, y as the row and x as the column, because the MoveData goes
        // back to the pool below.
        m_stepMove = {move->gem, static_cast<int>(move->target.GetY()), static_cast<int>(move->target.GetX())};
        break;
    }
    logic.GetMovePool()->ReleaseList(moves);
}

// Picks the move to show at step 5, stores it in m_steps[5] for Update and SetStep, and restarts
// the hint's wait. It is called again when that wait runs out, so the choice follows the board as
// it is then.
void TutorialBoard::PointAtAMove()
{
    StepInfo& info = m_steps[5];
    KruspCore::KruspLogic& logic = GetEngine();
    std::vector<KruspCore::MoveData*> moves;
    logic.GetBoard()->GetMoveFinder()->FindMoves(*logic.GetBoard(), moves);
    // The lowest move on the board, the leftmost of a row: the lower rows hold the fixed layout's
    // gems, moved only by the scripted steps' matches, so every new player is shown the same move,
    // away from the message box above the board.
    const KruspCore::MoveData* move = nullptr;
    for (const KruspCore::MoveData* found : moves) {
        // Only moves to a directly adjacent cell can be shown by one of the four hand animations.
        if (!found->gem || std::abs(found->delta.GetX()) + std::abs(found->delta.GetY()) != 1) continue;
        // Row numbers grow downwards. Of moves at row 6, column 0, row 7, column 5 and row 7,
        // column 2, the last is taken.
        if (!move || found->gem->GetRow() > move->gem->GetRow() ||
            (found->gem->GetRow() == move->gem->GetRow() && found->gem->GetColumn() < move->gem->GetColumn()))
            move = found;
    }
    if (move) {
        const float row = static_cast<float>(move->gem->GetRow());
        const float column = static_cast<float>(move->gem->GetColumn());
        // The hand sits where the scripted steps put it: at the edge of the gem it leaves by.
        StepInfo pointed{true, 0, column, row, row, column};
        // Example: a gem at row 6, column 2 leaving to the right gets direction 2 and its hand at
        // row 6.9, column 3.
        if (move->delta.GetX() < 0) {
            pointed.handDirection = 1;
            pointed.handRow = row + 0.9f;
        } else if (move->delta.GetX() > 0) {
            pointed.handDirection = 2;
            pointed.handRow = row + 0.9f;
            pointed.handColumn = column + 1.0f;
        } else if (move->delta.GetY() > 0) {
            pointed.handDirection = 4;
            pointed.handRow = row + 1.0f;
            pointed.handColumn = column + 0.9f;
        } else {
            pointed.handDirection = 3;
            pointed.handColumn = column + 0.9f;
        }
        // Should the board change under them, the arrow and the hand are placed anew.
        const bool moved = !info.enabled || info.gemRow != row || info.gemColumn != column ||
                           info.handDirection != pointed.handDirection;
        // When no free move was stored before, nothing is placed here: SetStep calls ShowHand
        // itself right after this method.
        if (info.enabled && moved) {
            m_host->HideTutorialArrow(*this);
            ShowHand(pointed);
        }
        // Logged on a change only, or the repeated hint would write the same line again and again.
        if (moved) {
            static const char* const kWays[] = {"", "left", "right", "up", "down"};
            ConnectionLog::LogInfo(__LINE__, "FTUE",
                                   "the free move shown: row " + std::to_string(move->gem->GetRow()) + ", column " +
                                       std::to_string(move->gem->GetColumn()) + " " + kWays[pointed.handDirection]);
        }
        info = pointed;
        if (!GetHintView().HasHint(move->gem)) GetHintView().AddHint(move->gem, false);
    } else {
        // With no move left the entry is cleared, so Update neither asks for the arrow nor
        // restricts the hints.
        info = {};
    }
    // The moves are not to be read after this, which is why row, column and direction were taken
    // from them above.
    logic.GetMovePool()->ReleaseList(moves);
    m_hintWait = kHintRepeatTicks;
}

// Tells whether a cell is the neighbour the step's gem must go to. At step 0, with the gem at row
// 0, column 5, only row 0, column 4 passes.
bool TutorialBoard::GoesStepWay(int row, int column) const
{
    const KruspCore::Gem* gem = m_stepMove.gem;
    if (!gem) return true;
    switch (m_step) {
    case 0: return row == gem->GetRow() && column == gem->GetColumn() - 1;
    case 1: return row == gem->GetRow() + 1 && column == gem->GetColumn();
    case 2:
    case 3: return row == gem->GetRow() - 1 && column == gem->GetColumn();
    default: return true;
    }
}

void TutorialBoard::MouseDown(int x, int y, int clickCount)
{
    if (!IsInputOpen(false) || !IsAtRest()) return;
    // The press is kept only once it is accepted; MouseDrag measures its distance from this point.
    m_pressed = true;
    m_pressX = x;
    m_pressY = y;
    KruspCore::Gem* gem = GetGemAtPoint(static_cast<float>(x), static_cast<float>(y));
    KruspCore::Gem* selected = GetSelectState() == 1 ? GetSelectedGem() : nullptr;
    if (gem && m_stepMove.gem) {
        // In a scripted step the first press must be on the taught gem.
        if (!selected && gem != m_stepMove.gem) {
            CancelSelection();
            return;
        }
        // A second press on a neighbour the step does not want is swallowed, and the selection
        // stays, so the player can try the right one at once.
        if (selected && AreDuduAdjacent(gem, selected) && !GoesStepWay(gem->GetRow(), gem->GetColumn()))
            return;
    }
    // Before step 6 a press on a distant gem does not move the selection there.
    if (gem && selected && gem != selected && !AreDuduAdjacent(gem, selected) && m_step < 6)
        return;
    GameBoard::MouseDown(x, y, clickCount);
}

void TutorialBoard::MouseDrag(int x, int y)
{
    KruspCore::Gem* selected = GetSelectedGem();
    if (!m_pressed || !selected || !IsInputOpen(false) || !IsAtRest()) return;
    const int dx = x - m_pressX;
    const int dy = y - m_pressY;
    // The drag counts from half a cell on either axis: with cells of 80 pixels, 39 is ignored and
    // 40 acts.
    if (std::abs(dx) < 0.5f * GetCellWidth() && std::abs(dy) < 0.5f * GetCellHeight()) return;
    if (m_stepMove.gem) {
        int row = selected->GetRow();
        int column = selected->GetColumn();
        // The longer axis decides the direction; a tie goes to the vertical one.
        if (std::abs(dx) > std::abs(dy))
            column += dx > 0 ? 1 : -1;
        else
            row += dy > 0 ? 1 : -1;
        if (selected != m_stepMove.gem || (m_step >= 0 && m_step <= 3 && !GoesStepWay(row, column))) {
            CancelSelection();
            return;
        }
    }
    GameBoard::MouseDrag(x, y);
    // A drag past the threshold ends with the selection dropped, whether it was passed on or
    // refused.
    CancelSelection();
}

void TutorialBoard::MouseUp(int x, int y, int clickCount)
{
    // Cleared even when the release is not passed on, or later motion would still count as a drag.
    m_pressed = false;
    if (IsAtRest() && IsInputOpen(true)) GameBoard::MouseUp(x, y, clickCount);
}

// Taps count from step 4 on. At step 4 the tap itself is the lesson, and its event 6 follows the 2
// to 5 of the scripted swaps.
void TutorialBoard::OnTap()
{
    if (m_step < 4) return;
    OnBoardTap();
    ++m_tapCount;
    if (m_step == 4) m_host->ReportTutorialEvent(6);
}

void TutorialBoard::PostActionDone()
{
    // The board's own dispatcher goes first, then the global one; with neither, the message is
    // dropped.
    QZ::Messaging::Dispatcher* dispatcher = m_dispatcher ? m_dispatcher : QZ::Messaging::GetDispatcher();
    if (dispatcher) dispatcher->Send(kActionDone);
}

void TutorialBoard::OnSwapCompleted(KruspCore::SwapData* swap)
{
    GameBoard::OnSwapCompleted(swap);
    const KruspCore::MoveData* move = swap ? swap->GetMove() : nullptr;
    if (!move || !move->madeMatch) return;  // swapped back: nothing was done
    if (m_step >= 0 && m_step <= 3) {
        // Step 0 reports event 2, step 3 reports event 5.
        m_host->ReportTutorialEvent(2 + m_step);
        PostActionDone();
    } else if (m_step == 5 || m_step == 9 || m_step > 9 || m_step < 0) {
        // Steps 4, 6 and 7 do not answer to a match. At step 8 a match moves the lesson on
        // instead, and the message waits for the full meter.
        PostActionDone();
    } else if (m_step == 8 && !m_lessonDone && m_lessonStage >= 3 && m_lessonStage <= 5) {
        AdvanceLesson();
    }
}

void TutorialBoard::PlayGameMusic()
{
    SoundHandler::GetInstance().SetMusic(SoundHandler::kMenuMusic);
}

void TutorialBoard::OnBlazingSpeedEnded()
{
    GameBoard::OnBlazingSpeedEnded();
    // Back to the lesson's first stage that counts matches, with points and meter empty.
    // m_lessonDone is left as it is, so a finished lesson does not start over.
    m_lessonStage = 3;
    GetEngine().GetSpeedBonus()->SetSpeedPoints(0);
    GetEngine().GetBlazingSpeedLogic()->SetProgress(0.0f);
}

void TutorialBoard::Update()
{
    GameBoard::Update();
    if (IsAtRest() && m_step >= 0 && m_step <= 5) {
        // Fades in by 10 an update and jumps to the maximum after 190, so that the equality test
        // below is sure to be met; from 0 this takes 20 updates.
        m_highlight = m_highlight + 10 > 190 ? kMaxHighlight : m_highlight + 10;
        const StepInfo& info = m_steps[static_cast<size_t>(m_step)];
        if (m_highlight == kMaxHighlight && info.enabled)
            m_host->ShowTutorialArrow(*this, info.handDirection, info.gemColumn, info.gemRow);
    } else {
        m_highlight = m_highlight < 10 ? 0 : m_highlight - 10;
    }
    // The free move's hint flashes again while the player has not made it.
    if (m_step == 5 && IsAtRest() && --m_hintWait <= 0) PointAtAMove();
    // Its brackets are the only ones: the hint lesson's tap asks for a hint of its own as the
    // lesson moves on, which would point elsewhere than the hand.
    const StepInfo& free = m_steps[5];
    if (m_step == 5 && free.enabled)
        GetHintView().KeepOnlyHintOf(
            GetEngine().GetBoard()->GetGem(static_cast<int>(free.gemRow), static_cast<int>(free.gemColumn)));
    if (m_step == 8 && GetEngine().IsRunning()) UpdateLesson();
}

void TutorialBoard::UpdateLesson()
{
    // A paused application holds the intro and the timeout where they are.
    if (m_host->IsAppPaused()) return;
    if (m_lessonStage == 1 && --m_lessonIntroTicks <= 0) AdvanceLesson();
    // Handled before the timeout, so a meter filled on the last tick is reported now, once, and
    // the lesson stands at its final stage.
    if (m_meterFullPending) {
        m_meterFullPending = false;
        m_lessonStage = 6;
        if (!m_lessonDone) {
            m_lessonDone = true;
            PostActionDone();
        }
        return;
    }
    if (m_lessonDone) return;
    if (m_lessonStage >= 3 && m_lessonStage <= 5) --m_lessonTimeout;
    // A player who makes too few matches gets the full meter anyway, so the lesson cannot get
    // stuck.
    if (m_lessonTimeout <= 0) {
        GetEngine().GetBlazingSpeedLogic()->SetProgress(1.0f);
        GetEngine().GetSpeedBonus()->SetSpeedPoints(1000);
        m_meterFullPending = true;
    }
}

// Moves the lesson one stage on. After the intro, stage 1 runs through 2 to 3 in one call; then
// three matches lead through 4 (700 points) and 5 (1000 points, meter at 0.4) to 6 (meter full).
// Stage 6 is final.
void TutorialBoard::AdvanceLesson()
{
    if (m_lessonStage == 6) return;
    ++m_lessonStage;
    KruspCore::KruspLogic& logic = GetEngine();
    switch (m_lessonStage) {
    case 2:
        PostActionDone();
        // Stage 2 only announces the end of the intro; it has nothing to wait for.
        AdvanceLesson();
        break;
    case 4: logic.GetSpeedBonus()->SetSpeedPoints(700); break;
    case 5:
        logic.GetSpeedBonus()->SetSpeedPoints(1000);
        logic.GetBlazingSpeedLogic()->SetProgress(0.4f);
        break;
    case 6:
        logic.GetBlazingSpeedLogic()->SetProgress(1.0f);
        logic.GetSpeedBonus()->SetSpeedPoints(1000);
        m_meterFullPending = true;  // the full meter's message follows on the next tick
        break;
    default: break;
    }
}

void TutorialBoard::ShowHand(const StepInfo& info)
{
    // Also keeps the index within kHands; an entry without a direction shows no hand.
    if (info.handDirection < 1 || info.handDirection > 4) return;
    const HandAnimation& hand = kHands[info.handDirection];
    const WidgetPoint origin = GetAbsPos();
    // Turns cells into whole pixels. With the board at 20, 100 and cells of 80, step 0's hand
    // comes to x 420, y 172.
    m_host->ShowTipHand(hand.name, std::trunc(static_cast<float>(origin.x) + GetCellWidth() * info.handColumn),
                        std::trunc(static_cast<float>(origin.y) + GetCellHeight() * info.handRow), hand.anchorX, hand.anchorY,
                        2.0f * GetCellHeight());
}

void TutorialBoard::SetStep(int32_t step)
{
    // Set first, because SearchStepMove reads it. Likewise PointAtAMove must fill m_steps[5]
    // before ShowHand uses that entry below.
    m_step = step;
    SearchStepMove();
    // The arrow points at the gem of its own step only: the next step shows it again, re-placed.
    m_host->HideTutorialArrow(*this);
    // The free move after the hint lesson is any move: the board shows one, as the hint would,
    // so that a new player is not left looking at a stopped clock.
    if (step == 5) PointAtAMove();
    KruspCore::KruspLogic& logic = GetEngine();
    // Other step numbers have no entry to show, but are still stored and tracked.
    if (step >= 0 && step <= 9) ShowHand(m_steps[static_cast<size_t>(step)]);
    switch (step) {
    case 0:
        logic.GetTimerLogic()->SetDuration(kRoundTicks);
        logic.GetTimerLogic()->SetRemaining(std::min(logic.GetTimerLogic()->GetRemaining(), kRoundTicks));
        if (logic.IsRunning()) SetLogicBlocked(false);
        break;
    case 7:
        SetLogicBlocked(true);
        logic.GetCoinTokenLogic()->SetCoinsEnabled(true);
        break;
    case 8:
        // The lesson gets its full time whatever was left, unlike step 0, which only shortens it.
        logic.GetTimerLogic()->SetDuration(kLessonRoundTicks);
        logic.GetTimerLogic()->SetRemaining(kLessonRoundTicks);
        // During the lesson AdvanceLesson and UpdateLesson set points and meter themselves; both
        // features are enabled again at step 9.
        logic.GetBlazingSpeedLogic()->SetMeterEnabled(false);
        logic.GetSpeedBonus()->SetEnabled(false);
        logic.GetBlazingSpeedLogic()->SetLength(1000);
        logic.GetCoinTokenLogic()->SetCoinsEnabled(true);
        // Starts the intro that UpdateLesson counts down.
        m_lessonStage = 1;
        break;
    case 9:
        logic.GetBlazingSpeedLogic()->Start();
        logic.GetBlazingSpeedLogic()->SetMeterEnabled(true);
        logic.GetSpeedBonus()->SetEnabled(true);
        break;
    default: break;
    }
    m_host->TrackStep(step);
}

} // namespace Tavo
