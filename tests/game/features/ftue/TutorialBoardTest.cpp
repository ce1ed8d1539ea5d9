// The scripted tutorial board on the headless board: the fixed layout, the step gate, the action
// messages, the blazing-speed lesson, and a whole tutorial round replayed from its log.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "game/core/board/Board.h"
#include "game/core/board/MoveFinder.h"
#include "game/core/clock/BlazingSpeedLogic.h"
#include "game/core/gems/Gem.h"
#include "game/core/matching/MoveData.h"
#include "game/core/replay/ReplayDocument.h"
#include "game/core/scoring/KruspScoreKeeper.h"
#include "game/features/ftue/board/TutorialBoard.h"
#include "game/ingame/board/SoundHandler.h"
#include "tests/game/ingame/IngameTestDoubles.h"

namespace {

class RecordingTutorialHost : public Tavo::ITutorialBoardHost {
public:
    void ShowTipHand(const std::string& animation, float x, float y, float, float, float) override
    {
        hands.push_back(animation);
        points.emplace_back(x, y);
    }
    void ShowTutorialArrow(Tavo::GameBoard&, int32_t direction, float column, float row) override
    {
        ++arrows;
        arrowAt = {direction, column, row};
    }
    void HideTutorialArrow(Tavo::GameBoard&) override { ++hides; }
    void ReportTutorialEvent(int32_t type) override { events.push_back(type); }
    void TrackStep(int32_t step) override { steps.push_back(step); }
    bool IsAppPaused() override { return false; }
    std::vector<std::string> hands;
    std::vector<std::pair<float, float>> points;
    std::vector<int32_t> events;
    std::vector<int32_t> steps;
    int arrows = 0;
    int hides = 0;
    std::tuple<int32_t, float, float> arrowAt;
};

class ActionCounter : public QZ::Messaging::IHandler {
public:
    explicit ActionCounter(QZ::Messaging::Dispatcher& dispatcher) { dispatcher.Subscribe(this, 62); }
    bool HandleMessage(int32_t, void*) override
    {
        ++count;
        return true;
    }
    int count = 0;
};

class TutorialBoardTest : public ::testing::Test {
protected:
    TutorialBoardTest() : engine(IngameTest::MakeBoardEngine(6000)), actions(services.dispatcher)
    {
        Tavo::BoardRoundSetup setup;
        setup.tutorial = true;
        setup.seed = 77;
        board = std::make_unique<Tavo::TutorialBoard>(*engine, Tavo::TRect<int>{0, 0, 640, 640}, services.Services(),
                                                      setup, &host);
        board->InitBoard();
    }

    void Ticks(int n)
    {
        for (int i = 0; i < n && !board->HasHandedOver(); ++i) board->Update();
    }
    // Ticks until a swap asked for has run and the board is at rest again (at most n more).
    void Settle(int n = 400)
    {
        Ticks(60);
        for (int i = 0; i < n && !board->IsAtRest(); ++i) board->Update();
        Ticks(2);
    }
    // A drag from the centre of (row, column) by (dRow, dColumn) cells.
    void Drag(int row, int column, int dRow, int dColumn)
    {
        const int x = static_cast<int>((column + 0.5f) * 80);
        const int y = static_cast<int>((row + 0.5f) * 80);
        board->MouseDown(x, y, 1);
        board->MouseDrag(x + dColumn * 60, y + dRow * 60);
        board->MouseUp(x + dColumn * 60, y + dRow * 60, 1);
    }
    int Colour(int row, int column) { return engine->GetBoard()->GetGem(row, column)->GetColor(); }
    std::string Row(int row)
    {
        std::string letters;
        for (int column = 0; column < 8; ++column) letters += " ROYGBPW"[Colour(row, column)];
        return letters;
    }

