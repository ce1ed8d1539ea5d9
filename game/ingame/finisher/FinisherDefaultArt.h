#pragma once

// The art a finisher shows when its downloaded content brings none: the program's own shapes,
// drawn in code (no picture files). The character is a coloured figure whose band fills as its
// animation runs, the preview and the start notice are banners, a prop is a small spinning
// square. Each clip runs for its frame count at 30 frames a second, as downloaded clips do.
// A finisher whose downloaded content brings a picture (its art group's) wears it: the figure's
// head is that picture.

#include <cstdint>
#include <memory>
#include <string>

#include "game/ingame/finisher/FinisherAnimClip.h"
#include "game/ingame/finisher/FinisherAnimWidgets.h"
#include "game/ingame/finisher/FinisherOfferPopup.h"

namespace Tavo {

class Image;

class FinisherShapeClip : public IFinisherAnimClip {
public:
    enum Shape : int32_t { kFigure, kBanner, kProp, kPanel, kCountdown };
    static constexpr float kDesignWidth = 640.0f;

    // `picture` (not owned; may be null) is drawn as a figure's head.
    FinisherShapeClip(Shape shape, int32_t frames, uint32_t rgb, Image* picture = nullptr);

    void Play(int32_t frame) override;
    void Advance() override;
    bool IsPlaying() const override { return mPlaying; }
    float GetCurrentFrame() const override { return static_cast<float>(mFrame); }
    void SetCurrentFrame(int32_t frame) override;
    int32_t GetFrameCount() const override { return mFrames; }
    float GetFrameRate() const override { return 30.0f; }
    float GetWidth() const override { return kDesignWidth; }
    void Draw(Graphics* g, float scale, int32_t x, int32_t y) override;

private:
    Shape mShape;
    int32_t mFrames;
    uint32_t mRgb;
    Image* mPicture;
    int32_t mFrame = 0;
    bool mPlaying = false;
};

// Shape clips for every part of a finisher: the preview, the start notice, the character's own
// entry and exit, each step's intro, action and exit (steps 0 to `steps` - 1), and the props; the
// character's head is `picture` when there is one (it must outlive the art).
std::shared_ptr<FinisherAnimArt> MakeFinisherDefaultArt(int32_t steps, Image* picture = nullptr);

// The offer popup's own shapes, each drawn from its top-left corner across its design width and
// as far down as it is wide (the popup keeps each within the box its layout gives it): the panel's
// backdrop, whose intro runs to frame 10 and whose idle part loops to frame 20 before its outro,
// and a countdown bar that empties from its right as its frames run.
FinisherPopupContent MakeFinisherDefaultPopupContent(const std::string& name);

}  // namespace Tavo
