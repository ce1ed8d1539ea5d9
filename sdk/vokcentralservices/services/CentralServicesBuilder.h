#pragma once
// The factory's builder of the central-services object itself: the revenue-id client, the
// marketing actions with the configured link allow-list, and the bus module linked to the
// object before it starts.
#include "sdk/vokcentralservices/consent/ConsentPlatform.h"
#include "sdk/vokcentralservices/marketing/MarketingActions.h"
#include "sdk/vokcentralservices/services/CentralServicesFactory.h"

#include <memory>

namespace vokcentralservices {

// Joins the parts under the central-services object with the revenue-id client and the
// configured link allow-list, links the bus module to it and starts it. `webView` shows in-app
// messages (null: none shown); `consentPlatform` gives the key that seals the identity PIN
// (null: the PIN is not kept).
std::shared_ptr<ICentralServices> makeCentralServices(CentralServicesParts parts,
                                                      std::shared_ptr<IWebViewPlatform> webView,
                                                      std::shared_ptr<IConsentPlatform> consentPlatform);

// Fills `builders.centralServices` with `makeCentralServices` over these two.
void addCentralServicesBuilder(CentralServicesBuilders& builders, std::shared_ptr<IWebViewPlatform> webView,
                               std::shared_ptr<IConsentPlatform> consentPlatform);

} // namespace vokcentralservices
