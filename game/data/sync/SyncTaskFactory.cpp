/*
 * Turns a task kind into a request task ready for a sequence. Create asks the registered creators
 * first and falls back to CreateBuiltIn, which pairs a kind with its network task class and the
 * host that class reports to. A null result is a normal answer and means the kind is not
 * available. ApplyCachedReply goes through the same Create, but uses the task only to apply its
 * stored reply and then drops it.
 */
#include "game/data/sync/SyncTaskFactory.h"

#include "game/net/AgeComplianceTask.h"
#include "game/net/IdentityUpgradeTask.h"
#include "game/net/requests/CachedConfigTasks.h"
#include "game/net/requests/MessageCenterTasks.h"
#include "game/net/requests/VXGetClientConfigTask.h"
#include "game/net/requests/VXTrackAdRewardTask.h"

namespace Tavo {

namespace {

// Missing texts read as empty: with one text given, index 1 yields "" instead of reading past the
// end.
std::string FactoryText(const SyncTaskArgs& args, size_t index)
{
    return index < args.mTexts.size() ? args.mTexts[index] : std::string();
}

} // namespace

// The network and the hosts are kept as raw pointers and not owned, so they must outlive the
// factory.
SyncTaskFactory::SyncTaskFactory(INetworkServiceManager* network, std::shared_ptr<URLManager> urls, Hosts hosts)
    : mNetwork(network), mUrls(std::move(urls)), mHosts(hosts)
{
}

std::unique_ptr<IDataTask> SyncTaskFactory::Create(SyncTask kind, const SyncTaskArgs& args)
{
    auto creator = mCreators.find(kind);
    // An empty creator counts as none and falls through to the built-in task. A callable one has
    // the final word: if it returns null, the built-in task is not tried.
    if (creator != mCreators.end() && creator->second) {
        return creator->second(args);
    }
    return CreateBuiltIn(kind, args);
}

std::unique_ptr<IDataTask> SyncTaskFactory::CreateBuiltIn(SyncTask kind, const SyncTaskArgs& args)
{
    switch (kind) {
    case SyncTask::UpgradeCorvane:
        return std::make_unique<VXUpgradeCorvane>(mNetwork, mUrls, FactoryText(args, 0), FactoryText(args, 1));
    case SyncTask::AgeCompliance:
        return std::make_unique<CoppaAgeComplianceTask>();
    case SyncTask::ClientConfig:
        if (mHosts.clientConfig) {
            return std::make_unique<VXGetClientConfigTask>(mNetwork, mUrls, *mHosts.clientConfig);
        }
        break;
    case SyncTask::MessageCenterConfig:
        if (mHosts.messageCenter) {
            return std::make_unique<VXGetMessageCenterConfig>(mNetwork, mUrls, *mHosts.messageCenter);
        }
        break;
    case SyncTask::ClearMessageCenter:
        if (mHosts.messageCenter) {
            return std::make_unique<VXClearMessageCenterMsgsTask>(mNetwork, mUrls, *mHosts.messageCenter,
                                                                  args.mArgument);
        }
        break;
    case SyncTask::FinisherConfig:
        if (mHosts.finishers) {
            return std::make_unique<VXGetFinisherConfig>(mNetwork, mUrls, *mHosts.finishers);
        }
        break;
    case SyncTask::CharacterConfig:
        if (mHosts.finishers) {
            return std::make_unique<VXGetCharacterConfig>(mNetwork, mUrls, *mHosts.finishers);
        }
        break;
    case SyncTask::LocalNotifications:
        if (mHosts.notifications) {
            return std::make_unique<VXGetLocalNotificationTask>(mNetwork, mUrls, *mHosts.notifications);
        }
        break;
    case SyncTask::TrackAdReward:
        if (mHosts.adRewards) {
            return std::make_unique<VXTrackAdRewardTask>(mNetwork, mUrls, *mHosts.adRewards, FactoryText(args, 0),
                                                         FactoryText(args, 1));
        }
        break;
    default:
        break;
    }
    return nullptr;
}

bool SyncTaskFactory::ApplyCachedReply(SyncTask kind)
{
    std::unique_ptr<IDataTask> task;
    // Other kinds are turned away before a task is built for them.
    if (kind == SyncTask::FinisherConfig || kind == SyncTask::CharacterConfig ||
        kind == SyncTask::LocalNotifications) {
        task = Create(kind, {});
    }
    // The cast gives null both for a missing task and for a registered creator's task of another
    // class, so either answers false.
    auto* cached = dynamic_cast<CachedConfigTask*>(task.get());
    if (!cached) {
        return false;
    }
    cached->ApplyCache();
    return true;
}

}  // namespace Tavo
