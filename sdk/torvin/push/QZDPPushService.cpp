/*
 * Sends device registrations and notification events to the push service as JSON over HTTP and
 * hands each outcome to one delegate. registerDevice and sendTrackingEvent build a body and its
 * headers, then both go through send, which adds the authorisation and starts the request. The
 * kind given to send travels with the request and picks the delegate method for a 2xx reply;
 * everything else ends in connectionError. The object must be owned by a shared_ptr, because send
 * calls shared_from_this.
 */
#include "sdk/torvin/push/QZDPPushService.h"

#include <chrono>
#include <ctime>

#include <json/writer.h>

#include "sdk/torvin/core/BridgeConversions.h"
#include "sdk/torvin/corvane/TorvinCorvaneEnvironment.h"
#include "sdk/torvin/network/TorvinNetwork.h"

namespace QZ::Torvin {

namespace {

std::string PrettyJson(const Json::Value& value)
{
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "  ";
    return Json::writeString(writer, value);
}

std::optional<std::string> CorvaneDeviceId()
{
    std::shared_ptr<TorvinCorvaneEnvironmentImpl> environment = TorvinCorvaneEnvironmentImpl::getComponent();
    return environment ? environment->getQZDeviceId() : std::nullopt;
}

// Now as "yyyy-MM-dd'T'HH:mm:ss.SSSZ" in the device's time zone.
std::string EventTimestamp()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // The remainder is the part of the current second: 1700000000123 ms since the epoch gives 123.
    const long millis = static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm local {};
    localtime_r(&seconds, &local);
    char head[32];
    char zone[8];
    std::strftime(head, sizeof head, "%Y-%m-%dT%H:%M:%S", &local);
    std::strftime(zone, sizeof zone, "%z", &local);
    char text[64];
    // The milliseconds are padded to three digits, so 7 ms in a zone two hours ahead of UTC gives
    // "2024-05-01T10:00:00.007+0200".
    std::snprintf(text, sizeof text, "%s.%03ld%s", head, millis, zone);
    return text;
}

} // namespace

// The network and the delegate are plain pointers that this object does not own; both must stay
// valid while requests can still finish, or the delegate must be set to null first.
QZDPPushService::QZDPPushService(std::string serverUrl, std::string gameId, std::optional<std::string> appId,
                                 std::optional<std::string> apiKey, std::optional<std::string> apiSecret,
                                 TorvinNetworkImpl* network, QZDPPushConnectionDelegate* delegate)
    : mServerUrl(std::move(serverUrl)), mGameId(std::move(gameId)), mAppId(std::move(appId)), mApiKey(std::move(apiKey)),
      mApiSecret(std::move(apiSecret)), mNetwork(network), mDelegate(delegate)
{
}

std::string QZDPPushService::basicAuthorization(const std::string& key, const std::string& secret)
{
    // For key "a" and secret "b" the text "a:b" becomes "Basic YTpi". The receiver splits at the
    // first colon, so a key must not contain one.
    const std::string plain = key + ":" + secret;
    return "Basic " + Base::base64Encode(reinterpret_cast<const uint8_t*>(plain.data()), plain.size());
}

void QZDPPushService::startWithConfig(QZDPPushConfig& config, std::optional<std::string> clientToken,
                                      const QZDPPushTokenSource& tokenSource,
                                      std::function<void(std::optional<std::string>, std::optional<std::string>)> tokenDone)
{
    mStartUserAlias = config.userAlias;
    mStartClientToken = std::move(clientToken);
    // A disabled device needs no push token, so it is registered right away and tokenDone is not
    // called.
    if (config.disabled) {
        registerDevice(config);
        return;
    }
    // Without a token source the failure is reported before this method returns, so tokenDone must
    // cope with running inside the caller's own call, under any lock the caller holds.
    if (!tokenSource) {
        if (tokenDone)
            tokenDone(std::nullopt, std::string("This platform has no remote notifications."));
        return;
    }
    tokenSource(std::move(tokenDone));
}

