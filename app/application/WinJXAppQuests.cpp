
#include "TavoAppFramework/app/ConnectionLog.h"
#include "TavoAppFramework/app/UserFolders.h"
#include "TavoAppFramework/core/SystemGofer.h"
#include "app/application/CrashReport.h"
#include "app/application/WinJXApp.h"
#include "game/data/PlayerDataCache.h"
#include "game/features/liveops/actions/InterstitialActionRegistry.h"
#include "game/features/quests/VKQFeature.h"
#include "game/features/quests/screens/VKQScreens.h"
#include "game/features/tournaments/TourController.h"
#include "game/features/tournaments/TourFeature.h"
#include "game/features/tournaments/TourProgress.h"
#include "game/net/NetworkServiceManager.h"
#include "game/net/RequestEnvironment.h"
#include "game/net/URLManager.h"
#include "game/screens/common/FeatureServices.h"
#include "game/screens/common/Loaders.h"

namespace Tavo {

void WinJXApp::StartQuests()
{
    INetworkServiceManager* network = mServices.network;
    if (!network && NetworkServiceManager::HasInstance())
        network = &NetworkServiceManager::GetInstance();
    if (!network || !GetUserFolders())
        return;
    VKQFeatureServices services;
    services.network = network;
    services.urls = mServices.urls ? mServices.urls : mStoreUrls;
    if (!services.urls)
        services.urls = std::make_shared<URLManager>(
            [this](const std::string& key, const std::string& value) { RegistryWriteString(key, value); });
    // Quest times are the server's: seconds since 1970, on the server clock.
    services.clock = [this] { return GetAppClock(); };
    services.isThrottleEnabled = mServices.isThrottleEnabled;
    // Without the platform's answer, the switches the client configuration stored with the player data.
    if (!services.isThrottleEnabled && mServices.playerData) {
        PlayerDataCache* data = mServices.playerData;
        services.isThrottleEnabled = [data](const std::string& name) {
            const auto found = data->mThrottles.find(name);
            return found != data->mThrottles.end() && found->second;
        };
    }
    services.isNetworkReachable = HookOf(mServices.isNetworkReachable);
    services.trackerUserId = [this] {
        return mServices.data ? mServices.data->GetUserId() : std::string(kDefaultUserId);
    };
    services.platformId = [] {
        IRequestEnvironment* environment = GetRequestEnvironment();
        return environment ? environment->GetCorvaneId() : std::string();
    };
    services.crashValue = [](const std::string& key, const std::string& value) { SetCrashReportValue(key, value, true); };
    // The board opens once the quest board's tutorial flow has set the player's flag.
    services.questUnlocked = [] { return FeatureCalls::ProfileFlag("vkqUnlocked"); };
    services.lastSeen = [this] { return GetLastSeenVKQTimestamp(); };
    services.storeLastSeen = [this](int64_t stamp) { SetLastSeenVKQTimestamp(stamp); };
    services.documentsFolder = GetUserFolders()->GetDocumentsFolder();
    services.goToMainMenu = [this] { SetGameState(6); };
    // A task's link runs as the message center's and the promotions' do: its command word opens
    // the task's feature (the board has closed by then).
    services.runCommand = [](const std::string& command) {
        if (!InterstitialActionRegistry::GetInstance().ExecuteAction(command))
            ConnectionLog::LogInfo(__LINE__, "Quests", "the task's link did not run: " + command);
    };
    services.userReportPending = [this] { return mServices.data && mServices.data->HasPendingUserReport(); };
    services.flushUserReport = [this] {
        if (mServices.data)
            mServices.data->StartSequence("FLUSH_USER_REPORTS");
    };
    // The board's wait for the play data's report shows the network loader with the board's
    // text, counted with the loader's other callers (a hide of another's leaves this one up).
    services.showLoader = [](const std::string& text) {
        FullScreenNetworkLoader* loader = FullScreenNetworkLoader::GetInstance();
        loader->Show(false, 0, nullptr);
        loader->SetMessage(text);
    };
    services.hideLoader = [] { FullScreenNetworkLoader::GetInstance()->Hide(); };
    services.saveUserData = [this] {
        if (mServices.data)
            mServices.data->SaveUserData(false);
    };
    // The application's connected data fetches the quests after each client configuration.
    services.fetchedByManager = mServices.data != nullptr;
    mQuests = std::make_unique<VKQFeature>(std::move(services));
    // A tournament's reward chest shows the cup and the player's final place in it.
    GetVKQScreenServices().tournamentHeader = [this](const std::string& tournamentId) {
        ChestTournamentHeader header;
        TourFeature* tournaments = GetTourFeature();
        if (!tournaments)
            return header;
        TourController& controller = tournaments->GetController();
        const std::shared_ptr<TourInfo> info = controller.GetTourCatalogue().GetTourInfo(tournamentId);
        if (!info)
            return header;
        header.found = true;
        header.name = info->GetName();
        const std::shared_ptr<TourProgress> progress =
            controller.GetProgressHandler().GetUserProgress(controller.GetUserId());
        const auto standing = progress ? progress->GetProgressInfo(tournamentId) : nullptr;
        if (standing && standing->standing > 0) {
            header.hasProgress = true;
            header.standing = standing->standing;
            header.leaderboardSize = standing->leaderboardSize;
        }
        return header;
    };
}

void WinJXApp::StopQuests()
{
    mQuests.reset();
}

} // namespace Tavo
