#include <chrono>

#include "TavoAppFramework/app/ConnectionLog.h"
#include "TavoAppFramework/app/UserFolders.h"
#include "TavoAppFramework/core/SystemGofer.h"
#include "app/application/CrashReport.h"
#include "app/application/WinJXApp.h"
#include "game/core/api/KruspLogic.h"
#include "game/core/support/DeletionHelperManager.h"
#include "game/core/support/LogicDeletionHelper.h"
#include "game/data/PlayerDataCache.h"
#include "game/data/UserTracker.h"
#include "game/features/boosts/BoostConfig.h"
#include "game/features/boosts/BoostManager.h"
#include "game/features/quests/VKQFeature.h"
#include "game/features/tournaments/TourFeature.h"
#include "game/features/tournaments/screens/TourScreens.h"
#include "game/net/NetworkServiceManager.h"
#include "game/net/RequestEnvironment.h"
#include "game/net/URLManager.h"
#include "game/screens/common/FeatureServices.h"

namespace Tavo {

void WinJXApp::StartTournaments()
{
    INetworkServiceManager* network = mServices.network;
    if (!network && NetworkServiceManager::HasInstance())
        network = &NetworkServiceManager::GetInstance();
    if (!network)
        return;

    TourFeatureServices services;
    services.network = network;
    services.urls = mServices.urls ? mServices.urls : mStoreUrls;
    if (!services.urls)
        services.urls = std::make_shared<URLManager>(
            [this](const std::string& key, const std::string& value) { RegistryWriteString(key, value); });
    // Tournament times are the server's: seconds since 1970.
    services.clock = [] {
        return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    };
    services.isThrottleEnabled = mServices.isThrottleEnabled;
    services.isNetworkReachable = mServices.isNetworkReachable;
    services.sharedReplyParts = [](const StructuredData& reply) { VKQFeature::ReadReplyProgress(reply); };
    services.gameState = [this] { return GetGameState(); };
    services.setGameState = [this](int state) { SetGameState(state); };
    services.trackerUserId = [this] {
        return mServices.data ? mServices.data->GetUserId() : std::string(kDefaultUserId);
    };
    services.platformId = [] {
        IRequestEnvironment* environment = GetRequestEnvironment();
        return environment ? environment->GetCorvaneId() : std::string();
    };
    services.crashValue = [](const std::string& key, const std::string& value) { SetCrashReportValue(key, value, false); };
    // The process-wide engine the rounds play on, with the host's deletion helper as the round
    // screen installs it (the engine may be made here first, when a tournament becomes current).
    services.engine = [] {
        KruspCore::DeletionHelperManager::Global().SetHelper(&LogicDeletionHelper::GetInstance());
        return &KruspCore::KruspLogic::GetInstance();
    };
    if (GetUserFolders())
        services.documentsFolder = GetUserFolders()->GetDocumentsFolder();
    services.isRareGemAvailable = mServices.isRareGemAvailable;
    // A replay's boosts are checked against the boost configuration the rounds are built from.
    services.boostConfigChecksum = [](const std::string& boost) -> std::optional<std::string> {
        const boostV2::BoostConfig* config = BoostManager::GetInstance().FindBoostConfig(boost);
        if (config == nullptr)
            return std::nullopt;
        return config->checksum;
    };
    // The poke's own record: the current user of the player data.
    services.ownRecord = [this]() -> const PlayerRecord* {
        PlayerDataCache* data = mServices.playerData ? mServices.playerData : SystemGofer().GetPlayerDataCache();
        return data ? UserTracker(*data).GetCurrentUser() : nullptr;
    };
    mTournaments = std::make_unique<TourFeature>(std::move(services));
    // The tournament screens, and what they ask of the application.
    RegisterTourScreenReaders();
    GetTourScreenServices().networkAvailable = mServices.isNetworkReachable;
    // The tutorial's unlock sets the profile flag the main menu reads too.
    GetTourScreenServices().tournamentsUnlocked = [] { return FeatureCalls::ProfileFlag("tournamentsunlocked"); };
    GetTourScreenServices().readRegistryNumber = [this](const std::string& name, int64_t& value) {
        return RegistryReadInt64(name, value);
    };
    GetTourScreenServices().writeRegistryNumber = [this](const std::string& name, int64_t value) {
        RegistryWriteInt64(name, value);
    };
    // The entry was charged: the round goes through the pre-game steps under the current
    // tournament's rule set. The entry is used when the round starts; turning back from the
    // loadout refunds it.
    GetTourScreenServices().playCurrentTour = [this] { ProceedToPreGame(0); };
}

void WinJXApp::PlayLastGameReplay()
{
    if (!mTournaments)
        return;
    KruspCore::DeletionHelperManager::Global().SetHelper(&LogicDeletionHelper::GetInstance());
    std::string error;
    const int result = mTournaments->PlayLastGameReplay(KruspCore::KruspLogic::GetInstance(), error);
    if (!error.empty())
        ConnectionLog::LogInfo(__LINE__, "Replay",
                               "the last game's replay was not played (" + std::to_string(result) + "): " + error);
}

void WinJXApp::StopTournaments()
{
    GetTourScreenServices() = TourScreenServices();
    mTournaments.reset();
}

} // namespace Tavo