void QZDPPushService::registerDevice(QZDPPushConfig& config)
{
    // The id is written into the caller's config, so later registrations of that config reuse it.
    // If no id is known yet the field stays unset, is left out of the body and is looked up again
    // next time.
    if (!config.deviceIdentifier || config.deviceIdentifier->empty())
        config.deviceIdentifier = CorvaneDeviceId();
    Json::Value body = config.convertToDictionary();
    // The app id comes from this client; the config's own appId is not read.
    if (mAppId)
        body["appId"] = *mAppId;
    std::string text = PrettyJson(body);
    // Content-Length counts the bytes of exactly this text, so it has to be taken before the text
    // is moved into send, and the text must not change afterwards.
    std::map<std::string, std::string> headers{{"Accept", "application/json"},
                                               {"Content-Type", "application/json"},
                                               {"Content-Length", std::to_string(text.size())}};
    send(mServerUrl + "/games/" + mGameId + "/devices", kTorvinPost, std::move(headers), std::move(text), Kind::Registration);
}

void QZDPPushService::sendTrackingEvent(const std::string& pushId, const std::string& pnType, const std::string& state)
{
    Json::Value body(Json::objectValue);
    body["name"] = state;
    // Taking the reference inserts a null "parameters" member, which the first assignment through
    // it turns into an object.
    Json::Value& parameters = body["parameters"];
    parameters["pushId"] = pushId;
    parameters["pnType"] = pnType;
    parameters["deviceType"] = "LINUX";
    if (std::optional<std::string> device = CorvaneDeviceId())
        parameters["deviceIdentifier"] = *device;
    parameters["timestamp"] = EventTimestamp();
    std::string text = PrettyJson(body);
    std::map<std::string, std::string> headers{{"Content-Type", "application/json"}, {"Content-Length", std::to_string(text.size())}};
    send(mServerUrl + "/games/" + mGameId + "/events", kTorvinPost, std::move(headers), std::move(text), Kind::Event);
}

void QZDPPushService::send(const std::string& url, int method, std::map<std::string, std::string> headers, std::string body,
                           Kind kind)
{
    // In-app requests go out without the credentials; for the other kinds both the key and the
    // secret must be present, or no header is added.
    if (kind != Kind::InApp && mApiKey && mApiSecret)
        headers["Authorization"] = basicAuthorization(*mApiKey, *mApiSecret);
    auto request = std::make_shared<TorvinHttpRequest>(url);
    request->setMethod(method);
    request->setHeaders(std::move(headers));
    request->setData(std::move(body));
    // With no network the error reaches the delegate before send returns, on the caller's thread.
    if (!mNetwork) {
        if (mDelegate)
            mDelegate->connectionError(TorvinError::errorWithErrorCode(kTorvinErrorNoNetwork, std::string("No network service")));
        return;
    }
    // The request keeps the client alive until it ends, so a replaced client still answers.
    std::shared_ptr<QZDPPushService> self = shared_from_this();
    mNetwork->sendRequest(request, [self, kind](const std::shared_ptr<TorvinNetworkConnection>& done) {
        // The delegate is looked up when the reply arrives, not when the request is sent, so a
        // client whose delegate was set to null in between drops the result.
        QZDPPushConnectionDelegate* delegate = self->mDelegate;
        if (!delegate)
            return;
        const TorvinHttpResponse response = done->response();
        const std::string data = response.data.value_or(std::string());
        const long status = response.statusCode;
        if (status >= 200 && status <= 299) {
            switch (kind) {
            case Kind::Registration: delegate->receivedRegistrationData(data, status); break;
            case Kind::Event: delegate->receivedEventTrackingResponse(data, status); break;
            case Kind::InApp: delegate->receivedInAppNotificationResponse(data, status); break;
            }
        } else if (response.error && !response.error->is(TorvinError::kHttpDomain, static_cast<int>(status))) {
            // Any other error, such as one from the transport, is handed over unchanged.
            delegate->connectionError(*response.error);
        } else {
            // Here the status is the failure. A 404, with or without its matching HTTP error,
            // becomes a new error with code 404 and the reply body as its reason, which is where
            // delegates look for the body.
            delegate->connectionError(TorvinError(nullptr, TorvinError::kHttpDomain, static_cast<int>(status), data));
        }
    });
}

} // namespace QZ::Torvin
