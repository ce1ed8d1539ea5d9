/*
 * Shows a score number that rises from its cells and shrinks away at the end of its life. The
 * creator sets the position, life and points; Update then derives the size and height for Draw.
 */
#include "game/ingame/effects/ScoreEffect.h"

#include <cmath>
#include <cstdio>

#include "TavoAppFramework/graphics/Font.h"
#include "TavoAppFramework/graphics/Graphics.h"
#include "game/ingame/base/SharedNumerics.h"

namespace Tavo {

ScoreEffect::ScoreEffect(Font* font, float screenScale) : Effect(kScore, screenScale), mFont(font) {
    alphaStep = 0;
    // Drawn once, so the number keeps its own speed: a random value of 0.5 gives a drift of -0.1
    // and a rise of 0.3 pixels per tick.
    drift = RandomSignedUnit() * kRiseStep;
}

void ScoreEffect::SetColorType(int32_t gemColour, bool isBig) {
    static constexpr int32_t kColours[8][3] = {{255, 255, 255}, {255, 64, 64},  {255, 160, 64}, {255, 255, 64},
                                               {64, 255, 64},   {64, 160, 255}, {255, 64, 255}, {255, 255, 255}};
    big = isBig;
    const auto& c = kColours[gemColour >= 1 && gemColour <= 7 ? gemColour : 0];
    textColor[0] = c[0];
    textColor[1] = c[1];
    textColor[2] = c[2];
}

void ScoreEffect::SetPoints(int64_t value) {
    points = value;
    char digits[32];
    std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(value));
    text.assign(digits, digits + std::char_traits<char>::length(digits));
}

void ScoreEffect::Update() {
    Effect::Update();
    // A life left at 0 ends the effect on its first update.
    if (life == 0) {
        dead = true;
        return;
    }
    const int32_t before = life--;
    // The last 25 ticks shrink the text, as Draw uses this as scale and not opacity: 25 gives
    // 0.96, 1 gives 0.
    fade = before > 25 ? 1.0f : static_cast<float>(before - 1) / 25.0f;
    sizeFactor = big ? 1.2f : 1.0f;
    y += kRiseStep + drift;
    if (big) y += kRiseStep;
    // Up is negative: start 300 and limit 40 stop the number at 260. A limit of 0 means none.
    if (riseLimit != 0.0f && y < startY - riseLimit) y = startY - riseLimit;
}

void ScoreEffect::Draw(Graphics* g) {
    if (mFont == nullptr || g == nullptr || dead) return;
    const float s = fade * sizeFactor * scaleMultiplier;
    g->PushState();
    g->SetFont(mFont);
    g->SetColor(Color(textColor[0], textColor[1], textColor[2], 255));
    const int w = static_cast<int>(static_cast<float>(mFont->StringWidth(text)) * s);
    const int h = static_cast<int>(std::floor(s * static_cast<float>(mFont->GetAscent())));
    // Centred with the scaled width: 50 pixels at scale 1.2 take 60, so the text starts 30 left of
    // x.
    const int left = static_cast<int>(x) - w / 2;
    const int top = static_cast<int>(y) - h;
    g->SetScale(s, s, static_cast<float>(left), static_cast<float>(top));
    g->DrawString(text, left, top + h);
    g->PopState();
}

}  // namespace Tavo
