/*
 * Builds clips out of plain rectangles and packs them into the art and popup content a finisher
 * shows. A clip is a frame counter: Play sets and starts it, Advance moves it one frame per call,
 * and Draw turns it into a progress from 0 to 1 that sizes a band, bar or square. Draw leaves the
 * counter alone, so the speed depends on how often the owner calls Advance.
 */
#include "game/ingame/finisher/FinisherDefaultArt.h"

#include <algorithm>

#include "TavoAppFramework/graphics/Graphics.h"
#include "TavoAppFramework/graphics/Image.h"

namespace Tavo {

// At least one frame is kept, because SetCurrentFrame clamps to 0 through mFrames - 1 and that
// range must not be empty.
FinisherShapeClip::FinisherShapeClip(Shape shape, int32_t frames, uint32_t rgb, Image* picture)
    : mShape(shape), mFrames(std::max(frames, 1)), mRgb(rgb), mPicture(picture) {}

void FinisherShapeClip::Play(int32_t frame) {
    SetCurrentFrame(frame);
    mPlaying = true;
}

// The last frame lasts until one further call: a 10-frame clip played from 0 reaches frame 9 on
// the ninth call, and the tenth only clears mPlaying.
void FinisherShapeClip::Advance() {
    if (!mPlaying) return;
    if (mFrame < mFrames - 1) {
        ++mFrame;
    } else {
        mPlaying = false;
    }
}

void FinisherShapeClip::SetCurrentFrame(int32_t frame) { mFrame = std::clamp(frame, 0, mFrames - 1); }

void FinisherShapeClip::Draw(Graphics* g, float scale, int32_t x, int32_t y) {
    if (g == nullptr) return;
    const int r = static_cast<int>((mRgb >> 16) & 0xFFu);
    const int gr = static_cast<int>((mRgb >> 8) & 0xFFu);
    const int b = static_cast<int>(mRgb & 0xFFu);
    // A single-frame clip counts as complete, which avoids dividing by zero.
    const float progress = mFrames > 1 ? static_cast<float>(mFrame) / static_cast<float>(mFrames - 1) : 1.0f;
    const auto px = [scale](float v) { return static_cast<int>(v * scale); };
    // Paired with the PopState after the switch, so a case must leave by break and not by return.
    g->PushState();
    switch (mShape) {
    case kFigure: {
        // A body with a head, and a band across the body that fills as the animation runs.
        g->SetColor(Color(r, gr, b, 255));
        g->FillRect(x + px(20), y + px(60), px(120), px(160));
        // A picture without a usable size falls back to the plain rectangle, so the figure keeps a
        // head.
        if (mPicture != nullptr && mPicture->GetWidth() > 0 && mPicture->GetHeight() > 0)
            g->DrawImage(mPicture, Rect(x + px(45), y, px(70), px(60)),
                         Rect(0, 0, mPicture->GetWidth(), mPicture->GetHeight()));
        else
            g->FillRect(x + px(45), y, px(70), px(60));
        g->SetColor(Color(255, 255, 255, 220));
        g->FillRect(x + px(20), y + px(200), static_cast<int>(px(120) * progress), px(20));
        break;
    }
    // A banner is centred on x and y, while the figure, panel and countdown start at their
    // top-left corner.
    case kBanner: {
        g->SetColor(Color(r, gr, b, 200));
        g->FillRect(x - px(240), y - px(50), px(480), px(100));
        g->SetColor(Color(255, 255, 255, 230));
        g->FillRect(x - px(220), y + px(20), static_cast<int>(px(440) * progress), px(12));
        break;
    }
    case kPanel: {
        g->SetColor(Color(r, gr, b, 200));
        g->FillRect(x, y, px(kDesignWidth), px(kDesignWidth));
        break;
    }
    case kCountdown: {
        g->SetColor(Color(r, gr, b, 255));
        // The left edge stays put while the width shrinks: at scale 0.5 the bar starts 320 wide
        // and is 160 wide at half progress.
        g->FillRect(x, y, static_cast<int>(px(kDesignWidth) * (1.0f - progress)), px(kDesignWidth));
        break;
    }
    case kProp: {
        // A square whose size pulses with its frame, centred on its place.
        const int half = px(14.0f + 6.0f * progress);
        g->SetColor(Color(r, gr, b, 255));
        g->FillRect(x - half, y - half, 2 * half, 2 * half);
        break;
    }
    }
    g->PopState();
}

std::shared_ptr<FinisherAnimArt> MakeFinisherDefaultArt(int32_t steps, Image* picture) {
    auto art = std::make_shared<FinisherAnimArt>();
    art->designWidth = FinisherShapeClip::kDesignWidth;
    constexpr uint32_t kCharacter = 0xE0662Eu;
    art->preview = std::make_shared<FinisherShapeClip>(FinisherShapeClip::kBanner, 45, 0x2E7BE0u);
    art->startNotification = std::make_shared<FinisherShapeClip>(FinisherShapeClip::kBanner, 30, 0xE0B02Eu);
    art->actorGlobalIntro = std::make_shared<FinisherShapeClip>(FinisherShapeClip::kFigure, 20, kCharacter, picture);
    art->actorGlobalExit = std::make_shared<FinisherShapeClip>(FinisherShapeClip::kFigure, 20, kCharacter, picture);
    // A negative count makes no steps and 100 makes 64, numbered 0 to 63.
    for (int32_t step = 0; step < std::clamp(steps, 0, 64); ++step) {
        art->actorIntro[step] = std::make_shared<FinisherShapeClip>(FinisherShapeClip::kFigure, 10, kCharacter, picture);
        art->actorAction[step] =
            std::make_shared<FinisherShapeClip>(FinisherShapeClip::kFigure, 30, 0xC8402Eu, picture);
        art->actorExit[step] = std::make_shared<FinisherShapeClip>(FinisherShapeClip::kFigure, 10, kCharacter, picture);
    }
    // Props come from a factory because each needs its own frame counter; a shared clip would make
    // them pulse together.
    art->makeProp = [] { return std::make_unique<FinisherShapeClip>(FinisherShapeClip::kProp, 12, 0xFFE040u); };
    art->eventName = [](const std::string&) { return std::string(); };
    return art;
}

// The backdrop must be longer than idleEnd, since its outro uses the frames left after 20, up to
// frame 31 here.
FinisherPopupContent MakeFinisherDefaultPopupContent(const std::string& name) {
    FinisherPopupContent content;
    content.name = name;
    content.introEnd = 10;
    content.idleEnd = 20;
    content.background = std::make_shared<FinisherShapeClip>(FinisherShapeClip::kPanel, 32, 0x2E4F8Cu);
    content.timer = std::make_shared<FinisherShapeClip>(FinisherShapeClip::kCountdown, 60, 0xE0B02Eu);
    return content;
}

}  // namespace Tavo
