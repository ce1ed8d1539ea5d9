// The per-tick ambience of special dudu: sparks and embers around flame dudu, invisible markers
// over hypercubes. Spawning is staggered by gem id so that dudu do not all spawn on the same tick,
// and devices without high-quality graphics spawn fire five times less often.

#include <algorithm>
#include <cmath>

#include "TavoAppFramework/core/MTRand.h"
#include "game/core/api/KruspLogic.h"
#include "game/core/board/Board.h"
#include "game/core/gems/Gem.h"
#include "game/ingame/base/BoardArt.h"
#include "game/ingame/base/SharedNumerics.h"
#include "game/ingame/board/GameBoard.h"

namespace Tavo {

namespace {

constexpr float kBoardAmbiencePi = 3.14159265f;

// Masking the top bit keeps the value non-negative, so remainder tests such as n % 2 == 1 work
// after the cast to a signed type.
int32_t BoardAmbienceRand() { return static_cast<int32_t>(Rand() & 0x7fffffffu); }

// A fully saturated colour of the hue (0 to 254) at half lightness.
void BoardAmbienceHue(int32_t hue, int32_t rgb[3]) {
    // Maps the hue onto six sectors of the colour wheel; in each, one channel is full, one is zero
    // and x is the one that ramps. Hue 85 gives h = 2 and x = 0, so case 2 yields pure green (0,
    // 255, 0).
    const float h = static_cast<float>(hue % 255) / 255.0f * 6.0f;
    const float x = 1.0f - std::fabs(std::fmod(h, 2.0f) - 1.0f);
    float r = 0, g = 0, b = 0;
    switch (static_cast<int>(h)) {
    case 0: r = 1, g = x; break;
    case 1: r = x, g = 1; break;
    case 2: g = 1, b = x; break;
    case 3: g = x, b = 1; break;
    case 4: r = x, b = 1; break;
    default: r = 1, b = x; break;
    }
    rgb[0] = static_cast<int32_t>(r * 255.0f);
    rgb[1] = static_cast<int32_t>(g * 255.0f);
    rgb[2] = static_cast<int32_t>(b * 255.0f);
}

}  // namespace

void GameBoard::UpdateSpecialGemAmbience() {
    KruspCore::Board* grid = mLogic.GetBoard();
    if (grid == nullptr) return;
    for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < 8; ++column) {
            KruspCore::Gem* gem = grid->GetGem(row, column);
            if (gem == nullptr) continue;
            // A rare gem that shows its flame dudu in its own picture draws their fire too.
            const bool ownFlame = mRareGemLogic != nullptr && mRareGemLogic->HandlesFlameGemView(gem);
            // Only the fire is left to the rare gem here; the hypercube test below does not depend
            // on ownFlame.
            if (gem->GetKind() == KruspCore::kGemFlame && !ownFlame)
                SpawnFlameGemFire(gem);
            if (gem->GetKind() == KruspCore::kGemHypercube) SpawnHypercubeSparkle(gem);
        }
    }
}

