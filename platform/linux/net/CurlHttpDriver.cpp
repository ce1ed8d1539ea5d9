#include "platform/linux/net/CurlHttpDriver.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <curl/curl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <optional>

#include "TavoAppFramework/core/FormatString.h"
#include "TavoAppFramework/core/StringUtils.h"
#include "TavoAppFramework/core/WebAddress.h"

namespace Tavo {

namespace {

constexpr const char* kFrameworkErrorDomain = "com.vexlin.framework.ErrorDomain";
constexpr const char* kCurlErrorDomain = "curl";
constexpr long kTimeoutErrorCode = 100;
constexpr long kTooLargeErrorCode = 101;
constexpr long kAddressRefusedErrorCode = 102;
constexpr long kRedirectRefusedErrorCode = 103;
constexpr long kNoStatusErrorCode = 104;
constexpr long kMaxRedirects = 10;
constexpr std::size_t kMinBufferSize = 256;
// Received bytes a transfer may hold undelivered before it pauses until the next update.
constexpr std::size_t kMaxPendingBytes = std::size_t{4} << 20;
// The longest the network thread waits on the sockets before it looks at curl's timers again.
constexpr int kPollMilliseconds = 250;

bool CurlGlobalReady()
{
    static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return ready;
}

std::string TrimUrlText(const std::string& text)
{
    const char* blanks = " \t\r\n";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return std::string();
    const std::size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

bool HeaderNameEquals(const std::string& a, const std::string& b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

// One request on an easy handle. Listener calls come only from the driver's
// Update, never with the driver's lock held; curl's callbacks run on the network
// thread, always under the driver's lock, and what they write is read under it
// too (the listener is told from a copy taken under it).
class CurlHttpTransaction : public IHttpTransaction {
public:
    CurlHttpTransaction(CurlHttpDriver* driver, const std::string& method, const std::string& url,
                        std::size_t bufferSize)
        : mDriver(driver), mMethod(UppercaseString(method)), mUrl(TrimUrlText(url)),
          mBufferSize(std::max(bufferSize, kMinBufferSize))
    {
        mEasy = curl_easy_init();
    }

    ~CurlHttpTransaction() override
    {
        // A handle still in the multi handle is the network thread's to remove and free.
        if (mDriver && mDriver->RetireTransfer(this, mEasy, mHeaderList))
            return;
        if (mEasy)
            curl_easy_cleanup(mEasy);
        if (mHeaderList)
            curl_slist_free_all(mHeaderList);
    }

    void SetListener(IHttpListener* listener) override { mListener = listener; }
    void SetUserData(void* userData) override { mUserData = userData; }

    void SetHeader(const std::string& name, const std::string& value) override
    {
        // Header texts can't carry line breaks into the request.
        if (name.empty() || name.find_first_of("\r\n:") != std::string::npos ||
            value.find_first_of("\r\n") != std::string::npos)
            return;
        for (auto& header : mHeaders) {
            if (HeaderNameEquals(header.first, name)) {
                header.second = value;
                return;
            }
        }
        mHeaders.emplace_back(name, value);
    }

    void SetBody(const void* bytes, std::size_t length) override
    {
        mBody.assign(static_cast<const char*>(bytes), length);
        mHasBody = true;
    }

    void SetTimeout(int seconds) override { mTimeoutSeconds = seconds > 0 ? seconds : 0; }
    void SetTotalTimeout(int seconds) override { mTotalSeconds = seconds > 0 ? seconds : 0; }
    void SetMaxRedirects(int count) override { mMaxRedirects = std::clamp<long>(count, 0, kMaxRedirects); }
    void SetRequestKind(HttpRequestKind kind) override { mKind = kind; }
    void SetSlackCerts(bool slack) override { mSlackCerts = slack; }

    void SetBasicAuth(const std::string& user, const std::string& password) override
    {
        mUser = user;
        mPassword = password;
        mHasAuth = true;
    }

    void Start() override;
    void Release() override;

    std::string GetUrl() const override { return mUrl; }
    const std::string& GetMethod() const { return mMethod; }
    void* GetUserData() const override { return mUserData; }
    long GetStatusCode() const override
    {
        const CurlHttpDriver::Lock lock(mDriver);
        return mHeaderDelivered || mDone ? mStatusCode : 0;
    }
    std::string GetStatusLine() const override
    {
        const CurlHttpDriver::Lock lock(mDriver);
        return mHeaderDelivered || mDone ? mStatusLine : std::string();
    }

    int64_t GetContentLength() const override
    {
        const std::string text = GetResponseHeader("Content-Length");
        // 18 digits always fit in 63 bits.
        if (text.empty() || text.size() > 18)
            return -1;
        for (char c : text)
            if (!std::isdigit(static_cast<unsigned char>(c)))
                return -1;
        return std::stoll(text);
    }

    int64_t GetFileTime() const override
    {
        const std::string text = GetResponseHeader("Last-Modified");
        if (text.empty())
            return -1;
        const time_t time = curl_getdate(text.c_str(), nullptr);
        return time < 0 ? -1 : static_cast<int64_t>(time);
    }

    std::vector<std::pair<std::string, std::string>> GetResponseHeaders() const override
    {
        const CurlHttpDriver::Lock lock(mDriver);
        return mResponseHeaders;
    }
    std::string GetResponseHeader(const std::string& name) const override
    {
        const CurlHttpDriver::Lock lock(mDriver);
        if (!(mHeaderDelivered || mDone))
            return std::string();
        for (const auto& header : mResponseHeaders)
            if (HeaderNameEquals(header.first, name))
                return header.second;
        return std::string();
    }

    std::string GetSerializedRequest() const override
    {
        std::string text = mMethod + " " + mUrl + " HTTP/1.1\r\n";
        for (const auto& header : mHeaders)
            text += header.first + ": " + header.second + "\r\n";
        if (mHasAuth)
            text += "Authorization: Basic <hidden>\r\n";
        text += "\r\n";
        text += mBody;
        return text;
    }

    std::string GetErrorMessage() const override
    {
        if (mErrorDomain.empty())
            return std::string();
        if (mErrorDomain == kCurlErrorDomain &&
            (mErrorCode == CURLE_RECV_ERROR || mErrorCode == CURLE_SEND_ERROR))
            return "The connection failed because the network connection was lost.";
        return mErrorText;
    }

    long GetErrorCode() const override { return mErrorDomain == kCurlErrorDomain ? mErrorCode : 0; }

    std::string GetErrorDescription() const override
    {
        if (mErrorDomain.empty())
            return std::string();
        return mErrorDomain + ": " + std::to_string(mErrorCode);
    }

    // ---- driver side ------------------------------------------------------------
    CURL* GetEasy() const { return mEasy; }

    // Lets a transfer that paused with bytes waiting go on once they have been handed over.
    void ResumeIfDrained()
    {
        const CurlHttpDriver::Lock lock(mDriver);
        if (mPaused && mPending.empty() && mRunning && mDriver) {
            mPaused = false;
            mDriver->ResumeTransfer(this);
        }
    }
    bool IsReleased() const { return mReleased; }
    void DetachDriver() { mDriver = nullptr; }

    // How far the transfer has got by `now`, for a wait that names what it waited for: how long
    // since it started and since anything came, the reply's status (0: none yet), the bytes
    // received and the local port of its connection (0: none yet), which the server's view of
    // its connections can be matched with. Under the driver's lock.
    std::string DescribeProgress(std::chrono::steady_clock::time_point now) const
    {
        const auto seconds = [now](std::chrono::steady_clock::time_point since) {
            return FormatString("%.1f", std::chrono::duration<double>(now - since).count());
        };
        long port = 0;
        curl_easy_getinfo(mEasy, CURLINFO_LOCAL_PORT, &port);
        return "for " + seconds(mStartedAt) + " s, quiet " + seconds(mLastActivity) + " s, status " +
               std::to_string(mStatusCode) + ", " + std::to_string(mReceived) + " bytes, port " + std::to_string(port) +
               (mPaused ? ", paused" : "");
    }

    // Inactivity and total time-outs: true when the transaction has just failed by one.
    bool CheckTimeout(std::chrono::steady_clock::time_point now)
    {
        if (!mRunning)
            return false;
        bool idle = false;
        {
            const CurlHttpDriver::Lock lock(mDriver);
            idle = mTimeoutSeconds > 0 && now - mLastActivity >= std::chrono::seconds(mTimeoutSeconds);
        }
        const bool overall = now - mStartedAt >= std::chrono::seconds(mLimits.totalSeconds);
        if (!idle && !overall)
            return false;
        Fail(kFrameworkErrorDomain, kTimeoutErrorCode, "HTTP transaction timed out.");
        return true;
    }

    // A request refused before it was sent (its address), told from the driver's update.
    void FailRefused()
    {
        if (!mReleased)
            Fail(kFrameworkErrorDomain, kAddressRefusedErrorCode,
                 "The address is refused: https only, or http to this machine.");
    }

    // Delivers the body chunks curl handed over since the last call.
    void DeliverPending()
    {
        std::string pending;
        bool header = false;
        {
            const CurlHttpDriver::Lock lock(mDriver);
            if (mPending.empty())
                return;
            // Bytes without a status line read (no HTTP, or a status that is no number) are
            // nobody's reply: a listener hears a body only after the header it belongs to.
            if (!HasStatus()) {
                mPending.clear();
                return;
            }
            header = TakeHeader();
            pending.swap(mPending);
        }
        if (header && mListener)
            mListener->OnTransactionResponse(this);
        for (std::size_t offset = 0; offset < pending.size() && !mReleased; offset += mBufferSize) {
            const std::size_t count = std::min(mBufferSize, pending.size() - offset);
            mReadBuffer.assign(pending.data() + offset, count);
            if (mListener)
                mListener->OnTransactionData(this, mReadBuffer.data(), static_cast<long>(count));
        }
    }

    void Finish(CURLcode result)
    {
        DeliverPending();
        if (mReleased)
            return;
        mRunning = false;
        if (mDriver)
            mDriver->StopTransfer(this);
        // Curl is done with the transfer; what its callbacks wrote is read under the lock and
        // the listener hears of it after.
        bool tooLarge = false, redirect = false, hasStatus = false, header = false;
        std::string curlError;
        {
            const CurlHttpDriver::Lock lock(mDriver);
            tooLarge = mTooLarge;
            redirect = IsRedirect();
            hasStatus = HasStatus();
            curlError = mCurlError;
            if (result == CURLE_OK && !tooLarge && !redirect && hasStatus) {
                mDone = true;
                header = TakeHeader();
            }
        }
        if (tooLarge) {
            Fail(kFrameworkErrorDomain, kTooLargeErrorCode, "The reply is larger than this request allows.");
            return;
        }
        if (result == CURLE_OK && redirect) {
            FollowRedirect();
            return;
        }
        if (result == CURLE_OK && !hasStatus) {
            Fail(kFrameworkErrorDomain, kNoStatusErrorCode, "The reply has no readable status line.");
            return;
        }
        if (result == CURLE_OK) {
            if (header && mListener)
                mListener->OnTransactionResponse(this);
            if (!mReleased && mListener)
                mListener->OnTransactionComplete(this);
            return;
        }
        Fail(kCurlErrorDomain, result, !curlError.empty() ? curlError : curl_easy_strerror(result));
    }

private:
    static size_t WriteCallback(char* data, size_t size, size_t count, void* self)
    {
        auto* t = static_cast<CurlHttpTransaction*>(self);
        const size_t bytes = size * count;
        if (t->mPending.size() >= kMaxPendingBytes && !t->IsRedirect()) {
            // Curl hands the same bytes again once the transfer goes on.
            t->mPaused = true;
            return CURL_WRITEFUNC_PAUSE;
        }
        t->mLastActivity = std::chrono::steady_clock::now();
        t->mReceived += bytes;
        if (t->mReceived > t->mLimits.maxReplyBytes) {
            // Stops the transfer: nothing past the cap is kept.
            t->mTooLarge = true;
            return 0;
        }
        // A redirect's own body is nobody's reply.
        if (!t->IsRedirect())
            t->mPending.append(data, bytes);
        return bytes;
    }

    // Whether the reply's status line gave a three-digit status.
    bool HasStatus() const { return mStatusCode >= 100 && mStatusCode <= 999; }

    // A response that sends the request elsewhere (its Location is followed or refused). With
    // no redirects to follow, it is the reply itself.
    bool IsRedirect() const
    {
        const long s = mStatusCode;
        if (mMaxRedirects == 0)
            return false;
        if (s != 301 && s != 302 && s != 303 && s != 307 && s != 308)
            return false;
        for (const auto& header : mResponseHeaders)
            if (HeaderNameEquals(header.first, "Location") && !header.second.empty())
                return true;
        return false;
    }

    void FollowRedirect();
    void ApplyMethodAndBody();

    static size_t HeaderCallback(char* data, size_t size, size_t count, void* self)
    {
        auto* t = static_cast<CurlHttpTransaction*>(self);
        const size_t bytes = size * count;
        std::string line(data, bytes);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        t->mLastActivity = std::chrono::steady_clock::now();
        if (line.compare(0, 5, "HTTP/") == 0) {
            // A new response (after a redirect or an interim reply): its
            // header replaces the previous one.
            t->mStatusLine = line;
            t->mResponseHeaders.clear();
            const std::size_t space = line.find(' ');
            t->mStatusCode = space == std::string::npos ? 0 : std::atol(line.c_str() + space + 1);
        } else if (const std::size_t colon = line.find(':'); colon != std::string::npos) {
            std::string value = line.substr(colon + 1);
            const std::size_t first = value.find_first_not_of(" \t");
            value = first == std::string::npos ? std::string() : value.substr(first);
            // A declared length over the cap ends the request before any of its body is read.
            if (HeaderNameEquals(line.substr(0, colon), "Content-Length") && !value.empty() && value.size() <= 18 &&
                value.find_first_not_of("0123456789") == std::string::npos &&
                std::stoull(value) > t->mLimits.maxReplyBytes) {
                t->mTooLarge = true;
                return 0;
            }
            t->mResponseHeaders.emplace_back(line.substr(0, colon), value);
        }
        return bytes;
    }

    // Under the driver's lock: whether the reply's header is now to be told (once).
    bool TakeHeader()
    {
        if (mHeaderDelivered || !HasStatus() || IsRedirect())
            return false;
        mHeaderDelivered = true;
        return true;
    }

    void Fail(const char* domain, long code, const std::string& text)
    {
        mRunning = false;
        if (mDriver)
            mDriver->StopTransfer(this);
        mErrorDomain = domain;
        mErrorCode = code;
        mErrorText = text;
        if (!mReleased && mListener)
            mListener->OnTransactionError(this);
    }

    CurlHttpDriver* mDriver;
    IHttpListener* mListener = nullptr;
    void* mUserData = nullptr;
    std::string mMethod;
    std::string mUrl;
    std::size_t mBufferSize;
    CURL* mEasy = nullptr;
    curl_slist* mHeaderList = nullptr;
    std::vector<std::pair<std::string, std::string>> mHeaders;
    std::string mBody;
    bool mHasBody = false;
    int mTimeoutSeconds = 30;
    int mTotalSeconds = 0;
    long mMaxRedirects = kMaxRedirects;
    HttpRequestKind mKind = HttpRequestKind::ServerCall;
    HttpRequestLimits mLimits{};
    std::chrono::steady_clock::time_point mStartedAt;
    uint64_t mReceived = 0;
    bool mTooLarge = false;
    int mRedirects = 0;
    std::optional<WebAddress> mAddress;
    bool mSlackCerts = false;
    std::string mUser, mPassword;
    bool mHasAuth = false;

    bool mRunning = false;
    bool mDone = false;
    bool mReleased = false;
    bool mHeaderDelivered = false;
    bool mPaused = false;
    std::chrono::steady_clock::time_point mLastActivity;
    std::string mPending;
    std::string mReadBuffer;
    long mStatusCode = 0;
    std::string mStatusLine;
    std::vector<std::pair<std::string, std::string>> mResponseHeaders;
    std::string mErrorDomain;
    long mErrorCode = 0;
    std::string mErrorText;
    char mCurlError[CURL_ERROR_SIZE] = {};
};

void CurlHttpTransaction::Start()
{
    if (mRunning || mDone || !mEasy || !mDriver || mStartedAt != std::chrono::steady_clock::time_point())
        return;
    mLimits = mDriver->LimitsFor(mKind);
    if (mTotalSeconds > 0)
        mLimits.totalSeconds = std::min(mLimits.totalSeconds, mTotalSeconds);
    mStartedAt = std::chrono::steady_clock::now();
    mLastActivity = mStartedAt;
    mAddress = ParseWebAddress(mUrl);
    if (!mAddress || !mAddress->IsSecureOrLoopback()) {
        // Plain http off this machine, or an address that could be read as two hosts.
        mDriver->Refuse(this);
        return;
    }
    CURL* e = mEasy;
    curl_easy_setopt(e, CURLOPT_URL, mUrl.c_str());
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, mCurlError);
    curl_easy_setopt(e, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    // Certificates and host names are always checked, whatever SetSlackCerts said.
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    if (!mDriver->GetCertificateAuthorities().empty())
        curl_easy_setopt(e, CURLOPT_CAINFO, mDriver->GetCertificateAuthorities().c_str());
    // Redirects are followed here, not by curl: only on the request's own origin (scheme, host
    // and port), so its headers, credentials and body never reach another host.
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(mLimits.maxReplyBytes));
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, mLimits.lowSpeedBytesPerSecond);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, static_cast<long>(mLimits.lowSpeedSeconds));
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &CurlHttpTransaction::WriteCallback);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &CurlHttpTransaction::HeaderCallback);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(e, CURLOPT_PRIVATE, this);
    mDriver->OwnSockets(e);
    // A connection that is not made in time is a stalled request too: a request without an
    // inactivity time-out (a content download) gives it its kind's low-speed window, not curl's
    // five minutes, so a server whose connections go unanswered frees the slot and the retry.
    const int connectSeconds = mTimeoutSeconds > 0 ? mTimeoutSeconds : mLimits.lowSpeedSeconds;
    if (connectSeconds > 0)
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, static_cast<long>(connectSeconds));
    ApplyMethodAndBody();
    if (mHasAuth) {
        // Sent to the request's own origin only: redirects never leave it.
        curl_easy_setopt(e, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
        curl_easy_setopt(e, CURLOPT_USERNAME, mUser.c_str());
        curl_easy_setopt(e, CURLOPT_PASSWORD, mPassword.c_str());
    }
    if (mHeaderList) {
        curl_slist_free_all(mHeaderList);
        mHeaderList = nullptr;
    }
    for (const auto& header : mHeaders)
        mHeaderList = curl_slist_append(mHeaderList, (header.first + ": " + header.second).c_str());
    mHeaderList = curl_slist_append(mHeaderList, "Expect:");
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, mHeaderList);

    mRunning = mDriver->StartTransfer(this);
}

