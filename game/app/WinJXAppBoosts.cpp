/*
 * Connects the boost manager to the application's player data, currency, popups, requests and
 * tracking. StartBoosts builds the adapters the application owns, lends them to the BoostManager
 * singleton as raw pointers, then loads the cached configuration. mBoostPlayer doubles as the mark
 * that boosts are running, which RefreshBoostConfig and StopBoosts test.
 */
#include "TavoAppFramework/app/UserFolders.h"
#include "TavoAppFramework/core/SystemGofer.h"
#include "game/app/WinJXApp.h"
#include "game/data/InventorySyncManager.h"
#include "game/data/PlayerDataCache.h"
#include "game/features/boosts/BoostManager.h"
#include "game/features/boosts/BoostServices.h"
#include "game/features/store/CurrencyManager.h"
#include "game/net/MetricsManager.h"
#include "game/net/NetAppServices.h"

namespace Tavo {

void WinJXApp::StartBoosts()
{
    PlayerDataCache* data = mServices.playerData ? mServices.playerData : SystemGofer().GetPlayerDataCache();
    if (!data)
        return;
    // The inventory of a boost reply goes through the one inventory sync manager of that data.
    InventorySyncManager* inventory = InventorySyncManager::GetInstance();
    // A manager bound to other player data would put a reply's inventory into the wrong cache, so
    // one over this data is made and owned here.
    if (!inventory || &inventory->GetPlayerData() != data) {
        mBoostInventory = std::make_unique<InventorySyncManager>(*data);
        inventory = mBoostInventory.get();
    }
    mBoostPlayer = std::make_unique<PlayerDataBoosts>(*data, inventory);
    mBoostPopups = std::make_unique<SceneBoostPopups>();

    BoostManager& boosts = BoostManager::GetInstance();
    BoostManagerServices services;
    services.player = mBoostPlayer.get();
    services.currency = &CurrencyManager::GetInstance();
    services.popups = mBoostPopups.get();
    services.requests = mServices.data ? mServices.data->AttachBoosts(boosts) : nullptr;
    services.isInRound = [this] {
        const int32_t state = GetGameState();
        return state == kStateGame || state == kStateReplayGame || state == kStateGameOver;
    };
    if (GetUserFolders())
        services.documentsFolder = GetUserFolders()->GetDocumentsFolder();
    services.readShippedConfig = ReadShippedBoostConfig;
    services.trackEvent = [](int32_t type, const std::vector<std::pair<int, std::string>>& values) {
        GetNetAppServices().TrackCustomEvent(type, values);
    };
    services.eventContext = [this] {
        // The order is device id, user id, session id; a missing source leaves an empty string, so
        // the positions hold.
        const std::string device = mOwnMetrics ? MetricsManager::GetInstance().GetDeviceId() : std::string();
        return std::vector<std::string>{device, mServices.data ? mServices.data->GetUserId() : std::string(),
                                        GetNetAppServices().GetSessionId()};
    };
    // The load comes second because the documents folder and the shipped-configuration reader are
    // handed over with these services.
    boosts.SetServices(std::move(services));
    boosts.LoadCachedConfig();
}

void WinJXApp::RefreshBoostConfig()
{
    if (mBoostPlayer)
        BoostManager::GetInstance().LoadCachedConfig();
}

void WinJXApp::StopBoosts()
{
    if (!mBoostPlayer)
        return;
    // The singleton outlives the adapters, so its raw pointers are emptied before the objects go.
    BoostManager::GetInstance().SetServices(BoostManagerServices());
    mBoostPopups.reset();
    // mBoostPlayer was built with a pointer to the inventory manager, which may be
    // mBoostInventory, so it goes first.
    mBoostPlayer.reset();
    mBoostInventory.reset();
}

} // namespace Tavo
