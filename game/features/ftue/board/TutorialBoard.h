#pragma once

// The board of the scripted first rounds. It plays a real round on the rules core with these
// differences: it starts from one fixed 8 x 8 layout, with coin tokens, multiplier dudu and the
// last hurrah off and a 30-second clock that does not run until a step starts it; a step number
// set by the tutorial flows decides which input is accepted and which single move the player may
// make; finished steps are reported as message 62; and a scripted blazing-speed lesson replaces
// the automatic meter in step 8. In step 5, the free move after the hint lesson, the board shows a
// possible move itself (the hand, the arrow and the hint's flash, again while the player waits).
//
// The fixed layout is written into the round's replay log like any recolouring, so a tutorial
// round replays like any other.

#include <array>
#include <cstdint>
#include <string>

#include "game/ingame/board/GameBoard.h"

namespace Tavo {

// What the tutorial board asks of the screen around it; the application's host implements each.
class ITutorialBoardHost {
public:
    virtual ~ITutorialBoardHost() = default;
    // The overlay's hand animation at a framework point (whole pixels of the framework screen, y
    // down), with its anchor and size.
    virtual void ShowTipHand(const std::string& animation, float x, float y, float anchorX, float anchorY,
                             float size) = 0;
    // The game screen's tutorial arrow at the step's gem (cell `column`, `row`; `direction` as the
    // step's hand), made visible when it is hidden; asked on every tick the step's mask is full.
    virtual void ShowTutorialArrow(GameBoard& board, int32_t direction, float column, float row) = 0;
    // The arrow of the step before hidden (a new step began).
    virtual void HideTutorialArrow(GameBoard& board) = 0;
    // Tutorial events 2 to 6 of the metrics report.
    virtual void ReportTutorialEvent(int32_t type) = 0;
    // The step telemetry (event 3647).
    virtual void TrackStep(int32_t step) = 0;
    virtual bool IsAppPaused() = 0;
};

class TutorialBoard : public GameBoard {
public:
    static constexpr int32_t kRoundTicks = 3000;
    static constexpr int32_t kLessonRoundTicks = 6000;
    static constexpr int32_t kLessonTicks = 1500;
    static constexpr int32_t kMaxHighlight = 200;
    static constexpr int32_t kActionDone = 62;
    // Ticks between the flashes of the free move's hint while the player waits.
    static constexpr int32_t kHintRepeatTicks = 250;
    // Row 0 at the top; letters as the gem colours (R 1 ... W 7).
    static const std::array<const char*, 8> kLayout;

    struct StepInfo {
        bool enabled = false;
        int32_t handDirection = 0;  // 1 right to left, 2 left to right, 3 bottom to top, 4 top to bottom
        float gemColumn = 0, gemRow = 0;
        float handRow = 0, handColumn = 0;
    };

    TutorialBoard(KruspCore::KruspLogic& engine, const TRect<int>& rect, const BoardServices& services,
                  const BoardRoundSetup& setup, ITutorialBoardHost* host = nullptr);
    ~TutorialBoard() override;

    // Starts the round on the fixed layout (after the base's NewGame); called once.
    void InitBoard();
    void SetStep(int32_t step);

    void Update() override;
    void MouseDown(int x, int y, int clickCount) override;
    void MouseDrag(int x, int y) override;
    void MouseUp(int x, int y, int clickCount) override;
    void OnSwapCompleted(KruspCore::SwapData* swap) override;
    void OnBlazingSpeedEnded() override;
    // The scripted first games play under the menus' music, and their swaps are silent.
    void PlayGameMusic() override;
    void PostSwapStartSound() override {}
    // Idle-board taps count from step 4 on; earlier they are ignored.
    void OnTap();

    int32_t GetStep() const { return m_step; }
    int32_t GetHighlight() const { return m_highlight; }
    TutorialHighlight GetTutorialHighlight() const override { return {m_step, m_highlight}; }
    int32_t GetLessonStage() const { return m_lessonStage; }
    int32_t GetTapCount() const { return m_tapCount; }
    // The move the current step asks for: the gem and the cell it must move into; null gem when the
    // step asks for none (any swap is then accepted).
    struct StepMove {
        KruspCore::Gem* gem = nullptr;
        int row = -1, column = -1;
    };
    const StepMove& GetStepMove() const { return m_stepMove; }
    // Whether input is accepted now (mouseUp: the release, which is accepted whenever play runs).
    bool IsInputOpen(bool mouseUp) const;
    bool IsAtRest() const;

private:
    void SearchStepMove();
    // Step 5: points the step's record at the lowest possible move and flashes its gem.
    void PointAtAMove();
    // The overlay's hand of a step record that has one.
    void ShowHand(const StepInfo& info);
    void AdvanceLesson();
    void UpdateLesson();
    void PostActionDone();
    // Whether moving the step's gem into (row, column) goes the step's way.
    bool GoesStepWay(int row, int column) const;

    // The host of a board given none (a board on no screen): nothing to show or report to.
    struct NoHost final : ITutorialBoardHost {
        void ShowTipHand(const std::string&, float, float, float, float, float) override {}
        void ShowTutorialArrow(GameBoard&, int32_t, float, float) override {}
        void HideTutorialArrow(GameBoard&) override {}
        void ReportTutorialEvent(int32_t) override {}
        void TrackStep(int32_t) override {}
        bool IsAppPaused() override { return false; }
    };
    NoHost m_noHost;
    ITutorialBoardHost* m_host;
    QZ::Messaging::Dispatcher* m_dispatcher;
    bool m_meterFullPending = false;
    int32_t m_step = -1;
    int32_t m_lessonStage = 0;
    StepMove m_stepMove;
    int32_t m_highlight = 0;
    std::array<StepInfo, 10> m_steps{};
    int32_t m_lessonTimeout = kLessonTicks;
    int32_t m_lessonIntroTicks = kLessonTicks;
    bool m_lessonDone = false;
    int32_t m_tapCount = 0;
    int32_t m_hintWait = 0;
    bool m_pressed = false;
    int m_pressX = 0, m_pressY = 0;
};

} // namespace Tavo
