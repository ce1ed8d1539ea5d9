#pragma once

// The points a match scored, rising and fading above the matched cells. One font is shared by all
// score numbers of a board (not owned; without one the number is kept but not drawn).

#include <cstdint>
#include <string>

#include "game/ingame/effects/Effect.h"

namespace Tavo {

class Font;

class ScoreEffect : public Effect {
public:
    static constexpr float kRiseStep = -0.2f;  // pixels per tick, upward

    ScoreEffect(Font* font, float screenScale);
    void Update() override;
    void Draw(Graphics* g) override;

    // Text colour from the gem colour (anything outside 1 to 7 is white); big scores are larger.
    void SetColorType(int32_t gemColour, bool isBig);
    void SetPoints(int64_t value);
    void SetScaleMultiplier(float multiplier) { scaleMultiplier = multiplier; }

    int64_t points = 0;
    std::wstring text;
    float fade = 1.0f;
    float sizeFactor = 1.0f;
    float scaleMultiplier = 1.0f;
    float startX = 0, startY = 0;
    int32_t life = 0;
    float riseLimit = 0;
    bool big = false;
    int32_t matchId = -1;
    int32_t textColor[3] = {255, 255, 255};
    float drift = 0;

private:
    Font* mFont;
};

}  // namespace Tavo
