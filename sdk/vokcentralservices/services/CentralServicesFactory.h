#pragma once
#include "TavoAppFramework/core/Seam.h"
#include "sdk/vokcentralservices/core/Logger.h"
#include "sdk/vokcentralservices/core/NetworkService.h"
#include "sdk/vokcentralservices/core/Platform.h"
#include "sdk/vokcentralservices/eventbus/EventBus.h"
#include "sdk/vokcentralservices/marketing/ActionLinks.h"
#include "sdk/vokcentralservices/services/ServiceInterfaces.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vokcentralservices {

class WorkerThread;

// Every setting the factory reads from "csdk.vokCentralServices" (and the kill switch
// "csdk.disabled.vokCentralServices"), with its default.
struct CentralServicesConfig {
    bool grandfathering = false; // negation of disabled.grandFatheringSupported
    bool debugAll = false;
    bool showToasts = false;     // negation of disabled.showToastsForWarnings
    bool configUpdateDisabled = false;
    bool killSwitch = false;
    std::string applicationId;
    bool preloadConfigDisabled = false;
    bool setUIDFromRTConfDisabled = true;
    std::vector<std::string> debugTags;
    std::map<std::string, std::vector<std::string>> realtimeEvaluation;
    std::string tagsEndpoint;
    std::string tagsEnvironment;
    std::string tagsMarketplace;
    std::string revIDEndpoint;
    std::string evsEndpoint;
    std::string accountEndpoint;
    std::string vpisEndpoint;
    double handleTimeout = 2;
    bool eventBusDisabled = false;
    bool syncUserIDDisabled = false;

    bool profileServiceDisabled = false;
    std::int64_t profileMaxStrLen = 350;
    std::int64_t attributeUpdateTTL = 60;

    bool tagsDisabled = false;
    std::int64_t tagsTimeoutMS = 10000;
    bool tagsUseDownloadManager = false;
    bool encryptionDisabled = false;
    std::vector<std::string> encryptionWhiteList;
    std::vector<std::string> preloadDisabledList;
    bool tags2Disabled = false;

    bool consentDisabled = false;
    bool forceGDPR = false;
    bool forceAgeGate = true; // debug.forceAgeGate OR consent.forceAgeGate
    bool forceAgeOut = false;
    std::int64_t forceAgeValue = 30;
    std::int64_t consentTimeoutMS = 10000;
    std::int64_t timeToWaitAfterATTMS = 1000;
    bool betaOn = false;
    bool betaOpen = false;
    std::int64_t attMinMajor = 14;
    std::int64_t attMinMinor = 5;
    std::int64_t attMinMicro = 0;
    bool attEnabled = true;
    bool consentFormOverridesDisabled = false;
    bool globalOptModeEnabled = true;
    bool attAppliesForCMPShow = true;
    std::int64_t totalAdsProviders = 12;
    std::string cmpPurposeConsentAcceptMask = "1111111111";
    std::string cmpPurposeLegitimateInterestAcceptMask = "0100001111";
    bool cmpConsentEnabled = true;

    bool evsDisabled = false;
    std::string evsEnvironment = "production";
    bool accountDisabled = false;
    std::string accountEnvironment = "production";
    std::string accountMarketplace;
    std::int64_t accountTimeoutMS = 10000;
    bool alternativePaymentEnabled = false;
    std::int64_t vpisTimeoutMS = 10000;
    std::int64_t vpisReportingIntervalInSeconds = 300;

    // What marketing actions may open (actions.allowedLinks), and why entries were refused.
    LinkAllowList allowedLinks;
    std::vector<std::string> allowedLinksProblems;
};

// The production addresses of the services: settings of the deployment.
struct CentralServicesEndpoints {
    std::string tags = "https://personalization.vokservices.example";
    std::string revID = "https://revid.vokservices.example";
    std::string evs = "https://evs.vokservices.example";
    std::string account = "https://account.vokservices.example";
    std::string vpis = "https://vpis.vokservices.example";
};

// Reads the settings from the parsed configuration; `platformName` and `bundleId` give the
// defaults of the marketplaces and the application id.
CentralServicesConfig readCentralServicesConfig(const Json& config, const std::string& platformName,
                                                const std::string& bundleId,
                                                const CentralServicesEndpoints& endpoints = {});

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
