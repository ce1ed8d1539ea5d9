#include "app/program/ads/ProgramAdParts.h"

#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/program/base/FeatureRequests.h"
#include "TavoAppFramework/app/application/AppDriver.h"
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

// The player data's first double-coins ad counter (the spender's; the non-spender's follows).
constexpr size_t kDoubleCoinsCounter = 8;

int64_t UnixNow() { return static_cast<int64_t>(std::time(nullptr)); }

// A screen's in-house interstitial hooks (the main menu's and the results screen's are alike).
template <typename ScreenServices>
void SetInterstitialHooks(ScreenServices& screen, std::function<int()> state, std::function<void()> update,
                          std::function<void(const std::string&)> placement)
{
    screen.interstitialState = std::move(state);
    screen.updateInterstitial = std::move(update);
    screen.setInterstitialPlacement = std::move(placement);
}

// Pauses or resumes the game's music while an ad plays over it.
std::function<void()> MusicSwitch(IAppSound* sound, bool pause)
{
    return [sound, pause] {
        if (!sound)
            return;
        if (pause)
            sound->PauseMusic();
        else
            sound->ResumeMusic();
    };
}

// The common data the service locator serves: the application's own.
CommonDataCache* LocatorCommonData() { return SystemGofer().GetCommonDataCache(); }

// The in-house interstitial's targeting: the providers of every subsystem.
AdvertTargetingProviderList MakeAdTargetingProviders(WinJXApp& app)
{
    // The sources whose own operation needs more than the map are asked through calls; the list
    // owns them.
    std::vector<std::shared_ptr<IAdvertTargetingProvider>> owned;
    const auto own = [&owned](std::shared_ptr<IAdvertTargetingProvider> provider) {
        owned.push_back(std::move(provider));
        return owned.back().get();
    };
    const auto call = [&own](std::function<void(AdvertTargetingParams&)> write) {
        return own(std::make_shared<CallTargetingProvider>(std::move(write)));
    };
    const auto playerData = [&app]() -> PlayerDataCache* {
        return app.GetServices().playerData ? app.GetServices().playerData : SystemGofer().GetPlayerDataCache();
    };

    AdvertTargetingSlots slots;
    slots.sessionData =
        call([](AdvertTargetingParams& params) { SessionData::GetInstance().GetAdvertTargetingParams(params); });
    slots.commonData = call([](AdvertTargetingParams& params) {
        if (const CommonDataCache* common = LocatorCommonData())
            common->GetAdvertTargetingParams(params, UnixNow());
    });
    slots.lastMonetizationDate = &LastMonetizationDateProvider::GetInstance();
    slots.buildNumber = &BuildNumberProvider::GetInstance();
    slots.screenResolution = &ScreenResolutionProvider::GetInstance();
    slots.deviceData = &DeviceAdvertData::GetInstance();
    slots.dailyChallengeUserState = call([playerData](AdvertTargetingParams& params) {
        if (PlayerDataCache* data = playerData())
            DailyChallengeUserState(*data).GetAdvertTargetingParams(params, UnixNow());
    });
    // The player's record as the other providers read it: the application's player data, which
    // the service locator may not hold.
    ScoreAdvertTargetingProvider::GetInstance().SetCurrentUser([playerData]() -> const PlayerRecord* {
        PlayerDataCache* data = playerData();
        return data ? UserTracker(*data).GetCurrentUser() : nullptr;
    });
    slots.score = &ScoreAdvertTargetingProvider::GetInstance();
    slots.playerData = own(std::make_shared<PlayerAdvertData>([playerData] {
        AdvertPlayerFacts facts;
        PlayerDataCache* data = playerData();
        if (!data)
            return facts;
        facts.gamesPlayed = data->mCounters.mGamesPlayed;
        facts.numPurchases = data->mCounters.mNumPurchases;
        facts.userId = data->GetCurrentUserId();
        DailyChallengeUserState challenge(*data);
        const std::string current = challenge.GetCurrentChallengeGuid();
        facts.maxStarsToday = current.empty() ? 0 : challenge.GetMaxStarCats(current);
        if (const PlayerRecord* player = UserTracker(*data).GetCurrentUser()) {
            facts.hasPlayerRecord = true;
            facts.lifetimeSpent = player->mLifeTimeSpent;
        }
        return facts;
    }));
    slots.location = &LocationTargetingProvider::GetInstance();
    slots.videoAds = own(std::make_shared<SupersonicVideoAdTracker>(
        LocatorCommonData(), [] { return AdController::GetInstance().IsRewardedAdAvailable(-1); }, &UnixNow));
    slots.finisherAds = call([&app](AdvertTargetingParams& params) {
        AddFinisherTargetingParams(params, app.GetServices().isFinisherSwitchOn.CallOr(false));
    });
    slots.networkEngagement = &NetworkEngagementAdvertData::GetInstance();
    slots.targetedParams = &TargetedAdParamProvider::GetInstance();
    slots.store = app.GetStoreController();
    slots.currencies =
        call([](AdvertTargetingParams& params) { CurrencyManager::GetInstance().GetAdvertTargetingParams(params); });
    slots.gameMode = &GameModeAdvertTargetingProvider::GetInstance();
    slots.spinBoard = app.GetSpinBoardFeature() ? &app.GetSpinBoardFeature()->GetController() : nullptr;
    slots.overrideParams = &OverrideMosselParamProvider::GetInstance();
    slots.sdkWrapper = &ZubSDKWrapper::GetInstance();
    // The rare-gem tracker's key: the gem the player has in play.
    slots.rareGems = call([&app](AdvertTargetingParams& params) {
        params["MostRecentlyHarvestedRareGem"] =
            app.GetServices().rareGems ? app.GetServices().rareGems->GetActiveRareGem() : std::string();
    });
    return AdvertTargetingProviderList(slots, std::move(owned));
}

