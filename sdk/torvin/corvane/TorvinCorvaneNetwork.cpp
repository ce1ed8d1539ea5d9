#include "sdk/torvin/corvane/TorvinCorvaneNetwork.h"

#include <algorithm>

#include <openssl/rand.h>

#include <json/reader.h>
#include <json/writer.h>

#include "sdk/torvin/base/TorvinBaseCore.h"
#include "sdk/torvin/base/TorvinUtility.h"
#include "sdk/torvin/corvane/TorvinCorvaneEnvironment.h"
#include "sdk/torvin/corvane/TorvinCorvaneIdManager.h"
#include "sdk/torvin/telemetry/TorvinOperationalTelemetryDispatch.h"
#include "sdk/torvin/network/TorvinNetwork.h"

namespace QZ::Torvin {

namespace {

constexpr const char* kCorvaneServerErrorDomain = "CorvaneServerError";
// JSON nested deeper than this is not a Corvane reply; the reader stops there.
constexpr int kMaxReplyDepth = 64;

} // namespace

// ---- request --------------------------------------------------------------------------------

TorvinCorvaneRequest::TorvinCorvaneRequest(std::string apiPath, int method, Prepare prepare,
                                           const std::map<std::string, std::string>& headers)
    : api(std::move(apiPath)), mHttp(std::make_shared<TorvinHttpRequest>()), mPrepare(std::move(prepare))
{
    mHttp->setMethod(method);
    mHttp->setHeaders(headers);
}

void TorvinCorvaneRequest::prepare(const std::shared_ptr<TorvinCorvaneNetworkConnection>& connection)
{
    mConnection = connection;
    if (mPrepare)
        mPrepare(*this);
    else
        send();
}

void TorvinCorvaneRequest::send()
{
    if (std::shared_ptr<TorvinCorvaneNetworkConnection> connection = mConnection.lock())
        connection->send();
}

std::optional<TorvinError> TorvinCorvaneRequest::build(const std::map<std::string, std::string>& commonParameters)
{
    if (baseUrl.empty() || api.empty())
        return TorvinError::errorWithErrorCode(kTorvinErrorInvalidArgument, "Invalid corvane request parameter (" + baseUrl +
                                                                                ", " + api + ") to build http request url");
    Json::Value parameters(Json::objectValue);
    for (const auto& [key, value] : commonParameters)
        parameters[key] = value;
    for (const auto& [key, value] : urlParameters)
        parameters[key] = value;
    std::optional<std::string> url = TorvinNetworkImpl::generateURL(baseUrl + api, parameters);
    if (!url)
        return TorvinError::errorWithErrorCode(kTorvinErrorInvalidArgument, "Invalid corvane request parameter (" + baseUrl +
                                                                                ", " + api + ") to build http request url");
    mHttp->setUrl(*url);
    if ((mHttp->method() == kTorvinPost || mHttp->method() == kTorvinPut) && jsonData) {
        Json::StreamWriterBuilder writer;
        writer["indentation"] = "";
        mHttp->setData(Json::writeString(writer, *jsonData));
    }
    return std::nullopt;
}

// ---- response -------------------------------------------------------------------------------

std::optional<TorvinError> TorvinCorvaneResponse::error() const
{
    if (mError)
        return mError;
    return httpResponse ? httpResponse->error : std::nullopt;
}

void TorvinCorvaneResponse::parseBody(const std::string& body, std::optional<Json::Value>& json,
                                      std::optional<TorvinError>& error)
{
    json.reset();
    error.reset();
    Json::CharReaderBuilder builder;
    builder["stackLimit"] = kMaxReplyDepth;
    builder["rejectDupKeys"] = false;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value value;
    std::string problems;
    bool parsed = false;
    // Deeper nesting than the limit makes the reader throw; such a body is simply unreadable.
    try {
        parsed = reader->parse(body.data(), body.data() + body.size(), &value, &problems);
    } catch (const std::exception&) {
        parsed = false;
    }
    if (!parsed || !value.isObject()) {
        error = TorvinError::errorWithErrorCode(kTorvinErrorBadServerResponse, "Unparseable corvane json response " +
                                                                                   body.substr(0, 256));
        return;
    }
    const Json::Value& code = value["resultCode"];
    if (code.isNumeric() && code.asDouble() < 0) {
        const int number = code.asDouble() < INT32_MIN ? INT32_MIN : static_cast<int>(code.asDouble());
        const Json::Value& message = value["message"];
        error = TorvinError(nullptr, kCorvaneServerErrorDomain, number,
                            message.isString() ? std::optional<std::string>(message.asString()) : std::nullopt);
    }
    json = std::move(value);
}

void TorvinCorvaneResponse::parseData()
{
    if (mParsed || mJson)
        return;
    if (!httpResponse || httpResponse->error) {
        mJson.reset();
        mError.reset();
        return;
    }
    mParsed = true;
    parseBody(httpResponse->data.value_or(std::string()), mJson, mError);
}

// ---- connection -----------------------------------------------------------------------------

TorvinCorvaneNetworkConnection::TorvinCorvaneNetworkConnection(TorvinCorvaneNetworkImpl* network,
                                                               std::shared_ptr<TorvinCorvaneRequest> request,
                                                               Callback completion)
    : mNetwork(network), mRequest(std::move(request)), mCompletion(std::move(completion))
{
}

void TorvinCorvaneNetworkConnection::start()
{
    mRequest->prepare(shared_from_this());
}

namespace {

// A Corvane exchange's network-metrics event carries the reply's "resultCode" as
// "CORVANE_RESULT_CODE"; it goes to the core's dispatch while the core is active.
class CorvaneOperationalTelemetryDispatch : public TorvinConnectionTelemetry {
public:
    explicit CorvaneOperationalTelemetryDispatch(TorvinBaseCore* core) : mCore(core) {}

