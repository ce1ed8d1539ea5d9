#pragma once

// Telemetry: sampled reports queued on the device and posted in batches to
// the metrics server, with per-type sampling probabilities ("throttles")
// fetched from the game server. Both requests go through the network service
// on the manager's own channel; the user value tells them apart (0 the
// throttle request, 1 a report batch). Main thread only.
//
// Every ending of a request reaches the manager: a cancelled throttle request
// or batch counts as a failure, so one cancel cannot stop telemetry for the
// rest of the run.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/app/HttpDriver.h"
#include "TavoAppFramework/app/MetricsReport.h"
#include "TavoAppFramework/app/NotificationManager.h"
#include "TavoAppFramework/reflection/data/StructuredData.h"
#include "game/net/NetworkServiceListener.h"

class TavoURL;

namespace Tavo {

class AppDriver;
class ExternalTrackingInterface;
class INetworkServiceManager;
class ISharedKeychainItem;

// Besides the network service it listens to the HTTP driver's network status
// (ListenToNetworkStatus) and to the notification manager, and its
// construction hooks it to the app driver's open-URL, became-active and
// entered-background events when an application exists; it leaves all of them
// when it goes.
class MetricsManager : public NetworkServiceListener,
                       public IHttpDriver::INetworkStatusListener,
                       public NotificationListener {
public:
    using TrackerFactory = std::function<std::unique_ptr<ExternalTrackingInterface>(const std::string& userId)>;

    static constexpr const char* kThrottlePath = "/iosUniversal/vantrellekruspWelk.php";
    static constexpr const char* kSchemaName = "WELK";
    static constexpr int64_t kThrottleIntervalSeconds = 301;
    static constexpr size_t kQueueLimit = 1000;
    static constexpr uint64_t kThrottleRequest = 0;
    static constexpr uint64_t kReportBatch = 1;

    MetricsManager();
    ~MetricsManager() override;

    // The application's one manager, made on first use. It is destroyed only
    // by DestroyInstance, which the application calls before the network
    // service goes (a batch in flight is cancelled on the service).
    static MetricsManager& GetInstance();
    static bool HasInstance();
    static void DestroyInstance();
    // The app came to the foreground: throttles are refreshed when due (a
    // success stamped in the future is pulled back to now) and the queue is sent.
    void OnAppBecameActive();

    // Stores both and registers the throttle reply schema with the service.
    void SetNetworkService(INetworkServiceManager* service, const std::string& channel);
    // The game server URL the throttle request goes to.
    void SetServerUrl(const std::string& url) { mServerUrl = url; }
    // The metrics server URL. Only https is accepted, except plain http to
    // this machine (and, in debug-tool builds, any http); false when refused.
    bool SetMetricsServerUrl(const std::string& url);
    const std::string& GetMetricsServerUrl() const { return mMetricsServerUrl; }
    static bool IsAcceptableMetricsUrl(const std::string& url);
    void SetClientVersion(const std::string& version) { mClientVersion = version; }
    // The clock in seconds since 1970 (default: the system clock).
    void SetClock(std::function<int64_t()> clock) { mClock = std::move(clock); }
    // The network status (0 not reachable); default: reachable.
    void SetNetworkStatusSource(std::function<int()> source) { mNetworkStatus = std::move(source); }

    // Base64 of SHA-256 over the 17-character request salt, a zero byte and
    // the device identifier; empty without an identifier. Also becomes the
    // "device_id" of every request.
    void MakeDeviceId(const std::string& deviceIdentifier);
    const std::string& GetDeviceId() const { return mDeviceId; }

    double GetSamplingKey() const { return mSamplingKey; }
    void SetSamplingKey(double key) { mSamplingKey = key; }
    // The throttles' "value" for the type (0.0 when listed without one), else
    // `defaultProbability`; a listed type also runs the throttle refresh check.
    double GetSamplingProbability(const std::string& type, double defaultProbability);
    bool IsSampledIn(const std::string& type, double defaultProbability)
    {
        return mSamplingKey < GetSamplingProbability(type, defaultProbability);
    }
    const StructuredData& GetThrottles() const { return mThrottles; }

    // Sends the throttle request when none is pending, the network is up and
    // 301 seconds have passed since the last success and the last failure.
    void CheckThrottleRefresh(bool appBecameActive = false);
    void RequestThrottles();
    bool IsThrottleRequestPending() const { return mThrottlePending; }

    // Queues a finished report (the queue takes it) and sends the queue.
    void SubmitReport(std::unique_ptr<Report> report);
    void SendQueuedReports();
    bool RemoveQueuedReports(const std::function<bool(const Report&)>& predicate);
    void OnNetworkStatusChanged(int status);
    // IHttpDriver::INetworkStatusListener
    void OnNetworkStatusChanged(IHttpDriver::NetworkStatus status) override
    {
        OnNetworkStatusChanged(static_cast<int>(status));
    }
    // NotificationListener: a start from a notification is a launch source.
    void OnLaunchRemoteNotification(const StructuredData& userInfo) override
    {
        OnLaunchedFromRemoteNotification(userInfo);
    }
    void OnLaunchLocalNotification(const StructuredData* userInfo) override
    {
        OnLaunchedFromLocalNotification(userInfo);
    }
    const ReportQueue& GetQueuedReports() const { return mQueue; }
    size_t GetBatchInFlightCount() const { return mInFlight.size(); }

    // Reads the shared keychain item: an 8-byte sampling key is taken; a
    // server address is taken only when it passes IsAcceptableMetricsUrl and
    // names the host of the address this app was configured with (or one
    // added with AddTrustedMetricsHost), since any app of the access group
    // can write the item. Unless both were taken, the item is written with
    // the current values.
    void ApplySharedKeychainItem(ISharedKeychainItem& item);
    // Another metrics host the shared item may name (compared without case).
    void AddTrustedMetricsHost(const std::string& host);
    // Stores the key, and in the shared item when one is available.
    void SetSamplingKey(double key, ISharedKeychainItem* item);

    // ---- reports (MetricsReports.cpp) ------------------------------------------
    // Header values of every report.
    void SetProductName(const std::string& name) { mProductName = name; }
    void SetPlatformName(const std::string& name) { mPlatformName = name; }
    // The app's own link scheme (its bundle identifier); compared without case.
    void SetAppUrlScheme(const std::string& scheme);
    // The display name of the current locale's country, for "Country".
    void SetCountrySource(std::function<std::string()> source) { mCountry = std::move(source); }
    // The outside attribution service told about finished reports (not owned; null: none).
    void SetAttributionTracker(ExternalTrackingInterface* tracker) { mTracker = tracker; }
    // How the platform makes its attribution tracker. A manager made while one
    // is set owns a tracker for "_DEFAULTUSER_" (the metrics reports set the real id).
    static void SetTrackerFactory(TrackerFactory factory);
    ExternalTrackingInterface* GetAttributionTracker() const { return mTracker; }
    // The social-network application id for the attribution tracker (nothing without one).
    void SetAttributionAppId(const std::string& id);
    // Listens to the driver's network status (a second call changes nothing);
    // a report batch goes out whenever the network comes up.
    void ListenToNetworkStatus(IHttpDriver* driver);
    // The state file: restores it when it exists, else writes a new one; the
    // background entry saves it again. Returns the restored version (0: new).
    uint32_t RestoreState(const std::string& path);
    // Reports are kept and sent only while enabled and the player's usage sharing is given
    // (UsageConsent); disabling drops the open report and the queued ones.
    void SetEnabled(bool enabled);
    bool IsEnabled() const { return mEnabled; }
    bool MaySend() const;

    // Report creation opens one report and returns its payload, or null when
    // it is not kept (not sampled in, or disabled). A sampled report is kept
    // only when the throttles name its type with a probability above the
    // sampling key; the other kinds are kept with probability 1.0. Opening a
    // report drops one still open. The "add" operations below do nothing
    // while no report is open, so callers need not test.
    StructuredData* CreateReport(const std::string& type, const std::string& version);
    StructuredData* CreateUnsampledReport(const std::string& type, const std::string& version);
    StructuredData* CreatePurchaseReport(const std::string& type, const std::string& version);
    StructuredData* CreateSessionReport(const std::string& type, const std::string& version);
    StructuredData* CreateFacebookConnectReport(const std::string& type, const std::string& version);
    StructuredData* CreateFacebookDisconnectReport(const std::string& type, const std::string& version);
    StructuredData* BeginReport(const std::string& type, const std::string& version, std::unique_ptr<Report> report,
                                double probability);
    bool HasOpenReport() const { return mOpenReport != nullptr; }
    void AddReportString(const std::string& name, const std::string& value);
    void AddReportDouble(const std::string& name, double value);
    void AddReportInt64(const std::string& name, int64_t value);
    void AddReportBool(const std::string& name, bool value);
    // The device id as a member, and as the report's own device id.
    void AddDeviceId(const std::string& name);
    // "SNSUserID", and the report's user id.
    void SetSnsUserId(const std::string& id);
    // "NewUser"; a session report also keeps the flag for the tracker.
    void ReportInstalled(bool installed);
    // "DollarAmount"; a purchase report also keeps amount and currency.
    void ReportPurchaseAmount(const std::string& currency, double amount);
    void AddCountry();
    // "LoggedIn" and "FBConn", both the value.
    void AddLoggedIn(bool loggedIn);
    // How this start came about: "LaunchType" ("Install", "Upgrade",
    // "Standard" for the first call of the process, "Foreground" after), the
    // launch source and "SKUCode" (false: no SKU code is ever set). The
    // bookkeeping runs whether or not a report is open.
    void AddLaunchInfo();
    // Finishes the open report onto the queue (if any), then sends the queue.
    void SubmitReport();

    // ---- launch source -----------------------------------------------------------
    // A link of the app's own scheme records its "st" and "sst1".."sst3"
    // parameters; true for it and for a social-network "authorize" link.
    bool HandleOpenUrl(const std::string& url);
    void OnLaunchedFromRemoteNotification(const StructuredData& data);
    // Without data the subtypes keep their values.
    void OnLaunchedFromLocalNotification(const StructuredData* data);
    // Clears the launch source and saves the state file (when a path is set).
    void OnAppEnteredBackground();
    void SetStatePath(const std::string& path) { mStatePath = path; }
    const std::string& GetLastClientVersion() const { return mLastClientVersion; }
    const std::string& GetLaunchSourceType() const { return mLaunchSource[0]; }

    // State file round trip (see MetricsStateFile.h).
    bool SaveState(const std::string& path);
    uint32_t LoadState(const std::string& path);

    // NetworkServiceListener
    void ServiceRequestValidated(StructuredData& reply, uint64_t userValue) override;
    void ServiceRequestCompleted(StructuredData& reply, uint64_t userValue) override;
    void ServiceRequestCompletedImage(std::unique_ptr<ImageLib::Image>& image, uint64_t userValue) override;
    void ServiceRequestCompletedRaw(Buffer& body, uint64_t userValue) override;
    void ServiceRequestFailed(StructuredData& error, uint64_t userValue) override;
    void ServiceRequestCancelled(uint64_t userValue) override;

    // The reply schema text registered as "WELK".
    static const char* GetThrottleSchemaText();

private:
    bool HandleOpenUrlEvent(const TavoURL& url);
    int64_t Now() const;
    bool NetworkUp() const;
    void ThrottleEnded(bool success, const StructuredData* reply, const char* message);
    void BatchEnded(bool delivered);
    void TrimQueue();

    INetworkServiceManager* mService = nullptr;
    std::string mChannel;
    std::string mServerUrl;
    std::string mMetricsServerUrl;
    std::vector<std::string> mTrustedMetricsHosts;  // lower case
    std::string mClientVersion = "-1";
    std::string mDeviceId;
    double mSamplingKey = 0.0;
    StructuredData mThrottles;
    int64_t mLastThrottleSuccess = 0;
    int64_t mLastThrottleFailure = 0;
    bool mThrottlePending = false;
    ReportQueue mQueue;
    ReportQueue mInFlight;
    std::unique_ptr<Report> mOpenReport;
    bool mEnabled = true;
    bool mColdStart = true;
    std::string mProductName = "VantrelleKrusp";
    std::string mPlatformName = "iOS";
    std::string mAppUrlScheme;  // lower case
    std::string mLastClientVersion;
    std::string mLaunchSource[4];  // type, then subtypes 1 to 3
    std::string mStatePath;
    std::function<std::string()> mCountry;
    ExternalTrackingInterface* mTracker = nullptr;
    std::unique_ptr<ExternalTrackingInterface> mOwnTracker;
    IHttpDriver* mStatusDriver = nullptr;
    AppDriver* mAppDriver = nullptr;
    NotificationManager* mNotifications = nullptr;
    std::function<int64_t()> mClock;
    std::function<int()> mNetworkStatus;
};

} // namespace Tavo
