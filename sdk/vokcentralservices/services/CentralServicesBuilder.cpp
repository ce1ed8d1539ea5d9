#include "sdk/vokcentralservices/services/CentralServicesBuilder.h"

#include "sdk/vokcentralservices/services/CentralServices.h"
#include "sdk/vokcentralservices/services/CentralServicesModule.h"
#include "sdk/vokcentralservices/core/WorkerThread.h"

namespace vokcentralservices {

namespace {

// What the services' owners hold. A job on the worker keeps the object alive while it runs (a
// tag's answer storing the identity PIN writes the keychain), so the last owner letting go first
// stops the worker, which finishes its queue, and only then drops the object: nothing of it is
// left running, or writing files, once its owners are gone, and it ends on the owner's thread
// rather than on a worker left detached.
struct ServicesOwner {
    std::shared_ptr<CentralServices> services;
    std::shared_ptr<WorkerThread> worker;

    ~ServicesOwner()
    {
        if (worker)
            worker->stopOnce();
    }
};

}  // namespace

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
    auto owner = std::make_shared<ServicesOwner>();
    owner->worker = parts.worker;
    owner->services = std::move(services);
    CentralServices* object = owner->services.get();
    return std::shared_ptr<ICentralServices>(std::move(owner), object);
}

void addCentralServicesBuilder(CentralServicesBuilders& builders, std::shared_ptr<IWebViewPlatform> webView,
                               std::shared_ptr<IConsentPlatform> consentPlatform)
{
    builders.centralServices = [webView, consentPlatform](CentralServicesParts parts) {
        return makeCentralServices(std::move(parts), webView, consentPlatform);
    };
}

} // namespace vokcentralservices
