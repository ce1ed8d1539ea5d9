/*
 * Plays the show of a cat's head that appears in the middle of the board, wanders up and down,
 * fires laser beams at cells and vanishes again. The rules logic drives it through three calls for
 * intro, shot and finish, which the widget receives once OnGameStarted has registered it. Between
 * those calls a state number and a tick timer carry the show forward in UpdatePresentation, while
 * laser records age separately. The head and the portal are optional: if their pictures or
 * particles are absent, the same states run with plainer drawing. The board-side logic owns the
 * widget, ticks it and answers the board's questions from its state.
 */
#include "game/ingame/raregems/VozeVorRareGemLogic.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "TavoAppFramework/core/FormatString.h"
#include "TavoAppFramework/core/MTRand.h"
#include "TavoAppFramework/graphics/Graphics.h"
#include "TavoAppFramework/graphics/Image.h"
#include "TavoAppFramework/graphics/TavoMatrix.h"
#include "TavoAppFramework/widgets/UIPIEffect.h"
#include "game/core/api/KruspLogic.h"
#include "game/core/gems/Gem.h"
#include "game/core/raregems/boardside/IRareGemLogicHost.h"
#include "game/core/raregems/rules/RareDuduLogic.h"
#include "game/core/raregems/vozevor/VozevorRGLogic.h"
#include "game/core/specials/FlameGemExplodeEvent.h"
#include "game/ingame/base/GemBoard.h"

