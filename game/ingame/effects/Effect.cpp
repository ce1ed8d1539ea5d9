/*
 * Supplies the memory effects live in and gives a new effect its kind's starting values. One pool,
 * built on first use, serves the process: AllocEffectBlock hands NewEffect a raw block to
 * construct in, and Effect's operator delete returns it through FreeEffect. Update ticks the
 * curves; movement, fading and deletion are left to EffectsManager.
 */
#include "game/ingame/effects/Effect.h"

#include "TavoAppFramework/core/FixedBlockPool.h"
#include "TavoAppFramework/core/MTRand.h"
#include "game/ingame/base/SharedNumerics.h"

namespace Tavo {

namespace {

FixedBlockPool& EffectPool() {
    static FixedBlockPool pool(kEffectBlocksPerPage, kEffectBlockSize);
    return pool;
}

constexpr float kEffectPi = 3.14159265f;

}  // namespace

void* AllocEffectBlock() {
    FixedBlockPool& pool = EffectPool();
    if (pool.GetLiveCount() >= kMaxLiveEffects) return nullptr;
    return pool.Alloc(kEffectBlockSize);
}

void FreeEffect(void* block) {
    if (block != nullptr) EffectPool().Free(block);
}

int32_t GetLiveEffectCount() { return EffectPool().GetLiveCount(); }

void PrintEffectPoolStats() { EffectPool().PrintStats(); }

Effect::Effect(int32_t effectKind, float screenScale) : kind(effectKind) {
    switch (kind) {
    case 2:
    case 3:
    case kFire:
    case kAnimatedFire:
        // color[0] keeps its default 255, so a fresh fire particle stays out of
        // UpdateParticleLayer's branch for colours whose first two parts are zero.
        color[1] = 64 + static_cast<int32_t>(Rand() % 64);
        color[2] = 30 + static_cast<int32_t>(Rand() % 32);
        scale = 0.75f * screenScale;
        scaleStep = 0.005f;
        angle = kEffectPi * RandomSignedUnit();
        angleStep = 0.01f;
        if (kind == 3 || kind == kAnimatedFire) {
            alpha = 0.01f;
            alphaStep = 0.02f;
        }
        break;
    case kSparkle:
        updateDivisor = 3 + static_cast<int32_t>(Rand() % 4);
        vx = screenScale * (static_cast<float>(Rand() % 20) * 0.1f - 1.0f);
        vy = screenScale * (static_cast<float>(Rand() % 50) * 0.1f);
        scale = screenScale;
        break;
    case kSteam:
        gravity = -0.005f * screenScale;
        angle = kEffectPi * RandomSignedUnit();
        angleStep = 0.04f * RandomSignedUnit();
        // Steam holds this alpha while it is fast; once its speed is 0.5 or less,
        // EffectsManager::Tick copies steamFadeStep into alphaStep and it fades out.
        alpha = 0.85f;
        alphaStep = 0;
        steamThreshold = 0.5f;
        steamFadeStep = -0.02f;
        steamDrag = 0.95f;
        scale = screenScale;
        break;
    default:
        break;
    }
}

void Effect::Update() {
    if (dead) return;
    if (curveASet) curveA.Tick();
    if (curveBSet) curveB.Tick();
}

}  // namespace Tavo
