#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "sdk/torvin/base/TorvinError.h"
#include "sdk/torvin/push/QZDPPushConfig.h"
#include "sdk/torvin/push/TorvinPushSettings.h"

namespace QZ::Torvin {

class TorvinNetworkImpl;

// The receiver of the push service's results.
class QZDPPushConnectionDelegate {
public:
    virtual ~QZDPPushConnectionDelegate() = default;
    virtual void receivedRegistrationData(const std::string& body, long statusCode) = 0;
    // A transport failure, or a status outside 200..299 as an "HttpError" with the status as
    // code and the reply's body as reason.
    virtual void connectionError(const TorvinError& error) = 0;
    virtual void receivedEventTrackingResponse(const std::string&, long) {}
    virtual void receivedInAppNotificationResponse(const std::string&, long) {}
};

// The REST client of the push service: device registration, notification events and the
// player's in-app notifications, each over the SDK's network service. Registration and events
// carry Basic authorisation when both API credentials exist.
class QZDPPushService : public std::enable_shared_from_this<QZDPPushService> {
public:
    QZDPPushService(std::string serverUrl, std::string gameId, std::optional<std::string> appId,
                    std::optional<std::string> apiKey, std::optional<std::string> apiSecret, TorvinNetworkImpl* network,
                    QZDPPushConnectionDelegate* delegate);

    // Registers a disabled config at once; for an enabled one asks the token source (a token
    // or its failure then comes back to the push component).
    void startWithConfig(QZDPPushConfig& config, std::optional<std::string> clientToken,
                         const QZDPPushTokenSource& tokenSource,
                         std::function<void(std::optional<std::string> token, std::optional<std::string> error)> tokenDone);
    // A config without a device identifier takes the Corvane device id (and keeps it).
    void registerDevice(QZDPPushConfig& config);
    void sendTrackingEvent(const std::string& pushId, const std::string& pnType, const std::string& state);

    void setNotificationDelegate(QZDPPushConnectionDelegate* delegate) { mDelegate = delegate; }
    // "Basic " and the Base64 of "key:secret".
    static std::string basicAuthorization(const std::string& key, const std::string& secret);

private:
    enum class Kind { Registration, Event, InApp };
    void send(const std::string& url, int method, std::map<std::string, std::string> headers, std::string body, Kind kind);

    std::string mServerUrl;
    std::string mGameId;
    std::optional<std::string> mAppId;
    std::optional<std::string> mApiKey;
    std::optional<std::string> mApiSecret;
    TorvinNetworkImpl* mNetwork;
    QZDPPushConnectionDelegate* mDelegate;
    std::optional<std::string> mStartUserAlias;
    std::optional<std::string> mStartClientToken;
};

} // namespace QZ::Torvin