void CurlHttpTransaction::ApplyMethodAndBody()
{
    CURL* e = mEasy;
    curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, nullptr);
    if (mMethod == "GET" && !mHasBody) {
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    } else if (mMethod == "HEAD") {
        curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
    } else {
        if (mMethod == "POST" || mHasBody) {
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(mBody.size()));
            curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, mBody.c_str());
        }
        if (mMethod != "POST")
            curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, mMethod.c_str());
    }
    // The total time-out, redirects included, bounds curl's own clock as well as the update's.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        mStartedAt + std::chrono::seconds(mLimits.totalSeconds) - std::chrono::steady_clock::now());
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max<long long>(left.count(), 1)));
}

void CurlHttpTransaction::FollowRedirect()
{
    char* location = nullptr;
    curl_easy_getinfo(mEasy, CURLINFO_REDIRECT_URL, &location);
    const std::string target = location ? location : "";
    const std::optional<WebAddress> next = ParseWebAddress(target);
    if (!next || !mAddress || !next->SameOrigin(*mAddress) || ++mRedirects > mMaxRedirects) {
        Fail(kFrameworkErrorDomain, kRedirectRefusedErrorCode,
             "The reply redirects to another host, another scheme or too often; not followed.");
        return;
    }
    // 301, 302 and 303 turn a request with a body into a GET, as browsers do; 307 and 308 keep
    // the method and the body (on the same origin only).
    if (mStatusCode == 303 || ((mStatusCode == 301 || mStatusCode == 302) && mMethod != "GET" && mMethod != "HEAD")) {
        mMethod = "GET";
        mBody.clear();
        mHasBody = false;
        curl_easy_setopt(mEasy, CURLOPT_POSTFIELDS, nullptr);
    }
    mUrl = target;
    {
        // The handle is out of the multi handle; the getters may still read from another thread.
        const CurlHttpDriver::Lock lock(mDriver);
        mPaused = false;
        mStatusCode = 0;
        mStatusLine.clear();
        mResponseHeaders.clear();
        mReceived = 0;
        mPending.clear();
    }
    curl_easy_setopt(mEasy, CURLOPT_URL, mUrl.c_str());
    ApplyMethodAndBody();
    mRunning = mDriver && mDriver->StartTransfer(this);
    if (!mRunning)
        Fail(kFrameworkErrorDomain, kRedirectRefusedErrorCode, "The redirect could not be started.");
}

