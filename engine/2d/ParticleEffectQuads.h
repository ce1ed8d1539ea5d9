#pragma once

// The system's particle effects inside the scene graph: an effect file read through FileUtils
// with its pictures as engine textures (the pictures a compact file names beside it, or those
// a self-contained file carries), its clock run by a node's update, its particles drawn as the
// renderer's quads (additive ones as additive quads) and its blockers as plain ones in its
// background colour. The outlines of deflectors and forces the file marks visible (an editing aid)
// are not drawn.

#include <memory>
#include <string>

#include "engine/base/Types.h"

namespace Tavo {
class PIEffect;
}  // namespace Tavo

namespace cocos2d {

class ParticleEffectPlayer;
class Renderer;

// The effect file at `path` (a path or a resource id), ready to play; null when it cannot be
// read (nothing logged: callers try several names) or is no effect (logged).
std::unique_ptr<Tavo::PIEffect> LoadEngineParticleEffect(const std::string& path);

// Runs the effect's clock by `dt` seconds in its own ticks; the part of a tick left over stays in
// `carry` for the next step. A long stall runs a quarter of a second only.
void StepEngineParticleEffect(Tavo::PIEffect& effect, float dt, float& carry);

// Draws an effect made by LoadEngineParticleEffect: its particles, placed in the effect's space
// (y down) by its own transform, go through `toWindow` (that space to window points) as quads at
// depth `z`, their colours times `tint`.
void DrawEngineParticleEffect(Tavo::PIEffect& effect, Renderer* renderer, const AffineTransform& toWindow, float z,
                              const Color4B& tint = Color4B(255, 255, 255, 255));

// The player ParticleSystemQuad plays the effect file with: its particles with the node's
// origin at the effect's origin; null when the file is no effect.
std::unique_ptr<ParticleEffectPlayer> MakeEngineParticlePlayer(const std::string& fileName);

}  // namespace cocos2d