// Makes two independent effects for one gem: a fire particle on its outline, on staggered ticks,
// and now and then a glowing marker near its centre. Sizes and outline offsets are scaled by s,
// which is 1 on a screen 640 wide.
void GameBoard::SpawnFlameGemFire(KruspCore::Gem* gem) {
    const float s = static_cast<float>(mSetup.screenWidth) / 640.0f;
    // With tick 100 and gem id 7, c is 107 and nothing spawns. High quality spawns on the next
    // tick, at 108, and low quality at 110.
    const int32_t c = mTickCount + gem->GetId();
    const bool spawn = mSetup.highQuality ? c % 2 == 0 : c % 10 == 0;
    // This one draw decides two things: an odd n makes a spark, and n % 6 further down decides
    // whether the fire is attached to the gem. Drawing again for either would change how the two
    // are linked.
    const int32_t n = BoardAmbienceRand();
    const float cx = (gem->GetX() + 0.5f) * mCellWidth;
    const float cy = (gem->GetY() + 0.5f) * mCellHeight;
    if (spawn) {
        const bool spark = n % 2 == 1;
        Effect* fire = nullptr;
        EffectsManager* target = &mEffectsUnder;
        if (spark) {
            // Half of the sparks go to mEffects instead of mEffectsUnder, but only about one in 32
            // of the animated fires does. The effect must later be added to the same manager that
            // allocated it, which is why target is kept.
            if (BoardAmbienceRand() % 2 == 0) target = &mEffects;
            fire = target->AllocEffect(Effect::kFire);
            if (fire != nullptr) {
                fire->alpha = 1.0f;
                fire->scale = 2.0f * s;
                fire->scaleStep = -0.01f * s;
                fire->frame = 0;
                fire->image = mArt != nullptr ? mArt->sparklet : nullptr;
                fire->vy = 0.15f * RandomSignedUnit() - 0.4f;
                fire->color[0] = 240;
                fire->color[1] = 128;
                fire->color[2] = 64;
            }
        } else {
            if (BoardAmbienceRand() % 32 == 0) target = &mEffects;
            fire = target->AllocEffect(Effect::kAnimatedFire);
            if (fire != nullptr) {
                fire->angle = 0;
                fire->angleStep = 0;
                fire->alpha = 0;
                fire->alphaStep = 0.0015f * RandomSignedUnit() + 0.0075f;
                // Without high quality the fires are fewer, and each starts 0.75 larger.
                fire->scale = (mSetup.highQuality ? 0.0f : 0.75f) + 0.12f * s + 0.035f * RandomSignedUnit();
                fire->scaleStep = 0.01f * s + 0.005f * RandomSignedUnit();
                fire->vy = -0.05f * RandomSignedUnit() - 0.12f;
                fire->color[0] = fire->color[1] = fire->color[2] = 255;
            }
        }
        // Placement is shared by both kinds of fire. A failed allocation skips it, and the marker
        // below still gets its chance.
        if (fire != nullptr) {
            const float t = std::fabs(2.0f * kBoardAmbiencePi * RandomSignedUnit()) + kBoardAmbiencePi;
            const int frame = std::min(20 * mSelectedAnimCounter, 19);
            const float w = GetGemOutlineRadius(gem->GetColor(), frame, t);
            fire->x = cx + w * std::cos(t) * s;
            fire->y = cy + w * std::sin(t) * s + 2.0f;
            // Only animated fires drift along the outline, and only those starting where sin(t) is
            // positive, which is the half with y greater than the centre's.
            if (!spark && BoardAmbienceRand() % 2 == 0 && std::sin(t) > 0.0f) {
                // Along the outline toward the top: the direction to the outline a little further on.
                const float t1 = t + 0.001f;
                const float t2 = t + 0.002f;
                const float w1 = GetGemOutlineRadius(gem->GetColor(), frame, t1);
                const float w2 = GetGemOutlineRadius(gem->GetColor(), frame, t2);
                // The target is the midpoint of the outline points at t1 and t2. The y line
                // repeats the 2.0 offset of fire->y so that it cancels out and does not tilt the
                // direction.
                const float mx = cx + (w1 * std::cos(t1) + w2 * std::cos(t2)) * 0.5f * s - fire->x;
                const float my = cy + (w1 * std::sin(t1) + w2 * std::sin(t2)) * 0.5f * s + 2.0f - fire->y;
                const float len = std::hypot(mx, my);
                // Guards the division: the points are so close together that their distance can
                // come out as zero.
                if (len > 0.0f) {
                    const float speed = 0.12f + 0.05f * RandomSignedUnit();
                    // Averages the drift with the velocity set above, so the fire keeps half of
                    // its earlier motion.
                    fire->vx = (fire->vx + mx / len * speed) * 0.5f;
                    fire->vy = (fire->vy + my / len * speed) * 0.5f;
                }
            }
            // An attached fire is stored relative to the gem's cell: with a gem at x = 3 and cells
            // 80 wide, a fire at 280 becomes 40. Since n % 6 is 0 only for even n, every spark is
            // attached and about a third of the animated fires stay free.
            if (n % 6 != 0) {
                fire->x -= gem->GetX() * mCellWidth;
                fire->y -= gem->GetY() * mCellHeight;
                fire->attachedGem = gem;
            }
            target->AddEffect(fire);
        }
    }
    // The marker comes every 20 ticks, staggered by gem id, and on the other ticks with a chance
    // of about one in 30. It does not depend on the quality setting.
    if (c % 20 == 0 || BoardAmbienceRand() % 30 == 0) {
        if (Effect* marker = mEffects.AllocEffect(Effect::kMarker)) {
            marker->x = cx + 20.0f * RandomSignedUnit();
            marker->y = cy + 20.0f * RandomSignedUnit() - 5.0f;
            marker->flags = Effect::kBounceAlpha;
            marker->z = 0.08f;
            marker->alpha = 0;
            marker->alphaStep = 0.1f;
            marker->scale = 140;
            marker->color[0] = 255;
            marker->color[1] = 140;
            marker->color[2] = 48;
            if (BoardAmbienceRand() % 2 == 0) marker->attachedGem = gem;
            mEffects.AddEffect(marker);
        }
    }
}

void GameBoard::SpawnHypercubeSparkle(KruspCore::Gem* gem) {
    const int32_t c = mTickCount + gem->GetId();
    // Goes on when c is a multiple of 12, and otherwise about once in 35 ticks, so the sparkle has
    // a steady beat with a few irregular extras.
    if (c % 12 != 0 && BoardAmbienceRand() % 35 != 0) return;
    Effect* marker = mEffects.AllocEffect(Effect::kMarker);
    if (marker == nullptr) return;
    marker->x = (gem->GetX() + 0.5f) * mCellWidth + 30.0f * RandomSignedUnit();
    marker->y = (gem->GetY() + 0.5f) * mCellHeight + 30.0f * RandomSignedUnit();
    marker->flags = Effect::kBounceAlpha;
    marker->z = 0.08f;
    marker->alpha = 0;
    marker->alphaStep = 0.07f;
    marker->scale = 140;
    // The remainder keeps the hue within 0 to 254, the range BoardAmbienceHue covers in one turn
    // of the colour wheel.
    BoardAmbienceHue(BoardAmbienceRand() % 255, marker->color);
    if (BoardAmbienceRand() % 2 == 0) marker->attachedGem = gem;
    mEffects.AddEffect(marker);
}

}  // namespace Tavo