void CurlHttpTransaction::Release()
{
    {
        const CurlHttpDriver::Lock lock(mDriver);
        if (mReleased)
            return;
        mReleased = true;
        mRunning = false;
        if (mDriver) {
            mDriver->StopTransfer(this);
            if (mDriver->InCallbacks()) {
                // Deleted by the driver once its update's listener calls have returned.
                return;
            }
            mDriver->Forget(this);
        }
    }
    delete this;
}

// ---- driver ----------------------------------------------------------------------------

CurlHttpDriver::Registry& CurlHttpDriver::Drivers()
{
    static Registry* const registry = new Registry;
    return *registry;
}

bool CurlHttpDriver::AllReachable()
{
    Registry& registry = Drivers();
    std::lock_guard<std::mutex> lock(registry.mutex);
    return std::all_of(registry.drivers.begin(), registry.drivers.end(),
                       [](const CurlHttpDriver* driver) { return driver->mStatus != NotReachable; });
}

std::string CurlHttpDriver::DescribeUnderway()
{
    Registry& registry = Drivers();
    std::lock_guard<std::mutex> lock(registry.mutex);
    const auto now = std::chrono::steady_clock::now();
    std::string text;
    for (const CurlHttpDriver* driver : registry.drivers) {
        Lock held(driver);
        for (const CurlHttpTransaction* transaction : driver->mRunning) {
            const std::string url = transaction->GetUrl();
            text += (text.empty() ? "" : ", ") + transaction->GetMethod() + " " + url.substr(0, url.find('?')) + " (" +
                    transaction->DescribeProgress(now) + ")";
        }
    }
    return text;
}

