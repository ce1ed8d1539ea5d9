#pragma once
// Builders of the real services for the factory's builder table: the consent service (on the
// platform's consent layer) and the e-mail verification client. The factory still gives a
// service's null form when its settings disable it.
#include "sdk/vokcentralservices/consent/ConsentPlatform.h"
#include "sdk/vokcentralservices/services/CentralServicesFactory.h"

#include <memory>
#include <string>

namespace vokcentralservices {

// Fills the consent and e-mail verification builders of `builders`; `appName` is the name the
// consent page shows.
void addServiceBuilders(CentralServicesBuilders& builders, std::shared_ptr<IConsentPlatform> consentPlatform,
                        const std::string& appName);

} // namespace vokcentralservices
