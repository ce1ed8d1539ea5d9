#pragma once

#include "TavoAppFramework/core/SystemGofer.h"

#include <memory>

namespace Tavo {

// The process-wide implementation behind every SystemGofer. It owns the
// reachability monitor, the network status tracker and the two data caches;
// the file driver, the resource manager and the metrics wrapper are lent by
// the host.
class SystemGoferImpl : public SystemGofer {
public:
    explicit SystemGoferImpl(ISystemServiceHost* host);
    // Deletes the common data cache, the player data cache, the network status
    // tracker and the reachability monitor, in that order.
    ~SystemGoferImpl() override;

    // Creates each missing service through the host, under the locator lock;
    // services that exist already are kept.
    void Initialize() override;

    MetricsWrapper* GetMetrics() override;
    NetworkReachabilityMonitor* GetReachabilityMonitor() override { return m_reachabilityMonitor.get(); }
    ::NetworkStatusTracker* GetNetworkStatusTracker() override { return m_networkStatusTracker.get(); }
    int32_t GetRandomInt(int32_t n) override;
    IFileDriver* GetFileDriver() override { return m_fileDriver; }
    PlayerDataCache* GetPlayerDataCache() override { return m_playerDataCache.get(); }
    CommonDataCache* GetCommonDataCache() override { return m_commonDataCache.get(); }
    ResourceManager* GetResourceManager() override { return m_resourceManager; }
    // Wall-clock seconds since 1970.
    int64_t GetCurrentTime() override;

    void SetHost(ISystemServiceHost* host) { m_host = host; }  // under the locator lock

private:
    ISystemServiceHost* m_host;
    std::shared_ptr<NetworkReachabilityMonitor> m_reachabilityMonitor;
    std::shared_ptr<::NetworkStatusTracker> m_networkStatusTracker;
    IFileDriver* m_fileDriver = nullptr;
    ResourceManager* m_resourceManager = nullptr;
    std::shared_ptr<PlayerDataCache> m_playerDataCache;
    std::shared_ptr<CommonDataCache> m_commonDataCache;
};

} // namespace Tavo
