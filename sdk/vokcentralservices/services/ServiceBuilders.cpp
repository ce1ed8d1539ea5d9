/*
 * Stores a consent builder that holds its own copies of the consent layer pointer and the page
 * name, so it can run after this call has returned; without a consent layer it yields null.
 */
#include "sdk/vokcentralservices/services/ServiceBuilders.h"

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
}

} // namespace vokcentralservices
