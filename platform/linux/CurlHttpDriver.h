#pragma once

#include <chrono>
#include <functional>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "TavoAppFramework/app/HttpDriver.h"

typedef void CURLM;

namespace Tavo {

class CurlHttpTransaction;

// The HTTP driver of the Linux shell, on libcurl. Transfers run without
// threads: each Update advances every running transaction a little (never
// blocking) and delivers the listener calls from there, on the caller's
// thread. Certificate and host-name checks are always on. One rule holds
// for every request: https, or plain http to this machine only; redirects
// only on the request's own origin (scheme, host and port), so no header,
// credential or body ever goes to another host; and each request kind's
// reply cap, total time-out and low-speed limit (HttpRequestLimits.h). The
// network status comes from the reachability monitor it is given.
class CurlHttpDriver : public IHttpDriver {
public:
    using LimitsTable = std::function<HttpRequestLimits(HttpRequestKind)>;

    // Takes the monitor over (null: the status stays NotDetermined). `limits` replaces the
    // limits of the request kinds (empty: DefaultHttpRequestLimits).
    explicit CurlHttpDriver(std::unique_ptr<IReachabilityMonitor> monitor, LimitsTable limits = {});
    ~CurlHttpDriver() override;

    void Update() override;
    IHttpTransaction* CreateTransaction(const std::string& method, const std::string& url,
                                        std::size_t bufferSize) override;
    NetworkStatus GetNetworkStatus() const override { return mStatus; }
    void AddNetworkStatusListener(INetworkStatusListener* listener) override;
    void RemoveNetworkStatusListener(INetworkStatusListener* listener) override;

    // Trusts the certificate authorities in this PEM file instead of the system's (empty: the
    // system's again), for a deployment that runs its own authority. Checks stay on either way.
    void SetCertificateAuthorities(const std::string& pemFile) { mCertificateAuthorities = pemFile; }
    const std::string& GetCertificateAuthorities() const { return mCertificateAuthorities; }

    // ---- used by the transactions --------------------------------------------
    bool StartTransfer(CurlHttpTransaction* transaction);
    // Fails the transaction (its address is refused) at the next update, not inside Start.
    void Refuse(CurlHttpTransaction* transaction);
    HttpRequestLimits LimitsFor(HttpRequestKind kind) const { return mLimits(kind); }
    void StopTransfer(CurlHttpTransaction* transaction);
    void Forget(CurlHttpTransaction* transaction);
    bool InCallbacks() const { return mInCallbacks > 0; }

private:
    void OnStatus(NetworkStatus status);

    CURLM* mMulti = nullptr;
    std::unique_ptr<IReachabilityMonitor> mMonitor;
    NetworkStatus mStatus = NotDetermined;
    std::set<INetworkStatusListener*> mListeners;
    std::set<CurlHttpTransaction*> mRunning;
    std::set<CurlHttpTransaction*> mAll;
    std::set<CurlHttpTransaction*> mRefused;
    LimitsTable mLimits;
    int mInCallbacks = 0;
    std::string mCertificateAuthorities;
};

// A network status from the machine's interfaces: reachable while an
// interface other than loopback is up with an address, or, when the game server
// is the one on this machine (`loopbackServer`), while loopback is. Looks again
// at most every `pollMilliseconds` when polled.
class LinuxReachabilityMonitor : public IReachabilityMonitor {
public:
    explicit LinuxReachabilityMonitor(int pollMilliseconds = 2000, bool loopbackServer = false)
        : mPollMilliseconds(pollMilliseconds), mLoopbackServer(loopbackServer)
    {
    }
    void Start(std::function<void(IHttpDriver::NetworkStatus)> callback) override;
    void Stop() override { mCallback = nullptr; }
    void Poll() override;

    static IHttpDriver::NetworkStatus ReadStatus(bool countLoopback = false);

private:
    std::function<void(IHttpDriver::NetworkStatus)> mCallback;
    int mPollMilliseconds;
    bool mLoopbackServer;
    std::chrono::steady_clock::time_point mLastPoll;
};

// Creates the driver with the interface-watching monitor; with `loopbackServer`
// (the game server runs on this machine) loopback alone is a network.
std::unique_ptr<IHttpDriver> CreateCurlHttpDriver(bool loopbackServer = false);

} // namespace Tavo
