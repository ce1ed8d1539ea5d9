#pragma once

#include <memory>

#include "TavoAppFramework/core/SystemGofer.h"

namespace Tavo {

class TavoAppBase;

// The application's side of the service locator: the reachability monitor
// over the application's HTTP driver and the resource manager it holds. The
// network status tracker, the data caches, the file driver and the metrics
// wrapper come from subsystems above this one; until an application that has
// them overrides these operations they stay null. An application that keeps
// its own common and player data hands them over, so the locator serves those instead of
// making none or a second.
class AppServiceHost : public ISystemServiceHost, public IAppClock {
public:
    explicit AppServiceHost(TavoAppBase& app) : mApp(app) {}

    std::shared_ptr<NetworkReachabilityMonitor> CreateReachabilityMonitor() override;
    std::shared_ptr<::NetworkStatusTracker> CreateNetworkStatusTracker() override { return nullptr; }
    std::shared_ptr<PlayerDataCache> CreatePlayerDataCache(IFileDriver* fileDriver, int32_t flag) override
    {
        (void)fileDriver;
        (void)flag;
        return mPlayerData;
    }
    std::shared_ptr<CommonDataCache> CreateCommonDataCache(IFileDriver* fileDriver) override
    {
        (void)fileDriver;
        return mCommonData;
    }
    // The application's common data (not owned; it outlives the locator's services). Before Install.
    void SetCommonDataCache(CommonDataCache* common)
    {
        mCommonData = common ? std::shared_ptr<CommonDataCache>(common, [](CommonDataCache*) {}) : nullptr;
    }
    // The application's player data (not owned; it outlives the locator's services), so that what
    // asks the locator for the player (feature switches, the rare-gem inventory's grants) reads
    // the one the game saves rather than none. Before Install.
    void SetPlayerDataCache(PlayerDataCache* data)
    {
        mPlayerData = data ? std::shared_ptr<PlayerDataCache>(data, [](PlayerDataCache*) {}) : nullptr;
    }
    IFileDriver* GetFileDriver() override { return nullptr; }
    ResourceManager* GetResourceManager() override;
    MetricsWrapper* GetMetrics() override { return nullptr; }

    // The application's clock, read by the locator's current-time query.
    double GetCurrentTimeSeconds() const override;

    // Registers this host and clock with the locator and initialises it.
    void Install();
    // Withdraws them (before the application goes away).
    void Uninstall();

protected:
    TavoAppBase& GetApp() const { return mApp; }

private:
    TavoAppBase& mApp;
    std::shared_ptr<CommonDataCache> mCommonData;
    std::shared_ptr<PlayerDataCache> mPlayerData;
};

} // namespace Tavo
