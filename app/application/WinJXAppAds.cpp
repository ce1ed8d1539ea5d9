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
#include "app/application/BuildNumberProvider.h"
#include "app/application/CrashReport.h"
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

int64_t UnixNow()
{
    return static_cast<int64_t>(std::time(nullptr));
}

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
CommonDataCache* LocatorCommonData()
{
    return SystemGofer().GetCommonDataCache();
}

}  // namespace

AdvertTargetingProviderList WinJXApp::MakeAdTargetingProviders()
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
    const auto playerData = [this]() -> PlayerDataCache* {
        return mServices.playerData ? mServices.playerData : SystemGofer().GetPlayerDataCache();
    };

    AdvertTargetingSlots slots;
    slots.sessionData = call([](AdvertTargetingParams& params) { SessionData::GetInstance().GetAdvertTargetingParams(params); });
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
    slots.finisherAds = call([this](AdvertTargetingParams& params) {
        AddFinisherTargetingParams(params, mServices.isFinisherSwitchOn.CallOr(false));
    });
    slots.networkEngagement = &NetworkEngagementAdvertData::GetInstance();
    slots.targetedParams = &TargetedAdParamProvider::GetInstance();
    slots.store = mStore.get();
    slots.currencies = call([](AdvertTargetingParams& params) { CurrencyManager::GetInstance().GetAdvertTargetingParams(params); });
    slots.gameMode = &GameModeAdvertTargetingProvider::GetInstance();
    slots.spinBoard = mSpinBoard ? &mSpinBoard->GetController() : nullptr;
    slots.overrideParams = &OverrideMosselParamProvider::GetInstance();
    slots.sdkWrapper = &ZubSDKWrapper::GetInstance();
    // The rare-gem tracker's key: the gem the player has in play.
    slots.rareGems = call([this](AdvertTargetingParams& params) {
        params["MostRecentlyHarvestedRareGem"] = mServices.rareGems ? mServices.rareGems->GetActiveRareGem() : std::string();
    });
    return AdvertTargetingProviderList(slots, std::move(owned));
}

