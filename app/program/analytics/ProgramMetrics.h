#pragma once

// The application's metrics: the process-wide network service and the metrics manager over the
// application's HTTP driver, sending to the metrics server the services name, with the app's link
// scheme, the locale's country, the network's reading and the shared keychain item; and the
// session metrics that report the start of each play session over that manager.

#include "app/application/AppFeatureSlot.h"

namespace Tavo {

struct AppMetricsParts;
class SessionMetrics;
class WinJXApp;

// Made at the application's "Metrics" step; the slot stays empty when the services gave a
// network service, or the application has no HTTP driver.
void MakeProgramMetrics(WinJXApp& app, AppFeatureSlot<AppMetricsParts>& metrics);

// Made at the application's "SessionReport" step, over the metrics manager made before.
void MakeProgramSessionMetrics(WinJXApp& app, AppFeatureSlot<SessionMetrics>& session);

}  // namespace Tavo
