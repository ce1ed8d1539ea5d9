#pragma once

#include <memory>

#include "game/core/finisher/IGemModifierPowers.h"

namespace KruspCore {

class KruspLogic;

// The rare-gem powers of an engine, for the special gem modifier.
std::unique_ptr<IGemModifierPowers> MakeEngineGemModifierPowers(KruspLogic* engine);

}  // namespace KruspCore