void WinJXApp::StartAds()
{
    const auto playerData = [this]() -> PlayerDataCache* {
        return mServices.playerData ? mServices.playerData : SystemGofer().GetPlayerDataCache();
    };
    // The player the ads are for: the player data's current user.
    const auto currentUser = [playerData]() -> std::string {
        PlayerDataCache* data = playerData();
        return data ? data->GetCurrentUserId() : FeatureCalls::UserId();
    };
    const auto deviceId = [this] {
        MetricsManager* metrics = GetMetricsManager();
        return metrics ? metrics->GetDeviceId() : std::string();
    };
    // The sources of the process-wide targeting providers.
    DeviceAdvertData::GetInstance().SetSources(
        deviceId,
        [this, currentUser] {
            const std::string user = currentUser();
            return user.empty() || user == kDefaultUserId ? mSecondaryId : user;
        });
    ScreenResolutionProvider::GetInstance().SetSizeSource(
        [this] { return ScreenResolutionProvider::Size{GetScreenWidth(), GetScreenHeight()}; });
    LocationTargetingProvider::GetInstance().SetCountrySource([] { return LocaleProvider::GetInstance().GetCountry(); });
    // A cross-promoted game counts as installed when the platform can open its scheme (the
    // platform shell decides; one that opens only web pages reports every game absent).
    NetworkEngagementAdvertData::GetInstance().SetUrlOpener([this](const std::string& scheme) {
        AppDriver* driver = GetAppDriver();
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
    sources.appClock = [this] { return GetAppClock(); };
    sources.advertisingId = [this] {
        return mServices.platform ? mServices.platform->GetAdvertisingIdentifier() : std::string();
    };

    // The day's allowance of each kind of rewarded ad: the player data's counts and the server's
    // limits, the spender's when the player has spent.
    auto counts = [playerData, this](int rewardType) {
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
            info.count = mSpinBoard ? mSpinBoard->GetController().GetSpinBalance().Get().GetAdSpinsUsed() : 0;
            info.limit = data->GetAdLimit(Placement::DailySpin, spender);
            break;
        case kRewardFreeStoreSku:
            info.limit = data->GetAdLimit(Placement::FreeStore, spender);
            break;
        case kRewardDoubleCoins:
            info.count = watched(4);
            info.limit = data->GetAdLimit(Placement::DoubleCoins, spender);
            break;
        default: break;
        }
        return info;
    };
    CommonDataCache* common = mServices.commonData ? mServices.commonData : LocatorCommonData();
    mAds = std::make_unique<AppAdParts>(sources, std::move(counts), common, [this, common] {
        if (common && !common->Save(mServices.data ? mServices.data->GetClientVersionCode() : 0))
            ConnectionLog::LogInfo(__LINE__, "Ads", "the common data could not be saved");
    });

    // The in-house interstitial: the marketing component over the game's networker at the
    // current environment's ad-serving address, its requests run with the live operations'.
    MarketingPlatformSettings marketing;
    marketing.makeNetworker = [this]() -> std::shared_ptr<Vexlin::ServicePlatform::MosselNetworker> {
        INetworkServiceManager* network = mServices.network;
        if (!network && NetworkServiceManager::HasInstance())
            network = &NetworkServiceManager::GetInstance();
        return std::make_shared<NetworkerImpl>(
            network,
            [this](IDataTask* task, const std::string&) {
                std::unique_ptr<IDataTask> owned(task);
                if (mLiveOps)
                    mLiveOps->incoming.push_back(std::move(owned));
            },
            nullptr);
    };
    marketing.adServingUrl = [this] {
        const std::shared_ptr<URLManager> urls = mServices.urls ? mServices.urls : mStoreUrls;
        return urls ? urls->GetMosselUrl() : std::string();
    };
    marketing.interstitialHost = [this, sources](VexlinInterstitialHost& host) {
        host.gameState = [this] { return static_cast<int>(GetGameState()); };
        host.pauseMusic = MusicSwitch(mServices.sound, true);
        host.resumeMusic = MusicSwitch(mServices.sound, false);
        host.playerServicesId = [] { return GetCorvaneId(); };
        host.sampledIn = [this](const char* key, double probability) {
            MetricsManager* metrics = GetMetricsManager();
            return metrics ? metrics->IsSampledIn(key, probability) : probability >= 1.0;
        };
        host.funnel = sources;
    };
    marketing.targetingProviders = [this] { return MakeAdTargetingProviders(); };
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
    const auto updateOwnInterstitial = [this](std::string own) {
        return [this, own = std::move(own)] {
            VexlinInterstitial* interstitial = GetVexlinInterstitial();
            if (!interstitial || interstitial->GetPlacement() != own)
                return;
            if (interstitial->GetState() == VexlinInterstitial::kIdle && mServices.data &&
                mServices.data->IsClientConfigQueued())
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
    GetGameEndServices().openDialogCount = [this] { return static_cast<int>(GetOpenDialogCount()); };
    // A reward whose ad ended while the game could not pay it is paid on the main menu.
    menu.awardPendingAdReward = [this, common, currentUser] {
        if (!mAds || !mAds->pendingRewards)
            return;
        PendingRewardGrantHost grant;
        grant.earnCoins = [](int amount, const std::string& source) {
            CurrencyManager::GetInstance().Earn(0, amount, source, "PendingAdReward", "", "", false);
        };
        grant.showPopup = [](const std::string& title, const std::string& message) { ShowGenericNotice(title, message); };
        grant.setFreeDailyChallenge = [common] {
            if (common)
                common->mHasFreeDailyChallenge = true;
        };
        grant.grantFreeAdSpins = [this](int amount) {
            if (!mSpinBoard)
                return;
            mSpinBoard->ReportAdSpinReward();
            mSpinBoard->GetController().GetSpinBalance().Get().SetFreeAdSpins(amount);
        };
        grant.console = [](const std::string& line) { ConnectionLog::LogInfo(__LINE__, "Ads", line); };
        mAds->pendingRewards->Settle(currentUser(), grant);
    };

    // The spin packs' rewarded ad: the daily spin's watch tracker and its pending reward (one
    // spin, kept across a restart until the ad ends). Each visit of the panel counts one showing
    // of the offer for the session (the tracker lives with the ads, not on disk); the session count
    // beside it stays that of finished ads, which the ad controller reports.
    SpinPackServices& packs = GetSpinPackServices();
    packs.adOfferDisplayed = [this] {
        if (mAds)
            mAds->watchTracker.CountOfferDisplayed(kRewardDailySpin);
    };
    packs.setAdOfferPending = [this](bool offered) {
        if (mAds)
            mAds->watchTracker.SetPending(kRewardDailySpin, offered);
    };
    packs.setPendingAdReward = [this, currentUser] {
        if (mAds && mAds->pendingRewards)
            mAds->pendingRewards->Set(kRewardDailySpin, 1, currentUser());
    };
    packs.dropPendingAdReward = [this] {
        if (mAds && mAds->pendingRewards)
            mAds->pendingRewards->Drop(true);
    };
    // An ad's result that reached a screen offering ads (message 15): the watch metric of the
    // screen's reward type when the ad was of its placement.
    const auto adWatched = [this](int rewardType, void* result) {
        if (mAds)
            mAds->watchTracker.OnAdWatched(rewardType, static_cast<const AdWatchResult*>(result));
    };
    packs.adWatched = [adWatched](void* result) { adWatched(kRewardDailySpin, result); };
    // The player's actions around ads that the screens report (the store's and the out-of-currency
    // popup's offerwall entries, the offerwall's paid shards) go out as ad metrics.
    const auto adMetric = [sources](const std::string& category, const std::string& action, const std::string& label,
                                    int64_t value) {
        SendAdMetric(sources, category, action, label, static_cast<int>(value));
    };
    GetFeatureServices().sendAdMetric = [adMetric](const std::string& category, const std::string& action,
                                                   const std::string& label, int value) {
        adMetric(category, action, label, value);
    };
    GetOfferwallRewardsServices().sendAdMetric = adMetric;
    GetFeatureServices().adWatched = adWatched;
    GetFeatureServices().setAdOfferPending = [this](int rewardType, bool offered) {
        if (mAds)
            mAds->watchTracker.SetPending(rewardType, offered);
    };
    InstallDoubleCoinsOffer(playerData);
    ConnectAdController(sources);
}

void WinJXApp::ConnectAdController(const AdMetricsSources& sources)
{
    AdControllerHost& host = AdController::GetInstance().Host();
    host.funnelStart = [this](const std::string& name) {
        if (mAds)
            mAds->funnel.Start(name, 0, "QZ^2", "SUCCESS", "", "A/B Test ID - not implemented");
    };
    host.funnelStep = [this](int step, const std::string& result) {
        if (mAds)
            mAds->funnel.Send(step, result);
    };
    host.adActionMetric = [sources](const std::string& placement, const std::string& source, const std::string& action) {
        SendAdActionMetric(sources, placement, source, action);
    };
    host.adAppKeyEvent = [sources](bool nonCoppa) { SendAdAppKeyEvent(sources, nonCoppa); };
    // Each finished rewarded ad, whatever screen offered it, counts once for its type.
    host.countWatchedAd = [this](int rewardType) {
        if (mAds)
            mAds->watchTracker.CountWatched(rewardType);
    };
    host.now = &UnixNow;
    host.setLastVideoAdTime = [this](std::int64_t seconds) {
        CommonDataCache* common = mServices.commonData ? mServices.commonData : LocatorCommonData();
        if (!common)
            return;
        common->MarkVideoAdWatched(seconds);
        if (!common->Save(mServices.data ? mServices.data->GetClientVersionCode() : 0))
            ConnectionLog::LogInfo(__LINE__, "Ads", "the common data could not be saved");
    };
    host.pauseMusic = MusicSwitch(mServices.sound, true);
    host.resumeMusic = MusicSwitch(mServices.sound, false);
    // The controller's full-screen and network loaders are the application's one loader, which
    // holds the touches while it is up; the controller hides it more often than it shows it.
    const auto showLoader = [this] {
        if (!mAds)
            return;
        ++mAds->loadersShown;
        ShowFullScreenLoader(nullptr);
    };
    const auto hideLoader = [this] {
        if (!mAds || mAds->loadersShown == 0)
            return;
        if (--mAds->loadersShown == 0)
            HideFullScreenLoader();
    };
    host.showFullScreenLoader = showLoader;
    host.hideFullScreenLoader = hideLoader;
    host.showNetworkLoader = showLoader;
    host.hideNetworkLoader = hideLoader;
    host.networkLoaderShowCount = [this] { return mAds ? mAds->loadersShown : 0; };
    // The player's country: a German player confirms each rewarded ad first.
    host.countryCode = [] { return LocaleProvider::GetInstance().GetCountry(); };
    // The ad frequency and the double coins by ad are the server's switches; an ad is asked for
    // only while the network is there.
    host.throttle = HookOf(mServices.isThrottleEnabled);
    host.networkReachable = HookOf(mServices.isNetworkReachable);
}

void WinJXApp::DisconnectAdController()
{
    if (mAds && mAds->loadersShown > 0)
        HideFullScreenLoader();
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

void WinJXApp::InstallDoubleCoinsOffer(const std::function<PlayerDataCache*()>& playerData)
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
    end.isRewardedAdAvailable = [](int rewardType) { return AdController::GetInstance().IsRewardedAdAvailable(rewardType); };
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
    end.grantDoubleCoins = [this, playerData](int64_t coins, bool spender) {
        if (mAds && mAds->pendingRewards)
            mAds->pendingRewards->Drop(true);
        if (PlayerDataCache* data = playerData()) {
            int32_t& watched = data->mCounters.mAdsWatched[kDoubleCoinsCounter + (spender ? 0 : 1)];
            ++watched;
            if (data->mCounters.mAdsWatched[kDoubleCoinsCounter] == 1 || data->mCounters.mAdsWatched[kDoubleCoinsCounter + 1] == 1)
                data->mCounters.mDoubleCoinsAdWatchedStartTime = GetAppClock();
            if (!data->Save())
                ConnectionLog::LogInfo(__LINE__, "Ads", "the player data could not be saved");
        }
        CurrencyManager::GetInstance().Earn(0, coins, "QZ2", "", "", "", false);
    };
}

void WinJXApp::StopDoubleCoinsOffer()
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

void WinJXApp::StartSessionMetrics(MetricsManager& metrics)
{
    const auto playerData = [this]() -> PlayerDataCache* {
        return mServices.playerData ? mServices.playerData : SystemGofer().GetPlayerDataCache();
    };
    SessionMetricsContext context;
    context.now = &UnixNow;
    context.firstSessionStarted = [this] { return mTiming.loadingFinishHandled; };
    context.loginInProgress = [this] { return mServices.data && mServices.data->IsLoginPending(); };
    context.sessionId = [] { return SessionData::GetInstance().GetSessionId(); };
    context.startNewSession = [this] {
        if (mServices.data)
            mServices.data->StartSession(GetCurrentUserId());
    };
    context.environmentLabel = [this] { return GetEnvironmentLabel(); };
    context.hardwareVersion = [this] { return mServices.platform ? mServices.platform->GetDeviceModel() : std::string(); };
    context.osVersion = [this] { return mShell ? mShell->GetOSVersionString() : std::string(); };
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
        PlayerDataCache* data = playerData();
        return data ? static_cast<int64_t>(data->mCounters.mGamesPlayed) : int64_t{0};
    };
    // The player's content is old while the content system holds an update not installed yet.
    context.contentOutdated = [this] {
        const Content::KruspContentDownloaderLogic* content = GetContentDownloader();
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
    context.userId = [this] { return GetCurrentUserId(); };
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
    context.buildNumber = [this] { return mServices.data ? static_cast<int64_t>(mServices.data->GetClientVersionCode()) : int64_t{0}; };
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
    mSessionMetrics = std::make_unique<SessionMetrics>(metrics, std::move(context));
}

void WinJXApp::StopAds()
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
    GetFeatureServices().sendAdMetric = nullptr;
    GetOfferwallRewardsServices().sendAdMetric = nullptr;
    StopDoubleCoinsOffer();
    DisconnectAdController();
    // The interstitial's providers refer to the store and the spin board: it goes first.
    ShutDownMarketingPlatform();
    SetMarketingPlatformSettings({});
    DeviceAdvertData::GetInstance().SetSources(nullptr, nullptr);
    ScreenResolutionProvider::GetInstance().SetSizeSource(nullptr);
    LocationTargetingProvider::GetInstance().SetCountrySource(nullptr);
    NetworkEngagementAdvertData::GetInstance().SetUrlOpener(nullptr);
    GameModeAdvertTargetingProvider::GetInstance().SetModeSource(nullptr);
    mAds.reset();
}

} // namespace Tavo
