#include "game/ingame/view/EffectPainter.h"

#include <algorithm>
#include <cmath>

#include "TavoAppFramework/graphics/Graphics.h"
#include "TavoAppFramework/graphics/Image.h"
#include "TavoAppFramework/graphics/TavoMatrix.h"
#include "game/core/gems/Gem.h"
#include "game/ingame/base/BoardArt.h"
#include "game/ingame/effects/EffectsManager.h"

namespace Tavo {

namespace {

constexpr int kNormalDraw = 0;
constexpr int kAdditiveDraw = 1;

int EffectPainterAlpha(float opacity, float alpha, float factor) {
    return std::clamp(static_cast<int>(opacity * std::min(alpha, 1.0f) * factor), 0, 255);
}

// One cel of an image through a transform (scale, then rotation), centred on (x, y).
void EffectPainterDrawCel(Graphics* g, Image* image, int cel, float x, float y, float scale, float angle) {
    TavoTransform2D transform;
    transform.Scale(scale, scale);
    if (angle != 0.0f) transform.RotateRad(angle);
    const int cells = std::max(1, image->GetCellCount());
    g->DrawImageTransformF(image, transform, image->GetCellRect(std::clamp(cel, 0, cells - 1)), x, y);
}

}  // namespace

void EffectPainter::Draw(Graphics* g, const EffectsManager& manager, bool overlayPass) const {
    const float opacity = manager.GetOpacity();
    if (opacity == 0.0f) return;
    g->PushState();
    // Drawn several times a frame: the callback holds one pointer to what it draws with, which
    // the std::function keeps in itself (a lambda holding the three would take a heap block).
    const struct {
        const EffectPainter* painter;
        Graphics* g;
        float opacity;
    } pass{this, g, opacity};
    manager.ForEachDrawn(overlayPass, [&pass](const Effect& e) {
        const EffectPainter& painter = *pass.painter;
        Graphics* g = pass.g;
        const float opacity = pass.opacity;
        switch (e.kind) {
        case 2:
        case 3:
        case Effect::kFire:
        case Effect::kAnimatedFire:
            painter.DrawParticle(g, e, opacity);
            break;
        case Effect::kSparkle:
            painter.DrawSparkle(g, e, opacity);
            break;
        case Effect::kSteam:
            painter.DrawSteam(g, e, opacity);
            break;
        case Effect::kHyperflare:
            painter.DrawHyperflare(g, e, opacity);
            break;
        default:
            if (e.kind == 1 || e.kind >= Effect::kParticle)
                const_cast<Effect&>(e).Draw(g);
            break;
        }
    });
    g->SetColorizeImages(false);
    g->SetDrawMode(kNormalDraw);
    g->PopState();
}

void EffectPainter::DrawParticle(Graphics* g, const Effect& e, float opacity) const {
    Image* image = e.image;
    if (image == nullptr) image = e.kind == Effect::kFire && mArt.sparklet != nullptr ? mArt.sparklet : mArt.fireParticle;
    if (image == nullptr) return;
    float x = e.x;
    float y = e.y;
    if (e.attachedGem != nullptr) {
        x += e.attachedGem->GetX() * mCellWidth;
        y += e.attachedGem->GetY() * mCellHeight;
    }
    g->SetDrawMode(e.kind >= Effect::kFire ? kAdditiveDraw : kNormalDraw);
    g->SetColorizeImages(true);
    g->SetColor(Color(e.color[0], e.color[1], e.color[2], EffectPainterAlpha(opacity, e.alpha, 200.0f)));
    const bool animated = e.kind == 3 || e.kind == Effect::kAnimatedFire;
    const int cel = animated ? std::min(static_cast<int>(e.alpha * 64.0f), 63) : 0;
    EffectPainterDrawCel(g, image, animated ? cel : 0, x, y, e.scale, e.angle);
}

void EffectPainter::DrawSparkle(Graphics* g, const Effect& e, float opacity) const {
    Image* image = mArt.sparkle;
    if (image == nullptr) return;
    g->SetDrawMode(kAdditiveDraw);
    g->SetColorizeImages(true);
    g->SetColor(Color(e.color[0], e.color[1], e.color[2], EffectPainterAlpha(opacity, e.alpha, 255.0f)));
    const int w = static_cast<int>(e.scale * static_cast<float>(image->GetCellWidth()));
    const int h = static_cast<int>(e.scale * static_cast<float>(image->GetCellHeight()));
    const int cells = std::max(1, image->GetCellCount());
    g->DrawImageCel(image, Rect(static_cast<int>(e.x) - w / 2, static_cast<int>(e.y) - h / 2, w, h),
                    std::clamp(e.frame, 0, cells - 1));
    g->SetColorizeImages(false);
    g->SetDrawMode(kNormalDraw);
}

void EffectPainter::DrawSteam(Graphics* g, const Effect& e, float opacity) const {
    Image* image = e.image != nullptr ? e.image : mArt.steam;
    if (image == nullptr) return;
    g->SetDrawMode(kNormalDraw);
    g->SetColorizeImages(true);
    g->SetColor(Color(e.color[0], e.color[1], e.color[2], EffectPainterAlpha(opacity, e.alpha, 255.0f)));
    EffectPainterDrawCel(g, image, e.frame, e.x, e.y, e.scale, e.angle);
}

void EffectPainter::DrawHyperflare(Graphics* g, const Effect& e, float opacity) const {
    if (mArt.hyperflareLine == nullptr || mArt.hyperflareRing == nullptr) return;
    Effect& flare = const_cast<Effect&>(e);  // reading a curve refreshes its cached output
    const float v = e.curveASet ? static_cast<float>(flare.curveA.Refresh()) : 0.0f;
    const float w = e.curveBSet ? static_cast<float>(flare.curveB.Refresh()) : 0.0f;
    const int grey = std::clamp(static_cast<int>(v * opacity), 0, 255);
    g->SetDrawMode(kAdditiveDraw);
    g->SetColorizeImages(true);
    g->SetColor(Color(grey, grey, grey, 255));
    const float p = std::pow(std::max(w, 0.0f), 2.5f);
    struct Arm {
        float sx, sy, degrees;
    };
    const Arm arms[3] = {{v / 160.0f, v / 320.0f, e.angle * 0.1f * p + 15.0f},
                         {v / 250.0f, v / 500.0f, -(e.angle * 0.2f * p) - 45.0f},
                         {v / 300.0f, v / 600.0f, e.angle * 0.05f * p + 60.0f}};
    for (const Arm& arm : arms) {
        TavoTransform2D transform;
        transform.Scale(arm.sx, arm.sy);
        transform.RotateDeg(arm.degrees);
        g->DrawImageTransformF(mArt.hyperflareLine, transform, e.x, e.y);
    }
    TavoTransform2D ring;
    ring.Scale(0.6f * w, 0.6f * w);
    g->DrawImageTransformF(mArt.hyperflareRing, ring, e.x, e.y);
    g->SetColorizeImages(false);
    g->SetDrawMode(kNormalDraw);
}

}  // namespace Tavo
