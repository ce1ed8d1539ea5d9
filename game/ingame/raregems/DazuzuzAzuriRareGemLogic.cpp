/*
 * Plays the board-side show of one rare gem: its pulsing prism, the fireballs and beams of its
 * blast, and the bonus scene in which a mascot burns, rises again and catches a prize feather. The
 * widget listens to the game's rules, whose callbacks set a blast phase and a bonus state; Update
 * then advances both by tick counts, and the drawing methods read them. The feathers call back
 * into the widget for its pictures, face position and bonus state. The logic class owns the widget
 * and passes it the updates and draws.
 */
#include "game/ingame/raregems/DazuzuzAzuriRareGemLogic.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cmath>

#include "TavoAppFramework/app/ConnectionLog.h"
#include "TavoAppFramework/core/FormatString.h"
#include "TavoAppFramework/core/MTRand.h"
#include "TavoAppFramework/core/NumberFormat.h"
#include "TavoAppFramework/core/StringUtils.h"
#include "TavoAppFramework/graphics/Graphics.h"
#include "TavoAppFramework/graphics/Image.h"
#include "TavoAppFramework/graphics/RenderDevice.h"
#include "TavoAppFramework/graphics/TavoMatrix.h"
#include "TavoAppFramework/widgets/UIPIEffect.h"
#include "TavoAppFramework/widgets/UIText.h"
#include "game/core/api/KruspLogic.h"
#include "game/core/board/Board.h"
#include "game/core/clock/LastHurrahLogic.h"
#include "game/core/config/Config.h"
#include "game/core/gems/Gem.h"
#include "game/core/raregems/boardside/IRareGemLogicHost.h"
#include "game/core/raregems/catalogue/RareGemDescriptor.h"
#include "game/core/raregems/catalogue/RareGemIds.h"
#include "game/core/raregems/dazuzuzazuri/DazuzuzAzuriExplodeEvent.h"
#include "game/core/raregems/dazuzuzazuri/DazuzuzAzuriLogic.h"
#include "game/core/raregems/dazuzuzazuri/DazuzuzAzuriRGLogic.h"
#include "game/core/raregems/rules/RareDuduLogic.h"
#include "game/core/tokens/CoinTokenLogic.h"
#include "game/ingame/base/BoardArt.h"
#include "game/ingame/base/GemBoard.h"

