#pragma once
// The start of each play session: one "SessionStart" report to the in-house metrics service and
// three custom telemetry events, and the rule that a return to the foreground after more than ten
// minutes away begins a new session.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "TavoAppFramework/core/Seam.h"

namespace Tavo {

class MetricsManager;
class StructuredData;

// Key types of a custom telemetry event's slots.
constexpr int kTrackingSlotText = 15;
constexpr int kTrackingSlotEmpty = 0;

// What the session start reads from the game. The seams are the program's to set; the plain
// entries (the last-foreground time, the new-user flag, the friends who play, the player-data
// counter, the content check, the rare-gem statistics and the close reports) have no source in
// the program yet and read as empty, 0 or false when unset.
struct SessionMetricsContext {
    Tavo::Seam<std::int64_t()> now{"SessionMetricsContext::now"};  // seconds since 1970
    Tavo::Seam<bool()> firstSessionStarted{"SessionMetricsContext::firstSessionStarted"};
    Tavo::Seam<bool()> loginInProgress{
        "SessionMetricsContext::loginInProgress"};  // the connected-data manager's login state 1
    Tavo::Seam<std::string()> sessionId{"SessionMetricsContext::sessionId"};
    // The play session starts a new session id for the current user.
    Tavo::Seam<void()> startNewSession{"SessionMetricsContext::startNewSession"};
    Tavo::Seam<std::string()> environmentLabel{"SessionMetricsContext::environmentLabel"};
    Tavo::Seam<std::string()> osVersion{"SessionMetricsContext::osVersion"};
    Tavo::Seam<std::string()> hardwareVersion{"SessionMetricsContext::hardwareVersion"};
    Tavo::Seam<std::string()> userId{"SessionMetricsContext::userId"};
    // The current user id, or the secondary id for the default user.
    Tavo::Seam<std::string()> sourceSubtype3{"SessionMetricsContext::sourceSubtype3"};
    std::function<std::int64_t()> lastForegroundTime;
    std::function<bool()> newUser;
    Tavo::Seam<std::int64_t()> purchaseCount{"SessionMetricsContext::purchaseCount"};
    // Balances of coins, gold bars, diamonds and shards.
    Tavo::Seam<std::int64_t(int currency)> balance{"SessionMetricsContext::balance"};
    Tavo::Seam<bool()> socialLoggedIn{"SessionMetricsContext::socialLoggedIn"};
    Tavo::Seam<std::int64_t()> socialFriendCount{"SessionMetricsContext::socialFriendCount"};
    std::function<std::int64_t()> playingFriendCount;
    Tavo::Seam<bool()> hasPlayerRecord{"SessionMetricsContext::hasPlayerRecord"};
    Tavo::Seam<std::int64_t()> totalXP{"SessionMetricsContext::totalXP"};
    Tavo::Seam<std::string()> vendorId{"SessionMetricsContext::vendorId"};
    Tavo::Seam<std::string()> advertisingId{"SessionMetricsContext::advertisingId"};
    Tavo::Seam<std::string()> appleId{"SessionMetricsContext::appleId"};
    // The player-data integer and player-record value events 3640 and 3644 carry.
    std::function<std::int64_t()> playerDataCounter;
    Tavo::Seam<double()> playerRecordValue{"SessionMetricsContext::playerRecordValue"};
    Tavo::Seam<std::int64_t()> buildNumber{"SessionMetricsContext::buildNumber"};
    std::function<bool()> contentOutdated;
    // Four rare-gem inventory statistics.
    std::function<std::vector<double>()> rareGemStatistics;
    Tavo::Seam<bool()> usageSharing{"SessionMetricsContext::usageSharing"};
    // Which queued reports are session-close reports (none when empty).
    std::function<bool(const StructuredData& document)> isCloseReport;
    Tavo::Seam<void(const std::string& key, const std::string& value)> setCrashReportKey{
        "SessionMetricsContext::setCrashReportKey"};
    Tavo::Seam<void(const std::string& category, const std::string& line)> supportLog{
        "SessionMetricsContext::supportLog"};
    // The player-services tracking switch and the custom event itself.
    Tavo::Seam<void(bool enabled)> setTrackingEnabled{"SessionMetricsContext::setTrackingEnabled"};
    Tavo::Seam<void(int eventId, const std::vector<std::pair<int, std::string>>& slots)> trackCustomEvent{
        "SessionMetricsContext::trackCustomEvent"};
};

class SessionMetrics {
public:
    SessionMetrics(MetricsManager& metrics, SessionMetricsContext context)
        : mMetrics(metrics), mContext(std::move(context))
    {
    }

    void OnBackground();
    void OnForeground();
    void SendSessionStartReport();

    const std::string& LastReportedSessionId() const { return mLastSessionId; }

private:
    void sendTelemetry(const std::string& segment, const std::string& sessionId);
    void trackEvent(int eventId, const std::vector<std::pair<int, std::string>>& slots);

    MetricsManager& mMetrics;
    SessionMetricsContext mContext;
    std::string mLastSessionId;
    std::int64_t mBackgroundTime = 0;
};

} // namespace Tavo