// The ad controller's hooks the game owns: the funnel, the ad action and app-key events, the
// watch counts, the last video-ad time, the music, the loaders and the country.
void ConnectAdController(WinJXApp& app, const AdMetricsSources& sources)
{
    AdControllerHost& host = AdController::GetInstance().Host();
    host.funnelStart = [&app](const std::string& name) {
        if (app.GetAdParts())
            app.GetAdParts()->funnel.Start(name, 0, "QZ^2", "SUCCESS", "", "A/B Test ID - not implemented");
    };
    host.funnelStep = [&app](int step, const std::string& result) {
        if (app.GetAdParts())
            app.GetAdParts()->funnel.Send(step, result);
    };
    host.adActionMetric = [sources](const std::string& placement, const std::string& source,
                                    const std::string& action) {
        SendAdActionMetric(sources, placement, source, action);
    };
    host.adAppKeyEvent = [sources](bool nonCoppa) { SendAdAppKeyEvent(sources, nonCoppa); };
    // Each finished rewarded ad, whatever screen offered it, counts once for its type.
    host.countWatchedAd = [&app](int rewardType) {
        if (app.GetAdParts())
            app.GetAdParts()->watchTracker.CountWatched(rewardType);
    };
    host.now = &UnixNow;
    host.setLastVideoAdTime = [&app](std::int64_t seconds) {
        CommonDataCache* common = app.GetServices().commonData ? app.GetServices().commonData : LocatorCommonData();
        if (!common)
            return;
        common->MarkVideoAdWatched(seconds);
        if (!common->Save(app.GetServices().data ? app.GetServices().data->GetClientVersionCode() : 0))
            ConnectionLog::LogInfo(__LINE__, "Ads", "the common data could not be saved");
    };
    host.pauseMusic = MusicSwitch(app.GetServices().sound, true);
    host.resumeMusic = MusicSwitch(app.GetServices().sound, false);
    // The controller's full-screen and network loaders are the application's one loader, which
    // holds the touches while it is up: shown once for the controller's first, hidden with its
    // last (it hides more often than it shows, and may show again before it hides).
    const auto showLoader = [&app] {
        if (app.GetAdParts() && ++app.GetAdParts()->loadersShown == 1)
            app.ShowFullScreenLoader(nullptr);
    };
    const auto hideLoader = [&app] {
        if (!app.GetAdParts() || app.GetAdParts()->loadersShown == 0)
            return;
        if (--app.GetAdParts()->loadersShown == 0)
            app.HideFullScreenLoader();
    };
    host.showFullScreenLoader = showLoader;
    host.hideFullScreenLoader = hideLoader;
    host.showNetworkLoader = showLoader;
    host.hideNetworkLoader = hideLoader;
    host.networkLoaderShowCount = [&app] { return app.GetAdParts() ? app.GetAdParts()->loadersShown : 0; };
    // The player's country: a German player confirms each rewarded ad first.
    host.countryCode = [] { return LocaleProvider::GetInstance().GetCountry(); };
    // The ad frequency and the double coins by ad are the server's switches; an ad is asked for
    // only while the network is there.
    host.throttle = HookOf(app.GetServices().isThrottleEnabled);
    host.networkReachable = HookOf(app.GetServices().isNetworkReachable);
}

