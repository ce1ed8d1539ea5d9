/*
 * Wraps a UIPIEffect element so that it can be updated, placed and drawn as one effect. The base
 * constructor prepares the element, and the two kinds add their own pace and placement:
 * KruspFXPhoenixFire follows the element's parent container, KruspFXCatPortal the point it was
 * given. A null element is accepted throughout.
 */
#include "game/ingame/effects/KruspFX.h"

#include "TavoAppFramework/effects/particles/PIEffect.h"
#include "TavoAppFramework/graphics/Graphics.h"
#include "TavoAppFramework/widgets/UIPIEffect.h"

namespace Tavo {

namespace {

// The element's particle effect keeps emitting only while it has frames left and draws untransformed.
void KruspFXPrepareElement(UIPIEffect* element) {
    if (element == nullptr) return;
    element->effectData.emitAfterTime = false;
    if (PIEffect* effect = element->effectData.effect.get()) {
        effect->emitAfter = false;
        // Drops any transform the effect had; the Draw methods place it by translating the
        // Graphics.
        effect->transform.LoadIdentity();
    }
}

}  // namespace

KruspFX::KruspFX(UIPIEffect* element, float offsetX, float offsetY)
    : mOffsetX(offsetX), mOffsetY(offsetY), mElement(element) {
    KruspFXPrepareElement(element);
}

bool KruspFX::ElementDone() const {
    const PIEffect* effect = mElement != nullptr ? mElement->effectData.effect.get() : nullptr;
    // A missing element or effect counts as done, so that a caller does not wait for something
    // that cannot play.
    return effect == nullptr || effect->IsDone();
}

void KruspFX::ClearElement() {
    PIEffect* effect = mElement != nullptr ? mElement->effectData.effect.get() : nullptr;
    if (effect != nullptr) effect->ClearParticles();
}

KruspFXPhoenixFire::KruspFXPhoenixFire(UIPIEffect* element) : KruspFX(element, 0, 0) {}

void KruspFXPhoenixFire::Update() {
    if (mElement != nullptr) mElement->Update();
}

void KruspFXPhoenixFire::Draw(Graphics* g) {
    if (mElement == nullptr || g == nullptr) return;
    const WidgetContainer* parent = mElement->GetParent();
    const int px = parent != nullptr ? parent->mX : 0;
    const int py = parent != nullptr ? parent->mY : 0;
    g->PushState();
    // The offset starts at zero for this kind, so the parent's position decides the place. The
    // saved state keeps the translation from reaching later drawing.
    g->Translate(static_cast<int>(mOffsetX) + px, static_cast<int>(mOffsetY) + py);
    mElement->Draw(g);
    g->PopState();
}

float KruspFXPhoenixFire::GetFrame() const {
    const PIEffect* effect = mElement != nullptr ? mElement->effectData.effect.get() : nullptr;
    return effect != nullptr ? effect->frameNum : 0.0f;
}

KruspFXCatPortal::KruspFXCatPortal(UIPIEffect* element, float screenScale, float x, float y) : KruspFX(element, x, y) {
    if (element != nullptr) {
        element->effectData.scaleX = screenScale;
        element->effectData.scaleY = screenScale;
    }
}

void KruspFXCatPortal::Update() {
    if (mElement == nullptr) return;
    // Two updates per call run the portal at twice the element's own pace, so it takes about half
    // the calls to finish.
    mElement->Update();
    mElement->Update();
}

void KruspFXCatPortal::Draw(Graphics* g) {
    if (mElement == nullptr || g == nullptr) return;
    g->PushState();
    // The cast drops the fraction, 7.9 becoming 7, and the parent's position is not added here.
    g->Translate(static_cast<int>(mOffsetX), static_cast<int>(mOffsetY));
    mElement->Draw(g);
    g->PopState();
}

}  // namespace Tavo
