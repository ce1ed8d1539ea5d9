/*
 * Plays a particle effect inside a scene element. Loading copies the effect resource, and the
 * element's Update and Draw then pass each tick and frame on to that copy. Without an effect both
 * do nothing; a suspended one is still drawn, but stands still.
 */
#include "TavoAppFramework/widgets/UIPIEffect.h"

#include <string>

#include "TavoAppFramework/effects/particles/PIEffect.h"
#include "TavoAppFramework/graphics/Graphics.h"

namespace Tavo {

UIPIEffectData::UIPIEffectData() = default;
UIPIEffectData::~UIPIEffectData() = default;

void UIPIEffectData::Load(const UINode* node) {
    if (node == nullptr)
        return;
    ReadUINumber(node, ".SCALE_X", scaleX);
    ReadUINumber(node, ".SCALE_Y", scaleY);
    if (const UINode* pos = FindUIObject(node, ".POS")) {
        ReadUIInt(pos, ".x", position.x);
        ReadUIInt(pos, ".y", position.y);
    }
    ReadUIColor(node, ".TINT", tint);
    ReadUIBool(node, ".LOOP", loop);
    ReadUIBool(node, ".EMIT_AFTER_TIME", emitAfterTime);
    std::string id = "NONE";
    ReadUIString(node, ".ID", id);
    // A missing id counts as "NONE": the current effect, if there is one, stays and is not given
    // the new emitAfterTime.
    if (id == "NONE")
        return;
    // A copy, so elements playing the same resource do not share particles or progress.
    if (RtObject* found = FindUIResource(id.c_str(), PIEffect::StaticRtClass()))
        effect = std::make_unique<PIEffect>(*static_cast<PIEffect*>(found));
    if (effect != nullptr)
        effect->emitAfter = emitAfterTime;
}

void UIPIEffectData::Update() {
    if (suspended || effect == nullptr)
        return;
    if (loop && effect->IsDone())
        effect->ClearParticles();
    effect->Update();
}

void UIPIEffectData::Draw(Graphics* g) {
    if (effect == nullptr)
        return;
    g->PushState();
    g->SetColor(tint);
    // With scaleX 2 and position.x 10, a particle at x 3 lands at 2 * 3 + 10 = 16.
    TavoMatrix3 m;
    m.m00 = scaleX;
    m.m11 = scaleY;
    m.m02 = static_cast<float>(position.x);
    m.m12 = static_cast<float>(position.y);
    effect->transform = m;
    effect->Draw(g);
    g->PopState();
}

UIPIEffect::UIPIEffect() {
    mClips = false;
    mHitTestable = false;
}

bool UIPIEffect::LoadProperties(const UINode* node) {
    if (node == nullptr)
        return false;
    LoadBoundsAndVisible(node);
    effectData.Load(FindUIObject(node, ".PIE"));
    return true;
}

void UIPIEffect::Update() {
    UIBase::Update();
    effectData.Update();
}

void UIPIEffect::Draw(Graphics* g) {
    UIBase::Draw(g);
    effectData.Draw(g);
}

}  // namespace Tavo
