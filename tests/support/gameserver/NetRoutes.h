#pragma once

// Routes of the network layer's own requests: server time, account deletion,
// identity upgrade, metrics throttles and batches, and resumable downloads.

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "gameserver/GameServer.h"

namespace TavoTest {

struct NetRouteState {
    std::mutex mutex;  // the server answers on its own threads
    long long serverTime = 1767225600;
    // Files served under "/files/<name>" with "Range" / "If-Range" support.
    std::map<std::string, std::string> files;
    std::string lastModified = "Thu, 01 Jan 2026 00:00:00 GMT";
    bool ignoreRanges = false;
    // Metrics: the throttle reply's probabilities and every batch received.
    std::string throttlesJson = R"({"SessionReport":{"value":1.0,"admin":false},"PurchaseReport":{"value":0.5}})";
    std::vector<std::string> metricsBatches;
    // When set, the throttle route answers this body instead.
    std::string throttleReplyOverride;
    // Identity upgrade: the id handed out ("" sends a reply without one).
    std::string corvaneId = "cv-42";

    // The batches received so far, read under the lock the routes add them under.
    std::vector<std::string> MetricsBatches()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return metricsBatches;
    }
};

// Adds the routes; the state must outlive the server.
void AddNetRoutes(GameServer& server, NetRouteState& state);

// The identity upgrade ("iosUniversal/upgradeCorvane.php"), confirming
// state.corvaneId (a reply without an id when it is empty).
void AddIdentityRoutes(GameServer& server, NetRouteState& state);

// The throttle request ("iosUniversal/vantrellekruspWelk.php", answering
// {"Throttles": throttlesJson}) and the batch POST ("/metrics/batch", bodies
// kept in metricsBatches).
void AddMetricsRoutes(GameServer& server, NetRouteState& state);

// Serves state.files[name] under "/files/<name>" with "Range" (open-ended
// "bytes=N-") and "If-Range" against state.lastModified, unless ignoreRanges.
void AddFileRoute(GameServer& server, NetRouteState& state, const std::string& name);

} // namespace TavoTest
