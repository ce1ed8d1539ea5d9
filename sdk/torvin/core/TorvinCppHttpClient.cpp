/*
 * Runs one HTTP request from start to finish over a driver's transaction. setup() prepares the
 * transaction and starts it; the driver's events then fill the response, with body bytes going
 * either to a memory buffer or to the download file. Success, failure, cancelling and suspension
 * all end in finish(), which takes effect once, guarded by mComplete. One recursive mutex covers
 * the state and stays held while the request's callbacks run, so a callback can call back into the
 * client on the same thread, while other threads wait.
 */
#include "sdk/torvin/core/TorvinCppHttpClient.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <climits>
#include <chrono>
#include <filesystem>
#include <memory>
#include <sstream>

#include <json/reader.h>
#include <json/writer.h>

#include "sdk/torvin/base/TorvinLog.h"
#include "sdk/torvin/core/BridgeConversions.h"
#include "sdk/torvin/core/TorvinCppPlatform.h"

namespace QZ::Torvin::Base {

namespace {

// Atomic because clients on different threads draw their ids from the same counter; the ids tell
// exchanges apart in the log.
std::atomic<int32_t> gNextRequestId{0};

const char* MethodWord(TorvinCppHttpRequest::Method method)
{
    switch (method) {
    case TorvinCppHttpRequest::HEAD: return "HEAD";
    case TorvinCppHttpRequest::POST: return "POST";
    case TorvinCppHttpRequest::PUT: return "PUT";
    case TorvinCppHttpRequest::DELETE: return "DELETE";
    case TorvinCppHttpRequest::PATCH: return "PATCH";
    default: return "GET";
    }
}

// Percent-encodes byte by byte everything but ASCII letters, digits and "-._~" (in the default C
// locale), so a space becomes %20 and a two-byte UTF-8 character becomes two escapes.
std::string Escape(const std::string& text)
{
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // The high four bits, then the low four: '/' is 0x2F, which gives '2' and 'F'. The
            // unsigned type of `c` keeps both indexes within 0 to 15.
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

// Transport failure codes of the platform's libcurl driver.
constexpr long kUnsupportedProtocol = 1;
constexpr long kMalformedUrl = 3;
constexpr long kCouldNotConnect = 7;
constexpr long kTimedOut = 28;
// The driver's own failures, as their descriptions name them: a time-out (inactivity or total),
// and an address it refuses to send to (plain http off this machine, a hidden host) or a
// redirect it refuses to follow (another host or scheme).
constexpr const char* kDriverTimeout = "com.vexlin.framework.ErrorDomain: 100";
constexpr const char* kDriverAddressRefused = "com.vexlin.framework.ErrorDomain: 102";
constexpr const char* kDriverRedirectRefused = "com.vexlin.framework.ErrorDomain: 103";

// Names whose values are credentials: the transcript shows that a value was there, never the
// value itself (a session, a token, a cookie or an API key in a log file is a key to the account).
bool IsSecretName(const std::string& name)
{
    // Lower-cased since header names ignore case; the words are then sought anywhere in the name,
    // so "Set-Cookie" and "X-Session-Id" both match.
    std::string lower;
    for (unsigned char c : name)
        lower += static_cast<char>(std::tolower(c));
    for (const char* word :
         {"authorization", "cookie", "session", "token", "secret", "password", "apikey", "api-key", "api_key"})
        if (lower.find(word) != std::string::npos)
            return true;
    return false;
}

constexpr const char* kHiddenValue = "<redacted>";

void HideSecretMembers(Json::Value& value)
{
    if (value.isObject()) {
        // getMemberNames() returns a list of its own, so members can be overwritten during the
        // loop. A secret name hides its whole value, even an object or array; other members are
        // searched at every depth.
        for (const std::string& name : value.getMemberNames()) {
            if (IsSecretName(name))
                value[name] = kHiddenValue;
            else
                HideSecretMembers(value[name]);
        }
    } else if (value.isArray()) {
        for (Json::Value& element : value)
            HideSecretMembers(element);
    }
}

// A body as the transcript shows it: JSON in its styled form, printable text as it is, anything
// else as Base64.
std::string FormattedBody(const std::string& bytes)
{
    Json::CharReaderBuilder builder;
    builder["collectComments"] = true;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value parsed;
    std::string errors;
    // Parsing builds a separate value, so hiding members changes the transcript only and leaves
    // the bytes sent or received as they are.
    if (!bytes.empty() && reader->parse(bytes.data(), bytes.data() + bytes.size(), &parsed, &errors)) {
        HideSecretMembers(parsed);
        Json::StreamWriterBuilder writer;
        writer["indentation"] = "   ";
        return Json::writeString(writer, parsed) + "\n";
    }
    // The cast matters: isprint and isspace are undefined for a negative char. An empty body
    // passes this test and is shown as empty text.
    const bool printable = std::all_of(bytes.begin(), bytes.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return std::isprint(byte) || std::isspace(byte);
    });
    if (printable)
        return bytes;
    return "Base64 Encoding of Binary Data :\n" +
           base64Encode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

void AppendHeaders(std::string& text, const std::map<std::string, std::string>& headers)
{
    text += "> HEADERS:\n";
    for (const auto& [name, value] : headers)
        text += ">     " + name + ": " + (IsSecretName(name) ? std::string(kHiddenValue) : value) + "\n";
}

} // namespace

TorvinCppHttpClientImpl::TorvinCppHttpClientImpl(TorvinCppHttpRequest request) : mRequest(std::move(request)) {}

// Closes a download file only if the client goes away before finish() has done so.
TorvinCppHttpClientImpl::~TorvinCppHttpClientImpl()
{
    if (mFile)
        std::fclose(mFile);
}

// Appends the parameters as a query, sorted by name with repeated names kept: "/list/" with b=2
// and a="x y" becomes "/list?a=x%20y&b=2". Without parameters the address comes back untouched,
// trailing slash included.
std::string TorvinCppHttpClientImpl::fullUrl(const std::string& url, const std::multimap<std::string, std::string>& parameters)
{
    if (parameters.empty())
        return url;
    std::string query;
    for (const auto& [name, value] : parameters)
        query += "&" + Escape(name) + "=" + Escape(value);
    // Each pair was added with a leading '&'; the first one turns into the '?'. There is at least
    // one pair here, so the index is valid.
    query[0] = '?';
    std::string base = url;
    if (!base.empty() && base.back() == '/')
        base.pop_back();
    return base + query;
}

// Maps a transport failure to the error table. The driver's own failures are recognised by their
// exact description, the others by number, and whatever matches nothing is reported as Connection.
int TorvinCppHttpClientImpl::codeForTransportError(long transportCode, const std::string& description)
{
    if (transportCode == kUnsupportedProtocol || transportCode == kMalformedUrl || description == kDriverAddressRefused ||
        description == kDriverRedirectRefused)
        return TorvinCppError::UnsupportedConnection;
    if (transportCode == kCouldNotConnect)
        return TorvinCppError::UnreachableHost;
    if (transportCode == kTimedOut || description == kDriverTimeout)
        return TorvinCppError::Timeout;
    return TorvinCppError::Connection;
}

// Returns true once the transaction has started. False means the request is already complete,
// either because it was cancelled earlier or because a failure here went through
// finishWithError(), so the caller has no error left to report. The lock is held past Start(), so
// events from another thread wait until setup is done.
bool TorvinCppHttpClientImpl::setup(Tavo::IHttpDriver& driver)
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    mRequestId = gNextRequestId++;
    if (mComplete)
        return false;
    if (!mRequest.downloadPath.empty()) {
        mCompareFile = (mRequest.options & TorvinCppHttpRequest::kCompareFileTime) != 0;
        std::error_code error;
        const std::filesystem::path path(mRequest.downloadPath);
        // Records the time and size of an existing file to compare with the server's reply. If
        // either cannot be read, mHaveLocalFile stays false and the request goes on as an ordinary
        // download.
        if (mCompareFile && std::filesystem::is_regular_file(path, error)) {
            const auto written = std::filesystem::last_write_time(path, error);
            const auto size = error ? 0 : std::filesystem::file_size(path, error);
            if (!error) {
                mHaveLocalFile = true;
                // The file clock may count from another epoch than the system clock; after
                // conversion the time is in whole seconds of system time, the same unit as the
                // server's file time.
                mLocalFileTime = std::chrono::duration_cast<std::chrono::seconds>(
                                     std::chrono::file_clock::to_sys(written).time_since_epoch())
                                     .count();
                mLocalFileSize = static_cast<uint64_t>(size);
            }
        }
        // Opening empties the file, so a local copy that may still be current is left closed until
        // the reply has been compared with it.
        if (!mHaveLocalFile && !openDownloadFile()) {
            return false;
        }
    }
    mFullUrl = fullUrl(mRequest.url, mRequest.parameters);
    mTransaction = driver.CreateTransaction(MethodWord(mRequest.method), mFullUrl, 0);
    if (!mTransaction) {
        finishWithError(TorvinCppError::Unexpected, "Cannot create an HTTP transaction");
        return false;
    }
    // The listener has to be in place before Start(), or the first events could be missed.
    mTransaction->SetListener(this);
    for (const auto& [name, value] : mRequest.headers)
        mTransaction->SetHeader(name, value);
    // Only these three methods pass the body on to the transaction; for them it is set even when
    // empty.
    const bool withBody = mRequest.method == TorvinCppHttpRequest::POST || mRequest.method == TorvinCppHttpRequest::PUT ||
                          mRequest.method == TorvinCppHttpRequest::PATCH;
    if (withBody)
        mTransaction->SetBody(mRequest.body.data(), mRequest.body.size());
    // The time-out bounds the whole exchange, not a silence: a server that trickles a byte now
    // and then cannot hold it open. Inactivity is left to the kind's low-speed guard.
    mTransaction->SetTimeout(0);
    // Clamped before narrowing to int: 3000000000 becomes 2147483647 and a negative value becomes
    // 0, where a bare cast could give a meaningless number.
    mTransaction->SetTotalTimeout(static_cast<int>(std::clamp<int64_t>(mRequest.timeout, 0, INT_MAX)));
    mTransaction->SetMaxRedirects(static_cast<int>(std::clamp<int64_t>(mRequest.maxRedirects, 0, INT_MAX)));
    // The driver caps the reply and bounds the whole exchange, whatever the server sends.
    mTransaction->SetRequestKind(mRequest.downloadPath.empty() ? Tavo::HttpRequestKind::PlayerServices
                                                               : Tavo::HttpRequestKind::ContentDownload);
    // Logged before Start(), so that the BEGIN entry comes ahead of anything the exchange itself
    // writes.
    logRequest(false);
    mTransaction->Start();
    return true;
}

// Detaches the listener before giving up the transaction, so that no later event reaches this
// client through it. Clearing the pointer makes a second call harmless. The lock is taken by the
// caller.
void TorvinCppHttpClientImpl::releaseTransaction()
{
    if (mTransaction) {
        mTransaction->SetListener(nullptr);
        mTransaction->Release();
        mTransaction = nullptr;
    }
}

// The transaction is let go here and not in finish(), which may be running inside one of that
// transaction's own events.
void TorvinCppHttpClientImpl::onRemoved()
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    releaseTransaction();
}

