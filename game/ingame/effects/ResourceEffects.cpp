/*
 * Wraps particle systems, animations and a UI image as timed effects that set dead when they are
 * over. The factories look up or build a resource and give each effect a copy or instance of its
 * own; when that fails, the constructor marks the effect dead instead of the factory returning
 * null. For particles and animations, Update follows an attached gem, moves the content on and
 * checks whether it is still active, while Draw applies the manager's opacity. HintFlash is not an
 * effect itself: it hands a particle effect to the manager and asks for a kill on its gem when
 * destroyed.
 */
#include "game/ingame/effects/ResourceEffects.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "TavoAppFramework/effects/anim/AnimPlayer.h"
#include "TavoAppFramework/effects/particles/PIEffect.h"
#include "TavoAppFramework/graphics/Graphics.h"
#include "TavoAppFramework/graphics/TavoMatrix.h"
#include "TavoAppFramework/resources/ResourceManager.h"
#include "TavoAppFramework/widgets/UIImage.h"
#include "TavoAppFramework/widgets/UIPIEffect.h"
#include "TavoAppFramework/widgets/UISceneBuilder.h"
#include "game/core/gems/Gem.h"
#include "game/ingame/effects/EffectsManager.h"

namespace Tavo {

namespace {

// The shared resource of that name and class; a leading dot of a UI-library path is not part of
// a resource id.
RtObject* ResourceEffectsFind(const std::string& name, RtClass* cls) {
    if (name.empty()) return nullptr;
    const std::string id = name.front() == '.' ? name.substr(1) : name;
    RtObject* found = FindResourceObject(id.c_str(), cls);
    // The name as given is tried second, so a resource whose id really starts with a dot is still
    // found.
    if (found == nullptr && id != name) found = FindResourceObject(name.c_str(), cls);
    return found;
}

// The fraction is dropped before clamping, so 127.5 becomes 127, and values outside 0 to 255 end
// at the nearest limit instead of wrapping around in the uint8_t.
uint8_t ResourceEffectsAlpha(float value) { return static_cast<uint8_t>(std::clamp(static_cast<int>(value), 0, 255)); }

}  // namespace

// ---- particle file ------------------------------------------------------------------------

ParticleEffect* ParticleEffect::Create(const std::string& resourceName, float screenScale) {
    std::unique_ptr<PIEffect> copy;
    // The found object is shared, so it is copied; running it directly would make all effects of
    // that name advance and clear the same particles.
    if (auto* shared = static_cast<PIEffect*>(ResourceEffectsFind(resourceName, PIEffect::StaticRtClass())))
        copy = std::make_unique<PIEffect>(*shared);
    return NewEffect<ParticleEffect>(std::move(copy), screenScale);
}

ParticleEffect* ParticleEffect::CreateFromElement(ISceneBuilder* builder, const std::string& elementName,
                                                  float screenScale) {
    std::unique_ptr<PIEffect> taken;
    if (builder != nullptr) {
        std::unique_ptr<UIBase> element(builder->CreateObject(elementName, nullptr));
        // The particle system is moved out of the temporary element, which is destroyed at the end
        // of this block. A missing element or one of another type leaves taken null, and the
        // effect is then created dead.
        if (auto* particles = dynamic_cast<UIPIEffect*>(element.get())) taken = std::move(particles->effectData.effect);
    }
    return NewEffect<ParticleEffect>(std::move(taken), screenScale);
}

ParticleEffect::ParticleEffect(std::unique_ptr<PIEffect> effect, float screenScale)
    : Effect(kParticle, screenScale), mParticles(std::move(effect)) {
    alphaStep = 0;
    if (mParticles == nullptr) dead = true;
}

ParticleEffect::~ParticleEffect() = default;

void ParticleEffect::SetEmitAfter(bool emitAfter) {
    if (mParticles != nullptr) mParticles->emitAfter = emitAfter;
}

// Returns null for an index out of range or when there are no particles, so callers must check the
// result.
LayerInstance* ParticleEffect::GetLayer(int32_t index) {
    if (mParticles == nullptr || index < 0 || index >= static_cast<int32_t>(mParticles->layerInstances.size()))
        return nullptr;
    return mParticles->GetLayer(index);
}

LayerInstance* ParticleEffect::GetLayer(const std::string& name) {
    if (mParticles == nullptr) return nullptr;
    if (name.empty()) return GetLayer(0);
    return mParticles->GetLayer(name);
}

// The gem is checked before the particles move. A shattered gem, or a gem pointer that was set
// earlier and is now null, ends the effect at once; wasAttached tells that second case from an
// effect that never had a gem.
void ParticleEffect::Update() {
    Effect::Update();
    if (attachedGem != nullptr) {
        wasAttached = true;
        if (attachedGem->IsShattered()) {
            dead = true;
            return;
        }
        // The gem's position is in cells and becomes pixels through mCell: column 3 with cells 80
        // wide gives x = 240. The cell size must therefore be set before an attached effect is
        // updated.
        x = attachedGem->GetX() * mCell.width;
        y = attachedGem->GetY() * mCell.height;
    } else if (wasAttached) {
        dead = true;
        return;
    }
    if (mParticles == nullptr) {
        dead = true;
        return;
    }
    // The first update only clears the particles and does not advance them. Draw waits for
    // mFirstUpdate to drop, so nothing left in the copied system is shown.
    if (mFirstUpdate) {
        mParticles->ClearParticles();
        mFirstUpdate = false;
    } else {
        mParticles->Update();
    }
    if (!mParticles->IsActive()) dead = true;
}

void ParticleEffect::Draw(Graphics* g) {
    if (g == nullptr || mFirstUpdate || mParticles == nullptr) return;
    const float opacity = manager != nullptr ? manager->GetOpacity() : 1.0f;
    // Manager opacity and the effect's own alpha multiply: 0.5 and 1 give 127. Without a manager
    // the opacity counts as 1.
    mParticles->color = Color(255, 255, 255, ResourceEffectsAlpha(opacity * 255.0f * alpha));
    TavoMatrix3 place;
    // The position is cut to whole pixels, and the transform is replaced on each draw.
    place.m02 = static_cast<float>(static_cast<int>(x));
    place.m12 = static_cast<float>(static_cast<int>(y));
    mParticles->transform = place;
    g->PushState();
    mParticles->Draw(g);
    g->PopState();
}

// ---- animation ----------------------------------------------------------------------------

VexAnimEffect* VexAnimEffect::Create(const std::string& resourceName, VexAnimListener* listener, float screenScale) {
    const auto* source = static_cast<const VexAnim*>(ResourceEffectsFind(resourceName, VexAnim::StaticRtClass()));
    return NewEffect<VexAnimEffect>(source, listener, screenScale);
}

VexAnimEffect::VexAnimEffect(const VexAnim* source, VexAnimListener* listener, float screenScale)
    : Effect(kAnimation, screenScale) {
    alphaStep = 0;
    if (source != nullptr) mAnim = VexAnim::Clone(*source);
    // Covers both a resource that was not found and a clone that came back null. The listener is
    // only borrowed here; AdoptListener is the way to have the effect own it.
    if (mAnim == nullptr) {
        dead = true;
        return;
    }
    mAnim->mListener = listener;
}

VexAnimEffect::~VexAnimEffect() = default;

void VexAnimEffect::AdoptListener(std::unique_ptr<VexAnimListener> listener)
{
    // Taking the new listener destroys the one adopted before, so the animation must be pointed at
    // the new one right after. Without an animation the listener is still kept.
    mOwnedListener = std::move(listener);
    if (mAnim != nullptr)
        mAnim->mListener = mOwnedListener.get();
}

void VexAnimEffect::Play() {
    if (mAnim != nullptr) mAnim->Play(0, true);
}

void VexAnimEffect::PlayLabel(const std::string& label) {
    if (mAnim != nullptr) mAnim->PlayLabel(label, true);
}

void VexAnimEffect::Update() {
    Effect::Update();
    if (mAnim == nullptr) {
        dead = true;
        return;
    }
    const int w = static_cast<int>(scaleX * static_cast<float>(mAnim->mAnimRect.mWidth));
    const int h = static_cast<int>(scaleY * static_cast<float>(mAnim->mAnimRect.mHeight));
    // Half sizes come from whole-number division. A 200 by 100 animation at scale 0.5 is 100 by
    // 50, giving hw = 50 and hh = 25.
    const float hw = static_cast<float>(w / 2);
    const float hh = static_cast<float>(h / 2);
    TavoTransform2D transform;
    transform.Scale(scaleX, scaleY);
    // The middle of the scaled box is moved to the origin before the turn and back after it, so
    // the animation spins about its own centre. The last translation, by x - hw and y - hh, then
    // puts that centre on (x, y).
    transform.Translate(-hw, -hh);
    transform.RotateRad(angle);
    transform.Translate(hw, hh);
    // This must come before the last translation, which uses x and y. Once the gem pointer is
    // null, this method leaves them at their last values.
    if (attachedGem != nullptr) {
        wasAttached = true;
        x = attachedGem->GetX() * mCell.width;
        y = attachedGem->GetY() * mCell.height;
    }
    transform.Translate(x - hw, y - hh);
    mAnim->mTransform = transform.GetMatrix();
    mAnim->mTransformsDirty = true;
    mAnim->Update();
    // Double speed is a second step within the same tick, under the same transform.
    if (doubleSpeed) mAnim->Update();
    if (!mAnim->IsActive()) dead = true;
}

void VexAnimEffect::Draw(Graphics* g) {
    if (g == nullptr || mAnim == nullptr) return;
    const float opacity = manager != nullptr ? manager->GetOpacity() : 1.0f;
    mAnim->mColor = Color(255, 255, 255, ResourceEffectsAlpha(opacity * 255.0f));
    mAnim->mTransformsDirty = true;
    g->PushState();
    mAnim->Draw(g);
    g->PopState();
}

// ---- steed horseshoe ----------------------------------------------------------------------

RodudezIziruExplodeEffect::RodudezIziruExplodeEffect(UIImage* element, float screenScale)
    : Effect(kExplosion, screenScale), mElement(element) {
    alphaStep = 0;
    // Both curves take progress from 0 to 1: opacity falls from 1 to 0 while size grows from 0.33
    // to 1.2. The output range of mSize has to span those two sizes.
    mFade.SetInRange(0.0f, 1.0f);
    mFade.SetOutRange(0.0f, 1.0f);
    mFade.SetPoints(0, {{0.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f}});
    mSize.SetInRange(0.0f, 1.0f);
    mSize.SetOutRange(0.33f, 1.2f);
    mSize.SetPoints(0, {{0.0f, 0.33f, 0.0f}, {1.0f, 1.2f, 0.0f}});
}

void RodudezIziruExplodeEffect::Update() {
    if (dead) return;
    // Ends the effect once age has reached 50: (49 - 20) / 30 is cut to 0, while (50 - 20) / 30
    // gives 1.
    if (static_cast<int>((age - 20.0f) / 30.0f) >= 1) {
        dead = true;
        return;
    }
    age += 1.0f;
}

void RodudezIziruExplodeEffect::Draw(Graphics* g) {
    const float t = age / static_cast<float>(kLastAge);
    // A negative age draws nothing but still counts up in Update, so it acts as a start delay.
    if (g == nullptr || mElement == nullptr || t < 0.0f) return;
    const float size = SizeAt(t);
    g->PushState();
    mElement->SetColor(Color(255, 255, 255, ResourceEffectsAlpha(FadeAt(t) * 255.0f)));
    const int w = mElement->mWidth;
    const int h = mElement->mHeight;
    // Centres the element on (x, y) and scales it about its own middle. At 100 by 60 on (300,
    // 200), the origin moves to (250, 170) and the scale centre is (50, 30), so the middle stays
    // put as the size changes.
    g->Translate(static_cast<int>(x) - w / 2, static_cast<int>(y) - h / 2);
    g->SetScale(size, size, static_cast<float>(w) / 2.0f, static_cast<float>(h) / 2.0f);
    mElement->Draw(g);
    g->PopState();
}

// ---- hint flash ---------------------------------------------------------------------------

HintFlash::HintFlash(KruspCore::Gem* gem, EffectsManager& manager, float scale, const EffectCellSize& cell,
                     ISceneBuilder* builder, float screenScale)
    : HintFlash(gem, manager, scale, [&] {
          ParticleEffect* effect = ParticleEffect::CreateFromElement(builder, kEffectName, screenScale);
          // The cell size is set here because the constructor delegated to hands the effect to the
          // manager, and a gem-bound update needs it.
          if (effect != nullptr) effect->SetCellSize(cell);
          return effect;
      }()) {}

HintFlash::HintFlash(KruspCore::Gem* gem, EffectsManager& manager, float scale, ParticleEffect* effect)
    : mGem(gem), mManager(manager), mEffect(effect) {
    if (mEffect == nullptr) return;
    // The gem and the other settings are filled in before AddEffect, so the manager receives a
    // complete effect.
    mEffect->attachedGem = gem;
    mEffect->doubleUpdate = true;
    mEffect->scale = scale;
    mManager.AddEffect(mEffect);
}

HintFlash::~HintFlash() {
    // The manager is held by reference and used here, so it must outlive this object. Nothing is
    // done when no effect was given.
    if (mEffect != nullptr) mManager.KillEffectsOnGem(mGem, mEffect);
}

}  // namespace Tavo
