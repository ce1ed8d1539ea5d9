#pragma once
// The start of each play session: one "SessionStart" report to the in-house metrics service and
// three custom telemetry events, and the rule that a return to the foreground after more than ten
// minutes away begins a new session.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Tavo {

class MetricsManager;
class StructuredData;

// Key types of a custom telemetry event's slots.
constexpr int kTrackingSlotText = 15;
constexpr int kTrackingSlotEmpty = 0;

// What the session start reads from the game; an empty entry reads as empty, 0 or false.
struct SessionMetricsContext {
    std::function<std::int64_t()> now;  // seconds since 1970
    std::function<bool()> firstSessionStarted;
    std::function<bool()> loginInProgress;  // the connected-data manager's login state 1
    std::function<std::string()> sessionId;
    // The play session starts a new session id for the current user.
    std::function<void()> startNewSession;
    std::function<std::string()> environmentLabel;
    std::function<std::string()> osVersion;
    std::function<std::string()> hardwareVersion;
    std::function<std::string()> userId;
    // The current user id, or the secondary id for the default user.
    std::function<std::string()> sourceSubtype3;
    std::function<std::int64_t()> lastForegroundTime;
    std::function<bool()> newUser;
    std::function<std::int64_t()> purchaseCount;
    // Balances of coins, gold bars, diamonds and shards.
    std::function<std::int64_t(int currency)> balance;
    std::function<bool()> socialLoggedIn;
    std::function<std::int64_t()> socialFriendCount;
    std::function<std::int64_t()> playingFriendCount;
    std::function<bool()> hasPlayerRecord;
    std::function<std::int64_t()> totalXP;
    std::function<std::string()> vendorId;
    std::function<std::string()> advertisingId;
    std::function<std::string()> appleId;
    // The player-data integer and player-record value events 3640 and 3644 carry.
    std::function<std::int64_t()> playerDataCounter;
    std::function<double()> playerRecordValue;
    std::function<std::int64_t()> buildNumber;
    std::function<bool()> contentOutdated;
    // Four rare-gem inventory statistics.
    std::function<std::vector<double>()> rareGemStatistics;
    std::function<bool()> usageSharing;
    // Which queued reports are session-close reports (none when empty).
    std::function<bool(const StructuredData& document)> isCloseReport;
    std::function<void(const std::string& key, const std::string& value)> setCrashReportKey;
    std::function<void(const std::string& category, const std::string& line)> supportLog;
    // The player-services tracking switch and the custom event itself.
    std::function<void(bool enabled)> setTrackingEnabled;
    std::function<void(int eventId, const std::vector<std::pair<int, std::string>>& slots)> trackCustomEvent;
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
