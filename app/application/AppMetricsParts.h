#pragma once

// The metrics the application reports through, as the program makes them
// (app/program/analytics/ProgramMetrics.cpp) when the services gave no network service: the
// process-wide network service over the application's HTTP driver and, unless the services gave
// their own metrics, the metrics manager on it with the reports over that manager.

#include <functional>
#include <memory>

#include "app/application/parts/AppGameSeams.h"
#include "game/ads/metrics/MetricsWrapper.h"

namespace Tavo {

class INetworkServiceManager;
class MetricsManager;

struct AppMetricsParts {
    INetworkServiceManager* network = nullptr;
    // Both null when the services gave their own metrics.
    MetricsManager* manager = nullptr;
    std::unique_ptr<IAppMetrics> reports;
    // What the manager takes from the connected data once that has started (its server, the
    // client's version, the device id, the metrics server), at the "MetricsServer" step (none:
    // no manager).
    std::function<void()> connect;
    // What the process-wide metrics wrapper over the manager reads of the game for the reports it
    // fills itself (the environment, the player, the session, the player's counters, the install
    // date, the in-house ad shown); the application makes the wrapper with it.
    MetricsWrapperContext wrapperContext;
};

}  // namespace Tavo
