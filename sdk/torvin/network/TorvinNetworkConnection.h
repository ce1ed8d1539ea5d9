#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "TavoAppFramework/app/HttpDriver.h"
#include "TavoAppFramework/app/PrivateFileDriver.h"
#include "sdk/torvin/base/TorvinLog.h"
#include "sdk/torvin/base/TorvinRunLoop.h"
#include "sdk/torvin/network/TorvinHttpRecords.h"

namespace QZ::Torvin {

class TorvinNetworkImpl;
class TorvinNetworkConnection;

// Where a finished connection reports its network-metrics event: the telemetry dispatch, or a
// caller's proxy that adds fields of its own before handing the event on.
class TorvinConnectionTelemetry {
public:
    virtual ~TorvinConnectionTelemetry() = default;
    virtual void logConnectionEvent(const TorvinNetworkConnection& connection, std::map<std::string, std::string> event) = 0;
};

// One HTTP exchange of the network service, carried by a framework HTTP transaction on the
// network thread. The completion callback is called once, on the run loop the connection was
// given (the owner's), with the finished connection. Bodies above 1 MiB must go to a target
// file (else 1004); a final status other than 200 (206 for downloads) ends with an "HttpError".
class TorvinNetworkConnection : public Tavo::IHttpListener,
                                public TorvinLogSource,
                                public std::enable_shared_from_this<TorvinNetworkConnection> {
public:
    using Callback = std::function<void(const std::shared_ptr<TorvinNetworkConnection>&)>;
    static constexpr int64_t kMaxMemoryBody = 1048576;
    static constexpr std::size_t kFileBlock = 65536;

    // Without a telemetry proxy the event goes to the network service's dispatch, if it has one.
    TorvinNetworkConnection(TorvinNetworkImpl* manager, std::shared_ptr<TorvinHttpRequest> request,
                            TorvinRunLoop* callbackLoop, std::shared_ptr<TorvinConnectionTelemetry> telemetry = nullptr);
    ~TorvinNetworkConnection() override;
    std::string getLogSourceTitle() const override { return "Network"; }

    const TorvinHttpRequest& request() const { return *mRequest; }
    TorvinHttpResponse response() const;
    const std::string& loggingId() const { return mLoggingId; }
    void setCompletionCallback(Callback callback);
    void setHeaderCallback(Callback callback);
    void setProgressCallback(Callback callback);

    // Blocks until the exchange has ended. Not on the network thread, and not on the thread
    // that runs the callback loop when the caller also needs its callback first.
    void wait();
    // Any thread: ends the exchange with 1005 on the network thread.
    void cancel();
    // A plain connection is cancelled when the application is suspended.
    virtual void cancelForAppSuspend() { cancel(); }

    // ---- network service side ------------------------------------------------------------
    // Network thread: starts the exchange on the driver.
    virtual void runOn(Tavo::IHttpDriver* driver, TorvinRunLoop* threadLoop);
    // Ends the exchange with the error at once (also before it started).
    void failWithError(const TorvinError& error);
    // Network thread, when the service stops: drops the transaction without a callback turn.
    void abandon();

    // Tavo::IHttpListener (network thread, from the driver's update).
    void OnTransactionResponse(Tavo::IHttpTransaction* transaction) override;
    void OnTransactionData(Tavo::IHttpTransaction* transaction, const void* bytes, long count) override;
    void OnTransactionComplete(Tavo::IHttpTransaction* transaction) override;
    void OnTransactionError(Tavo::IHttpTransaction* transaction) override;

    // The URL as the log may show it: no user information, no query.
    static std::string loggableUrl(const std::string& url);
    // The network-metrics event of a finished exchange: "CONNECTIONID", the URL's parts
    // ("URL_ABSOLUTE", "URL_PROTOCOL", "URL_HOST", "URL_PATH", "URL_QUERY"), "RESPONSE_TIME_MS",
    // "HTTP_STATUS_CODE", "REQUEST_TIMED_OUT" and, after a failure, "TORVIN_ERROR_CODE" and
    // "TORVIN_ERROR_DOMAIN". Query values and user information stay out: they can carry ids and
    // credentials, and the events are handed to other components.
    std::map<std::string, std::string> operationalTelemetryEvent() const;

protected:
    virtual void finish();

private:
    void finishWithError(const TorvinError& error);
    void releaseTransaction();
    void logRequest();
    void logCommunication();
    void logOperationalTelemetryResponse();
    bool writeBlock(bool all);

    TorvinNetworkImpl* mManager;
    std::shared_ptr<TorvinHttpRequest> mRequest;
    TorvinRunLoop* mCallbackLoop;
    TorvinRunLoop* mThreadLoop = nullptr;
    std::string mLoggingId;
    mutable std::mutex mMutex;
    std::condition_variable mCompletedSignal;
    TorvinHttpResponse mResponse;
    bool mFinished = false;
    Callback mCompletion;
    Callback mHeaderCallback;
    Callback mProgressCallback;
    Tavo::IHttpTransaction* mTransaction = nullptr;
    std::optional<TorvinRunLoop::TimerId> mWatchdog;
    std::unique_ptr<Tavo::IPrivateFileStream> mFile;
    std::string mTempPath;
    std::string mPendingFileBytes;
    std::shared_ptr<TorvinConnectionTelemetry> mTelemetry;
    std::optional<std::chrono::steady_clock::time_point> mStartTime;
};

// A connection that keeps going when the application is suspended.
class TorvinBackgroundNetworkConnection : public TorvinNetworkConnection {
public:
    using TorvinNetworkConnection::TorvinNetworkConnection;
    void cancelForAppSuspend() override;
};

} // namespace QZ::Torvin
