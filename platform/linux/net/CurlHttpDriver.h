#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "TavoAppFramework/app/HttpDriver.h"

typedef void CURLM;

namespace Tavo {

class CurlHttpTransaction;

// The HTTP driver of the Linux shell, on libcurl. Transfers move on the
// driver's own network thread, which owns the curl multi handle between
// updates and waits on the transfers' sockets, so a request progresses
// between frames and several run side by side; Update hands over what arrived
// and delivers every listener call from there, on the caller's thread. A
// transfer whose received bytes wait undelivered past a bound pauses until
// Update has handed them on. The destructor stops the thread and lets every
// transfer go before it returns. Certificate and host-name checks are always on. One rule holds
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
    // Transfers started and not yet ended (answered, failed or stopped), over every driver of the
    // process: zero while none of its requests is on its way.
    static int TransfersUnderway() { return sTransfersUnderway.load(); }
    // Transfers started so far over every driver of the process (a redirect's next leg counts
    // too): a wait for quiet tells from two counts whether requests kept coming meanwhile.
    static int64_t TransfersStarted() { return sTransfersStarted.load(); }
    // The transfers underway over every driver of the process, "METHOD address (progress)" each
    // (the address without its query, which may carry a player's values; the progress says how
    // long it has run, how long nothing came, its status, its bytes and its connection's local
    // port), comma separated: what a wait for them names when it gives up.
    static std::string DescribeUnderway();
    // Whether no driver of the process has been told by its monitor that the network is lost
    // (an undetermined network counts as there). From the thread that updates them.
    static bool AllReachable();

    // Holds the driver's lock, under which the curl handles and everything curl's callbacks
    // write are used. Taking it wakes the network thread from its wait so that it lets go at
    // once; the thread that holds it may take it again. No driver: nothing to hold.
    class Lock {
    public:
        explicit Lock(const CurlHttpDriver* driver);
        ~Lock();
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        const CurlHttpDriver* mDriver;
    };

private:
    void OnStatus(NetworkStatus status);
    // The network thread: performs the running transfers and waits on their sockets.
    void RunNetwork();
    // Moves curl's finished transfers into mFinished (under the lock).
    void CollectFinished();

    // The drivers alive in the process, for AllReachable.
    struct Registry {
        std::mutex mutex;
        std::set<const CurlHttpDriver*> drivers;
    };
    // Made on first use and never destroyed: a driver may be destroyed while the process's statics
    // go (one a thread or a static still holds at exit), and its destructor leaves the registry.
    static Registry& Drivers();

    static inline std::atomic<int> sTransfersUnderway{0};
    static inline std::atomic<int64_t> sTransfersStarted{0};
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
    // Transfers curl has finished (and its result code) that Update has not told yet.
    std::vector<std::pair<CurlHttpTransaction*, int>> mFinished;

    mutable std::recursive_mutex mMutex;
    mutable std::atomic<std::thread::id> mOwner{};
    mutable int mDepth = 0;
    mutable std::atomic<int> mWaiting{0};
    std::condition_variable_any mWork;
    bool mStopping = false;
    std::thread mNetwork;
};

// A network status from the machine's interfaces: reachable while an
// interface other than loopback is up with an address, or, when the game server
// is the one on this machine (`loopbackServer`), while loopback is and, given the
// server's port, while that port takes a connection (a stopped server is a lost
// network, as for a player whose connection drops). Looks again at most every
// `pollMilliseconds` when polled.
class LinuxReachabilityMonitor : public IReachabilityMonitor {
public:
    explicit LinuxReachabilityMonitor(int pollMilliseconds = 2000, bool loopbackServer = false, int serverPort = 0)
        : mPollMilliseconds(pollMilliseconds), mLoopbackServer(loopbackServer), mServerPort(serverPort)
    {
    }
    void Start(std::function<void(IHttpDriver::NetworkStatus)> callback) override;
    void Stop() override { mCallback = nullptr; }
    void Poll() override;

    static IHttpDriver::NetworkStatus ReadStatus(bool countLoopback = false);
    // Whether a TCP connection to that port on 127.0.0.1 is taken (closed at once).
    static bool LoopbackPortAnswers(int port);

private:
    IHttpDriver::NetworkStatus CurrentStatus() const;

    std::function<void(IHttpDriver::NetworkStatus)> mCallback;
    int mPollMilliseconds;
    bool mLoopbackServer;
    int mServerPort;
    std::chrono::steady_clock::time_point mLastPoll;
};

// Creates the driver with the interface-watching monitor; with `loopbackServer`
// (the game server runs on this machine) loopback alone is a network.
std::unique_ptr<IHttpDriver> CreateCurlHttpDriver(bool loopbackServer = false, int serverPort = 0);

} // namespace Tavo