// The driver's sockets: opened and closed by curl on the network thread, and not inherited by a
// process the program starts.
struct CurlDriverSockets {
    static curl_socket_t Open(void* self, curlsocktype, curl_sockaddr* address)
    {
        const int socket = ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
        if (socket < 0)
            return CURL_SOCKET_BAD;
        const auto* driver = static_cast<const CurlHttpDriver*>(self);
        if (driver->mSocketObserver)
            driver->mSocketObserver(socket, true);
        return socket;
    }
    static int Close(void* self, curl_socket_t socket)
    {
        const auto* driver = static_cast<const CurlHttpDriver*>(self);
        if (driver->mSocketObserver)
            driver->mSocketObserver(socket, false);
        return ::close(socket);
    }
};

CurlHttpDriver::CurlHttpDriver(std::unique_ptr<IReachabilityMonitor> monitor, LimitsTable limits,
                               SocketObserver sockets)
    : mMonitor(std::move(monitor)), mLimits(limits ? std::move(limits) : LimitsTable(&DefaultHttpRequestLimits)),
      mSocketObserver(std::move(sockets))
{
    {
        Registry& registry = Drivers();
        std::lock_guard<std::mutex> lock(registry.mutex);
        registry.drivers.insert(this);
    }
    if (CurlGlobalReady()) {
        mNetwork = std::thread([this] { RunNetwork(); });
        std::unique_lock<std::recursive_mutex> lock(mMutex);
        mWork.wait(lock, [this] { return mNetworkReady; });
        if (!mMulti) {
            lock.unlock();
            mNetwork.join();
        }
    }
    if (mMonitor)
        mMonitor->Start([this](NetworkStatus status) { OnStatus(status); });
}