void DisconnectAdController(WinJXApp& app)
{
    if (app.GetAdParts() && app.GetAdParts()->loadersShown > 0) {
        app.GetAdParts()->loadersShown = 0;
        app.HideFullScreenLoader();
    }
    AdControllerHost& host = AdController::GetInstance().Host();
    host.funnelStart = nullptr;
    host.funnelStep = nullptr;
    host.adActionMetric = nullptr;
    host.adAppKeyEvent = nullptr;
    host.countWatchedAd = nullptr;
    host.now = nullptr;
    host.setLastVideoAdTime = nullptr;
    host.pauseMusic = nullptr;
    host.resumeMusic = nullptr;
    host.showFullScreenLoader = nullptr;
    host.hideFullScreenLoader = nullptr;
    host.showNetworkLoader = nullptr;
    host.hideNetworkLoader = nullptr;
    host.networkLoaderShowCount = nullptr;
    host.countryCode = nullptr;
    host.throttle = nullptr;
    host.networkReachable = nullptr;
}

// The results screen's double-coins offer over the ad controller and the player data.
void InstallDoubleCoinsOffer(WinJXApp& app, const std::function<PlayerDataCache*()>& playerData)
{
    // The results screen's double-coins offer: the server's switches, a rewarded ad of its type,
    // and the day's allowance and reward cap of the player's class (spender or not).
    GameEndServices& end = GetGameEndServices();
    end.lifetimeSpend = [playerData] {
        PlayerDataCache* data = playerData();
        const PlayerRecord* player = data ? UserTracker(*data).GetCurrentUser() : nullptr;
        return player ? player->mLifeTimeSpent : 0.0;
    };
    end.isAdFrequencyEnabled = [] { return AdController::GetInstance().IsAdFrequencyEnabled(); };
    end.isDoubleCoinsByAdAllowed = [] { return AdController::GetInstance().IsDoubleCoinsByAdAllowed(); };
    end.isRewardedAdAvailable = [](int rewardType) {
        return AdController::GetInstance().IsRewardedAdAvailable(rewardType);
    };
    end.doubleCoinsAdsWatched = [playerData](bool spender) {
        PlayerDataCache* data = playerData();
        return data ? static_cast<int>(data->mCounters.mAdsWatched[kDoubleCoinsCounter + (spender ? 0 : 1)]) : 0;
    };
    end.doubleCoinsAdLimit = [playerData](bool spender) {
        PlayerDataCache* data = playerData();
        return data ? static_cast<int>(data->GetAdLimit(PlayerDataCache::AdPlacement::DoubleCoins, spender)) : 0;
    };
    end.doubleCoinsRewardCap = [playerData](bool spender) {
        PlayerDataCache* data = playerData();
        return data ? static_cast<int64_t>(data->GetDoubleCoinsRewardCap(spender)) : int64_t{0};
    };
    end.showRewardedAd = [](int adType, const std::string& source, std::function<void(bool)> done) {
        AdController::GetInstance().RequestRewardedAd(adType, source, [done = std::move(done)](bool granted, int) {
            if (done)
                done(granted);
        });
    };
    // The reward: the round's coins a second time, counted against the player's allowance; the
    // first ad of a period starts the period.
    end.grantDoubleCoins = [&app, playerData](int64_t coins, bool spender) {
        if (app.GetAdParts() && app.GetAdParts()->pendingRewards)
            app.GetAdParts()->pendingRewards->Drop(true);
        if (PlayerDataCache* data = playerData()) {
            int32_t& watched = data->mCounters.mAdsWatched[kDoubleCoinsCounter + (spender ? 0 : 1)];
            ++watched;
            if (data->mCounters.mAdsWatched[kDoubleCoinsCounter] == 1 ||
                data->mCounters.mAdsWatched[kDoubleCoinsCounter + 1] == 1)
                data->mCounters.mDoubleCoinsAdWatchedStartTime = app.GetAppClock();
            if (!data->Save())
                ConnectionLog::LogInfo(__LINE__, "Ads", "the player data could not be saved");
        }
        CurrencyManager::GetInstance().Earn(0, coins, "QZ2", "", "", "", false);
    };
}

