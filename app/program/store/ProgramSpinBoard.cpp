#include "app/program/store/ProgramSpinBoard.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/program/base/FeatureRequests.h"
#include "TavoAppFramework/app/ConnectionLog.h"
#include "TavoAppFramework/core/SystemGofer.h"
#include "TavoAppFramework/resources/streams/RSBResStreamsManager.h"
#include "game/ads/controller/AdController.h"
#include "game/ads/metrics/MetricsWrapper.h"
#include "app/application/parts/CrashReport.h"
#include "app/application/parts/SharedReplyParts.h"
#include "app/application/WinJXApp.h"
#include "game/data/InventorySyncManager.h"
#include "game/data/PlayerDataCache.h"
#include "game/data/PlayerRecord.h"
#include "game/data/RareGemInventory.h"
#include "game/data/UserTracker.h"
#include "game/features/spinboard/controller/SpinBoardFeature.h"
#include "game/features/spinboard/screens/SpinBoardPurchaseScreens.h"
#include "game/features/spinboard/screens/SpinBoardScreenSupport.h"
#include "game/features/store/CurrencyManager.h"
#include "game/features/store/ProductCatalogue.h"
#include "game/features/store/ProductInfo.h"
#include "game/features/store/PurchaseObserver.h"
#include "game/features/store/StoreController.h"
#include "game/net/DataTask.h"
#include "game/net/NetworkServiceManager.h"
#include "game/net/URLManager.h"
#include "game/screens/common/CLToolTip.h"
#include "game/screens/common/FeatureServices.h"
#include "game/screens/common/Loaders.h"
#include "game/screens/menus/MainMenuServices.h"

