#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <json/value.h>

#include "TavoAppFramework/app/HttpDriver.h"
#include "sdk/torvin/base/TorvinComponent.h"
#include "sdk/torvin/base/TorvinLog.h"
#include "sdk/torvin/base/TorvinRunLoop.h"
#include "sdk/torvin/network/TorvinNetworkConnection.h"
#include "sdk/torvin/network/TorvinNetworkReachability.h"

namespace QZ::Torvin {

enum TorvinNetworkStatus : int {
    kTorvinNetworkUnknown = 0,
    kTorvinNetworkNone = 1,
    kTorvinNetworkDead = 2,
    kTorvinNetworkOk = 3,
};

struct TorvinNetworkSettings {
    // Both given by the program's assembly (the OS layer's drivers). The HTTP driver is made on
    // the network thread, which alone uses it; without one every request fails.
    std::function<std::unique_ptr<Tavo::IHttpDriver>()> driverFactory;
    // The route watcher's monitor; without one the route is never heard of.
    std::function<std::unique_ptr<Tavo::IReachabilityMonitor>()> reachabilityFactory;
    // Endpoints whose answer to a HEAD proves the internet works; empty: the watcher's word is
    // taken without verification.
    std::string primaryPingUrl;
    std::string secondaryPingUrl;
    std::chrono::milliseconds firstVerificationTimeout{5000};
    std::chrono::milliseconds laterVerificationTimeout{30000};
    std::vector<std::chrono::milliseconds> pingIntervals{std::chrono::seconds(5), std::chrono::seconds(10),
                                                         std::chrono::seconds(30), std::chrono::seconds(60)};
};

// The network service: every HTTP exchange of the SDK runs on its one thread, and the
// completion callbacks come back on the owner's run loop. Beside the route watcher it verifies
// the internet with HEAD requests to ping endpoints and keeps a four-valued status; a change
// posts "torvin.notification.networkStatusChange" (on the owner's loop).
class TorvinNetworkImpl : public TorvinComponent, public TorvinLogSource {
public:
    static constexpr const char* kComponentId = "com.qz.torvin.network";
    static constexpr const char* kStatusChangeNotification = "torvin.notification.networkStatusChange";
    using Callback = TorvinNetworkConnection::Callback;

    TorvinNetworkImpl(TorvinNetworkSettings settings, TorvinRunLoop* ownerLoop);
    ~TorvinNetworkImpl() override;

    std::string getComponentId() const override { return kComponentId; }
    std::string getLogSourceTitle() const override { return "Network"; }
    void setup() override { startWork(); }
    void suspend() override;
    void resume() override;
    void cleanup() override { stopWork(); }

    // The connection reports its network-metrics event to the proxy when one is given, else to
    // the service's telemetry. `beforeStart` is called with the connection before it can start
    // (to install its header and progress callbacks in time).
    std::shared_ptr<TorvinNetworkConnection> sendRequest(std::shared_ptr<TorvinHttpRequest> request, Callback completion,
                                                         std::shared_ptr<TorvinConnectionTelemetry> telemetry = nullptr,
                                                         const Callback& beforeStart = nullptr);
    std::shared_ptr<TorvinNetworkConnection> sendGetRequest(const std::string& url, Callback completion);
    std::shared_ptr<TorvinNetworkConnection> sendPostRequest(const std::string& url, std::string body, Callback completion);
    void forceRedetectNetworkStatus();
    TorvinNetworkStatus getNetworkStatus() const;
    bool isNetworkWifi();
    static std::string stringFromTorvinNetworkStatus(int status);

    // URL utilities. Query values are percent-encoded, "&", "=", "+" and "#" included, so a
    // value can never add parameters of its own; a list value gives one pair per element.
    static std::optional<std::string> generateParameterString(const Json::Value& parameters);
    static std::optional<std::string> generateURL(const std::string& base, const Json::Value& parameters);
    // "url", "base_url", and with a query "params" (decoded) and "anchor".
    static std::map<std::string, Json::Value> parseURL(const std::string& url);
    static std::map<std::string, std::string> parseParameterString(const std::string& query);

    // ---- used by the connections ----------------------------------------------------------
    bool isNetworkThread() const;
    // Runs the work on the network thread (at once when called there or without a thread).
    void runOnNetworkThread(std::function<void()> work);
    void removeConnection(const TorvinNetworkConnection* connection);
    bool isRunning() const;
    // Where connections without a proxy report (the core's telemetry dispatch; held weakly).
    void setTelemetry(const std::shared_ptr<TorvinConnectionTelemetry>& telemetry);
    std::shared_ptr<TorvinConnectionTelemetry> telemetry() const;

    void startWork();
    void stopWork();

private:
    void mainWork();
    void detectLocked(bool force);
    void verifyReachabilityLocked(const std::string& url, std::chrono::milliseconds timeout);
    void onReachabilityVerification(const std::shared_ptr<TorvinNetworkConnection>& connection);
    void startPingLocked();
    void stopPingLocked();
    void setStatusLocked(TorvinNetworkStatus status);
    void startOnThreadLocked(const std::shared_ptr<TorvinNetworkConnection>& connection);

    TorvinNetworkSettings mSettings;
    TorvinRunLoop* mOwnerLoop;
    TorvinRunLoop mThreadLoop;
    mutable std::recursive_mutex mMutex;
    std::vector<std::shared_ptr<TorvinNetworkConnection>> mQueue;
    std::thread mThread;
    std::atomic<bool> mThreadUp{false};
    std::atomic<bool> mExit{false};
    std::thread::id mThreadId;
    Tavo::IHttpDriver* mDriver = nullptr;  // the network thread's, while it runs
    std::unique_ptr<TorvinNetworkReachability> mReachability;
    TorvinNetworkStatus mStatus = kTorvinNetworkUnknown;
    std::optional<TorvinRunLoop::TimerId> mPingTimer;
    std::shared_ptr<TorvinNetworkConnection> mDetection;
    bool mQuitting = false;
    unsigned mPingIndex = 0;
    int mDetectionState = 0;
    bool mObserving = false;
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
    std::weak_ptr<TorvinConnectionTelemetry> mTelemetry;
};

} // namespace QZ::Torvin
