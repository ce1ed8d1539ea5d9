#include "sdk/vokcentralservices/services/WebClientBuilders.h"

#include "sdk/vokcentralservices/clients/PaymentReports.h"
#include "sdk/vokcentralservices/clients/PurchaseValidationService.h"
#include "sdk/vokcentralservices/profile/ProfileService.h"

namespace vokcentralservices {

void addWebClientBuilders(CentralServicesBuilders& builders, const WebClientOptions& options)
{
    builders.profile = [](const CentralServicesParts& parts) -> std::shared_ptr<IProfileService> {
        const CentralServicesConfig& c = parts.config;
        return std::make_shared<ProfileService>(*parts.logger, parts.platform,
                                                static_cast<std::int32_t>(c.profileMaxStrLen), c.attributeUpdateTTL,
                                                c.realtimeEvaluation);
    };
    builders.account = [session = options.accountSession](const CentralServicesParts& parts)
        -> std::shared_ptr<IAccountService> {
        const CentralServicesConfig& c = parts.config;
        AccountService::Settings settings;
        settings.endpoint = c.accountEndpoint;
        settings.gameId = c.applicationId;
        settings.environment = c.accountEnvironment;
        settings.marketplace = c.accountMarketplace;
        settings.timeoutMS = c.accountTimeoutMS;
        settings.session = session;
        return AccountService::create(parts.platform, *parts.logger, parts.network, std::move(settings));
    };
    builders.alternativePayment = [](const CentralServicesParts& parts) -> std::shared_ptr<IAlternativePayment> {
        const CentralServicesConfig& c = parts.config;
        PaymentReports::Settings settings;
        settings.appId = c.applicationId;
        settings.endpoint = c.vpisEndpoint;
        settings.timeoutMs = c.vpisTimeoutMS;
        settings.webStoreEnabled = c.alternativePaymentEnabled;
        settings.intervalSeconds = c.vpisReportingIntervalInSeconds;
        return PaymentReports::create(parts.platform, *parts.logger, parts.network, std::move(settings));
    };
    builders.purchaseValidation = [url = options.purchaseValidationUrl, loopback = options.allowLoopbackValidation](
                                      const CentralServicesParts& parts) -> std::shared_ptr<IIAPValidationService> {
        PurchaseValidationService::Settings settings;
        settings.appID = parts.config.applicationId;
        settings.trustedBaseUrl = url;
        settings.allowLoopbackHttp = loopback;
        return PurchaseValidationService::create(parts.platform, *parts.logger, parts.network, std::move(settings));
    };
}

} // namespace vokcentralservices
