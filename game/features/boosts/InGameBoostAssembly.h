#pragma once

// A round's boost built from its configuration: the parameter holders, the level table, the
// compute, activation and action scripts, all at one level. The boost manager builds every
// round's boosts this way, and the round soak builds the shipped boosts with it, so both play the
// same scripts on the same random streams.

#include <cstdint>
#include <memory>
#include <vector>

#include "game/core/actions/ActionGraphBuilder.h"
#include "game/core/actions/BoostV2InGame.h"
#include "game/core/actions/ParameterNodes.h"
#include "game/features/boosts/BoostConfig.h"

namespace KruspCore {
class KruspLogic;
}

namespace Tavo {

// One built boost with the nodes it runs; the boost does not own its nodes, so it is declared
// last and goes first.
struct InGameBoostAssembly {
    explicit InGameBoostAssembly(KruspCore::KruspLogic* engine) : boost(engine) {}
    std::vector<std::unique_ptr<KruspCore::ParameterHolderNode>> parameters;
    KruspCore::ActionGraphBuilder::NodeList nodes;
    BoostV2InGame boost;
};

// The random streams boost scripts draw from: parameters, levels and activation conditions use
// the one, compute and action scripts the other.
constexpr int kBoostConditionStream = 2;
constexpr int kBoostActionStream = 4;

// Builds the configuration's boost on the engine at the level (1 is the first, without an
// upgrade step).
std::unique_ptr<InGameBoostAssembly> AssembleInGameBoost(const boostV2::BoostConfig& config,
                                                         KruspCore::KruspLogic* engine, int32_t level);

} // namespace Tavo
