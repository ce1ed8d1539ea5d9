/*
 * Decides when a return to the foreground begins a new play session, and reports each session id
 * at most once in a row. OnBackground stores a time, OnForeground measures the absence against it,
 * and a long enough one starts a session and leads into SendSessionStartReport. That method passes
 * its guards, remembers the session id, builds and submits one report through the metrics manager,
 * then sends three telemetry events. Game values are read through the context when needed, so a
 * new session must be started before its report is requested.
 */
#include "game/ads/metrics/SessionMetrics.h"

#include "game/ads/metrics/MetricsWrapper.h"
#include "game/net/MetricsManager.h"

#include <cstdio>
#include <ctime>

namespace Tavo {

namespace {

// The limit itself still counts as the same session: 600 seconds away changes nothing, 601 begins
// a new one.
constexpr double kNewSessionAfterSeconds = 600.0;

// The format must take exactly one double; "%lf" turns 3 into "3.000000". Text beyond 63
// characters is cut.
std::string printfText(const char* format, double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// UTC rather than local time, so the text doesn't depend on the device's time zone: 86400 gives
// "1970-01-02 00:00:00".
std::string utcText(std::int64_t seconds)
{
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm parts{};
    gmtime_r(&t, &parts);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &parts);
    return buffer;
}

std::pair<int, std::string> text(std::string value)
{
    return {kTrackingSlotText, std::move(value)};
}

} // namespace

void SessionMetrics::OnBackground()
{
    mBackgroundTime = ReadContext(mContext.now);
}

void SessionMetrics::OnForeground()
{
    // Until OnBackground has run, the stored time is 0 and the absence equals the whole time since
    // 1970, so the checks below decide.
    const double away = static_cast<double>(ReadContext(mContext.now) - mBackgroundTime);
    if (!ReadContext(mContext.firstSessionStarted))
        return;
    if (ReadContext(mContext.loginInProgress))
        return;
    if (away <= kNewSessionAfterSeconds)
        return;
    // The new id has to exist before the report, which returns early for an id equal to the last
    // one reported.
    mContext.startNewSession();
    SendSessionStartReport();
}

void SessionMetrics::SendSessionStartReport()
{
    // The report names the device, the vendor, the session and the player: nothing of it before
    // the player's usage-sharing consent. The session is still unreported then, so the next call
    // after the consent reports it.
    if (!ReadContext(mContext.usageSharing))
        return;
    const std::int64_t now = ReadContext(mContext.now);
    if (mContext.isCloseReport) {
        // A queued close report stamped at this second or later is taken out and the start is
        // dropped with it. A document without the time reads as 0 and stays queued. The session id
        // isn't remembered on this path.
        const bool removed = mMetrics.RemoveQueuedReports([&](const Report& report) {
            const StructuredData& document = report.GetDocument();
            return mContext.isCloseReport(document) && document.GetInt64("$.UnixTime", 0) >= now;
        });
        if (removed)
            return;
    }
    const std::string sessionId = ReadContext(mContext.sessionId);
    // The remembered id starts out empty, so an empty session id is also treated as already
    // reported.
    if (sessionId == mLastSessionId)
        return;
    mContext.setCrashReportKey("DeviceId", mMetrics.GetDeviceId());
    // A crash report names the session it happened in, to be found among the session's metrics.
    mContext.setCrashReportKey("SessionId", sessionId);
    mLastSessionId = sessionId;
    mContext.supportLog("SendSessionStartReport", "SessionStart");  // the support log is mailed: no id

    const std::string environment = ReadContext(mContext.environmentLabel);
    const std::string userId = ReadContext(mContext.userId);
    const std::int64_t purchases = ReadContext(mContext.purchaseCount);
    const std::string segment = MetricsSegment(purchases);
    const bool loggedIn = ReadContext(mContext.socialLoggedIn);
    const auto balance = [&](int currency) { return mContext.balance.CallOr(0, currency); };
    std::int64_t lastPlayed = ReadContext(mContext.lastForegroundTime);
    if (lastPlayed <= 0)
        lastPlayed = now;

    mMetrics.CreateSessionReport("SessionStart", "1.0");
    mMetrics.AddReportString("Environment", environment);
    mMetrics.AddReportString("OSVersion", ReadContext(mContext.osVersion));
    mMetrics.AddReportString("HardwareVersion", ReadContext(mContext.hardwareVersion));
    mMetrics.SetSnsUserId(userId);
    mMetrics.AddDeviceId("DeviceID");
    mMetrics.AddReportString("SessionID", sessionId);
    mMetrics.AddReportString("LastPlayed", utcText(lastPlayed));
    mMetrics.ReportInstalled(ReadContext(mContext.newUser));
    mMetrics.AddReportInt64("TransactionCount", purchases);
    mMetrics.AddReportString("Segment", purchases > 0 ? "Monetizer" : "NonMonetizer");
    mMetrics.AddReportInt64("CoinBalance", balance(0));
    mMetrics.AddCountry();
    mMetrics.AddReportString("Gender", "Unknown");
    mMetrics.AddReportInt64("BirthYear", -1);
    // -1 keeps "not logged in" apart from a logged-in player with 0 friends.
    mMetrics.AddReportInt64("NumFBFriends", loggedIn ? ReadContext(mContext.socialFriendCount) : -1);
    mMetrics.AddReportInt64("NumAppUserFriends", loggedIn ? ReadContext(mContext.playingFriendCount) : -1);
    mMetrics.AddReportInt64("TotalXP", ReadContext(mContext.hasPlayerRecord) ? ReadContext(mContext.totalXP) : -1);
    mMetrics.AddLaunchInfo();
    mMetrics.AddReportString("VendorID", ReadContext(mContext.vendorId));
    mMetrics.AddReportString("AdId", ReadContext(mContext.advertisingId));
    mMetrics.AddReportString("SourceSubtype3", ReadContext(mContext.sourceSubtype3));
    mMetrics.SubmitReport();

    sendTelemetry(segment, sessionId);
}

void SessionMetrics::sendTelemetry(const std::string& segment, const std::string& sessionId)
{
    const std::string deviceId = mMetrics.GetDeviceId();
    const std::string userId = ReadContext(mContext.userId);
    const double recordValue = ReadContext(mContext.hasPlayerRecord) ? ReadContext(mContext.playerRecordValue) : -1.0;
    const auto balance = [&](int currency) { return mContext.balance.CallOr(0, currency); };
    // Currency 0 comes last: balances 500, 20, 3 and 7 for currencies 0 to 3 give "20,3,7,500".
    // Four 64-bit numbers with their commas fit the buffer.
    char balances[128];
    std::snprintf(balances, sizeof balances, "%lld,%lld,%lld,%lld", static_cast<long long>(balance(1)),
                  static_cast<long long>(balance(2)), static_cast<long long>(balance(3)),
                  static_cast<long long>(balance(0)));

    // All three events fill ten slots and end with device, user and session id, so a slot's
    // position matters.
    trackEvent(3640, {text(segment), text(printfText("%lf", static_cast<double>(ReadContext(mContext.playerDataCounter)))),
                      text(ReadContext(mContext.environmentLabel)),
                      text(printfText("%lf", static_cast<double>(ReadContext(mContext.buildNumber)))),
                      text(ReadContext(mContext.contentOutdated) ? "OLD DLC" : "UPDATED DLC"),
                      text(printfText("%lf", recordValue)), text(balances), text(deviceId), text(userId),
                      text(sessionId)});

    // Guarantees four entries for the indexing below: {5, 2} becomes 5, 2, 0, 0, and extra entries
    // are dropped.
    std::vector<double> stats = ReadContext(mContext.rareGemStatistics);
    stats.resize(4, 0.0);
    trackEvent(3644, {text(printfText("%lf", stats[0])), text(printfText("%lf", stats[1])),
                      text(printfText("%lf", stats[2])), text(printfText("%lf", stats[3])),
                      {kTrackingSlotEmpty, ""}, text(printfText("%lf", recordValue)),
                      text(std::to_string(static_cast<long long>(balance(0)))), text(deviceId), text(userId),
                      text(sessionId)});

    const std::string appleId = ReadContext(mContext.appleId);
    trackEvent(4135, {text(appleId.empty() ? "NO" : "YES"), text(ReadContext(mContext.socialLoggedIn) ? "YES" : "NO"),
                      text(""), text(""), text(""), text(""), text(appleId), text(deviceId), text(userId),
                      text(sessionId)});
}

void SessionMetrics::trackEvent(int eventId, const std::vector<std::pair<int, std::string>>& slots)
{
    // Tracking is switched on before every event and isn't switched off again here.
    mContext.setTrackingEnabled(true);
    mContext.trackCustomEvent(eventId, slots);
}

} // namespace Tavo