// Ends a request that got no driver, so that its callbacks run and threads in wait() are released.
void TorvinCppHttpClientImpl::onUnserved()
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (!mComplete)
        finishWithError(TorvinCppError::Unexpected, "No HTTP driver was given");
}

void TorvinCppHttpClientImpl::OnTransactionResponse(Tavo::IHttpTransaction* transaction)
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (mComplete)
        return;
    mResponse.statusCode = transaction->GetStatusCode();
    const int64_t length = transaction->GetContentLength();
    // An unknown (negative) length is stored as 0, so 0 does not prove that the body is empty.
    mResponse.expectedSize = length > 0 ? static_cast<uint64_t>(length) : 0;
    mResponse.headers.clear();
    for (const auto& [name, value] : transaction->GetResponseHeaders())
        mResponse.headers[name] = value;
    if (mRequest.headersCallback)
        mRequest.headersCallback(*this, mResponse.headers);
    // Tested again because the headers callback may have cancelled the request; carrying on would
    // reopen the download file of a finished request.
    if (mComplete)
        return;
    if (mCompareFile) {
        mServerFileTime = transaction->GetFileTime();
        if (downloadAlreadyThere(transaction)) {
            // The rest of the body is not read; the file stays as it was.
            finish();
            return;
        }
        // setup() left the existing file closed. It did not match the reply, so it is opened, and
        // thereby emptied, for the new body.
        if (!mFile && !openDownloadFile())
            return;
    }
    // Reserves memory only for a length within the driver's reply limit, so a huge announced
    // length cannot force a huge allocation. This only saves regrowth; the buffer grows as needed
    // without it.
    if (mRequest.downloadPath.empty() && length > 0 &&
        static_cast<uint64_t>(length) <= Tavo::DefaultHttpRequestLimits(Tavo::HttpRequestKind::PlayerServices).maxReplyBytes)
        mReceiveBuffer.reserve(static_cast<std::size_t>(length));
}

