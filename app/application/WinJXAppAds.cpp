/*
 * Connects the session metrics to the running application. The method fills a context with
 * callbacks, moves it into a new SessionMetrics and keeps that object in a member. Apart from the
 * plain clock function, the callbacks are lambdas that look their value up when called, so a login
 * or a service that appears later is seen without building the object again. Where a lambda checks
 * for a missing service or player, it answers with zero, false or empty text. Lambdas that capture
 * the application hold a bare pointer to it and must not run once it is gone.
 */
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TavoAppFramework/app/AppDriver.h"
#include "TavoAppFramework/app/ConnectionLog.h"
#include "TavoAppFramework/core/StringUtils.h"
#include "TavoAppFramework/core/SystemGofer.h"
#include "game/ads/controller/AdController.h"
#include "game/ads/metrics/AdMetrics.h"
#include "game/ads/metrics/SessionMetrics.h"
#include "game/ads/sdk/ZubSDKWrapper.h"
#include "game/ads/targeting/AdTargetingProviders.h"
#include "game/ads/targeting/AdvertTargetingProviderList.h"
#include "TavoAppFramework/app/IPlatformShell.h"
#include "game/ads/tracking/CustomTracking.h"
#include "app/application/AppAds.h"
#include "app/application/AppLiveOps.h"
#include "app/application/parts/BuildNumberProvider.h"
#include "app/application/parts/CrashReport.h"
#include "app/application/WinJXApp.h"
#include "game/data/CommonDataCache.h"
#include "game/data/LocaleProvider.h"
#include "game/data/PlayerDataCache.h"
#include "game/data/PlayerRecord.h"
#include "game/data/SessionData.h"
#include "game/data/UserTracker.h"
#include "game/features/store/screens/CSOfferwallRewardsReceived.h"
#include "game/net/UsageConsent.h"
#include "game/features/content/ContentDownloader.h"
#include "game/features/content/ScoreAdvertTargetingProvider.h"
#include "game/features/dailychallenge/DailyChallengeUserState.h"
#include "game/features/liveops/inhouseads/AdTargetingProviders.h"
#include "game/features/liveops/inhouseads/MarketingPlatform.h"
#include "game/features/spinboard/controller/SpinBoardFeature.h"
#include "game/features/spinboard/screens/SpinBoardPurchaseScreens.h"
#include "game/features/store/CurrencyManager.h"
#include "game/features/store/LastMonetizationDateProvider.h"
#include "game/features/store/StoreController.h"
#include "game/ingame/finisher/FinisherDecision.h"
#include "game/ingame/finisher/FinisherPurchaseManager.h"
#include "game/net/AdvertTargeting.h"
#include "game/net/DataTask.h"
#include "game/net/MetricsManager.h"
#include "game/net/NetworkServiceManager.h"
#include "game/net/URLManager.h"
#include "game/net/requests/NetworkerImpl.h"
#include "game/screens/common/CocosGenericPopup.h"
#include "game/screens/common/FeatureServices.h"
#include "game/screens/gameend/GameEndServices.h"
#include "game/screens/menus/MainMenuServices.h"

