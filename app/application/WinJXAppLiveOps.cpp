#include <memory>
#include <string>

#include "TavoAppFramework/app/ConnectionLog.h"
#include "TavoAppFramework/app/NetworkReachability.h"
#include "TavoAppFramework/app/UserFolders.h"
#include "TavoAppFramework/core/SystemGofer.h"
#include "app/application/parts/AppGameSeams.h"
#include "app/application/AppLiveOps.h"
#include "app/application/parts/EventsWebView.h"
#include "app/application/WinJXApp.h"
#include "game/data/PlayerDataCache.h"
#include "game/features/ftue/manager/FTUEManager.h"
#include "game/features/liveops/actions/InterstitialActions.h"
#include "game/features/liveops/messagecenter/MessageCenterManager.h"
#include "game/features/liveops/promos/FeaturePromoPopupManager.h"
#include "game/features/liveops/screens/LiveOpsPopups.h"
#include "game/features/liveops/screens/MessageCenterFeature.h"
#include "game/features/quests/VKQFeature.h"
#include "game/features/spinboard/controller/SpinBoardFeature.h"
#include "game/features/store/CurrencyAccount.h"
#include "game/features/store/CurrencyManager.h"
#include "game/features/store/StoreController.h"
#include "game/features/tournaments/screens/TourModeChooser.h"
#include "game/net/NetworkServiceManager.h"
#include "game/net/URLManager.h"
#include "game/net/requests/LiveOpsGrantTasks.h"
#include "game/screens/common/CocosGenericPopup.h"
#include "game/screens/common/FeatureServices.h"
#include "game/screens/framework/CocosSceneManager.h"
#include "game/screens/menus/CSMainMenu.h"
#include "game/screens/menus/MainMenuServices.h"

namespace Tavo {

LiveOpsParts::LiveOpsParts() = default;
LiveOpsParts::~LiveOpsParts() = default;

namespace {
// The parts of the running application; null before its live operations' step and after their end.
LiveOpsParts*& RunningParts()
{
    static LiveOpsParts* parts = nullptr;
    return parts;
}
}  // namespace

void SetRunningLiveOps(LiveOpsParts* parts) { RunningParts() = parts; }

void ApplyLiveOpsClientConfig(const StructuredData& reply)
{
    if (LiveOpsParts* parts = RunningParts(); parts && parts->promos)
        parts->promos->ParseConfig(reply.GetRoot());
}

void UpdateLiveOps(IHttpDriver* http)
{
    LiveOpsParts* parts = RunningParts();
    if (!parts)
        return;
    for (auto& task : parts->incoming)
        parts->tasks.push_back(std::move(task));
    parts->incoming.clear();
    std::vector<std::unique_ptr<IDataTask>> kept;
    for (auto& task : parts->tasks) {
        task->Update(http);
        if (task->GetStatus() < TASK_DONE)
            kept.push_back(std::move(task));
    }
    parts->tasks.swap(kept);
}

MessageCenterManager* GetRunningMessageCenter()
{
    LiveOpsParts* parts = RunningParts();
    return parts && parts->messageCenter ? &parts->messageCenter->GetManager() : nullptr;
}

// "currencygrant", an earned rewarded ad and "rggrant" ask the game server; the balance moves only
// through the wallet of a reply that confirms the grant, and a rare gem only on its confirmation.
void WinJXApp::QueueLiveOpsGrant(const LiveOpsGrant& grant, std::function<void(bool, const StructuredData::Node*)> done)
{
    INetworkServiceManager* network = mServices.network;
    if (!network && NetworkServiceManager::HasInstance())
        network = &NetworkServiceManager::GetInstance();
    std::shared_ptr<URLManager> urls = GetRequestUrls();
    if (!mLiveOps || !network || !urls) {
        done(false, nullptr);
        return;
    }
    mLiveOps->incoming.push_back(std::make_unique<VXClaimLiveOpsGrantTask>(network, std::move(urls), grant, std::move(done)));
}

} // namespace Tavo
