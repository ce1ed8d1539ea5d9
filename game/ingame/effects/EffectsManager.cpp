/*
 * Owns the board's effects from AddEffect until deletion, moving, fading and ending them tick by
 * tick. An effect that ends is only marked dead: it stays in its layer's list, skipped by
 * ForEachDrawn, until Tick's rotating cleanup reaches that layer and deletes it. Layers 2 to 5
 * follow UpdateParticleLayer and the other layers the loop in Tick; both use ApplyBounds. Clear
 * deletes at once.
 */
#include "game/ingame/effects/EffectsManager.h"

#include <algorithm>

namespace Tavo {

Effect* EffectsManager::AllocEffect(int32_t kind) const {
    if (kind < 0 || kind >= Effect::kKindCount) return nullptr;
    return NewEffect<Effect>(kind, mScreenScale);
}

void EffectsManager::AddEffect(Effect* effect) {
    if (effect == nullptr) return;
    if (effect->kind < 0 || effect->kind >= Effect::kKindCount) {
        delete effect;
        return;
    }
    effect->manager = this;
    // Adding can move the list's storage, so an effect's Update must not add to the layer Tick is
    // walking.
    mLayers[static_cast<size_t>(effect->kind)].push_back(effect);
    if (mAddObserver) mAddObserver(effect->kind);
}

// Marking rather than deleting leaves the lists intact, and clearing attachedGem means a dead
// effect keeps no pointer to the gem. A null gem matches effects attached to none.
void EffectsManager::KillEffectsOnGem(const KruspCore::Gem* gem, const Effect* only) {
    for (auto& layer : mLayers) {
        for (Effect* e : layer) {
            if (e->attachedGem == gem && (only == nullptr || e == only)) {
                e->attachedGem = nullptr;
                e->dead = true;
            }
        }
    }
}

void EffectsManager::Clear() {
    for (auto& layer : mLayers) {
        for (Effect* e : layer) delete e;
        layer.clear();
    }
}

int32_t EffectsManager::CountEffects() const {
    size_t n = 0;
    for (const auto& layer : mLayers) n += layer.size();
    return static_cast<int32_t>(n);
}

void EffectsManager::ApplyBounds(Effect& e) {
    if (e.scale < e.minScale) {
        e.dead = true;
        e.scale = e.minScale;
    } else if (e.scale > e.maxScale) {
        e.scale = e.maxScale;
        if ((e.flags & Effect::kBounceScale) != 0) e.scaleStep = -e.scaleStep;
    }
    // Passing the top ends an effect unless it bounces: with maxAlpha 1, an alpha of 1.02 becomes
    // 1 and a step of 0.03 becomes -0.03. An alpha equal to maxAlpha is let through.
    if (e.alpha > e.maxAlpha) {
        e.alpha = e.maxAlpha;
        if ((e.flags & Effect::kBounceAlpha) != 0) {
            e.alphaStep = -e.alphaStep;
        } else {
            e.dead = true;
        }
    }
    if (e.alpha <= 0.0f) e.dead = true;
}

namespace {

// The delay-or-fade step of a physics step.
void StepAlphaAndScale(Effect& e) {
    if ((e.flags & Effect::kDelayed) != 0 && e.delay > 0.0f) {
        e.delay = std::max(0.0f, e.delay - 0.01f);
    } else {
        e.alpha += e.alphaStep;
        e.scale += e.scaleStep;
    }
}

}  // namespace

void EffectsManager::UpdateParticleLayer(int layer) {
    for (Effect* ep : mLayers[static_cast<size_t>(layer)]) {
        Effect& e = *ep;
        e.x += e.vx;
        e.y += e.vy;
        e.z += e.vz;
        e.vx *= e.frictionX;
        e.vy = (e.vy + e.gravity) * e.frictionY;
        e.vz *= e.frictionZ;
        StepAlphaAndScale(e);
        e.scale += e.scaleStep;
        e.angle += e.angleStep;
        // alphaStep counts twice per tick here, the first time in StepAlphaAndScale. From 0.01
        // with a step of 0.02, alpha reaches 1.01 on the 25th tick and the effect dies, having run
        // through frames 0 to 11.
        if (layer == 3 || layer == Effect::kAnimatedFire) {
            e.alpha += e.alphaStep;
            if (e.alpha >= 1.0f) e.dead = true;
            e.frame = static_cast<int32_t>(e.alpha * 12.0f);
        } else if (e.color[0] == 0 && e.color[1] == 0) {
            e.scale += 0.02f;
            e.alpha -= 0.01f;
            if (e.alpha <= 0.0f) e.dead = true;
        }
        ApplyBounds(e);
    }
}

void EffectsManager::CleanupLayer(int layer) {
    auto& list = mLayers[static_cast<size_t>(layer)];
    // stable_partition, unlike remove_if, keeps the dead pointers intact in the tail so that they
    // can be deleted, and it preserves the drawing order of the rest.
    auto keep = std::stable_partition(list.begin(), list.end(), [](const Effect* e) { return !e->dead; });
    for (auto it = keep; it != list.end(); ++it) delete *it;
    list.erase(keep, list.end());
}

void EffectsManager::Tick() {
    ++mTickCount;
    for (int layer = 2; layer <= 5; ++layer) UpdateParticleLayer(layer);
    for (int layer = 0; layer < Effect::kKindCount; ++layer) {
        // Each layer is cleaned every 18th tick, layer 2 on ticks 2, 20 and 38. This comes before
        // the skip below so that the particle layers are cleaned too.
        if (layer == mTickCount % Effect::kKindCount) CleanupLayer(layer);
        if (layer >= 2 && layer <= 5) continue;
        for (Effect* ep : mLayers[static_cast<size_t>(layer)]) {
            Effect& e = *ep;
            e.Update();
            if (e.doubleUpdate) e.Update();
            // Position advances every tick by a divisor's share of the velocity, while friction,
            // gravity and fading wait for the physics step: divisor 4 means ticks 4, 8 and 12.
            // Zero counts as 1, since it could not divide.
            const int32_t divisor = e.updateDivisor == 0 ? 1 : e.updateDivisor;
            const float d = static_cast<float>(divisor);
            e.x += e.vx / d;
            e.y += e.vy / d;
            e.z += e.vz / d;
            float v = e.vx;
            float w = e.vy;
            const bool physicsStep = mTickCount % divisor == 0;
            if (physicsStep) {
                e.vx *= e.frictionX;
                w = e.vy + e.gravity;
                e.vy = w * e.frictionY;
                e.vz *= e.frictionZ;
                v = e.vx;
                StepAlphaAndScale(e);
            }
            switch (layer) {
            case Effect::kSparkle:
                e.vx = v * 0.98f;
                e.vy = w * 0.98f;
                if (physicsStep) {
                    e.frame = (e.frame + 1) % 40;
                    if (e.frame == 14) e.dead = true;
                }
                break;
            case Effect::kSteam:
                e.vx = v * e.steamDrag;
                // Comparing squares avoids a square root. Speeding up again later does not undo
                // the fade.
                if (v * v + w * w > e.steamThreshold * e.steamThreshold) {
                    e.vy = w * e.steamDrag;
                } else {
                    e.alphaStep = e.steamFadeStep;
                }
                e.angle += e.angleStep;
                e.scale += e.scaleStep;
                if (physicsStep) e.scale += e.scaleStep;
                break;
            case Effect::kMarker:
                e.previousScale = e.scale;
                e.previousAlpha = e.alpha;
                break;
            case Effect::kHyperflare:
                e.angle += e.angleStep;
                break;
            default:
                break;
            }
            ApplyBounds(e);
            if ((e.curveASet && e.curveA.IsDone()) || (e.curveBSet && e.curveB.IsDone())) e.dead = true;
        }
    }
}

void EffectsManager::ForEachDrawn(bool overlayPass, const std::function<void(const Effect&)>& draw) const {
    // Only zero opacity is handled here; a partial one is not passed to the callback.
    if (mOpacity == 0.0f) return;
    static constexpr int kOrder[Effect::kKindCount] = {2, 3, 4, 5, 0, 1, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};
    for (int layer : kOrder) {
        if (layer == Effect::kMarker) continue;  // markers are never drawn
        for (const Effect* e : mLayers[static_cast<size_t>(layer)]) {
            if (!e->dead && e->overlay == overlayPass) draw(*e);
        }
    }
}

}  // namespace Tavo
