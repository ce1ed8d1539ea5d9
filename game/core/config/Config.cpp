/*
 * Builds a rule set, taking its spawn colours from GemColors.
 */
#include "game/core/config/Config.h"

#include "game/core/support/GemColors.h"

namespace KruspCore {

Config::Config() : colors(GemColors().GetColorIndices()) {}

}  // namespace KruspCore
