#include "app/program/store/ProgramStore.h"

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TavoAppFramework/app/application/AppDriver.h"
#include "TavoAppFramework/core/SystemGofer.h"
#include "game/ads/controller/AdController.h"
#include "app/application/AppAds.h"
#include "app/application/WinJXApp.h"
#include "game/ads/sdk/ZubSDKWrapper.h"
#include "game/ads/tracking/CustomTracking.h"
#include "sdk/vokanalytics/analytics/Interface.h"
#include "game/data/CommonDataCache.h"
#include "game/data/InventorySyncManager.h"
#include "game/data/LocaleProvider.h"
#include "game/data/PlayerDataCache.h"
#include "game/data/UserTracker.h"
#include "game/features/ftue/manager/FTUEManager.h"
#include "game/features/quests/VKQFeature.h"
#include "game/features/spinboard/controller/SpinBoardFeature.h"
#include "game/features/spinboard/controller/SpinBoardTracking.h"
#include "game/features/store/AdPurchasableProductInfo.h"
#include "game/features/store/CurrencyManager.h"
#include "game/features/store/LastMonetizationDateProvider.h"
#include "game/features/store/host/StoreAppHost.h"
#include "game/features/store/StoreController.h"
#include "game/features/store/screens/StoreScreens.h"
#include "game/features/liveops/targeting/ThrottleProvider.h"
#include "game/screens/common/FeatureServices.h"
#include "game/screens/common/Loaders.h"
#include "game/screens/common/ToasterManager.h"
#include "game/net/DataTask.h"
#include "game/net/MetricsManager.h"
#include "game/net/NetAppServices.h"
#include "game/net/NetworkServiceManager.h"
#include "game/net/RequestEnvironment.h"
#include "game/net/URLManager.h"
#include "game/screens/menus/MainMenuServices.h"