    void logConnectionEvent(const TorvinNetworkConnection& connection, std::map<std::string, std::string> event) override
    {
        if (!mCore || !mCore->isActive()) {
            TorvinWrite(kTorvinLogVerbose, "CorvaneNetworkConnection", "BaseCore not active for operational telemetry logging.");
            return;
        }
        auto dispatch = std::dynamic_pointer_cast<TorvinOperationalTelemetryDispatchImpl>(
            mCore->componentManager().getComponent(TorvinOperationalTelemetryDispatchImpl::kComponentId));
        if (!dispatch)
            return;
        const TorvinHttpResponse http = connection.response();
        if (!http.error && http.data) {
            std::optional<Json::Value> json;
            std::optional<TorvinError> error;
            TorvinCorvaneResponse::parseBody(*http.data, json, error);
            if (json && (*json)["resultCode"].isNumeric())
                event["CORVANE_RESULT_CODE"] =
                    std::to_string(static_cast<long long>(std::clamp((*json)["resultCode"].asDouble(), -9e15, 9e15)));
        }
        dispatch->logEvent(TorvinOperationalTelemetryDispatchImpl::kNetworkType, event);
    }

private:
    TorvinBaseCore* mCore;
};

} // namespace

void TorvinCorvaneNetworkConnection::send()
{
    if (std::optional<TorvinError> error = mRequest->build(mNetwork->commonParameters())) {
        errorPriorToSend(*error);
        return;
    }
    TorvinNetworkImpl* network = mNetwork->core() ? mNetwork->core()->network() : nullptr;
    if (!network) {
        errorPriorToSend(TorvinError::errorWithErrorCode(kTorvinErrorNoNetwork, std::string("No network service")));
        return;
    }
    std::shared_ptr<TorvinCorvaneNetworkConnection> self = shared_from_this();
    std::shared_ptr<TorvinNetworkConnection> handle = network->sendRequest(
        mRequest->sharedHttpRequest(),
        [self](const std::shared_ptr<TorvinNetworkConnection>& done) {
            TorvinWrite(kTorvinLogInfo, "CorvaneNetworkConnection", "send sendRequest completed; callback triggered");
            {
                std::lock_guard<std::mutex> lock(self->mMutex);
                if (!self->mHandle)
                    self->mHandle = done;
                self->mResponse.httpResponse = done->response();
                // The handlers hold this connection: dropping them ends that cycle.
                self->mHeaderCallback = nullptr;
                self->mProgressCallback = nullptr;
            }
            done->setHeaderCallback(nullptr);
            done->setProgressCallback(nullptr);
            self->mResponse.parseData();
            self->complete();
        },
        std::make_shared<CorvaneOperationalTelemetryDispatch>(mNetwork->core()),
        [self](const std::shared_ptr<TorvinNetworkConnection>& starting) {
            {
                std::lock_guard<std::mutex> lock(self->mMutex);
                self->mHandle = starting;
            }
            self->updateNetworkHeaderHandler();
            self->updateNetworkProgressHandler();
        });
    std::lock_guard<std::mutex> lock(mMutex);
    if (!mHandle)
        mHandle = handle;
    if (mCancelled && mHandle)
        mHandle->cancel();
}

void TorvinCorvaneNetworkConnection::setHeaderCallback(Callback callback)
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mHeaderCallback = std::move(callback);
    }
    updateNetworkHeaderHandler();
}

