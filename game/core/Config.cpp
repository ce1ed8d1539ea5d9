/*
 * Fills a new Config's colours with the indices a temporary GemColors reports.
 */
#include "game/core/Config.h"

#include "game/core/GemColors.h"

namespace KruspCore {

Config::Config() : colors(GemColors().GetColorIndices()) {}

}  // namespace KruspCore