namespace Tavo {

namespace {

// The store tab a sale leads to: the tab its name gives, else the tab of its products' type;
// "" (the store's first tab) for a sale of another kind.
std::string SaleStoreTab(const ProductInfoGroup& group)
{
    for (const std::string& candidate : {group.GetName(), group.GetType()})
        for (const char* tab : {"coins", "spins", "chest", "currency1"})
            if (candidate == tab)
                return candidate;
    return std::string();
}

// The store's offers the top bar shows now; an offer that ended makes the next one new.
StoreBarOffers ReadStoreBarOffers(StoreController* store, PlayerDataCache& data)
{
    StoreBarOffers offers;
    if (!store)
        return offers;
    offers.storeReady = store->IsStoreReady();
    const double now = store->GetHost().GetAppTime();
    ThrottleProvider throttles(&data);
    if (const ProductCatalogue::GroupPtr sale = store->GetTopPriorityActiveGroup(); sale && sale->GetEndTime() != 0) {
        offers.saleTitle = sale->GetTitle();
        offers.saleTab = SaleStoreTab(*sale);
        offers.saleStart = sale->GetStartTime();
        offers.saleEnd = sale->GetEndTime();
        offers.saleForced = sale->IsForced();
        offers.saleImageUrl = sale->GetImageUrl();
    } else {
        offers.freeChest =
            throttles.IsEnabled("freeChestBanner") && store->GetProductCatalogue().IsFreeProductAvailable("chest", now);
    }
    const ProductCatalogue::GroupPtr offer = store->GetLtoGroup();
    if (!throttles.IsEnabled("enableLTO") || !offer || offer->GetEndTime() == 0 ||
        now > static_cast<double>(offer->GetEndTime())) {
        // An offer that ended (or is switched off) is new again when the next one comes.
        if (offer)
            data.SetStoreNoticeFlag(false);
        return offers;
    }
    offers.offerStart = offer->GetStartTime();
    offers.offerEnd = offer->GetEndTime();
    offers.offerSeen = data.GetStoreNoticeFlag();
    return offers;
}

// What the store reports and shows through the application: the device's install time, its
// telemetry (custom events go out only while the player allows it), the metrics purchase report,
// the revenue, the loader and the server's inventory.
void WireStoreReports(WinJXApp& app, StoreAppServices& services, PlayerDataCache& data,
                      std::shared_ptr<URLManager> urls)
{
    services.installTime = [common = app.GetServices().commonData] { return common ? common->mInstallDate : 0; };
    // The error and reward reports ask first, as the custom tracking itself would refuse them.
    services.isTrackingAllowed = [] { return IsTrackingAllowed(); };
    services.trackCustomEvent = [](int32_t eventType, const std::vector<std::string>& values) {
        std::vector<std::pair<int, std::string>> slots;
        for (const std::string& value : values)
            slots.emplace_back(value.empty() ? 0 : 15, value);
        GetNetAppServices().TrackCustomEvent(eventType, slots);
    };
    services.deviceId = [&app] {
        MetricsManager* metrics = app.GetMetricsManager();
        return metrics ? metrics->GetDeviceId() : std::string();
    };
    services.submitPurchaseReport = [&app, &data,
                                     urls](const std::vector<std::pair<std::string, std::string>>& members) {
        MetricsManager* metrics = app.GetMetricsManager();
        if (!metrics || !metrics->CreatePurchaseReport("Ecomm", "1.0"))
            return;
        if (urls)
            metrics->AddReportString("Environment", urls->GetEnvironmentLabel());
        for (const auto& [name, value] : members) {
            if (name == "SKU" || name == "Quantity")
                metrics->AddReportInt64(name, std::strtoll(value.c_str(), nullptr, 10));
            else if (name == "DollarAmount")
                metrics->ReportPurchaseAmount("USD", std::strtod(value.c_str(), nullptr));
            else
                metrics->AddReportString(name, value);
        }
        const PlayerRecord* player = UserTracker(data).GetCurrentUser();
        metrics->AddReportInt64("PlayerXP", player ? player->mXP : 0);
        metrics->AddReportInt64("TransactionCount", data.mCounters.mNumPurchases);
        metrics->AddCountry();
        metrics->SubmitReport();
    };
    services.reportRevenue = [](const std::string& storeProductId, float usdPrice) {
        ZubSDKWrapper::GetInstance().logInAppPurchaseInUSD(storeProductId, "", "", "", 0, 0, 0,
                                                           static_cast<double>(usdPrice), {});
    };
    // The store counts its own show on the network loader, apart from the application's loader,
    // so that another caller's end of the application's loader leaves a purchase's wait covered.
    // It hides at every change of a purchase that is not under way: only the show it made is
    // taken back, and a later step of the same wait changes the text alone.
    auto loaderUp = std::make_shared<bool>(false);
    services.showNetworkLoader = [loaderUp](const std::string& text) {
        FullScreenNetworkLoader* loader = FullScreenNetworkLoader::GetInstance();
        if (!*loaderUp) {
            *loaderUp = true;
            loader->Show(false, 0, nullptr);
        }
        if (!text.empty())
            loader->SetMessage(text);
    };
    services.hideNetworkLoader = [loaderUp] {
        if (!*loaderUp)
            return;
        *loaderUp = false;
        FullScreenNetworkLoader::GetInstance()->Hide();
    };
    services.setInventoryFromServer = [&data](const StructuredData::Node* inventory) {
        InventorySyncManager::ApplyServerTotals(data, inventory);
    };

    services.isHappyHourForced = [throttles = app.GetServices().isThrottleEnabled] {
        return throttles("ForceHappyHour");
    };
    // Until the tutorial has read the server's data (or in a run without it) there is none.
    services.tutorialFreeChestSku = [] {
        const FTUEManager* ftue = FTUEManager::GetInstance();
        return ftue != nullptr ? ftue->GetFreeChestSku() : std::string();
    };
}

// One step of the request tasks the store runs itself; the ended ones go. A reply may add tasks
// while these run: they come after the running ones and run from the next step.
void UpdateStoreTasks(std::vector<std::unique_ptr<IDataTask>>& tasks, IHttpDriver* http)
{
    if (tasks.empty())
        return;
    std::vector<std::unique_ptr<IDataTask>> running;
    running.swap(tasks);
    std::vector<std::unique_ptr<IDataTask>> kept;
    for (auto& task : running) {
        task->Update(http);
        if (!IsFinalTaskStatus(task->GetStatus()))
            kept.push_back(std::move(task));
    }
    for (auto& task : tasks)
        kept.push_back(std::move(task));
    tasks.swap(kept);
}

}  // namespace

void MakeProgramStore(WinJXApp& app, AppFeatureSlot<AppStoreParts>& slot)
{
    PlayerDataCache* data =
        app.GetServices().playerData ? app.GetServices().playerData : SystemGofer().GetPlayerDataCache();
    // The server addresses are the program's (the application tests' rigs give their own).
    if (!app.GetServices().purchaseDriver || !data || !app.GetServices().urls)
        return;

    auto store = std::make_unique<AppStoreParts>();
    store->urls = app.GetServices().urls;

    StoreAppServices services;
    services.network = app.GetServices().network ? app.GetServices().network : &NetworkServiceManager::GetInstance();
    services.urls = store->urls;
    services.isReachable = HookOf(app.GetServices().isNetworkReachable);
    // A sale's window is judged by the clock the top bar counts its end down by.
    services.appClock = [&app] { return app.GetAppClock(); };
    // The identity platform's id: with it even the default user may fetch the catalogue.
    services.playerServicesId = [] {
        IRequestEnvironment* environment = GetRequestEnvironment();
        return environment ? environment->GetCorvaneId() : std::string();
    };
    services.isThrottleEnabled = HookOf(app.GetServices().isThrottleEnabled);
    // The player's country goes with the purchase's targeting.
    services.countryCode = [] { return LocaleProvider::GetInstance().GetCountry(); };
    // The spin board starts after the store: reached when a purchase needs it.
    services.premiumSpinBoardId = [&app] {
        return app.GetSpinBoardFeature()
                   ? app.GetSpinBoardFeature()->GetController().GetSpinBalance().GetBoardId(kSpinBoardPremium)
                   : std::string();
    };
    services.loadPremiumSpinBoard = [&app](const StructuredData::Node& board) {
        if (app.GetSpinBoardFeature())
            app.GetSpinBoardFeature()->GetController().GetSpinBalance().LoadBoards(&board);
    };
    services.spinCount = [&app] {
        return app.GetSpinBoardFeature()
                   ? app.GetSpinBoardFeature()->GetController().GetSpinBalance().Get().GetSpinTotal()
                   : 0;
    };
    services.setPaidSpins = [&app](int32_t spins) {
        if (app.GetSpinBoardFeature())
            app.GetSpinBoardFeature()->GetController().GetSpinBalance().Get().SetPaidBalance(spins);
    };
    // Spins a purchase brought are the spin board's inflow, told as its own spins are.
    services.trackSpinsFlow = [&app](const std::string& label, const std::string& sku, const std::string& detail,
                                     int64_t amount) {
        if (app.GetSpinBoardFeature())
            TrackSpinsInflow(app.GetSpinBoardFeature()->GetController(), amount, label, sku, detail);
    };
    // The ad-funded products: a rewarded ad of the store's placement through the ad controller.
    services.isAdFrequencyEnabled = [] { return AdController::GetInstance().IsAdFrequencyEnabled(); };
    services.isRewardedAdAvailable = [](int32_t adType) {
        return AdController::GetInstance().IsRewardedAdAvailable(adType);
    };
    services.showRewardedAd = [](int32_t placement, const std::string&, std::function<void(bool)> done) {
        // Without a ready ad the controller says so and the purchase ends unrewarded at once.
        AdController::GetInstance().RequestRewardedAd(placement, "Store", [done](bool granted, int) {
            if (done)
                done(granted);
        });
    };
    services.trackAdWatchState = [&app](int32_t adType, int32_t adsWatched, bool canWatch) {
        AppAdParts* ads = app.GetAdParts();
        if (!ads)
            return;
        ads->productWatchTracker.SetFreeStoreCount(adsWatched);
        ads->productWatchTracker.SetPending(adType, canWatch);
    };
    services.countStoreVisit = [&app] {
        if (AppAdParts* ads = app.GetAdParts())
            ads->watchTracker.CountStoreVisit();
    };
    services.readQuestProgress = [](const StructuredData& reply) { VKQFeature::ReadReplyProgress(reply); };
    services.readToasters = [](const StructuredData& reply) { ToasterManager::GetInstance()->AddToasters(&reply); };
    WireStoreReports(app, services, *data, store->urls);
    if (app.GetServices().addTaskSequence) {
        services.addTaskSequence = app.GetServices().addTaskSequence;
    } else {
        services.addTaskSequence = [tasks = &store->tasks](const std::string&, std::unique_ptr<IDataTask> task) {
            if (task)
                tasks->push_back(std::move(task));
        };
    }

    // Every recorded purchase dates the player's last monetization for ad targeting.
    data->SetPurchaseRecordedHook(
        [](int64_t appClock) { LastMonetizationDateProvider::GetInstance().SetDate(appClock); });

    CurrencyManager& currencies = CurrencyManager::GetInstance();
    store->host = std::make_unique<StoreAppHost>(*data, currencies, std::move(services));
    store->controller =
        std::make_unique<StoreController>(*store->host, *app.GetServices().purchaseDriver, nullptr, currencies);
    StoreController* controller = store->controller.get();
    StoreController::SetInstance(controller);
    AdPurchasableProductInfo::SetServices(store->host.get());
    // The store's screens, and the shown balances following every change of an account.
    RegisterStoreScreenReaders();
    InstallStoreEntryPoints(controller);
    GetFeatureServices().storeBarOffers = [controller, data] { return ReadStoreBarOffers(controller, *data); };
    // The main menu delivers the payments that came with no purchase waiting (a restart's).
    MainMenuServices& menu = GetMainMenuServices();
    menu.isPurchaseInProgress = [controller] { return controller->IsPurchaseInProgress(); };
    menu.processNextCompletedPurchase = [controller] { controller->ProcessNextCompletedPurchase(); };
    CurrencyAccountServices accounts = currencies.GetServices();
    accounts.flows = app.GetServices().currencyFlows;
    accounts.changed = [](int32_t type, int64_t shown, bool animate) { AnnounceCurrencyDisplay(type, shown, animate); };
    currencies.SetServices(accounts);
    // Tasks still running hold the controller as their host; the screens' and the currencies'
    // services go with it.
    std::vector<std::unique_ptr<IDataTask>>* tasks = &store->tasks;
    slot.Set(std::move(store), [tasks] {
        tasks->clear();
        AdPurchasableProductInfo::SetServices(nullptr);
        InstallStoreEntryPoints(nullptr);
        GetFeatureServices().storeBarOffers = nullptr;
        GetMainMenuServices().isPurchaseInProgress = nullptr;
        GetMainMenuServices().processNextCompletedPurchase = nullptr;
        CurrencyAccountServices accounts = CurrencyManager::GetInstance().GetServices();
        accounts.changed = nullptr;
        accounts.flows = nullptr;
        CurrencyManager::GetInstance().SetServices(accounts);
    });
    if (!app.GetServices().addTaskSequence)
        slot.SetStep([&app, tasks] { UpdateStoreTasks(*tasks, app.GetHttpDriver()); });
}

}  // namespace Tavo
