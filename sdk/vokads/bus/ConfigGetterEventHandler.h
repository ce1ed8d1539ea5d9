#pragma once
// Fetches the ads configuration over the event bus when the SDK starts: asks on
// "#csdk.vokAds.evt" ("configRequested") and takes the first of the routing logic's
// "reconfigure" answer and the time-out; the time-out, or an empty answer, delivers the
// configuration built into the game. Answers from any publisher but the routing logic are refused.
#include "sdk/vokads/core/AdRecords.h"
#include "sdk/vokcentralservices/eventbus/NativeEventBus.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace vokads {

class ConfigGetterEventHandler : public std::enable_shared_from_this<ConfigGetterEventHandler> {
public:
    using Callback = std::function<void(const std::string& config, const std::string& source)>;
    // Runs a task after a delay in milliseconds (the platform's timer).
    using Timer = std::function<void(std::int64_t delayMs, std::function<void()> task)>;

    static std::shared_ptr<ConfigGetterEventHandler> create();
    ~ConfigGetterEventHandler();

    void start(vokeventbus_EventBus bus, const std::string& defaultConfig, Callback callback);
    void requestConfig(std::int64_t timeoutMs, const Timer& timer);
    void handleEvent(const vokcentralservices::VokEvent& event);
    // Only the first call delivers; it then leaves the bus.
    void initOnce(const std::string& config, const std::string& source);

private:
    ConfigGetterEventHandler() = default;
    void leaveBus();

    std::mutex mMutex;
    vokeventbus_EventBus mBus = nullptr;
    std::unique_ptr<vokcentralservices::VokEventBus> mBridge;
    vokeventbus_TokenInternal* mToken = nullptr;
    Callback mCallback;
    std::string mDefaultConfig;
    bool mInitialized = false;
};

} // namespace vokads
