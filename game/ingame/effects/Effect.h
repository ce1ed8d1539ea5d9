#pragma once

// A short-lived board effect (spark, fire particle, steam, marker, hyperflare, and the kinds that
// derive from it). Every effect lives in one block of the process-wide effect pool: make them only
// with NewEffect, which checks at compile time that the kind fits a block, and let `delete` give
// the block back. An exhausted pool makes NewEffect return null; callers then simply show nothing.

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

#include "TavoAppFramework/core/curves/CurvedVal.h"

namespace KruspCore {
class Gem;
}

namespace Tavo {

class EffectsManager;
class Graphics;
class Image;

// Blocks of the effect pool: their size, how many a page holds, and how many may be live at once.
constexpr std::size_t kEffectBlockSize = 1120;
constexpr std::size_t kEffectBlockAlign = 16;
constexpr int32_t kEffectBlocksPerPage = 500;
constexpr int32_t kMaxLiveEffects = 20 * kEffectBlocksPerPage;

// A block of the pool, or null when kMaxLiveEffects effects are live (or memory ran out).
void* AllocEffectBlock();
// Gives a block back; null is ignored.
void FreeEffect(void* block);
// Effects live now, and the pool's statistics line.
int32_t GetLiveEffectCount();
void PrintEffectPoolStats();

class Effect {
public:
    // Layers of a manager, one per kind.
    static constexpr int kKindCount = 18;
    enum Kind : int32_t {
        kCoinFly = 1,
        kFire = 4,
        kAnimatedFire = 5,
        kSparkle = 7,
        kSteam = 8,
        kMarker = 9,
        kHyperflare = 10,
        kParticle = 11,
        kAnimation = 12,
        kScore = 13,
        kExplosion = 14,
        kTokenTimeFly = 17,
    };
    enum Flags : uint32_t { kBounceScale = 1u, kBounceAlpha = 2u, kDelayed = 4u };

    // Kind-specific defaults; screenScale is the screen width / 640.
    Effect(int32_t kind, float screenScale);
    virtual ~Effect() = default;
    Effect(const Effect&) = delete;
    Effect& operator=(const Effect&) = delete;

    // Only NewEffect makes effects; delete returns the block to the pool.
    static void* operator new(std::size_t) = delete;
    static void operator delete(void* block) { FreeEffect(block); }

    // Ticks the two curves once unless the effect is dead.
    virtual void Update();
    virtual void Draw(Graphics* g) { (void)g; }

    int32_t kind;
    bool overlay = false;
    float x = 0, y = 0, z = 0;
    float vx = 0, vy = 0, vz = 0;
    KruspCore::Gem* attachedGem = nullptr;
    float frictionX = 1, frictionY = 1, frictionZ = 1;
    float gravity = 0;
    int32_t frame = 0;
    float delay = 0;
    float alpha = 1.0f, alphaStep = -0.01f;
    float maxAlpha = 1.0f;
    float scale = 1.0f, scaleStep = 0;
    float previousScale = 0, previousAlpha = 0;
    float minScale = 0, maxScale = 10000;
    int32_t color[4] = {255, 255, 255, 255};
    float angle = 0, angleStep = 0;
    float age = 0;
    CurvedVal curveA, curveB;
    bool curveASet = false, curveBSet = false;
    Image* image = nullptr;
    bool doubleUpdate = false;
    int32_t updateDivisor = 1;
    float steamThreshold = 0, steamFadeStep = 0, steamDrag = 0;
    uint32_t flags = 0;
    bool dead = false;
    EffectsManager* manager = nullptr;
    bool wasAttached = false;
};

// A new effect of type T in a pool block, or null when the pool refuses.
template <typename T, typename... Args>
T* NewEffect(Args&&... args) {
    static_assert(std::is_base_of_v<Effect, T>, "only effects live in the effect pool");
    static_assert(sizeof(T) <= kEffectBlockSize, "an effect kind must fit one block of the effect pool");
    static_assert(alignof(T) <= kEffectBlockAlign, "an effect kind must fit the pool's alignment");
    void* block = AllocEffectBlock();
    if (block == nullptr) return nullptr;
    return ::new (block) T(std::forward<Args>(args)...);
}

}  // namespace Tavo
