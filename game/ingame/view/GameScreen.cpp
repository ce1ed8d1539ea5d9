#include "game/ingame/view/GameScreen.h"

#include <algorithm>
#include <string>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "TavoAppFramework/effects/anim/AnimPlayer.h"
#include "TavoAppFramework/graphics/Graphics.h"
#include "TavoAppFramework/resources/ResourceGroup.h"
#include "TavoAppFramework/resources/ResourceManager.h"
#include "TavoAppFramework/widgets/UIImage.h"
#include "TavoAppFramework/widgets/UISceneBuilder.h"
#include "TavoAppFramework/widgets/WidgetTypes.h"
#include "game/core/api/KruspLogic.h"
#include "game/core/raregems/boardside/IRareGemLogic.h"
#include "game/core/support/DeletionHelperManager.h"
#include "game/core/support/LogicDeletionHelper.h"
#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS
#include "game/ingame/board/debug/GameBoardCheats.h"
#endif

namespace Tavo {

namespace {

void GameScreenUnloadGroup(const char* name) {
    ResourceManager* manager = GetAppResourceManager();
    if (manager == nullptr) return;
    ResourceGroup* group = manager->FindGroup(name);
    if (group != nullptr && group->IsLoaded()) group->Unload();
}

std::unique_ptr<KruspCore::KruspLogic> GameScreenMakeEngine() {
    KruspCore::DeletionHelperManager::Global().SetHelper(&LogicDeletionHelper::GetInstance());
    return std::make_unique<KruspCore::KruspLogic>(nullptr);
}

}  // namespace

GameScreen::GameScreen(const GameScreenSetup& setup, bool replay)
    : mSetup(setup), mIsReplay(replay) {
    mSetup.services = setup.services.Completed();
    if (mSetup.engine == nullptr) mOwnEngine = GameScreenMakeEngine();
    mEngine = mSetup.engine != nullptr ? mSetup.engine : mOwnEngine.get();
    mSetup.round.replay = replay;

    // The rare-gem screens' leftovers are not needed during a round.
    GameScreenUnloadGroup("EXP_RAREGEM_MISC_3X");
    GameScreenUnloadGroup("EXP_RAREGEM_MISC");
    mTipBobCurve.SetCurveLinked("b+0,1,0.01,1,####     #~###     #####", nullptr);
    mTipBobCurve.SetMode(1);
    if (mSetup.images == nullptr) mResourceImages = std::make_unique<ResourceImageSource>(mSetup.builder);
    mArt.Load(mSetup.images != nullptr ? *mSetup.images : static_cast<IBoardImageSource&>(*mResourceImages));
    if (mSetup.builder != nullptr) mSetup.builder->CreateScene("game", this, this);
    Resize(0, 0, mSetup.screenWidth, mSetup.screenHeight);
    mSetup.openDisplay(*this);
    if (UIImage* token = FindImage(kTokenEffectPath)) token->SetVisible(false);
    mSetup.services.tracking->SetCrashReportValue("DoveravoziSceneName", "GameScreen");
}

GameScreen::~GameScreen() {
    mSetup.services.dispatcher->Send(kMsgStopDisplay);
    RemoveAllWidgets(true, false);
    mBoard = nullptr;
    mTutorialMask = nullptr;
    mCardClickArea = nullptr;
    mTipArrow = nullptr;
    mSetup.services.tracking->SetCrashReportValue("DoveravoziSceneName", "");
}

UIImage* GameScreen::FindImage(const std::string& path) {
    if (mSetup.builder == nullptr) return nullptr;
    return dynamic_cast<UIImage*>(mSetup.builder->GetObject(path, this));
}

bool GameScreen::OnMessage(const std::string& message) {
    if (message != "msg_hint" || mBoard == nullptr) return false;
    mBoard->OnBoardTap();
    return true;
}

void GameScreen::CreateBoard(const TRect<int>& rect) {
    // The area passes clicks to the board it was made for.
    RemoveCardClickArea();
    if (mBoard != nullptr) {
        RemoveWidget(mBoard);
        delete mBoard;
        mBoard = nullptr;
    }
    // The mask goes with the board it covers: a new board gets one new mask above it.
    if (mTutorialMask != nullptr) {
        RemoveWidget(mTutorialMask);
        delete mTutorialMask;
        mTutorialMask = nullptr;
    }
    BoardRoundSetup round = mSetup.round;
    round.screenWidth = mSetup.screenWidth;
    round.screenHeight = mSetup.screenHeight;
    mBoard = mSetup.makeBoard ? mSetup.makeBoard(*mEngine, rect, mSetup.services, round) : nullptr;
    if (mBoard == nullptr) mBoard = new GameBoard(*mEngine, rect, mSetup.services, round, mSetup.finishers, mSetup.character);
    mBoard->SetArt(&mArt);
    // The rare gems' scene pictures come from the same source as the board's own.
    mBoard->SetRareGemArt(mSetup.images != nullptr ? mSetup.images : mResourceImages.get());
    mBoard->SetCoinStrip(mArt.coinStrip);
    if (mHasBoardPoints) PlaceBoardPoints(mBoardPoints);
#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS
    // The speed counter of the board's cheats stands under this screen's timer and refreshes it.
    if (GameBoardCheats* cheats = mBoard->GetCheats()) {
        cheats->SetSpeedCounterScreen(
            [this](const std::string& path) {
                return mSetup.builder != nullptr ? mSetup.builder->GetObject(path, this) : nullptr;
            },
            [this] { PlayTokenEffect(true); });
    }
#endif
    mBoard->RefreshMusicAndCounters();
    AddWidget(mBoard);
    // A tutorial board makes this a tutorial round: its mask dims the board around each move.
    if (mBoard->GetRoundSetup().tutorial)
        mIsTutorial = true;
    if (mIsTutorial) {
        mTutorialMask = new TutorialMask(this);
        mTutorialMask->Resize(0, 0, mSetup.screenWidth, mSetup.screenHeight);
        // The mask only dims: touches go through it to the board beneath.
        mTutorialMask->mFlags.remove |= WidgetFlag::AllowMouse;
        AddWidget(mTutorialMask);
    }
    mTipBobAmplitude = static_cast<int32_t>(mBoard->GetCellWidth() * 3.0f * 0.25f);
    mSetup.boardCreated(*mBoard);
}

void GameScreen::PlaceBoardPoints(const HudBoardPoints& points) {
    mBoardPoints = points;
    mHasBoardPoints = true;
    if (mBoard == nullptr) return;
    mBoard->SetCoinTarget(points.coinTargetX, points.coinTargetY, points.coinArcHeight);
    mBoard->SetCoinSource(points.coinSourceX, points.coinSourceY);
    mBoard->SetTimerPoint(points.timerX, points.timerY);
}

namespace {

// Where the tip arrow stands at rest on a side of the gem at (column, row) (TipArrowInfo's
// direction), in cells from the board's corner, and how far it is turned: it points along the
// gem's move from the cell behind it, two cells off when it bobs towards the gem.
struct TipArrowPlace {
    float column = 0, row = 0;
    int32_t angle = 0;
};

TipArrowPlace PlaceTipArrow(int32_t direction, float column, float row)
{
    switch (direction) {
    case 1:
        return {column + 1.0f, row, 0};
    case 2:
        return {column - 2.0f, row, 180};
    case 3:
        return {column, row + 1.0f, 270};
    case 4:
        return {column, row - 2.0f, 90};
    default:
        return {column, row, 0};
    }
}

}  // namespace

int32_t GameScreen::TipArrowDirectionOnTheBoard(const TipArrowInfo& info) const
{
    if (mBoard == nullptr || mTipArrow == nullptr)
        return info.direction;
    const float cw = mBoard->GetCellWidth();
    const float ch = mBoard->GetCellHeight();
    if (cw <= 0 || ch <= 0)
        return info.direction;
    const float columns = static_cast<float>(mBoard->mWidth) / cw;
    const float rows = static_cast<float>(mBoard->mHeight) / ch;
    const float width = static_cast<float>(mTipArrow->mWidth) / cw;
    const float height = static_cast<float>(mTipArrow->mHeight) / ch;
    // The bob moves the arrow right (directions 1 and 2) or down (3 and 4) of where it rests:
    // every place of its bob lies on the board, not only the resting one.
    const float bobAcross = static_cast<float>(mTipBobAmplitude) / cw;
    const float bobDown = static_cast<float>(mTipBobAmplitude) / ch;
    const auto fits = [&](int32_t direction) {
        const TipArrowPlace at = PlaceTipArrow(direction, info.column, info.row);
        const bool sideways = direction == 1 || direction == 2;
        const float right = at.column + width + (sideways ? bobAcross : 0.0f);
        const float bottom = at.row + height + (sideways ? 0.0f : bobDown);
        return at.column >= 0.0f && at.row >= 0.0f && right <= columns + 0.01f && bottom <= rows + 0.01f;
    };
    // Off the board it would stand over the display's texts and buttons (the multiplier above the
    // top row): it points from another side, across the move before against it.
    const bool across = info.direction == 3 || info.direction == 4;
    const int32_t order[] = {info.direction, across ? 1 : 3, across ? 2 : 4, across ? 3 : 1, across ? 4 : 2};
    for (int32_t direction : order)
        if (direction >= 1 && direction <= 4 && fits(direction))
            return direction;
    return info.direction;
}

void GameScreen::ShowTipArrow(const TipArrowInfo& info) {
    if (!info.show) {
        if (mTipArrow != nullptr) mTipArrow->SetVisible(false);
        return;
    }
    if (mTipArrow == nullptr && mSetup.builder != nullptr) {
        UIBase* object = mSetup.builder->CreateObject(kTipArrowName, nullptr);
        mTipArrow = dynamic_cast<UIImage*>(object);
        if (mTipArrow != nullptr) {
            AddWidget(mTipArrow);
        } else {
            delete object;
        }
    }
    const float cw = mBoard != nullptr ? mBoard->GetCellWidth() : 0.0f;
    const float ch = mBoard != nullptr ? mBoard->GetCellHeight() : 0.0f;
    const float bx = mBoard != nullptr ? static_cast<float>(mBoard->mX) : 0.0f;
    const float by = mBoard != nullptr ? static_cast<float>(mBoard->mY) : 0.0f;
    mTipArrowDirection = TipArrowDirectionOnTheBoard(info);
    const TipArrowPlace place = PlaceTipArrow(mTipArrowDirection, info.column, info.row);
    const float column = place.column;
    const float row = place.row;
    const int32_t angle = place.angle;
    mTipArrowTarget = TRect<int>(static_cast<int>(info.column * cw + bx), static_cast<int>(info.row * ch + by),
                                 static_cast<int>(cw), static_cast<int>(ch));
    mTipArrowX = static_cast<int32_t>(column * cw + bx);
    mTipArrowY = static_cast<int32_t>(row * ch + by);
    mTipArrowAngle = angle;
    if (mTipArrow != nullptr) {
        mTipArrow->Move(mTipArrowX, mTipArrowY);
        mTipArrow->mImageComponent.mRotation = static_cast<float>(angle);
        mTipArrow->SetVisible(false);  // the tutorial shows it once its mask is up
    }
}

void GameScreen::Update() {
    Widget::Update();
    if (mIsTutorial && mBoard != nullptr) {
        const GameBoard::TutorialHighlight highlight = mBoard->GetTutorialHighlight();
        SetTutorialHighlight(highlight.step, highlight.opacity);
    }
    if (mTokenEffectPlaying) {
        UIImage* token = FindImage(kTokenEffectPath);
        if (token != nullptr && !token->mAnimComponent.IsPlaying()) mTokenEffectPlaying = false;
    }
    if (mTipArrow != nullptr && mTipArrow->mVisible) {
        mTipBobCurve.Tick();
        const int32_t d = static_cast<int32_t>(mTipBobCurve.Refresh() * mTipBobAmplitude);
        if (mTipArrowDirection == 3 || mTipArrowDirection == 4) {
            mTipArrow->Move(mTipArrowX, mTipArrowY + d);
        } else if (mTipArrowDirection == 1 || mTipArrowDirection == 2) {
            mTipArrow->Move(mTipArrowX + d, mTipArrowY);
        }
    }
    UpdateCardClickArea();
}

void GameScreen::UpdateCardClickArea()
{
    IRareGemLogic* power = mBoard != nullptr ? mBoard->GetRareGemLogic() : nullptr;
    if (power == nullptr) {
        RemoveCardClickArea();
        return;
    }
    RareGemRect cards;
    const bool offered = power->GetPrizeInfo(cards);
    // The area goes once a card is chosen, and also when the power stops offering its cards
    // without a choice (the round left early): it must not keep taking clicks meant for others.
    if (mCardClickArea != nullptr && (power->IsPrizeShowing() || !offered)) {
        RemoveCardClickArea();
        return;
    }
    if (!offered)
        return;
    if (mCardClickArea == nullptr) {
        mCardClickArea = new CardClickArea(mBoard);
        AddWidget(mCardClickArea);
    }
    // The power gives its cards' area in board coordinates; the area lies over it on the screen.
    mCardClickArea->Resize(mBoard->mX + static_cast<int>(cards.x), mBoard->mY + static_cast<int>(cards.y),
                           static_cast<int>(cards.width), static_cast<int>(cards.height));
}

void GameScreen::RemoveCardClickArea()
{
    if (mCardClickArea == nullptr)
        return;
    // Removed before the screen's children are walked: the widget tree no longer reaches it.
    RemoveWidget(mCardClickArea);
    delete mCardClickArea;
    mCardClickArea = nullptr;
}

void GameScreen::PlayTokenEffect(bool start) {
    if (!start) return;
    mTokenEffectPlaying = true;
    UIImage* token = FindImage(kTokenEffectPath);
    if (token != nullptr && token->mAnimComponent.mAnim != nullptr) token->mAnimComponent.mAnim->Play(0, true);
}

void GameScreen::DrawTutorialHighlight(Graphics* g) {
    if (!mIsTutorial || g == nullptr) return;
    const int32_t step = mTutorialStep;
    const int32_t alpha = std::clamp(mTutorialMaskAlpha, 0, 255);
    g->SetColor(Color(0, 0, 0, alpha));
    if (alpha < 1 || step > 6 || mBoard == nullptr) return;
    const float c = mBoard->GetCellWidth();
    const float d = mBoard->GetCellHeight();
    const float x0 = static_cast<float>(std::max(mBoard->mX, 0));
    const float y0 = static_cast<float>(mBoard->mY);
    TRect<int> hole;
    switch (step) {
    case 0:
        hole = {static_cast<int>(x0 + 2 * c), static_cast<int>(y0), static_cast<int>(4 * c), static_cast<int>(d)};
        break;
    case 1:
        hole = {static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(c), static_cast<int>(4 * d)};
        break;
    case 2:
        hole = {static_cast<int>(x0 + 2 * c), static_cast<int>(y0 + 5 * d), static_cast<int>(4 * c),
                static_cast<int>(2 * d)};
        break;
    case 3:
        hole = {static_cast<int>(x0 + 4 * c), static_cast<int>(y0 + 2 * d), static_cast<int>(c),
                static_cast<int>(4 * d)};
        break;
    case 6: {
        UIBase* timer = mSetup.builder != nullptr ? mSetup.builder->GetObject("timer", this) : nullptr;
        // A scene without the timer answers an empty element: nothing to leave open.
        if (timer == nullptr || timer->mWidth <= 0 || timer->mHeight <= 0)
            return;
        const int h = timer->mHeight;
        hole = {timer->mX, timer->mY, timer->mWidth, h + h / 3};
        break;
    }
    default:
        return;  // steps 4 and 5 highlight nothing
    }
    if (mSetup.drawMaskAroundRect) {
        mSetup.drawMaskAroundRect(g, hole.mX, hole.mY, hole.mWidth, hole.mHeight);
        return;
    }
    const int w = mSetup.screenWidth;
    const int h = mSetup.screenHeight;
    g->FillRect(0, 0, w, std::max(0, hole.mY));
    g->FillRect(0, hole.mY + hole.mHeight, w, std::max(0, h - hole.mY - hole.mHeight));
    g->FillRect(0, hole.mY, std::max(0, hole.mX), hole.mHeight);
    g->FillRect(hole.mX + hole.mWidth, hole.mY, std::max(0, w - hole.mX - hole.mWidth), hole.mHeight);
}

void TutorialMask::Draw(Graphics* g) {
    if (mScreen != nullptr) mScreen->DrawTutorialHighlight(g);
}

void CardClickArea::MouseDown(int x, int y, int clickCount) {
    if (mBoard == nullptr) return;
    const WidgetPoint abs = GetAbsPos();
    mBoard->MouseDown(abs.x + x - mBoard->mX, abs.y + y - mBoard->mY, clickCount);
}

}  // namespace Tavo
