#pragma once

// Walks everything a parsed configuration hands out, as the tracker, the finisher states and the
// screens would: every query of every descriptor, set and step. The fuzz targets and the tests use
// it to show that no document leads a reader outside what was read.

#include <cstdint>

#include "game/ingame/finisher/FinisherConfig.h"

namespace Tavo {

// Returns a number derived from every value read, so that nothing is optimised away.
int64_t ProbeFinisherConfig(FinisherConfig& config);

}  // namespace Tavo