namespace Tavo {

namespace {

// The share of a diagonal step that falls on one axis: a start 8 cells out along a diagonal is 8 x
// 0.7071, about 5.66 cells out in x and in y.
constexpr float kDiagonal = 0.70710653f;
// Up-left, up-right, down-right, down-left, with y growing downwards. The fireballs, the beams and
// their angles are matched to these rows by index, so a change of order here has to be made in the
// angle lists too.
constexpr int kDirections[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
constexpr float kPiF = 3.14159265f;

// Sine and cosine of i x 2 pi / 4096, built once and shared by every widget.
struct TurnTables {
    std::array<float, 4096> sine{};
    std::array<float, 4096> cosine{};
    TurnTables()
    {
        // Index i stands for i x 360 / 4096 degrees, so 512 is 45 degrees and 1536 is 135.
        for (size_t i = 0; i < sine.size(); ++i) {
            const double a = static_cast<double>(i) * 2.0 * 3.14159265358979323846 / 4096.0;
            sine[i] = static_cast<float>(std::sin(a));
            cosine[i] = static_cast<float>(std::cos(a));
        }
    }
};

const TurnTables& SharedTurnTables()
{
    // A local static is built on the first call, and just once even when threads race for it.
    static const TurnTables tables;
    return tables;
}

// A missing picture counts as size 0, so the layout sums below still work without the art.
int ImageHeightOf(const Image* image) { return image != nullptr ? image->GetHeight() : 0; }
int ImageWidthOf(const Image* image) { return image != nullptr ? image->GetWidth() : 0; }

// A picture's centre put at (x, y), the picture scaled, then turned by the angle of that cosine
// and sine.
TavoMatrix3 TurnedAndScaled(float cosA, float sinA, float scale, float x, float y)
{
    TavoMatrix3 m;
    // With y growing downwards a positive angle turns the picture counter-clockwise: at 90 degrees
    // a point to the right of the centre lands above it. PhoenixFeather::DrawBonus works out its
    // points with the same signs, so the two have to change together.
    m.m00 = cosA * scale;
    m.m01 = sinA * scale;
    m.m10 = -sinA * scale;
    m.m11 = cosA * scale;
    m.m02 = x;
    m.m12 = y;
    return m;
}

}  // namespace

// ---- PhoenixFeather ----------------------------------------------------------------------------

PhoenixFeather::PhoenixFeather(GemBoard* board, DazuzuzAzuriWidget* owner) : mBoard(board), mOwner(owner) {}

// Puts the feather at its place in the fan and picks where it will land. The index must be set
// before this call, since the sway, the angle and a losing feather's starting x come from it. A
// winner also needs an owner, whose face gives its target.
void PhoenixFeather::Init(int prize, bool isGolden, bool isWinner) {
    mImage = mOwner != nullptr ? mOwner->GetUIElement(isGolden ? kGoldFeather : kFeather) : nullptr;
    // Taken from the golden picture for plain feathers as well, because Update derives the top of
    // the rise from it and the whole fan climbs to the same height.
    mGoldHeight = ImageHeightOf(mOwner != nullptr ? mOwner->GetUIElement(kGoldFeather) : nullptr);
    amount = prize;
    golden = isGolden;
    winner = isWinner;
    active = true;
    phase = 1;
    // The index serves as the starting phase of the swing, which keeps neighbouring feathers out
    // of step as they fall.
    sway = static_cast<float>(index);
    const int boardWidth = mBoard != nullptr ? mBoard->mWidth : 0;
    const int boardHeight = mBoard != nullptr ? mBoard->mHeight : 0;
    const float cell = mBoard != nullptr ? mBoard->GetCellWidth() : 0.0f;
    Image* main = mOwner != nullptr ? mOwner->GetUIElement(DazuzuzAzuriWidget::kMain) : nullptr;
    // The start height is taken afresh for every fan (the board may differ from round to round).
    const int startHeight = boardHeight / 2 - (ImageHeightOf(main) >> 4);
    scale = 0.8f;
    alpha = 0.0f;
    const float centreX = static_cast<float>(boardWidth / 2);
    y = static_cast<float>(startHeight);
    if (winner) {
        x = centreX - static_cast<float>(ImageWidthOf(mImage) >> 3);
        targetX = static_cast<int>(mOwner->GetFaceX() + cell * 0.625f);
        // Down to the face's lower part (the widget lies on the board: its positions are the
        // board's).
        targetY = static_cast<int>(mOwner->GetFaceY() + 0.9f * mOwner->GetFaceHeight());
        targetScale = 1.0f;
    } else {
        // Half a cell between neighbours, with index 4 in the middle: on cells 80 wide, index 1
        // starts 120 pixels left of the centre.
        x = centreX + cell * 0.5f * static_cast<float>(index - 4);
        const int spread = std::max(boardWidth / 2, 1);  // a board narrower than 2 has no spread
        // Lands in the middle half of the board: for a width of 640 this is 320 plus 0 to 319
        // minus 160, so 160 to 479.
        targetX = static_cast<int>(centreX) + static_cast<int>(Rand() % static_cast<uint32_t>(spread)) - boardWidth / 4;
        // Down to two thirds of the screen's height, fading on the way.
        targetY = 2 * (mBoard != nullptr ? mBoard->GetRoundSetup().screenHeight : 0) / 3;
        targetScale = 0.4f;
    }
    // Fans the feathers out, using the starting scale of 0.8: index 1 gets 0.8 x 135 = 108 degrees
    // and index 4 gets 0.8 x 90 = 72.
    angle = scale * (90.0f - (15.0f * static_cast<float>(index) - 60.0f));
}

// Moves the feather by one tick through its phases: 1 rises past the board's top, 2 sways down to
// the target, 3 turns level and ends. Once `active` is false nothing here moves it again.
void PhoenixFeather::Update() {
    if (!active) return;
    // The motion is designed for a screen 640 wide.
    const float g = mBoard != nullptr ? static_cast<float>(mBoard->GetRoundSetup().screenWidth) / 640.0f : 1.0f;
    const float h = static_cast<float>(mGoldHeight);
    // Closes a twentieth of the remaining distance per tick, whatever the phase, and stops within
    // a pixel of the target: from 200 pixels away it moves 10, then 9.5.
    if (std::fabs(static_cast<float>(targetX) - x) > 1.0f) x += (static_cast<float>(targetX) - x) * 0.05f;
    // A winner grows here from 0.8 to 1.0 in about 67 ticks; a losing feather starts above its 0.4
    // and shrinks later, while it fades.
    if (scale < targetScale) scale += 0.003f;
    if (phase == 1) {
        const float top = -1.5f * h;
        if (y > top) {
            // The climb slows with height but does not stall short of `top`. With h = 100 and g =
            // 1, `top` is -150: at y = 400 the step is 0.008 x (-150 - 50 - 100) = -2.4, and at
            // -150 it is still -1.3.
            y += 0.008f * (top - 50.0f * g - 0.25f * y);
            if (angle > 2.0f) angle -= 0.6f;
            else if (angle < 2.0f) angle += 0.6f;
            alpha = std::min(1.0f, alpha + 0.01f);
        } else {
            // The fade-in needs 100 ticks, so a feather that reached the top sooner is made opaque
            // at once.
            phase = 2;
            alpha = 1.0f;
        }
        return;
    }
    if (phase == 2) {
        if (y < static_cast<float>(targetY)) {
            sway += 0.03f * targetScale + 0.03f;
            // The cosine gives the tilt, at most 30 degrees either way (45 - 15), and the sine
            // gives the sideways drift, so the feather lies level where it moves sideways fastest.
            const float s = std::sin(sway);
            const float c = std::cos(sway);
            angle = c * (45.0f - std::fabs(15.0f * c));
            x += (0.2f * g + 0.3f * targetScale) * 10.0f * s;
            // The step down can turn negative: for a winner with g = 1 it runs from +5 where the
            // feather is tilted most to -2 where it lies level, which makes the fall flutter.
            y += (0.7f * g + 0.3f * targetScale) * (std::fabs(5.0f * c) - std::fabs(2.0f * s));
            // Losing feathers fade once the mascot has nearly risen, that is from state 5 on with
            // 9 or fewer ticks left on the countdown.
            if (!winner && alpha > 0.0f && mOwner != nullptr && mOwner->GetBonusState() >= 5 &&
                mOwner->GetStateCountdown() <= 9) {
                alpha = std::max(alpha - 0.003f, 0.0f);
                if (scale > targetScale) scale = std::max(scale - 0.003f, targetScale);
            }
        } else {
            phase = 3;
        }
        // The face opens ahead of the landing, within 50 pixels on a screen 640 wide. The phase
        // test leaves out the tick on which the fall ended.
        if (winner && phase == 2 && y >= static_cast<float>(targetY) - 50.0f * g && mOwner != nullptr) {
            mOwner->SetFaceOpen(true);
        }
        return;
    }
    // Phase 3 unwinds the tilt by 2 degrees a tick until it is within 5; from 30 degrees that
    // takes 13 ticks. A winner stays opaque when it ends, while a losing feather vanishes.
    if (angle > 5.0f) {
        angle -= 2.0f;
    } else if (angle < -5.0f) {
        angle += 2.0f;
    } else {
        if (!winner) alpha = 0.0f;
        active = false;
    }
}

void PhoenixFeather::Draw(Graphics* graphics) {
    Widget::Draw(graphics);
    if (graphics == nullptr || mImage == nullptr || alpha <= 0.0f) return;
    // A landed winner is still drawn, since it rests at the face; a losing feather shows only
    // while it moves, and up to state 6.
    if (!winner && !(active && mOwner != nullptr && mOwner->GetBonusState() <= 6)) return;
    graphics->PushState();
    // The fan rises above the board's top before it drifts down: drawn past the board's clip.
    GemBoard::OpenClip(*graphics);
    graphics->SetColorizeImages(true);
    graphics->SetColor(Color(255, 255, 255, static_cast<int>(alpha * 255.0f)));
    const float a = angle * kPiF / 180.0f;
    const float c = std::cos(a);
    const float s = std::sin(a);
    // The feather about its centre at (x, y), scaled, then turned.
    graphics->DrawImageMatrix(mImage, TurnedAndScaled(c, s, scale, x, y));
    DrawBonus(graphics, c, s);
    graphics->SetColorizeImages(false);
    graphics->PopState();
}

// Draws the reward on top of the feather, relying on Draw to have checked that the picture is not
// null. One set of scene elements serves the whole fan, so whatever differs between feathers has
// to be set again here.
void PhoenixFeather::DrawBonus(Graphics* graphics, float cosA, float sinA)
{
    if (mOwner == nullptr)
        return;
    const DazuzuzAzuriWidget::FeatherBonus& parts = mOwner->GetFeatherBonus();
    UIBase* bonus = parts.bonus;
    UIBase* feather = parts.feather;
    if (bonus == nullptr || feather == nullptr)
        return;
    const int alphaByte = static_cast<int>(alpha * 255.0f);
    const float halfW = static_cast<float>(mImage->GetWidth()) / 2.0f;
    const float halfH = static_cast<float>(mImage->GetHeight()) / 2.0f;
    // A point of the feather's own frame (its picture's top left at 0, 0) where it is drawn.
    const auto place = [&](float u, float v, float& px, float& py) {
        // For a picture of 100 x 60 at scale 0.5 with no turn, the point (100, 30) is 50 right of
        // the centre and lands at x + 25, y.
        const float du = (u - halfW) * scale;
        const float dv = (v - halfH) * scale;
        px = x + cosA * du + sinA * dv;
        py = y - sinA * du + cosA * dv;
    };
    Image* shower = parts.shower;
    const float originX = static_cast<float>(bonus->GetPos().x + parts.showerX);
    // The height is taken relative to the feather element. The amount below starts from the same
    // height, so moving the shower moves both.
    const float originY = static_cast<float>(bonus->GetPos().y + parts.showerY - feather->GetPos().y);
    if (shower != nullptr && shower->GetWidth() > 0 && shower->GetHeight() > 0) {
        float px = 0.0f;
        float py = 0.0f;
        place(originX + shower->GetWidth() / 2.0f, originY + shower->GetHeight() / 2.0f, px, py);
        graphics->SetColor(Color(255, 255, 255, alphaByte));
        graphics->DrawImageMatrix(shower, TurnedAndScaled(cosA, sinA, scale, px, py));
    }
    // Text does not turn: the amount stands upright, scaled with the feather, centred where its
    // place in the feather's frame is drawn.
    UIText* text = parts.amount;
    if (text == nullptr)
        return;
    const float textX = static_cast<float>(bonus->GetPos().x + text->GetPos().x);
    // The text has to be set before it is measured, because its width decides the centring.
    text->label.text = WideToNarrowString(FormatGroupedInt(amount));
    const float textW = static_cast<float>(text->label.GetTextWidth());
    const float textH = static_cast<float>(text->mHeight);
    float px = 0.0f;
    float py = 0.0f;
    place(textX + textW / 2.0f, originY + textH / 2.0f, px, py);
    graphics->PushState();
    // Shifts by half of the scaled size, so that the text's middle and not its corner falls on
    // (px, py).
    graphics->TranslateF(px - textW * scale / 2.0f, py - textH * scale / 2.0f);
    text->DrawScaledAndTinted(graphics, scale, Color(255, 255, 255, alphaByte));
    graphics->PopState();
}

// ---- DazuzuzAzuriWidget ------------------------------------------------------------------------

DazuzuzAzuriWidget::DazuzuzAzuriWidget(GemBoard* board) : RareGemWidget(board)
{
    mPrisms = board != nullptr ? board->GetEngine().GetDazuzuzAzuriLogic() : nullptr;
    // The widget is registered by plain pointer, so the destructor has to take it off again.
    if (mPrisms != nullptr) mPrisms->AddHandler(this);
    else DebugTrace("Problem constructing DazuzuzAzuri: is game logic created?");
    if (board != nullptr) {
        // The mascot's face without the scene: the middle of the board's upper quarter.
        mFaceX = static_cast<float>(board->mWidth / 2);
        mFaceY = static_cast<float>(board->mHeight / 4);
    }
    // Builds the sine and cosine tables now, 8192 values in all, so that the first beam does not
    // have to do it in the middle of a draw.
    SharedTurnTables();
    SetVisible(false);
    // Its scene's pictures are in the gem's own group, which must be loaded before they are looked up.
    if (board != nullptr)
        board->LoadStreamedGroup(kResourceGroup);
    BuildSceneElements();
}

// The order matters: the feathers, the coin burst and the fire were given pointers to this widget
// or to its scene elements, so they go before the elements are removed at the end.
DazuzuzAzuriWidget::~DazuzuzAzuriWidget() {
    mFeathers.clear();
    EndCoinBurst();
    EndFire();
    if (mPrisms != nullptr) mPrisms->RemoveHandler(this);
    if (mRules != nullptr) mRules->RemoveHandler(this);
    mPuffs.clear();
    // The scene's elements are this widget's own.
    RemoveAllWidgets(true, true);
}

void DazuzuzAzuriWidget::BuildSceneElements()
{
    // A failed build leaves the flag false, so the next art change tries again; a scene that
    // stands is not built twice.
    if (mSceneBuilt)
        return;
    mSceneBuilt = BuildHiddenScene(kScene, kRoot);
    if (!mSceneBuilt)
        return;
    KeepFeatherBonus();
    // The face the feather flies to and the coins burst from: the scene's face over the risen
    // mascot, its middle at its top.
    const Piece face = FindPiece(kFaceShut);
    // If the scene has no placed face, the position set by the constructor stays in use. A face
    // 100 wide at x = 270 gives a middle of 320.
    if (face.placed) {
        mFaceX = face.x + static_cast<float>(face.Width()) / 2.0f;
        mFaceY = face.y;
        mFaceHeight = static_cast<float>(face.Height());
    }
}

void DazuzuzAzuriWidget::KeepFeatherBonus()
{
    // Plain pointers into the scene and the art, kept so that drawing a feather needs no lookups
    // by path.
    mFeatherBonus.feather = FindElement(PhoenixFeather::kFeather);
    mFeatherBonus.bonus = FindElement(PhoenixFeather::kBonus);
    // The shower's picture may be the art's own (no picture in the scene): taken again with new art.
    mFeatherBonus.shower =
        GetScenePicture(PhoenixFeather::kBonusShower, &mFeatherBonus.showerX, &mFeatherBonus.showerY);
    mFeatherBonus.amount = dynamic_cast<UIText*>(FindElement(PhoenixFeather::kBonusAmount));
}

void DazuzuzAzuriWidget::OnArtChanged()
{
    // Read before the build, because a first successful build already collects the feather's
    // parts; a scene that stood before needs them taken again.
    const bool built = mSceneBuilt;
    BuildSceneElements();
    if (built)
        KeepFeatherBonus();
}

int DazuzuzAzuriWidget::Piece::Width() const { return image != nullptr ? image->GetWidth() : 0; }
int DazuzuzAzuriWidget::Piece::Height() const { return image != nullptr ? image->GetHeight() : 0; }

// Prefers the scene's element, which gives both a picture and a position. Otherwise just the
// picture is looked up, and `placed` is not set, so callers can tell that they have to choose a
// position themselves.
DazuzuzAzuriWidget::Piece DazuzuzAzuriWidget::FindPiece(const std::string& path)
{
    Piece piece;
    if (auto* element = dynamic_cast<UIImage*>(FindElement(path))) {
        piece.image = element->mImageComponent.mImage;
        if (piece.image != nullptr) {
            GetOffsetInAncestor(this, element, &piece.x, &piece.y, false);
            piece.placed = true;
            return piece;
        }
    }
    piece.image = GetUIElement(path);
    return piece;
}

// The picture is looked up afresh, while the position is the one stored by
// OnPhoenixLastHurrahStart, so that callback has to come before the mascot is drawn or its bonus
// announced.
DazuzuzAzuriWidget::Piece DazuzuzAzuriWidget::Mascot()
{
    Piece main = FindPiece(kMain);
    // Where the last hurrah placed it (centred on the board without the scene).
    main.x = mMascotX;
    main.y = main.placed ? mMascotY : 0.0f;
    return main;
}

void DazuzuzAzuriWidget::DrawPiece(Graphics* graphics, const Piece& piece, float dy, float alpha) const
{
    if (piece.image == nullptr)
        return;
    // The clamp is needed because mGlow grows by 0.005 a tick with no upper bound: after 300 ticks
    // it would give 382, beyond a colour byte.
    graphics->SetColor(Color(255, 255, 255, std::clamp(static_cast<int>(alpha * 255.0f), 0, 255)));
    graphics->DrawImageF(piece.image, piece.x, piece.y + dy);
}

// Takes the widget back to rest, with no blast, bonus, feathers or effects running. The handlers,
// the scene's elements and the total in mPaidCoins are kept.
void DazuzuzAzuriWidget::ResetPresentation() {
    mColorPairA = 4;
    mColorPairB = 7;
    mColorIndex = 1;
    mClockTicks = 0;
    mPulse = 1.0f;
    mStarFrame = 0;
    mEvent = nullptr;
    mIsHurrah = mHurrahSoundDone = false;
    mPhase = mCounter = mRingCount = 0;
    mFireballs.clear();
    mBeams.clear();
    mBursts.clear();
    mBonusState = 0;
    mBonusMultiplier = 1;
    mBonusPoints = mStateCountdown = mRiseCounter = 0;
    mHasWinner = false;
    mWonCoins = mWonShards = 0;
    mMascotX = 0.0f;
    mFeathers.clear();
    EndCoinBurst();
    EndFire();
    mFireAge = -1;
    mPuffs.clear();
    mAshRise = 0.0f;
}

// Follows the rules object of the new round. The old one is left first, so a repeated start does
// not register this widget twice. If the active gem is of another kind the cast gives null, and
// the widget gets no callbacks from the rules.
void DazuzuzAzuriWidget::OnGameStarted() {
    if (mRules != nullptr) mRules->RemoveHandler(this);
    KruspCore::RareDuduLogic* rare = mBoard != nullptr ? mBoard->GetEngine().GetRareDuduLogic() : nullptr;
    KruspCore::RGLogic* active = rare != nullptr ? rare->GetActive() : nullptr;
    if (active == nullptr) DebugTrace("Problem initializing DazuzuzAzuri!");
    mRules = dynamic_cast<KruspCore::DazuzuzAzuriRGLogic*>(active);
    if (mRules != nullptr) mRules->AddHandler(this);
}

void DazuzuzAzuriWidget::AddBurst(int x, int y, bool large) {
    // A burst whose centre is off the board is dropped, which lets callers send whole rings
    // without testing the edges themselves.
    if (mBoard != nullptr && mBoard->IsPointOnBoard(static_cast<float>(x), static_cast<float>(y))) {
        Burst burst;
        burst.x = static_cast<float>(x);
        burst.y = static_cast<float>(y);
        // Large bursts start half clear but fade slowly, by 0.004 a tick for about 125 ticks;
        // small ones start opaque and lose 0.024, so they last about 42.
        burst.alpha = large ? 0.5f : 1.0f;
        burst.large = large;
        mBursts.push_back(burst);
    }
}

// Gives the blast's centre: the prism's gem, or for the hurrah, or when no gem is known, the point
// four cells in from the top left, the middle of a board of eight by eight. UpdateFireballs asks
// again on each tick, so the rings of bursts follow a gem that moves.
void DazuzuzAzuriWidget::FireballOrigin(float& x, float& y) const {
    if (mBoard == nullptr) {
        x = y = 0.0f;
        return;
    }
    KruspCore::Gem* gem = mEvent != nullptr ? mEvent->GetGem() : nullptr;
    if (!mIsHurrah && gem != nullptr) {
        x = mBoard->GetGemCenterX(gem);
        y = mBoard->GetGemCenterY(gem);
    } else {
        x = 4.0f * mBoard->GetCellWidth();
        y = 4.0f * mBoard->GetCellHeight();
    }
}

void DazuzuzAzuriWidget::StartFireballs(KruspCore::DazuzuzAzuriExplodeEvent* event, bool hurrah) {
    // Both members are set before FireballOrigin is called below, since it reads them. The event
    // is kept by plain pointer and read on each tick until the last ring, so it has to live that
    // long.
    mIsHurrah = hurrah;
    mEvent = hurrah ? nullptr : event;
    const KruspCore::Config* config = mBoard != nullptr ? mBoard->GetEngine().GetConfig() : nullptr;
    // The length of the fly-in in ticks. With 72 here and 12 ticks to a cell, the fireballs cross
    // about 6 cells on each axis, enough for the 5.66 they start away.
    mCounter = config != nullptr ? config->dazuzuzAzuriExplodeValue1 : 72;
    // The hurrah's sound waits for the first UpdateFireballs instead.
    if (!hurrah) PostSound("play_phoenix_fireball");
    mHurrahSoundDone = false;
    mPhase = 1;
    mRingCount = 0;
    mFireballs.clear();
    mBeams.clear();
    float ox = 0.0f;
    float oy = 0.0f;
    FireballOrigin(ox, oy);
    const float cw = mBoard != nullptr ? mBoard->GetCellWidth() : 0.0f;
    const float ch = mBoard != nullptr ? mBoard->GetCellHeight() : 0.0f;
    for (const auto& d : kDirections) {
        mFireballs.push_back({ox + 8.0f * kDiagonal * cw * static_cast<float>(d[0]),
                              oy + 8.0f * kDiagonal * ch * static_cast<float>(d[1])});
    }
    ConnectionLog::LogInfo(__LINE__, "RareGem", hurrah ? "the phoenix's fireballs fly in for the hurrah"
                                                       : "the phoenix's fireballs fly in");
}

void DazuzuzAzuriWidget::OnDazuzuzAzuriExploded(KruspCore::DazuzuzAzuriExplodeEvent* event) {
    StartFireballs(event, false);
}

void DazuzuzAzuriWidget::OnPhoenixHurrahExplode(KruspCore::DazuzuzAzuriHurrahExplodeEvent*) {
    StartFireballs(nullptr, true);
}

void DazuzuzAzuriWidget::OnPhoenixLastHurrahStart() {
    const Piece main = FindPiece(kMain);
    if (main.placed) {
        mMascotX = main.x;
        mMascotY = main.y;
    } else {
        mMascotX = mBoard != nullptr ? static_cast<float>((mBoard->mWidth - main.Width()) / 2) : 0.0f;
        mMascotY = 0.0f;
    }
}

void DazuzuzAzuriWidget::AddMascotBurst() {
    const Piece main = Mascot();
    AddBurst(static_cast<int>(main.x + static_cast<float>(main.Width()) / 2.0f),
             static_cast<int>(main.y + static_cast<float>(main.Height()) / 2.0f), true);
}

void DazuzuzAzuriWidget::AnnounceBurnUpBonus() {
    if (mBoard == nullptr) return;
    const std::string text = FormatString(kBurnUpFormat, mBonusPoints, mBonusMultiplier);
    // The text flies in to the board's centre and back to the mascot, where the burst flashes; it
    // is written in the look of the scene's announcement element.
    const Piece main = Mascot();
    const int x = static_cast<int>(main.x + static_cast<float>(main.Width()) / 2.0f);
    const int y = static_cast<int>(main.y + static_cast<float>(main.Height()) / 2.0f);
    BoardText look;
    const bool styled = GetUIText(kBurnUp, look);
    mBoard->ShowFlyingText(text, styled ? &look : nullptr, 140, 70, 140, x, y);
}

void DazuzuzAzuriWidget::OnPhoenixBonusStart() {
    mBonusState = 1;
    mGlow = 0.0f;
    // The ashes start below the board and rise as the mascot burns.
    const Piece ash = FindPiece(kAshB);
    // The offset that puts the ashes 10 pixels below the board: with a height of 640 and ash.y =
    // 500 it is 150, and 500 + 150 = 650. Drawing scales it down to 0 as they rise.
    mAshRise = static_cast<float>(mBoard != nullptr ? mBoard->mHeight : 0) - ash.y + 10.0f;
    SetVisible(true);
    PostSound("play_pristige_full");
    // Nothing acts on this countdown in state 1; the next step comes from OnPhoenixBonusAward.
    mStateCountdown = 200;
    AddMascotBurst();
}

// The points and multiplier are stored before the announcement, as its text is formatted from the
// members. The widget is not made visible here, because the bonus start does that.
void DazuzuzAzuriWidget::OnPhoenixBonusAward(int points, int multiplier) {
    mBonusState = 2;
    mBonusMultiplier = multiplier;
    mBonusPoints = points;
    mGlow = 1.0f;
    mStateCountdown = 200;
    AnnounceBurnUpBonus();
    AddMascotBurst();
}

// Runs one tick of the blast. In phase 1 the fireballs fly in until the counter ends; in phase 2
// rings of small bursts spread while the beams grow; phase 0 is rest. The counter holds the time
// left in phase 1, but the wait for the next ring in phase 2.
void DazuzuzAzuriWidget::UpdateFireballs() {
    const KruspCore::Config* config = mBoard != nullptr ? mBoard->GetEngine().GetConfig() : nullptr;
    // Intervals below 1 would leave the rings at rest: the blast still spreads a ring a tick.
    const int interval = std::max(1, config != nullptr ? config->dazuzuzAzuriExplodeValue2 : 12);
    const float cw = mBoard != nullptr ? mBoard->GetCellWidth() : 0.0f;
    // One cell per interval, so the beams keep pace with the rings: cells of 72 and an interval of
    // 12 give 6 pixels a tick. The floor of 1 on the interval also keeps this from dividing by 0.
    const float v = cw / static_cast<float>(interval);
    float ox = 0.0f;
    float oy = 0.0f;
    FireballOrigin(ox, oy);
    if (mIsHurrah && !mHurrahSoundDone) {
        PostSound("play_phoenix_fireball");
        mHurrahSoundDone = true;
    }
    if (mPhase == 1) {
        for (size_t i = 0; i < mFireballs.size(); ++i) {
            // The direction is subtracted because the fireballs were laid out along it and now
            // come back in.
            mFireballs[i].first -= v * static_cast<float>(kDirections[i][0]);
            mFireballs[i].second -= v * static_cast<float>(kDirections[i][1]);
        }
        // Each fireball leaves a puff of smoke every 10 ticks while the puff lies on the board.
        if (mCounter % 10 == 0) {
            const float trailHeight = static_cast<float>(FindPiece(kTrail).Height());
            for (const auto& [fx, fy] : mFireballs) {
                // Goes from the fireball's centre to the puff's top left corner. Both the top and
                // the bottom of the puff have to be on the board.
                const float px = fx - cw / 2.0f;
                const float py = fy - cw / 2.0f;
                if (mBoard != nullptr && mBoard->IsPointOnBoard(px, py) && mBoard->IsPointOnBoard(px, py + trailHeight))
                    AddPuff(px, py);
            }
        }
        // Ten ticks ahead of the blast; a configured fly-in shorter than that skips the sound.
        if (mCounter == 10) PostSound("play_phoenix_impact");
        if (mCounter <= 0) {
            mPhase = 2;
            // In the order of kDirections, so that beam i flies along row i.
            const float angles[4] = {3 * kPiF / 4, kPiF / 4, -kPiF / 4, -3 * kPiF / 4};
            const float thickness =
                mBoard != nullptr ? static_cast<float>(mBoard->GetRoundSetup().screenWidth) / 14.0f : 0.0f;
            for (float a : angles) {
                Beam beam;
                beam.thickness = thickness;
                // A screen 640 wide gives a thickness of 45.7, which is cut to 45 before the
                // division, so the width is 11.
                beam.width = static_cast<int>(thickness) / 4;
                beam.startX = beam.endX = beam.pointX = ox;
                beam.startY = beam.endY = beam.pointY = oy;
                beam.angle = a;
                mBeams.push_back(beam);
            }
            // Zero lets the first ring come on the very next tick.
            mCounter = 0;
            AddBurst(static_cast<int>(ox), static_cast<int>(oy), true);
            ConnectionLog::LogInfo(__LINE__, "RareGem",
                                   "the phoenix's beams fly out from " + std::to_string(static_cast<int>(ox)) + "," +
                                       std::to_string(static_cast<int>(oy)));
        }
    } else if (mPhase == 2) {
        // Rings 0 to 7 come one per interval, each of four bursts on the diagonals. Ring 0 puts
        // its four on the origin itself, and ring 7 ends the phase, so with an interval of 12 the
        // spread takes 7 x 12 + 1 = 85 ticks.
        if (mCounter <= 0) {
            mCounter = interval;
            for (const auto& d : kDirections) {
                AddBurst(static_cast<int>(ox + cw * static_cast<float>(mRingCount * d[0])),
                         static_cast<int>(oy + cw * static_cast<float>(mRingCount * d[1])), false);
            }
            if (++mRingCount >= 8) {
                mPhase = 0;
                mEvent = nullptr;
            }
        }
        for (size_t i = 0; i < mBeams.size() && i < 4; ++i) {
            Beam& beam = mBeams[i];
            beam.pointX += v * static_cast<float>(kDirections[i][0]);
            beam.pointY += v * static_cast<float>(kDirections[i][1]);
            // The point keeps flying, but the beam's end stays at the last point that was on the
            // board, so the beam stops at the edge.
            if (mBoard != nullptr && mBoard->IsPointOnBoard(beam.pointX, beam.pointY)) {
                beam.endX = beam.pointX;
                beam.endY = beam.pointY;
            }
        }
    }
    --mCounter;
}

void DazuzuzAzuriWidget::AddPuff(float x, float y)
{
    Puff puff;
    puff.x = x;
    puff.y = y;
    mPuffs.push_back(puff);
}

void DazuzuzAzuriWidget::UpdateSmokePuffs()
{
    const Piece trail = FindPiece(kTrail);
    const int cels = trail.image != nullptr ? std::max(1, trail.image->GetCellCount()) : 1;
    for (auto it = mPuffs.begin(); it != mPuffs.end();) {
        it->alpha -= 0.048f;
        // Tested before it is lowered, so a countdown of 5 holds a cel for six ticks.
        if (it->countdown-- <= 0) {
            ++it->cel;
            it->countdown = 5;
        }
        // The number of cels and not the alpha decides when a puff ends. The alpha may fall below
        // 0 earlier, and drawing clamps it.
        it = it->cel >= cels ? mPuffs.erase(it) : it + 1;
    }
}

void DazuzuzAzuriWidget::UpdateBursts() {
    for (auto it = mBursts.begin(); it != mBursts.end();) {
        it->alpha -= it->large ? 0.004f : 0.024f;
        it->scale += it->large ? 0.06f : 0.03f;
        // The erase call returns the element after the removed one, so the loop must not step on
        // as well.
        it = it->alpha <= 0.0f ? mBursts.erase(it) : it + 1;
    }
}

void DazuzuzAzuriWidget::CreateFeathers() {
    mFeathers.clear();
    // The catalogue's prize table for the gem, drawn by weight. Without a pick the default table
    // follows the catalogue's rows and the winner is drawn uniformly among the fan's first six
    // feathers, so a table whose weights are all 0 can still pay one of its own rows.
    const RareGemDescriptor* descriptor =
        mBoard != nullptr ? mBoard->FindRareGemDescriptor(KruspCore::RareGemIds::kDazuzuzAzuri) : nullptr;
    // A random source set on the widget replaces the default one for the weighted pick; the
    // uniform pick below uses Rand in either case.
    RareGemPayout payout = PickRareGemPayout(descriptor, mPrizeRandom ? mPrizeRandom : DefaultPrizeRandom());
    int winnerIndex = payout.picked;
    if (winnerIndex < 0) {
        winnerIndex = static_cast<int>(Rand() % 6u);
        for (const auto& row : kDefaultPrizes) payout.rows.push_back({row[0], row[1]});
    }
    mHasWinner = false;
    const int count = static_cast<int>(payout.rows.size());
    for (int i = 0; i < count; ++i) {
        const RareGemReward& row = payout.rows[static_cast<size_t>(i)];
        auto feather = std::make_unique<PhoenixFeather>(mBoard, this);
        // Counted from 1 and set before Init, which lays out the fan from it.
        feather->index = i + 1;
        const bool winner = i == winnerIndex;
        // A catalogue's amounts beyond what the coin counters hold are paid as the most they hold.
        const int coins = static_cast<int>(std::clamp<int64_t>(row.coins, 0, INT32_MAX));
        // The last row rises as the golden feather, whether or not it wins.
        feather->Init(coins, i == count - 1, winner);
        if (winner) {
            mHasWinner = true;
            mWonCoins = coins;
            mWonShards = static_cast<int>(std::clamp<int64_t>(row.shards, 0, INT32_MAX));
        }
        mFeathers.push_back(std::move(feather));
    }
    ConnectionLog::LogInfo(__LINE__, "RareGem", "the prize feathers rise: " + std::to_string(count) + " feathers");
}

// Moves the fan and reports whether the winner has landed. In state 5 it goes on saying so after
// the landing, so a catch made before the countdown ends is not lost; in later states it just
// moves the feathers and returns false.
bool DazuzuzAzuriWidget::UpdateFeatherCatch() {
    bool caught = false;
    const float cell = mBoard != nullptr ? mBoard->GetCellHeight() : 0.0f;
    for (auto& feather : mFeathers) {
        feather->Update();
        if (!feather->winner || mBonusState > 5) continue;
        const float dx = mFaceX - feather->x;
        const float dy = mFaceY - feather->y;
        // Compared as squares, so no root is needed. With cells of 80 the face opens within 80
        // pixels: 48 across and 64 down gives 2304 + 4096 = 6400, which just counts.
        if (dx * dx + dy * dy <= cell * cell) mFaceOpen = true;
        if (!feather->active) {
            PostSound("play_phoenix_catch");
            mFaceOpen = false;
            // Puts the feather exactly on its target, as the last falling step may have passed it.
            feather->y = static_cast<float>(feather->targetY);
            caught = true;
        }
    }
    return caught;
}

// Adds the won coins to the round and gives state 8 its 150 ticks. A replay pays nothing, yet the
// countdown is set in either case, so the sequence ends alike. The shards are not paid here.
void DazuzuzAzuriWidget::PayOut() {
    mStateCountdown = 150;
    const bool replay = mBoard != nullptr && mBoard->GetEngine().IsReplaying();
    if (!replay && mBoard != nullptr && mHasWinner && mWonCoins > 0) {
        mBoard->GetEngine().GetCoinTokenLogic()->AddOffBoardCoin(mWonCoins);
        mPaidCoins += mWonCoins;
    }
}

// The bonus is a chain of states, advanced one tick per call: 1 glow, 2 announcement, 3 fire, 4
// pause, 5 mascot rises and feathers fall, 6 wink, 7 coin burst, 8 wait for the coins, 9 done.
// Callbacks from the rules set 1 and 2; from there on the changes happen here.
void DazuzuzAzuriWidget::UpdateBonusSequence() {
    switch (mBonusState) {
        case 1:
            mGlow += 0.005f;
            --mStateCountdown;
            break;
        case 2:
            if (--mStateCountdown <= 0) {
                mFaceOpen = false;
                mStateCountdown = 160;
                // The fire plays on the scene's particle element; without one it burns on its
                // own clock.
                EndFire();
                if (auto* element = dynamic_cast<UIPIEffect*>(FindElement(kFireFX));
                    element != nullptr && element->effectData.effect != nullptr) {
                    mFire = std::make_unique<KruspFXPhoenixFire>(element);
                    mFire->Reset();
                }
                // Started in both cases, but it advances only while there is no effect to run the
                // fire.
                mFireAge = 0;
                PostSound("play_phoenix_baby");
                mBonusState = 3;
            }
            break;
        case 3: {
            --mStateCountdown;
            // The fan rises once the 160 ticks are over; the empty test keeps it from being made
            // again on the ticks that follow.
            if (mStateCountdown <= 0 && mFeathers.empty()) CreateFeathers();
            if (mFire != nullptr) {
                if (!mFire->IsDone())
                    mFire->Update();
            } else if (mFireAge >= 0 && mFireAge < kFireTicks) {
                ++mFireAge;
            }
            bool risen = false;
            for (auto& feather : mFeathers) {
                feather->Update();
                risen = risen || feather->phase > 1;
            }
            // Two things have to be over, the fire and the rise of at least one feather, and the
            // later of them sets the pace.
            if (FireFinished() && risen) {
                mStateCountdown = 30;
                EndFire();
                mFireAge = -1;
                mBonusState = 4;
            }
            break;
        }
        case 4:
            if (--mStateCountdown <= 0) {
                // Has to match the 245 in RenderPrestigeAnimation, which divides by it to place
                // the rising mascot.
                mStateCountdown = 245;
                mRiseCounter = 0;
                mFaceOpen = false;
                const Piece ash = FindPiece(kAshC);
                mAshRise = static_cast<float>(mBoard != nullptr ? mBoard->mHeight : 0) - ash.y + 10.0f;
                mBonusState = 5;
            }
            break;
        case 5: {
            // Held at 0 because this state can outlast the 245 ticks while it waits for the catch.
            mStateCountdown = std::max(mStateCountdown - 1, 0);
            const bool caught = UpdateFeatherCatch();
            // Starts as the countdown reaches 1 and then runs on by itself. It times a second
            // blink if the wait for the feather goes on.
            if (mStateCountdown == 1 || mRiseCounter >= 1) ++mRiseCounter;
            if (mStateCountdown == 0 && caught) {
                mStateCountdown = 30;
                mWinkPaused = false;
                mWinkDirection = 1.0f;
                mBonusState = 6;
            }
            break;
        }
        case 6:
            --mStateCountdown;
            // Still called so that the losing feathers can finish their fall; the result is false
            // in this state and is not used.
            UpdateFeatherCatch();
            if (mStateCountdown > 0) break;
            // The sparkle grows by 0.05 a tick, from 0 to 1.2 in about 24 ticks, and shrinks again
            // at the same speed after the wink.
            mSparkleScale += 0.05f * mWinkDirection;
            if (mSparkleScale >= 1.2f) {
                PostSound("play_phoenix_wink");
                mSparkleScale = 1.2f;
                mWinkDirection = -mWinkDirection;
            } else if (mSparkleScale <= 0.0f) {
                mSparkleScale = 0.0f;
                // The first return to 0 starts a pause of 30 ticks. The direction stays negative,
                // so the first step after the pause lands here again and moves on to the payout.
                if (!mWinkPaused) {
                    mWinkPaused = true;
                    mStateCountdown = 30;
                } else if (mHasWinner) {
                    mStateCountdown = 300;
                    StartCoinBurst();
                    PostSound("play_ds_win5");
                    mBonusState = 7;
                } else {
                    PayOut();
                    mBonusState = 8;
                }
            }
            break;
        case 7:
            if (mCoinBurst) mCoinBurst->Update();
            if (--mStateCountdown <= 0) {
                // The coins are added after the 300 ticks of the burst, not when it starts.
                PayOut();
                EndCoinBurst();
                mBonusState = 8;
            }
            break;
        case 8:
            // Waits both for the 150 ticks and for the coins still in flight, so the scene is not
            // hidden while they are on their way.
            if (--mStateCountdown <= 0 && (mBoard == nullptr || mBoard->GetCoinsInFlight() == 0)) {
                mBonusState = 9;
                SetVisible(false);
            }
            break;
        default:
            break;
    }
}

void DazuzuzAzuriWidget::Update() {
    // The star turns one cel every 10 ticks.
    if (mClockTicks % 10 == 0) {
        const Image* star = FindPiece(kPrismStar).image;
        const int cels = star != nullptr ? std::max(1, star->GetCellCount()) : 1;
        mStarFrame = (mStarFrame + 1) % cels;
    }
    // The prism's colours: the main colour steps 1..7 and the pair toggles every 100 ticks.
    const int old = mClockTicks++;
    // The wrap falls where mPulse is 0, so the colours change at the low point of the pulse and
    // not in the middle of it.
    if (old >= 100) {
        mColorIndex = mColorIndex > 6 ? 1 : mColorIndex + 1;
        const bool first = mColorPairA == 4;
        mColorPairA = first ? 1 : 4;
        mColorPairB = first ? 2 : 7;
        mClockTicks = 0;
    }
    const float t = static_cast<float>(mClockTicks);
    // A triangle wave: 0.5 at tick 25, 1 at 50, 0.5 at 75 and 0 at 100.
    mPulse = t <= 50.0f ? t / 50.0f : 2.0f - t / 50.0f;
    if (mPhase != 0) UpdateFireballs();
    if (!mPuffs.empty())
        UpdateSmokePuffs();
    if (!mBursts.empty()) UpdateBursts();
    UpdateBonusSequence();
}

float DazuzuzAzuriWidget::FireAge() const
{
    // Gives the drawing one clock, whether the effect or the plain tick count runs the fire.
    return mFire != nullptr ? mFire->GetFrame() : static_cast<float>(mFireAge);
}

bool DazuzuzAzuriWidget::FireFinished() const { return mFire != nullptr ? mFire->IsDone() : mFireAge >= kFireTicks; }

void DazuzuzAzuriWidget::EndFire()
{
    // The effect plays on a scene element that stays behind, so it is reset before the object that
    // drives it goes.
    if (mFire != nullptr)
        mFire->Reset();
    mFire.reset();
}

// Draws the blast alone; the bonus scene has its own entry in RenderPrestigeAnimation. The smoke
// comes last and so lies over the bursts and fireballs.
void DazuzuzAzuriWidget::Draw(Graphics* graphics) {
    if (graphics == nullptr) return;
    graphics->PushState();
    if (mPhase != 0)
        DrawFireballs(graphics);
    if (!mBursts.empty())
        DrawBursts(graphics);
    if (!mPuffs.empty())
        DrawSmokePuffs(graphics);
    graphics->SetColorizeImages(false);
    graphics->PopState();
}

namespace {

// The board's display colours of the gem colours (0 and anything above 7: entry 0).
constexpr int kMatchColours[8][3] = {{255, 255, 255}, {255, 0, 0},   {255, 128, 0}, {255, 255, 0},
                                     {0, 255, 0},     {0, 128, 255}, {255, 0, 255}, {255, 255, 255}};

Color MatchColour(int colour, int alpha = 255)
{
    const int* c = kMatchColours[colour >= 0 && colour < 8 ? colour : 0];
    return Color(c[0], c[1], c[2], alpha);
}

// The fireballs' headings, by fireball: the angles their beams fly out at.
constexpr float kBeamAngles[4] = {3 * kPiF / 4, kPiF / 4, -kPiF / 4, -3 * kPiF / 4};

}  // namespace

void DazuzuzAzuriWidget::DrawFireballs(Graphics* graphics)
{
    graphics->SetColorizeImages(true);
    const int matchColour = mPrisms != nullptr ? mPrisms->GetLastMatchColor() : 0;
    if (mPhase == 1) {
        // The small phoenix is preferred, then the fireball picture. With neither, a plain square
        // a quarter of a cell wide, 20 for a cell of 80, marks the spot.
        Image* mini = FindPiece(kMiniPhoenix).image;
        Image* fireball = mini == nullptr ? FindPiece(kFireball).image : nullptr;
        const int size = mBoard != nullptr ? std::max(2, static_cast<int>(mBoard->GetCellWidth()) / 4) : 4;
        for (size_t i = 0; i < mFireballs.size(); ++i) {
            const auto [fx, fy] = mFireballs[i];
            if (mini != nullptr) {
                // The small phoenix, large and turned along its heading in the match's colour,
                // then small and upright in white; mirrored when it flies leftwards.
                const float mirror = kDirections[i % 4][0] < 0 ? -1.0f : 1.0f;
                const Rect source(0, 0, mini->GetWidth(), mini->GetHeight());
                TavoTransform2D large;
                large.Scale(1.2f * mirror, 1.2f);
                large.RotateRad(kBeamAngles[i % 4]);
                graphics->SetColor(MatchColour(matchColour));
                graphics->DrawImageTransform(mini, large, source, fx, fy);
                const int w = static_cast<int>(0.8f * static_cast<float>(mini->GetWidth()));
                const int h = static_cast<int>(0.8f * static_cast<float>(mini->GetHeight()));
                graphics->SetColor(Color(255, 255, 255, 255));
                graphics->DrawImageMirror(mini, Rect(static_cast<int>(fx) - w / 2, static_cast<int>(fy) - h / 2, w, h),
                                          source, mirror < 0.0f);
            } else if (fireball != nullptr) {
                graphics->SetColor(Color(255, 255, 255));
                graphics->DrawImageF(fireball, fx - static_cast<float>(fireball->GetWidth()) / 2.0f,
                                     fy - static_cast<float>(fireball->GetHeight()) / 2.0f);
            } else {
                graphics->SetColor(Color(255, 200, 0));
                graphics->FillRect(static_cast<int>(fx) - size / 2, static_cast<int>(fy) - size / 2, size, size);
            }
        }
        return;
    }
    // The fly-out's beams: bands one beam thickness long, a quarter of it wide, laid end to end
    // from the prism to each beam's end; the rainbow's colours run from band to band, each band
    // shading from one colour to the next. Their alpha pulses between 64 and 128.
    mBeamAlpha += mBeamAlphaStep;
    // The alpha moves once per draw, not per tick. It is put back on the limit before the step is
    // reversed, so the next draw moves inwards: with a step of 4, 128 is followed by 124.
    if (mBeamAlpha >= 128 || mBeamAlpha <= 64) {
        mBeamAlpha = std::clamp(mBeamAlpha, 64, 128);
        mBeamAlphaStep = -mBeamAlphaStep;
    }
    Image* blank = GetUIElement(kBlankSquare);
    if (blank == nullptr) {
        DebugTrace("Oops!  Missing the blank square for the beams in Dazuzuz azuri");
        return;
    }
    static constexpr uint32_t kRainbow[7] = {0xFF0000u, 0xFF7F27u, 0xFFFF00u, 0x00FF00u,
                                             0x0000FFu, 0x000080u, 0x8000FFu};
    // The alpha sits in the top byte: 128 over red gives 0x80FF0000.
    const uint32_t alpha = static_cast<uint32_t>(std::clamp(mBeamAlpha, 1, 255)) << 24;
    const TurnTables& turn = SharedTurnTables();
    std::vector<TexturedVertex> strip;
    for (size_t i = 0; i < mBeams.size(); ++i) {
        const Beam& beam = mBeams[i];
        const float dx = beam.endX - beam.startX;
        const float dy = beam.endY - beam.startY;
        const float length = std::sqrt(dx * dx + dy * dy);
        // A thickness of 0 would keep the loop below from ever reaching the beam's end, and a
        // length of 0 cannot be divided by.
        if (length <= 0.0f || beam.thickness <= 0.0f)
            continue;
        // The beams run along the diagonals: the table's 45 and 135 degrees lie across them.
        const size_t across = i % 2 == 1 ? 512 : 1536;
        const float half = static_cast<float>(beam.width) / 2.0f;
        const float nx = turn.cosine[across] * half;
        const float ny = turn.sine[across] * half;
        const float ux = dx / length;
        const float uy = dy / length;
        strip.clear();
        int ends = 0;
        // Adds two vertices per band edge and clamps the last edge to the beam's end. A length of
        // 100 with bands of 45 gives edges at 0, 45, 90 and 100, so 8 vertices and 6 triangles.
        for (float along = 0.0f;; along += beam.thickness, ++ends) {
            const float at = std::min(along, length);
            const float x = beam.startX + ux * at;
            const float y = beam.startY + uy * at;
            const uint32_t colour = alpha | kRainbow[ends % 7];
            // Alternates between 0 and 1, so the texture runs forwards in one band and backwards
            // in the next, with no jump at the edge they share.
            const float v = static_cast<float>(ends % 2);
            strip.push_back({x + nx, y + ny, 0.0f, 1.0f, colour, 0, 0.0f, v});
            strip.push_back({x - nx, y - ny, 0.0f, 1.0f, colour, 0, 1.0f, v});
            if (at >= length)
                break;
        }
        graphics->DrawTrianglesTexStrip(blank, strip.data(), static_cast<int>(strip.size()) - 2);
    }
}

void DazuzuzAzuriWidget::DrawBursts(Graphics* graphics)
{
    Image* corona = FindPiece(kCorona).image;
    if (corona == nullptr) {
        DebugTrace("Oops!  Missing the corona in Dazuzuz azuri");
        return;
    }
    graphics->SetColorizeImages(true);
    const Rect source(0, 0, corona->GetWidth(), corona->GetHeight());
    for (const Burst& burst : mBursts) {
        if (burst.scale <= 0.0f)
            continue;
        graphics->SetColor(Color(255, 255, 255, std::clamp(static_cast<int>(burst.alpha * 255.0f), 0, 255)));
        TavoTransform2D transform;
        transform.Scale(burst.scale, burst.scale);
        graphics->DrawImageTransform(corona, transform, source, burst.x, burst.y);
    }
}

void DazuzuzAzuriWidget::DrawSmokePuffs(Graphics* graphics)
{
    Image* trail = FindPiece(kTrail).image;
    if (trail == nullptr) {
        DebugTrace("Oops!  Missing the smoke trail in Dazuzuz azuri");
        return;
    }
    const int matchColour = mPrisms != nullptr ? mPrisms->GetLastMatchColor() : 0;
    const int cels = std::max(1, trail->GetCellCount());
    const int celWidth = trail->GetCellWidth();
    const int celHeight = trail->GetCellHeight();
    // Additive drawing is meant for the puffs alone, so the normal mode is put back at the end.
    graphics->SetDrawMode(DrawMode_Additive);
    graphics->SetColorizeImages(true);
    for (const Puff& puff : mPuffs) {
        graphics->SetColor(MatchColour(matchColour, std::clamp(static_cast<int>(puff.alpha * 255.0f), 0, 255)));
        graphics->DrawImage(trail, static_cast<int>(puff.x) + celWidth / 2, static_cast<int>(puff.y) + celHeight / 2,
                            trail->GetCellRect(puff.cel % cels));
    }
    graphics->SetDrawMode(DrawMode_Normal);
}

// The order of the calls within a state decides what covers what, as later pieces lie over earlier
// ones. Nothing is drawn before a bonus begins, and the states from 6 on share the last case.
void DazuzuzAzuriWidget::RenderPrestigeAnimation(Graphics* graphics) {
    if (graphics == nullptr || mBonusState == 0)
        return;
    graphics->PushState();
    graphics->SetColorizeImages(true);
    const auto feathers = [&](int which) {
        // 0 every feather, 1 all but the winner, 2 the winner only.
        for (auto& feather : mFeathers) {
            if ((which == 1 && feather->winner) || (which == 2 && !feather->winner))
                continue;
            feather->Draw(graphics);
        }
        graphics->SetColorizeImages(true);
    };
    const Piece main = Mascot();
    const Piece ashA = FindPiece(kAshA);
    const Piece ashB = FindPiece(kAshB);
    const Piece ashC = FindPiece(kAshC);
    const Piece risen = FindPiece(kWinkyMain);
    const Piece face = FindPiece(mFaceOpen ? kFaceOpen : kFaceShut);
    switch (mBonusState) {
    case 1:
    case 2:
        DrawPiece(graphics, main, 0.0f, mGlow);
        break;
    case 3: {
        feathers(0);
        // The mascot burns down from its feet while the ashes rise into place.
        const float age = FireAge();
        // The share of the mascot that is still unburnt: 1 up to age 35, 0.5 at 107.5 and 0 from
        // 180 on.
        const float f = age < 35.0f ? 1.0f : std::clamp((180.0f - age) / 145.0f, 0.0f, 1.0f);
        if (main.image != nullptr && f > 0.0f) {
            // Keeps the top h rows in place, so with 200 rows and f = 0.5 the lower 100 are gone.
            // Source and target shrink together, which keeps the picture from being squeezed.
            const int h = static_cast<int>(static_cast<float>(main.Height()) * f);
            graphics->SetColor(Color(255, 255, 255));
            graphics->DrawImage(main.image, Rect(static_cast<int>(main.x), static_cast<int>(main.y), main.Width(), h),
                                Rect(0, 0, main.Width(), h));
        }
        DrawPiece(graphics, ashA, f * mAshRise);
        DrawPiece(graphics, ashB, f * mAshRise);
        if (mFire != nullptr && !mFire->IsDone()) {
            graphics->PushState();
            // Lifts the fire along with the burning edge: for a mascot 200 high and f = 0.5 it
            // moves up by 100.
            if (f < 1.0f)
                graphics->TranslateF(0.0f, -static_cast<float>(main.Height()) * (1.0f - f));
            graphics->SetColor(Color(255, 255, 255));
            mFire->Draw(graphics);
            graphics->PopState();
            graphics->SetColorizeImages(true);
        }
        break;
    }
    case 4:
        DrawPiece(graphics, ashA, 0.0f);
        DrawPiece(graphics, ashB, 0.0f);
        feathers(0);
        break;
    case 5: {
        feathers(1);
        DrawPiece(graphics, ashB, 0.0f);
        // The mascot rises out of its ashes.
        const float rise = static_cast<float>(mStateCountdown) / 245.0f * mAshRise;
        // With 245 ticks left the offset is the full mAshRise, and at 0 the mascot stands in its
        // place. The face and the two ash pieces in front move with it.
        DrawPiece(graphics, risen, rise);
        // The blink shows as the countdown passes from 60 to 40, and again if mRiseCounter gets
        // that far.
        const auto blinking = [](int t) { return t >= 40 && t <= 60; };
        if (blinking(mStateCountdown) || blinking(mRiseCounter))
            DrawPiece(graphics, FindPiece(kBlink), rise);
        DrawPiece(graphics, face, rise);
        DrawPiece(graphics, ashC, rise);
        DrawPiece(graphics, ashA, rise);
        // Here the winner falls in front of the mascot; from state 6 on it is drawn before the
        // face, which then covers it where they overlap.
        feathers(2);
        break;
    }
    default: {
        if (mBonusState != 9)
            feathers(1);
        DrawPiece(graphics, ashB, 0.0f);
        DrawPiece(graphics, risen, 0.0f);
        feathers(2);
        DrawPiece(graphics, face, 0.0f);
        DrawPiece(graphics, ashC, 0.0f);
        DrawPiece(graphics, ashA, 0.0f);
        if (mBonusState == 6)
            DrawPiece(graphics, FindPiece(kWink), 0.0f);
        const Piece farkle = FindPiece(kFarkle);
        if (farkle.image != nullptr && mSparkleScale > 0.0f) {
            TavoTransform2D transform;
            transform.Scale(mSparkleScale, mSparkleScale);
            graphics->SetColor(Color(255, 255, 255));
            graphics->DrawImageTransform(farkle.image, transform, Rect(0, 0, farkle.Width(), farkle.Height()),
                                         farkle.x + static_cast<float>(farkle.Width()) / 2.0f,
                                         farkle.y + static_cast<float>(farkle.Height()) / 2.0f);
        }
        if (mCoinBurst) {
            // The burst is drawn here rather than by the widget tree: it is placed at its origin
            // the way the tree would place it.
            graphics->PushState();
            graphics->Translate(mCoinBurst->mX, mCoinBurst->mY);
            mCoinBurst->Draw(graphics);
            graphics->PopState();
        }
        break;
    }
    }
    graphics->SetColorizeImages(false);
    graphics->PopState();
}

void DazuzuzAzuriWidget::EndCoinBurst() {
    // The burst was built on mCoinSource, so it has to go first.
    mCoinBurst.reset();
    // The picture is the art's: the source lets go of it without touching it.
    if (mCoinSource) mCoinSource->mImageComponent.ForgetImage();
    mCoinSource.reset();
}

void DazuzuzAzuriWidget::StartCoinBurst() {
    // An earlier burst is ended before its source is replaced, as it would otherwise be left with
    // a pointer to a destroyed image.
    EndCoinBurst();
    Image* strip = FindPiece(kCoinStrip).image;
    if (strip == nullptr && mBoard != nullptr) strip = mBoard->GetCoinStrip();
    Image* face = FindPiece(kWinkyMain).image;
    // Sized from the risen mascot, else from a cell, else from 80; a width of 100 gives a coin
    // image of 72.
    const int faceWidth = face != nullptr ? face->GetWidth() : static_cast<int>(mBoard != nullptr ? mBoard->GetCellWidth() : 80.0f);
    const int size = static_cast<int>(0.72f * static_cast<float>(faceWidth));
    mCoinSource = std::make_unique<UIImage>();
    // The strip is only read from here: the board's art keeps it.
    mCoinSource->mImageComponent.mImage = strip;
    mCoinSource->Resize(0, 0, size, size);
    mCoinBurst = std::make_unique<JackpotExplosion>(this, mCoinSource.get());
    mCoinBurst->Move(static_cast<int>(mFaceX), static_cast<int>(mFaceY));
}

void DazuzuzAzuriWidget::DrawPrismGem(Graphics* graphics, const KruspCore::Gem* gem, IRareGemLogicHost& host) {
    if (graphics == nullptr || gem == nullptr || mBoard == nullptr) return;
    const float cellW = mBoard->GetCellWidth();
    const float cellH = mBoard->GetCellHeight();
    // Gem positions are counted in cells, not pixels: column 3 on cells of 80 starts at 240.
    const int x = static_cast<int>(gem->GetX() * cellW);
    const int y = static_cast<int>(gem->GetY() * cellH);
    graphics->PushState();
    graphics->SetColorizeImages(true);
    if (Image* glow = FindPiece(kPrismGlow).image) {
        graphics->SetColor(Color(255, 255, 255));
        graphics->DrawImage(glow, x, y);
    }
    // The layers fade against each other: at a pulse of 0.25 their alphas are 191, 47 and 95, and
    // at a pulse of 1 just the second one shows.
    const struct {
        int colour;
        float alpha;
    } layers[] = {{GetPrismColours()[0], (1.0f - mPulse) * 255.0f},
                  {GetPrismColours()[1], mPulse * 255.0f * 0.75f},
                  {GetPrismColours()[2], (1.0f - mPulse) * 255.0f * 0.5f}};
    const Rect cell(x, y, static_cast<int>(cellW), static_cast<int>(cellH));
    for (const auto& layer : layers) {
        Image* image = host.GetGemImage(layer.colour);
        if (image == nullptr) continue;
        graphics->SetColor(Color(255, 255, 255, std::clamp(static_cast<int>(layer.alpha), 0, 255)));
        graphics->DrawImageCel(image, cell, 0);
    }
    if (Image* star = FindPiece(kPrismStar).image) {
        TavoTransform2D transform;
        transform.Scale(2.0f, 2.0f);
        transform.RotateRad(0.7853975f);
        graphics->SetColor(Color(255, 255, 0, 255));
        // mStarFrame was wrapped for the picture found at its last step, so it is wrapped again
        // for the one drawn now.
        const int cels = std::max(1, star->GetCellCount());
        graphics->DrawImageTransform(star, transform, star->GetCellRect(mStarFrame % cels),
                                     static_cast<float>(x) + cellW / 2.0f, static_cast<float>(y) + cellH / 2.0f);
    }
    graphics->PopState();
}

// ---- DazuzuzAzuriRareGemLogic ------------------------------------------------------------------

DazuzuzAzuriRareGemLogic::DazuzuzAzuriRareGemLogic(IRareGemLogicHost* host, GemBoard* board)
    : BoardRareGemLogic(host, board)
{
}

DazuzuzAzuriRareGemLogic::~DazuzuzAzuriRareGemLogic() = default;

void DazuzuzAzuriRareGemLogic::CreateWidget() {
    mWidget = std::make_unique<DazuzuzAzuriWidget>(mBoard);
    // The constructor registers the widget and builds its scene; this then gives the blast and the
    // bonus their starting values before the first update.
    mWidget->ResetPresentation();
}

void DazuzuzAzuriRareGemLogic::DrawGem(Graphics* graphics, KruspCore::Gem* gem, float, float) {
    if (mWidget == nullptr || gem == nullptr || m_host == nullptr) return;
    // Locked, or matched and on its way out: the prism stays while its fireballs fly in, and in
    // the last hurrah until they fly out again.
    bool shown = true;
    if (gem->IsLocked() || gem->IsMatched() || gem->IsShattered()) {
        const int phase = mWidget->GetFireballPhase();
        // Phase 2 is the fly-out. Outside the hurrah a prism on its way out shows in phase 1
        // alone, so it is also gone once the blast is at rest; during the hurrah it still shows at
        // rest.
        shown = mBoard != nullptr && mBoard->GetEngine().IsLastHurrahRunning() ? phase != 2 : phase == 1;
    }
    if (shown) mWidget->DrawPrismGem(graphics, gem, *m_host);
}

void DazuzuzAzuriRareGemLogic::Draw(Graphics* graphics) {
    if (mWidget) mWidget->Draw(graphics);
}

void DazuzuzAzuriRareGemLogic::OnFlameGemExploded(KruspCore::FlameGemExplodeEvent* event) {
    if (mWidget == nullptr) return;
    NullRareGemLogic::OnFlameGemExploded(event);
}

// Claims a removal just for shattered gems during the last hurrah while this rare gem is the
// active one. The widget and the board are tested here too, since OnGemRemoved can show nothing
// without them.
bool DazuzuzAzuriRareGemLogic::HandlesGemRemoval(KruspCore::Gem* gem, const std::string& activeGemId) {
    if (gem == nullptr || mWidget == nullptr || mBoard == nullptr) return false;
    if (!gem->IsShattered()) return false;
    if (!mBoard->GetEngine().IsLastHurrahRunning())
        return false;
    // Only a plain cause (a match, or the hurrah's own blast, whose cause is the gem itself)
    // flashes a burst; a flame, star, hypercube or prism keeps its own effect.
    if (gem->GetDestroyerKind() != KruspCore::kGemNormal)
        return false;
    return activeGemId == KruspCore::RareGemIds::kDazuzuzAzuri;
}

void DazuzuzAzuriRareGemLogic::OnGemRemoved(KruspCore::Gem* gem) {
    if (mWidget == nullptr || mBoard == nullptr || gem == nullptr) return;
    // Takes the gem's centre in board pixels, the units in which AddBurst tests the board's edges.
    mWidget->AddBurst(static_cast<int>(mBoard->GetGemCenterX(gem)), static_cast<int>(mBoard->GetGemCenterY(gem)), false);
}

void DazuzuzAzuriRareGemLogic::Update() {
    if (mWidget) mWidget->Update();
}

}  // namespace Tavo
