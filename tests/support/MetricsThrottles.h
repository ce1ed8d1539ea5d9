#pragma once

// A metrics manager's state file whose throttles keep the named report types with the given
// probabilities, for a manager to load (MetricsManager::LoadState) before the reports a test sends.

#include <string>
#include <utility>
#include <vector>

#include "game/net/MetricsStateFile.h"

namespace Tavo::test {

inline bool SaveMetricsThrottles(const std::string& path, double samplingKey,
                                 const std::vector<std::pair<std::string, double>>& throttles)
{
    MetricsState state;
    state.samplingKey = samplingKey;
    state.throttles.BeginObject();
    state.throttles.BeginObject("Throttles");
    for (const auto& [type, probability] : throttles) {
        state.throttles.BeginObject(type.c_str());
        state.throttles.AddDouble("value", probability);
        state.throttles.EndObject();
    }
    state.throttles.EndObject();
    state.throttles.EndObject();
    return state.SaveToFile(path);
}

}  // namespace Tavo::test
