#pragma once
// The start-up record of the sister studio's SDKs as the game fills it, and the three
// configuration documents built into the program (analytics, central services, ads mediation).
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace vokads {
class IAdvertisingListener;
}
namespace vokcentralservices {
class IPlatform;
}

namespace zubsdk {

// Component numbers, shared with the component container.
enum Component : int {
    kVokAds = 0,
    kVokAnalytics = 1,
    kVokAppTracking = 2,
    kVokCentralServices = 3,
    kVokIAP = 4,
    kVokMarketing = 5,
    kVokCustomerSupport = 6,
    kQuenmarchLCM = 7,
    kQuenmarchSecurity = 8,
    kComponentCount = 9,
};

struct InitArgs {
    // Component number to its configuration document.
    std::map<int, std::string> configs;
    // Passed on to the central services and, as text values, to analytics. Nobody fills it.
    std::map<std::string, std::string> values;
    // The view the SDKs present on; asked each time an SDK needs it.
    std::function<void*()> platformContext;
    std::shared_ptr<vokads::IAdvertisingListener> advertisingListener;
    // This platform's host for the SDKs: their platform object (HTTP, timers, settings) and the
    // analytics SDK's private folder.
    std::shared_ptr<vokcentralservices::IPlatform> platform;
    std::string analyticsFolder;
};

} // namespace zubsdk

namespace Tavo {

// Values of the build written into the documents at start-up. The analytics server is the root
// URL (ending in "/") of the server this platform's analytics records, sessions, geolocation and
// cache requests go to; empty: the SDK's own defaults.
struct SdkBuildSettings {
    std::string adsAppKey;
    std::string offerwallKey;
    std::string applicationId;
    std::string analyticsAppName;
    std::string analyticsServer;
};
SdkBuildSettings sdkBuildSettings();

// The view provider the platform shell installs; the record's platform context calls it on each
// use, so an SDK always gets the view current at that moment (null before the shell installs one).
void SetRootViewProvider(std::function<void*()> provider);
void makeInitArgsForPlatform(zubsdk::InitArgs& args);

// Replaces the record's documents with exactly the analytics (1), central-services (3) and ads
// (0) documents.
void AddPlatformSdkConfigs(zubsdk::InitArgs& args, const SdkBuildSettings& settings = sdkBuildSettings());

std::string AnalyticsSdkDocument(const SdkBuildSettings& settings);
std::string CentralServicesSdkDocument(const SdkBuildSettings& settings);
std::string AdsSdkDocument(const SdkBuildSettings& settings);

} // namespace Tavo
