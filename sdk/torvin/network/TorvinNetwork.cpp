#include "sdk/torvin/network/TorvinNetwork.h"

#include <algorithm>
#include <cctype>
#include <json/writer.h>

#include "sdk/torvin/base/TorvinLog.h"

namespace QZ::Torvin {

namespace {

constexpr auto kIdleWait = std::chrono::milliseconds(20);
constexpr auto kBusyWait = std::chrono::milliseconds(2);

} // namespace

TorvinNetworkImpl::TorvinNetworkImpl(TorvinNetworkSettings settings, TorvinRunLoop* ownerLoop)
    : mSettings(std::move(settings)), mOwnerLoop(ownerLoop)
{
    // The drivers come from the program's assembly; one it left out is said once, and the network
    // then fails every request (no driver) or never hears of a route (no monitor).
    if (!mSettings.driverFactory)
        TorvinWrite(kTorvinLogError, this, "No HTTP driver was given: every request fails");
    if (!mSettings.reachabilityFactory)
        TorvinWrite(kTorvinLogError, this, "No reachability monitor was given: the route stays unknown");
    mReachability = std::make_unique<TorvinNetworkReachability>(
        mSettings.reachabilityFactory ? mSettings.reachabilityFactory() : nullptr);
}

TorvinNetworkImpl::~TorvinNetworkImpl()
{
    *mAlive = false;
    stopWork();
}

std::string TorvinNetworkImpl::stringFromTorvinNetworkStatus(int status)
{
    switch (status) {
    case kTorvinNetworkUnknown: return "TORVIN_NETWORK_UNKNOWN";
    case kTorvinNetworkNone: return "TORVIN_NETWORK_NONE";
    case kTorvinNetworkDead: return "TORVIN_NETWORK_DEAD";
    case kTorvinNetworkOk: return "TORVIN_NETWORK_OK";
    default: return "<unknown enum value>";
    }
}

bool TorvinNetworkImpl::isNetworkThread() const
{
    return mThreadUp && std::this_thread::get_id() == mThreadId;
}

bool TorvinNetworkImpl::isRunning() const
{
    return mThreadUp;
}

void TorvinNetworkImpl::runOnNetworkThread(std::function<void()> work)
{
    if (!mThreadUp || isNetworkThread())
        work();
    else
        mThreadLoop.post(std::move(work));
}

void TorvinNetworkImpl::startWork()
{
    {
        std::lock_guard<std::recursive_mutex> lock(mMutex);
        if (mThread.joinable() || mQuitting)
            return;
        if (!mObserving) {
            mObserving = true;
            std::weak_ptr<bool> alive = mAlive;
            TorvinNotificationCenter::defaultCenter().addObserver(
                this, TorvinNetworkReachability::kChangedNotification, mReachability.get(),
                [this, alive](const TorvinNotification&) {
                    if (!alive.lock() || !*alive.lock())
                        return;
                    TorvinWrite(kTorvinLogDebug, this, "Network reachability changed!");
                    std::lock_guard<std::recursive_mutex> lock(mMutex);
                    detectLocked(false);
                });
        }
        mReachability->startNotifier(mOwnerLoop);
        mExit = false;
        mThread = std::thread([this] { mainWork(); });
    }
    // The thread is up (its driver made) before detection sends its first verification.
    while (!mThreadUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    detectLocked(true);
}

void TorvinNetworkImpl::mainWork()
{
    std::unique_ptr<Tavo::IHttpDriver> driver = mSettings.driverFactory ? mSettings.driverFactory() : nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock(mMutex);
        mDriver = driver.get();
        mThreadId = std::this_thread::get_id();
        mThreadUp = true;
        for (const std::shared_ptr<TorvinNetworkConnection>& connection : std::vector(mQueue))
            connection->runOn(mDriver, &mThreadLoop);
    }
    while (!mExit) {
        mThreadLoop.runPending();
        if (driver)
            driver->Update();
        mReachability->poll();
        bool busy;
        {
            std::lock_guard<std::recursive_mutex> lock(mMutex);
            busy = !mQueue.empty();
        }
        mThreadLoop.runFor(busy ? kBusyWait : kIdleWait);
    }
    mThreadLoop.runPending();
    // Transactions end with their driver: whatever still runs is cancelled here.
    std::vector<std::shared_ptr<TorvinNetworkConnection>> left;
    {
        std::lock_guard<std::recursive_mutex> lock(mMutex);
        left = mQueue;
    }
    for (const std::shared_ptr<TorvinNetworkConnection>& connection : left)
        connection->abandon();
    {
        std::lock_guard<std::recursive_mutex> lock(mMutex);
        mDriver = nullptr;
        mThreadUp = false;
    }
    driver.reset();
}

void TorvinNetworkImpl::stopWork()
{
    std::thread thread;
    {
        std::lock_guard<std::recursive_mutex> lock(mMutex);
        mQuitting = true;
        mDetection.reset();
        stopPingLocked();
        mReachability->stopNotifier();
        if (mObserving) {
            TorvinNotificationCenter::defaultCenter().removeObserver(this);
            mObserving = false;
        }
        for (const std::shared_ptr<TorvinNetworkConnection>& connection : std::vector(mQueue))
            connection->cancelForAppSuspend();
        thread = std::move(mThread);
        mExit = true;
        mThreadLoop.wake();
    }
    // The lock is free while the thread ends: it needs it to finish its connections.
    if (thread.joinable())
        thread.join();
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    mQueue.clear();
    mStatus = kTorvinNetworkUnknown;
    mQuitting = false;
}

void TorvinNetworkImpl::suspend()
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (!mThreadUp) {
        TorvinWrite(kTorvinLogWarn, this, "Network suspend() called without running primaryThread.");
        return;
    }
    stopPingLocked();
    for (const std::shared_ptr<TorvinNetworkConnection>& connection : std::vector(mQueue))
        connection->cancelForAppSuspend();
}

