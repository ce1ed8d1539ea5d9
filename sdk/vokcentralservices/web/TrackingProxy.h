#pragma once
// The tracking-authorization proxy: reaches the system's tracking-authorization framework only
// by name (the app may run on a system without it) and answers "unavailable" (0) wherever the
// framework, the system version or the app's usage description is missing. It also guards
// against the fault of one system version (17.4) whose prompt reports "denied" before the player
// has answered: such an answer is held back and the prompt asked again when the app next becomes
// active. On Linux there is no such framework: every query answers 0 and a request calls back
// once with 0.
#include "sdk/vokcentralservices/core/Logger.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace vokcentralservices {

struct SystemVersion {
    std::int64_t major = 0;
    std::int64_t minor = 0;
    std::int64_t patch = 0;
    bool atLeast(const SystemVersion& other) const;
};

// The operating system's side, reached by name. Raw statuses: 0 not determined, 1 restricted,
// 2 denied, 3 authorized.
class ITrackingSystem {
public:
    virtual ~ITrackingSystem() = default;
    // Loads the framework when it is not there yet; true when its manager class is present.
    virtual bool loadFramework() = 0;
    virtual SystemVersion systemVersion() = 0;
    virtual bool hasUsageDescription() = 0;
    virtual std::uint32_t authorizationStatus() = 0;
    virtual void requestAuthorization(std::function<void(std::uint32_t status)> completion) = 0;
    // Runs `handler` on every later activation of the app.
    virtual void onBecameActive(std::function<void()> handler) = 0;
};

// A system without the framework (this shell).
class UnavailableTrackingSystem : public ITrackingSystem {
public:
    bool loadFramework() override { return false; }
    SystemVersion systemVersion() override { return {}; }
    bool hasUsageDescription() override { return false; }
    std::uint32_t authorizationStatus() override { return 0; }
    void requestAuthorization(std::function<void(std::uint32_t)>) override {}
    void onBecameActive(std::function<void()>) override {}
};

class TrackingProxy : public std::enable_shared_from_this<TrackingProxy> {
public:
    static std::shared_ptr<TrackingProxy> create(const Logger& logger, std::shared_ptr<ITrackingSystem> system);

    // Also the lowest version on which the prompt may be shown (14.5.0 at first).
    void setAppTrackingMinOS(std::int32_t major, std::int32_t minor, std::int32_t micro);
    bool isAppTrackingAvailable();
    // 0 unavailable, 2 not determined, 3 restricted, 4 denied, 5 authorized.
    std::int32_t getAppTrackingStatus();
    // Calls back with the mapped status; when unavailable, once with 0.
    void requestAppTracking(std::function<void(std::int32_t status)> callback);

    static std::int32_t mapStatus(std::uint32_t raw);

private:
    TrackingProxy(const Logger& logger, std::shared_ptr<ITrackingSystem> system);
    void request(std::function<void(std::uint32_t)> completion);

    Logger mLogger;
    std::shared_ptr<ITrackingSystem> mSystem;
    bool mFrameworkPresent = false;
    std::mutex mMutex;
    SystemVersion mMinOS{14, 5, 0};
    bool mWorkaroundArmed = false;
};

} // namespace vokcentralservices
