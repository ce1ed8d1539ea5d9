// The round's screen: the board it makes (and remakes), the hint message, mouse swaps reaching the
// board through the widget tree, the stop message at its end and the tutorial highlight.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TavoAppFramework/app/TouchRecord.h"
#include "TavoAppFramework/graphics/Graphics.h"
#include "TavoAppFramework/graphics/MemoryImage.h"
#include "TavoAppFramework/widgets/WidgetManager.h"
#include "game/core/board/Board.h"
#include "game/core/board/MoveFinder.h"
#include "game/core/gems/Gem.h"
#include "game/core/matching/MoveData.h"
#include "game/core/raregems/boardside/NullRareGemLogic.h"
#include "game/core/raregems/boardside/RareGemLogicFactory.h"
#include "game/core/support/ObjectPool.h"
#include "game/ingame/board/SoundHandler.h"
#include "game/ingame/view/GameScreen.h"
#include "tests/game/ingame/IngameTestDoubles.h"

namespace GameScreenTesting {
namespace {

// Stores the id of each message it is handed, ignores the payload and answers true. A test that
// compares the whole list therefore checks how often a message came as well as that it came.
class StopListener : public QZ::Messaging::IHandler {
public:
    bool HandleMessage(int32_t id, void*) override {
        received.push_back(id);
        return true;
    }
    std::vector<int32_t> received;
};

// Holds what a screen is built from. The setup keeps raw pointers to the engine and the picture
// source, so the fixture must stay where it was made and outlive the screen. Tests declare it
// first for that reason, and fill in their hooks before building the screen.
struct ScreenFixture {
    ScreenFixture() {
        engine = IngameTest::MakeBoardEngine(3000);
        setup.services = services.Services();
        setup.engine = engine.get();
        setup.images = &pictures;
        setup.round.seed = 777;
    }
    IngameTest::RecordingServices services;
    Tavo::OwnedImageSource pictures;
    std::unique_ptr<KruspCore::KruspLogic> engine;
    Tavo::GameScreenSetup setup;
};

// Ticks the screen's board until the grid has settled and play has begun.
bool SettleBoard(Tavo::GameBoard& board, KruspCore::KruspLogic& engine) {
    for (int i = 0; i < 3000; ++i) {
        board.UpdateStep();
        // The state is read after each tick, and i > 320 sets a floor: a board that is ready on
        // its first tick is still reported settled only after 322 updates. After 3000 updates
        // without success the answer is false, which the caller asserts on.
        if (engine.IsRunning() && engine.IsBoardReady() && engine.GetBoard()->AreAllDuduIdle() && i > 320) return true;
    }
    return false;
}

TEST(GameScreenTest, ASecondBoardReplacesTheFirstAndTakesTheCellSize) {
    ScreenFixture f;
    bool opened = false;
    // The flag turns true only if the hook runs while the screen has no board, so the check right
    // after construction covers both the call and its moment.
    f.setup.openDisplay = [&](Tavo::GameScreen& screen) { opened = screen.GetBoard() == nullptr; };
    Tavo::GameScreen screen(f.setup, false);
    EXPECT_TRUE(opened);
    EXPECT_FALSE(screen.OnMessage("msg_hint"));  // nothing to hint on yet

    screen.CreateBoard({10, 20, 400, 320});
    Tavo::GameBoard* first = screen.GetBoard();
    ASSERT_NE(first, nullptr);
    // The board is eight cells each way, so 400 x 320 gives 400 / 8 = 50 by 320 / 8 = 40. Unequal
    // sides show that width and height are divided separately.
    EXPECT_FLOAT_EQ(first->GetCellWidth(), 50.0f);
    EXPECT_FLOAT_EQ(first->GetCellHeight(), 40.0f);
    EXPECT_EQ(screen.GetTipBobAmplitude(), 37);  // 50 x 3 x 0.25, truncated

    screen.CreateBoard({0, 0, 512, 512});
    // The pointer to the first board is not used from here on, because that board has been
    // replaced. The child count below shows that it went.
    Tavo::GameBoard* second = screen.GetBoard();
    EXPECT_NE(second, nullptr);
    EXPECT_EQ(screen.GetBoard(), second);
    EXPECT_TRUE(screen.HasWidget(second));
    EXPECT_EQ(screen.GetChildren().size(), 1u);  // the first board left the screen
    // The amplitude follows the new cell width: 512 / 8 = 64, and 64 x 3 x 0.25 = 48 with nothing
    // to truncate.
    EXPECT_EQ(screen.GetTipBobAmplitude(), 48);

    EXPECT_FALSE(screen.OnMessage("msg_other"));
    EXPECT_TRUE(screen.OnMessage("msg_hint"));
    // The cooldown is read from the second board, so the hint has to reach the current board and
    // not the one it replaced.
    EXPECT_EQ(second->GetTapCooldown(), Tavo::GameBoard::kHintCooldownTicks);
    EXPECT_FALSE(screen.OnBackButton());
}

// A board the screen has made switches the music to the game's, once; the token counter shows the
// count the board holds.
TEST(GameScreenTest, AMadeBoardSwitchesToTheGameMusicAndShowsItsTokenCount) {
    ScreenFixture f;
    IngameTest::RecordingSound music;
    Tavo::SoundHandler& handler = Tavo::SoundHandler::GetInstance();
    // The handler is a singleton shared by the whole test program, so music chosen earlier could
    // still be selected. Stopping it gives a known start, and clearing the log drops anything
    // written while the recorder was being attached.
    handler.StopMusic();
    handler.SetSound(&music);
    music.log.clear();
    {
        Tavo::GameScreen screen(f.setup, false);
        screen.CreateBoard({0, 0, 400, 400});
        EXPECT_EQ(handler.GetSelection(), Tavo::SoundHandler::kGameMusic);
        EXPECT_EQ(music.log, (std::vector<std::string>{"play_music_switch_container", "set_switch_music_game"}));
        EXPECT_EQ(screen.GetBoard()->GetDisplayedTokensText(), L"0");
        screen.CreateBoard({0, 0, 400, 400});
        EXPECT_EQ(music.log.size(), 2u) << "the game music is already playing";
    }
    // The handler outlives the local recorder, so it must let go of it before the test returns or
    // it would be left with a dangling pointer. The screen is already gone by now, as its block
    // has closed.
    handler.StopMusic();
    handler.SetSound(nullptr);
}

TEST(GameScreenTest, TheDisplaysPointsAndTheCoinStripReachEveryBoard) {
    ScreenFixture f;
    auto strip = std::make_shared<Tavo::MemoryImage>();
    strip->Create(64, 8);
    f.pictures.Add(Tavo::BoardArt::kCoinStrip, strip);
    Tavo::HudBoardPoints points;
    // All seven values differ, so a point handed to the wrong setter fails a check instead of
    // passing by chance.
    points.coinTargetX = 51;
    points.coinTargetY = -165;
    points.coinArcHeight = 180;
    points.coinSourceX = -10;
    points.coinSourceY = -60;
    points.timerX = 515;
    points.timerY = -150;
    Tavo::GameScreen screen(f.setup, false);
    screen.CreateBoard({0, 0, 400, 400});
    Tavo::GameBoard* before = screen.GetBoard();
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(before->GetCoinStrip(), strip.get());
    // Until the display places them, coins and tokens fly to the middle of the top edge.
    EXPECT_FLOAT_EQ(before->GetCoinTargetX(), 200.0f);
    // The default comes from the board's width: 400 / 2 = 200.
    EXPECT_EQ(before->GetTimerPointX(), 200);
    // Run on both boards with the same expectations, so old and new must agree on the strip as
    // well as on each point.
    auto expectPlaced = [&](const Tavo::GameBoard& board) {
        EXPECT_EQ(board.GetCoinStrip(), strip.get());
        EXPECT_FLOAT_EQ(board.GetCoinTargetX(), 51.0f);
        EXPECT_FLOAT_EQ(board.GetCoinTargetY(), -165.0f);
        EXPECT_FLOAT_EQ(board.GetCoinArcHeight(), 180.0f);
        EXPECT_FLOAT_EQ(board.GetCoinSourceX(), -10.0f);
        EXPECT_FLOAT_EQ(board.GetCoinSourceY(), -60.0f);
        EXPECT_EQ(board.GetTimerPointX(), 515);
        EXPECT_EQ(board.GetTimerPointY(), -150);
    };
    // The board that is there takes the points, and so does one made later.
    screen.PlaceBoardPoints(points);
    expectPlaced(*before);
    // The points are not placed again, so the screen has to have kept them. The new width would
    // put the default target at 512 / 2 = 256, which cannot be mistaken for the placed 51.
    screen.CreateBoard({0, 0, 512, 512});
    ASSERT_NE(screen.GetBoard(), nullptr);
    expectPlaced(*screen.GetBoard());
}

TEST(GameScreenTest, EndingTheScreenStopsTheDisplayAndClearsTheSceneName) {
    ScreenFixture f;
    StopListener stop;
    // Subscribed before the screen exists, because the message is sent when the screen is
    // destroyed at the end of the block below.
    f.services.dispatcher.Subscribe(&stop, Tavo::GameScreen::kMsgStopDisplay);
    {
        Tavo::GameScreen screen(f.setup, true);
        EXPECT_TRUE(screen.IsReplay());
        screen.CreateBoard({0, 0, 256, 256});
    }
    EXPECT_EQ(stop.received, std::vector<int32_t>{Tavo::GameScreen::kMsgStopDisplay});
    const auto& keys = f.services.tracking.crashKeys;
    // Only the first and last entries are compared, so other crash keys may be written in between.
    // The size check keeps front and back from being the same entry.
    ASSERT_GE(keys.size(), 2u);
    EXPECT_EQ(keys.front(), (std::pair<std::string, std::string>{"DoveravoziSceneName", "GameScreen"}));
    EXPECT_EQ(keys.back(), (std::pair<std::string, std::string>{"DoveravoziSceneName", ""}));
}

// Mouse input in screen pixels through the widget manager, as the window delivers it.
class ScreenInput {
public:
    explicit ScreenInput(Tavo::WidgetManager& manager) : mManager(manager) {}
    void Down(int x, int y) { Send(&Tavo::WidgetManager::TouchBegan, x, y); }
    void Move(int x, int y) { Send(&Tavo::WidgetManager::TouchMoved, x, y); }
    void Up(int x, int y) { Send(&Tavo::WidgetManager::TouchEnded, x, y); }

private:
    // Passes one touch to the given phase method. The id is the same on each call, so a press, its
    // moves and its release belong together. The previous position equals the current one, so a
    // drag shows only in the difference between calls. The record lives on the stack and is gone
    // once the call returns.
    void Send(void (Tavo::WidgetManager::*phase)(Tavo::TouchRecord*), int x, int y) {
        Tavo::TouchRecord touch;
        touch.id = 1;
        touch.x = x;
        touch.y = y;
        touch.previousX = x;
        touch.previousY = y;
        (mManager.*phase)(&touch);
    }
    Tavo::WidgetManager& mManager;
};

TEST(GameScreenTest, DragAndTwoClicksSwapThroughTheBoard) {
    struct Case {
        const char* name;
        bool drag;
    };
    // Each way of swapping gets a new fixture, since a played swap changes the grid and the score
    // that the next case would start from.
    for (const Case& c : {Case{"drag", true}, Case{"two clicks", false}}) {
        SCOPED_TRACE(c.name);
        ScreenFixture f;
        Tavo::WidgetManager manager;
        // Both rectangles are the same, so input positions need no scaling and screen pixels can
        // be used directly.
        manager.SetScreenRects({0, 0, 640, 960}, {0, 0, 640, 960});
        Tavo::GameScreen screen(f.setup, false);
        const int bx = 64;
        const int by = 200;
        screen.CreateBoard({bx, by, 512, 512});
        Tavo::GameBoard* board = screen.GetBoard();
        manager.AddWidget(&screen);
        // Takes the screen out of the manager while both still exist. It is declared after them,
        // so it is destroyed first, even when a failed ASSERT leaves the test early.
        struct Detach {
            Tavo::WidgetManager& m;
            Tavo::GameScreen& s;
            ~Detach() { m.RemoveWidget(&s); }
        } detach{manager, screen};
        ASSERT_TRUE(SettleBoard(*board, *f.engine));

        std::vector<KruspCore::MoveData*> moves;
        f.engine->GetBoard()->GetMoveFinder()->FindMoves(*f.engine->GetBoard(), moves);
        ASSERT_FALSE(moves.empty());
        const KruspCore::Gem* gem = moves.front()->gem;
        const int row = gem->GetRow();
        const int column = gem->GetColumn();
        // Centre of the gem's cell in screen pixels, with cells of 512 / 8 = 64. A gem in column
        // 3, row 2 gives x = 64 + 192 + 32 = 288 and y = 200 + 128 + 32 = 360; a target one column
        // to the right gives x = 352.
        const int fromX = bx + column * 64 + 32;
        const int fromY = by + row * 64 + 32;
        const int toX = bx + static_cast<int>(moves.front()->target.GetX()) * 64 + 32;
        const int toY = by + static_cast<int>(moves.front()->target.GetY()) * 64 + 32;
        // The moves belong to the engine's pool and go back to it once their coordinates have been
        // copied out. Nothing may read them after this; the gem pointer is kept just for comparing
        // with the selection.
        f.engine->GetMovePool()->ReleaseList(moves);

        ScreenInput input(manager);
        if (c.drag) {
            input.Down(fromX, fromY);
            input.Move(fromX + (toX - fromX) / 4, fromY + (toY - fromY) / 4);  // under half a cell: nothing yet
            EXPECT_EQ(board->GetSelectedGem(), gem);
            // The full distance to the neighbouring centre is 64 pixels, past the half cell that
            // the quarter step of 16 stayed under.
            input.Move(toX, toY);
            input.Up(toX, toY);
        } else {
            input.Down(fromX, fromY);
            input.Up(fromX, fromY);
            // The press and release on one spot leave the gem selected, which lets the second
            // click name the cell to swap with.
            EXPECT_EQ(board->GetSelectedGem(), gem);
            input.Down(toX, toY);
            input.Up(toX, toY);
        }
        EXPECT_EQ(board->GetSelectedGem(), nullptr);
        // The swap was played: its match scored.
        for (int i = 0; i < 150; ++i) board->UpdateStep();
        EXPECT_GT(board->GetTargetScore(), 0);
    }
}

// A rare-gem power that offers cards in a rectangle of the board until one is clicked.
class CardOfferingPower : public Tavo::NullRareGemLogic {
public:
    using NullRareGemLogic::NullRareGemLogic;
    // Leaves the caller's rectangle untouched when nothing is offered. The offer still stands
    // after a choice, so a chosen card has to be noticed through IsPrizeShowing.
    bool GetPrizeInfo(Tavo::RareGemRect& rect) override
    {
        if (!offered)
            return false;
        rect = cards;
        return true;
    }
    bool IsPrizeShowing() override { return chosen; }
    // Takes clicks only between the offer and the choice, so a second click on the cards is not
    // wanted.
    bool WantsMouseDown(int, int, int) override { return offered && !chosen; }
    void MouseDown(int x, int y, int) override
    {
        clicks.emplace_back(x, y);
        chosen = true;
    }
    bool offered = false;
    bool chosen = false;
    // Left, top, width and height, relative to the board's corner.
    Tavo::RareGemRect cards{100.0f, 50.0f, 300.0f, 200.0f};
    std::vector<std::pair<int, int>> clicks;
};

// Counts the areas among the children themselves, which also finds one left behind after the
// screen's own pointer has moved on or been cleared.
int CountCardAreas(const Tavo::GameScreen& screen)
{
    int areas = 0;
    for (const Tavo::Widget* child : screen.GetChildren())
        areas += dynamic_cast<const Tavo::CardClickArea*>(child) != nullptr;
    return areas;
}

// While the round's power offers cards, an area over them on the screen takes the clicks and hands
// them to the board in board coordinates; it goes once a card is chosen, or when the offer ends
// without a choice.
TEST(GameScreenTest, OfferedCardsGetAClickAreaUntilTheChoiceIsOver)
{
    for (const bool choose : {true, false}) {
        SCOPED_TRACE(choose ? "a card is chosen" : "the offer ends unchosen");
        ScreenFixture f;
        CardOfferingPower* power = nullptr;
        f.setup.boardCreated = [&power](Tavo::GameBoard& board) {
            // The creator has to be in place before NewGame below, so that the round's power is
            // made through it. It keeps a plain pointer for the test and hands ownership on, so
            // that pointer is good only while the power's owner keeps it.
            board.GetRareGemFactory().SetCreator(
                Tavo::RareGemLogicKind::Null,
                [&power](Tavo::IRareGemLogicHost* host, const std::string&, const Tavo::RareGemConfig*) {
                    auto made = std::make_unique<CardOfferingPower>(host);
                    power = made.get();
                    return std::unique_ptr<Tavo::IRareGemLogic>(std::move(made));
                });
            board.NewGame(false);
        };
        Tavo::WidgetManager manager;
        manager.SetScreenRects({0, 0, 640, 960}, {0, 0, 640, 960});
        Tavo::GameScreen screen(f.setup, false);
        const int bx = 45;
        const int by = 215;
        // A side of 549 is not a multiple of eight and the corner is away from the origin, so a
        // lost board offset would show in the area and in the click.
        screen.CreateBoard({bx, by, 549, 549});
        manager.AddWidget(&screen);
        struct Detach {
            Tavo::WidgetManager& m;
            Tavo::GameScreen& s;
            ~Detach() { m.RemoveWidget(&s); }
        } detach{manager, screen};
        ASSERT_NE(power, nullptr);

        screen.Update();
        EXPECT_EQ(screen.GetCardClickArea(), nullptr) << "no cards offered yet";
        power->offered = true;
        screen.Update();
        Tavo::CardClickArea* area = screen.GetCardClickArea();
        ASSERT_NE(area, nullptr);
        EXPECT_EQ(CountCardAreas(screen), 1);
        EXPECT_EQ((Tavo::TRect<int>{area->mX, area->mY, area->mWidth, area->mHeight}),
                  (Tavo::TRect<int>{bx + 100, by + 50, 300, 200}));
        screen.Update();
        EXPECT_EQ(CountCardAreas(screen), 1) << "one area however often the screen updates";
        // The point is the middle of the cards: 100 + 300 / 2 = 250 and 50 + 200 / 2 = 150 on the
        // board, or (295, 365) on the screen. The board lies there too, so the area must be above
        // it to be found.
        EXPECT_EQ(manager.GetWidgetAt(bx + 250, by + 150, nullptr, nullptr), area);

        if (choose) {
            ScreenInput input(manager);
            input.Down(bx + 250, by + 150);
            input.Up(bx + 250, by + 150);
            // The board's offset is taken off exactly once, and the press and release together
            // count as one click.
            EXPECT_EQ(power->clicks, (std::vector<std::pair<int, int>>{{250, 150}}));
        } else {
            power->offered = false;
        }
        // The area is taken away during an update, whichever way the offer ended.
        screen.Update();
        EXPECT_EQ(screen.GetCardClickArea(), nullptr);
        EXPECT_EQ(CountCardAreas(screen), 0);
        // With the area gone, the same point belongs to the board again.
        EXPECT_EQ(manager.GetWidgetAt(bx + 250, by + 150, nullptr, nullptr), screen.GetBoard());
    }
}

// Each new board of a tutorial round gets one mask above it; the old board's mask goes with it.
// The mask only dims: a touch on the board reaches the board through it.
TEST(GameScreenTest, ATutorialBoardKeepsOneMaskAboveIt) {
    ScreenFixture f;
    Tavo::GameScreen screen(f.setup, false);
    // Set before the boards are made, so that each of the three is created as a tutorial board.
    screen.SetTutorial(true);
    for (int board = 0; board < 3; ++board) screen.CreateBoard({0, 0, 400, 400});
    int masks = 0;
    // Both positions start at 0, so the order check fails if the mask is not found at all.
    size_t at = 0, maskAt = 0, boardAt = 0;
    for (const Tavo::Widget* child : screen.GetChildren()) {
        if (dynamic_cast<const Tavo::TutorialMask*>(child) != nullptr) {
            ++masks;
            maskAt = at;
        }
        if (child == screen.GetBoard()) boardAt = at;
        ++at;
    }
    EXPECT_EQ(masks, 1);
    EXPECT_GT(maskAt, boardAt);
    Tavo::WidgetManager manager;
    manager.SetScreenRects({0, 0, 640, 960}, {0, 0, 640, 960});
    manager.AddWidget(&screen);
    EXPECT_EQ(manager.GetWidgetAt(200, 200, nullptr, nullptr), screen.GetBoard());
    // Only EXPECT checks come between adding and removing, and they do not leave the test, so a
    // plain call is enough here.
    manager.RemoveWidget(&screen);
}

TEST(GameScreenTest, TutorialHighlightLeavesTheStepsRectangleOpen) {
    ScreenFixture f;
    std::vector<Tavo::TRect<int>> holes;
    // Records each opening in place of drawing, so the test sees both its rectangle and how many
    // were asked for.
    f.setup.drawMaskAroundRect = [&](Tavo::Graphics*, int x, int y, int w, int h) { holes.push_back({x, y, w, h}); };
    Tavo::GameScreen screen(f.setup, false);
    screen.SetTutorial(true);
    screen.CreateBoard({-8, 100, 400, 480});  // cells of 50 x 60; a board left of the screen counts from 0
    Tavo::Graphics g;
    struct Case {
        int step;
        int alpha;
        bool drawn;
        Tavo::TRect<int> hole;
    };
    // Openings are whole cells measured from (0, 100). Step 0 starts at column 2, row 0 and is 4 x
    // 1 cells: x = 2 x 50 = 100, width 4 x 50 = 200, height 60. Step 2 starts at row 5, y = 100 +
    // 5 x 60 = 400, and is two rows high. Steps 4, 5 and 7 have no opening, and an alpha of 0
    // suppresses the one of step 0.
    const Case cases[] = {
        {0, 200, true, {100, 100, 200, 60}}, {1, 200, true, {0, 100, 50, 240}},  {2, 200, true, {100, 400, 200, 120}},
        {3, 200, true, {200, 220, 50, 240}}, {4, 200, false, {}},                {5, 200, false, {}},
        {0, 0, false, {}},                   {7, 200, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        holes.clear();
        screen.SetTutorialHighlight(c.step, c.alpha);
        screen.DrawTutorialHighlight(&g);
        // The same graphics object serves all cases, so the change from 200 to 0 and back to 200
        // in the last ones proves that the colour is set without a drawing.
        EXPECT_EQ(g.GetColor().mAlpha, c.alpha);  // the colour is set even when nothing is drawn
        // Must stop the test on a mismatch, because front() on an empty list is undefined.
        ASSERT_EQ(holes.size(), c.drawn ? 1u : 0u);
        if (c.drawn) EXPECT_EQ(holes.front(), c.hole);
    }
}

}  // namespace
}  // namespace GameScreenTesting