namespace Tavo {

void MakeProgramSpinBoard(WinJXApp& app, AppFeatureSlot<SpinBoardFeature>& spinBoard)
{
    INetworkServiceManager* network = FeatureNetwork(app);
    std::shared_ptr<URLManager> urls = FeatureUrls(app);
    if (!network || !urls)
        return;

    SpinBoardFeatureServices services;
    services.network = network;
    services.urls = std::move(urls);
    SpinBoardServices& spin = services.spinBoard;
    // Board and spin times are the server's: seconds since 1970, on the server clock.
    spin.balance.clock = [&app] { return app.GetAppClock(); };
    spin.balance.registryString = [&app](const std::string& key) {
        std::string value;
        return app.RegistryReadString(key, value) ? value : std::string();
    };
    spin.balance.setRegistryString = [&app](const std::string& key, const std::string& value) {
        app.RegistryWriteString(key, value);
    };
    spin.balance.registryInt64 = [&app](const std::string& key) {
        int64_t value = 0;
        return app.RegistryReadInt64(key, value) ? value : int64_t(0);
    };
    spin.balance.setRegistryInt64 = [&app](const std::string& key, int64_t value) {
        app.RegistryWriteInt64(key, value);
    };
    // The player's spend and the server's daily limit of rewarded ads for a spin.
    const auto playerData = [&app]() -> PlayerDataCache* {
        return app.GetServices().playerData ? app.GetServices().playerData : SystemGofer().GetPlayerDataCache();
    };
    spin.balance.lifetimeSpent = [playerData] {
        PlayerDataCache* data = playerData();
        const PlayerRecord* player = data ? UserTracker(*data).GetCurrentUser() : nullptr;
        return player ? player->mLifeTimeSpent : 0.0;
    };
    spin.balance.dailySpinAdLimit = [playerData](bool spender) {
        PlayerDataCache* data = playerData();
        return data ? static_cast<int32_t>(data->GetAdLimit(PlayerDataCache::AdPlacement::DailySpin, spender)) : 0;
    };
    spin.isNetworkReachable = HookOf(app.GetServices().isNetworkReachable);
    // The parts of a claim reply other features own: its toasters, quest and boost progress.
    services.sharedClaimReplyParts = [playerData](const StructuredData& reply) {
        ReadQuestProgressAndToasters(reply);
        PlayerDataCache* data = playerData();
        if (data && reply.Find("$.user_boostsV2_progress")) {
            data->ReadBoostsV2Progress(reply);
            data->Save();
        }
    };
    // The claim's rare gems join the inventory through the one sync manager.
    spin.applyInventory = [](const StructuredData::Node& inventory) {
        InventorySyncManager* sync = InventorySyncManager::GetInstance();
        if (!sync || !inventory.IsObject()) return;
        RareGemInventory server;
        server.Load(&inventory);
        sync->SetInventoryDataFromServerTotal(server);
    };
    // The ad spins not yet answered are kept in the player's data file.
    services.saveKeptAdSpinRewards = [playerData] {
        if (PlayerDataCache* data = playerData())
            data->Save();
    };
    // The claim and the tutorial start wait on the root for the requests before them.
    if (app.GetServices().data) {
        services.addTaskSequence = [&app](const std::string& sequence, std::unique_ptr<IDataTask>& task) {
            return app.GetServices().data && app.GetServices().data->AddRequestTask(sequence, task);
        };
    }
    spin.isThrottleEnabled = HookOf(app.GetServices().isThrottleEnabled);
    // The tutorial's mark of the regular spin board's flow, kept in the player's profile.
    spin.isRegularSpinBoardTutorialDone = [] { return FeatureCalls::ProfileFlag("regularBoardFTUECompleted"); };
    // The tutorial's flows and counter, when the program runs it (empty answers otherwise).
    spin.currentTutorialFlow = [] {
        const FeatureServices& hooks = GetFeatureServices();
        return hooks.currentTutorialFlow();
    };
    spin.tutorialUserKind = [] {
        const FeatureServices& hooks = GetFeatureServices();
        return hooks.tutorialUserKind.CallOr(-1);
    };
    spin.isTutorialFlowCompleted = [](const std::string& flow) {
        const FeatureServices& hooks = GetFeatureServices();
        return hooks.isTutorialFlowCompleted(flow);
    };
    spin.tutorialSpinBoardStep = [] {
        const FeatureServices& hooks = GetFeatureServices();
        return hooks.tutorialSpinBoardStep();
    };
    // The music is lowered while the spin board is open (the menus' volume hook, when there is one).
    spin.profileMusicVolume = [] { return static_cast<float>(FeatureCalls::ProfileNumber("musicvolume", 0.75)); };
    spin.setMusicVolume = [](float volume) { GetFeatureServices().setMusicVolume(volume); };
    spin.crashValue = [](const std::string& key, const std::string& value) { SetCrashReportValue(key, value, false); };
    spin.userId = [] { return FeatureCalls::UserId(); };
    spin.reportUserId = [] { return FeatureCalls::UserId(); };
    spin.deviceId = [] { return FeatureCalls::DeviceId(); };
    spin.sessionId = [] { return FeatureCalls::SessionId(); };
    spin.coinBalance = [] { return CurrencyManager::GetInstance().GetBalance(0); };
    spin.trackCurrencyFlow = [](int32_t currency, int64_t amount) {
        CurrencyManager::GetInstance().TrackCurrencyFlow(currency, amount, "SpinBoard", "SpinBoard", "", "");
    };
    spin.currencyReport = [urls = services.urls](const std::string& source, const std::string& subtype, int64_t amount,
                                                 int64_t coins) {
        MetricsWrapper* metrics = SystemGofer().GetMetrics();
        if (!metrics)
            return;
        CurrencyMetricsEvent report;
        report.environment = urls ? urls->GetEnvironmentLabel() : std::string();
        report.userId = FeatureCalls::UserId();
        report.source = source;
        report.subtype = subtype;
        report.amount = amount;
        report.balance = coins;
        metrics->SendCurrencyEvent(report);
    };
    spin.trackEvent = [](int32_t event, const std::vector<SpinTrackValue>& values) {
        std::vector<std::pair<int, std::string>> slots;
        for (const SpinTrackValue& value : values) slots.emplace_back(value ? 15 : 0, value.value_or(std::string()));
        FeatureCalls::Track(event, slots);
    };

    // The store's products and purchases.
    spin.findProduct = [&app](const std::string& sku) -> ProductInfo* {
        return app.GetStoreController() ? app.GetStoreController()->GetProductCatalogue().FindProduct(sku) : nullptr;
    };
    spin.currentPurchase = [&app]() -> PurchaseInfo* {
        return app.GetStoreController() ? app.GetStoreController()->GetPurchaseObserver().GetCurrentPurchase()
                                        : nullptr;
    };
    spin.setCurrentPurchase = [&app](PurchaseInfo* purchase) {
        if (app.GetStoreController())
            app.GetStoreController()->GetPurchaseObserver().SetCurrentPurchase(purchase);
    };
    spin.purchaseProduct = [&app](const std::string& sku, int32_t kind) -> PurchaseInfo* {
        return app.GetStoreController() ? app.GetStoreController()->PurchaseProduct(sku, kind, nullptr, "", false)
                                        : nullptr;
    };
    spin.showStandaloneProductInfo = [&app](const ProductInfo& product) {
        if (app.GetStoreController())
            app.GetStoreController()->ShowStandaloneProductInfo(product);
    };

    // The screens: generic popups (the claim results report their buttons), views by name and
    // the full-screen loader.
    spin.showPopup = [&app](const SpinBoardPopup& popup) {
        if (!app.GetServices().screens)
            return;
        GenericPopupInfo info;
        info.title = popup.title;
        info.message = popup.message;
        info.positiveText = popup.buttons.empty() ? std::string("OK") : popup.buttons[0].label;
        info.positiveId = popup.buttons.empty() ? std::string() : popup.buttons[0].name;
        if (popup.buttons.size() > 1) {
            info.negativeText = popup.buttons[1].label;
            info.negativeId = popup.buttons[1].name;
        }
        if (popup.reportsButtons) {
            info.onButton = [&app](const std::string& buttonId) {
                if (app.GetSpinBoardFeature())
                    app.GetSpinBoardFeature()->GetController().GetPopupManager().OnPopupButton(buttonId);
            };
        }
        // A claim's answer may come during a scene change: the popup waits for the screens.
        app.GetServices().screens->QueueGenericPopup(info);
    };
    // The premium board's purchase popup reads its product from the view data.
    spin.showView = [&app](const std::string& view, std::shared_ptr<ProductInfo> product) {
        if (!app.GetServices().screens)
            return;
        std::shared_ptr<CocosViewData> data;
        if (product)
            data = std::make_shared<PremiumBoardProductData>(std::move(product));
        app.GetServices().screens->ShowViewWithData(view, std::move(data));
    };
    spin.closeView = [&app](const std::string& view) {
        if (app.GetServices().screens)
            app.GetServices().screens->ClosePopupView(view);
    };
    // The board asked for again while it is up (or waits to show) chooses its board afresh
    // instead of opening a second time.
    spin.isViewQueued = [&app](const std::string& view) {
        return app.GetServices().screens && app.GetServices().screens->IsPopupQueued(view);
    };
    // A SPIN before the configuration has come waits behind the loader for the catalogue the
    // configuration brings.
    spin.isClientConfigFetching = [&app] {
        return app.GetServices().data && app.GetServices().data->IsClientConfigQueued();
    };

    // The spin board's own group ("SPINBOARD_GLOBAL"), when the resources have its group file
    // (downloaded content may bring it; the default art needs none).
    spin.resourceGroups = [&app](const std::vector<std::string>& groups, bool load) {
        IAppResources* resources = app.GetServices().resources;
        RSBResStreamsManager* streams = resources ? resources->GetResStreamsManager() : nullptr;
        for (const std::string& group : groups) {
            std::string path;
            if (!streams || !streams->GetGroupFilePath(group, path))
                continue;
            if (load)
                app.LoadResourceGroup(group);
            else
                app.UnloadResourceGroup(group);
        }
    };
    // The network loader over the screens while the board waits for its catalogue (the player
    // may tap it away; the board opens when the catalogue comes all the same) or a purchase.
    spin.showLoader = [](const std::string& message) {
        FullScreenNetworkLoader* loader = FullScreenNetworkLoader::GetInstance();
        loader->Show(!message.empty(), 0, nullptr);
        if (!message.empty()) loader->SetMessage(message);
    };
    // The shared tooltip of the menus goes when the spin board opens over them, and with it the
    // main menu's offer to open it by itself.
    spin.hideTooltip = [] { CLToolTip::Hide(); };
    spin.logWarning = [](const std::string& category, const std::string& message) {
        ConnectionLog::LogWarning(__LINE__, category.c_str(), message);
    };
    spin.clearAutoOpenFlag = [&app] { app.SetSpinBoardAutoOpen(false); };
    spin.hideLoader = [] { FullScreenNetworkLoader::GetInstance()->Hide(); };
    // The application's connected data fetches the catalogue after each client configuration.
    services.fetchedByManager = app.GetServices().data != nullptr;
    // The services the making sets for the screens go with the feature at the application's end.
    spinBoard.Set(std::make_unique<SpinBoardFeature>(std::move(services)), [] {
        GetSpinPackServices() = SpinPackServices();
        GetMainMenuServices().isFreeSpinOffered = nullptr;
        GetFeatureServices().hasFreeSpin = nullptr;
        GetFeatureServices().openSpinBoard = nullptr;
    });
    RegisterSpinBoardScreenReaders();
    // The spin packs: the cross-currency products of the store's spin-pack group.
    SpinPackServices& packs = GetSpinPackServices();
    packs = SpinPackServices();
    packs.catalogueLoaded = [&app] {
        return app.GetStoreController() && app.GetStoreController()->GetProductCatalogue().IsLoaded();
    };
    packs.spinPackProducts = [&app] {
        std::vector<ProductInfo*> products;
        auto group = app.GetStoreController()
                         ? app.GetStoreController()->GetProductCatalogue().FindGroup("spins", "IPHONE_SPINS2_0")
                         : nullptr;
        if (!group)
            return products;
        for (ProductInfo* product : group->GetSortedProducts(1, true))
            if (product && product->GetProductType() != product->GetCurrencyType())
                products.push_back(product);
        return products;
    };

    // The rewarded ad for a spin: offered once the ads have one loaded (the frequency switch on),
    // the reward reported to the server, which counts it against its daily cap.
    packs.rewardedAdAvailable = [] {
        AdController& ads = AdController::GetInstance();
        return ads.IsAdFrequencyEnabled() && ads.IsRewardedAdAvailable(kRewardDailySpin);
    };
    packs.showRewardedAd = [](std::function<void(bool success, int32_t amount)> finished) {
        AdController::GetInstance().RequestRewardedAd(
            kRewardDailySpin, "SPINS", [finished = std::move(finished)](bool granted, int amount) { finished(granted, amount); });
    };
    packs.reportAdReward = [&app] {
        if (app.GetSpinBoardFeature())
            app.GetSpinBoardFeature()->ReportAdSpinReward();
    };
    packs.resendAdRewards = [&app] {
        if (app.GetSpinBoardFeature())
            app.GetSpinBoardFeature()->ResendKeptAdSpinRewards();
    };

    // What the main menu asks of the spin board.
    GetMainMenuServices().isFreeSpinOffered = [&app] { return app.IsSpinBoardAutoOpen(); };
    GetFeatureServices().hasFreeSpin = [&app] {
        return app.GetSpinBoardFeature() && app.GetSpinBoardFeature()->GetController().HasFreeSpinAvailable();
    };
    GetFeatureServices().openSpinBoard = [&app](int source) {
        if (app.GetSpinBoardFeature())
            app.GetSpinBoardFeature()->GetController().OpenSpinBoard(source != 0);
    };
}

} // namespace Tavo
