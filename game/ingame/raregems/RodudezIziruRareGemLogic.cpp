/*
 * Plays a stampede of three horses and shows a horseshoe over exploded flame gems. The board-side
 * logic owns the widget and ticks it; the widget registers itself with the active rules logic when
 * a game starts, and that logic's stampede call creates the horses. Each tick moves the horses
 * until the last one is well past the right edge, when they are all dropped. The end of the round
 * is held back until no horse is left and the board has settled. The scene needs the gem's
 * resource group, so the group is loaded before the scene is built, and a failed build is tried
 * again when the art changes.
 */
#include "game/ingame/raregems/RodudezIziruRareGemLogic.h"

#include <algorithm>

#include "TavoAppFramework/core/FormatString.h"
#include "TavoAppFramework/graphics/Graphics.h"
#include "TavoAppFramework/graphics/Image.h"
#include "TavoAppFramework/widgets/UIImage.h"
#include "game/core/api/KruspLogic.h"
#include "game/core/board/Board.h"
#include "game/core/config/Config.h"
#include "game/core/gems/Gem.h"
#include "game/core/raregems/boardside/IRareGemLogicHost.h"
#include "game/core/raregems/rodudeziziru/RodudezIziruRGLogic.h"
#include "game/core/raregems/rules/RareDuduLogic.h"
#include "game/core/specials/FlameGemExplodeEvent.h"
#include "game/ingame/board/GameBoard.h"

