#include "app/program/analytics/ProgramMetrics.h"

#include <ctime>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TavoAppFramework/app/ConnectionLog.h"
#include "TavoAppFramework/app/IPlatformShell.h"
#include "TavoAppFramework/app/UserFolders.h"
#include "TavoAppFramework/core/SystemGofer.h"
#include "app/application/AppMetricsParts.h"
#include "app/application/parts/AppMetrics.h"
#include "app/application/parts/CrashReport.h"
#include "app/application/WinJXApp.h"
#include "game/ads/metrics/SessionMetrics.h"
#include "game/ads/tracking/CustomTracking.h"
#include "game/data/CommonDataCache.h"
#include "game/data/PlayerDataCache.h"
#include "game/data/PlayerRecord.h"
#include "game/data/SessionData.h"
#include "game/data/UserTracker.h"
#include "game/features/content/ContentDownloader.h"
#include "game/features/liveops/inhouseads/InHouseAdTracking.h"
#include "game/features/store/CurrencyManager.h"
#include "game/net/MetricsManager.h"
#include "game/net/NetworkServiceManager.h"
#include "game/net/URLManager.h"
#include "game/net/UsageConsent.h"

namespace Tavo {

namespace {

int64_t UnixNow() { return static_cast<int64_t>(std::time(nullptr)); }

// The manager's own settings, from the services and the application's folders.
void ConfigureMetricsManager(WinJXApp& app, MetricsManager& metrics, INetworkServiceManager* network)
{
    const WinJXAppServices& services = app.GetServices();
    metrics.SetNetworkService(network, "MTR");
    metrics.SetProductName("VantrelleKrusp");
    if (!services.appUrlScheme.empty())
        metrics.SetAppUrlScheme(services.appUrlScheme);
    metrics.SetCountrySource(services.countryName);
    metrics.SetNetworkStatusSource([reachable = services.isNetworkReachable] { return reachable() ? 1 : 0; });
    metrics.ListenToNetworkStatus(app.GetHttpDriver());
    if (app.GetUserFolders())
        metrics.RestoreState(app.GetUserFolders()->GetDocumentsFolder() + "MetricsCache");
}

// What the manager takes once the connected data has started.
void ConnectMetricsManager(WinJXApp& app, MetricsManager& metrics)
{
    const WinJXAppServices& services = app.GetServices();
    if (services.data) {
        metrics.SetServerUrl(services.data->GetServerUrl());
        metrics.SetClientVersion(services.data->GetClientVersionString());
    }
    // The device id of every request: a digest of the synthetic id, never the id itself.
    metrics.MakeDeviceId(app.GetSecondaryId());
    if (!services.metricsServerUrl.empty())
        metrics.SetMetricsServerUrl(services.metricsServerUrl);
    // The shared item is kept under the device id and holds the metrics server's address, so it
    // is read (and written when incomplete) only once both are known.
    if (services.metricsKeychain)
        metrics.ApplySharedKeychainItem(*services.metricsKeychain);
    // The social-network application id goes to the attribution tracker.
    if (services.urls)
        metrics.SetAttributionAppId(services.urls->GetFacebookAppId());
}

// The player data the game saves: the services' own, or the locator's.
PlayerDataCache* ProgramPlayerData(WinJXApp& app)
{
    return app.GetServices().playerData ? app.GetServices().playerData : SystemGofer().GetPlayerDataCache();
}

// What the process-wide metrics wrapper reads of the game for the reports it fills itself.
MetricsWrapperContext MakeWrapperContext(WinJXApp& app)
{
    MetricsWrapperContext context;
    context.environmentLabel = [&app] { return app.GetEnvironmentLabel(); };
    context.userId = [&app] { return app.GetCurrentUserId(); };
    context.sessionId = [] { return SessionData::GetInstance().GetSessionId(); };
    context.gamesPlayed = [&app] {
        const PlayerDataCache* data = ProgramPlayerData(app);
        return data ? data->mCounters.mGamesPlayed : 0;
    };
    context.purchaseCount = [&app] {
        const PlayerDataCache* data = ProgramPlayerData(app);
        return data ? data->mCounters.mNumPurchases : 0;
    };
    context.installTime = [&app] {
        const CommonDataCache* common =
            app.GetServices().commonData ? app.GetServices().commonData : SystemGofer().GetCommonDataCache();
        return common ? common->mInstallDate : int64_t{0};
    };
    context.now = &UnixNow;
    context.currentMosselAdId = [] { return GetInHouseAdSession().adId; };
    return context;
}

}  // namespace

void MakeProgramMetrics(WinJXApp& app, AppFeatureSlot<AppMetricsParts>& slot)
{
    if (app.GetServices().network || !app.GetHttpDriver())
        return;
    auto parts = std::make_unique<AppMetricsParts>();
    NetworkServiceManager::SetDefaultHttpDriver(app.GetHttpDriver());
    parts->network = &NetworkServiceManager::GetInstance();
    if (!app.GetServices().metrics) {
        MetricsManager& metrics = MetricsManager::GetInstance();
        ConfigureMetricsManager(app, metrics, parts->network);
        parts->manager = &metrics;
        parts->reports = std::make_unique<AppMetrics>(metrics);
        parts->connect = [&app, &metrics] { ConnectMetricsManager(app, metrics); };
        parts->wrapperContext = MakeWrapperContext(app);
    }
    const bool ownsManager = parts->manager != nullptr;
    // The reports go before the manager, the manager before the network service it sends through.
    slot.Set(std::move(parts), nullptr, [ownsManager] {
        if (ownsManager)
            MetricsManager::DestroyInstance();
        NetworkServiceManager::DestroyInstance();
        NetworkServiceManager::SetDefaultHttpDriver(nullptr);
    });
}

void MakeProgramSessionMetrics(WinJXApp& app, AppFeatureSlot<SessionMetrics>& session)
{
    MetricsManager* metrics = app.GetMetricsManager();
    if (!metrics)
        return;
    const auto playerData = [&app] { return ProgramPlayerData(app); };
    SessionMetricsContext context;
    context.now = &UnixNow;
    context.firstSessionStarted = [&app] { return app.Timing().loadingFinishHandled; };
    context.loginInProgress = [&app] { return app.GetServices().data && app.GetServices().data->IsLoginPending(); };
    context.sessionId = [] { return SessionData::GetInstance().GetSessionId(); };
    context.startNewSession = [&app] {
        if (app.GetServices().data)
            app.GetServices().data->StartSession(app.GetCurrentUserId());
    };
    context.environmentLabel = [&app] { return app.GetEnvironmentLabel(); };
    context.hardwareVersion = [&app] {
        return app.GetServices().platform ? app.GetServices().platform->GetDeviceModel() : std::string();
    };
    context.osVersion = [&app] { return app.GetShell() ? app.GetShell()->GetOSVersionString() : std::string(); };
    context.totalXP = [playerData] {
        PlayerDataCache* data = playerData();
        const PlayerRecord* player = data ? UserTracker(*data).GetCurrentUser() : nullptr;
        return player ? player->mXP : int64_t{0};
    };
    context.socialFriendCount = [&app] { return static_cast<int64_t>(app.GetServices().socialFriendCount()); };
    // The weekly leaderboard's count of the friends who play, kept on the player's record.
    context.playingFriendCount = [playerData] {
        PlayerDataCache* data = playerData();
        const PlayerRecord* player = data ? UserTracker(*data).GetCurrentUser() : nullptr;
        return player ? static_cast<int64_t>(player->mAppFriendCount) : int64_t{0};
    };
    context.lastForegroundTime = [&app] { return app.GetLastForegroundTime(); };
    context.newUser = [&app] { return app.GetServices().isNewPlayer(); };
    // The player data's integer is its count of games played.
    context.playerDataCounter = [playerData] {
        PlayerDataCache* data = playerData();
        return data ? static_cast<int64_t>(data->mCounters.mGamesPlayed) : int64_t{0};
    };
    // The player's content is old while the content system holds an update not installed yet.
    context.contentOutdated = [&app] {
        const Content::KruspContentDownloaderLogic* content = app.GetContentDownloader();
        return content != nullptr && content->HasUpdateWaiting();
    };
    context.rareGemStatistics = [playerData] {
        PlayerDataCache* data = playerData();
        if (data == nullptr)
            return std::vector<double>(4, 0.0);
        const RareGemInventory& inventory = data->mInventory;
        return std::vector<double>{static_cast<double>(inventory.GetShareEntryCount()),
                                   static_cast<double>(inventory.GetShareTotal()),
                                   static_cast<double>(inventory.GetGrantAndGiftTotal()),
                                   static_cast<double>(inventory.GetDistinctGemCount())};
    };
    context.userId = [&app] { return app.GetCurrentUserId(); };
    context.sourceSubtype3 = [&app] {
        const std::string user = app.GetCurrentUserId();
        return user.empty() || user == WinJXApp::kDefaultUserId ? app.GetSecondaryId() : user;
    };
    context.purchaseCount = [playerData] {
        PlayerDataCache* data = playerData();
        return data ? static_cast<int64_t>(data->mCounters.mNumPurchases) : int64_t{0};
    };
    context.balance = [](int currency) { return CurrencyManager::GetInstance().GetBalance(currency); };
    context.socialLoggedIn = [&app] { return app.GetServices().data && app.GetServices().data->IsPlayerLoggedIn(); };
    context.hasPlayerRecord = [playerData] {
        PlayerDataCache* data = playerData();
        return data && UserTracker(*data).GetCurrentUser() != nullptr;
    };
    context.playerRecordValue = [playerData] {
        PlayerDataCache* data = playerData();
        const PlayerRecord* player = data ? UserTracker(*data).GetCurrentUser() : nullptr;
        return player ? player->mLifeTimeSpent : 0.0;
    };
    context.vendorId = [&app] {
        return app.GetServices().platform ? app.GetServices().platform->GetIdentifierForVendor() : std::string();
    };
    context.advertisingId = [&app] {
        return app.GetServices().platform ? app.GetServices().platform->GetAdvertisingIdentifier() : std::string();
    };
    context.appleId = [&app] { return app.GetServices().data ? app.GetServices().data->GetAppleId() : std::string(); };
    context.buildNumber = [&app] {
        return app.GetServices().data ? static_cast<int64_t>(app.GetServices().data->GetClientVersionCode())
                                      : int64_t{0};
    };
    // The report and its events go out only with the player's usage-sharing consent, the gate the
    // game's statistics and tracking follow too.
    context.usageSharing = [] { return UsageConsent::IsGiven(); };
    context.setCrashReportKey = [](const std::string& key, const std::string& value) {
        SetCrashReportValue(key, value, false);
    };
    context.supportLog = [](const std::string& category, const std::string& line) {
        ConnectionLog::LogInfo(__LINE__, category.c_str(), line);
    };
    // The events go out only with the usage-sharing consent (above), so the tracking they switch on
    // is the one that consent keeps on.
    context.setTrackingEnabled = [](bool enabled) { SetTrackingEnabled(enabled); };
    context.trackCustomEvent = [](int eventId, const std::vector<std::pair<int, std::string>>& slots) {
        TrackCustomSlots(eventId, slots);
    };
    session.Set(std::make_unique<SessionMetrics>(*metrics, std::move(context)));
}

}  // namespace Tavo
