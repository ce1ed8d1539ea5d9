#include "sdk/torvin/network/TorvinNetworkConnection.h"

#include <atomic>
#include <cmath>
#include <filesystem>

#include "TavoAppFramework/app/PrivateFileDriver.h"
#include "sdk/torvin/network/TorvinNetwork.h"

namespace QZ::Torvin {

namespace {

// Logging ids run from 100 to 1000, then start at 100 again.
std::string NextLoggingId()
{
    static std::atomic<int> counter{100};
    int id = counter.load();
    while (!counter.compare_exchange_weak(id, id >= 1000 ? 100 : id + 1)) {
    }
    return std::to_string(id);
}

// curl's codes as the transaction reports them.
constexpr long kCurlCouldNotResolveHost = 6;
constexpr long kCurlCouldNotConnect = 7;
constexpr long kCurlTimedOut = 28;
constexpr long kCurlSendError = 55;
constexpr long kCurlReceiveError = 56;
constexpr long kCurlGotNothing = 52;
constexpr const char* kFrameworkTimeout = "com.vexlin.framework.ErrorDomain: 100";

} // namespace

TorvinNetworkConnection::TorvinNetworkConnection(TorvinNetworkImpl* manager, std::shared_ptr<TorvinHttpRequest> request,
                                                 TorvinRunLoop* callbackLoop, std::shared_ptr<TorvinConnectionTelemetry> telemetry)
    : mManager(manager), mRequest(std::move(request)), mCallbackLoop(callbackLoop), mLoggingId(NextLoggingId()),
      mTelemetry(std::move(telemetry))
{
    mResponse.url = mRequest->url();
}

TorvinNetworkConnection::~TorvinNetworkConnection() = default;

std::string TorvinNetworkConnection::loggableUrl(const std::string& url)
{
    std::string text = url.substr(0, url.find_first_of("?#"));
    const std::size_t scheme = text.find("://");
    const std::size_t hostStart = scheme == std::string::npos ? 0 : scheme + 3;
    const std::size_t hostEnd = text.find('/', hostStart);
    const std::size_t at = text.rfind('@', hostEnd == std::string::npos ? text.size() : hostEnd);
    if (at != std::string::npos && at >= hostStart)
        text.erase(hostStart, at + 1 - hostStart);
    if (text.size() < url.size() && url.find('?') != std::string::npos)
        text += "?<query>";
    return text;
}

std::map<std::string, std::string> TorvinNetworkConnection::operationalTelemetryEvent() const
{
    const std::string& url = mRequest->url();
    const std::string withoutFragment = url.substr(0, url.find('#'));
    const std::size_t queryStart = withoutFragment.find('?');
    const std::string beforeQuery = withoutFragment.substr(0, queryStart);
    const std::size_t schemeEnd = beforeQuery.find("://");
    const std::size_t authorityStart = schemeEnd == std::string::npos ? 0 : schemeEnd + 3;
    const std::size_t pathStart = std::min(beforeQuery.find('/', authorityStart), beforeQuery.size());
    std::string host = beforeQuery.substr(authorityStart, pathStart - authorityStart);
    host.erase(0, host.rfind('@') == std::string::npos ? 0 : host.rfind('@') + 1);
    host = host.substr(0, host.rfind(':') == std::string::npos || host.back() == ']' ? host.size() : host.rfind(':'));
    // The parameter names only.
    std::string query;
    if (queryStart != std::string::npos) {
        std::size_t at = queryStart + 1;
        while (at <= withoutFragment.size()) {
            std::size_t end = withoutFragment.find('&', at);
            if (end == std::string::npos)
                end = withoutFragment.size();
            const std::string pair = withoutFragment.substr(at, end - at);
            if (!pair.empty())
                query += (query.empty() ? "" : "&") + pair.substr(0, pair.find('='));
            at = end + 1;
        }
    }

    std::lock_guard<std::mutex> lock(mMutex);
    std::map<std::string, std::string> event{
        {"CONNECTIONID", mLoggingId},
        {"URL_ABSOLUTE", loggableUrl(beforeQuery)},
        {"URL_PROTOCOL", schemeEnd == std::string::npos ? "" : beforeQuery.substr(0, schemeEnd)},
        {"URL_HOST", host},
        {"URL_PATH", beforeQuery.substr(pathStart)},
        {"URL_QUERY", query},
        {"RESPONSE_TIME_MS",
         mStartTime ? std::to_string(std::lround(std::chrono::duration<double, std::milli>(
                                                      std::chrono::steady_clock::now() - *mStartTime)
                                                      .count()))
                    : "0"},
        {"HTTP_STATUS_CODE", std::to_string(mResponse.statusCode)},
        {"REQUEST_TIMED_OUT", mResponse.error && mResponse.error->code() == kTorvinErrorTimeout ? "true" : "false"}};
    if (mResponse.error) {
        event["TORVIN_ERROR_CODE"] = std::to_string(mResponse.error->code());
        event["TORVIN_ERROR_DOMAIN"] = mResponse.error->domain();
    }
    return event;
}

void TorvinNetworkConnection::logOperationalTelemetryResponse()
{
    std::shared_ptr<TorvinConnectionTelemetry> telemetry = mTelemetry;
    if (!telemetry && mManager)
        telemetry = mManager->telemetry();
    if (telemetry)
        telemetry->logConnectionEvent(*this, operationalTelemetryEvent());
}

TorvinHttpResponse TorvinNetworkConnection::response() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mResponse;
}

