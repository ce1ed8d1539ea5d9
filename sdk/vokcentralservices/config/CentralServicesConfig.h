#pragma once
// The central services' settings as the configuration gives them, with their defaults, and the
// production addresses of the services.
#include "sdk/vokcentralservices/core/JsonText.h"
#include "sdk/vokcentralservices/marketing/ActionLinks.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace vokcentralservices {

// Every setting the factory reads from "csdk.vokCentralServices" (and the kill switch
// "csdk.disabled.vokCentralServices"), with its default.
struct CentralServicesConfig {
    bool grandfathering = false;  // negation of disabled.grandFatheringSupported
    bool debugAll = false;
    bool showToasts = false;  // negation of disabled.showToastsForWarnings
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
    bool forceAgeGate = true;  // debug.forceAgeGate OR consent.forceAgeGate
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

}  // namespace vokcentralservices