void TorvinNetworkImpl::resume()
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    detectLocked(true);
}

void TorvinNetworkImpl::forceRedetectNetworkStatus()
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    detectLocked(true);
}

TorvinNetworkStatus TorvinNetworkImpl::getNetworkStatus() const
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    return mStatus;
}

bool TorvinNetworkImpl::isNetworkWifi()
{
    mReachability->check();
    return mReachability->status() == 2;
}

void TorvinNetworkImpl::startOnThreadLocked(const std::shared_ptr<TorvinNetworkConnection>& connection)
{
    if (!mThreadUp)
        return;  // mainWork starts it
    std::weak_ptr<TorvinNetworkConnection> weak = connection;
    mThreadLoop.post([this, weak] {
        if (std::shared_ptr<TorvinNetworkConnection> c = weak.lock())
            c->runOn(mDriver, &mThreadLoop);
    });
}

void TorvinNetworkImpl::setTelemetry(const std::shared_ptr<TorvinConnectionTelemetry>& telemetry)
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    mTelemetry = telemetry;
}

std::shared_ptr<TorvinConnectionTelemetry> TorvinNetworkImpl::telemetry() const
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    return mTelemetry.lock();
}

std::shared_ptr<TorvinNetworkConnection> TorvinNetworkImpl::sendRequest(std::shared_ptr<TorvinHttpRequest> request,
                                                                        Callback completion,
                                                                        std::shared_ptr<TorvinConnectionTelemetry> telemetry,
                                                                        const Callback& beforeStart)
{
    if (!request)
        request = std::make_shared<TorvinHttpRequest>();
    std::shared_ptr<TorvinNetworkConnection> connection =
        request->runInBackground()
            ? std::make_shared<TorvinBackgroundNetworkConnection>(this, request, mOwnerLoop, std::move(telemetry))
            : std::make_shared<TorvinNetworkConnection>(this, request, mOwnerLoop, std::move(telemetry));
    connection->setCompletionCallback(std::move(completion));
    if (beforeStart)
        beforeStart(connection);
    std::unique_lock<std::recursive_mutex> lock(mMutex);
    if (mStatus == kTorvinNetworkOk && !mQuitting) {
        mQueue.push_back(connection);
        startOnThreadLocked(connection);
        return connection;
    }
    const TorvinNetworkStatus status = mStatus;
    lock.unlock();
    // Refused at once; a request made while the service stops is refused the same way, so
    // every completion callback runs.
    connection->failWithError(TorvinError::errorWithErrorCode(
        kTorvinErrorNoNetwork, "No network connection, network status " + stringFromTorvinNetworkStatus(status)));
    return connection;
}

std::shared_ptr<TorvinNetworkConnection> TorvinNetworkImpl::sendGetRequest(const std::string& url, Callback completion)
{
    return sendRequest(std::make_shared<TorvinHttpRequest>(url), std::move(completion));
}

std::shared_ptr<TorvinNetworkConnection> TorvinNetworkImpl::sendPostRequest(const std::string& url, std::string body,
                                                                            Callback completion)
{
    auto request = std::make_shared<TorvinHttpRequest>(url);
    request->setMethod(kTorvinPost);
    request->setData(std::move(body));
    return sendRequest(request, std::move(completion));
}

