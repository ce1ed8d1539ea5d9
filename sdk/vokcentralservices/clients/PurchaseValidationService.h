#pragma once
// The client of the purchase-validation service: sends one store purchase (an App Store receipt
// or a Google Play purchase token) with its price, the player's ids and analytics data, and
// reports the service's verdict ("receiptValid") through the listener. The verdict is trusted
// only from the configured host over verified TLS (the platform verifies every certificate): an
// endpoint named by the action data that is not https on that host is refused, and so is a
// reply whose "nonce" header is not the request's, both reported as not valid.
#include "sdk/vokcentralservices/core/NetworkService.h"
#include "sdk/vokcentralservices/api/ServiceInterfaces.h"

#include <memory>
#include <mutex>
#include <string>

namespace vokcentralservices {

struct PurchaseVerdict {
    bool receiptValid = false;
    std::string errorCode;
};

class PurchaseValidationService : public IIAPValidationService,
                                  public std::enable_shared_from_this<PurchaseValidationService> {
public:
    struct Settings {
        std::string appID;
        // The one validation endpoint whose verdicts are trusted ("https://host[:port]/path").
        std::string trustedBaseUrl;
        // Lets a plain-http loopback endpoint through (the local game server in tests and debug
        // builds); never set for a shipped build.
        bool allowLoopbackHttp = false;
    };

    static std::shared_ptr<PurchaseValidationService> create(std::shared_ptr<IPlatform> platform, const Logger& logger,
                                                             std::shared_ptr<NetworkService> network, Settings settings);

    void setEventSink(const std::weak_ptr<ICentralServicesListener>& sink) override;
    void validateInAppPurchase(const Json& data) override;

    // The request body for a store, or null for a store other than "google" and "apple".
    static Json requestBody(const Json& data, const std::string& userId, const std::string& analyticsId);
    // Whether the verdict of `baseUrl` may be trusted under `settings`.
    static bool isTrustedEndpoint(const std::string& baseUrl, const Settings& settings);
    // The verdict of a reply (also read by the fuzzer): the nonce must be the request's.
    static PurchaseVerdict readVerdict(const Json& reply, const NetworkError& error, const std::string& sentNonce,
                                       const std::string& replyNonce);

private:
    PurchaseValidationService(std::shared_ptr<IPlatform> platform, const Logger& logger,
                              std::shared_ptr<NetworkService> network, Settings settings);
    void report(const std::string& nonce, const PurchaseVerdict& verdict);

    std::shared_ptr<IPlatform> mPlatform;
    Logger mLogger;
    std::shared_ptr<NetworkService> mNetwork;
    Settings mSettings;
    std::mutex mMutex;
    std::weak_ptr<ICentralServicesListener> mListener;
};

} // namespace vokcentralservices