CurlHttpDriver::~CurlHttpDriver()
{
    {
        Registry& registry = Drivers();
        std::lock_guard<std::mutex> lock(registry.mutex);
        registry.drivers.erase(this);
    }
    if (mMonitor)
        mMonitor->Stop();
    if (mNetwork.joinable()) {
        {
            Lock lock(this);
            mStopping = true;
            Wake();
        }
        mNetwork.join();
    }
    // The network thread has removed every transfer and closed the connections: the handles
    // left are the transactions' own.
    for (CurlHttpTransaction* t : mAll) {
        StopTransfer(t);
        t->DetachDriver();
        if (t->IsReleased())
            delete t;
    }
    mAll.clear();
    mListeners.clear();
}

CurlHttpDriver::Lock::Lock(const CurlHttpDriver* driver) : mDriver(driver)
{
    if (driver)
        driver->mMutex.lock();
}

CurlHttpDriver::Lock::~Lock()
{
    if (mDriver)
        mDriver->mMutex.unlock();
}

void CurlHttpDriver::Wake()
{
    mWork.notify_all();
    if (mMulti)
        curl_multi_wakeup(mMulti);
}

void CurlHttpDriver::RunNetwork()
{
    std::unique_lock<std::recursive_mutex> lock(mMutex);
    mMulti = curl_multi_init();
    mNetworkReady = true;
    mWork.notify_all();
    if (!mMulti)
        return;
    for (;;) {
        CarryOutRequests();
        if (mStopping)
            break;
        if (mInMulti.empty()) {
            mWork.wait(lock, [this] { return mStopping || HasRequests(); });
            continue;
        }
        int stillRunning = 0;
        curl_multi_perform(mMulti, &stillRunning);
        CollectFinished();
        // The wait needs no lock: the other threads hand requests over under it and wake the
        // wait, and touch no socket themselves.
        lock.unlock();
        curl_multi_poll(mMulti, nullptr, 0, kPollMilliseconds, nullptr);
        lock.lock();
    }
    for (CURL* easy : mInMulti)
        curl_multi_remove_handle(mMulti, easy);
    mInMulti.clear();
    // Closes the connections curl keeps and its wake-up sockets, here where they were used.
    curl_multi_cleanup(mMulti);
    mMulti = nullptr;
}

