#pragma once

// The screen of one round: it owns the board widget, builds the UI-library scene "game" around
// it (whose hint button reaches the board through "msg_hint"), opens the in-game display, and owns
// the small helpers of the tutorial (the tip arrow) and of rare-gem card choices (a click area that
// hands clicks to the board).
//
// The board is made only when the display has laid out the board square (CreateBoard). Mouse input
// reaches the board as a child widget in board coordinates: a drag from a gem to its neighbour or
// two clicks on neighbouring dudu swap them through the board's own touch input.
//
// The application may make the board itself (the tutorial board, through `makeBoard`); the
// tutorial mask draws only for a screen marked as a tutorial.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "TavoAppFramework/core/Seam.h"
#include "TavoAppFramework/core/curves/CurvedVal.h"
#include "TavoAppFramework/graphics/Rect.h"
#include "TavoAppFramework/widgets/UIBase.h"
#include "TavoAppFramework/widgets/UIDialog.h"
#include "TavoAppFramework/widgets/Widget.h"
#include "game/ingame/base/BoardArt.h"
#include "game/ingame/board/BoardServices.h"
#include "game/ingame/board/GameBoard.h"
#include "game/ingame/hud/HudSupport.h"

namespace KruspCore {
class KruspLogic;
}

namespace Tavo {

class ISceneBuilder;
class UIImage;
class GameScreen;
class TutorialMask;
class CardClickArea;

// A framework widget that stands for a whole screen; it takes the back key or not.
class SceneWidget : public Widget, public IBackButtonable {};

// Where the tutorial's tip arrow points: direction 1 right of the cell, 2 left, 3 below, 4 above.
struct TipArrowInfo {
    bool show = false;
    int32_t direction = 0;
    float column = 0;
    float row = 0;
};

// What the screen needs from the application.
struct GameScreenSetup {
    BoardServices services;
    BoardRoundSetup round;
    // The rules engine of the round (not owned); null: the screen makes and owns one.
    KruspCore::KruspLogic* engine = nullptr;
    // Where the board's pictures come from (not owned); null: the resource manager.
    IBoardImageSource* images = nullptr;
    // Builds the "game" scene and finds its elements (not owned); null: no scene elements.
    ISceneBuilder* builder = nullptr;
    // Opens the in-game display around the screen ("GameUI"); it later calls CreateBoard. A seam.
    Seam<void(GameScreen& screen)> openDisplay{"GameScreenSetup::openDisplay"};
    // The application's fill of everything but a rectangle (the tutorial mask); null: four fills
    // (a plain function: the four fills are a sound default).
    std::function<void(Graphics* g, int x, int y, int width, int height)> drawMaskAroundRect;
    int32_t screenWidth = 640;
    int32_t screenHeight = 960;
    // The round's finishers and gem character (not owned); null: a round without them.
    IBoardFinishers* finishers = nullptr;
    IBoardCharacter* character = nullptr;
    // Told of each board the screen makes; a seam.
    Seam<void(GameBoard& board)> boardCreated{"GameScreenSetup::boardCreated"};
    // Makes the round's board instead of an ordinary one (the tutorial board); null or a null
    // answer: an ordinary board.
    std::function<GameBoard*(KruspCore::KruspLogic& engine, const TRect<int>& rect, const BoardServices& services,
                             const BoardRoundSetup& round)>
        makeBoard;
};

// The in-game display ("GameUI") takes the screen as its host and asks it for the board.
class GameScreen : public SceneWidget, public UIController, public IInGameHudHost {
public:
    static constexpr int32_t kMsgStopDisplay = 97;
    static constexpr const char* kTokenEffectPath = ".Token_DRUG_Effect";
    static constexpr const char* kTipArrowName = "game_assets.tip1_arrow";

    GameScreen(const GameScreenSetup& setup, bool replay);
    ~GameScreen() override;
    GameScreen(const GameScreen&) = delete;
    GameScreen& operator=(const GameScreen&) = delete;

    void Update() override;
    // "msg_hint" asks the board for a hint (answered true only with a board).
    bool OnMessage(const std::string& message) override;
    bool OnBackButton() override { return false; }