// Creates the file or empties an existing one. On failure the request has already been finished
// with an error when this returns false, so callers simply return.
bool TorvinCppHttpClientImpl::openDownloadFile()
{
    mFile = std::fopen(mRequest.downloadPath.c_str(), "w+b");
    if (!mFile)
        finishWithError(TorvinCppError::Unexpected, "Cannot create file handle for file " + mRequest.downloadPath);
    return mFile != nullptr;
}

bool TorvinCppHttpClientImpl::downloadAlreadyThere(Tavo::IHttpTransaction* transaction) const
{
    // Only a successful reply describes the file; the time must match, and so must the size
    // when the reply announces one, so a file cut short is fetched again.
    const long status = transaction->GetStatusCode();
    if (!mHaveLocalFile || status < 200 || status > 299 || mServerFileTime < 0 || mServerFileTime != mLocalFileTime)
        return false;
    // With equal times, a local file of 500 bytes against an announced 800 counts as incomplete
    // and is fetched again; if no length is announced, the matching time is enough.
    const int64_t length = transaction->GetContentLength();
    return length < 0 || static_cast<uint64_t>(length) == mLocalFileSize;
}

void TorvinCppHttpClientImpl::OnTransactionData(Tavo::IHttpTransaction*, const void* bytes, long count)
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (mComplete || count <= 0)
        return;
    // Normally the file is open by now, through setup() or the response event; this covers data
    // arriving while it is not.
    if (!mRequest.downloadPath.empty() && !mFile && !openDownloadFile())
        return;
    if (mFile) {
        // A short write, as on a full disk, ends the request at once; later data events then
        // return at the mComplete test.
        if (std::fwrite(bytes, 1, static_cast<std::size_t>(count), mFile) != static_cast<std::size_t>(count))
            finishWithError(TorvinCppError::Unexpected, "Cannot write to file " + mRequest.downloadPath);
        // Bytes written to a file are not counted in downloadedSize and do not reach the data
        // callback.
        return;
    }
    mResponse.downloadedSize += static_cast<uint64_t>(count);
    mReceiveBuffer.append(static_cast<const char*>(bytes), static_cast<std::size_t>(count));
    // The view points into the buffer, and append may move its storage, so it is rebuilt after
    // every change to the buffer.
    mResponse.data = {reinterpret_cast<const uint8_t*>(mReceiveBuffer.data()), mReceiveBuffer.size()};
    if (mRequest.dataCallback) {
        // The callback returns how many bytes it has used. Of 100 bytes with 60 used, 40 stay, and
        // 50 more make the next view 90 long. A result above the buffer's size counts as the whole
        // buffer.
        const std::size_t consumed = std::min(mRequest.dataCallback(*this, mResponse.data), mReceiveBuffer.size());
        if (consumed > 0) {
            mReceiveBuffer.erase(0, consumed);
            mResponse.data = {reinterpret_cast<const uint8_t*>(mReceiveBuffer.data()), mReceiveBuffer.size()};
        }
    }
}