void TorvinNetworkImpl::removeConnection(const TorvinNetworkConnection* connection)
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    std::erase_if(mQueue, [connection](const auto& c) { return c.get() == connection; });
}

void TorvinNetworkImpl::setStatusLocked(TorvinNetworkStatus status)
{
    TorvinWrite(kTorvinLogInfo, this,
                "Status change " + stringFromTorvinNetworkStatus(mStatus) + " -> " + stringFromTorvinNetworkStatus(status));
    if (status == mStatus)
        return;
    mStatus = status;
    std::weak_ptr<bool> alive = mAlive;
    if (mOwnerLoop)
        mOwnerLoop->post([this, alive] {
            if (alive.lock() && *alive.lock())
                TorvinNotificationCenter::defaultCenter().post(kStatusChangeNotification, this);
        });
}

void TorvinNetworkImpl::detectLocked(bool force)
{
    if (mQuitting)
        return;
    if (mDetection) {
        if (!force)
            return;
        std::shared_ptr<TorvinNetworkConnection> old = std::move(mDetection);
        old->cancel();
    }
    stopPingLocked();
    mReachability->check();
    if (mReachability->status() != 0) {
        if (mStatus != kTorvinNetworkDead)
            setStatusLocked(kTorvinNetworkOk);
        mDetectionState = 1;
    } else {
        if (mStatus == kTorvinNetworkUnknown)
            setStatusLocked(kTorvinNetworkNone);
        mDetectionState = 2;
    }
    verifyReachabilityLocked(mSettings.primaryPingUrl, mSettings.firstVerificationTimeout);
}

void TorvinNetworkImpl::verifyReachabilityLocked(const std::string& url, std::chrono::milliseconds timeout)
{
    if (url.empty()) {
        // No endpoint to ask: the watcher's word stands.
        if (mReachability->status() != 0)
            setStatusLocked(kTorvinNetworkOk);
        else
            setStatusLocked(kTorvinNetworkNone);
        mDetectionState = 0;
        return;
    }
    auto request = std::make_shared<TorvinHttpRequest>(url);
    request->setMethod(kTorvinHead);
    request->setTimeout(static_cast<double>(timeout.count()) / 1000.0);
    auto connection = std::make_shared<TorvinNetworkConnection>(this, request, mOwnerLoop);
    std::weak_ptr<bool> alive = mAlive;
    connection->setCompletionCallback([this, alive](const std::shared_ptr<TorvinNetworkConnection>& c) {
        if (!alive.lock() || !*alive.lock())
            return;
        TorvinWrite(kTorvinLogInfo, "TorvinNetwork", "verifyReachability completed; callback triggered");
        onReachabilityVerification(c);
    });
    mDetection = connection;
    mQueue.insert(mQueue.begin(), connection);
    startOnThreadLocked(connection);
}

void TorvinNetworkImpl::onReachabilityVerification(const std::shared_ptr<TorvinNetworkConnection>& connection)
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    const TorvinHttpResponse response = connection->response();
    if (!response.error) {
        TorvinWrite(kTorvinLogDebug, this, "network verified reachable");
        setStatusLocked(kTorvinNetworkOk);
        if (mDetection == connection)
            mDetection.reset();
        return;
    }
    if (mQuitting) {
        TorvinWrite(kTorvinLogDebug, this, "Network detection ping cancelled at shutdown, ignore it");
        return;
    }
    if (mDetection != connection)
        return;
    mDetection.reset();
    TorvinWrite(kTorvinLogDebug, this,
                "network verified unreachable, ERROR " + response.error->description() + " for detection state " +
                    std::to_string(mDetectionState));
    if (response.error->is(TorvinError::kDomain, kTorvinErrorCancelled))
        TorvinWrite(kTorvinLogWarn, this, "Network detection verification connection get cancelled for unknown reason");
    switch (mDetectionState) {
    case 1:
        mDetectionState = 3;
        if (mSettings.secondaryPingUrl.empty()) {
            onReachabilityVerification(connection);  // as if the second endpoint failed too
            return;
        }
        verifyReachabilityLocked(mSettings.secondaryPingUrl, mSettings.laterVerificationTimeout);
        break;
    case 2: setStatusLocked(kTorvinNetworkNone); break;
    case 3:
        mDetectionState = 4;
        if (mStatus != kTorvinNetworkDead) {
            setStatusLocked(kTorvinNetworkDead);
            mPingIndex = 0;
        }
        startPingLocked();
        break;
    case 4:
        ++mPingIndex;
        startPingLocked();
        break;
    default: break;
    }
}

