#include "game/ads/sdk/SdkInitArgs.h"

#include <nlohmann/json.hpp>

#include <mutex>

#ifndef TAVO_ADS_APP_KEY
#define TAVO_ADS_APP_KEY ""
#endif
#ifndef TAVO_SDK_APPLICATION_ID
#define TAVO_SDK_APPLICATION_ID ""
#endif
#ifndef TAVO_ANALYTICS_APP_NAME
#define TAVO_ANALYTICS_APP_NAME ""
#endif

namespace Tavo {

namespace {

std::mutex gRootViewMutex;
std::function<void*()> gRootViewProvider;

// A value of the build as a JSON string literal, so that no setting can change the document's shape.
std::string quoted(const std::string& text)
{
    return nlohmann::json(text).dump();
}

} // namespace

SdkBuildSettings sdkBuildSettings()
{
    SdkBuildSettings settings;
    settings.adsAppKey = TAVO_ADS_APP_KEY;
    // The local stand-in mediation client needs some key to start; it is not a secret.
    if (settings.adsAppKey.empty())
        settings.adsAppKey = "local-app-key";
    // The offerwall's network connects with its key; the local stand-in's is no secret either.
    settings.offerwallKey = TAVO_OFFERWALL_SDK_KEY;
    if (settings.offerwallKey.empty())
        settings.offerwallKey = "local-offerwall-key";
    settings.applicationId = TAVO_SDK_APPLICATION_ID;
    settings.analyticsAppName = TAVO_ANALYTICS_APP_NAME;
    return settings;
}

void SetRootViewProvider(std::function<void*()> provider)
{
    std::lock_guard lock(gRootViewMutex);
    gRootViewProvider = std::move(provider);
}

void makeInitArgsForPlatform(zubsdk::InitArgs& args)
{
    args.platformContext = []() -> void* {
        std::function<void*()> provider;
        {
            std::lock_guard lock(gRootViewMutex);
            provider = gRootViewProvider;
        }
        return provider ? provider() : nullptr;
    };
}

std::string AnalyticsSdkDocument(const SdkBuildSettings& settings)
{
    std::string endpoints;
    if (!settings.analyticsServer.empty()) {
        const std::string& root = settings.analyticsServer;
        endpoints = ",\n"
                    "            \"upload\": {\n"
                    "                \"endpoint\": " + quoted(root + "analytics/v1/records") + "\n"
                    "            },\n"
                    "            \"endpoint\": {\n"
                    "                \"sessionID\": " + quoted(root + "analytics") + ",\n"
                    "                \"geoPublish\": " + quoted(root + "analytics/geoservice/v2/publishdetailed") + ",\n"
                    "                \"cacheService\": " + quoted(root + "analytics/api/v1/putData") + "\n"
                    "            }";
    }
    return "{\n"
           "    \"csdk\": {\n"
           "        \"vokAnalytics\": {\n"
           "            \"vokAnalytics\": {\n"
           "                \"applicationName\": " + quoted(settings.analyticsAppName) + "\n"
           "            },\n"
           "            \"debug\": {\n"
           "            },\n"
           "            \"playerProfileService\": {\n"
           "                \"applicationId\": " + quoted(settings.applicationId) + "\n"
           "            },\n"
           // The identity record goes to the cache service (where the build names its endpoint).
           "            \"disabled\": {\n"
           "                \"cacheService\": false\n"
           "            }" + endpoints + "\n"
           "        },\n"
           "        \"disabled\": {\n"
           "            // \"vokAnalytics\": true\n"
           "        }\n"
           "    },\n"
           "    \"build\": {\n"
           "    }\n"
           "}\n";
}

std::string CentralServicesSdkDocument(const SdkBuildSettings& settings)
{
    return "{\n"
           "    \"csdk\": {\n"
           "        \"vokCentralServices\": {\n"
           "            \"applicationId\": " + quoted(settings.applicationId) + ",\n"
           "            \"tags\": {\n"
           "                \"environment\": \"production\"\n"
           "            },\n"
           "            \"debug\": {\n"
           "            },\n"
           "            \"disabled\": {\n"
           "            },\n"
           "            \"consent\" : {\n"
           "                \"ccpaOptInFromTAConsent\": true\n"
           "            }\n"
           "        },\n"
           "        \"disabled\": {\n"
           "            // \"vokCentralServices\": true\n"
           "        }\n"
           "    }\n"
           "}\n";
}

// The ads SDK's suppression rules ship switched off: every interstitial load and show is allowed
// at once, for a new install and in a launch's first minute too. A served ads tag can switch them on
// ("disabled": {"suppressionRules": false}); the SDK starts from the configuration stored on the
// device, so a new install's first start runs with this document and the served tag rules from
// the next start.
std::string AdsSdkDocument(const SdkBuildSettings& settings)
{
    return "{\n"
           "    \"csdk\": {\n"
           "        \"vokAds\": {\n"
           "            \"components\": {\n"
           "                \"interstitial\": \"ironSource\",\n"
           "                \"rewardedInterstitial\": \"ironSource\",\n"
           "                \"offerWall\": \"tapjoy\"\n"
           "            },\n"
           "            \"ironSource\": {\n"
           "                \"appKey\": " +
           quoted(settings.adsAppKey) +
           ",\n"
           "                \"interstitialPlacementMapping\": {\n"
           "                      \"*\": \"DefaultInterstitial\"\n"
           "                },\n"
           "                \"rewardedInterstitialPlacementMapping\": {\n"
           "                      \"*\": \"DefaultRewardedVideo\"\n"
           "                }\n"
           "            },\n"
           "            \"tapjoy\": {\n"
           "                \"sdkKey\": " +
           quoted(settings.offerwallKey) +
           ",\n"
           "                \"offerWallPlacementMapping\": {\n"
           "                    \"*\": \"Offerwall_Shards\"\n"
           "                }\n"
           "            },\n"
           "            \"disabled\": {\n"
           "                \"suppressionRules\": true\n"
           "            }\n"
           "        }\n"
           "    }\n"
           "}\n";
}

void AddPlatformSdkConfigs(zubsdk::InitArgs& args, const SdkBuildSettings& settings)
{
    args.configs.clear();
    args.configs.emplace(zubsdk::kVokAnalytics, AnalyticsSdkDocument(settings));
    args.configs.emplace(zubsdk::kVokCentralServices, CentralServicesSdkDocument(settings));
    args.configs.emplace(zubsdk::kVokAds, AdsSdkDocument(settings));
}

} // namespace Tavo