void TorvinNetworkConnection::setCompletionCallback(Callback callback)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mCompletion = std::move(callback);
}

void TorvinNetworkConnection::setHeaderCallback(Callback callback)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mHeaderCallback = std::move(callback);
}

void TorvinNetworkConnection::setProgressCallback(Callback callback)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mProgressCallback = std::move(callback);
}

void TorvinNetworkConnection::wait()
{
    std::unique_lock<std::mutex> lock(mMutex);
    mCompletedSignal.wait(lock, [this] { return mResponse.isCompleted; });
}

void TorvinNetworkConnection::cancel()
{
    std::weak_ptr<TorvinNetworkConnection> weak = weak_from_this();
    auto onCancel = [weak] {
        if (std::shared_ptr<TorvinNetworkConnection> self = weak.lock())
            self->failWithError(TorvinError::errorWithErrorCode(kTorvinErrorCancelled));
    };
    if (mManager && mManager->isRunning())
        mManager->runOnNetworkThread(onCancel);
    else
        onCancel();
}

void TorvinBackgroundNetworkConnection::cancelForAppSuspend()
{
    TorvinWrite(kTorvinLogAll, this, "cancelForAppSuspend called...");
}

void TorvinNetworkConnection::logRequest()
{
    if (TorvinLogImpl::getComponent().thresholdLevel() > kTorvinLogVerbose)
        return;
    // Header values and bodies carry credentials and player data: only their names and sizes
    // reach the log.
    std::string text = "REQUEST: " + std::string(TorvinHttpRequest::methodText(mRequest->method())) + " " +
                       loggableUrl(mRequest->url()) + "\n";
    for (const auto& [name, value] : mRequest->headers())
        text += "REQ HEADER: " + name + " (" + std::to_string(value.size()) + " chars)\n";
    if (mRequest->hasBasicAuth())
        text += "REQ HEADER: Authorization (basic credentials)\n";
    if (!mRequest->data().empty())
        text += "REQ BODY: " + std::to_string(mRequest->data().size()) + " bytes\n";
    TorvinWrite(kTorvinLogDebug, this,
                "\n>>>> CONNECTION ID " + mLoggingId + " BEGIN >>>>>>>>>>>>>>>>>>\n" + text +
                    "<<<< CONNECTION BEGIN <<<<<<<<<<<<<<<<<<<<<<<<<\n");
}

void TorvinNetworkConnection::logCommunication()
{
    if (TorvinLogImpl::getComponent().thresholdLevel() > kTorvinLogVerbose)
        return;
    std::string text = "\n>>>> CONNECTION ID " + mLoggingId + " FINISH >>>>\n";
    text += "RESP URL: " + loggableUrl(mResponse.url) + "\n";
    text += "RESP STATUS: " + std::to_string(mResponse.statusCode) + "\n";
    if (mResponse.error)
        text += "RESP ERROR: " + mResponse.error->description() + "\n";
    if (mResponse.data)
        text += "RESP BODY: " + std::to_string(mResponse.data->size()) + " bytes\n";
    text += "<<<< RESPONSE <<<< CONNECTION FINISH <<<<<<<<<<";
    TorvinWrite(kTorvinLogDebug, this, text);
}

