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

typedef void CURL;
typedef void CURLM;
struct curl_slist;

namespace Tavo {

class CurlHttpTransaction;

// The HTTP driver of the Linux shell, on libcurl. Transfers move on the
// driver's own network thread, which alone uses the curl multi handle: it makes
// it, adds, pauses, resumes and removes the transfers, performs them, waits on
// their sockets and closes them, and cleans the handle up when the driver goes.
// Other threads only hand it requests under the driver's lock (and wake it), so
// every socket of the driver is opened and closed on that one thread. A request
// progresses between frames and several run side by side; Update hands over what
// arrived and delivers every listener call from there, on the caller's thread,
// without the driver's lock held. A transfer whose received bytes wait
// undelivered past a bound pauses until Update has handed them on. The
// destructor stops the thread and lets every transfer go before it returns.
// Certificate and host-name checks are always on. One rule holds
// for every request: https, or plain http to this machine only; redirects
// only on the request's own origin (scheme, host and port), so no header,
// credential or body ever goes to another host; and each request kind's
// reply cap, total time-out and low-speed limit (HttpRequestLimits.h). The
// network status comes from the reachability monitor it is given.
class CurlHttpDriver : public IHttpDriver {
public:
    using LimitsTable = std::function<HttpRequestLimits(HttpRequestKind)>;
    // Told of each socket of a transfer as it is opened (true) and closed (false), on the thread
    // that does it (the network thread), with the driver's lock held: it must not call into the
    // driver.
    using SocketObserver = std::function<void(int socket, bool opened)>;

    // Takes the monitor over (null: the status stays NotDetermined). `limits` replaces the
    // limits of the request kinds (empty: DefaultHttpRequestLimits).
    explicit CurlHttpDriver(std::unique_ptr<IReachabilityMonitor> monitor, LimitsTable limits = {},
                            SocketObserver sockets = {});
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
    // Has the network thread add the transfer (its easy handle set up); false without one.
    bool StartTransfer(CurlHttpTransaction* transaction);
    // Fails the transaction (its address is refused) at the next update, not inside Start.
    void Refuse(CurlHttpTransaction* transaction);
    HttpRequestLimits LimitsFor(HttpRequestKind kind) const { return mLimits(kind); }
    // Ends the transfer: the network thread removes it from the multi handle (closing its
    // connection when the reply was not over).
    void StopTransfer(CurlHttpTransaction* transaction);
    // Has the network thread go on with a transfer that paused with bytes waiting.
    void ResumeTransfer(CurlHttpTransaction* transaction);
    // A transaction goes: true when its easy handle (and header list) is still in the multi
    // handle, in which case the network thread removes and frees them; false: the caller frees
    // them now.
    bool RetireTransfer(CurlHttpTransaction* transaction, CURL* easy, curl_slist* headers);
    // Gives the transfer's easy handle the driver's socket callbacks.
    void OwnSockets(CURL* easy);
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

    // Holds the driver's lock, under which curl's callbacks write and what they write is read,
    // and the requests to the network thread are handed over. The thread that holds it may take
    // it again. No driver: nothing to hold.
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
    // The network thread: makes the multi handle, carries out the requests handed to it,
    // performs the transfers and waits on their sockets (without the lock), and at the end
    // removes every transfer and cleans the handle up.
    void RunNetwork();
    // On the network thread, under the lock: the adds, removals, frees and resumes asked for.
    void CarryOutRequests();
    bool HasRequests() const;
    // On the network thread, under the lock: removes curl's finished transfers from the multi
    // handle and moves them (with their result codes) into mFinished.
    void CollectFinished();
    // Under the lock: wakes the network thread from its wait on the condition or the sockets.
    void Wake();
    // curl's socket callbacks of the driver's transfers.
    friend struct CurlDriverSockets;

    // The drivers alive in the process, for AllReachable.
    struct Registry {
        std::mutex mutex;
        std::set<const CurlHttpDriver*> drivers;
    };
    // Made on first use and never destroyed: a driver may be destroyed while the process's statics
    // go (one a thread or a static still holds at exit), and its destructor leaves the registry.
    // Its lock comes before a driver's.
    static Registry& Drivers();

    static inline std::atomic<int> sTransfersUnderway{0};
    static inline std::atomic<int64_t> sTransfersStarted{0};
    // Made and cleaned up by the network thread; the other threads only wake it.
    CURLM* mMulti = nullptr;
    std::unique_ptr<IReachabilityMonitor> mMonitor;
    NetworkStatus mStatus = NotDetermined;
    std::set<INetworkStatusListener*> mListeners;
    std::set<CurlHttpTransaction*> mRunning;
    std::set<CurlHttpTransaction*> mAll;
    std::set<CurlHttpTransaction*> mRefused;
    LimitsTable mLimits;
    const SocketObserver mSocketObserver;
    int mInCallbacks = 0;
    std::string mCertificateAuthorities;
    // Transfers curl has finished (and its result code) that Update has not told yet.
    std::vector<std::pair<CurlHttpTransaction*, int>> mFinished;
    // What the network thread is asked to do with easy handles, and the handles in the multi.
    std::vector<CURL*> mToAdd;
    std::vector<CURL*> mToRemove;
    std::vector<CURL*> mToResume;
    std::vector<std::pair<CURL*, curl_slist*>> mToFree;
    std::set<CURL*> mInMulti;

    // The driver's lock comes last: a caller may hold its own lock while it calls into the driver
    // or a transaction, and the driver never holds this one while it calls out (a listener, the
    // monitor; only the socket observer is told under it) nor while it waits on the sockets.
    mutable std::recursive_mutex mMutex;
    std::condition_variable_any mWork;
    bool mNetworkReady = false;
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