    // Replaces the board by a new one in `rect` (screen pixels).
    void CreateBoard(const TRect<int>& rect) override;
    // The display's coin counter, coin source and timer points; kept for a board made later.
    void PlaceBoardPoints(const HudBoardPoints& points) override;
    void ShowTipArrow(const TipArrowInfo& info);
    void DrawTutorialHighlight(Graphics* g);
    void PlayTokenEffect(bool start);

    GameBoard* GetBoard() const override { return mBoard; }
    bool IsReplay() const override { return mIsReplay; }
    bool IsTutorial() const { return mIsTutorial; }
    void SetTutorial(bool tutorial) { mIsTutorial = tutorial; }
    bool IsTokenEffectPlaying() const { return mTokenEffectPlaying; }
    KruspCore::KruspLogic& GetEngine() { return *mEngine; }
    const BoardArt& GetArt() const { return mArt; }
    UIImage* GetTipArrow() const { return mTipArrow; }
    int32_t GetTipBobAmplitude() const { return mTipBobAmplitude; }
    int32_t GetTipArrowX() const { return mTipArrowX; }
    int32_t GetTipArrowY() const { return mTipArrowY; }
    int32_t GetTipArrowAngle() const { return mTipArrowAngle; }
    // The side the shown arrow points from (as TipArrowInfo's direction; it may differ from the
    // one asked for, which would leave the board).
    int32_t GetTipArrowDirection() const { return mTipArrowDirection; }
    // The cell of the gem the arrow points at (screen pixels).
    const TRect<int>& GetTipArrowTarget() const { return mTipArrowTarget; }
    // The area that takes clicks on a rare-gem power's offered cards, while it offers them.
    CardClickArea* GetCardClickArea() const { return mCardClickArea; }
    // The tutorial's current step and mask alpha, read by the highlight; a tutorial round's screen
    // takes them from its board every tick.
    void SetTutorialHighlight(int32_t step, int32_t maskAlpha) {
        mTutorialStep = step;
        mTutorialMaskAlpha = maskAlpha;
    }

private:
    UIImage* FindImage(const std::string& path);
    // The asked side when the arrow stands on the board there, else the first other side where
    // it does (its cell and its own size, at every place of its bob, inside the board's columns
    // and rows).
    int32_t TipArrowDirectionOnTheBoard(const TipArrowInfo& info) const;
    // Places the card click area over the cards the board's rare-gem power offers, and takes it
    // away once the choice is over.
    void UpdateCardClickArea();
    void RemoveCardClickArea();

    GameScreenSetup mSetup;
    std::unique_ptr<KruspCore::KruspLogic> mOwnEngine;
    KruspCore::KruspLogic* mEngine;
    std::unique_ptr<ResourceImageSource> mResourceImages;
    BoardArt mArt;
    bool mIsReplay;
    GameBoard* mBoard = nullptr;
    TutorialMask* mTutorialMask = nullptr;  // a child widget, only in tutorial mode
    CardClickArea* mCardClickArea = nullptr;  // a child widget, while a power offers cards
    HudBoardPoints mBoardPoints;
    bool mHasBoardPoints = false;
    bool mIsTutorial = false;
    bool mTokenEffectPlaying = false;
    UIImage* mTipArrow = nullptr;
    CurvedVal mTipBobCurve;
    int32_t mTipBobAmplitude = 0;
    int32_t mTipArrowX = 0;
    int32_t mTipArrowY = 0;
    int32_t mTipArrowDirection = 0;
    int32_t mTipArrowAngle = 0;
    TRect<int> mTipArrowTarget;
    int32_t mTutorialStep = 0;
    int32_t mTutorialMaskAlpha = 0;
};

// Dims everything but the part of the board the tutorial highlights.
class TutorialMask : public Widget {
public:
    explicit TutorialMask(GameScreen* screen) : mScreen(screen) {}
    void Draw(Graphics* g) override;

private:
    GameScreen* mScreen;
};

// Passes clicks on a rare-gem power's offered cards to the board, in board coordinates.
class CardClickArea : public Widget {
public:
    explicit CardClickArea(GameBoard* board) : mBoard(board) {}
    void MouseDown(int x, int y, int clickCount) override;

private:
    GameBoard* mBoard;
};

}  // namespace Tavo
