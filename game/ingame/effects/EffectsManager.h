#pragma once

// The board's layers of short-lived effects. Effects are kept in 18 lists, one per kind, advanced
// once per board tick and drawn in a normal and an overlay pass. The board owns its managers and
// ticks them from its own game tick, so that effects move with the round's logic ticks (and stand
// still with it) whatever the frame rate.

#include <cstdint>
#include <functional>
#include <vector>

#include "game/ingame/effects/Effect.h"

namespace KruspCore {
class Gem;
}

namespace Tavo {

class EffectsManager {
public:
    explicit EffectsManager(float screenScale = 1.0f) : mScreenScale(screenScale) {}
    ~EffectsManager() { Clear(); }
    EffectsManager(const EffectsManager&) = delete;
    EffectsManager& operator=(const EffectsManager&) = delete;

    // A plain effect of a built-in kind (null when the pool refuses or the kind is not 0 to 17);
    // the caller fills it in and hands it to AddEffect.
    Effect* AllocEffect(int32_t kind) const;
    // The manager owns the effect from now on. An effect whose kind has no layer is deleted at once;
    // null is ignored.
    void AddEffect(Effect* effect);
    // Detaches and kills every effect on the gem (only `only` when it is given).
    void KillEffectsOnGem(const KruspCore::Gem* gem, const Effect* only = nullptr);
    // Deletes every effect.
    void Clear();

    // One tick: the particle layers, the rotating cleanup and every other effect's rules.
    void Tick();
    // Calls `draw` for every live effect of the pass (overlay or not), layers in drawing order.
    void ForEachDrawn(bool overlayPass, const std::function<void(const Effect&)>& draw) const;

    // Told of the kind of every effect added (the board's recording sink in tests).
    void SetAddObserver(std::function<void(int32_t)> observer) { mAddObserver = std::move(observer); }

    const std::vector<Effect*>& GetLayer(int kind) const { return mLayers[static_cast<size_t>(kind)]; }
    int32_t GetTickCount() const { return mTickCount; }
    int32_t CountEffects() const;
    float GetOpacity() const { return mOpacity; }
    void SetOpacity(float opacity) { mOpacity = opacity; }

private:
    void UpdateParticleLayer(int layer);
    void CleanupLayer(int layer);
    static void ApplyBounds(Effect& e);

    float mScreenScale;
    std::vector<Effect*> mLayers[Effect::kKindCount];
    float mOpacity = 1.0f;
    int32_t mTickCount = 0;
    std::function<void(int32_t)> mAddObserver;
};

}  // namespace Tavo