void TorvinCorvaneNetworkConnection::setProgressCallback(Callback callback)
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mProgressCallback = std::move(callback);
    }
    updateNetworkProgressHandler();
}

void TorvinCorvaneNetworkConnection::updateNetworkHeaderHandler()
{
    relayToNetwork(&TorvinCorvaneNetworkConnection::mHeaderCallback, &TorvinNetworkConnection::setHeaderCallback,
                   "updateNetworkHeaderHandler completed; callback triggered");
}

void TorvinCorvaneNetworkConnection::updateNetworkProgressHandler()
{
    relayToNetwork(&TorvinCorvaneNetworkConnection::mProgressCallback, &TorvinNetworkConnection::setProgressCallback,
                   "updateNetworkProgressHandler completed; callback triggered");
}

void TorvinCorvaneNetworkConnection::relayToNetwork(Callback TorvinCorvaneNetworkConnection::*member,
                                                    void (TorvinNetworkConnection::*install)(TorvinNetworkConnection::Callback),
                                                    const char* logText)
{
    std::shared_ptr<TorvinNetworkConnection> handle;
    bool set = false;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        if (!mHandle || mResponse.isCompleted())
            return;
        handle = mHandle;
        set = static_cast<bool>(this->*member);
    }
    if (!set) {
        ((*handle).*install)(nullptr);
        return;
    }
    std::shared_ptr<TorvinCorvaneNetworkConnection> self = shared_from_this();
    ((*handle).*install)([self, member, logText](const std::shared_ptr<TorvinNetworkConnection>&) {
        Callback callback;
        {
            std::lock_guard<std::mutex> lock(self->mMutex);
            callback = (*self).*member;
        }
        TorvinWrite(kTorvinLogInfo, "CorvaneNetworkConnection", logText);
        if (callback)
            callback(self);
    });
}

void TorvinCorvaneNetworkConnection::errorPriorToSend(const TorvinError& error)
{
    TorvinHttpResponse response;
    response.isCompleted = true;
    response.error = error;
    mResponse.httpResponse = response;
    complete();
}

void TorvinCorvaneNetworkConnection::complete()
{
    Callback completion;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        completion = std::move(mCompletion);
        mCompletion = nullptr;
    }
    if (completion)
        completion(shared_from_this());
}

void TorvinCorvaneNetworkConnection::wait()
{
    std::shared_ptr<TorvinNetworkConnection> handle;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        handle = mHandle;
    }
    if (handle)
        handle->wait();
}

void TorvinCorvaneNetworkConnection::cancel()
{
    std::shared_ptr<TorvinNetworkConnection> handle;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mCancelled = true;
        handle = mHandle;
    }
    if (handle)
        handle->cancel();
}

// ---- component ------------------------------------------------------------------------------

TorvinCorvaneNetworkImpl::TorvinCorvaneNetworkImpl(TorvinBaseCore* core) : mCore(core) {}

TorvinCorvaneNetworkImpl::~TorvinCorvaneNetworkImpl()
{
    TorvinNotificationCenter::defaultCenter().removeObserver(this);
}

void TorvinCorvaneNetworkImpl::setup()
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    mPending.clear();
    mSessionId = generateSessionId();
}

void TorvinCorvaneNetworkImpl::restore()
{
    std::shared_ptr<TorvinCorvaneEnvironmentImpl> environment = TorvinCorvaneEnvironmentImpl::getComponent();
    if (environment && !environment->isDataAvailable())
        TorvinNotificationCenter::defaultCenter().addObserver(
            this, TorvinCorvaneEnvironmentImpl::kStartupRequestsFinishedNotification, nullptr,
            [this](const TorvinNotification& n) { onEnvironmentNotification(n.userInfo); });
}