void TorvinNetworkConnection::runOn(Tavo::IHttpDriver* driver, TorvinRunLoop* threadLoop)
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
        if (mFinished || mTransaction)
            return;
    }
    mThreadLoop = threadLoop;
    logRequest();
    Tavo::IHttpTransaction* transaction =
        driver ? driver->CreateTransaction(TorvinHttpRequest::methodText(mRequest->method()), mRequest->url(), 16384)
               : nullptr;
    if (!transaction) {
        failWithError(TorvinError::errorWithErrorCode(kTorvinErrorConnection, "Unexpected connection error"));
        return;
    }
    mTransaction = transaction;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mStartTime = std::chrono::steady_clock::now();
    }
    transaction->SetListener(this);
    transaction->SetRequestKind(Tavo::HttpRequestKind::PlayerServices);
    for (const auto& [name, value] : mRequest->headers())
        transaction->SetHeader(name, value);
    if (mRequest->hasBasicAuth())
        transaction->SetBasicAuth(mRequest->basicAuthUser(), mRequest->basicAuthPassword());
    if (!mRequest->data().empty())
        transaction->SetBody(mRequest->data().data(), mRequest->data().size());
    const double timeout = mRequest->timeout();
    if (timeout > 0) {
        // The transport's limit is whole seconds of silence; the watchdog ends the exchange at
        // the request's own time-out (plus 0.2 s) whatever the transport does.
        transaction->SetTimeout(static_cast<int>(std::ceil(timeout)));
        std::weak_ptr<TorvinNetworkConnection> weak = weak_from_this();
        mWatchdog = threadLoop->schedule(std::chrono::milliseconds(static_cast<int64_t>(timeout * 1000) + 200), [weak] {
            if (std::shared_ptr<TorvinNetworkConnection> self = weak.lock())
                self->failWithError(TorvinError::errorWithErrorCode(kTorvinErrorTimeout, "Network request timeout"));
        });
    }
    transaction->Start();
}

void TorvinNetworkConnection::OnTransactionResponse(Tavo::IHttpTransaction* transaction)
{
    const long status = transaction->GetStatusCode();
    const int64_t declared = std::max<int64_t>(0, transaction->GetContentLength());
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mResponse.statusCode = status;
        mResponse.expectedContentLength = transaction->GetContentLength();
        mResponse.downloadedContentLength = 0;
        mResponse.data = std::string();
    }
    if (status < 200 || status > 299)
        TorvinWrite(kTorvinLogDebug, this, "Request " + mLoggingId + " is responded with http status " + std::to_string(status));
    const bool head = mRequest->method() == kTorvinHead;
    if (declared > kMaxMemoryBody && mRequest->targetFilePath().empty() && !head) {
        failWithError(TorvinError::errorWithErrorCode(
            kTorvinErrorOversize,
            "Request " + mLoggingId + " is oversize, please provide a local file path to download it as file"));
        return;
    }
    Callback header;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        header = mHeaderCallback;
    }
    if (header)
        header(shared_from_this());
    if (!mRequest->targetFilePath().empty() && (status == 200 || status == 206) && !head) {
        const std::filesystem::path target(mRequest->targetFilePath());
        mTempPath = (target.parent_path() / ("." + target.filename().string() + ".part")).string();
        const std::string folder = target.parent_path().string();
        Tavo::PrivateStreamOptions options;
        options.mode = Tavo::PrivateStreamOptions::Replace;
        options.followLink = false;
        mFile = folder.empty() || Tavo::MakePrivateFolderThroughDriver(folder)
                    ? Tavo::OpenPrivateStream(mTempPath, options)
                    : nullptr;
        if (!mFile) {
            failWithError(TorvinError::errorWithErrorCode(kTorvinErrorUnexpected,
                                                          "Cannot create file handle for file " + mRequest->targetFilePath()));
        }
    }
}

bool TorvinNetworkConnection::writeBlock(bool all)
{
    if (!mFile || mPendingFileBytes.empty() || (!all && mPendingFileBytes.size() < kFileBlock))
        return true;
    const bool ok = mFile->Write(mPendingFileBytes.data(), mPendingFileBytes.size());
    mPendingFileBytes.clear();
    return ok;
}

void TorvinNetworkConnection::OnTransactionData(Tavo::IHttpTransaction*, const void* bytes, long count)
{
    if (count <= 0)
        return;
    const char* chars = static_cast<const char*>(bytes);
    bool tooBig = false;
    Callback progress;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mResponse.downloadedContentLength += count;
        if (mFile) {
            mPendingFileBytes.append(chars, static_cast<std::size_t>(count));
        } else if (mResponse.data) {
            // A body larger than declared is held to the same limit.
            tooBig = mRequest->targetFilePath().empty() &&
                     static_cast<int64_t>(mResponse.data->size()) + count > kMaxMemoryBody;
            if (!tooBig)
                mResponse.data->append(chars, static_cast<std::size_t>(count));
        }
        progress = mProgressCallback;
    }
    if (tooBig) {
        failWithError(TorvinError::errorWithErrorCode(
            kTorvinErrorOversize,
            "Request " + mLoggingId + " is oversize, please provide a local file path to download it as file"));
        return;
    }
    if (!writeBlock(false)) {
        failWithError(TorvinError::errorWithErrorCode(kTorvinErrorUnexpected, "Cannot write file " + mTempPath));
        return;
    }
    if (progress)
        progress(shared_from_this());
}

