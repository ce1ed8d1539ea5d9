#include "sdk/vokcentralservices/services/CentralServicesBuilder.h"

#include "sdk/vokcentralservices/services/CentralServices.h"
#include "sdk/vokcentralservices/services/CentralServicesModule.h"

namespace vokcentralservices {

std::shared_ptr<ICentralServices> makeCentralServices(CentralServicesParts parts,
                                                      std::shared_ptr<IWebViewPlatform> webView,
                                                      std::shared_ptr<IConsentPlatform> consentPlatform)
{
    const Logger logger = Logger::withTag(*parts.logger, "VCS");
    for (const std::string& problem : parts.config.allowedLinksProblems)
        logger.warning("allowed links refused: " + problem);
    CentralServicesExtras extras;
    extras.revID = std::make_shared<RevIDService>(*parts.logger, parts.network, parts.config.applicationId,
                                                  parts.platform->getPlatformName(), parts.config.revIDEndpoint);
    extras.webView = std::move(webView);
    extras.links = parts.config.allowedLinks;
    if (consentPlatform) {
        std::weak_ptr<IConsentPlatform> weak = consentPlatform;
        extras.secretKey = [weak] {
            auto alive = weak.lock();
            return alive ? alive->secretKey() : std::vector<std::uint8_t>();
        };
    }
    std::shared_ptr<CentralServices> services = CentralServices::create(parts, std::move(extras));
    if (auto module = std::dynamic_pointer_cast<CentralServicesModule>(parts.listener))
        module->setCentralServices(services);
    services->init(parts.initialUserID, parts.listener);
    return services;
}

void addCentralServicesBuilder(CentralServicesBuilders& builders, std::shared_ptr<IWebViewPlatform> webView,
                               std::shared_ptr<IConsentPlatform> consentPlatform)
{
    builders.centralServices = [webView, consentPlatform](CentralServicesParts parts) {
        return makeCentralServices(std::move(parts), webView, consentPlatform);
    };
}

} // namespace vokcentralservices
