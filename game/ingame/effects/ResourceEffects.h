#pragma once

// Effects that play a loaded resource on the board: a particle file (`ParticleEffect`), an
// animation (`VexAnimEffect`), the blazing steed's growing horseshoe (`RodudezIziruExplodeEffect`)
// and the flash on a hinted gem (`HintFlash`, which is not an effect itself but owns one).
//
// Effects that follow a gem take the gem's fractional column and row times the cell size, so the
// creator gives them the board's cell size. A resource that cannot be found leaves the effect dead
// from the start: it draws nothing and the manager drops it at its next cleanup.

#include <cstdint>
#include <memory>
#include <string>

#include "game/core/support/CustomCurvedValImpl.h"
#include "game/ingame/effects/Effect.h"

namespace Tavo {

class ISceneBuilder;
class PIEffect;
class UIImage;
class VexAnim;
class VexAnimListener;
struct LayerInstance;

// Where a gem-attached effect finds its gem in board pixels: column x cell width, row x cell
// height (the gem's drawn position is fractional while it moves).
struct EffectCellSize {
    float width = 80.0f;
    float height = 80.0f;
};

class ParticleEffect : public Effect {
public:
    // A private copy of the named particle-effect resource of the application's resource
    // manager; dead from the start when there is none.
    static ParticleEffect* Create(const std::string& resourceName, float screenScale);
    // The effect of the UI library's named particle element (the element itself is not kept);
    // dead from the start when the builder makes nothing or something that is not a particle
    // element.
    static ParticleEffect* CreateFromElement(ISceneBuilder* builder, const std::string& elementName, float screenScale);
    // Plays the given effect (owned; null leaves the effect dead).
    ParticleEffect(std::unique_ptr<PIEffect> effect, float screenScale);
    ~ParticleEffect() override;

    void Update() override;
    void Draw(Graphics* g) override;

    void SetEmitAfter(bool emitAfter);
    // Null when out of range; by name case-insensitively, an empty name giving the first layer.
    LayerInstance* GetLayer(int32_t index);
    LayerInstance* GetLayer(const std::string& name);
    void SetCellSize(const EffectCellSize& cell) { mCell = cell; }
    PIEffect* GetParticles() const { return mParticles.get(); }
    bool IsFirstUpdate() const { return mFirstUpdate; }

private:
    std::unique_ptr<PIEffect> mParticles;
    EffectCellSize mCell;
    bool mFirstUpdate = true;
};

class VexAnimEffect : public Effect {
public:
    // A clone of the named animation resource; dead from the start when there is none.
    static VexAnimEffect* Create(const std::string& resourceName, VexAnimListener* listener, float screenScale);
    // Clones `source` (null leaves the effect dead) and installs the listener on the clone.
    VexAnimEffect(const VexAnim* source, VexAnimListener* listener, float screenScale);
    ~VexAnimEffect() override;

    void Update() override;
    void Draw(Graphics* g) override;
    // From frame 0, or from the named label, with a reset.
    virtual void Play();
    virtual void PlayLabel(const std::string& label);

    void SetCellSize(const EffectCellSize& cell) { mCell = cell; }
    VexAnim* GetAnim() const { return mAnim.get(); }
    // The effect keeps the listener for as long as its animation lives and tells it of its stop.
    void AdoptListener(std::unique_ptr<VexAnimListener> listener);

    bool doubleSpeed = true;  // the animation advances twice per tick
    float scaleX = 1.0f, scaleY = 1.0f;

private:
    // Declared before the animation so that it outlives it.
    std::unique_ptr<VexAnimListener> mOwnedListener;
    std::unique_ptr<VexAnim> mAnim;
    EffectCellSize mCell;
};

// The horseshoe of the blazing steed: grows from a third to 1.2 times its size and fades out over
// 50 ticks, then ends. It counts its ticks in the base age field.
class RodudezIziruExplodeEffect : public Effect {
public:
    static constexpr int32_t kLastAge = 50;

    // The element (not owned) is the steed widget's horseshoe picture; null draws nothing.
    RodudezIziruExplodeEffect(UIImage* element, float screenScale);
    void Update() override;
    void Draw(Graphics* g) override;

    // The size and opacity shown at age / 50.
    float SizeAt(float t) { return static_cast<float>(mSize.GetValue(t)); }
    float FadeAt(float t) { return static_cast<float>(mFade.GetValue(t)); }

private:
    KruspCore::CustomCurvedValImpl mFade;
    KruspCore::CustomCurvedValImpl mSize;
    UIImage* mElement;
};

class EffectsManager;

// The flash on a hinted gem: a particle effect that follows the gem, updated twice per tick, kept
// as long as the gem board keeps the flash; destroying the flash ends its effect.
class HintFlash {
public:
    static constexpr const char* kEffectName = ".game_assets.fx.hintflash";

    // Adds the flash's effect, made from the UI library's element, to the manager (nothing when
    // the pool refuses).
    HintFlash(KruspCore::Gem* gem, EffectsManager& manager, float scale, const EffectCellSize& cell,
              ISceneBuilder* builder, float screenScale);
    // For tests and other art: plays `effect` instead of the named one.
    HintFlash(KruspCore::Gem* gem, EffectsManager& manager, float scale, ParticleEffect* effect);
    ~HintFlash();
    HintFlash(const HintFlash&) = delete;
    HintFlash& operator=(const HintFlash&) = delete;

    ParticleEffect* GetEffect() const { return mEffect; }

private:
    KruspCore::Gem* mGem;
    EffectsManager& mManager;
    ParticleEffect* mEffect;
};

}  // namespace Tavo