// Ends an exchange the driver carried through. No error is set on account of the HTTP status, so a
// caller has to look at statusCode itself.
void TorvinCppHttpClientImpl::OnTransactionComplete(Tavo::IHttpTransaction* transaction)
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (mComplete)
        return;
    mResponse.url = transaction->GetUrl();
    mResponse.statusCode = transaction->GetStatusCode();
    // A download with an empty body still leaves its (empty) file.
    if (!mRequest.downloadPath.empty() && !mFile && !openDownloadFile())
        return;
    // Only a file that was written in this exchange, and for which the server gave a time, is
    // stamped; a negative time means none is known.
    const bool dated = mCompareFile && mFile && mServerFileTime >= 0;
    if (dated) {
        // Closed before the time is set, because flushing the remaining bytes afterwards would
        // change it again. The flush can fail too, and that is reported as a write error.
        if (std::fclose(mFile) != 0) {
            // Cleared first, since finish() closes mFile if it is set and would otherwise close
            // the same handle twice.
            mFile = nullptr;
            finishWithError(TorvinCppError::Unexpected, "Cannot write to file " + mRequest.downloadPath);
            return;
        }
        mFile = nullptr;
        // The file takes the server's time, so the next exchange can tell it is current.
        std::error_code error;
        // Failure to set the time goes into `error` and does not fail the download; at worst the
        // file is fetched again next time.
        std::filesystem::last_write_time(
            mRequest.downloadPath,
            std::chrono::file_clock::from_sys(std::chrono::sys_seconds(std::chrono::seconds(mServerFileTime))), error);
    }
    finish();
}