void TorvinCorvaneNetworkImpl::suspend()
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    mSessionNeedsRefresh = true;
}

void TorvinCorvaneNetworkImpl::resume()
{
    getValidSessionId();
}

void TorvinCorvaneNetworkImpl::cleanup()
{
    TorvinNotificationCenter::defaultCenter().removeObserver(this);
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    mPending.clear();
}

std::string TorvinCorvaneNetworkImpl::generateSessionId()
{
    unsigned char bytes[16];
    if (RAND_bytes(bytes, sizeof bytes) != 1)
        return std::string();
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
    return TorvinUtility::convertDataToHexStr(std::string(reinterpret_cast<const char*>(bytes), sizeof bytes));
}

std::string TorvinCorvaneNetworkImpl::getValidSessionId()
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (mSessionId.empty()) {
        mSessionId = generateSessionId();
    } else if (mSessionNeedsRefresh && mCore && mCore->componentManager().stage() == TorvinComponentManager::kRunning) {
        mSessionId = generateSessionId();
        mSessionNeedsRefresh = false;
    }
    return mSessionId;
}

std::shared_ptr<TorvinCorvaneRequest> TorvinCorvaneNetworkImpl::makeRequest(const std::string& api, int method,
                                                                            TorvinCorvaneRequest::Prepare prepare)
{
    std::map<std::string, std::string> headers{{"Content-Type", "application/json"},
                                               {"SDK-VERSION", TorvinBase::kVersion},
                                               {"SDK-TYPE", "Torvin"},
                                               {"QZM-SESSION", getValidSessionId()}};
    if (std::shared_ptr<TorvinCorvaneIdManagerImpl> ids = TorvinCorvaneIdManagerImpl::getComponent())
        if (std::optional<std::string> id = ids->getCorvaneId(); id && !id->empty())
            headers["QZM-USER-ID"] = *id;
    if (std::shared_ptr<TorvinCorvaneEnvironmentImpl> environment = TorvinCorvaneEnvironmentImpl::getComponent())
        if (std::optional<std::string> sell = environment->getSellId(); sell && !sell->empty())
            headers["QZ-SELL-ID"] = *sell;
    return std::make_shared<TorvinCorvaneRequest>(api, method, std::move(prepare), headers);
}

std::map<std::string, std::string> TorvinCorvaneNetworkImpl::commonParameters() const
{
    std::map<std::string, std::string> parameters;
    TorvinApplicationEnvironment* application = mCore ? mCore->applicationEnvironment() : nullptr;
    if (!application)
        return parameters;
    // Collected in this order; the first missing value ends the collection.
    const std::pair<const char*, std::string> common[] = {
        {"appVer", application->getApplicationVersion()},
        {"appLang", application->getShortApplicationLanguageCode()},
        {"localization", application->getApplicationLanguageCode()},
        {"deviceLanguage", TorvinApplicationEnvironment::getDeviceLanguage()},
        {"deviceLocale", TorvinApplicationEnvironment::getStandardDeviceLocale()},
    };
    for (const auto& [key, value] : common) {
        if (value.empty())
            break;
        parameters[key] = value;
    }
    if (std::shared_ptr<TorvinCorvaneEnvironmentImpl> environment = TorvinCorvaneEnvironmentImpl::getComponent())
        if (std::optional<std::string> hardware = environment->getQZHardwareId(); hardware && !hardware->empty())
            parameters["hwId"] = *hardware;
    return parameters;
}

std::shared_ptr<TorvinCorvaneNetworkConnection> TorvinCorvaneNetworkImpl::sendGetRequest(
    const std::string& baseUrl, const std::string& api, const std::map<std::string, std::string>& parameters,
    Callback completion)
{
    TorvinWrite(kTorvinLogVerbose, this, "sendGetRequestWithBaseUrl called...");
    std::shared_ptr<TorvinCorvaneRequest> request = makeRequest(api, kTorvinGet);
    request->baseUrl = baseUrl;
    request->urlParameters = parameters;
    return sendCorvaneRequest(request, std::move(completion));
}

