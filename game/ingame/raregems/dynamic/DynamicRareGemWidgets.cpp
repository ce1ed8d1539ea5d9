/*
 * Runs the end-of-round show of a configured rare gem, from the wait for a quiet board through the
 * animation to an optional scratch-off prize, and draws it with its darkening overlay.
 * StartPrestige opens the show, and Update then moves it on one tick at a time through
 * mPrestigeState. The animation's stop callback also changes that state. The token widget hooks in
 * through OnPrestigeFrame, adding a tap-to-open box and a coin count and handing over the reward
 * once. The finale ends either here, when no prize is up, or through RemovePrize when the prize
 * asks for it.
 */
#include "game/ingame/raregems/dynamic/DynamicRareGemWidgets.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "TavoAppFramework/app/ConnectionLog.h"
#include "TavoAppFramework/core/FormatString.h"
#include "TavoAppFramework/core/NumberFormat.h"
#include "TavoAppFramework/core/StringUtils.h"
#include "TavoAppFramework/effects/anim/AnimPlayer.h"
#include "TavoAppFramework/graphics/Graphics.h"
#include "TavoAppFramework/graphics/Image.h"
#include "TavoAppFramework/widgets/UIImage.h"
#include "TavoAppFramework/widgets/UIText.h"
#include "game/core/api/KruspLogic.h"
#include "game/core/board/Board.h"
#include "game/core/raregems/catalogue/RareGemConfig.h"
#include "game/core/raregems/rules/RGLogic.h"
#include "game/core/raregems/rules/RareDuduLogic.h"
#include "game/core/raregems/rules/RareGemRulesSetup.h"
#include "game/core/raregems/rules/RareGemTokenLogic.h"
#include "game/core/tokens/CoinTokenLogic.h"
#include "game/ingame/base/BoardArt.h"
#include "game/ingame/base/BoardFinisherHooks.h"
#include "game/ingame/base/GemBoard.h"
#include "game/ingame/effects/EffectsManager.h"
#include "game/ingame/effects/ResourceEffects.h"
#include "game/ingame/hud/CSGameView.h"

