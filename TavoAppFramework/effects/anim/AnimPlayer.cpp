/*
 * Plays a loaded animation as a tree of sprite instances that mirrors the nesting in its
 * definition. Update is the tick: it steps particle effects, moves the clock through UpdateF
 * unless mFrameTimeUpdates is set, and then refreshes the transforms. UpdateF first advances the
 * frame times down the tree with AdvanceFrame and then runs the commands of newly reached frames
 * with FramesHit. Play and PlayLabel choose the sprite and start frame, and PreRoll runs the same
 * tick ahead of time to reach the work area. The instances hold plain pointers into mDef, so the
 * definition must outlive them.
 */
#include "TavoAppFramework/effects/anim/AnimPlayer.h"
#include "TavoAppFramework/core/StringUtils.h"
#include "TavoAppFramework/effects/particles/PIEffect.h"

#include <algorithm>
#include <cmath>

namespace Tavo {

namespace {
// Has static storage because CurrentFrame returns a reference, which must stay valid when there is
// no real frame to point to.
const VAFrame kAnimEmptyFrame{};

bool AnimSameTextNoCase(const std::string& a, const std::string& b) {
    return LowercaseString(a) == LowercaseString(b);
}
} // namespace

const VAFrame& VASpriteInst::CurrentFrame() const {
    if (sprite == nullptr || sprite->frames.empty())
        return kAnimEmptyFrame;
    // The clock may stand outside the frame list, so the index is clamped: frame 12 of a 10-frame
    // sprite gives the last one, 9.
    const std::int32_t f = std::clamp(Frame(), 0, static_cast<std::int32_t>(sprite->frames.size()) - 1);
    return sprite->frames[static_cast<std::size_t>(f)];
}

VexAnim::VexAnim(int id, VexAnimListener* listener) : mAnimId(id), mListener(listener) {}

VexAnim::~VexAnim() { Clear(); }

// Afterwards there is no main instance, so SetupMainInst, and with it Play, returns false until
// one exists again.
void VexAnim::Clear() {
    mTransformsDirty = true;
    mMirrored = mLoaded = mPlaying = mRandSeeded = false;
    mFrameRate = 0;
    mColor = Color(255, 255, 255, 255);
    mError.clear();
    mVamFileName.clear();
    mImages.clear();
    mRemaps.clear();
    mMainInst.reset();  // instances point into the definition: delete them first
    mDef.reset();
}

std::int32_t VexAnim::GetLabelFrame(const std::string& label) const {
    if (mDef == nullptr || mDef->mainSprite == nullptr)
        return -1;
    return mDef->mainSprite->GetLabelFrame(label);
}

void VexAnim::InitSpriteInst(VASpriteInst* inst, VASpriteDef* sprite) {
    // Both budgets cover the whole tree: they are filled when the main instance starts and used up
    // by the recursive calls below it.
    if (inst == mMainInst.get()) {
        mInstanceBudget = kMaxInstances;
        mSlotBudget = kMaxSlots;
    }
    inst->holdCount = 0;
    inst->frameTime = 0;
    inst->loopCount = 0;
    inst->frameChanged = true;
    inst->lastParentFrame = -1;
    inst->sprite = sprite;
    inst->slots.clear();
    // The main instance always gets its slots; a child past the budget stays without them
    // (an instance without slots draws and plays no objects).
    const std::size_t slots = sprite->objectDefs.size();
    if (inst != mMainInst.get() && slots > mSlotBudget)
        return;
    // The main instance may need more slots than the budget holds. The minimum keeps the unsigned
    // budget from wrapping: 15 slots against a budget of 10 leave 0.
    mSlotBudget -= std::min(slots, mSlotBudget);
    // Sized once before the loop, so the slot references stay valid while children are set up.
    inst->slots.resize(slots);
    for (std::size_t i = 0; i < sprite->objectDefs.size(); ++i) {
        VAObjectSlot& slot = inst->slots[i];
        slot.name = sprite->objectDefs[i].name;
        if (VASpriteDef* child = sprite->objectDefs[i].sprite) {
            slot.child = std::make_unique<VASpriteInst>();
            // Must be set before the recursion, because the cycle test climbs these parent links.
            // If A holds B and B holds A, setting up B's child finds A one step up and leaves that
            // child without a sprite; the frame methods return early for such an instance.
            slot.child->parent = inst;
            // A sprite that contains itself would recurse without end; such a child stays empty.
            bool cyclic = child == sprite;
            for (VASpriteInst* p = inst->parent; p != nullptr && !cyclic; p = p->parent)
                cyclic = p->sprite == child;
            // So does one beyond the instance budget: nesting can multiply instances.
            if (!cyclic && mInstanceBudget > 0) {
                --mInstanceBudget;
                InitSpriteInst(slot.child.get(), child);
            }
        }
    }
    if (inst == mMainInst.get()) {
        mInstanceBudget = kMaxInstances;
        mSlotBudget = kMaxSlots;
        // Runs last, when the tree is complete. The Update calls inside it find the sprite already
        // set and so don't start this setup again.
        PreRoll();
    }
}

// Runs whole ticks until the main clock reaches workAreaStart, so children and effects are in the
// state they would have had by then. The playing and paused flags are forced for each tick, since
// UpdateF does nothing otherwise, and are put back at the end.
void VexAnim::PreRoll() {
    if (!mLoaded || mMainInst == nullptr || mMainInst->sprite == nullptr)
        return;
    const bool playing = mPlaying;
    const bool paused = mPaused;
    // Bounded: a stop frame before the work area would otherwise hold the clock forever.
    for (int guard = 0; mMainInst->frameTime < mMainInst->sprite->workAreaStart && guard < 100000; ++guard) {
        mPlaying = true;
        mPaused = false;
        const float before = mMainInst->frameTime;
        Update();
        // In this mode Update leaves the clock alone, so the tick has to be made here.
        if (mFrameTimeUpdates)
            UpdateF(1.0f);
        // An unchanged time alone doesn't end the loop, as a held frame also stays put for a
        // while; together with a stop frame it means no more progress.
        if (mMainInst->frameTime == before && mMainInst->CurrentFrame().stop)
            break;
    }
    mPlaying = playing;
    mPaused = paused;
}

// An empty name keeps the sprite already chosen. When the definition has a main sprite, it is used
// whatever the name says.
bool VexAnim::SetupMainInst(const std::string& spriteName) {
    if (mMainInst == nullptr || mDef == nullptr)
        return false;
    if (mMainInst->sprite != nullptr && spriteName.empty())
        return true;
    if (mDef->mainSprite != nullptr) {
        InitSpriteInst(mMainInst.get(), mDef->mainSprite.get());
        return true;
    }
    if (mDef->sprites.empty())
        return false;
    const std::string wanted = spriteName.empty() ? "main" : spriteName;
    // The first sprite is the fallback when no name fits. With sprites "intro" and "Main", an
    // empty name looks for "main" and, ignoring case, picks the second.
    VASpriteDef* chosen = &mDef->sprites.front();
    for (VASpriteDef& s : mDef->sprites)
        if (s.name != nullptr && AnimSameTextNoCase(*s.name, wanted))
            chosen = &s;
    if (chosen != mMainInst->sprite) {
        // InitSpriteInst doesn't clear the effects list, so a fresh instance is what drops the old
        // sprite's effects.
        if (mMainInst->sprite != nullptr)
            mMainInst = std::make_unique<VASpriteInst>();
        InitSpriteInst(mMainInst.get(), chosen);
        mTransformsDirty = true;
    }
    return true;
}

void VexAnim::ResetSpriteInst(VASpriteInst* inst) {
    inst->loopCount = 0;
    inst->holdCount = 0;
    inst->frameTime = 0;
    inst->lastParentFrame = -1;
    inst->frameChanged = true;
    // Effects lose their particles but stay attached; callers that want them gone call
    // RemoveEffects as well.
    for (VAParticleEffect& e : inst->effects)
        if (e.effect != nullptr)
            e.effect->ClearParticles();
    for (VAObjectSlot& slot : inst->slots)
        if (slot.child != nullptr)
            ResetSpriteInst(slot.child.get());
    mTransformsDirty = true;
}

bool VexAnim::Play(std::int32_t frame, bool reset) {
    if (!SetupMainInst(""))
        return false;
    VASpriteInst* main = mMainInst.get();
    // A frame outside the sprite stops playback instead of being clamped.
    if (frame < 0 || frame >= static_cast<std::int32_t>(main->sprite->frames.size())) {
        mPlaying = false;
        return false;
    }
    // When the clock is already at the wanted frame, the rewind and pre-roll are skipped.
    if (reset && main->frameTime != static_cast<float>(frame)) {
        ResetSpriteInst(main);
        RemoveEffects(main);
        mPlaying = false;
        PreRoll();
        mBlendDuration = mBlendElapsed = mStartDelay = 0;
    }
    mPaused = false;
    mPlaying = true;
    main->holdCount = 0;
    main->frameTime = static_cast<float>(frame);
    main->loopCount = 0;
    // Needed again because the pre-roll may have attached effects, and because the block above may
    // have been skipped.
    if (reset)
        RemoveEffects(main);
    // With a start delay pending, UpdateF runs these first commands when the delay ends.
    if (mStartDelay == 0)
        DoFrame(main, nullptr);
    MarkDirty();
    return true;
}

// With a main sprite the label names a frame inside it; otherwise it names the sprite to play from
// its work area start. Playback is stopped first, so a label that isn't found leaves the animation
// stopped.
bool VexAnim::PlayLabel(const std::string& label, bool reset) {
    mPlaying = false;
    if (mDef == nullptr)
        return false;
    if (mDef->mainSprite != nullptr) {
        if (!SetupMainInst(""))
            return false;
        const std::int32_t frame = mDef->mainSprite->GetLabelFrame(label);
        if (frame < 0)
            return false;
        mLastLabel = label;
        return Play(frame, reset);
    }
    if (!SetupMainInst(label))
        return false;
    return Play(mMainInst->sprite->workAreaStart, reset);
}

void VexAnim::ResetAnim() {
    if (mMainInst == nullptr)
        return;
    ResetSpriteInst(mMainInst.get());
    RemoveEffects(mMainInst.get());
    mPlaying = false;
    PreRoll();
    mBlendDuration = mBlendElapsed = mStartDelay = 0;
}

void VexAnim::AdvanceFrame(VASpriteInst* inst, const VAObjectInst* parentObj, float fraction) {
    VASpriteDef* sprite = inst->sprite;
    if (sprite == nullptr)
        return;
    const std::int32_t count = static_cast<std::int32_t>(sprite->frames.size());
    const std::int32_t f = inst->Frame();
    const VAFrame& before = inst->CurrentFrame();
    if (before.stop)
        return;
    const float s = parentObj != nullptr ? parentObj->timeScale : 1.0f;
    // The step is in frames: at 30 frames per second and a 10 ms period a full tick adds 0.3. The
    // time scale divides, so a scale of 2 halves it to 0.15.
    inst->frameTime += sprite->frameRate * mUpdatePeriodMs / 1000.0f * fraction / s;
    if (inst != mMainInst.get()) {
        // Children loop over all their frames: with 10 frames, a time of 23.5 adds 2 loops and
        // becomes 3.5. The cap on loops keeps the conversion to a 64-bit integer in range.
        if (inst->frameTime >= static_cast<float>(count)) {
            // Whole loops in floating point: a fast child may run far past the int range.
            const double loops = std::floor(static_cast<double>(inst->frameTime) / count);
            inst->loopCount += static_cast<std::int64_t>(std::min(loops, 1.0e15));
            inst->frameTime = static_cast<float>(std::fmod(static_cast<double>(inst->frameTime), count));
            // Written as a negated range test so that NaN, for which both comparisons fail, also
            // becomes 0.
            if (!(inst->frameTime >= 0.0f && inst->frameTime < static_cast<float>(count)))
                inst->frameTime = 0;
        }
    } else {
        const std::int32_t start = sprite->workAreaStart;
        const std::int32_t len = sprite->workAreaLen;
        const std::int32_t end = start + len;
        // A stop on the last frame makes the clip end instead of wrapping. The clock is pinned to
        // the end and frameChanged set, so FramesHit still runs that frame's commands. The
        // mPlaying test keeps the listener from being told twice, as FramesHit makes the same
        // test. A work area of length 0 counts a loop instead.
        if (sprite->frames.back().stop && inst->Frame() >= end) {
            inst->frameChanged = true;
            inst->frameTime = static_cast<float>(end);
            if (len != 0) {
                if (mPlaying) {
                    mPlaying = false;
                    if (mListener != nullptr)
                        mListener->VexAnimStopped(mAnimId);
                }
                return;
            }
            ++inst->loopCount;
        } else if (inst->Frame() > end) {
            // Back into the work area, however far the step went.
            const std::int64_t over = std::int64_t{inst->Frame()} - end - 1;
            // The end frame belongs to the work area, so one loop spans len + 1 frames. With start
            // 0 and len 9, frame 23 is 13 past the first wrap, which gives 13 / 10 + 1 = 2 loops
            // and takes 20 frames off.
            const std::int64_t loops = over / (std::int64_t{len} + 1) + 1;
            inst->loopCount += loops;
            inst->frameTime -= static_cast<float>(loops * (std::int64_t{len} + 1));
        }
    }
    inst->frameChanged = inst->Frame() != f;
    // A hold cancels the step that would have left the frame: the time returns to the start of
    // frame f and one count is used. Children don't advance on that tick.
    if (inst->frameChanged && inst->holdCount > 0) {
        inst->frameChanged = false;
        inst->frameTime = static_cast<float>(f);
        --inst->holdCount;
        return;
    }
    // Children advance by the objects of the frame shown before the step; FramesHit then works
    // with the new frame.
    const VAFrame& old = sprite->frames[static_cast<std::size_t>(std::clamp(f, 0, count - 1))];
    for (const VAObjectInst& obj : old.objects) {
        if (!obj.isSprite || static_cast<std::size_t>(obj.id) >= inst->slots.size())
            continue;
        // Passing on the scaled fraction makes time scales multiply: two nested scales of 0.5 run
        // the inner sprite four times as fast. The cap bounds that growth.
        if (VASpriteInst* child = inst->slots[static_cast<std::size_t>(obj.id)].child.get())
            AdvanceFrame(child, &obj, std::min(fraction / s, kMaxChildFraction));
    }
}

void VexAnim::FramesHit(VASpriteInst* inst, const VAObjectInst* parentObj) {
    if (inst->sprite == nullptr)
        return;
    if (inst->frameChanged)
        ProcessFrameCommands(inst, parentObj);
    const VAFrame& frame = inst->CurrentFrame();
    if (frame.stop) {
        if (inst == mMainInst.get() && mPlaying) {
            mPlaying = false;
            if (mListener != nullptr)
                mListener->VexAnimStopped(mAnimId);
        }
        return;
    }
    const std::int32_t count = static_cast<std::int32_t>(inst->sprite->frames.size());
    // Counts frames across loops, so a wrap looks continuous: with 10 frames, frame 0 of loop 1 is
    // 10 and follows 9.
    const std::int64_t a = inst->Frame() + inst->loopCount * count;
    for (const VAObjectInst& obj : frame.objects) {
        if (!obj.isSprite || static_cast<std::size_t>(obj.id) >= inst->slots.size())
            continue;
        VASpriteInst* child = inst->slots[static_cast<std::size_t>(obj.id)].child.get();
        if (child == nullptr)
            continue;
        // A child seen on this parent frame or the one before continues; otherwise it starts over.
        // Last seen at 3 and back at 7, it restarts, since 3 is neither 7 nor 6.
        if (child->lastParentFrame != a && child->lastParentFrame != a - 1) {
            child->loopCount = 0;
            child->holdCount = 0;
            child->frameTime = 0;
            child->frameChanged = true;
        }
        FramesHit(child, &obj);
        child->lastParentFrame = a;
    }
}

// Runs the current frame's commands down the tree without looking at frameChanged, for the start
// of playback, when no step has been made yet.
void VexAnim::DoFrame(VASpriteInst* inst, const VAObjectInst* parentObj) {
    if (inst->sprite == nullptr)
        return;
    ProcessFrameCommands(inst, parentObj);
    for (const VAObjectInst& obj : inst->CurrentFrame().objects) {
        if (!obj.isSprite || static_cast<std::size_t>(obj.id) >= inst->slots.size())
            continue;
        if (VASpriteInst* child = inst->slots[static_cast<std::size_t>(obj.id)].child.get())
            DoFrame(child, &obj);
    }
}

void VexAnim::UpdateF(float fraction) {
    if (mPaused || !mPlaying || mMainInst == nullptr || mMainInst->sprite == nullptr)
        return;
    if (mBlendDuration > 0) {
        mBlendElapsed += fraction;
        if (mBlendElapsed >= mBlendDuration)
            mBlendDuration = 0;
    }
    mTransformsDirty = true;
    // The tick that ends the delay shows the start frame and returns, so the clock first moves on
    // the next one. With a delay of 2 and full ticks, the first commands run on the second tick.
    if (mStartDelay > 0) {
        mStartDelay -= fraction;
        if (mStartDelay <= 0) {
            mStartDelay = 0;
            DoFrame(mMainInst.get(), nullptr);
        }
        return;
    }
    AdvanceFrame(mMainInst.get(), nullptr, fraction);
    FramesHit(mMainInst.get(), nullptr);
    MarkDirty();
}

void VexAnim::StepEffects(VASpriteInst* inst)
{
    for (VAParticleEffect& attached : inst->effects) {
        PIEffect* effect = attached.effect.get();
        if (effect == nullptr)
            continue;
        effect->Update();
        // An effect that emits after its last frame may be empty for a moment and go on.
        if (effect->IsLoaded() && !effect->emitAfter && effect->IsDone() && effect->CountParticles() == 0)
            attached.effect.reset();
    }
    // Visits all children, including those the current frame doesn't show, so their particles go
    // on.
    for (VAObjectSlot& slot : inst->slots)
        if (slot.child != nullptr)
            StepEffects(slot.child.get());
}

void VexAnim::Update() {
    if (!mLoaded)
        return;
    ++mUpdateCount;
    if (!SetupMainInst(""))
        return;
    // Before the clock: an effect a frame attaches now starts with the next tick.
    if (!mPaused)
        StepEffects(mMainInst.get());
    if (!mFrameTimeUpdates)
        UpdateF(1.0f);
    // Done while paused as well, so changes made during a pause still reach the transforms.
    UpdateTransforms(mMainInst.get(), nullptr, mColor, false);
    mTransformsDirty = false;
}

} // namespace Tavo
