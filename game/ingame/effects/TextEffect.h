#pragma once

// One big announcement over the board centre at a time: an image (".game_text.go"), a text (the
// time left) or a text that flies in to the centre and back to its own place. It pops in with a
// damped wobble, swells, holds, then shrinks or fades, and tells its owner when it has finished.
// The board owns two and advances them from its game tick.

#include <cstdint>
#include <functional>
#include <string>

namespace Tavo {

class TextEffect {
public:
    enum Mode : int32_t { kNone = 0, kText = 1, kImage = 2, kFlyingText = 3 };

    // `finished` is told the mode of every announcement that ends by itself.
    explicit TextEffect(std::function<void(int32_t)> finished = {}) : mFinished(std::move(finished)) {}

    // The element's name and text are what the announcement shows; width is the element's width.
    void ShowText(const std::string& text, int32_t width, int32_t extraTicks);
    void ShowImage(const std::string& imageName, int32_t width, int32_t extraTicks);
    // Flies in over flyInTicks, holds, flies back to (returnX, returnY) over flyOutTicks.
    void ShowFlyingText(const std::string& text, int32_t flyInTicks, int32_t holdTicks, int32_t flyOutTicks,
                        int32_t returnX, int32_t returnY);
    // End silently; ResetAll also forgets the flying return point and timings.
    void Reset();
    void ResetAll();

    // One animation step; nothing while inactive.
    void Step();

    bool IsActive() const { return mActive; }
    int32_t GetMode() const { return mMode; }
    const std::string& GetShown() const { return mShown; }
    float GetAlpha() const { return mAlpha; }
    float GetScale() const { return mScale; }
    float GetWobble() const { return mWobble; }
    // How far a flying text has flown back to its return point, 0 to 1.
    float GetFlyOutProgress() const;
    int32_t GetReturnX() const { return mReturnX; }
    int32_t GetReturnY() const { return mReturnY; }
    int32_t GetWidth() const { return mWidth; }
    // Height and width of an image announcement as drawn for an element of the given height.
    float DrawnImageHeight(float elementHeight) const;
    float DrawnImageWidth() const { return DrawnImageWidth(static_cast<float>(mWidth)); }
    float DrawnImageWidth(float elementWidth) const;

private:
    void StartCommon(int32_t mode, int32_t extraTicks);
    void WobbleStep();
    void End();

    std::function<void(int32_t)> mFinished;
    bool mActive = false;
    std::string mShown;
    int32_t mWidth = 0;
    float mAlpha = 0;
    int32_t mReturnX = -1, mReturnY = -1;
    int32_t mFlyInTicks = 0, mFlyOutTicks = 0, mFlyOutCounter = 0, mHoldTicks = 0;
    int32_t mMode = kNone;
    float mBaseScale = 1.0f;
    float mScale = 1.0f;
    float mScaleSpeed = 0;
    float mWobble = 0, mWobbleSpeed = 0, mStiffness = 0;
    int32_t mGrowDelay = 30;
    int32_t mFadeInTicks = 0;
    int32_t mGrowTicks = 0;
    int32_t mSwellTicks = 0;
};

}  // namespace Tavo