bool CurlHttpDriver::HasRequests() const
{
    return !mToAdd.empty() || !mToRemove.empty() || !mToResume.empty() || !mToFree.empty();
}

void CurlHttpDriver::CarryOutRequests()
{
    for (CURL* easy : mToRemove)
        if (mInMulti.erase(easy))
            curl_multi_remove_handle(mMulti, easy);
    mToRemove.clear();
    for (const auto& [easy, headers] : mToFree) {
        if (mInMulti.erase(easy))
            curl_multi_remove_handle(mMulti, easy);
        curl_easy_cleanup(easy);
        if (headers)
            curl_slist_free_all(headers);
    }
    mToFree.clear();
    // A driver that stops starts nothing more; the transactions still own their handles.
    for (CURL* easy : mToAdd) {
        if (mStopping)
            break;
        if (curl_multi_add_handle(mMulti, easy) == CURLM_OK) {
            mInMulti.insert(easy);
            continue;
        }
        char* self = nullptr;
        curl_easy_getinfo(easy, CURLINFO_PRIVATE, &self);
        if (self)
            mFinished.emplace_back(reinterpret_cast<CurlHttpTransaction*>(self), static_cast<int>(CURLE_FAILED_INIT));
    }
    mToAdd.clear();
    for (CURL* easy : mToResume)
        if (mInMulti.count(easy))
            curl_easy_pause(easy, CURLPAUSE_CONT);
    mToResume.clear();
}