namespace Tavo {

namespace {

// Whole seconds, widened to 64 bits so that the result does not depend on the width of the
// platform's time_t.
int64_t UnixNow()
{
    return static_cast<int64_t>(std::time(nullptr));
}

}  // namespace

// A second call replaces the metrics object: the new one is built first, then the old one is
// destroyed along with whatever it had gathered.
void WinJXApp::StartSessionMetrics(MetricsManager& metrics)
{
    // Picks the cache anew at each call: the one in the services if set, otherwise the one
    // SystemGofer holds. The result can be null, hence the check in each user. The lambdas below
    // copy this helper, because the local itself ends with the method.
    const auto playerData = [this]() -> PlayerDataCache* {
        return mServices.playerData ? mServices.playerData : SystemGofer().GetPlayerDataCache();
    };
    SessionMetricsContext context;
    context.now = &UnixNow;
    context.firstSessionStarted = [this] { return mTiming.loadingFinishHandled; };
    // Without the data service no login counts as pending.
    context.loginInProgress = [this] { return mServices.data && mServices.data->IsLoginPending(); };
    context.sessionId = [] { return SessionData::GetInstance().GetSessionId(); };
    // The user id is read when the session starts, not when this callback is set up. Without the
    // data service nothing happens, and the caller gets no sign of it.
    context.startNewSession = [this] {
        if (mServices.data)
            mServices.data->StartSession(GetCurrentUserId());
    };
    context.environmentLabel = [this] { return GetEnvironmentLabel(); };
    context.hardwareVersion = [this] { return mServices.platform ? mServices.platform->GetDeviceModel() : std::string(); };
    context.osVersion = [this] { return mShell ? mShell->GetOSVersionString() : std::string(); };
    // Zero can mean no cache, no current user or a player with no XP yet; hasPlayerRecord below
    // tells the first two from the last.
    context.totalXP = [playerData] {
        PlayerDataCache* data = playerData();
        const PlayerRecord* player = data ? UserTracker(*data).GetCurrentUser() : nullptr;
        return player ? player->mXP : int64_t{0};
    };
    context.socialFriendCount = [this] { return static_cast<int64_t>(mServices.socialFriendCount()); };
    // The weekly leaderboard's count of the friends who play, kept on the player's record.
    context.playingFriendCount = [playerData] {
        PlayerDataCache* data = playerData();
        const PlayerRecord* player = data ? UserTracker(*data).GetCurrentUser() : nullptr;
        return player ? static_cast<int64_t>(player->mAppFriendCount) : int64_t{0};
    };
    context.lastForegroundTime = [this] { return mLastForegroundTime; };
    context.newUser = [this] { return mServices.isNewPlayer(); };
    // The player data's integer is its count of games played.
    context.playerDataCounter = [playerData] {
        // Read from the cache itself and not from the current user's record, so it can be above
        // zero while hasPlayerRecord is false.
        PlayerDataCache* data = playerData();
        return data ? static_cast<int64_t>(data->mCounters.mGamesPlayed) : int64_t{0};
    };
    // The player's content is old while the content system holds an update not installed yet.
    context.contentOutdated = [this] {
        // The downloader is null until the content system exists; until then the content counts as
        // up to date.
        const Content::KruspContentDownloaderLogic* content = GetContentDownloader();
        return content != nullptr && content->HasUpdateWaiting();
    };
    // Readers get four numbers in a fixed order: share entries, share total, grants and gifts,
    // distinct gems. A change of order here changes the meaning of each position.
    context.rareGemStatistics = [playerData] {
        PlayerDataCache* data = playerData();
        // The round brackets matter: (4, 0.0) makes four zeros, while {4, 0.0} would make a list
        // of two numbers, 4 and 0. An absent cache thus gives a list of the same length as a real
        // one.
        if (data == nullptr)
            return std::vector<double>(4, 0.0);
        const RareGemInventory& inventory = data->mInventory;
        return std::vector<double>{static_cast<double>(inventory.GetShareEntryCount()),
                                   static_cast<double>(inventory.GetShareTotal()),
                                   static_cast<double>(inventory.GetGrantAndGiftTotal()),
                                   static_cast<double>(inventory.GetDistinctGemCount())};
    };
    context.userId = [this] { return GetCurrentUserId(); };
    // The test covers both conditions before the choice is made: an empty id or kDefaultUserId
    // gives mSecondaryId, and any other id, say "12345", is returned as it is.
    context.sourceSubtype3 = [this] {
        const std::string user = GetCurrentUserId();
        return user.empty() || user == kDefaultUserId ? mSecondaryId : user;
    };
    context.purchaseCount = [playerData] {
        PlayerDataCache* data = playerData();
        return data ? static_cast<int64_t>(data->mCounters.mNumPurchases) : int64_t{0};
    };
    context.balance = [](int currency) { return CurrencyManager::GetInstance().GetBalance(currency); };
    context.socialLoggedIn = [this] { return mServices.data && mServices.data->IsPlayerLoggedIn(); };
    // Asks for more than a cache: a cache with no current user still answers false.
    context.hasPlayerRecord = [playerData] {
        PlayerDataCache* data = playerData();
        return data && UserTracker(*data).GetCurrentUser() != nullptr;
    };
    context.playerRecordValue = [playerData] {
        PlayerDataCache* data = playerData();
        const PlayerRecord* player = data ? UserTracker(*data).GetCurrentUser() : nullptr;
        return player ? player->mLifeTimeSpent : 0.0;
    };
    context.vendorId = [this] { return mServices.platform ? mServices.platform->GetIdentifierForVendor() : std::string(); };
    context.advertisingId = [this] {
        return mServices.platform ? mServices.platform->GetAdvertisingIdentifier() : std::string();
    };
    context.appleId = [this] { return mServices.data ? mServices.data->GetAppleId() : std::string(); };
    // Zero stands for a missing data service, so it should not be read as a real build.
    context.buildNumber = [this] { return mServices.data ? static_cast<int64_t>(mServices.data->GetClientVersionCode()) : int64_t{0}; };
    // The report and its events go out only with the player's usage-sharing consent, the gate the
    // game's statistics and tracking follow too.
    context.usageSharing = [] { return UsageConsent::IsGiven(); };
    context.setCrashReportKey = [](const std::string& key, const std::string& value) {
        SetCrashReportValue(key, value, false);
    };
    // __LINE__ expands here, so each line logged through this callback carries the number of this
    // spot; the category and the text are what tell the entries apart.
    context.supportLog = [](const std::string& category, const std::string& line) {
        ConnectionLog::LogInfo(__LINE__, category.c_str(), line);
    };
    // The events go out only with the usage-sharing consent (above), so the tracking they switch on
    // is the one that consent keeps on.
    context.setTrackingEnabled = [](bool enabled) { SetTrackingEnabled(enabled); };
    context.trackCustomEvent = [](int eventId, const std::vector<std::pair<int, std::string>>& slots) {
        TrackCustomSlots(eventId, slots);
    };
    // The context has to be complete by now: it is moved from here, so a callback assigned to the
    // local afterwards would not reach the metrics.
    mSessionMetrics = std::make_unique<SessionMetrics>(metrics, std::move(context));
}

} // namespace Tavo
