#pragma once
// Builders of the central services' web clients for the factory's builder table: the profile
// service, the account client, the payment-report client and the purchase-validation client.
// The factory still gives a service's null form when its settings disable it.
#include "sdk/vokcentralservices/clients/AccountService.h"
#include "sdk/vokcentralservices/services/CentralServicesFactory.h"

#include <string>

namespace vokcentralservices {

struct WebClientOptions {
    // The signed-in player's session, which authorises account deletion and its withdrawal.
    AccountService::SessionProvider accountSession;
    // The purchase-validation endpoint whose verdicts are trusted.
    std::string purchaseValidationUrl = "https://iapvalidation.vokservices.example";
    // Trusts a plain-http loopback validation endpoint (the local game server); debug tools only.
    bool allowLoopbackValidation = false;
};

void addWebClientBuilders(CentralServicesBuilders& builders, const WebClientOptions& options);

} // namespace vokcentralservices
