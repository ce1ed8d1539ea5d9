#pragma once

// The request tasks of the manager's sequences, built from the network
// layer's task classes with the hosts those classes report to. A kind whose
// class is not wired gives no task; other code (and tests) may register a
// creator for any kind, which then takes precedence.

#include <functional>
#include <map>
#include <memory>

#include "game/data/sync/SyncSeams.h"

namespace Tavo {

class IAdRewardHost;
class IClientConfigHost;
class IFinisherConfigHost;
class ILocalNotificationHost;
class IMessageCenterHost;
class INetworkServiceManager;
class URLManager;

class SyncTaskFactory : public ISyncTaskFactory {
public:
    using Creator = std::function<std::unique_ptr<IDataTask>(const SyncTaskArgs& args)>;

    struct Hosts {
        IClientConfigHost* clientConfig = nullptr;
        IMessageCenterHost* messageCenter = nullptr;
        IFinisherConfigHost* finishers = nullptr;
        ILocalNotificationHost* notifications = nullptr;
        IAdRewardHost* adRewards = nullptr;
    };

    SyncTaskFactory(INetworkServiceManager* network, std::shared_ptr<URLManager> urls, Hosts hosts);

    void SetCreator(SyncTask kind, Creator creator) { mCreators[kind] = std::move(creator); }
    std::unique_ptr<IDataTask> Create(SyncTask kind, const SyncTaskArgs& args) override;
    bool ApplyCachedReply(SyncTask kind) override;

private:
    std::unique_ptr<IDataTask> CreateBuiltIn(SyncTask kind, const SyncTaskArgs& args);

    INetworkServiceManager* mNetwork;
    std::shared_ptr<URLManager> mUrls;
    Hosts mHosts;
    std::map<SyncTask, Creator> mCreators;
};

}  // namespace Tavo