namespace Tavo {

// The singular form covers 60 to 119 seconds: 45 gives "45 SECONDS ADDED", 75 gives "1:15 MINUTE
// ADDED" and 150 gives "2:30 MINUTES ADDED".
std::string TimeAddedText(int32_t seconds)
{
    char text[64];
    if (seconds < 60)
        std::snprintf(text, sizeof text, "%d SECONDS ADDED", seconds);
    else if (seconds < 120)
        std::snprintf(text, sizeof text, "%d:%02d MINUTE ADDED", 1, seconds - 60);
    else
        std::snprintf(text, sizeof text, "%d:%02d MINUTES ADDED", seconds / 60, seconds % 60);
    return text;
}

// The config is kept as a plain pointer and read as late as the token widget's destructor, so it
// must outlive the widget. An empty random function is replaced by the default one, which lets the
// code below call mRandom without a test.
DynamicBaseWidget::DynamicBaseWidget(GemBoard* board, const RareGemConfig* config, RareGemDescriptorLookup descriptors,
                                     RareGemPrizeRandom random)
    : RareGemWidget(board), mConfig(config), mDescriptors(std::move(descriptors)),
      mRandom(random ? std::move(random) : DefaultPrizeRandom())
{
}

DynamicBaseWidget::~DynamicBaseWidget()
{
    // The animation's stop callback refers to this widget. A round left while its show still
    // exists gives the equipped gem's art back here.
    if (mAnimation) {
        DropAnimation();
        if (mBoard)
            mBoard->UnloadEquippedRareGemAssets();
        if (!mPrize)
            RestoreBoardOverlay();
    }
    // SetUpFromRules made the meter with new; it is given up through release(), not delete.
    if (mMeter)
        mMeter->release();
}

// Finds or creates the rules object of the active gem and fills it from the config. An early
// return leaves mRules null, and then EndFinale does nothing and CreatePrize takes the gem's id
// from the config.
void DynamicBaseWidget::SetUpFromRules()
{
    // Cleared first, so that a set-up that stops early cannot leave the rules of a previous gem in
    // place.
    mRules = nullptr;
    if (!mBoard || !mConfig)
        return;
    KruspCore::RareDuduLogic* registry = mBoard->GetEngine().GetRareDuduLogic();
    const std::string id = mBoard->GetActiveRareGemName();
    if (!registry || id.empty() || KruspCore::HasBuiltInRareGemRules(id))
        return;
    // An id already registered is reused, otherwise a dynamic entry is created. An entry that is
    // not dynamic is left untouched, as the config must not overwrite it.
    KruspCore::RGLogic* rules = registry->FindRareGem(id);
    if (!rules)
        rules = registry->GetOrCreateDynamic(id);
    if (!rules || !rules->IsDynamic())
        return;
    KruspCore::ApplyRareGemConfig(*mConfig, *rules, mBoard->GetRulesCharacters());
    mRules = rules;
    // A gem that brings a character shows how far its meter has filled on the display.
    if (!mConfig->characterId.empty() && !mMeter)
        mMeter = new CharacterMeterController(mConfig->characterId);
}

// Starts the show at most once: a second call finds either the animation or a state other than
// kPrestigeNone and returns.
void DynamicBaseWidget::StartPrestige()
{
    if (mAnimation || mPrestigeState != kPrestigeNone)
        return;
    if (mBoard && mBoard->IsDailyChallengeRound()) {
        // A daily-challenge round shows nothing and pays no prize.
        mPrestigeState = kPrestigeFinished;
        EndFinale();
        // Passes false because the finale was ended on the line before.
        RemovePrize(false);
        return;
    }
    if (mConfig && !mConfig->prestige.empty() && mAnimationSource)
        mAnimation = mAnimationSource(mConfig->prestige);
    if (!mAnimation) {
        // No animation here: the show goes straight to the prize.
        mPrestigeState = kPrestigeFinished;
        // CreatePrize returns false for a gem without a scratch prize. Nothing would be left to
        // end the finale later, so it ends here.
        if (!CreatePrize())
            EndFinale();
        return;
    }
    mPrestigeState = kPrestigeWaiting;
    // Ticks to wait before the show may start; UpdatePrestige counts them down and also looks at
    // whether the board has settled.
    mCountdown = 100;
    // The callback holds a bare this, so it has to be cleared before the widget goes;
    // DropAnimation does that.
    mAnimation->SetStopCallback([this] { OnPrestigeAnimationStopped(); });
    // Only the flag is set here. The overlay starts to darken once the show plays, and the flag
    // keeps Update from fading it out meanwhile.
    mOverlayRaised = true;
}

// Stays true after the animation has finished for as long as a prize is held: kDone is the highest
// prize state, so it is RemovePrize, not the prize's state, that ends the busy time.
bool DynamicBaseWidget::IsBusy() const
{
    const bool showing = mAnimation && mPrestigeState >= kPrestigeWaiting && mPrestigeState <= kPrestigeAtEnd;
    return showing || (mPrize != nullptr && mPrize->GetState() <= DynamicRareGemPrize::kDone);
}

// Without a grid there is nothing to wait for, so a missing one counts as settled and the show can
// start.
bool DynamicBaseWidget::IsBoardSettled() const
{
    const KruspCore::Board* grid = mBoard ? mBoard->GetEngine().GetBoard() : nullptr;
    return grid == nullptr || grid->AreAllDuduSettled();
}

// The callback is removed before the player is destroyed, so that the teardown cannot call back
// into this widget.
void DynamicBaseWidget::DropAnimation()
{
    if (mAnimation)
        mAnimation->SetStopCallback(nullptr);
    mAnimation.reset();
}

// A stop on the last frame ends the show, while a stop on an earlier one is only a pause and
// playback goes on. With 120 frames, a stop at 119 starts the 50 closing ticks, and a stop at 60
// resumes at 61.
void DynamicBaseWidget::OnPrestigeAnimationStopped()
{
    DebugTrace("Dynamic Rare Gem: Prestige VexAnimStopped()\n");
    if (!mAnimation)
        return;
    if (mAnimation->GetFrame() >= mAnimation->GetFrameCount() - 1) {
        mPrestigeState = kPrestigeAtEnd;
        mCountdown = 50;
    } else {
        mAnimation->Play(mAnimation->GetFrame() + 1, false);
    }
}

// Jumps to one frame before the trigger, so that UpdatePrestige reaches the trigger frame in the
// normal way and creates the prize there. Without a trigger frame the call does nothing.
void DynamicBaseWidget::SkipToPrize()
{
    if (mAnimation && mConfig && mConfig->introPrestigeFrameTrigger > 0)
        mAnimation->Play(mConfig->introPrestigeFrameTrigger - 1, true);
}

void DynamicBaseWidget::UpdatePrestige()
{
    // This update can run the stop callback, which changes mPrestigeState and mCountdown. The
    // frame and the state are therefore read after it.
    mAnimation->Update();
    if (!mAnimation)
        return;
    const int frame = mAnimation->GetFrame();
    switch (mPrestigeState) {
    case kPrestigeWaiting:
        --mCountdown;
        // A board that never comes to rest does not hold the show for ever: it starts anyway
        // once it has waited kMaxSettleWait ticks past its 100.
        if (mCountdown < 1 && (IsBoardSettled() || mCountdown <= -kMaxSettleWait)) {
            mPrestigeState = kPrestigePlaying;
            PlayGemSound("Play_DynamicGem_Prestige");
            mAnimation->Play(0, true);
        }
        break;
    case 1:
    case 3:
    case 4:
    case 5: {
        // State 2, the wait for a tap, has its own case below because the prize trigger must not
        // fire during it.
        FadeBoardOverlay(true);
        const int trigger = mConfig ? mConfig->introPrestigeFrameTrigger : 0;
        if (trigger > 0 && frame >= trigger && !mPrizeTriggered) {
            CreatePrize();
            // Set even when CreatePrize made nothing, so the prize is tried once per show and the
            // end of the animation does not try again. The phase hook is skipped on this one tick.
            mPrizeTriggered = true;
        } else {
            OnPrestigeFrame(frame);
        }
        break;
    }
    case 2:
        FadeBoardOverlay(true);
        OnPrestigeFrame(frame);
        break;
    case kPrestigeAtEnd:
        if (frame < mAnimation->GetFrameCount() - 1) {
            // The animation was sent back to an earlier frame after it had reached its end, so the
            // show returns to playing. The next stop on the last frame sets the closing countdown
            // again.
            mPrestigeState = kPrestigePlaying;
            mAnimation->Play(frame + 1, false);
            break;
        }
        // Without a prize the overlay fades out during the closing ticks; with one it stays dark
        // behind the tiles.
        FadeBoardOverlay(mPrize != nullptr);
        OnPrestigeFrame(frame);
        --mCountdown;
        if (mCountdown < 1) {
            mPrestigeState = kPrestigeFinished;
            // From here the show is finished, and a late stop must not put the state back to
            // kPrestigeAtEnd. The animation itself is dropped on the next tick.
            mAnimation->SetStopCallback(nullptr);
            if (!mPrizeTriggered)
                CreatePrize();
        }
        break;
    case kPrestigeFinished:
        // With a prize up the finale stays open, and RemovePrize ends it when the prize asks.
        if (!mPrize)
            EndFinale();
        // Once the animation is gone, Update no longer calls UpdatePrestige, so this case runs a
        // single time.
        DropAnimation();
        if (!mPrize)
            mOverlayRaised = false;
        break;
    default: break;
    }
}

// Returns true only when a new prize was made. A missing config, a gem without a scratch prize or
// a prize already showing gives false and changes nothing.
bool DynamicBaseWidget::CreatePrize()
{
    if (!mConfig || !mConfig->IsScratchPrize() || mPrize)
        return false;
    RareGemRect grid;
    if (mBoard) {
        const float width = mBoard->GetCellWidth() * 8.0f;
        const float height = mBoard->GetCellHeight() * 8.0f;
        // The board is eight cells wide and high, and the tiles fill the six by six cells in its
        // middle. With cells of 80 the board is 640 wide, so the grid starts at 80 and is 480
        // wide.
        grid = {width / 8.0f, height / 8.0f, width * 0.75f, height * 0.75f};
    }
    mPrize = std::make_unique<DynamicRareGemPrize>(this, grid, mRandom);
    const std::string id = mRules ? mRules->GetId() : mConfig->gemId;
    mPrize->Init(mDescriptors ? mDescriptors(id) : nullptr);
    // The tiles and the title are the gem's own pictures; coins, shards and the text are every
    // prize's.
    DynamicRareGemPrize::Art art;
    art.back = GetUIElement(mConfig->prizeBack);
    art.frontNormal = GetUIElement(mConfig->prizeFrontNormal);
    art.frontChosen = GetUIElement(mConfig->prizeFrontChosen);
    art.frontJackpot = GetUIElement(mConfig->prizeFrontJackpot);
    art.header = GetUIElement(mConfig->prizeText);
    art.coin = GetUIElement(DynamicRareGemPrize::kCoinPicture);
    art.shard = GetUIElement(DynamicRareGemPrize::kShardPicture);
    IBoardImageSource* source = mBoard ? mBoard->GetRareGemArt() : nullptr;
    art.font = source ? source->FindFont(BoardArt::kGemTextFont) : nullptr;
    RareGemRect board;
    if (mBoard) {
        board = {0.0f, 0.0f, mBoard->GetCellWidth() * 8.0f, mBoard->GetCellHeight() * 8.0f};
        // The tiles fall half the screen's height as they spin away.
        mPrize->SetDropDistance(static_cast<float>(mBoard->GetRoundSetup().screenHeight) / 2.0f);
    }
    mPrize->SetArt(art, board);
    if (mBoard) {
        // The prize's own scene, laid out on the board; its coins rain over the whole screen.
        const BoardRoundSetup& round = mBoard->GetRoundSetup();
        mPrize->BuildScene(source ? source->GetSceneBuilder() : nullptr, static_cast<float>(mBoard->GetPos().x),
                           static_cast<float>(mBoard->GetPos().y), round.screenWidth, round.screenHeight);
    }
    PlayGemSound("Play_DynamicGem_Prize_Appear");
    return true;
}

// An empty name means no sound: PlayGemSound posts nothing for it.
std::string DynamicBaseWidget::GetSoundName(const std::string& eventName) const
{
    return mConfig ? mConfig->GetSoundName(eventName) : std::string();
}

namespace {

// A spinning picture is a grid of 4 rows of 5 cells.
Image* RotationImage(Image* image)
{
    // The grid is written to the picture object itself, not to a copy, so whoever else draws that
    // picture sees 4 rows of 5 cells too.
    if (image) {
        image->mNumRows = 4;
        image->mNumCols = 5;
    }
    return image;
}

}  // namespace

// Null when the config names no rotation picture or the picture cannot be found.
Image* DynamicBaseWidget::GetGemRotationImage() const
{
    return mConfig && !mConfig->gemRotation.empty() ? RotationImage(GetUIElement(mConfig->gemRotation)) : nullptr;
}

// Returns false when nothing was played. The listener is then destroyed with the parameter and
// never called, so a caller that waits for it must check the result.
bool DynamicBaseWidget::PlayExplosion(const KruspCore::Gem* gem, bool lowerLayer,
                                      std::unique_ptr<VexAnimListener> listener)
{
    if (!gem || !mBoard || !mConfig || mConfig->explosion.empty())
        return false;
    // The effect's base scale is relative to a width of 640, so a screen 1280 wide gives 2.
    VexAnimEffect* effect = VexAnimEffect::Create(mConfig->explosion, nullptr,
                                                  static_cast<float>(mBoard->GetRoundSetup().screenWidth) / 640.0f);
    if (!effect)
        return false;
    VexAnim* anim = effect->GetAnim();
    if (!anim || effect->dead) {
        // The effect has not been handed to an effects manager yet, so it must be deleted here.
        delete effect;
        return false;
    }
    // The explosion spans scaleCols by scaleRows cells whatever the animation's own size.
    const float animW = static_cast<float>(anim->mAnimRect.mWidth);
    // With cells 80 wide, scaleCols 3 and an animation 480 wide, scaleX is 80 * 3 / 480 = 0.5.
    // Equal scaleCols and scaleRows reuse that factor for the height and keep the picture's
    // proportions; different values take the height's own factor. A size of zero skips its
    // division.
    const float animH = static_cast<float>(anim->mAnimRect.mHeight);
    if (animW > 0.0f)
        effect->scaleX = mBoard->GetCellWidth() * mConfig->scaleCols / animW;
    effect->scaleY = effect->scaleX;
    if (mConfig->scaleCols != mConfig->scaleRows && animH > 0.0f)
        effect->scaleY = mBoard->GetCellHeight() * mConfig->scaleRows / animH;
    effect->x = mBoard->GetGemCenterX(gem);
    effect->y = mBoard->GetGemCenterY(gem);
    effect->doubleSpeed = false;
    // Adopted before Play, so that the listener is in place when playback begins.
    effect->AdoptListener(std::move(listener));
    effect->Play();
    (lowerLayer ? mBoard->GetEffectsUnder() : mBoard->GetEffects()).AddEffect(effect);
    return true;
}

Image* TokenDynamicRareGemWidget::GetTokenRotationImage() const
{
    return mConfig && !mConfig->tokenRotation.empty() ? RotationImage(GetUIElement(mConfig->tokenRotation)) : nullptr;
}

void DynamicBaseWidget::PlayGemSound(const std::string& eventName)
{
    const std::string name = GetSoundName(eventName);
    if (!name.empty())
        PostSound(name);
}

// The show is updated before the prize, so a prize created in this tick also gets its first update
// in it.
void DynamicBaseWidget::Update()
{
    // Destroys the prize that RemovePrize set aside. By now no method of that prize is still
    // running.
    mRetiredPrize.reset();
    if (mAnimation)
        UpdatePrestige();
    if (mPrize)
        mPrize->Update();
    if (!mOverlayRaised && !mPrize)
        FadeBoardOverlay(false);
    UpdateCharacterMeter();
}

// The meter's states: 0 and 3 wait for the bar to be ready (3 after emptying it), 1 fills it
// toward the character's progress, 2 holds it full until the character's act is over.
void DynamicBaseWidget::UpdateCharacterMeter()
{
    if (!mMeter || !mBoard)
        return;
    IBoardCharacter& character = mBoard->GetCharacter();
    // The meter is shown while the character can still act this round; a round whose
    // character is only known once its rules start shows it from then.
    const bool shown = character.HasCharacterChanged() && !character.IsMeterSuppressed();
    mMeter->SetVisible(shown);
    // While hidden the meter keeps its state, and it goes on from there when it is shown again.
    if (!shown)
        return;
    switch (mMeter->GetState()) {
    case -1: mMeter->SetState(0); break;
    case 0:
    case 3:
        if (mMeter->IsComplete())
            mMeter->SetState(1);
        break;
    case 1:
        mMeter->SetValue(static_cast<float>(character.GetMeterFill()), false);
        if (mMeter->IsComplete()) {
            // Tells the character that the bar is full. State 2 then holds until this flag has
            // been cleared again.
            character.SetMeterShown(true);
            mMeter->SetState(2);
        }
        break;
    case 2:
        if (!character.IsMeterShown())
            mMeter->SetState(3);
        break;
    default: break;
    }
}

// Draws back to front: the overlay, then the animation, then the prize. Each part that opens the
// clip does so between PushState and PopState, so the board's own clip is back afterwards.
void DynamicBaseWidget::Draw(Graphics* graphics)
{
    if (!graphics)
        return;
    // The raised overlay, the show and the prize span the screen: drawn past the board's clip.
    if (mOverlayFade > 0.0f && mBoard) {
        // Raised for the show, the overlay darkens the whole screen (drawn from the board's
        // origin); fading out after the hand-over it shades the board alone, at its usual alpha.
        if (mOverlayRaised) {
            const BoardRoundSetup& round = mBoard->GetRoundSetup();
            const WidgetPoint at = mBoard->GetPos();
            graphics->PushState();
            GemBoard::OpenClip(*graphics);
            graphics->SetColor(Color(0, 0, 0, static_cast<int>(192.0f * mOverlayFade)));
            // Drawing starts at the board's corner, so the board's position is subtracted to reach
            // the corner of the screen. A board at 200, 100 puts the rectangle at -200, -100.
            graphics->FillRect(-at.x, -at.y, round.screenWidth, round.screenHeight);
            graphics->PopState();
        } else {
            graphics->SetColor(Color(0, 0, 0, static_cast<int>(128.0f * mOverlayFade)));
            graphics->FillRect(0, 0, static_cast<int>(mBoard->GetCellWidth() * 8.0f),
                               static_cast<int>(mBoard->GetCellHeight() * 8.0f));
        }
    }
    if (mAnimation && mPrestigeState >= kPrestigePlaying && mPrestigeState < kPrestigeAtEnd && mBoard &&
        mAnimation->GetWidth() > 0.0f) {
        // The show spans the screen's width, centred on the screen (drawn from the board's origin).
        const BoardRoundSetup& round = mBoard->GetRoundSetup();
        const float width = static_cast<float>(round.screenWidth);
        const float height = static_cast<float>(round.screenHeight);
        // The width test above keeps this division from dividing by zero. An animation of 640 by
        // 360 on a screen of 1280 by 800 gets scale 2, is drawn 720 high and starts 40 below the
        // top edge.
        const float scale = width / mAnimation->GetWidth();
        const WidgetPoint at = mBoard->GetPos();
        graphics->PushState();
        GemBoard::OpenClip(*graphics);
        mAnimation->Draw(graphics, (width - scale * mAnimation->GetWidth()) / 2.0f - static_cast<float>(at.x),
                         (height - scale * mAnimation->GetHeight()) / 2.0f - static_cast<float>(at.y), scale);
        graphics->PopState();
    }
    if (mPrize) {
        // The prize's coin rain covers the screen and its tiles fall away past the board's foot.
        graphics->PushState();
        if (mBoard)
            GemBoard::OpenClip(*graphics);
        mPrize->Draw(graphics);
        graphics->PopState();
    }
}

void DynamicBaseWidget::OnBoardMouseDown(int x, int y, int clickCount)
{
    (void)clickCount;
    if (mPrize)
        mPrize->MouseDown(x, y, 0);
}

// Darkening takes 20 ticks from clear to full and fading about 50. Lowering leaves mOverlayRaised
// as it is, so Draw keeps shading the whole screen until the flag is cleared elsewhere.
void DynamicBaseWidget::FadeBoardOverlay(bool raise)
{
    if (raise)
        mOverlayRaised = true;
    mOverlayFade = raise ? std::min(mOverlayFade + 0.05f, 1.0f) : std::max(mOverlayFade - 0.02f, 0.0f);
}

void DynamicBaseWidget::RemovePrize(bool endFinale)
{
    if (endFinale)
        EndFinale();
    // The call can come from the prize's own running method, so the prize is only moved aside;
    // deleting it here would destroy the object in the middle of its work. Update deletes it on
    // the next tick.
    mRetiredPrize = std::move(mPrize);
}

// The reward is remembered in every case, but its coins are credited only in a live round, not in
// a replay. Each call credits again, so callers must make sure they hand a reward over once.
// Shards are only recorded here.
void DynamicBaseWidget::SetEarnedRewards(const RareGemReward& reward)
{
    mEarned = reward;
    if (!mBoard || mBoard->GetEngine().IsReplaying() || reward.coins <= 0)
        return;
    // AddOffBoardCoin takes an int, so a larger amount is capped rather than wrapped.
    if (KruspCore::CoinTokenLogic* coins = mBoard->GetEngine().GetCoinTokenLogic())
        coins->AddOffBoardCoin(static_cast<int>(std::min<int64_t>(reward.coins, INT32_MAX)));
}

void DynamicBaseWidget::SetCrashReportValue(const std::string& key, const std::string& value)
{
    if (mBoard)
        mBoard->SetCrashReportValue(key, value);
}

bool DynamicBaseWidget::IsRandomTesterRunning()
{
    // Every board of a build with the debug tools has a monkey; only a running one plays the gem's
    // taps and picks, or the developer's own tap on the gacha or the scratch card never comes.
    return mBoard && mBoard->IsMonkeyRunning();
}

void DynamicBaseWidget::EndFinale()
{
    if (mRules)
        mRules->EndFinale();
}

// ---- tokens -------------------------------------------------------------------------------------

void TokenDynamicRareGemWidget::SetUp()
{
    // The record's token settings reach the rules object with the rest of the record.
    SetUpFromRules();
    mRevealed = false;
    mReward = {};
    mShownCoins = 0;
    mHighestCoins = 0;
    mEndReached = false;
    mTokenCountdown = 0;
    mCounting = false;
    mStep = mLastGrant = mGrants = mCountFrames = 0;
    // Jumps back to the start of the reveal loop that are still to come. CountElapsed works out
    // the finished passes from it.
    mLoopsLeft = mConfig ? mConfig->numPostRevealLoops : 0;
    BuildGachaScene();
}

TokenDynamicRareGemWidget::~TokenDynamicRareGemWidget()
{
    // The scene's elements are this widget's own.
    RemoveAllWidgets(true, true);
    // The widget can go before the tap that normally sends this event, so it is sent here as well.
    PlayGemSound("Stop_DynamicGem_Prestige");
}

// Does nothing once the scene has been built. After a failed attempt mSceneBuilt stays false, and
// OnArtChanged tries again.
void TokenDynamicRareGemWidget::BuildGachaScene()
{
    if (mSceneBuilt)
        return;
    mSceneBuilt = BuildScene(kScene);
    // The widget draws what it needs of them itself.
    for (const char* path : {kGachaBox, kHeader, kCarry, kTimeAdded})
        if (UIBase* element = FindElement(path))
            element->SetVisible(false);
}

void TokenDynamicRareGemWidget::OnArtChanged() { BuildGachaScene(); }

// Writes a log line only when the state has changed, and only for the states named below.
void TokenDynamicRareGemWidget::TracePhase(int32_t before)
{
    if (before == mPrestigeState || !mConfig)
        return;
    const char* phase = nullptr;
    switch (mPrestigeState) {
    case 2:
        phase = "the gacha box waits for the tap";
        break;
    case 3:
        phase = "the gacha box reveals its prize";
        break;
    case 5:
        phase = "the tokens' coins count up";
        break;
    default:
        break;
    }
    if (phase)
        ConnectionLog::LogInfo(__LINE__, "RareGem", "token gem " + mConfig->gemId + " show: " + phase);
}

// A box prize shows from its reveal and a coin gem's total from state 5. In the closing phase both
// show only while the countdown runs: at zero CarryScale returns 1, and the shrunken carry would
// jump back to full size.
bool TokenDynamicRareGemWidget::ShowsCarry() const
{
    const bool ending = mPrestigeState == kPrestigeAtEnd && mTokenCountdown != 0;
    if (mReward.coins >= 1 && mRevealed && (mPrestigeState < kPrestigeAtEnd || ending))
        return true;
    return IsCoinToken() && (mPrestigeState == 5 || ending);
}

// The 50 ticks of mTokenCountdown grow the carry before the closing phase and shrink it during
// that phase. At 40 ticks left it is drawn at 0.2 while growing and at 0.8 while shrinking.
float TokenDynamicRareGemWidget::CarryScale() const
{
    if (mTokenCountdown < 1)
        return 1.0f;
    const float countdown = static_cast<float>(mTokenCountdown);
    return mPrestigeState == kPrestigeAtEnd ? countdown / 50.0f : (50.0f - countdown) / 50.0f;
}

bool TokenDynamicRareGemWidget::HasTokenCollection() const
{
    return IsCoinToken() ? mPrestigeState > 4 : mRevealed && mPrestigeState > 2;
}

// Gives where the collected coins start from and how many there are. The icon's position is
// relative to the carry, so the two are added. On false the output values are untouched.
bool TokenDynamicRareGemWidget::GetTokenCollection(float& x, float& y, int64_t& amount)
{
    UIBase* carry = FindElement(kCarry);
    UIBase* icon = FindElement(kCarryIcon);
    if (!carry || !icon)
        return false;
    x = static_cast<float>(icon->GetPos().x + carry->GetPos().x);
    y = static_cast<float>(icon->GetPos().y + carry->GetPos().y);
    amount = IsCoinToken() ? GetTokenCoins() : mReward.coins;
    return true;
}

// The base class draws first, so the title and the carry lie on top of the show.
void TokenDynamicRareGemWidget::Draw(Graphics* graphics)
{
    DynamicBaseWidget::Draw(graphics);
    if (!graphics || !mSceneBuilt)
        return;
    if (mPrestigeState == 2)
        DrawPrizeTitle(graphics);
    if (ShowsCarry())
        DrawCarry(graphics);
}

void TokenDynamicRareGemWidget::DrawPrizeTitle(Graphics* graphics)
{
    // The header's place holds the gem's prize title, as high as the header, centred.
    UIBase* header = FindElement(kHeader);
    Image* title = mConfig ? GetUIElement(mConfig->prizeText) : nullptr;
    if (!header || !title || title->GetHeight() <= 0)
        return;
    float x = 0.0f;
    float y = 0.0f;
    GetOffsetInAncestor(this, header, &x, &y, false);
    const int height = header->mHeight;
    // Keeps the title's proportions at the header's height: a 400 by 100 title in a header 50 high
    // becomes 200 wide. Multiplying first keeps the integer division from cutting the ratio to a
    // whole number.
    const int width = title->GetWidth() * height / title->GetHeight();
    graphics->SetColor(Color(255, 255, 255, 255));
    graphics->DrawImage(title, static_cast<int>(x) + (header->mWidth - width) / 2, static_cast<int>(y), width, height);
}

void TokenDynamicRareGemWidget::DrawCarry(Graphics* graphics)
{
    UIBase* carry = FindElement(kCarry);
    auto* icon = dynamic_cast<UIImage*>(FindElement(kCarryIcon));
    auto* label = dynamic_cast<UIText*>(FindElement(kCarryLabel));
    if (!carry || !icon || !label)
        return;
    const float scale = CarryScale();
    float carryX = 0.0f;
    float carryY = 0.0f;
    GetOffsetInAncestor(this, carry, &carryX, &carryY, false);
    // The text is set before its width is measured, as the centring below depends on that width.
    label->label.text = WideToNarrowString(FormatGroupedInt64(IsCoinToken() ? mShownCoins : mReward.coins));
    // The label's x is its distance from the coin's left edge, so coin and text form a block as
    // wide as labelX plus the text. In a carry 300 wide with labelX 60 and text 100 wide, the
    // block starts at 70 and leaves 70 on the right.
    const int labelX = label->GetPos().x;
    // The coin and its amount stand centred in the carry, scaled by `scale` about its centre.
    const float iconX = static_cast<float>(carry->mWidth - label->label.GetTextWidth() - labelX) / 2.0f;
    graphics->PushState();
    graphics->TranslateF(carryX + carry->mWidth / 2.0f, carryY + carry->mHeight / 2.0f);
    const auto scaled = [scale](float v) { return static_cast<int>(v * scale); };
    const float left = iconX - carry->mWidth / 2.0f;
    const float top = static_cast<float>(icon->GetPos().y) - carry->mHeight / 2.0f;
    if (Image* coin = icon->mImageComponent.mImage) {
        graphics->SetColor(Color(255, 255, 255, 255));
        graphics->DrawImage(coin, scaled(left), scaled(top), scaled(static_cast<float>(icon->mWidth)),
                            scaled(static_cast<float>(icon->mHeight)));
    }
    const float baseScale = label->label.scale;
    // The label is part of the scene and keeps its values between frames. Its own scale is put
    // back after drawing, or the factor would pile up frame after frame.
    label->label.scale = baseScale * scale;
    graphics->PushState();
    graphics->Translate(scaled(left + static_cast<float>(labelX)), scaled(top + static_cast<float>(label->GetPos().y)));
    label->Draw(graphics);
    graphics->PopState();
    label->label.scale = baseScale;
    graphics->PopState();
    // A time gem tells the seconds its tokens added with its prize.
    if (!IsCoinToken() && !IsGiftToken())
        DrawTimeAdded(graphics, scale);
}

void TokenDynamicRareGemWidget::DrawTimeAdded(Graphics* graphics, float scale)
{
    auto* text = dynamic_cast<UIText*>(FindElement(kTimeAdded));
    const KruspCore::RareGemTokenLogic* tokens = mBoard ? mBoard->GetEngine().GetRareGemTokenLogic() : nullptr;
    if (!text || !tokens)
        return;
    text->label.text = TimeAddedText(tokens->GetCollectedValue());
    float x = 0.0f;
    float y = 0.0f;
    GetOffsetInAncestor(this, text, &x, &y, false);
    const float baseScale = text->label.scale;
    text->label.scale = baseScale * scale;
    graphics->PushState();
    graphics->Translate(static_cast<int>(x), static_cast<int>(y));
    text->Draw(graphics);
    graphics->PopState();
    text->label.scale = baseScale;
}

// In a gem with a box only a tap in state 2 counts, and its position does not matter.
void TokenDynamicRareGemWidget::OnBoardMouseDown(int x, int y, int clickCount)
{
    if (!mConfig || !mConfig->isGacha) {
        DynamicBaseWidget::OnBoardMouseDown(x, y, clickCount);
        return;
    }
    if (mPrestigeState != 2)
        return;
    PlayGemSound("Stop_DynamicGem_Prestige");
    // The state moves on before the prize is picked, so a second tap is ignored and the prize is
    // drawn once.
    mPrestigeState = 3;
    TracePhase(2);
    const RareGemPayout payout = PickRareGemPayout(mDescriptors ? mDescriptors(mConfig->gemId) : nullptr, mRandom);
    if (payout.picked >= 0) {
        mReward = payout.rows[payout.picked];
        mHighestCoins = 0;
        for (const RareGemReward& row : payout.rows)
            mHighestCoins = std::max(mHighestCoins, row.coins);
    } else {
        // Without a usable payout table a draw below 15 gives 1000 coins, 15 to 19 gives 1400 and
        // 20 or more gives 2000, which then counts as the highest prize.
        const int32_t u = mRandom(0, 23);
        mReward = u < 15 ? RareGemReward{1000, 10} : u < 20 ? RareGemReward{1400, 14} : RareGemReward{2000, 20};
        mHighestCoins = 2000;
    }
    // A row that ties with the highest coins also plays the grand sound.
    PlayGemSound(mReward.coins == mHighestCoins ? "Play_DynamicGem_Prize_Reward_Grand"
                                                 : "Play_DynamicGem_Prize_Reward_Normal");
}

// Frames counted since the reveal loop first began, over all its passes. With a loop from 100 to
// 140, three loops set and two left, frame 110 gives 10 + 1 * 40 = 50. The config is read without
// a test, so call this only from the phase code, which has checked it.
int32_t TokenDynamicRareGemWidget::CountElapsed(int frame) const
{
    const int32_t loop = mConfig->revealLoopEnd - mConfig->revealLoopStart;
    const int32_t elapsed = (frame - mConfig->revealLoopStart) + (mConfig->numPostRevealLoops - mLoopsLeft) * loop;
    return std::min(elapsed, mCountFrames);
}

// Opens the hand-over. The callers test mCounting first, because a second start would reset
// mGrants and let the reward be paid twice.
void TokenDynamicRareGemWidget::StartCounting(int32_t step)
{
    mCounting = true;
    mStep = step;
    mGrants = 0;
    mLastGrant = 0;
}

// Pays the box prize at the first call whose frame has reached mStep. Started at frame 100 of 400,
// the step is 150, so payment waits for frame 150; started at frame 120 of 200, the step is 40 and
// it pays at once.
void TokenDynamicRareGemWidget::GrantRewardOnce(int frame)
{
    if (frame < mStep + mLastGrant || mGrants > 0)
        return;
    SetEarnedRewards(mReward);
    mLastGrant = frame;
    ++mGrants;
    TraceGrant();
}

void TokenDynamicRareGemWidget::GrantTokenCoinsOnce(int frame)
{
    const int32_t elapsed = CountElapsed(frame);
    // The step is mCountFrames and the elapsed count is capped at the same number, so the coins
    // are paid exactly when the count is full.
    if (elapsed < mStep + mLastGrant || mGrants > 0)
        return;
    SetEarnedRewards({GetTokenCoins(), GetTokenShards()});
    mLastGrant = elapsed;
    ++mGrants;
    TraceGrant();
}

void TokenDynamicRareGemWidget::TraceGrant()
{
    // Reads mEarned, so it has to come after SetEarnedRewards.
    ConnectionLog::LogInfo(__LINE__, "RareGem",
                           "token gem " + (mConfig ? mConfig->gemId : std::string()) + " show handed over " +
                               std::to_string(mEarned.coins) + " coins, " + std::to_string(mEarned.shards) + " shards");
}

void TokenDynamicRareGemWidget::OnPrestigeFrame(int frame)
{
    const int32_t before = mPrestigeState;
    OnPhaseFrame(frame);
    TracePhase(before);
}

void TokenDynamicRareGemWidget::OnPhaseFrame(int frame)
{
    // A gem with neither a box nor coin tokens has no phases of its own, and its animation simply
    // plays through.
    if (!mConfig || !mAnimation || (!mConfig->isGacha && !IsCoinToken()))
        return;
    // A coin gem goes straight to waiting for its reveal frame and never stops for a tap, even if
    // the config also asks for a box.
    if (IsCoinToken() && mPrestigeState == kPrestigePlaying)
        mPrestigeState = 4;
    switch (mPrestigeState) {
    case kPrestigePlaying:
        if (frame >= mConfig->introEnd)
            mPrestigeState = 2;
        break;
    case 2:
        if (frame >= mConfig->idleEnd)
            mAnimation->Play(mConfig->introEnd, false);
        if (IsRandomTesterRunning())
            OnBoardMouseDown(0, 0, 0);
        break;
    case 3: OnGachaFrame(frame); break;
    case 4:
        if (frame >= mConfig->revealFrame) {
            mPrestigeState = 5;
            // The count leaves out the last pass when there are several, so the full amount stands
            // still during it. Three loops of 40 frames give 80; a single loop gives 40.
            mCountFrames = std::max(mLoopsLeft - 1, 1) * (mConfig->revealLoopEnd - mConfig->revealLoopStart);
        }
        break;
    case 5: OnCoinFrame(frame); break;
    case kPrestigeAtEnd: OnEndFrame(frame); break;
    default: break;
    }
}

void TokenDynamicRareGemWidget::OnGachaFrame(int frame)
{
    if (mRevealed) {
        // Runs the 50 ticks in which the carry grows. The reward is handed over only after them.
        --mTokenCountdown;
        if (mTokenCountdown < 1) {
            mTokenCountdown = 0;
            if (!mCounting) {
                StartCounting((mAnimation->GetFrameCount() - frame) / 2);
                GrantRewardOnce(frame);
            }
        }
    }
    if (mCounting)
        GrantRewardOnce(frame);
    if (frame < mConfig->idleEnd) {
        // The tap can come anywhere in the idle frames, so the rest of them are cut and the
        // opening starts at once.
        mAnimation->Play(mConfig->idleEnd, false);
        return;
    }
    if (!mRevealed && frame >= mConfig->revealFrame) {
        mRevealed = true;
        mTokenCountdown = 50;
    }
    if (!mRevealed)
        return;
    if (mLoopsLeft > 0 && frame >= mConfig->revealLoopEnd) {
        // Jumps back once per configured loop. The coin count below stops at one left, so it jumps
        // back one time fewer.
        --mLoopsLeft;
        mAnimation->Play(mConfig->revealLoopStart, false);
    } else if (!mEndReached && frame >= mConfig->revealLoopEnd && mAnimation->GetFrameCount() >= 2 &&
               frame >= mAnimation->GetFrameCount() - 2) {
        // Caught from the last frame but one, since a stop on the last frame leaves this phase.
        // With 200 frames that is frame 198. The new 50 ticks then shrink the carry in the closing
        // phase.
        mEndReached = true;
        mTokenCountdown = 50;
    }
}

void TokenDynamicRareGemWidget::OnCoinFrame(int frame)
{
    if (frame < mConfig->revealLoopStart) {
        mShownCoins = 0;
    } else if (mCountFrames > 0) {
        // With 50 of 80 frames elapsed and 400 coins this shows 250. The product is formed in 64
        // bits before the division, so no fraction is lost early.
        mShownCoins = CountElapsed(frame) * GetTokenCoins() / mCountFrames;
        if (mShownCoins >= 1 && !mCounting) {
            // Starts at the first visible coin; from then on the grant is tried on each tick until
            // the count is full.
            StartCounting(mCountFrames);
            GrantTokenCoinsOnce(frame);
        }
    }
    if (mLoopsLeft > 1 && frame >= mConfig->revealLoopEnd) {
        --mLoopsLeft;
        mAnimation->Play(mConfig->revealLoopStart, false);
    } else if (!mEndReached && frame >= mConfig->revealLoopEnd && mAnimation->GetFrameCount() >= 2 &&
               frame >= mAnimation->GetFrameCount() - 2) {
        mEndReached = true;
        mTokenCountdown = 50;
    }
    if (mCounting)
        GrantTokenCoinsOnce(frame);
}

void TokenDynamicRareGemWidget::OnEndFrame(int frame)
{
    if (IsCoinToken())
        mShownCoins = GetTokenCoins();
    --mTokenCountdown;
    if (mTokenCountdown >= 1)
        return;
    mTokenCountdown = 0;
    // The reward was not started during the show, so it is handed over now. On the last frame the
    // step is (1) / 2 = 0, and the grant goes through at once.
    if (!mCounting) {
        StartCounting((mAnimation->GetFrameCount() - frame) / 2);
        GrantRewardOnce(frame);
    }
}

bool TokenDynamicRareGemWidget::IsCoinToken() const
{
    return mConfig && mConfig->tokenType == KruspCore::RGLogic::kTokenCoin;
}

bool TokenDynamicRareGemWidget::IsGiftToken() const
{
    return mConfig && mConfig->tokenType == KruspCore::RGLogic::kTokenGift;
}

bool TokenDynamicRareGemWidget::IsTimeToken() const
{
    return mConfig && mConfig->tokenType == KruspCore::RGLogic::kTokenTime;
}

// What the tokens collected so far are worth, in coins or in shards by the flag. It is 0 without a
// board or when the engine lacks either logic object.
int64_t TokenDynamicRareGemWidget::TokenWorth(bool coins) const
{
    if (!mBoard)
        return 0;
    const KruspCore::KruspLogic& engine = mBoard->GetEngine();
    const KruspCore::RareGemTokenLogic* tokens = engine.GetRareGemTokenLogic();
    const KruspCore::RareDuduLogic* registry = engine.GetRareDuduLogic();
    if (!tokens || !registry)
        return 0;
    const int count = tokens->GetTokensCollected();
    return coins ? registry->GetActiveTokenCoins(count) : registry->GetActiveTokenShards(count);
}

}  // namespace Tavo
