#pragma once

// The framework's effect and animation file writers under the names the tests use.

#include "TavoAppFramework/effects/anim/AnimFileWriter.h"
#include "TavoAppFramework/effects/particles/EffectFileWriter.h"

namespace TavoTest {

using Tavo::AnimFileWriter;
using Tavo::EffectFileWriter;
using Tavo::SimpleEffect;
using Tavo::WBlocker;
using Tavo::WCurve;
using Tavo::WDeflector;
using Tavo::WEffect;
using Tavo::WEmitter;
using Tavo::WEmitterType;
using Tavo::WForce;
using Tavo::WFrame;
using Tavo::WLayer;
using Tavo::WParticleType;
using Tavo::WriteEffectFile;
using Tavo::WTexture;
using Tavo::WTrackKey;

}  // namespace TavoTest
