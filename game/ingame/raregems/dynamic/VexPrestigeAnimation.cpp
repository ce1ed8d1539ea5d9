/*
 * Wraps a private animation player as an end-of-round show. FromResource clones the named resource
 * and the constructor registers the wrapper as the clone's listener. Stops reported during Play or
 * Update are held back and delivered at the end of Update; a stop reported at another time reaches
 * the callback directly.
 */
#include "game/ingame/raregems/dynamic/VexPrestigeAnimation.h"

#include <cstddef>

#include "TavoAppFramework/graphics/Graphics.h"
#include "TavoAppFramework/resources/ResourceManager.h"

namespace Tavo {

VexPrestigeAnimation::VexPrestigeAnimation(std::unique_ptr<VexAnim> anim) : mAnim(std::move(anim))
{
    if (mAnim) {
        mAnim->mListener = this;
        mAnim->SetupMainInst("");
    }
}

VexPrestigeAnimation::~VexPrestigeAnimation()
{
    // Members die in reverse order, so mStopped is gone before mAnim. Clearing the listener first
    // keeps the dying player from reporting to a half-destroyed object.
    if (mAnim)
        mAnim->mListener = nullptr;
}

std::unique_ptr<IPrestigeAnimation> VexPrestigeAnimation::FromResource(const std::string& name)
{
    if (name.empty())
        return nullptr;
    const auto* source = static_cast<const VexAnim*>(FindResourceObject(name.c_str(), VexAnim::StaticRtClass()));
    std::unique_ptr<VexAnim> copy = source ? VexAnim::Clone(*source) : nullptr;
    if (!copy)
        return nullptr;
    auto show = std::make_unique<VexPrestigeAnimation>(std::move(copy));
    // Asked only now because the count is read from the main instance, which the constructor has
    // just set up.
    if (show->GetFrameCount() <= 0)
        return nullptr;
    return show;
}

int VexPrestigeAnimation::GetFrame() const
{
    return mAnim && mAnim->mMainInst ? mAnim->mMainInst->Frame() : 0;
}

int VexPrestigeAnimation::GetFrameCount() const
{
    if (!mAnim || !mAnim->mMainInst || !mAnim->mMainInst->sprite)
        return 0;
    return static_cast<int>(mAnim->mMainInst->sprite->frames.size());
}

float VexPrestigeAnimation::GetWidth() const
{
    return mAnim ? static_cast<float>(mAnim->mAnimRect.mWidth) : 0.0f;
}

float VexPrestigeAnimation::GetHeight() const
{
    return mAnim ? static_cast<float>(mAnim->mAnimRect.mHeight) : 0.0f;
}

void VexPrestigeAnimation::Play(int frame, bool reset)
{
    if (!mAnim)
        return;
    // A stop the player reports at once (a stop point at that frame) waits for the next update.
    const bool nested = mInUpdate;
    mInUpdate = true;
    mAnim->Play(frame, reset);
    // Restored rather than cleared: a Play made from inside Update must leave the flag set for the
    // rest of that update.
    mInUpdate = nested;
}

void VexPrestigeAnimation::Update()
{
    if (!mAnim)
        return;
    mInUpdate = true;
    mAnim->Update();
    mInUpdate = false;
    if (mStopPending) {
        // Cleared before the callback runs, so that a Play in the callback that stops at once can
        // raise it again for the next update.
        mStopPending = false;
        // The callback may drop this show; nothing of it is touched after.
        if (mStopped) {
            // The local copy keeps the running function alive if the callback replaces mStopped or
            // destroys this object.
            std::function<void()> stopped = mStopped;
            stopped();
        }
    }
}

void VexPrestigeAnimation::VexAnimStopped(int id)
{
    (void)id;
    if (mInUpdate) {
        mStopPending = true;
        return;
    }
    if (mStopped) {
        std::function<void()> stopped = mStopped;
        stopped();
    }
}

void VexPrestigeAnimation::Draw(Graphics* graphics, float x, float y, float scale)
{
    if (!mAnim || !graphics)
        return;
    graphics->PushState();
    graphics->TranslateF(x, y);
    mAnim->mDrawScale = scale;
    mAnim->mTransformsDirty = true;
    mAnim->Draw(graphics);
    graphics->PopState();
}

PrestigeAnimationSource ResourcePrestigeAnimations()
{
    return [](const std::string& name) { return VexPrestigeAnimation::FromResource(name); };
}

}  // namespace Tavo