void TorvinNetworkImpl::startPingLocked()
{
    if (mSettings.pingIntervals.empty() || !mOwnerLoop)
        return;
    mPingIndex = std::min<unsigned>(mPingIndex, static_cast<unsigned>(mSettings.pingIntervals.size() - 1));
    stopPingLocked();
    std::weak_ptr<bool> alive = mAlive;
    mPingTimer = mOwnerLoop->schedule(mSettings.pingIntervals[mPingIndex], [this, alive] {
        if (!alive.lock() || !*alive.lock())
            return;
        std::lock_guard<std::recursive_mutex> lock(mMutex);
        mPingTimer.reset();
        verifyReachabilityLocked(mSettings.primaryPingUrl, mSettings.laterVerificationTimeout);
    });
}

void TorvinNetworkImpl::stopPingLocked()
{
    if (mPingTimer && mOwnerLoop)
        mOwnerLoop->cancel(*mPingTimer);
    mPingTimer.reset();
}

namespace {

std::string EncodeQueryValue(const std::string& text)
{
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        const bool plain = std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '!' || c == '$' ||
                           c == '\'' || c == '(' || c == ')' || c == '*' || c == ',' || c == ';' || c == ':' ||
                           c == '@' || c == '/' || c == '?';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string DecodeQueryValue(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string ValueText(const Json::Value& value)
{
    if (value.isString())
        return value.asString();
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    return Json::writeString(builder, value);
}

} // namespace

std::optional<std::string> TorvinNetworkImpl::generateParameterString(const Json::Value& parameters)
{
    if (!parameters.isObject() || parameters.empty())
        return std::nullopt;
    std::string text;
    for (const std::string& key : parameters.getMemberNames()) {
        const Json::Value& value = parameters[key];
        if (key.empty()) {
            TorvinWrite(kTorvinLogWarn, "Network", "URL parameters dictionary contains invalid key.");
            continue;
        }
        if (value.isNull()) {
            TorvinWrite(kTorvinLogWarn, "Network", "URL parameters dictionary contains invalid value.");
            continue;
        }
        if (value.isArray()) {
            for (const Json::Value& element : value)
                text += EncodeQueryValue(key) + "=" + EncodeQueryValue(ValueText(element)) + "&";
        } else {
            text += EncodeQueryValue(key) + "=" + EncodeQueryValue(ValueText(value)) + "&";
        }
    }
    if (text.empty())
        return std::nullopt;
    text.pop_back();
    return text;
}

std::optional<std::string> TorvinNetworkImpl::generateURL(const std::string& base, const Json::Value& parameters)
{
    if (base.empty()) {
        TorvinWrite(kTorvinLogWarn, "Network", "Base url is blank, return nil");
        return std::nullopt;
    }
    if (std::optional<std::string> query = generateParameterString(parameters))
        return base + "?" + *query;
    TorvinWrite(kTorvinLogWarn, "Network", "Generated URL with only base url = " + TorvinNetworkConnection::loggableUrl(base));
    return base;
}

std::map<std::string, std::string> TorvinNetworkImpl::parseParameterString(const std::string& query)
{
    std::map<std::string, std::string> pairs;
    std::size_t i = 0;
    while (i < query.size()) {
        const std::size_t keyEnd = query.find_first_of("=&", i);
        const std::string key = query.substr(i, keyEnd == std::string::npos ? std::string::npos : keyEnd - i);
        std::string value;
        i = keyEnd == std::string::npos ? query.size() : keyEnd;
        if (i < query.size() && query[i] == '=') {
            const std::size_t valueEnd = query.find_first_of("=&", i + 1);
            value = query.substr(i + 1, valueEnd == std::string::npos ? std::string::npos : valueEnd - i - 1);
            i = valueEnd == std::string::npos ? query.size() : valueEnd;
        }
        pairs[DecodeQueryValue(key)] = DecodeQueryValue(value);
        if (i < query.size())
            ++i;  // one "&" (or a stray "=")
    }
    return pairs;
}

std::map<std::string, Json::Value> TorvinNetworkImpl::parseURL(const std::string& url)
{
    std::map<std::string, Json::Value> parts;
    parts["url"] = url;
    const std::size_t question = url.find('?');
    if (question == std::string::npos) {
        parts["base_url"] = url;
        return parts;
    }
    parts["base_url"] = url.substr(0, question);
    const std::size_t hash = url.find('#', question);
    if (hash != std::string::npos)
        parts["anchor"] = url.substr(hash + 1);
    Json::Value params(Json::objectValue);
    for (const auto& [key, value] : parseParameterString(url.substr(question + 1, hash == std::string::npos ? std::string::npos : hash - question - 1)))
        params[key] = value;
    parts["params"] = params;
    return parts;
}

} // namespace QZ::Torvin