void TorvinCppHttpClientImpl::OnTransactionError(Tavo::IHttpTransaction* transaction)
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (mComplete)
        return;
    mResponse.url = transaction->GetUrl();
    mResponse.statusCode = transaction->GetStatusCode();
    const long code = transaction->GetErrorCode();
    const std::string description = transaction->GetErrorDescription();
    const std::string message = transaction->GetErrorMessage();
    TorvinWrite(kTorvinLogError, "HttpClient", "Transport error " + description + " : " + message);
    // Prefers the driver's message as the reason and falls back on the description when the
    // message is empty.
    finishWithError(codeForTransportError(code, description), message.empty() ? description : message);
}

// Stores the error, tells the error callback and then completes as usual, so a failed request gets
// its error callback first and its completion callback after. Does nothing once the request is
// complete, which lets a late cancel or driver error pass unnoticed.
void TorvinCppHttpClientImpl::finishWithError(int code, const std::string& reason)
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (mComplete)
        return;
    mResponse.error = TorvinCppError(code, reason);
    if (mRequest.errorCallback) {
        TorvinWrite(kTorvinLogInfo, "HttpClient", "finishWithError completed; callback triggered");
        mRequest.errorCallback(*this, mResponse.error);
    }
    finish();
}

void TorvinCppHttpClientImpl::finish()
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (mComplete)
        return;
    // Set before anything below runs, so that a call coming back from the manager or the
    // completion callback returns at once instead of finishing twice.
    mComplete = true;
    // shared_from_this() requires the client to be owned by a shared_ptr; every path that ends a
    // request relies on this.
    if (std::shared_ptr<TorvinCppNetworkClientManager> manager = TorvinCppNetworkClientManager::getComponent())
        manager->removeClient(shared_from_this());
    // Closed ahead of the completion callback, so the caller finds all the bytes flushed when it
    // opens the file there.
    if (mFile) {
        if (std::fclose(mFile) != 0)
            TorvinWrite(kTorvinLogError, "HttpClient", "Error closing file");
        mFile = nullptr;
    }
    // The final view holds only what the data callback left unused; after a download to a file it
    // is empty.
    mResponse.data = {reinterpret_cast<const uint8_t*>(mReceiveBuffer.data()), mReceiveBuffer.size()};
    logRequest(true);
    if (mRequest.completionCallback) {
        TorvinWrite(kTorvinLogInfo, "HttpClient", "finish completed; callback triggered");
        mRequest.completionCallback(*this);
    }
    // The lock is still held here, so a thread in wait() resumes only after the completion
    // callback has returned.
    mCondition.notify_all();
}

