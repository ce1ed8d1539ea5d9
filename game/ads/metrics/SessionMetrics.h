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

// What the session start reads from the game. The seams are the program's to set; the one plain
// entry (the close reports) reads as "none" when unset.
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
    // When the application last came back to the foreground (0: not since it started).
    Tavo::Seam<std::int64_t()> lastForegroundTime{"SessionMetricsContext::lastForegroundTime"};
    // The player is new to the game (the install report counts an install then).
    Tavo::Seam<bool()> newUser{"SessionMetricsContext::newUser"};
    Tavo::Seam<std::int64_t()> purchaseCount{"SessionMetricsContext::purchaseCount"};
    // Balances of coins, gold bars, diamonds and shards.
    Tavo::Seam<std::int64_t(int currency)> balance{"SessionMetricsContext::balance"};
    Tavo::Seam<bool()> socialLoggedIn{"SessionMetricsContext::socialLoggedIn"};
    Tavo::Seam<std::int64_t()> socialFriendCount{"SessionMetricsContext::socialFriendCount"};
    // How many of the player's social friends play the game.
    Tavo::Seam<std::int64_t()> playingFriendCount{"SessionMetricsContext::playingFriendCount"};
    Tavo::Seam<bool()> hasPlayerRecord{"SessionMetricsContext::hasPlayerRecord"};
    Tavo::Seam<std::int64_t()> totalXP{"SessionMetricsContext::totalXP"};
    Tavo::Seam<std::string()> vendorId{"SessionMetricsContext::vendorId"};
    Tavo::Seam<std::string()> advertisingId{"SessionMetricsContext::advertisingId"};
    Tavo::Seam<std::string()> appleId{"SessionMetricsContext::appleId"};
    // The player-data integer and player-record value events 3640 and 3644 carry.
    Tavo::Seam<std::int64_t()> playerDataCounter{"SessionMetricsContext::playerDataCounter"};
    Tavo::Seam<double()> playerRecordValue{"SessionMetricsContext::playerRecordValue"};
    Tavo::Seam<std::int64_t()> buildNumber{"SessionMetricsContext::buildNumber"};
    // The content system has an update it has not installed yet (the player's content is old).
    Tavo::Seam<bool()> contentOutdated{"SessionMetricsContext::contentOutdated"};
    // Four rare-gem inventory statistics: the share entries, the shares, the grants and gifts
    // together, and the distinct gems.
    Tavo::Seam<std::vector<double>()> rareGemStatistics{"SessionMetricsContext::rareGemStatistics"};
    Tavo::Seam<bool()> usageSharing{"SessionMetricsContext::usageSharing"};
    // Which queued reports are session-close reports (none when empty). A plain function, not a
    // seam: no report the program makes closes a session, so the program sets none and a session's
    // start never stands back for one.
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
