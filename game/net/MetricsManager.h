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
#include <string>

#include "TavoAppFramework/app/MetricsReport.h"
#include "TavoAppFramework/reflection/StructuredData.h"
#include "game/net/NetworkServiceListener.h"

namespace Tavo {

class INetworkServiceManager;
class ISharedKeychainItem;

class MetricsManager : public NetworkServiceListener {
public:
    static constexpr const char* kThrottlePath = "/iosUniversal/vantrellekruspWelk.php";
    static constexpr const char* kSchemaName = "WELK";
    static constexpr int64_t kThrottleIntervalSeconds = 301;
    static constexpr size_t kQueueLimit = 1000;
    static constexpr uint64_t kThrottleRequest = 0;
    static constexpr uint64_t kReportBatch = 1;

    MetricsManager();
    ~MetricsManager() override;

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
    const ReportQueue& GetQueuedReports() const { return mQueue; }
    size_t GetBatchInFlightCount() const { return mInFlight.size(); }

    // Reads the shared keychain item: an 8-byte sampling key is taken; a
    // server address is taken only when it passes IsAcceptableMetricsUrl,
    // since any app of the access group can write it. Unless both were
    // taken, the item is written with the current values.
    void ApplySharedKeychainItem(ISharedKeychainItem& item);
    // Stores the key, and in the shared item when one is available.
    void SetSamplingKey(double key, ISharedKeychainItem* item);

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
    int64_t Now() const;
    bool NetworkUp() const;
    void ThrottleEnded(bool success, const StructuredData* reply, const char* message);
    void BatchEnded(bool delivered);
    void TrimQueue();

    INetworkServiceManager* mService = nullptr;
    std::string mChannel;
    std::string mServerUrl;
    std::string mMetricsServerUrl;
    std::string mClientVersion = "-1";
    std::string mDeviceId;
    double mSamplingKey = 0.0;
    StructuredData mThrottles;
    int64_t mLastThrottleSuccess = 0;
    int64_t mLastThrottleFailure = 0;
    bool mThrottlePending = false;
    ReportQueue mQueue;
    ReportQueue mInFlight;
    std::function<int64_t()> mClock;
    std::function<int()> mNetworkStatus;
};

} // namespace Tavo
