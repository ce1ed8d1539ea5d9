#include "app/program/liveops/ProgramQuests.h"

#include <memory>
#include <string>
#include <utility>

#include "app/program/base/FeatureRequests.h"
#include "TavoAppFramework/app/ConnectionLog.h"
#include "TavoAppFramework/app/UserFolders.h"
#include "TavoAppFramework/core/SystemGofer.h"
#include "app/application/parts/CrashReport.h"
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

void MakeProgramQuests(WinJXApp& app, AppFeatureSlot<VKQFeature>& quests)
{
    const WinJXAppServices& given = app.GetServices();
    INetworkServiceManager* network = FeatureNetwork(app);
    std::shared_ptr<URLManager> urls = FeatureUrls(app);
    if (!network || !urls || !app.GetUserFolders())
        return;
    VKQFeatureServices services;
    services.network = network;
    services.urls = std::move(urls);
    // Quest times are the server's: seconds since 1970, on the server clock.
    services.clock = [&app] { return app.GetAppClock(); };
    services.isThrottleEnabled = given.isThrottleEnabled;
    // Without the platform's answer, the switches the client configuration stored with the player data.
    if (!services.isThrottleEnabled && given.playerData) {
        PlayerDataCache* data = given.playerData;
        services.isThrottleEnabled = [data](const std::string& name) {
            const auto found = data->mThrottles.find(name);
            return found != data->mThrottles.end() && found->second;
        };
    }
    services.isNetworkReachable = HookOf(given.isNetworkReachable);
    services.trackerUserId = [&app] { return FeatureTrackerUserId(app); };
    services.platformId = [] { return FeaturePlatformId(); };
    services.crashValue = [](const std::string& key, const std::string& value) {
        SetCrashReportValue(key, value, true);
    };
    // The board opens once the quest board's tutorial flow has set the player's flag.
    services.questUnlocked = [] { return FeatureCalls::ProfileFlag("vkqUnlocked"); };
    services.lastSeen = [&app] { return app.GetLastSeenVKQTimestamp(); };
    services.storeLastSeen = [&app](int64_t stamp) { app.SetLastSeenVKQTimestamp(stamp); };
    services.documentsFolder = app.GetUserFolders()->GetDocumentsFolder();
    services.goToMainMenu = [&app] { app.SetGameState(6); };
    // A task's link runs as the message center's and the promotions' do: its command word opens
    // the task's feature (the board has closed by then).
    services.canRunCommand = [](const std::string& command) {
        return InterstitialActionRegistry::GetInstance().CanExecuteAction(command);
    };
    services.runCommand = [](const std::string& command) {
        if (!InterstitialActionRegistry::GetInstance().ExecuteAction(command))
            ConnectionLog::LogInfo(__LINE__, "Quests", "the task's link did not run: " + command);
    };
    services.userReportPending = [&app] {
        return app.GetServices().data && app.GetServices().data->HasPendingUserReport();
    };
    services.flushUserReport = [&app] {
        if (app.GetServices().data)
            app.GetServices().data->StartSequence("FLUSH_USER_REPORTS");
    };
    // The board's wait for the play data's report shows the network loader with the board's
    // text, counted with the loader's other callers (a hide of another's leaves this one up).
    services.showLoader = [](const std::string& text) {
        FullScreenNetworkLoader* loader = FullScreenNetworkLoader::GetInstance();
        loader->Show(false, 0, nullptr);
        loader->SetMessage(text);
    };
    services.hideLoader = [] { FullScreenNetworkLoader::GetInstance()->Hide(); };
    services.saveUserData = [&app] {
        if (app.GetServices().data)
            app.GetServices().data->SaveUserData(false);
    };
    // The application's connected data fetches the quests after each client configuration.
    services.fetchedByManager = app.GetServices().data != nullptr;
    // A tournament's reward chest shows the cup and the player's final place in it.
    GetVKQScreenServices().tournamentHeader = [&app](const std::string& tournamentId) {
        ChestTournamentHeader header;
        TourFeature* tournaments = app.GetTourFeature();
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
    // The header reads the application: it goes with the quests.
    quests.Set(std::make_unique<VKQFeature>(std::move(services)),
               [] { GetVKQScreenServices().tournamentHeader = nullptr; });
}

}  // namespace Tavo
