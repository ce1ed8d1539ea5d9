#pragma once
#include "TavoAppFramework/core/Seam.h"
#include "sdk/vokcentralservices/core/Logger.h"
#include "sdk/vokcentralservices/core/NetworkService.h"
#include "sdk/vokcentralservices/core/Platform.h"
#include "sdk/vokcentralservices/config/CentralServicesConfig.h"
#include "sdk/vokcentralservices/eventbus/EventBus.h"
#include "sdk/vokcentralservices/api/ServiceInterfaces.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vokcentralservices {

class WorkerThread;

// What one central-services instance is made of, handed to the builder of the object.
struct CentralServicesParts {
    std::shared_ptr<IPlatform> platform;
    std::shared_ptr<Logger> logger;
    std::shared_ptr<NetworkService> network;
    std::shared_ptr<IProfileService> profile;
    std::shared_ptr<TagsService> tags;
    std::shared_ptr<IConsent> consent;
    std::shared_ptr<IEmailVerificationService> emailVerification;
    std::shared_ptr<IAccountService> account;
    std::shared_ptr<IAlternativePayment> alternativePayment;
    std::shared_ptr<IIAPValidationService> purchaseValidation;
    std::shared_ptr<WorkerThread> worker;            // "VCS", started
    std::shared_ptr<ICentralServicesListener> listener; // null with the bus disabled
    std::string initialUserID;
    CentralServicesConfig config;
};

// What the factory's own web clients need beyond the configuration.
struct WebClientOptions {
    // The signed-in player's session, which authorises account deletion and its withdrawal; a
    // seam the program sets.
    Tavo::Seam<std::string()> accountSession{"WebClientOptions::accountSession"};
    // What proves the player every request names to the services: the social login's session
    // while the player's id names it, else the secret the game's server gave the device for the
    // player; a seam the program sets.
    Tavo::Seam<std::string()> identityProof{"WebClientOptions::identityProof"};
    // The purchase-validation endpoint whose verdicts are trusted.
    std::string purchaseValidationUrl = "https://iapvalidation.vokservices.example";
    // Trusts a plain-http loopback validation endpoint (the local game server); debug tools only.
    bool allowLoopbackValidation = false;
};

// Replacements of the services the factory builds. An empty builder lets the factory build the
// real service from the configuration (the consent service needs the platform's consent layer,
// so without a builder it is the null form); a builder that returns null gives the null form.
// `centralServices` joins the parts; without one, or when it returns null, they are joined
// under the central-services object without a web view or a sealing key.
struct CentralServicesBuilders {
    std::function<std::shared_ptr<IProfileService>(const CentralServicesParts&)> profile;
    std::function<std::shared_ptr<IConsent>(const CentralServicesParts&)> consent;
    std::function<std::shared_ptr<IEmailVerificationService>(const CentralServicesParts&)> emailVerification;
    std::function<std::shared_ptr<IAccountService>(const CentralServicesParts&)> account;
    std::function<std::shared_ptr<IAlternativePayment>(const CentralServicesParts&)> alternativePayment;
    std::function<std::shared_ptr<IIAPValidationService>(const CentralServicesParts&)> purchaseValidation;
    std::function<std::shared_ptr<ICentralServices>(CentralServicesParts)> centralServices;
    CentralServicesEndpoints endpoints;
    WebClientOptions webClients;
    // Whether the player lets the ids leave the device, asked before each tag request (null: never,
    // as a no). Without it the tags clients send nothing and answer from their cache.
    std::function<bool()> tagIdsAllowed;
    // The bus the module's events go to (null: the shared bus) and the token they carry.
    vokeventbus_EventBus bus = nullptr;
    vokeventbus_TokenInternal* token = nullptr;
};

struct LogCallbacks {
    Logger::Sink sink;
    Logger::Filter filter;
};

// The one entry point of the SDK. Never returns null: a configuration that is not JSON, the kill
// switch or an empty application id give the null central-services object.
std::shared_ptr<ICentralServices> createVokCentralServices(std::shared_ptr<IPlatform> platform,
                                                           const LogCallbacks& logCallbacks,
                                                           const std::string& configText,
                                                           const std::map<std::string, std::string>& runtimeConfig,
                                                           const CentralServicesBuilders& builders = {});

} // namespace vokcentralservices
