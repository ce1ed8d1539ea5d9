/*
 * Turns the shared parts and configuration into the web clients, one function for each client.
 * Most values come from the configuration; those the embedding program decides, such as the
 * account session and the purchase-validation address, come from WebClientOptions. The parts are
 * read through a const reference, so one set of them can serve several builders.
 */
#include "sdk/vokcentralservices/services/WebClientBuilders.h"

#include "sdk/vokcentralservices/clients/AccountService.h"
#include "sdk/vokcentralservices/clients/EmailVerificationService.h"
#include "sdk/vokcentralservices/clients/PaymentReports.h"
#include "sdk/vokcentralservices/clients/PurchaseValidationService.h"
#include "sdk/vokcentralservices/profile/ProfileService.h"

#include <algorithm>
#include <limits>

namespace vokcentralservices {

std::shared_ptr<IProfileService> makeProfileService(const CentralServicesParts& parts)
{
    // A configured 3000000000 becomes 2147483647, where a bare cast would leave -1294967296.
    // Negative limits inside the 32-bit range pass through unchanged.
    const CentralServicesConfig& c = parts.config;
    // The limit is read as a 64-bit number: one past the 32-bit range is the largest, not what
    // the cut would leave of it.
    const auto maxStrLen = static_cast<std::int32_t>(std::clamp<std::int64_t>(
        c.profileMaxStrLen, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
    return std::make_shared<ProfileService>(*parts.logger, parts.platform, maxStrLen, c.attributeUpdateTTL,
                                            c.realtimeEvaluation);
}

std::shared_ptr<IEmailVerificationService> makeEmailVerificationService(const CentralServicesParts& parts)
{
    const CentralServicesConfig& c = parts.config;
    return EmailVerificationService::create(*parts.logger, c.applicationId, c.evsEnvironment, c.evsEndpoint,
                                            parts.network);
}

std::shared_ptr<IAccountService> makeAccountService(const CentralServicesParts& parts, const WebClientOptions& options)
{
    const CentralServicesConfig& c = parts.config;
    AccountService::Settings settings;
    settings.endpoint = c.accountEndpoint;
    settings.gameId = c.applicationId;
    settings.environment = c.accountEnvironment;
    settings.marketplace = c.accountMarketplace;
    settings.timeoutMS = c.accountTimeoutMS;
    // The session is the one account setting taken from the options instead of the configuration.
    settings.session = options.accountSession;
    return AccountService::create(parts.platform, *parts.logger, parts.network, std::move(settings));
}

std::shared_ptr<IAlternativePayment> makePaymentReports(const CentralServicesParts& parts)
{
    const CentralServicesConfig& c = parts.config;
    PaymentReports::Settings settings;
    settings.appId = c.applicationId;
    settings.endpoint = c.vpisEndpoint;
    settings.timeoutMs = c.vpisTimeoutMS;
    settings.webStoreEnabled = c.alternativePaymentEnabled;
    // The units differ within these settings: this interval is in seconds, the timeout above in
    // milliseconds.
    settings.intervalSeconds = c.vpisReportingIntervalInSeconds;
    return PaymentReports::create(parts.platform, *parts.logger, parts.network, std::move(settings));
}

std::shared_ptr<IIAPValidationService> makePurchaseValidation(const CentralServicesParts& parts,
                                                              const WebClientOptions& options)
{
    PurchaseValidationService::Settings settings;
    settings.appID = parts.config.applicationId;
    // The address and the loopback permission both come from the options, so changing the
    // configuration's endpoints has no effect on this client.
    settings.trustedBaseUrl = options.purchaseValidationUrl;
    settings.allowLoopbackHttp = options.allowLoopbackValidation;
    return PurchaseValidationService::create(parts.platform, *parts.logger, parts.network, std::move(settings));
}

void addWebClientBuilders(CentralServicesBuilders& builders, const WebClientOptions& options)
{
    // Replaces the stored options as a whole, so a second call drops what the first one set. No
    // client is built here.
    builders.webClients = options;
}

} // namespace vokcentralservices