// Builds the transcript of the exchange: the request alone at the beginning, and request plus
// response at completion. Header values and JSON members with secret names appear hidden in both
// parts.
std::string TorvinCppHttpClientImpl::requestLog(bool complete) const
{
    std::lock_guard<std::recursive_mutex> lock(const_cast<std::recursive_mutex&>(mMutex));
    const std::string frame(60, '=');
    const std::string rule(60, '-');
    std::string text = "\n" + frame + "\n";
    text += "> REQUEST ID " + std::to_string(mRequestId) + (complete ? " COMPLETE" : " BEGIN") + "\n";
    text += std::string("> ") + MethodWord(mRequest.method) + " " + mFullUrl + "\n";
    AppendHeaders(text, mRequest.headers);
    if (!mRequest.body.empty())
        text += "> PAYLOAD:\n" + FormattedBody(mRequest.body) + "\n";
    if (complete) {
        text += rule + "\n> RESPONSE\n" + rule + "\n";
        text += "> URL: " + mResponse.url + "\n";
        text += "> STATUS: " + std::to_string(mResponse.statusCode) + "\n";
        AppendHeaders(text, mResponse.headers);
        text += "> DATA [Expected Size = " + std::to_string(mResponse.expectedSize) +
                " | Downloaded Size = " + std::to_string(mResponse.downloadedSize) + "]:\n";
        // Shows the bytes still in the buffer, which can be fewer than the downloaded size when a
        // data callback has used some.
        text += FormattedBody(mReceiveBuffer) + "\n";
        if (mResponse.error)
            text += "> ERROR: \n" + mResponse.error.toString() + "\n";
    }
    text += frame + "\n";
    return text;
}

void TorvinCppHttpClientImpl::logRequest(bool complete) const
{
    // Built only where the log keeps debug lines: an exchange costs nothing to log otherwise.
    if (Log::getThresholdLevel() > kTorvinLogDebug)
        return;
    Log::write(kTorvinLogDebug, "HttpClient", requestLog(complete));
}

bool TorvinCppHttpClientImpl::isComplete() const
{
    std::lock_guard<std::recursive_mutex> lock(const_cast<std::recursive_mutex&>(mMutex));
    return mComplete;
}

// Blocks until finish() has run; returns immediately if it already has. Must not be called from a
// callback of a request still in progress: waiting gives up only one level of the recursive lock,
// so the thread that would complete the request could not get in.
void TorvinCppHttpClientImpl::wait()
{
    std::unique_lock<std::recursive_mutex> lock(mMutex);
    mCondition.wait(lock, [this] { return mComplete; });
}

// Completes the request on the calling thread, callbacks included, before returning. After
// completion it has no effect.
void TorvinCppHttpClientImpl::cancel()
{
    finishWithError(TorvinCppError::Cancelled, "Operation cancelled by caller.");
}

void TorvinCppHttpClientImpl::onSuspend()
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    // Requests marked continueOnSuspend carry on; the others end with the same code as a caller's
    // cancel, and only the reason text tells the two apart.
    if (!mRequest.continueOnSuspend)
        finishWithError(TorvinCppError::Cancelled, "Operation canceled due to app suspend.");
}

} // namespace QZ::Torvin::Base