namespace Tavo {

namespace {

int CelColumns(const Image* image) { return image != nullptr ? std::max(1, image->mNumCols) : 1; }
int CelRows(const Image* image) { return image != nullptr ? std::max(1, image->mNumRows) : 1; }

}  // namespace

int HorseStep(int boardWidth, int length) {
    // The guard also keeps the division below from dividing by zero. For a positive length the
    // quotient is cut to whole pixels: width 640 and length 100 give 6.
    if (length <= 0) return 0;
    // At least a pixel a tick: on a board narrower than the stampede is long the horses would
    // otherwise stand still and the round, which waits for them to leave, would never end.
    return std::max(1, boardWidth / length);
}

// ---- Horse -------------------------------------------------------------------------------------

Horse::Horse(GameBoard* board, Image* image, int length, int firstCel, float x, float y)
    : mBoard(board), mImage(image), mCel(firstCel), mPosX(x), mPosY(y), mLength(length) {
    // The picture is a grid of cels, so the widget takes the size of one cel, not of the whole
    // picture.
    const int w = image != nullptr ? image->GetWidth() / CelColumns(image) : 0;
    const int h = image != nullptr ? image->GetHeight() / CelRows(image) : 0;
    Resize(static_cast<int>(x), static_cast<int>(y), w, h);
}

void Horse::Update() {
    ++mTickCount;
    mPosX += static_cast<float>(HorseStep(mBoard != nullptr ? mBoard->mWidth : 0, mLength));
    // The first cel change comes on the ninth update, when the count reaches 9; taking 8 off
    // leaves 1, so later changes follow every 8 updates.
    if (mTickCount > kCelTicks) {
        mTickCount -= kCelTicks;
        const int cels = CelColumns(mImage) * CelRows(mImage);
        // Wraps to the first cel after the last one. Without a picture the grid counts as 1 by 1
        // and the cel stays in range at 0.
        if (++mCel >= cels) mCel = 0;
    }
    Widget::Update();
}

void Horse::Draw(Graphics* graphics) {
    Widget::Draw(graphics);
    if (graphics == nullptr || mImage == nullptr) return;
    // Update moves mPosX and leaves the widget's own rectangle where the constructor put it, so
    // the place comes from mPosX and mPosY and only the size from the widget.
    graphics->DrawImageCel(mImage, Rect(static_cast<int>(mPosX), static_cast<int>(mPosY), mWidth, mHeight), mCel);
}

// ---- RodudezIziruWidget ------------------------------------------------------------------------

RodudezIziruWidget::RodudezIziruWidget(GameBoard* board) : RareGemWidget(board)
{
    SetVisible(false);
    // Its scene's pictures are in the gem's own group, which must be loaded before they are looked up.
    if (board != nullptr)
        board->LoadStreamedGroup(kResourceGroup);
    BuildSceneElements();
}

// Unregisters from the rules logic before the widget goes, as the logic would otherwise keep a
// handler that no longer exists. The loop sound is stopped here too, in case a stampede is still
// running.
RodudezIziruWidget::~RodudezIziruWidget() {
    PostSound("stop_Steed_Stampede_loop");
    mHorses.clear();
    Disconnect();
    // The scene's elements are this widget's own.
    RemoveAllWidgets(true, true);
}

void RodudezIziruWidget::BuildSceneElements()
{
    // The flag stays false after a failed build, so OnArtChanged can try again; after a success
    // further calls do nothing and the scene is not built twice.
    if (mSceneBuilt)
        return;
    mSceneBuilt = BuildHiddenScene(kScene, kSteed);
}

void RodudezIziruWidget::OnArtChanged() { BuildSceneElements(); }

void RodudezIziruWidget::Disconnect() {
    // The logic must still be alive at this point. Clearing the pointer afterwards makes a second
    // call harmless.
    if (mLogic != nullptr) mLogic->RemoveHandler(this);
    mLogic = nullptr;
}

void RodudezIziruWidget::OnGameStarted() {
    // Dropping the old registration first keeps the handler from being added twice when games
    // follow each other.
    Disconnect();
    KruspCore::RareDuduLogic* rare = mBoard != nullptr ? mBoard->GetEngine().GetRareDuduLogic() : nullptr;
    KruspCore::RGLogic* active = rare != nullptr ? rare->GetActive() : nullptr;
    // The cast gives null when another gem is active in this round; the widget then stays
    // unconnected.
    mLogic = dynamic_cast<KruspCore::RodudezIziruRGLogic*>(active);
    if (mLogic != nullptr) mLogic->AddHandler(this);
}

void RodudezIziruWidget::ResetStampede() {
    mHorses.clear();
    PostSound("stop_Steed_Stampede_loop");
    mStampedeLength = 0;
    mStampedeDelay = 0;
}

bool RodudezIziruWidget::IsStampedeOver() const {
    // Horses still running hold the round even if the gems are already at rest. A missing board or
    // grid counts as over, so that nothing waits for it.
    if (!mHorses.empty()) return false;
    if (mBoard == nullptr) return true;
    const KruspCore::Board* grid = mBoard->GetEngine().GetBoard();
    return grid == nullptr || grid->AreAllDuduSettled();
}

void RodudezIziruWidget::Update() {
    for (auto& horse : mHorses) horse->Update();
    // The third horse starts furthest left and all three move at the same step, so once it has
    // passed the mark the others have too. On a board 640 wide the mark is 960.
    if (mHorses.size() >= 3 && mBoard != nullptr &&
        mHorses[2]->GetX() > 1.5f * static_cast<float>(mBoard->mWidth)) {
        mHorses.clear();
        SetVisible(false);
    }
}

void RodudezIziruWidget::Draw(Graphics* graphics) {
    for (auto& horse : mHorses) horse->Draw(graphics);
}

void RodudezIziruWidget::OnStampedeStart(int first, int value) {
    (void)first;
    (void)value;
    PostSound("play_Steed_Stampede_loop");
    if (mBoard == nullptr) return;
    const KruspCore::Config* config = mBoard->GetEngine().GetConfig();
    mStampedeLength = config != nullptr ? config->rodudezIziruValue4 : 0;
    mStampedeDelay = config != nullptr ? config->rodudezIziruValue3 : 0;
    Image* image = GetScenePicture(kHorses);
    // Without the picture no horse is made, and the end of the round then depends only on the
    // board being at rest.
    if (image == nullptr) {
        DebugTrace("Warning: Can't find horse image!!!");
        return;
    }
    const int width = mBoard->mWidth;
    const int length = mStampedeLength;
    // The same whole-pixel step that Horse::Update uses, so that the delay below turns into an
    // exact number of ticks.
    const float v = static_cast<float>(HorseStep(width, length));
    const float c = mBoard->GetCellHeight();
    const float celHeight = static_cast<float>(image->GetHeight() / CelRows(image));
    // The delay becomes distance: the horses start that many steps further left and move at once.
    // With a cell of 80, a step of 8 and a delay of 20, x0 is -60 - 160 = -220, and the middle
    // horse reaches -60 after 20 ticks.
    const float x0 = -0.75f * c - static_cast<float>(mStampedeDelay) * v;
    // Puts the lower edge of the middle horse's cel 7 cells down; the other two run one cell above
    // and one below it.
    const float y0 = 7.0f * c - celHeight;
    // The three horses start on different cels, so their gallop is not in lockstep.
    mHorses.push_back(std::make_unique<Horse>(mBoard, image, length, 1, x0 - 0.75f * c, y0 - c));
    mHorses.push_back(std::make_unique<Horse>(mBoard, image, length, 3, x0, y0));
    mHorses.push_back(std::make_unique<Horse>(mBoard, image, length, 4, x0 - c, y0 + c));
    SetVisible(true);
}

void RodudezIziruWidget::ShowHorseshoe(KruspCore::Gem* gem) {
    if (mBoard == nullptr || gem == nullptr) return;
    // The scene's horseshoe element; without the scene one is made the first time it shows, on
    // the art's picture (the art may arrive after the widget).
    if (auto* element = dynamic_cast<UIImage*>(FindElement(kHorseshoe))) {
        mBoard->ShowHorseshoe(gem, element);
        return;
    }
    Image* shoe = GetUIElement(kHorseshoe);
    // Made once and kept in the widget, so later explosions reuse the same element and picture.
    if (shoe != nullptr && mHorseshoe == nullptr) {
        mHorseshoePicture = std::make_shared<ChangeableImageContainer>();
        mHorseshoePicture->SetImage(shoe);
        mHorseshoe = std::make_unique<UIImage>();
        mHorseshoe->SetSharedImage(mHorseshoePicture);
        mHorseshoe->Resize(0, 0, shoe->GetWidth(), shoe->GetHeight());
    }
    mBoard->ShowHorseshoe(gem, mHorseshoe.get());
}

// ---- RodudezIziruRareGemLogic ------------------------------------------------------------------

RodudezIziruRareGemLogic::RodudezIziruRareGemLogic(IRareGemLogicHost* host, GameBoard* board)
    : BoardRareGemLogic(host, board) {}

RodudezIziruRareGemLogic::~RodudezIziruRareGemLogic() = default;

void RodudezIziruRareGemLogic::CreateWidget() {
    mWidget = std::make_unique<RodudezIziruWidget>(mBoard);
    // Puts the new widget in the idle state, which also sends the stop event for the stampede
    // loop.
    mWidget->ResetStampede();
}

// Without a widget there is nothing to wait for, so the round may end.
bool RodudezIziruRareGemLogic::IsLastHurrahComplete() { return mWidget == nullptr || mWidget->IsStampedeOver(); }

void RodudezIziruRareGemLogic::OnFlameGemExploded(KruspCore::FlameGemExplodeEvent* event) {
    if (mWidget == nullptr || m_host == nullptr) return;
    m_host->PostSoundEvent("play_rodudeziziru_explode");
    // A missing event passes on a null gem, which ShowHorseshoe ignores; the sound has been posted
    // by then.
    mWidget->ShowHorseshoe(event != nullptr ? event->GetGem() : nullptr);
}

void RodudezIziruRareGemLogic::Update() {
    if (mWidget) mWidget->Update();
}

}  // namespace Tavo