namespace Tavo {

namespace {

// The half is taken in whole pixels before the conversion, so an odd width of 641 gives 320.
float BoardMiddleX(const GemBoard* board) { return board != nullptr ? static_cast<float>(board->mWidth / 2) : 0.0f; }
float BoardMiddleY(const GemBoard* board) { return board != nullptr ? static_cast<float>(board->mHeight / 2) : 0.0f; }

int ImageWidth(const Image* image) { return image != nullptr ? image->GetWidth() : 0; }
int ImageHeight(const Image* image) { return image != nullptr ? image->GetHeight() : 0; }

}  // namespace

// ---- CatHead -----------------------------------------------------------------------------------

std::unique_ptr<CatHead> CatHead::Create(GemBoard* board)
{
    // Returns null unless a rare-gem widget exists and all five pictures are found; callers go on
    // without a head in that case.
    RareGemWidget* widget = board != nullptr ? board->GetRareGemWidget() : nullptr;
    if (widget == nullptr) {
        DebugTrace("Error: Creating CatHead without active Vozevor!");
        return nullptr;
    }
    int pulseX = 0, pulseY = 0, glowX = 0, glowY = 0;
    bool placed = false;
    Image* main = widget->GetScenePicture(kMain);
    Image* pulse = widget->GetScenePicture(kPulse, &pulseX, &pulseY, &placed);
    Image* glow = widget->GetScenePicture(kGlow, &glowX, &glowY);
    Image* sparkle = widget->GetScenePicture(kSparkle);
    Image* head = widget->GetScenePicture(kHead);
    // The sparkle and head pictures are only required to exist here; the head keeps just main,
    // pulse and glow.
    if (main == nullptr || pulse == nullptr || glow == nullptr || sparkle == nullptr || head == nullptr) {
        DebugTrace("Error: Vozevor missing images in this resolution!");
        return nullptr;
    }
    auto cat = std::make_unique<CatHead>();
    cat->mBoard = board;
    cat->mMain = main;
    cat->mPulse = pulse;
    cat->mGlow = glow;
    cat->homeX = BoardMiddleX(board);
    cat->homeY = BoardMiddleY(board);
    cat->positionX = cat->homeX;
    cat->positionY = cat->homeY;
    // The pulse and the glow stand where the scene places them in the head (centred in it where
    // the art alone has them); the eye is the glow's centre.
    cat->pulseOffsetX = static_cast<float>(placed ? pulseX : (ImageWidth(main) - ImageWidth(pulse)) / 2);
    // With no placement from the scene the pulse is centred: a main picture 200 high and a pulse
    // 100 high give an offset of 50.
    cat->pulseOffsetY = static_cast<float>(placed ? pulseY : (ImageHeight(main) - ImageHeight(pulse)) / 2);
    cat->glowOffsetX = static_cast<float>(placed ? glowX : (ImageWidth(main) - ImageWidth(glow)) / 2);
    cat->glowOffsetY = static_cast<float>(placed ? glowY : (ImageHeight(main) - ImageHeight(glow)) / 2);
    // The eye is kept in the same coordinates as the position, since laser beams start from it.
    // With home at 320, a main picture 200 wide, a glow offset of 60 and a glow 40 wide, it lies
    // at 320 - 100 + 60 + 20 = 300.
    cat->eyeX = cat->homeX - static_cast<float>(ImageWidth(main) / 2) + cat->glowOffsetX +
                static_cast<float>(ImageWidth(glow) / 2);
    cat->eyeY = cat->homeY - static_cast<float>(ImageHeight(main) / 2) + cat->glowOffsetY +
                static_cast<float>(ImageHeight(glow) / 2);
    return cat;
}

void CatHead::Update() {
    // Counts down and stops at 0. A delay of 90 reaches 0 on the 90th update, and the modes below
    // already act in that same update.
    delay = std::max(delay, 1) - 1;
    // The delay passes 1 just once on its way down, so the sound is posted a single time, one tick
    // before the shrinking starts.
    if ((mode & kShrink) != 0 && delay == 1 && mBoard != nullptr) mBoard->PostSoundEvent("play_lc_spindown");
    if (delay == 0) {
        if ((mode & kSpin) != 0) angle += kSpinStep;
        if ((mode & kSpinBack) != 0) angle -= kSpinStep;
        // About 60 ticks take the head from nothing to full size. The clamp makes it end on
        // exactly 1, which the presentation tests before it leaves state 2.
        if ((mode & kGrow) != 0) scale = std::min(1.0f, scale + 1.0f / 60.0f);
        if ((mode & kShrink) != 0) scale = std::max(0.0f, scale - 1.0f / 60.0f);
        if ((mode & kWander) != 0) {
            // The reset to 59 makes the next choice fall 60 ticks after this one, the time that
            // ChooseWanderTarget plans for the trip.
            if (wanderTimer > 0) {
                --wanderTimer;
            } else {
                ChooseWanderTarget();
                wanderTimer = 59;
            }
        }
    }
    // Movement does not wait for the delay: on the way home the head glides while its delay is
    // still counting. The eye moves by the same amount, so it keeps its place in the head.
    if (speed != 0.0f) {
        positionX += directionX * speed;
        positionY += directionY * speed;
        eyeX += directionX * speed;
        eyeY += directionY * speed;
    }
    flash = std::max(flash, 1) - 1;
}

// Picks the next height for the head and the speed that takes it there in 60 ticks. A head last
// moving up is sent towards the bottom, any other towards the top, so it swings between the two
// ends.
void CatHead::ChooseWanderTarget() {
    if (mBoard == nullptr) return;
    const float top = 0.0f;
    const float height = static_cast<float>(mBoard->mHeight);
    const float half = static_cast<float>(ImageHeight(mMain) / 2);
    // The random part is up to two cells, measured from the end of the board towards its middle.
    const float cell = mBoard->GetCellHeight();
    // Presentation only: the framework's shared generator, never a rules stream.
    const float r = static_cast<float>(static_cast<double>(GetStdRandomEngine()()) * (1.0 / 4294967296.0));
    float targetY;
    // With a height of 640, a half picture of 100, a cell of 80 and r at 0.5, the lower target is
    // 640 - 100 - 80 = 460 and the upper one 100 + 80 = 180. The outer bound keeps the whole
    // picture on the board.
    if (directionY < 0.0f) {
        targetY = std::min(top + height - half - r * 2.0f * cell, top + height - half);
    } else {
        targetY = std::max(top + half + r * 2.0f * cell, top + half);
    }
    // The column stays the same apart from dropping a fraction of a pixel, so the wandering is
    // vertical.
    const float targetX = std::trunc(positionX);
    targetY = std::trunc(targetY);
    const float dx = targetX - positionX;
    const float dy = targetY - positionY;
    const float distance = std::sqrt(dx * dx + dy * dy);
    speed = distance / 60.0f;
    // A target equal to the position gives speed 0 and keeps the old direction, which avoids a
    // division by zero.
    if (distance > 0.0f) {
        directionX = dx / distance;
        directionY = dy / distance;
    }
}

void CatHead::Draw(Graphics* graphics) const {
    if (graphics == nullptr || mMain == nullptr) return;
    graphics->PushState();
    graphics->SetColorizeImages(true);
    graphics->SetColor(Color(255, 255, 255));
    const int w = ImageWidth(mMain);
    const int h = ImageHeight(mMain);
    // The corner is that of the picture at full size. drawScaled adds half the picture back to get
    // the centre, so growing and spinning happen around the middle of the head.
    const float cornerX = std::trunc(positionX - static_cast<float>(w) / 2.0f);
    const float cornerY = std::trunc(positionY - static_cast<float>(h) / 2.0f);
    auto drawScaled = [&](Image* image, float x, float y, float s) {
        // A head that has not started to grow, or has shrunk away, is not drawn at all.
        if (image == nullptr || s <= 0.0f) return;
        TavoTransform2D transform;
        transform.Scale(s, s);
        transform.RotateRad(angle);
        graphics->DrawImageTransformF(image, transform, x + static_cast<float>(ImageWidth(image)) / 2.0f,
                                      y + static_cast<float>(ImageHeight(image)) / 2.0f);
    };
    graphics->SetDrawMode(DrawMode_Normal);
    drawScaled(mMain, cornerX, cornerY, scale);
    // The pulse and the glow are drawn at full size and without rotation, on their offsets from
    // the head's corner.
    if (flash >= 1) {
        graphics->DrawImageF(mPulse, cornerX + pulseOffsetX, cornerY + pulseOffsetY);
        graphics->DrawImageF(mGlow, cornerX + glowOffsetX, cornerY + glowOffsetY);
    }
    // Adds a bright second copy while the head grows or shrinks. Its alpha follows the missing
    // size: a scale of 0.5 gives 127, and at full size the copy has faded out.
    if (delay == 0 && (mode & (kGrow | kShrink)) != 0) {
        graphics->SetDrawMode(DrawMode_Additive);
        graphics->SetColor(Color(255, 255, 255, static_cast<int>(std::min(1.0f - scale, 1.0f) * 255.0f)));
        drawScaled(mMain, cornerX, cornerY, scale);
    }
    graphics->SetColorizeImages(false);
    graphics->PopState();
}

// ---- VozevorWidget -----------------------------------------------------------------------------

VozevorWidget::VozevorWidget(GemBoard* board) : RareGemWidget(board)
{
    // The widget stays hidden until the show plays; it draws its scene's pictures itself.
    SetVisible(false);
    // Its scene's pictures are in the gem's own group, which must be loaded before they are looked up.
    if (board != nullptr)
        board->LoadStreamedGroup(kResourceGroup);
    // May fail while the board has no art yet; OnArtChanged calls it again.
    BuildSceneElements();
}

void VozevorWidget::BuildSceneElements()
{
    if (mSceneBuilt)
        return;
    // Only a success sets the flag, so a failed build is repeated on the next art change and a
    // finished scene is not built twice.
    mSceneBuilt = BuildHiddenScene(kScene, kCatEye);
}

void VozevorWidget::OnArtChanged() { BuildSceneElements(); }

// Unregisters from the rules logic before the object is gone, so that no later intro, shot or
// finish call can reach it.
VozevorWidget::~VozevorWidget() {
    DestroyBolts();
    mHead.reset();
    mPortal.reset();
    mLasers.clear();
    Disconnect();
    // The scene's elements are this widget's own.
    RemoveAllWidgets(true, true);
}

void VozevorWidget::Disconnect() {
    // The logic must still exist when this runs. The cleared pointer makes repeated calls
    // harmless.
    if (mLogic != nullptr) mLogic->RemoveHandler(this);
    mLogic = nullptr;
}

void VozevorWidget::OnGameStarted() {
    // Comes before the early return below, so a start without an active gem leaves the widget
    // unconnected and not tied to the previous logic.
    Disconnect();
    KruspCore::RareDuduLogic* rare = mBoard != nullptr ? mBoard->GetEngine().GetRareDuduLogic() : nullptr;
    KruspCore::RGLogic* active = rare != nullptr ? rare->GetActive() : nullptr;
    if (active == nullptr) {
        DebugTrace("Problem constructing Vozevor: is game logic created?");
        return;
    }
    // Null when the active gem is of another kind; no handler is added then.
    mLogic = dynamic_cast<KruspCore::VozevorRGLogic*>(active);
    if (mLogic != nullptr) mLogic->AddHandler(this);
}

// State 0 is the idle state, in which UpdatePresentation runs no step of the show.
void VozevorWidget::ResetPresentation() {
    mState = 0;
    mTimer = 0;
    mLasers.clear();
    mPortal.reset();
    mHead.reset();
}

float VozevorWidget::BoardCentreX() const { return BoardMiddleX(mBoard); }
float VozevorWidget::BoardCentreY() const { return BoardMiddleY(mBoard); }

void VozevorWidget::CreatePortal() {
    mPortal = std::make_unique<Portal>();
    const float cell = mBoard != nullptr ? mBoard->GetCellHeight() : 0.0f;
    // The portal's x lies half a cell left of the middle: with a cell height of 80 it is 40 pixels
    // to the left, while y is the middle itself.
    mPortal->x = BoardCentreX() - static_cast<float>(static_cast<int>(cell) / 2);
    mPortal->y = BoardCentreY();
    // The scene's particle element plays the portal at the board's centre, at the screen's scale.
    if (auto* element = dynamic_cast<UIPIEffect*>(FindElement(kPortalEffect));
        element != nullptr && element->effectData.effect != nullptr && mBoard != nullptr) {
        // A screen width of 640 counts as scale 1, so 1024 gives 1.6. Without the particle
        // element, particles stays null and DrawEffects draws a picture or a square.
        const float scale = static_cast<float>(mBoard->GetRoundSetup().screenWidth) / 640.0f;
        mPortal->particles = std::make_unique<KruspFXCatPortal>(element, scale, mPortal->x, mPortal->y);
    }
}

void VozevorWidget::StepBolts() {
    for (auto& bolt : mBolts)
        if (bolt) ++bolt->step;
}

void VozevorWidget::DestroyBolts() {
    for (auto& bolt : mBolts) bolt.reset();
}

// Sets the length of the four bolts, which reach inwards from the middle of each board edge. The
// length is the stage plus progress, in cells.
void VozevorWidget::UpdateEdgeBolts(float progress) {
    if (mState != 1 && mState != 2) return;
    const float w = mBoard != nullptr ? mBoard->GetCellWidth() : 0.0f;
    const float h = mBoard != nullptr ? mBoard->GetCellHeight() : 0.0f;
    // The first call only creates the bolts, each one cell long, and ignores progress. The first
    // bolt stands for all four, as they are created and destroyed together.
    if (!mBolts[0]) {
        mBolts[0] = std::make_unique<Bolt>(Bolt{0.0f, 4 * h, w, 4 * h, 0});
        mBolts[1] = std::make_unique<Bolt>(Bolt{7 * w, 4 * h, 8 * w, 4 * h, 0});
        mBolts[2] = std::make_unique<Bolt>(Bolt{4 * w, 0.0f, 4 * w, h, 0});
        mBolts[3] = std::make_unique<Bolt>(Bolt{4 * w, 7 * h, 4 * w, 8 * h, 0});
        return;
    }
    const float s = static_cast<float>(mBoltStage);
    // At stage 2, progress 0.5 and a cell width of 80, the left bolt ends at 200 and the right one
    // begins at 5.5 * 80 = 440, so both are 200 long.
    mBolts[0]->x2 = (s + progress) * w;
    mBolts[2]->y2 = (s + progress) * h;
    mBolts[1]->x1 = (8.0f - s - progress) * w;
    mBolts[3]->y1 = (8.0f - s - progress) * h;
}

// Advances the show by one tick. States 1 to 3 are the entrance, 4 waits for the rules to finish
// shooting, 5 to 7 are the exit and 8 is the end.
void VozevorWidget::UpdatePresentation() {
    // While the board holds the logic, timers, head and portal all stand still; the laser records
    // still age, because Update handles them outside this method.
    if (mBoard != nullptr && mBoard->IsRareGemHoldingLogic()) return;
    switch (mState) {
        case 1:
            // A stage lasts 8 ticks, over which the progress passed below rises from 0 to 7/8.
            if (mTimer == 0) {
                mTimer = 8;
                // Past stage 4 the bolts start to retract, and the head and the portal are started
                // in the same tick.
                if (mBoltStage == 4) {
                    mState = 2;
                    SetVisible(true);
                    mHead = CatHead::Create(mBoard);
                    if (mHead) {
                        mHead->mode = CatHead::kSpin | CatHead::kGrow;
                        // The head waits 90 ticks and then grows for about 60, so state 2 lasts
                        // well beyond the last bolt when there is a head.
                        mHead->delay = 90;
                    }
                    CreatePortal();
                    mPortal->Restart();
                    --mBoltStage;
                } else {
                    ++mBoltStage;
                }
            }
            UpdateEdgeBolts(static_cast<float>(8 - mTimer) * 0.125f);
            StepBolts();
            break;
        case 2: {
            if (mTimer == 0) {
                mTimer = 8;
                if (mBoltStage > 0) {
                    --mBoltStage;
                } else {
                    DestroyBolts();
                }
            }
            // Here progress falls with the timer, so the bolts shrink: at stage 2 from 3 cells
            // down to 2 1/8. Stage 0 must be skipped, because UpdateEdgeBolts would create new
            // bolts after DestroyBolts has removed them.
            if (mBoltStage > 0) UpdateEdgeBolts(static_cast<float>(mTimer) * 0.125f);
            StepBolts();
            // Without a head the pause begins once the bolts are gone.
            const bool grown = mHead ? mHead->scale >= 1.0f : !mBolts[0];
            if (grown) {
                if (mHead) {
                    // The spin stops at whatever angle it has reached, so the angle is set back to
                    // 0 to leave the head upright for the wandering.
                    mHead->angle = 0.0f;
                    mHead->mode = CatHead::kWander;
                    mHead->wanderTimer = 10;
                }
                mState = 3;
                mTimer = 10;
            }
            break;
        }
        case 3:
            // State 4 has no case of its own. The timer runs on below 0 there until
            // OnVozevorFinished sets state 5 with a fresh count.
            if (mTimer == 0) mState = 4;
            break;
        case 5:
            if (mTimer == 0) {
                mState = 6;
                mTimer = 60;
                if (mHead) {
                    // This delay holds back no movement. Clearing the mode stops the wandering,
                    // which would otherwise choose a new target on the way home.
                    mHead->delay = 60;
                    mHead->mode = 0;
                    const float dx = mHead->homeX - mHead->positionX;
                    const float dy = mHead->homeY - mHead->positionY;
                    const float distance = std::sqrt(dx * dx + dy * dy);
                    // Spread over the 60 ticks of the timer set above: a head 120 pixels from home
                    // moves 2 pixels a tick.
                    mHead->speed = distance / 60.0f;
                    mHead->directionX = distance > 0.0f ? dx / distance : 0.0f;
                    mHead->directionY = distance > 0.0f ? dy / distance : 0.0f;
                }
                // The portal may not exist at this point, for example after a reset, and the next
                // line needs one.
                if (!mPortal) CreatePortal();
                mPortal->Restart();
            }
            break;
        case 6:
            if (mTimer == 0) {
                mState = 7;
                if (mHead) {
                    mHead->mode = CatHead::kSpinBack | CatHead::kShrink;
                    mHead->delay = 60;
                    mHead->directionX = mHead->directionY = 0.0f;
                    // Without this the head would drift past home, since CatHead::Update moves it
                    // whenever the speed is not 0.
                    mHead->speed = 0.0f;
                }
                if (!mPortal) CreatePortal();
                mPortal->Restart();
                // Covers the 60 ticks of the head's delay and about 60 more for the shrinking.
                mTimer = 120;
            }
            break;
        case 7:
            // Both conditions must hold. The timer may be below 0 by the time the portal is done,
            // so the test is not for equality.
            if (mTimer <= 0 && (!mPortal || mPortal->IsDone())) {
                mState = 8;
                SetVisible(false);
            }
            break;
        default:
            break;
    }
    // The portal and the head are updated after the switch, so whatever a state sets takes effect
    // in the same tick.
    if (mPortal) mPortal->Update();
    if (mHead) mHead->Update();
    // Counting last means that a timer set to 8 is seen as 8 down to 1 by the states and reads 0
    // on the ninth tick, when it is set anew.
    --mTimer;
}

void VozevorWidget::Update() {
    UpdatePresentation();
    // Every record ages once a tick; one already spent before this tick goes.
    for (auto it = mLasers.begin(); it != mLasers.end();) {
        // The lifetime is read before it is lowered: a record with 20 stays through 20 updates and
        // is erased in the next one.
        const bool spent = it->lifetime <= 0;
        --it->lifetime;
        it = spent ? mLasers.erase(it) : it + 1;
    }
}

void VozevorWidget::OnVozevorIntro() {
    // The state must be set before UpdateEdgeBolts is called, as that method does nothing outside
    // states 1 and 2; the call then creates the bolts at once.
    mState = 1;
    mTimer = 10;
    SetVisible(true);
    PostSound("play_lc_spinintro");
    PostSound("play_lc_spinup");
    UpdateEdgeBolts(0.0f);
}

void VozevorWidget::OnVozevorFinished() {
    mState = 5;
    // Leaves a second's worth of 60 ticks at 60 updates per second before the head starts for
    // home.
    mTimer = 60;
}

// Gives the rotation that turns an upright picture along the beam: up is 0, left is pi/2, right is
// -pi/2 and down is -pi. DrawLasers turns the angle back into a direction and relies on the same
// signs.
float VozevorWidget::LaserAngle(float unitX, float unitY) {
    // Rounding can push a unit vector's part slightly beyond 1, where acos has no result, hence
    // the clamp.
    const float a = std::acos(std::clamp(-unitY, -1.0f, 1.0f));
    return unitX >= 0.0f ? -a : a;
}

void VozevorWidget::OnLaserShot(int row, int column, int hitDelay, int countdown) {
    (void)countdown;
    if (mHead) {
        // Lets the pulse and the glow show for the next ticks; CatHead::Update counts it down.
        mHead->flash = 10;
        PostSound("play_lc_lasershot");
    }
    if (mBoard == nullptr) return;
    const float targetX = mBoard->ColumnToX(column);
    const float targetY = mBoard->RowToY(row);
    // The start is read once, at the time of the shot, so a beam keeps its place while the head
    // wanders on. Without a head it starts from the middle of the board.
    const float fromX = mHead ? mHead->eyeX : BoardCentreX();
    const float fromY = mHead ? mHead->eyeY : BoardCentreY();
    const float dx = targetX - fromX;
    const float dy = targetY - fromY;
    const float distance = std::sqrt(dx * dx + dy * dy);
    Laser laser;
    laser.lifetime = 2 * hitDelay;
    // A target exactly at the start has no direction; a fixed downward one stands in, so that
    // nothing is divided by zero.
    const float unitX = distance > 0.0f ? dx / distance : 0.0f;
    const float unitY = distance > 0.0f ? dy / distance : 1.0f;
    Image* image = GetScenePicture(kLaser);
    const int imageHeight = ImageHeight(image);
    // The factor that makes the picture as long as the beam: 300 pixels with a picture 100 high
    // give 3. Without a picture it stays 1, and the drawing uses the length instead.
    laser.stretch = imageHeight > 0 ? distance / static_cast<float>(imageHeight) : 1.0f;
    laser.angle = LaserAngle(unitX, unitY);
    // The middle of the beam, because the picture is stretched and rotated around its centre.
    laser.centreX = fromX + unitX * distance / 2.0f;
    laser.centreY = fromY + unitY * distance / 2.0f;
    laser.length = distance;
    mLasers.push_back(laser);
}

void VozevorWidget::Draw(Graphics* graphics) {
    if (graphics == nullptr) return;
    // The beams are drawn last and so lie over the bolts, the portal and the head.
    DrawEffects(graphics);
    DrawLasers(graphics);
}

void VozevorWidget::DrawEffects(Graphics* graphics)
{
    graphics->PushState();
    graphics->SetColor(Color(0, 128, 255));
    // Each bolt is a band 8 pixels wide along its edge line: its picture stretched over the band,
    // or the band filled plain where the art has none.
    Image* boltImage = GetScenePicture(kBolt);
    for (const auto& bolt : mBolts) {
        if (!bolt) continue;
        // The smaller end is taken on both axes, so the band's origin does not depend on which end
        // of the bolt moves.
        const int x = static_cast<int>(std::min(bolt->x1, bolt->x2));
        const int y = static_cast<int>(std::min(bolt->y1, bolt->y2));
        // A bolt lies along one axis, so one of the two sizes is 0; h == 0 marks a horizontal bolt
        // below.
        const int w = static_cast<int>(std::fabs(bolt->x2 - bolt->x1));
        const int h = static_cast<int>(std::fabs(bolt->y2 - bolt->y1));
        if (boltImage != nullptr && ImageWidth(boltImage) > 0 && ImageHeight(boltImage) > 0) {
            const float length = static_cast<float>(h == 0 ? w : h);
            if (length <= 0.0f) continue;
            TavoTransform2D transform;
            // The picture is taken as upright, with its height along the bolt. One of 16 by 64 for
            // a bolt 160 long is scaled by 0.5 and 2.5.
            transform.Scale(8.0f / static_cast<float>(ImageWidth(boltImage)),
                            length / static_cast<float>(ImageHeight(boltImage)));
            // Turned after scaling, so that the stretched side ends up along the horizontal bolt.
            if (h == 0) transform.RotateRad(std::numbers::pi_v<float> / 2.0f);
            const float centreX = h == 0 ? static_cast<float>(x) + length / 2.0f : static_cast<float>(x);
            const float centreY = h == 0 ? static_cast<float>(y) : static_cast<float>(y) + length / 2.0f;
            graphics->DrawImageTransformF(boltImage, transform, centreX, centreY);
        } else if (h == 0) {
            // Half of the 8 pixels go on each side of the line, as with the centred picture.
            graphics->FillRect(x, y - 4, w, 8);
        } else {
            graphics->FillRect(x - 4, y, 8, h);
        }
    }
    if (mPortal && mPortal->particles && !mPortal->IsDone()) {
        graphics->SetColor(Color(255, 255, 255));
        mPortal->particles->Draw(graphics);
    } else if (mPortal && !mPortal->IsDone()) {
        Image* effect = GetScenePicture(kPortalEffect);
        // Fades from 255 to 0 over the portal's ticks. The product is formed before the division,
        // as frame / kPortalTicks alone would be 0 in whole numbers until the end.
        const int alpha = 255 - 255 * mPortal->frame / kPortalTicks;
        const int size = mBoard != nullptr ? static_cast<int>(mBoard->GetCellHeight()) : 16;
        graphics->SetColorizeImages(true);
        graphics->SetColor(Color(160, 64, 255, std::clamp(alpha, 0, 255)));
        if (effect != nullptr) {
            graphics->DrawImageF(effect, mPortal->x - static_cast<float>(effect->GetWidth()) / 2.0f,
                                 mPortal->y - static_cast<float>(effect->GetHeight()) / 2.0f);
        } else {
            graphics->FillRect(static_cast<int>(mPortal->x) - size / 2, static_cast<int>(mPortal->y) - size / 2, size,
                               size);
        }
        graphics->SetColorizeImages(false);
    }
    graphics->PopState();
    // Drawn after the state is restored, so the head does not inherit the bolt or portal colour,
    // and it covers both.
    if (mHead) mHead->Draw(graphics);
}

void VozevorWidget::DrawLasers(Graphics* graphics)
{
    Image* image = GetScenePicture(kLaser);
    graphics->SetColorizeImages(true);
    graphics->SetColor(Color(255, 255, 255, 128));
    for (const Laser& laser : mLasers) {
        // Each beam gets its own state, so that the translation to its centre does not add up from
        // one beam to the next.
        graphics->PushState();
        graphics->SetColorizeImages(true);
        graphics->SetColor(Color(255, 255, 255, 128));
        graphics->TranslateF(laser.centreX, laser.centreY);
        if (image != nullptr) {
            TavoTransform2D transform;
            // Widened three times across and stretched along the beam. The rotation follows,
            // because a later stretch would no longer run along the beam.
            transform.Scale(3.0f, laser.stretch);
            transform.RotateRad(laser.angle);
            graphics->DrawImageTransformF(image, transform, 0.0f, 0.0f);
        } else {
            // No laser picture: a beam of 4-pixel dots from the eye to the target.
            const float ux = -std::sin(laser.angle);
            // Reverses LaserAngle: an angle of -pi/2 gives ux = 1 and uy = 0, which points right.
            const float uy = -std::cos(laser.angle);
            // Runs half the length to either side of the centre. Steps of 2 pixels make the
            // 4-pixel dots overlap into a closed line.
            for (float t = -laser.length / 2.0f; t <= laser.length / 2.0f; t += 2.0f) {
                graphics->FillRect(static_cast<int>(ux * t) - 2, static_cast<int>(uy * t) - 2, 4, 4);
            }
        }
        graphics->SetColorizeImages(false);
        graphics->PopState();
    }
    graphics->SetColorizeImages(false);
}

// ---- VozeVorRareGemLogic -----------------------------------------------------------------------

VozeVorRareGemLogic::VozeVorRareGemLogic(IRareGemLogicHost* host, GemBoard* board) : BoardRareGemLogic(host, board) {}

VozeVorRareGemLogic::~VozeVorRareGemLogic() = default;

void VozeVorRareGemLogic::CreateWidget() {
    auto widget = std::make_unique<VozevorWidget>(mBoard);
    mWidget = std::move(widget);
    mWidget->ResetPresentation();
}

// True from the intro on, and still true in state 8, until ResetPresentation sets the state back
// to 0.
bool VozeVorRareGemLogic::OverridesMultiplierDisplay() { return mWidget != nullptr && mWidget->GetState() != 0; }

// Without a widget there is no show to wait for, so the round can end.
bool VozeVorRareGemLogic::IsLastHurrahComplete() { return mWidget == nullptr || !mWidget->IsBusy(); }

bool VozeVorRareGemLogic::BlocksLogicUpdate() { return mWidget != nullptr && mWidget->GetState() > 0; }

// The offset applies only once the round is ending: an adjustment of 10 then gives 30, and before
// that the result is 0.
int VozeVorRareGemLogic::GetMultiplierOffset() {
    if (mBoard == nullptr) return 0;
    KruspCore::KruspLogic& engine = mBoard->GetEngine();
    const bool ending = engine.IsLastHurrahRunning() || engine.IsGameOver();
    return ending ? 3 * mBoard->GetEndMultiplierAdjust() : 0;
}

void VozeVorRareGemLogic::OnFlameGemExploded(KruspCore::FlameGemExplodeEvent* event) {
    if (mWidget == nullptr) return;
    // The qualified name calls NullRareGemLogic's handling directly, past any override in
    // BoardRareGemLogic.
    NullRareGemLogic::OnFlameGemExploded(event);
}

void VozeVorRareGemLogic::Update() {
    // The show advances only through this call, one tick each time; drawing changes none of its
    // timers.
    if (mWidget) mWidget->Update();
}

}  // namespace Tavo
