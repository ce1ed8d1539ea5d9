/*
 * Plays a finisher's art on the board: named animations are wrapped as clips, gathered into one
 * art set, and run by widgets. A widget picks a clip from the set, rewinds it in Start or
 * PlayPhase, and advances it in Update until the last frame, when its handlers are told. The prop
 * works differently: it owns a private copy, is moved and turned from outside, and reports no end.
 * The other clips wrap shared animations, so their frame, scale and transform belong to the
 * resource and not to one widget.
 */
#include "game/ingame/finisher/FinisherAnimWidgets.h"

#include <algorithm>
#include <cmath>

#include "TavoAppFramework/effects/anim/AnimPlayer.h"
#include "TavoAppFramework/graphics/Graphics.h"
#include "TavoAppFramework/resources/ResourceManager.h"
#include "game/ingame/finisher/FinisherConfig.h"

namespace Tavo {

// ---- Clips of the animation player ----------------------------------------------------------

VexAnimClip::VexAnimClip(VexAnim* shared) : mAnim(shared) {}

// mOwned is declared before mAnim and so is filled first; swapping the two members would make
// get() read an unset pointer.
VexAnimClip::VexAnimClip(std::unique_ptr<VexAnim> owned) : mOwned(std::move(owned)), mAnim(mOwned.get()) {}

VexAnimClip::~VexAnimClip() = default;

namespace {

VexAnim* FindAnimResource(const std::string& name)
{
    // The cast below is unchecked and relies on the class passed to the lookup.
    if (name.empty()) return nullptr;
    return static_cast<VexAnim*>(FindResourceObject(name.c_str(), VexAnim::StaticRtClass()));
}

} // namespace

std::shared_ptr<IFinisherAnimClip> VexAnimClip::FindShared(const std::string& name)
{
    // Each call makes a new wrapper around the same animation, so two clips of one name share
    // their playback position.
    VexAnim* anim = FindAnimResource(name);
    return anim != nullptr ? std::make_shared<VexAnimClip>(anim) : nullptr;
}

std::unique_ptr<IFinisherAnimClip> VexAnimClip::CloneNamed(const std::string& name)
{
    const VexAnim* anim = FindAnimResource(name);
    // A copy gives each prop its own frame and rotation, so several can be in the air at once.
    std::unique_ptr<VexAnim> copy = anim != nullptr ? VexAnim::Clone(*anim) : nullptr;
    return copy != nullptr ? std::make_unique<VexAnimClip>(std::move(copy)) : nullptr;
}

void VexAnimClip::Play(int32_t frame)
{
    if (mAnim != nullptr) mAnim->Play(frame, true);
}

void VexAnimClip::Advance()
{
    if (mAnim != nullptr) mAnim->Update();
}

bool VexAnimClip::IsPlaying() const { return mAnim != nullptr && mAnim->mPlaying; }

float VexAnimClip::GetCurrentFrame() const
{
    return mAnim != nullptr && mAnim->mMainInst != nullptr ? mAnim->mMainInst->frameTime : 0.0f;
}

void VexAnimClip::SetCurrentFrame(int32_t frame)
{
    if (mAnim == nullptr || mAnim->mMainInst == nullptr) return;
    // Kept within the sprite: with 10 frames, 12 becomes 9 and -1 becomes 0. The inner max keeps
    // the upper bound from falling to -1 for an empty sprite, which clamp does not allow.
    mAnim->mMainInst->frameTime = static_cast<float>(std::clamp(frame, 0, std::max(0, GetFrameCount() - 1)));
    mAnim->mTransformsDirty = true;
}

int32_t VexAnimClip::GetFrameCount() const
{
    if (mAnim == nullptr || mAnim->mMainInst == nullptr || mAnim->mMainInst->sprite == nullptr) return 0;
    return static_cast<int32_t>(mAnim->mMainInst->sprite->frames.size());
}

// The main sprite's own rate drives playback; the file header's rate stands in before it is set up.
float VexAnimClip::GetFrameRate() const
{
    if (mAnim == nullptr) return 0.0f;
    if (mAnim->mMainInst != nullptr && mAnim->mMainInst->sprite != nullptr && mAnim->mMainInst->sprite->frameRate > 0.0f)
        return mAnim->mMainInst->sprite->frameRate;
    return mAnim->mFrameRate;
}

float VexAnimClip::GetWidth() const
{
    return mAnim != nullptr ? static_cast<float>(mAnim->mAnimRect.mWidth) : 0.0f;
}

void VexAnimClip::Draw(Graphics* g, float scale, int32_t x, int32_t y)
{
    if (mAnim == nullptr || g == nullptr) return;
    g->PushState();
    g->Translate(x, y);
    // Set on every draw because the scale is stored in the animation, and another clip of the same
    // shared one may have left its own there.
    mAnim->mDrawScale = scale;
    mAnim->mTransformsDirty = true;
    mAnim->Draw(g);
    g->PopState();
}

void VexAnimClip::SetTransform(const std::array<float, 9>& matrix)
{
    if (mAnim == nullptr) return;
    TavoMatrix3 m;
    m.m00 = matrix[0];
    m.m01 = matrix[1];
    m.m02 = matrix[2];
    m.m10 = matrix[3];
    m.m11 = matrix[4];
    m.m12 = matrix[5];
    m.m20 = matrix[6];
    m.m21 = matrix[7];
    m.m22 = matrix[8];
    mAnim->mTransform = m;
    mAnim->mTransformsDirty = true;
}

namespace {

template <class Handler>
void RemoveFirst(std::vector<Handler*>& handlers, Handler* handler)
{
    auto it = std::find(handlers.begin(), handlers.end(), handler);
    if (it != handlers.end()) handlers.erase(it);
}

// Frames count from 0, so a 30-frame clip has ended at 29. A clip with one frame or none counts as
// ended at its first update, which keeps a widget from waiting on it forever.
bool ReachedLastFrame(const IFinisherAnimClip& clip)
{
    return clip.GetCurrentFrame() >= static_cast<float>(clip.GetFrameCount() - 1);
}

void DrawClip(Graphics* g, IFinisherAnimClip& clip, float scale, float x, float y)
{
    g->PushState();
    clip.Draw(g, scale, static_cast<int32_t>(x), static_cast<int32_t>(y));
    g->PopState();
}

IFinisherAnimClip* ClipAt(const std::map<int32_t, std::shared_ptr<IFinisherAnimClip>>& clips, int32_t index)
{
    auto it = clips.find(index);
    return it == clips.end() ? nullptr : it->second.get();
}

} // namespace

// Gives board coordinates in both cases. Relative to 1, the offsets count cells: 2.5 with cells 64
// wide gives 160. Otherwise they are shares of the screen, and the board's origin is taken off:
// 0.5 of a screen 800 wide with the board at 100 gives 300.
std::array<float, 2> ResolveFinisherPlacement(const FinisherPlacement& placement, const FinisherAnimStage& stage)
{
    if (placement.relativeTo == 1)
        return {placement.xOffset * stage.cellWidth, placement.yOffset * stage.cellHeight};
    return {placement.xOffset * stage.screenWidth - stage.boardX, placement.yOffset * stage.screenHeight - stage.boardY};
}

std::shared_ptr<FinisherAnimArt> MakeFinisherAnimArt(const FinisherArtNames& names)
{
    auto art = std::make_shared<FinisherAnimArt>();
    art->designWidth = names.designWidth;
    art->preview = VexAnimClip::FindShared(names.preview);
    art->startNotification = VexAnimClip::FindShared(names.startNotification);
    art->actorGlobalIntro = VexAnimClip::FindShared(names.actorGlobalIntro);
    art->actorGlobalExit = VexAnimClip::FindShared(names.actorGlobalExit);
    const auto fill = [](const std::map<int32_t, std::string>& from,
                         std::map<int32_t, std::shared_ptr<IFinisherAnimClip>>& to) {
        for (const auto& [state, name] : from) {
            // States without a clip are left out of the map; ClipAt then gives null and PlayPhase
            // ends that phase at once.
            if (auto clip = VexAnimClip::FindShared(name)) to[state] = std::move(clip);
        }
    };
    fill(names.actorIntro, art->actorIntro);
    fill(names.actorAction, art->actorAction);
    fill(names.actorExit, art->actorExit);
    // The name is captured by value because the function outlives the names passed in. Each call
    // makes another copy.
    art->makeProp = [prop = names.prop] { return VexAnimClip::CloneNamed(prop); };
    // Joins base and record with an underscore: "Play_Rozazi_throw" and "a" give
    // "Play_Rozazi_throw_a". If either is empty the result is empty, which the callers take as no
    // sound.
    art->eventName = [record = names.recordName](const std::string& base) {
        return base.empty() || record.empty() ? std::string() : base + "_" + record;
    };
    return art;
}

// ---- Common part -------------------------------------------------------------------------------

void FinisherAnimWidgetBase::PostEvent(const std::string& base) const
{
    // Only an art set without a naming function falls back to the bare base name; an empty name
    // from that function stays silent.
    const std::string name = mArt && mArt->eventName ? mArt->eventName(base) : base;
    if (!name.empty() && mStage.postSound) mStage.postSound(name);
}

void FinisherAnimWidgetBase::Update()
{
    Widget::Update();
    if (mDone || !mClip) return;
    mClip->Advance();
    if (!ReachedLastFrame(*mClip)) return;
    // Set before the handlers run, so that one which starts the widget again from its callback is
    // not overruled afterwards. It also limits the report to one per run.
    mDone = true;
    NotifyFinished();
}

void FinisherAnimWidgetBase::Draw(Graphics* g)
{
    // A finished clip is no longer drawn, so nothing lingers on the last frame. The negated
    // comparison rejects a NaN design width as well as zero, before the division below: a board
    // 640 wide with art designed for 1280 draws at 0.5.
    if (mDone || !mClip || !g || !mArt || !(mArt->designWidth > 0.0f)) return;
    DrawClip(g, *mClip, mStage.boardWidth / mArt->designWidth, std::trunc(mPosition[0]), std::trunc(mPosition[1]));
}

// Ends the run silently: with mDone set, Update returns before it can reach the handlers.
void FinisherAnimWidgetBase::Hide()
{
    mDone = true;
    if (mClip) mClip->Hide();
    SetVisible(false);
    SetDisabled(true);
}

// ---- Intro and entry intro ------------------------------------------------------------------------

FinisherIntroWidget::FinisherIntroWidget(std::shared_ptr<const FinisherAnimArt> art, const FinisherAnimStage& stage,
                                         const FinisherPlacement* placement)
    : FinisherAnimWidgetBase(std::move(art), stage)
{
    // A bare pointer into the art set; the widget's share in mArt keeps the clip alive.
    mClip = mArt ? mArt->preview.get() : nullptr;
    if (placement) mPosition = ResolveFinisherPlacement(*placement, mStage);
}

void FinisherIntroWidget::Start()
{
    // Without art the intro never reports; its state ends with the round clock.
    if (!mClip) return;
    mDone = false;
    PostEvent("Play_Rozazi_appear");
    mClip->Play(0);
}

void FinisherIntroWidget::AddHandler(IFinisherIntroHandler* handler)
{
    if (handler) mHandlers.push_back(handler);
}

void FinisherIntroWidget::RemoveHandler(IFinisherIntroHandler* handler)
{
    RemoveFirst(mHandlers, handler);
}

void FinisherIntroWidget::NotifyFinished()
{
    // Handlers may add or remove themselves while being told, so the loop runs over a copy. One
    // removed during the loop is still called and must still exist then.
    const std::vector<IFinisherIntroHandler*> handlers = mHandlers;
    for (IFinisherIntroHandler* handler : handlers) handler->OnIntroFinished();
}

FinisherEntryIntroWidget::FinisherEntryIntroWidget(std::shared_ptr<const FinisherAnimArt> art,
                                                   const FinisherAnimStage& stage)
    : FinisherAnimWidgetBase(std::move(art), stage)
{
    mClip = mArt ? mArt->startNotification.get() : nullptr;
    // The middle of the screen, not of the board, expressed in board coordinates.
    mPosition = {mStage.screenWidth * 0.5f - mStage.boardX, mStage.screenHeight * 0.5f - mStage.boardY};
}

// Handlers must be added before this call: without a clip the report comes from inside it, and no
// later one follows.
void FinisherEntryIntroWidget::Start()
{
    if (!mClip) {
        // The show state waits for this report.
        mDone = true;
        NotifyFinished();
        return;
    }
    mDone = false;
    mClip->Play(0);
    PostEvent("Play_Rozazi_show");
}

void FinisherEntryIntroWidget::AddHandler(IFinisherEntryIntroHandler* handler)
{
    if (handler) mHandlers.push_back(handler);
}

void FinisherEntryIntroWidget::RemoveHandler(IFinisherEntryIntroHandler* handler)
{
    RemoveFirst(mHandlers, handler);
}

void FinisherEntryIntroWidget::NotifyFinished()
{
    const std::vector<IFinisherEntryIntroHandler*> handlers = mHandlers;
    for (IFinisherEntryIntroHandler* handler : handlers) handler->OnEntryIntroFinished();
}

// ---- Actor ------------------------------------------------------------------------------------------

FinisherActorWidget::FinisherActorWidget(std::shared_ptr<const FinisherAnimArt> art, const FinisherAnimStage& stage,
                                         const FinisherPlacement* placement, std::function<int32_t()> stateIndex)
    : FinisherAnimWidgetBase(std::move(art), stage), mStateIndex(std::move(stateIndex))
{
    if (placement) mPosition = ResolveFinisherPlacement(*placement, mStage);
}

// Picks the clip and sound of a phase. The global intro and exit have one clip each; the other
// phases take theirs by the state index read now, so a later change of state does not affect a
// running phase. A phase without a clip reports its end before this returns, so a handler that
// starts the next phase re-enters this method.
void FinisherActorWidget::PlayPhase(int32_t phase)
{
    // Stored before anything can report, since NotifyFinished passes it to the handlers.
    mPhase = phase;
    const int32_t state = mStateIndex ? mStateIndex() : 0;
    IFinisherAnimClip* clip = nullptr;
    std::string sound;
    if (mArt) {
        switch (phase) {
        case kPhaseGlobalIntro:
            clip = mArt->actorGlobalIntro.get();
            sound = "Play_Rozazi_enter";
            break;
        case kPhaseGlobalExit:
            clip = mArt->actorGlobalExit.get();
            sound = "Play_Rozazi_exit";
            break;
        case kPhaseIntro: clip = ClipAt(mArt->actorIntro, state); break;
        case kPhaseAction: clip = ClipAt(mArt->actorAction, state); break;
        case kPhaseExit:
            clip = ClipAt(mArt->actorExit, state);
            sound = "Play_Rozazi_move";
            break;
        default: break;
        }
    }
    mClip = clip;
    if (!clip) {
        mDone = true;
        NotifyFinished();
        return;
    }
    mDone = false;
    clip->Play(0);
    // The sound needs a clip too: a skipped phase returned above without one.
    if (!sound.empty()) PostEvent(sound);
}

void FinisherActorWidget::AddHandler(IFinisherActorListener* handler)
{
    if (handler) mHandlers.push_back(handler);
}

void FinisherActorWidget::RemoveHandler(IFinisherActorListener* handler)
{
    RemoveFirst(mHandlers, handler);
}

void FinisherActorWidget::NotifyFinished()
{
    const std::vector<IFinisherActorListener*> handlers = mHandlers;
    for (IFinisherActorListener* handler : handlers) handler->OnAnimationFinished(mPhase);
}

// ---- Prop -------------------------------------------------------------------------------------------

FinisherPropWidget::FinisherPropWidget(std::shared_ptr<const FinisherAnimArt> art, const FinisherAnimStage& stage)
    : mArt(std::move(art)), mStage(stage)
{
    // May stay null when the animation is missing; the prop can still be moved and turned but
    // draws nothing.
    if (mArt && mArt->makeProp) mClip = mArt->makeProp();
}

void FinisherPropWidget::Launch()
{
    if (!mClip) return;
    mClip->Play(0);
    // A hidden prop still plays its clip but makes no throw sound.
    if (!mVisible) return;
    const std::string name = mArt && mArt->eventName ? mArt->eventName("Play_Rozazi_throw") : "Play_Rozazi_throw";
    if (!name.empty() && mStage.postSound) mStage.postSound(name);
}

void FinisherPropWidget::SetPropPosition(float x, float y)
{
    // Whole pixels only, cut towards zero: 10.9 becomes 10. GetPropPosition returns the cut value,
    // so a flight must keep its own exact position; adding 0.4 to what is read back would never
    // move the prop.
    Move(static_cast<int>(x), static_cast<int>(y));
}

std::array<float, 2> FinisherPropWidget::GetPropPosition() const
{
    return {static_cast<float>(mX), static_cast<float>(mY)};
}

void FinisherPropWidget::SetRotation(float radians)
{
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    // Built afresh from the angle, so the angle is absolute and does not add to the last one. A
    // quarter turn has c = 0 and s = 1, giving the rows 0 1 0, -1 0 0 and 0 0 1.
    mTransform = {c, s, 0, -s, c, 0, 0, 0, 1};
    if (mClip) mClip->SetTransform(mTransform);
}

void FinisherPropWidget::Update()
{
    Widget::Update();
    // No check for the last frame here: the end of the clip does not end the prop.
    if (mClip) mClip->Advance();
}

void FinisherPropWidget::Draw(Graphics* g)
{
    if (!mClip || !mVisible || !g || !mArt || !(mArt->designWidth > 0.0f)) return;
    DrawClip(g, *mClip, mStage.boardWidth / mArt->designWidth, static_cast<float>(mX), static_cast<float>(mY));
}

void FinisherPropWidget::Hide()
{
    if (mClip) mClip->Hide();
    SetVisible(false);
    SetDisabled(true);
}

} // namespace Tavo
