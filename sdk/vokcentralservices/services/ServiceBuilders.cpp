#include "sdk/vokcentralservices/services/ServiceBuilders.h"

#include "sdk/vokcentralservices/clients/EmailVerificationService.h"
#include "sdk/vokcentralservices/consent/ConsentService.h"

namespace vokcentralservices {

void addServiceBuilders(CentralServicesBuilders& builders, std::shared_ptr<IConsentPlatform> consentPlatform,
                        const std::string& appName)
{
    builders.consent = [consentPlatform, appName](const CentralServicesParts& parts) -> std::shared_ptr<IConsent> {
        if (!consentPlatform)
            return nullptr;
        auto consent = ConsentService::create(parts.platform, consentPlatform, *parts.logger, parts.tags, parts.profile,
                                              parts.config, appName);
        return consent;
    };
    builders.emailVerification = [](const CentralServicesParts& parts) -> std::shared_ptr<IEmailVerificationService> {
        return EmailVerificationService::create(*parts.logger, parts.config.applicationId, parts.config.evsEnvironment,
                                                parts.config.evsEndpoint, parts.network);
    };
}

} // namespace vokcentralservices