    std::unique_ptr<KruspCore::KruspLogic> engine;
    IngameTest::RecordingServices services;
    RecordingTutorialHost host;
    ActionCounter actions;
    std::unique_ptr<Tavo::TutorialBoard> board;
};

TEST_F(TutorialBoardTest, StartsOnTheFixedLayoutWithAStoppedThirtySecondClock)
{
    for (int row = 0; row < 8; ++row) EXPECT_EQ(Row(row), Tavo::TutorialBoard::kLayout[static_cast<size_t>(row)]);
    EXPECT_EQ(engine->GetTimerLogic()->GetRemaining(), 3000);
    Ticks(400);
    EXPECT_EQ(engine->GetTimerLogic()->GetRemaining(), 3000);
    EXPECT_FALSE(engine->IsRunning());
    for (const std::string& sound : services.sound.log) EXPECT_NE(sound, "play_go");
    EXPECT_EQ(board->GetHighlight(), 0);  // no step yet
}

TEST_F(TutorialBoardTest, StepZeroTakesOnlyItsOwnMove)
{
    Ticks(100);
    board->SetStep(0);
    EXPECT_EQ(host.hands, std::vector<std::string>({"animation_RightToLeft"}));
    ASSERT_NE(board->GetStepMove().gem, nullptr);
    EXPECT_EQ(board->GetStepMove().column, 4);
    Drag(0, 5, 0, 1);  // the right gem the wrong way
    Drag(3, 3, 0, 1);  // another gem
    Settle();
    EXPECT_EQ(Row(0), "RWGGBGPP");
    EXPECT_EQ(actions.count, 0);
    Drag(0, 5, 0, -1);
    Settle();
    EXPECT_EQ(actions.count, 1);
    EXPECT_EQ(host.events, std::vector<int32_t>({2}));
    Ticks(30);
    EXPECT_EQ(board->GetHighlight(), Tavo::TutorialBoard::kMaxHighlight);
    EXPECT_GT(host.arrows, 0);
    EXPECT_EQ(host.arrowAt, std::make_tuple(1, 5.0f, 0.0f));  // step 0's gem, its hand's direction
    EXPECT_EQ(host.hides, 1);

    board->SetStep(1);
    EXPECT_EQ(host.hides, 2);
    ASSERT_NE(board->GetStepMove().gem, nullptr);
    Drag(0, 0, 1, 0);
    Settle();
    EXPECT_EQ(actions.count, 2);
    EXPECT_EQ(host.events, std::vector<int32_t>({2, 3}));
    EXPECT_EQ(host.steps, std::vector<int32_t>({0, 1}));
}

// The first games play under the menus' music, and a swap the player begins makes no sound there
// (an ordinary board plays the game's music and "play_start_rotate").
TEST_F(TutorialBoardTest, TheTutorialPlaysMenuMusicAndItsSwapsAreSilent)
{
    board->RefreshMusicAndCounters();
    EXPECT_EQ(Tavo::SoundHandler::GetInstance().GetSelection(), Tavo::SoundHandler::kMenuMusic);
    Ticks(100);
    board->SetStep(0);
    Drag(0, 5, 0, -1);
    Settle();
    ASSERT_EQ(actions.count, 1) << "the step's swap ran";
    for (const std::string& sound : services.sound.log) EXPECT_NE(sound, "play_start_rotate");
}

// The hand stands at the step's cell on the screen: the board's place plus its cells (step 0:
// column 5, row 0.9, cells of 80 pixels).
TEST_F(TutorialBoardTest, TheHandStandsAtTheStepsCellOnTheScreen)
{
    board->SetStep(0);
    board->Resize(40, 100, 640, 640);
    board->SetStep(0);
    ASSERT_EQ(host.points.size(), 2u);
    EXPECT_EQ(host.points[0], std::make_pair(400.0f, 72.0f));
    EXPECT_EQ(host.points[1], std::make_pair(440.0f, 172.0f));
}

// The free move after the hint lesson: the board shows the lowest possible move (its hand, the
// arrow at its gem once the highlight is full, the hint's flash on the gem), and that move ends
// the step.
TEST_F(TutorialBoardTest, StepFivePointsAtAMoveThatEndsIt)
{
    Ticks(100);
    board->SetStep(5);
    Ticks(30);
    ASSERT_GT(host.arrows, 0);
    const auto [direction, column, row] = host.arrowAt;
    ASSERT_GE(direction, 1);
    ASSERT_LE(direction, 4);
    const char* const hands[] = {"", "animation_RightToLeft", "animation_LeftToRight", "animation_BottomToTop",
                                 "animation_TopToBottom"};
    EXPECT_EQ(host.hands, std::vector<std::string>({hands[direction]}));
    const int r = static_cast<int>(row), c = static_cast<int>(column);
    EXPECT_TRUE(board->GetHintView().HasHint(engine->GetBoard()->GetGem(r, c)));
    // No possible move stands lower on the board.
    std::vector<KruspCore::MoveData*> moves;
    engine->GetBoard()->GetMoveFinder()->FindMoves(*engine->GetBoard(), moves);
    int lowest = -1;
    for (const KruspCore::MoveData* move : moves)
        if (move->gem) lowest = std::max(lowest, move->gem->GetRow());
    engine->GetMovePool()->ReleaseList(moves);
    EXPECT_EQ(r, lowest);
    const int dRow[] = {0, 0, 0, -1, 1};
    const int dColumn[] = {0, -1, 1, 0, 0};
    Drag(r, c, dRow[direction], dColumn[direction]);
    Settle();
    EXPECT_EQ(actions.count, 1);
}

TEST_F(TutorialBoardTest, StepSixTakesNoPresses)
{
    board->SetStep(6);
    Drag(0, 5, 0, -1);
    Settle();
    EXPECT_EQ(Row(0), "RWGGBGPP");
    board->SetStep(7);  // the round runs
    EXPECT_TRUE(engine->IsRunning());
    Ticks(50);
    EXPECT_LT(engine->GetTimerLogic()->GetRemaining(), 3000);
}

TEST_F(TutorialBoardTest, SpeedLessonPostsItsTwoActionsOnce)
{
    board->SetStep(7);
    board->SetStep(8);
    EXPECT_EQ(engine->GetTimerLogic()->GetRemaining(), 6000);
    Ticks(Tavo::TutorialBoard::kLessonTicks + 5);
    EXPECT_EQ(actions.count, 1);  // the introduction is over
    EXPECT_EQ(board->GetLessonStage(), 3);
    Ticks(Tavo::TutorialBoard::kLessonTicks + 5);
    EXPECT_EQ(actions.count, 2);  // the meter filled by itself
    EXPECT_EQ(board->GetLessonStage(), 6);
    Ticks(100);
    EXPECT_EQ(actions.count, 2);
    EXPECT_FLOAT_EQ(engine->GetBlazingSpeedLogic()->GetProgress(), 1.0f);
}

// The first tutorial round played through its four scripted moves and then to its end; its log
// replays on an ordinary board in replay mode to the same score.
TEST_F(TutorialBoardTest, ATutorialRoundReplaysLikeAnyOther)
{
    const int moves[4][4] = {{0, 5, 0, -1}, {0, 0, 1, 0}, {6, 4, -1, 0}, {5, 4, -1, 0}};
    for (int step = 0; step < 4; ++step) {
        board->SetStep(step);
        Settle();
        Drag(moves[step][0], moves[step][1], moves[step][2], moves[step][3]);
        Settle();
        EXPECT_EQ(actions.count, step + 1) << "step " << step;
    }
    const int32_t startTick = board->GetTickCount();
    board->SetStep(7);
    for (int tick = 0; tick < 20000 && !board->HasHandedOver(); ++tick) {
        if (tick % 9 == 0) IngameTest::TouchFirstMove(*board);
        if (board->IsTimeUp()) services.sound.EndEvents();
        board->Update();
    }
    ASSERT_TRUE(board->HasHandedOver());
    const int64_t score = engine->GetScoreKeeper()->GetTotal();
    EXPECT_GT(score, 0);
    const std::string log = KruspCore::ReplayDocument::FromEngine(*engine).ToJson();

    auto replayEngine = IngameTest::MakeBoardEngine(6000);
    KruspCore::ReplayDocument document;
    std::string error;
    ASSERT_TRUE(KruspCore::ReplayDocument::Parse(log, document, error)) << error;
    ASSERT_TRUE(document.LoadInto(*replayEngine, error)) << error;
    IngameTest::RecordingServices replayServices;
    Tavo::BoardRoundSetup replaySetup;
    replaySetup.replay = true;
    replaySetup.replayScore = score;
    replaySetup.tutorial = true;
    Tavo::TutorialBoard replay(*replayEngine, {0, 0, 640, 640}, replayServices.Services(), replaySetup);
    replay.InitBoard();
    for (int tick = 0; tick < 30000 && !replay.HasHandedOver(); ++tick) {
        if (replay.GetTickCount() == startTick) replay.SetStep(7);
        if (replay.IsTimeUp()) replayServices.sound.EndEvents();
        replay.Update();
    }
    ASSERT_TRUE(replay.HasHandedOver());
    EXPECT_EQ(replayEngine->GetScoreKeeper()->GetTotal(), score);
}

} // namespace
