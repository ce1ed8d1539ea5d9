#pragma once

#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "sdk/torvin/core/TorvinCppError.h"
#include "sdk/torvin/core/TorvinCppNetworkClientManager.h"

namespace QZ::Torvin::Base {

class TorvinCppHttpClient;

struct TorvinCppHttpRequest {
    enum Method : int32_t { GET = 0, HEAD = 1, POST = 2, PUT = 3, DELETE = 4, PATCH = 5 };
    // `options` flag: a download whose file is already there with the server's file time is
    // satisfied at the reply's header and the file is kept as it is.
    static constexpr int32_t kCompareFileTime = 2;

    TorvinCppHttpRequest(Method method, std::string url, std::function<void(TorvinCppHttpClient&)> completion)
        : url(std::move(url)), method(method), completionCallback(std::move(completion))
    {
    }

    std::string url;
    Method method;
    std::multimap<std::string, std::string> parameters;
    std::map<std::string, std::string> headers;
    // Sent by POST, PUT and PATCH.
    std::string body;
    bool continueOnSuspend = false;
    // Seconds for the whole exchange, redirects included, before it ends with 1007 (never more
    // than the transport's limit for player-services calls or downloads); a transfer that
    // stalls ends sooner by the transport's low-speed guard.
    int64_t timeout = 60;
    // 0: a redirect is the reply; n > 0: at most n are followed, only on the request's own
    // scheme, host and port (a redirect elsewhere ends the exchange with 1001), so no header or
    // body ever reaches another host.
    int64_t maxRedirects = 0;
    // Not empty: the body goes to this file instead of memory.
    std::string downloadPath;
    // Flags: kCompareFileTime.
    int32_t options = 0;
    std::function<void(TorvinCppHttpClient&, const std::map<std::string, std::string>&)> headersCallback;
    // Shown every byte not yet consumed; answers how many leading bytes it consumed.
    std::function<std::size_t(TorvinCppHttpClient&, const TorvinCppData&)> dataCallback;
    // Once, when the exchange fails, before the completion.
    std::function<void(TorvinCppHttpClient&, const TorvinCppError&)> errorCallback;
    // Once, whatever the outcome.
    std::function<void(TorvinCppHttpClient&)> completionCallback;
};

struct TorvinCppHttpResponse {
    std::string url;
    int64_t statusCode = 0;
    std::map<std::string, std::string> headers;
    uint64_t expectedSize = 0;
    uint64_t downloadedSize = 0;
    TorvinCppData data;
    TorvinCppError error;
};

// One HTTP exchange of the portable core. It ends exactly once: with the reply (any HTTP
// status), a transport failure (1001 bad address, 1003 unreachable host, 1007 time-out, 1010
// other), a cancel or the application's suspend (1005).
class TorvinCppHttpClient {
public:
    virtual ~TorvinCppHttpClient() = default;
    virtual const TorvinCppHttpRequest& getRequest() const = 0;
    virtual const TorvinCppHttpResponse& getResponse() const = 0;
    virtual bool isComplete() const = 0;
    // Not on the manager's work thread.
    virtual void wait() = 0;
    virtual void cancel() = 0;
};

// Lock order: the client's lock (mMutex) before the HTTP driver's. The setup, the transaction's
// release and the listener calls use the transaction with the client's lock held; the driver
// takes its own lock inside them and never holds it while it calls this listener.
class TorvinCppHttpClientImpl : public TorvinCppNetworkClientImpl, public TorvinCppHttpClient, public Tavo::IHttpListener {
public:
    explicit TorvinCppHttpClientImpl(TorvinCppHttpRequest request);
    ~TorvinCppHttpClientImpl() override;

    std::string getLogTitle() const override { return "HttpClient"; }
    bool setup(Tavo::IHttpDriver& driver) override;
    void onSuspend() override;
    void onRemoved() override;
    void onUnserved() override;

    const TorvinCppHttpRequest& getRequest() const override { return mRequest; }
    const TorvinCppHttpResponse& getResponse() const override { return mResponse; }
    bool isComplete() const override;
    void wait() override;
    void cancel() override;

    void OnTransactionResponse(Tavo::IHttpTransaction* transaction) override;
    void OnTransactionData(Tavo::IHttpTransaction* transaction, const void* bytes, long count) override;
    void OnTransactionComplete(Tavo::IHttpTransaction* transaction) override;
    void OnTransactionError(Tavo::IHttpTransaction* transaction) override;

    // The URL with the parameters: "?" and name=value pairs joined by "&" in name order (a name
    // given twice keeps its order), every byte but letters, digits and "-._~" percent-encoded;
    // one trailing "/" of the URL is dropped when parameters follow.
    static std::string fullUrl(const std::string& url, const std::multimap<std::string, std::string>& parameters);
    // The transport's failure as the portable core's code.
    static int codeForTransportError(long transportCode, const std::string& description);
    // The exchange's transcript as the log gets it at its start (the request) and its end (the
    // request and the response): a framed table of the method and address, the headers, the
    // payload and, at the end, the reply's address, status, headers, data and error. Bodies are
    // shown as styled JSON, as text or as Base64; the values of credential headers and members
    // are hidden.
    std::string requestLog(bool complete) const;

private:
    // Writes the transcript as one debug line, built only when the log keeps debug lines.
    void logRequest(bool complete) const;
    void finish();
    void finishWithError(int code, const std::string& reason);
    void releaseTransaction();

    TorvinCppHttpRequest mRequest;
    TorvinCppHttpResponse mResponse;
    int32_t mRequestId = 0;
    std::string mFullUrl;
    // Opens the download file (truncated); false when it cannot, the exchange then ended.
    bool openDownloadFile();
    // The download is satisfied by the file already there (kCompareFileTime).
    bool downloadAlreadyThere(Tavo::IHttpTransaction* transaction) const;

    std::FILE* mFile = nullptr;
    // kCompareFileTime: the existing file's size and modification time, read before anything
    // touches it; the file is opened only once the reply's header shows it must be fetched.
    bool mCompareFile = false;
    bool mHaveLocalFile = false;
    int64_t mLocalFileTime = -1;
    uint64_t mLocalFileSize = 0;
    // The server's file time, given to the downloaded file when kCompareFileTime is set.
    int64_t mServerFileTime = -1;
    Tavo::IHttpTransaction* mTransaction = nullptr;
    bool mComplete = false;
    std::condition_variable_any mCondition;
};

} // namespace QZ::Torvin::Base
