#pragma once
// The builder of the consent service on the platform's consent layer for the factory's builder
// table. The factory still gives the null form when its settings disable consent.
#include "sdk/vokcentralservices/consent/ConsentPlatform.h"
#include "sdk/vokcentralservices/services/CentralServicesFactory.h"

#include <memory>
#include <string>

namespace vokcentralservices {

// Fills the consent builder of `builders`; `appName` is the name the consent page shows.
void addServiceBuilders(CentralServicesBuilders& builders, std::shared_ptr<IConsentPlatform> consentPlatform,
                        const std::string& appName);

} // namespace vokcentralservices