void StopDoubleCoinsOffer()
{
    GameEndServices& end = GetGameEndServices();
    end.lifetimeSpend = nullptr;
    end.isAdFrequencyEnabled = nullptr;
    end.isDoubleCoinsByAdAllowed = nullptr;
    end.isRewardedAdAvailable = nullptr;
    end.doubleCoinsAdsWatched = nullptr;
    end.doubleCoinsAdLimit = nullptr;
    end.doubleCoinsRewardCap = nullptr;
    end.showRewardedAd = nullptr;
    end.grantDoubleCoins = nullptr;
}

// What the ads' making set elsewhere, taken back before the ads' parts go.
void EndAds(WinJXApp& app)
{
    MainMenuServices& menu = GetMainMenuServices();
    SetInterstitialHooks(menu, nullptr, nullptr, nullptr);
    menu.awardPendingAdReward = nullptr;
    SetInterstitialHooks(GetGameEndServices(), nullptr, nullptr, nullptr);
    GetGameEndServices().openDialogCount = nullptr;
    SpinPackServices& packs = GetSpinPackServices();
    packs.adOfferDisplayed = nullptr;
    packs.setAdOfferPending = nullptr;
    packs.setPendingAdReward = nullptr;
    packs.dropPendingAdReward = nullptr;
    packs.adWatched = nullptr;
    GetFeatureServices().adWatched = nullptr;
    GetFeatureServices().setAdOfferPending = nullptr;
    GetFeatureServices().countAdOfferShown = nullptr;
    GetFeatureServices().sendAdMetric = nullptr;
    GetOfferwallRewardsServices().sendAdMetric = nullptr;
    StopDoubleCoinsOffer();
    DisconnectAdController(app);
    // The interstitial's providers refer to the store and the spin board: it goes first.
    ShutDownMarketingPlatform();
    SetMarketingPlatformSettings({});
    DeviceAdvertData::GetInstance().SetSources(nullptr, nullptr);
    ScreenResolutionProvider::GetInstance().SetSizeSource(nullptr);
    LocationTargetingProvider::GetInstance().SetCountrySource(nullptr);
    NetworkEngagementAdvertData::GetInstance().SetUrlOpener(nullptr);
    GameModeAdvertTargetingProvider::GetInstance().SetModeSource(nullptr);
}

}  // namespace

