/*
 * Animates a caption's scale, opacity and wobble, one Step per tick, for a drawer that reads the
 * results. Plain text and images swell, then shrink and fade; flying text flies in, holds and
 * flies out. A run that plays out calls the finish callback with its mode, while a reset stops it
 * silently.
 */
#include "game/ingame/effects/TextEffect.h"

#include <algorithm>
#include <cmath>

namespace Tavo {

void TextEffect::StartCommon(int32_t mode, int32_t extraTicks) {
    mMode = mode;
    mActive = true;
    mAlpha = 0;
    // Fade-in spans the 30 delay ticks, the 60 swell ticks and the extra ones, so fading starts
    // just after the shrinking does.
    mFadeInTicks = extraTicks + 90;
    mGrowTicks = extraTicks + 60;
    mSwellTicks = 60;
    mGrowDelay = 30;
    mBaseScale = 1.0f;
    mScale = 1.0f;
    mScaleSpeed = 0.025f;
    mWobble = 1.0f;
    mWobbleSpeed = 0;
    mStiffness = 0;
}

void TextEffect::ShowText(const std::string& text, int32_t width, int32_t extraTicks) {
    StartCommon(kText, extraTicks);
    mShown = text;
    mWidth = width;
}

void TextEffect::ShowImage(const std::string& imageName, int32_t width, int32_t extraTicks) {
    StartCommon(kImage, extraTicks);
    mShown = imageName;
    mWidth = width;
}

void TextEffect::ShowFlyingText(const std::string& text, int32_t flyInTicks, int32_t holdTicks, int32_t flyOutTicks,
                                int32_t returnX, int32_t returnY) {
    mMode = kFlyingText;
    mActive = true;
    mBaseScale = 1.0f;
    mAlpha = 0;
    mWobble = 1.0f;
    mWobbleSpeed = 0;
    mStiffness = 0;
    mGrowDelay = 30;
    mShown = text;
    mReturnX = returnX;
    mReturnY = returnY;
    mFlyInTicks = flyInTicks;
    mHoldTicks = holdTicks;
    mFlyOutTicks = flyOutTicks;
    mFlyOutCounter = 0;
    mScale = 0.1f;
    // A fly-in of 0 ticks (or less) arrives at once.
    mScaleSpeed = flyInTicks > 0 ? 1.0f / static_cast<float>(flyInTicks) : 1.0f;
}

float TextEffect::GetFlyOutProgress() const
{
    if (mMode != kFlyingText || mFlyOutTicks <= 0)
        return 0.0f;
    // The clamp matters at the end: for 40 ticks the closing step leaves the counter at 41.
    return std::clamp(static_cast<float>(mFlyOutCounter) / static_cast<float>(mFlyOutTicks), 0.0f, 1.0f);
}

void TextEffect::Reset() {
    mActive = false;
    mMode = kNone;
    mWidth = 0;
}

void TextEffect::ResetAll() {
    Reset();
    mReturnX = -1;
    mReturnY = -1;
    mFlyInTicks = mFlyOutTicks = mFlyOutCounter = mHoldTicks = 0;
}

// A damped spring pulling the wobble from 1 to 0. Over about 25 steps it stiffens and loses speed
// faster, then snaps to rest once both values are tiny.
void TextEffect::WobbleStep() {
    if (mStiffness < 1.0f) mStiffness += 0.04f;
    mWobbleSpeed = (mWobbleSpeed - mWobble * (0.002f + 0.01f * mStiffness)) * (0.975f - 0.12f * mStiffness);
    mWobble += mWobbleSpeed;
    if (std::fabs(mWobble) < 0.001f && std::fabs(mWobbleSpeed) < 0.0001f) {
        mWobble = 0;
        mWobbleSpeed = 0;
    }
}

void TextEffect::End() {
    const int32_t mode = mMode;
    // Cleared before the callback, so that a caption started from within it stays active.
    mActive = false;
    if (mFinished) mFinished(mode);
}

void TextEffect::Step() {
    if (!mActive) return;
    if (mMode == kFlyingText) {
        // Counting down through 0 gives one step more than the number set: 20 runs 21 steps. The
        // hold below counts alike.
        if (mFlyInTicks >= 0) {
            WobbleStep();
            mScale = std::min(mScale + mScaleSpeed, 1.0f);
            --mFlyInTicks;
            mAlpha = std::min(mAlpha + 0.02f, 0.99f);
            return;
        }
        if (mHoldTicks >= 0) {
            --mHoldTicks;
            return;
        }
        const int32_t before = mFlyOutCounter++;
        // Checked before the division, so a fly-out of 0 ticks ends here at once.
        if (mFlyOutTicks <= before) {
            End();
            return;
        }
        mScale -= 1.0f / static_cast<float>(mFlyOutTicks);
        if (mFlyOutTicks < 2 * mFlyOutCounter) {
            const int32_t q = mFlyOutTicks / 2;
            mAlpha -= static_cast<float>(q == 0 ? 0 : 1 / q);
        }
        return;
    }
    WobbleStep();
    if (mGrowDelay > 0) {
        --mGrowDelay;
    } else {
        const int32_t growBefore = mGrowTicks--;
        --mSwellTicks;
        if (mSwellTicks > 0) {
            mScaleSpeed += (1.2f - mScale) * 0.0015f;
        } else if (growBefore >= 2) {
            // This stage lasts as long as the extra ticks and is skipped when there are none. The
            // pull changes the speed, not the scale, so the size can overshoot its goal.
            mScaleSpeed += (1.75f - mScale) * 0.0015f;
        } else {
            mScaleSpeed += (0.0f - mScale) * 0.002f;
        }
        mScale += mScaleSpeed;
    }
    if (mFadeInTicks > 0) {
        --mFadeInTicks;
        mAlpha = std::min(mAlpha + 0.02f, 0.99f);
    } else {
        mAlpha -= 0.03f;
    }
    if (mAlpha < 0.0f || mScale <= 0.0f) End();
}

float TextEffect::DrawnImageWidth(float elementWidth) const {
    const float k = mScale * 0.67f;
    // At wobble 1 the picture is 4.9 times its settled width; the height would turn negative there
    // and is held at 6.
    return mBaseScale * k * elementWidth * (1.0f + 3.9f * mWobble);
}

float TextEffect::DrawnImageHeight(float elementHeight) const {
    const float k = mScale * 0.67f;
    return std::max(6.0f, mBaseScale * k * elementHeight * (1.0f - 1.8f * mWobble));
}

}  // namespace Tavo
