#pragma once

#include <cstdint>
#include <memory>

// The services handed out here are built by other parts of the program; the
// locator only holds them, so incomplete types are enough.
class NetworkStatusTracker;

namespace Tavo {

class NetworkReachabilityMonitor;
class PlayerDataCache;
class CommonDataCache;
class IFileDriver;
class ResourceManager;
class MetricsWrapper;

// What the application provides to the service locator: the services it
// creates (the locator then owns them; the shared pointers carry the right
// deleter for each type) and the objects it lends (not owned).
class ISystemServiceHost {
public:
    virtual ~ISystemServiceHost() = default;

    virtual std::shared_ptr<NetworkReachabilityMonitor> CreateReachabilityMonitor() = 0;
    virtual std::shared_ptr<::NetworkStatusTracker> CreateNetworkStatusTracker() = 0;
    // `flag` is handed on to the player's user report.
    virtual std::shared_ptr<PlayerDataCache> CreatePlayerDataCache(IFileDriver* fileDriver, int32_t flag) = 0;
    virtual std::shared_ptr<CommonDataCache> CreateCommonDataCache(IFileDriver* fileDriver) = 0;

    virtual IFileDriver* GetFileDriver() = 0;
    virtual ResourceManager* GetResourceManager() = 0;
    virtual MetricsWrapper* GetMetrics() = 0;
};

// The application's clock: its server-synchronised current time in seconds.
class IAppClock {
public:
    virtual ~IAppClock() = default;
    virtual double GetCurrentTimeSeconds() const = 0;
};

// Small facade through which game code reaches the shared services. Copies
// are free; every copy forwards to one process-wide implementation, created
// by the first Initialize. The getters need Initialize to have run (before
// it they return null); GetCurrentTime works at any time.
class SystemGofer {
public:
    SystemGofer() = default;
    SystemGofer(const SystemGofer&) = default;
    SystemGofer& operator=(const SystemGofer&) = default;
    virtual ~SystemGofer() = default;

    // Creates the implementation when there is none, then lets it create the
    // services that are missing; calling it again changes nothing.
    virtual void Initialize();
    virtual MetricsWrapper* GetMetrics();
    virtual NetworkReachabilityMonitor* GetReachabilityMonitor();
    virtual ::NetworkStatusTracker* GetNetworkStatusTracker();
    // Uniform in [0, n - 1] from the process-wide standard engine; 0 when n < 1.
    virtual int32_t GetRandomInt(int32_t n);
    virtual IFileDriver* GetFileDriver();
    virtual PlayerDataCache* GetPlayerDataCache();
    virtual CommonDataCache* GetCommonDataCache();
    virtual ResourceManager* GetResourceManager();
    // The application's current time in whole seconds (truncated toward
    // zero); the wall-clock time while no application clock is registered.
    virtual int64_t GetCurrentTime();

    // Registration by the host, before Initialize. Neither object is owned;
    // both must outlive their registration (pass null to withdraw).
    static void SetServiceHost(ISystemServiceHost* host);
    static void SetAppClock(const IAppClock* clock);

    // Deletes the implementation and the services it owns (at process exit;
    // also lets tests start again from nothing).
    static void Shutdown();
};

} // namespace Tavo