std::shared_ptr<TorvinCorvaneNetworkConnection> TorvinCorvaneNetworkImpl::sendPostRequest(
    const std::string& baseUrl, const std::string& api, const std::map<std::string, std::string>& headers,
    const std::map<std::string, std::string>& parameters, const Json::Value& json, Callback completion)
{
    TorvinWrite(kTorvinLogVerbose, this, "sendPostRequestWithBaseUrl called...");
    std::shared_ptr<TorvinCorvaneRequest> request = makeRequest(api, kTorvinPost);
    std::map<std::string, std::string> merged = request->httpRequest().headers();
    for (const auto& [name, value] : headers)
        merged[name] = value;
    request->httpRequest().setHeaders(std::move(merged));
    request->baseUrl = baseUrl;
    request->urlParameters = parameters;
    request->jsonData = json;
    return sendCorvaneRequest(request, std::move(completion));
}

std::shared_ptr<TorvinCorvaneNetworkConnection> TorvinCorvaneNetworkImpl::sendCorvaneRequest(
    std::shared_ptr<TorvinCorvaneRequest> request, Callback completion)
{
    auto connection = std::make_shared<TorvinCorvaneNetworkConnection>(this, std::move(request), std::move(completion));
    connection->start();
    return connection;
}

std::shared_ptr<TorvinCorvaneNetworkConnection> TorvinCorvaneNetworkImpl::sendRequest(
    std::shared_ptr<TorvinCorvaneRequest> request, Callback completion)
{
    TorvinWrite(kTorvinLogVerbose, this, "sendRequest called...");
    std::shared_ptr<TorvinCorvaneEnvironmentImpl> environment = TorvinCorvaneEnvironmentImpl::getComponent();
    if (environment && environment->isDataAvailable())
        return sendCorvaneRequest(std::move(request), std::move(completion));
    auto connection = std::make_shared<TorvinCorvaneNetworkConnection>(this, std::move(request), std::move(completion));
    if (!environment) {
        connection->errorPriorToSend(
            TorvinError::errorWithErrorCode(kTorvinErrorUnexpected, std::string("No Corvane environment")));
        return connection;
    }
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (!environment->isUpdateInProgress()) {
        if (std::optional<TorvinError> refused = environment->checkAndInitiateCorvaneEnvironmentUpdate()) {
            connection->errorPriorToSend(*refused);
            return connection;
        }
    }
    mPending.push_back(connection);
    return connection;
}

void TorvinCorvaneNetworkImpl::onEnvironmentNotification(const TorvinUserInfo& info)
{
    std::vector<std::shared_ptr<TorvinCorvaneNetworkConnection>> pending;
    {
        std::lock_guard<std::recursive_mutex> lock(mMutex);
        pending.swap(mPending);
    }
    auto result = info.find("result");
    const bool failed = result != info.end() && result->second == "0";
    for (const std::shared_ptr<TorvinCorvaneNetworkConnection>& connection : pending) {
        if (failed) {
            auto error = info.find("error");
            connection->errorPriorToSend(TorvinError::errorWithErrorCode(
                kTorvinErrorUnexpected, error == info.end() ? std::optional<std::string>() : error->second));
        } else {
            connection->start();
        }
    }
}

void TorvinCorvaneNetworkImpl::sendGetToServer(const std::string& serverUrlKey, const std::string& api, Completion completion)
{
    std::shared_ptr<TorvinCorvaneRequest> request =
        makeRequest(api, kTorvinGet, [serverUrlKey](TorvinCorvaneRequest& prepared) {
            TorvinWrite(kTorvinLogInfo, "CorvaneNetwork", "TorvinCorvaneRequest completed; request callback triggered");
            if (std::shared_ptr<TorvinCorvaneEnvironmentImpl> environment = TorvinCorvaneEnvironmentImpl::getComponent())
                prepared.baseUrl = environment->getServerUrlWithKey(serverUrlKey).value_or(std::string());
            prepared.send();
        });
    sendRequest(request, [completion = std::move(completion)](const std::shared_ptr<TorvinCorvaneNetworkConnection>& done) {
        Reply reply;
        const TorvinCorvaneResponse& response = done->response();
        if (response.httpResponse && response.httpResponse->error)
            reply.transportError = response.httpResponse->error;
        else if (response.jsonData())
            reply.json = response.jsonData();
        if (completion)
            completion(reply);
    });
}

} // namespace QZ::Torvin