void TorvinNetworkConnection::OnTransactionComplete(Tavo::IHttpTransaction* transaction)
{
    const long status = transaction->GetStatusCode();
    if (mFile) {
        const bool written = writeBlock(true);
        const bool closed = mFile->Close();
        mFile.reset();
        std::error_code error;
        if (!written || !closed) {
            std::filesystem::remove(mTempPath, error);
            failWithError(TorvinError::errorWithErrorCode(kTorvinErrorUnexpected, "Cannot write file " + mTempPath));
            return;
        }
        std::filesystem::rename(mTempPath, mRequest->targetFilePath(), error);
        if (error) {
            std::filesystem::remove(mTempPath, error);
            failWithError(TorvinError::errorWithErrorCode(kTorvinErrorUnexpected,
                                                          "Cannot move download to " + mRequest->targetFilePath()));
            return;
        }
        std::lock_guard<std::mutex> lock(mMutex);
        mResponse.data.reset();
    }
    const bool download = !mRequest->targetFilePath().empty() && mRequest->method() != kTorvinHead;
    if (status == 200 || (status == 206 && download)) {
        finish();
        return;
    }
    finishWithError(TorvinError(nullptr, TorvinError::kHttpDomain, static_cast<int>(status),
                                "Request " + mLoggingId + " is responded with http status " + std::to_string(status) +
                                    " and url " + loggableUrl(mRequest->url())));
}

void TorvinNetworkConnection::OnTransactionError(Tavo::IHttpTransaction* transaction)
{
    const long code = transaction->GetErrorCode();
    const std::string description = transaction->GetErrorDescription();
    const auto cause = std::make_shared<TorvinError>(nullptr, "Transport", static_cast<int>(code), description);
    int torvinCode = kTorvinErrorConnection;
    std::string reason = "Unexpected connection error";
    if (code == kCurlTimedOut || description == kFrameworkTimeout) {
        torvinCode = kTorvinErrorTimeout;
        reason = "Network request timeout";
    } else if (code == kCurlCouldNotResolveHost || code == kCurlCouldNotConnect) {
        torvinCode = kTorvinErrorUnreachableHost;
        reason = "Network request failed for unreachable host";
    } else if (code == kCurlSendError || code == kCurlReceiveError) {
        torvinCode = kTorvinErrorNoNetwork;
        reason = "No network connection, network status " +
                 TorvinNetworkImpl::stringFromTorvinNetworkStatus(mManager ? mManager->getNetworkStatus() : 0);
    } else if (code == kCurlGotNothing) {
        torvinCode = kTorvinErrorBadServerResponse;
        reason = "Network request failed with bad server response";
    }
    finishWithError(TorvinError(cause, TorvinError::kDomain, torvinCode, reason));
}

void TorvinNetworkConnection::failWithError(const TorvinError& error)
{
    releaseTransaction();
    finishWithError(error);
}

void TorvinNetworkConnection::finishWithError(const TorvinError& error)
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
        if (mFinished) {
            TorvinWrite(kTorvinLogInfo, this, "Finished connection " + mLoggingId + " skipped an error " + error.description());
            return;
        }
        mResponse.error = error;
    }
    TorvinWrite(kTorvinLogWarn, this, "Running connection " + mLoggingId + " failed for error " + error.description());
    finish();
}

void TorvinNetworkConnection::releaseTransaction()
{
    if (mFile) {
        mFile.reset();
        std::error_code error;
        std::filesystem::remove(mTempPath, error);
    }
    if (mTransaction) {
        Tavo::IHttpTransaction* transaction = mTransaction;
        mTransaction = nullptr;
        transaction->SetListener(nullptr);
        transaction->Release();
    }
}

void TorvinNetworkConnection::abandon()
{
    failWithError(TorvinError::errorWithErrorCode(kTorvinErrorCancelled));
}

void TorvinNetworkConnection::finish()
{
    Callback completion;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        if (mFinished)
            return;
        mFinished = true;
        completion = std::move(mCompletion);
        mCompletion = nullptr;
    }
    if (mWatchdog && mThreadLoop)
        mThreadLoop->cancel(*mWatchdog);
    mWatchdog.reset();
    releaseTransaction();
    logCommunication();
    logOperationalTelemetryResponse();
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mResponse.isCompleted = true;
    }
    mCompletedSignal.notify_all();
    std::shared_ptr<TorvinNetworkConnection> self = shared_from_this();
    if (completion) {
        if (mCallbackLoop)
            mCallbackLoop->post([self, completion] { completion(self); });
        else
            completion(self);
    }
    if (mManager)
        mManager->removeConnection(this);
}

} // namespace QZ::Torvin