void CurlHttpDriver::CollectFinished()
{
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(mMulti, &queued)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        CURL* easy = message->easy_handle;
        const int result = static_cast<int>(message->data.result);
        char* self = nullptr;
        curl_easy_getinfo(easy, CURLINFO_PRIVATE, &self);
        // Out of the multi handle at once: the update may follow a redirect on it or free it.
        if (mInMulti.erase(easy))
            curl_multi_remove_handle(mMulti, easy);
        if (self)
            mFinished.emplace_back(reinterpret_cast<CurlHttpTransaction*>(self), result);
    }
}

IHttpTransaction* CurlHttpDriver::CreateTransaction(const std::string& method, const std::string& url,
                                                    std::size_t bufferSize)
{
    Lock lock(this);
    auto* t = new CurlHttpTransaction(this, method, url, bufferSize);
    mAll.insert(t);
    return t;
}

void CurlHttpDriver::OwnSockets(CURL* easy)
{
    curl_easy_setopt(easy, CURLOPT_OPENSOCKETFUNCTION, &CurlDriverSockets::Open);
    curl_easy_setopt(easy, CURLOPT_OPENSOCKETDATA, this);
    curl_easy_setopt(easy, CURLOPT_CLOSESOCKETFUNCTION, &CurlDriverSockets::Close);
    curl_easy_setopt(easy, CURLOPT_CLOSESOCKETDATA, this);
}

bool CurlHttpDriver::StartTransfer(CurlHttpTransaction* transaction)
{
    Lock lock(this);
    if (!mMulti || mStopping || !transaction->GetEasy())
        return false;
    mToAdd.push_back(transaction->GetEasy());
    if (mRunning.insert(transaction).second) {
        ++sTransfersUnderway;
        ++sTransfersStarted;
    }
    Wake();
    return true;
}

void CurlHttpDriver::Refuse(CurlHttpTransaction* transaction)
{
    Lock lock(this);
    mRefused.insert(transaction);
}

void CurlHttpDriver::StopTransfer(CurlHttpTransaction* transaction)
{
    Lock lock(this);
    mRefused.erase(transaction);
    std::erase_if(mFinished, [transaction](const auto& entry) { return entry.first == transaction; });
    if (mRunning.erase(transaction))
        --sTransfersUnderway;
    CURL* easy = transaction->GetEasy();
    std::erase(mToResume, easy);
    // Not added yet: it never will be. In the multi handle: the network thread takes it out.
    if (std::erase(mToAdd, easy) == 0 && mInMulti.count(easy) &&
        std::find(mToRemove.begin(), mToRemove.end(), easy) == mToRemove.end()) {
        mToRemove.push_back(easy);
        Wake();
    }
}

void CurlHttpDriver::ResumeTransfer(CurlHttpTransaction* transaction)
{
    Lock lock(this);
    mToResume.push_back(transaction->GetEasy());
    Wake();
}

bool CurlHttpDriver::RetireTransfer(CurlHttpTransaction* transaction, CURL* easy, curl_slist* headers)
{
    Lock lock(this);
    StopTransfer(transaction);
    mAll.erase(transaction);
    if (!easy || !mInMulti.count(easy))
        return false;
    std::erase(mToRemove, easy);
    mToFree.emplace_back(easy, headers);
    Wake();
    return true;
}

void CurlHttpDriver::Forget(CurlHttpTransaction* transaction)
{
    Lock lock(this);
    mRefused.erase(transaction);
    mAll.erase(transaction);
}

