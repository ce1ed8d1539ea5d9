#pragma once
#include "sdk/vokanalytics/analytics/EventBusModule.h"
#include "sdk/vokanalytics/analytics/VokAnalyticsReal.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace vokanalytics {

class VokAnalyticsDefaults;
class VokAnalyticsKeychainStorage;

// Asks the back end for a newer configuration on the bus ("configRequested" on
// "#csdk.vokAnalytics.evt") and takes the first "reconfigure" answer, or the built-in text after
// the time-out; exactly one of them reaches the callback.
class VokAnalyticsConfigEventHandler : public std::enable_shared_from_this<VokAnalyticsConfigEventHandler> {
public:
    using ConfigGetter = std::function<void(const std::string& jsonConfig, const std::string& source)>;
    ~VokAnalyticsConfigEventHandler();
    void startWithEventBus(vokcentralservices::VokEventBus* bus, const std::string& defaultConfig,
                           ConfigGetter configGetterCb);
    void requestConfig(const std::shared_ptr<vokcentralservices::IPlatform>& platform, std::int64_t timeoutMs);
    void initOnce(const std::string& jsonConfig, const std::string& source);

private:
    vokcentralservices::VokEventBus* mEventBus = nullptr;
    ConfigGetter mConfigGetterCb;
    std::string mDefaultConfig;
    vokeventbus_TokenInternal* mToken = nullptr;
    std::mutex mMutex;
    bool mInitialized = false;
};

// Everything the factory made for one analytics object; the object lives as long as this does.
struct VokAnalyticsInstance {
    std::shared_ptr<VokAnalytics> analytics;
    std::shared_ptr<VokAnalyticsEventHandler> eventHandler;
    std::shared_ptr<VokAnalyticsConfigEventHandler> configHandler;
    ~VokAnalyticsInstance();
};

// Turns the game's configuration text and runtime values into the analytics object: the inert one
// when "csdk.disabled.vokAnalytics" is true (nothing else is touched then), else a working one with
// its runtime configuration (device facts, launch bookkeeping, the analytics device id kept in the
// keychain stand-in) and, unless switched off, its event-bus module.
class VokAnalyticsFactory {
public:
    // `bus`: the bus to join; none with "csdk.vokAnalytics.disabled.eventBus" false means the
    // process's shared bus.
    static std::unique_ptr<VokAnalyticsInstance> createVokAnalytics(const std::string& configText,
                                                                    const Json& hostRuntime, VokAnalyticsHost host,
                                                                    vokcentralservices::VokEventBus* bus = nullptr);
    static Json defaultRuntimeConfig(VokAnalyticsDefaults& defaults, VokAnalyticsKeychainStorage& keychain,
                                     vokcentralservices::IPlatform& platform);
    // The analytics device id: the one kept under "s", else "IDFV2-" and the vendor id, else
    // "UUID2-" and the fresh UUID, in upper case and then kept. The advertising id is never used.
    static std::string getDeviceIdFromStorage(VokAnalyticsKeychainStorage& keychain, const std::string& idfv,
                                              const std::string& uuid);
};

} // namespace vokanalytics