void MakeProgramAds(WinJXApp& app, AppFeatureSlot<AppAdParts>& ads)
{
    const auto playerData = [&app]() -> PlayerDataCache* {
        return app.GetServices().playerData ? app.GetServices().playerData : SystemGofer().GetPlayerDataCache();
    };
    // The player the ads are for: the player data's current user.
    const auto currentUser = [playerData]() -> std::string {
        PlayerDataCache* data = playerData();
        return data ? data->GetCurrentUserId() : FeatureCalls::UserId();
    };
    const auto deviceId = [&app] {
        MetricsManager* metrics = app.GetMetricsManager();
        return metrics ? metrics->GetDeviceId() : std::string();
    };
    // The sources of the process-wide targeting providers.
    DeviceAdvertData::GetInstance().SetSources(deviceId, [&app, currentUser] {
        const std::string user = currentUser();
        return user.empty() || user == WinJXApp::kDefaultUserId ? app.GetSecondaryId() : user;
    });
    ScreenResolutionProvider::GetInstance().SetSizeSource([&app] {
        return ScreenResolutionProvider::Size{app.GetScreenWidth(), app.GetScreenHeight()};
    });
    LocationTargetingProvider::GetInstance().SetCountrySource(
        [] { return LocaleProvider::GetInstance().GetCountry(); });
    // A cross-promoted game counts as installed when the platform can open its scheme (the
    // platform shell decides; one that opens only web pages reports every game absent).
    NetworkEngagementAdvertData::GetInstance().SetUrlOpener([&app](const std::string& scheme) {
        AppDriver* driver = app.GetAppDriver();
        return driver != nullptr && driver->CanOpenURL(Utf8ToWideString(scheme + "://"));
    });
    GameModeAdvertTargetingProvider::GetInstance().SetModeSource(
        [] { return Finisher::DecisionHelper::GetInstance().GetGameMode(); });

    AdMetricsSources sources;
    sources.deviceId = deviceId;
    sources.userId = currentUser;
    sources.sessionId = [] { return SessionData::GetInstance().GetSessionId(); };
    sources.lifetimeSpend = [playerData] {
        PlayerDataCache* data = playerData();
        const PlayerRecord* player = data ? UserTracker(*data).GetCurrentUser() : nullptr;
        return player ? player->mLifeTimeSpent : 0.0;
    };
    sources.appClock = [&app] { return app.GetAppClock(); };
    sources.advertisingId = [&app] {
        return app.GetServices().platform ? app.GetServices().platform->GetAdvertisingIdentifier() : std::string();
    };

    // The day's allowance of each kind of rewarded ad: the player data's counts and the server's
    // limits, the spender's when the player has spent.
    auto counts = [playerData, &app](int rewardType) {
        AdPlacementInfo info;
        PlayerDataCache* data = playerData();
        if (!data)
            return info;
        const PlayerRecord* player = UserTracker(*data).GetCurrentUser();
        const bool spender = player && player->mLifeTimeSpent > 0.0;
        using Placement = PlayerDataCache::AdPlacement;
        // The counters pair each placement's spender and non-spender counts.
        const auto watched = [data, spender](int slot) {
            return static_cast<int64_t>(data->mCounters.mAdsWatched[static_cast<size_t>(slot * 2 + (spender ? 0 : 1))]);
        };
        switch (rewardType) {
        case kRewardFreeCoin:
            info.count = watched(2);
            info.limit = data->GetAdLimit(Placement::FreeCoins, spender);
            break;
        case kRewardDailyChallenge:
            info.count = watched(0);
            info.limit = data->GetAdLimit(Placement::DailyChallenge, spender);
            break;
        case kRewardDailySpin:
            info.count = app.GetSpinBoardFeature()
                             ? app.GetSpinBoardFeature()->GetController().GetSpinBalance().Get().GetAdSpinsUsed()
                             : 0;
            info.limit = data->GetAdLimit(Placement::DailySpin, spender);
            break;
        case kRewardFreeStoreSku:
            info.limit = data->GetAdLimit(Placement::FreeStore, spender);
            break;
        case kRewardDoubleCoins:
            info.count = watched(4);
            info.limit = data->GetAdLimit(Placement::DoubleCoins, spender);
            break;
        default:
            break;
        }
        return info;
    };
    CommonDataCache* common = app.GetServices().commonData ? app.GetServices().commonData : LocatorCommonData();
    ads.Set(std::make_unique<AppAdParts>(
                sources, std::move(counts), common,
                [&app, common] {
                    if (common &&
                        !common->Save(app.GetServices().data ? app.GetServices().data->GetClientVersionCode() : 0))
                        ConnectionLog::LogInfo(__LINE__, "Ads", "the common data could not be saved");
                }),
            [&app] { EndAds(app); });

    // The in-house interstitial: the marketing component over the game's networker at the
    // current environment's ad-serving address, its requests run with the live operations'.
    MarketingPlatformSettings marketing;
    marketing.makeNetworker = [&app]() -> std::shared_ptr<Vexlin::ServicePlatform::MosselNetworker> {
        INetworkServiceManager* network = FeatureNetwork(app);
        return std::make_shared<NetworkerImpl>(
            network,
            [&app](IDataTask* task, const std::string&) {
                std::unique_ptr<IDataTask> owned(task);
                if (app.GetLiveOpsParts())
                    app.GetLiveOpsParts()->incoming.push_back(std::move(owned));
            },
            nullptr);
    };
    marketing.adServingUrl = [&app] {
        const std::shared_ptr<URLManager> urls = app.GetRequestUrls();
        return urls ? urls->GetMosselUrl() : std::string();
    };
    marketing.interstitialHost = [&app, sources](VexlinInterstitialHost& host) {
        host.gameState = [&app] { return static_cast<int>(app.GetGameState()); };
        host.pauseMusic = MusicSwitch(app.GetServices().sound, true);
        host.resumeMusic = MusicSwitch(app.GetServices().sound, false);
        host.playerServicesId = [] { return GetCorvaneId(); };
        host.sampledIn = [&app](const char* key, double probability) {
            MetricsManager* metrics = app.GetMetricsManager();
            return metrics ? metrics->IsSampledIn(key, probability) : probability >= 1.0;
        };
        host.funnel = sources;
    };
    marketing.targetingProviders = [&app] { return MakeAdTargetingProviders(app); };
    SetMarketingPlatformSettings(std::move(marketing));

    // The main menu's and the results screen's placements: named while the screen is on top
    // (each names it again for a new cycle, and an empty name when it goes), advanced by the
    // screen's update only while the placement is its own: a screen opened over the menu (the
    // daily challenge's page) names and shows its own, which the menu must not show over itself.
    const auto interstitialState = [] {
        VexlinInterstitial* interstitial = GetVexlinInterstitial();
        return interstitial ? static_cast<int>(interstitial->GetState()) : 0;
    };
    // The ad's targeting (the server's parameters and cross-promoted games) comes with the client
    // configuration: while one is on its way, no new ad is asked for; a cycle under way goes on.
    const auto updateOwnInterstitial = [&app](std::string own) {
        return [&app, own = std::move(own)] {
            VexlinInterstitial* interstitial = GetVexlinInterstitial();
            if (!interstitial || interstitial->GetPlacement() != own)
                return;
            if (interstitial->GetState() == VexlinInterstitial::kIdle && app.GetServices().data &&
                app.GetServices().data->IsClientConfigQueued())
                return;
            interstitial->Update();
        };
    };
    const auto setInterstitialPlacement = [](const std::string& placement) {
        if (VexlinInterstitial* interstitial = GetVexlinInterstitial()) {
            interstitial->SetPlacement(placement);
            interstitial->ResetToIdle();
        }
    };
    MainMenuServices& menu = GetMainMenuServices();
    SetInterstitialHooks(menu, interstitialState, updateOwnInterstitial("MainMenu"), setInterstitialPlacement);
    SetInterstitialHooks(GetGameEndServices(), interstitialState, updateOwnInterstitial("GameOver"),
                         setInterstitialPlacement);
    GetGameEndServices().openDialogCount = [&app] { return static_cast<int>(app.GetOpenDialogCount()); };
    // A reward whose ad ended while the game could not pay it is paid on the main menu.
    menu.awardPendingAdReward = [&app, common, currentUser] {
        if (!app.GetAdParts() || !app.GetAdParts()->pendingRewards)
            return;
        PendingRewardGrantHost grant;
        grant.earnCoins = [](int amount, const std::string& source) {
            CurrencyManager::GetInstance().Earn(0, amount, source, "PendingAdReward", "", "", false);
        };
        grant.showPopup = [](const std::string& title, const std::string& message) {
            ShowGenericNotice(title, message);
        };
        grant.setFreeDailyChallenge = [common] {
            if (common)
                common->mHasFreeDailyChallenge = true;
        };
        grant.grantFreeAdSpins = [&app](int amount) {
            if (!app.GetSpinBoardFeature())
                return;
            app.GetSpinBoardFeature()->ReportAdSpinReward();
            app.GetSpinBoardFeature()->GetController().GetSpinBalance().Get().SetFreeAdSpins(amount);
        };
        grant.console = [](const std::string& line) { ConnectionLog::LogInfo(__LINE__, "Ads", line); };
        app.GetAdParts()->pendingRewards->Settle(currentUser(), grant);
    };

    // The spin packs' rewarded ad: the daily spin's watch tracker and its pending reward (one
    // spin, kept across a restart until the ad ends). Each visit of the panel counts one showing
    // of the offer for the session (the tracker lives with the ads, not on disk); the session count
    // beside it stays that of finished ads, which the ad controller reports.
    SpinPackServices& packs = GetSpinPackServices();
    packs.adOfferDisplayed = [&app] {
        if (app.GetAdParts())
            app.GetAdParts()->watchTracker.CountOfferDisplayed(kRewardDailySpin);
    };
    packs.setAdOfferPending = [&app](bool offered) {
        if (app.GetAdParts())
            app.GetAdParts()->watchTracker.SetPending(kRewardDailySpin, offered);
    };
    packs.setPendingAdReward = [&app, currentUser] {
        if (app.GetAdParts() && app.GetAdParts()->pendingRewards)
            app.GetAdParts()->pendingRewards->Set(kRewardDailySpin, 1, currentUser());
    };
    packs.dropPendingAdReward = [&app] {
        if (app.GetAdParts() && app.GetAdParts()->pendingRewards)
            app.GetAdParts()->pendingRewards->Drop(true);
    };
    // An ad's result that reached a screen offering ads (message 15): the watch metric of the
    // screen's reward type when the ad was of its placement.
    const auto adWatched = [&app](int rewardType, void* result) {
        if (app.GetAdParts())
            app.GetAdParts()->watchTracker.OnAdWatched(rewardType, static_cast<const AdWatchResult*>(result));
    };
    packs.adWatched = [adWatched](void* result) { adWatched(kRewardDailySpin, result); };
    // The player's actions around ads that the screens report (the store's and the out-of-currency
    // popup's offerwall entries, the offerwall's paid shards) go out as ad metrics.
    const auto adMetric = [sources](const std::string& category, const std::string& action, const std::string& label,
                                    int64_t value) {
        SendAdMetric(sources, category, action, label, static_cast<int>(value));
    };
    GetFeatureServices().sendAdMetric = [adMetric](const std::string& category, const std::string& action,
                                                   const std::string& label,
                                                   int value) { adMetric(category, action, label, value); };
    GetOfferwallRewardsServices().sendAdMetric = adMetric;
    GetFeatureServices().adWatched = adWatched;
    GetFeatureServices().setAdOfferPending = [&app](int rewardType, bool offered) {
        if (app.GetAdParts())
            app.GetAdParts()->watchTracker.SetPending(rewardType, offered);
    };
    GetFeatureServices().countAdOfferShown = [&app](int rewardType) {
        if (app.GetAdParts())
            app.GetAdParts()->watchTracker.CountOfferDisplayed(rewardType);
    };
    InstallDoubleCoinsOffer(app, playerData);
    ConnectAdController(app, sources);
}

}  // namespace Tavo