void CurlHttpDriver::Update()
{
    if (mMonitor)
        mMonitor->Poll();
    if (!mMulti)
        return;
    // What arrived, taken under the lock; the listeners hear of it after, without the lock, so
    // that a listener may hold its own lock while it calls into the driver. Transactions released
    // meanwhile stay until the end of the update.
    std::vector<CurlHttpTransaction*> refused, running;
    std::vector<std::pair<CurlHttpTransaction*, int>> finished;
    {
        Lock lock(this);
        ++mInCallbacks;
        refused.assign(mRefused.begin(), mRefused.end());
        mRefused.clear();
        finished.swap(mFinished);
        running.assign(mRunning.begin(), mRunning.end());
    }
    const auto live = [this](CurlHttpTransaction* t) {
        Lock lock(this);
        return mAll.count(t) && !t->IsReleased();
    };
    for (CurlHttpTransaction* t : refused)
        if (live(t))
            t->FailRefused();
    std::set<CurlHttpTransaction*> done;
    for (auto& [t, result] : finished) {
        done.insert(t);
        if (live(t))
            t->Finish(static_cast<CURLcode>(result));
    }
    const auto now = std::chrono::steady_clock::now();
    for (CurlHttpTransaction* t : running) {
        if (done.count(t) || !live(t))
            continue;
        t->DeliverPending();
        if (live(t) && !t->CheckTimeout(now))
            t->ResumeIfDrained();
    }

    // Transactions released from inside a listener call, once no update of this driver is
    // telling any more (a listener may update it again from inside).
    std::vector<CurlHttpTransaction*> released;
    {
        Lock lock(this);
        if (--mInCallbacks > 0)
            return;
        for (auto it = mAll.begin(); it != mAll.end();) {
            if ((*it)->IsReleased()) {
                released.push_back(*it);
                it = mAll.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (CurlHttpTransaction* t : released)
        delete t;
}

void CurlHttpDriver::AddNetworkStatusListener(INetworkStatusListener* listener)
{
    if (!listener)
        return;
    mListeners.insert(listener);
    listener->OnNetworkStatusChanged(mStatus);
}

void CurlHttpDriver::RemoveNetworkStatusListener(INetworkStatusListener* listener)
{
    mListeners.erase(listener);
}

void CurlHttpDriver::OnStatus(NetworkStatus status)
{
    if (status == mStatus)
        return;
    mStatus = status;
    const std::vector<INetworkStatusListener*> listeners(mListeners.begin(), mListeners.end());
    for (INetworkStatusListener* listener : listeners)
        if (mListeners.count(listener))
            listener->OnNetworkStatusChanged(status);
}

// ---- reachability ------------------------------------------------------------------------

IHttpDriver::NetworkStatus LinuxReachabilityMonitor::ReadStatus(bool countLoopback)
{
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return IHttpDriver::NotDetermined;
    bool reachable = false;
    for (ifaddrs* entry = list; entry && !reachable; entry = entry->ifa_next) {
        if (!entry->ifa_addr || (!countLoopback && (entry->ifa_flags & IFF_LOOPBACK)) || !(entry->ifa_flags & IFF_UP) ||
            !(entry->ifa_flags & IFF_RUNNING))
            continue;
        const int family = entry->ifa_addr->sa_family;
        reachable = family == AF_INET || family == AF_INET6;
    }
    ::freeifaddrs(list);
    return reachable ? IHttpDriver::ReachableViaWiFi : IHttpDriver::NotReachable;
}

bool LinuxReachabilityMonitor::LoopbackPortAnswers(int port)
{
    if (port <= 0 || port > 65535)
        return false;
    const int sock = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (sock < 0)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // On loopback a connection is taken or refused at once.
    const bool answered = ::connect(sock, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    ::close(sock);
    return answered;
}

IHttpDriver::NetworkStatus LinuxReachabilityMonitor::CurrentStatus() const
{
    const IHttpDriver::NetworkStatus status = ReadStatus(mLoopbackServer);
    if (mLoopbackServer && mServerPort != 0 && status != IHttpDriver::NotReachable && !LoopbackPortAnswers(mServerPort))
        return IHttpDriver::NotReachable;
    return status;
}

void LinuxReachabilityMonitor::Start(std::function<void(IHttpDriver::NetworkStatus)> callback)
{
    mCallback = std::move(callback);
    mLastPoll = std::chrono::steady_clock::now();
    const IHttpDriver::NetworkStatus status = CurrentStatus();
    if (status != IHttpDriver::NotDetermined && mCallback)
        mCallback(status);
}

void LinuxReachabilityMonitor::Poll()
{
    const auto now = std::chrono::steady_clock::now();
    if (!mCallback || now - mLastPoll < std::chrono::milliseconds(mPollMilliseconds))
        return;
    mLastPoll = now;
    const IHttpDriver::NetworkStatus status = CurrentStatus();
    if (status != IHttpDriver::NotDetermined)
        mCallback(status);
}

std::unique_ptr<IHttpDriver> CreateCurlHttpDriver(bool loopbackServer, int serverPort)
{
    return std::make_unique<CurlHttpDriver>(std::make_unique<LinuxReachabilityMonitor>(2000, loopbackServer, serverPort));
}

} // namespace Tavo
