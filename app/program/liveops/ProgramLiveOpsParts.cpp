#include "app/program/liveops/ProgramLiveOpsParts.h"

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "TavoAppFramework/app/ConnectionLog.h"
#include "TavoAppFramework/app/NetworkReachability.h"
#include "TavoAppFramework/app/UserFolders.h"
#include "TavoAppFramework/core/SystemGofer.h"
#include "TavoAppFramework/core/curves/GameConstants.h"
#include "app/application/parts/AppGameSeams.h"
#include "app/application/AppLiveOps.h"
#include "app/application/parts/EventsWebView.h"
#include "app/application/WinJXApp.h"
#include "app/program/liveops/ProgramEventsWebView.h"
#include "game/data/PlayerDataCache.h"
#include "game/features/ftue/manager/FTUEManager.h"
#include "game/features/liveops/actions/InterstitialActions.h"
#include "game/features/liveops/messagecenter/MessageCenterManager.h"
#include "game/features/liveops/promos/FeaturePromoPopupManager.h"
#include "game/features/liveops/screens/LiveOpsPopups.h"
#include "game/features/liveops/screens/MessageCenterFeature.h"
#include "game/features/quests/VKQFeature.h"
#include "game/features/spinboard/controller/SpinBoardFeature.h"
#include "game/features/store/CurrencyAccount.h"
#include "game/features/store/CurrencyManager.h"
#include "game/features/store/StoreController.h"
#include "game/features/tournaments/screens/TourModeChooser.h"
#include "game/net/NetworkServiceManager.h"
#include "game/net/URLManager.h"
#include "game/net/requests/LiveOpsGrantTasks.h"
#include "game/screens/common/CocosGenericPopup.h"
#include "game/screens/common/FeatureServices.h"
#include "game/screens/framework/CocosSceneManager.h"
#include "game/screens/menus/CSMainMenu.h"
#include "game/screens/menus/MainMenuServices.h"

namespace Tavo {

namespace {

// The parts of the running application; null before its live operations' step and after their end.
LiveOpsParts*& RunningParts()
{
    static LiveOpsParts* parts = nullptr;
    return parts;
}

void SetRunningLiveOps(LiveOpsParts* parts) { RunningParts() = parts; }

// One step of the running live operations' grant requests: those a reply queued join the others
// first, and the ones that ended go.
void UpdateLiveOps(LiveOpsParts& parts, IHttpDriver* http)
{
    for (auto& task : parts.incoming)
        parts.tasks.push_back(std::move(task));
    parts.incoming.clear();
    std::vector<std::unique_ptr<IDataTask>> kept;
    for (auto& task : parts.tasks) {
        task->Update(http);
        if (task->GetStatus() < TASK_DONE)
            kept.push_back(std::move(task));
    }
    parts.tasks.swap(kept);
}

bool LiveOpsNetworkReachable() { return GetFeatureServices().isNetworkReachable(); }

void ShowLiveOpsPopup(const char* view, const std::shared_ptr<ServerMessage>& message)
{
    if (CocosSceneManager* manager = CocosSceneManager::GetInstance())
        manager->ShowPopup(view, std::make_shared<ServerMessageViewData>(message));
}

// The main menu's screen while its view is loaded, as the links that turn its pages find it.
CSMainMenu* FrontMainMenu()
{
    CocosSceneManager* manager = CocosSceneManager::GetInstance();
    CocosView* view = manager ? manager->GetView("MainMenu") : nullptr;
    return view ? dynamic_cast<CSMainMenu*>(view->root) : nullptr;
}

// The action words reach the game through the screens' feature services, read when they run.
// The record starts from what the program's own parts set before the application started (the
// rare gems, the gift link, the rewarded ad), which the application's hooks join.
InterstitialActionServices AppActionServices()
{
    InterstitialActionServices s = GetInterstitialActionServices();
    s.profileFlag = [](const std::string& flag) { return FeatureCalls::ProfileFlag(flag); };
    s.gameState = [] { return FeatureCalls::GameState(); };
    // Relayed straight through: an unset hook below reports itself and fails the word.
    s.setGameState = [](int state) { GetFeatureServices().setGameState(state); };
    s.hasMainMenu = [] { return FrontMainMenu() != nullptr; };
    s.networkAvailable = &LiveOpsNetworkReachable;
    // The store stays shut to links while the tutorial's free chest waits to be claimed in it:
    // from the lesson's start until it is done (a run without the tutorial has nothing pending).
    // Before the lesson comes the store lists no tutorial chest, and the links (the server's
    // promotion among them) go to the store as they say; shut all that while, the store's
    // promotion would never reach a new player before the sixth round.
    s.freeMysteryChestFlowPending = [] {
        FTUEManager* ftue = FTUEManager::GetInstance();
        return ftue != nullptr && ftue->IsFreeMysteryChestFlowPending() && ftue->IsFreeMysteryChestFlowCurrent();
    };
    // The offerwall's opening from a link is an ad metric like the store's own entry.
    s.sendAdMetric = [](const std::string& category, const std::string& action, const std::string& label, int value) {
        GetFeatureServices().sendAdMetric(category, action, label, value);
    };
    // The store's tabs by the currencies' keys, each with the currency's internal and display
    // name: a link may name the gold bars' tab "goldbars" as well as "currency1".
    s.storeTabTable = [] {
        std::map<std::string, std::pair<std::string, std::string>> table;
        for (const auto& [key, names] : CurrencyNamesByKey())
            table[key] = {names.internalName, names.displayName};
        return table;
    };
    s.openStore = [](const std::string& tab, const std::string& source, int) {
        GetFeatureServices().openStore(tab, source);
    };
    s.dailyChallengeReady = [] { return GetFeatureServices().isDailyChallengeEnabled(); };
    s.openDailyChallenge = [] { GetFeatureServices().enterDailyChallenge(); };
    // A link to the quest board opens it whenever a quest runs, with the board's own popups for
    // what stands in the way; the menu's once-a-day opening by itself is another thing.
    s.questAvailable = [] {
        VKQFeature* quests = VKQFeature::GetInstance();
        return quests != nullptr && quests->GetController().IsQuestAvailable();
    };
    s.openQuestBoard = [] {
        if (VKQFeature* quests = VKQFeature::GetInstance())
            quests->GetController().OpenVKQScene();
    };
    s.startLogin = [] { GetFeatureServices().startSocialLogin(); };
    s.playerLoggedIn = [] { return GetFeatureServices().isSocialLoggedIn(); };
    s.openSpinBoard = [](bool) { GetFeatureServices().openSpinBoard(0); };
    s.spinBoardCatalogueLoaded = [] { return GetFeatureServices().openSpinBoard.Wired(); };
    s.showPopup = [](const std::string& view, int) {
        if (CocosSceneManager* manager = CocosSceneManager::GetInstance())
            manager->ShowPopup(view);
    };
    s.showGamePromo = [](const std::string& pictureUrl, const std::string& gameUrl) {
        if (CocosSceneManager* manager = CocosSceneManager::GetInstance())
            manager->ShowPopup(LiveOpsViews::kGamePromo, std::make_shared<GamePromoViewData>(pictureUrl, gameUrl));
    };
    s.messageCenterShowing = [] {
        MessageCenterManager* center = GetRunningMessageCenter();
        return center && center->IsShowing();
    };
    s.dismissMessageCenter = [] {
        if (MessageCenterManager* center = GetRunningMessageCenter())
            center->Dismiss();
    };
    // The main menu's pages: the one it opens on next, and its page view turned in front.
    s.setMainMenuPage = [](int page) { CSMainMenu::SetSavedPlayModePage(page); };
    s.scrollMainMenu = [](int page, int mode) {
        if (CSMainMenu* menu = FrontMainMenu()) {
            if (page == 1)
                menu->ScrollToPage(mode);
            else
                menu->ScrollToLeaderboardPage(mode);
        }
    };
    s.showTournamentLockedTip = [] {
        CSMainMenu* menu = FrontMainMenu();
        // The menu's game-mode chooser, its layer 6.
        if (auto* chooser = menu ? dynamic_cast<CLGameplayMode*>(menu->GetTutorialLayer(6)) : nullptr)
            chooser->ShowLockedTip();
    };
    s.showNoNetwork = [](const std::string& message) {
        ShowNoNetworkConnectionPopup(std::wstring(message.begin(), message.end()));
    };
    // The boost load-out opens from a link once the tutorial has shown its multiplier (a run
    // without the tutorial has nothing to wait for).
    s.isFlowCompleted = [](const std::string& flow) {
        FTUEManager* ftue = FTUEManager::GetInstance();
        return ftue == nullptr || ftue->IsBoostFlowCompleted(flow);
    };
    s.currencyDisplayName = [](int currency) {
        return CurrencyManager::GetCurrencyDisplayName(CurrencyAccount::GetCurrencyKeyFromType(currency));
    };
    // The offerwall of the store's row and the out-of-currency popup's EARN NOW.
    s.offerwallReady = [] { return GetFeatureServices().isOfferwallEnabled(); };
    s.showOfferwall = [] { GetFeatureServices().showOfferwall(); };
    return s;
}

// The application's entry to the message center (its Show and Dismiss).
class AppMessageCenterEntry : public IMessageCenter {
public:
    explicit AppMessageCenterEntry(MessageCenterManager& manager) : mManager(manager) {}
    // The feature made the manager's configuration as it started; made again, nothing changes.
    void CreateConfig() override { mManager.Init(); }
    void Show(IVtrKruspApplication&, IConnectedData*, int32_t tab) override { mManager.Show(tab); }
    void Dismiss() override { mManager.Dismiss(); }

private:
    MessageCenterManager& mManager;
};

// What the live operations' making set for the main menu and the running parts, taken back.
void EndLiveOps()
{
    MainMenuServices& menu = GetMainMenuServices();
    menu.setFeaturePromoAllowed = nullptr;
    menu.tryShowFeaturePromo = nullptr;
    menu.isMessageCenterAvailable = nullptr;
    menu.messageCenterUnreadCount = nullptr;
    menu.openMessageCenter = nullptr;
    SetRunningLiveOps(nullptr);
}

// The inbox's last-seen time of each tab lives with the player data (saved with it, so a message
// seen stays seen after a restart), sized by the configuration's tab count.
void SetMessageCenterInbox(WinJXApp& app, MessageCenterHostServices& inbox)
{
    const auto playerData = [&app]() -> PlayerDataCache* {
        return app.GetServices().playerData ? app.GetServices().playerData : SystemGofer().GetPlayerDataCache();
    };
    inbox.getLastSeen = [playerData](int32_t tab) {
        PlayerDataCache* data = playerData();
        return data && tab >= 0 ? data->GetNotificationStamp(static_cast<size_t>(tab)) : int64_t{-1};
    };
    inbox.setLastSeen = [playerData](int32_t tab, int64_t stamp) {
        PlayerDataCache* data = playerData();
        if (!data || tab < 0)
            return;
        data->SetNotificationStamp(static_cast<size_t>(tab), stamp);
        if (!data->Save())
            ConnectionLog::LogInfo(__LINE__, "MessageCenter", "the last-seen time could not be saved");
    };
    inbox.setTabCount = [playerData](int32_t count) {
        if (PlayerDataCache* data = playerData())
            data->mNotificationSlotCount = count;
    };
    // A message's age and expiry are read against the server-adjusted clock.
    inbox.now = [&app] { return app.GetAppClock(); };
}

// The action words' grants go to the game server through the application's live operations.
void StartLiveOpsGrants(WinJXApp& app)
{
    auto queue = [&app](LiveOpsGrant grant, VXClaimLiveOpsGrantTask::Done done) {
        QueueLiveOpsGrant(app, grant, std::move(done));
    };
    InterstitialActionServices services = GetInterstitialActionServices();
    services.requestServerGrant = [queue](int currency, int64_t amount, const std::string& reason) {
        queue(LiveOpsGrant{currency, amount, "", reason}, [reason](bool granted, bool,
                                                                   const StructuredData::Node* wallet) {
            if (granted && wallet)
                CurrencyManager::GetInstance().UpdateBalancesFromServerJson(wallet, "Server sync", reason, "", "",
                                                                            true);
        });
    };
    services.requestRareGemGrant = [queue](const std::string& gem, std::function<void(bool granted)> done) {
        queue(LiveOpsGrant{-1, 0, gem, "RGGrant"},
              [done = std::move(done)](bool granted, bool, const StructuredData::Node*) { done(granted); });
    };
    SetInterstitialActionServices(std::move(services));
}

}  // namespace

void MakeProgramLiveOps(WinJXApp& app, AppFeatureSlot<LiveOpsParts>& liveOps)
{
    RegisterLiveOpsScreenReaders();
    // The words' hooks on the application's own parts: its screens, store, events pages, links,
    // connected data, rare-gem offer and spin board.
    InterstitialActionServices actions = AppActionServices();
    actions.showConfirmPopup = [&app](const std::string& message, std::function<void(const std::string&)> onClick) {
        if (!app.GetServices().screens)
            return;
        GenericPopupInfo popup;
        popup.message = message;
        popup.positiveText = popup.positiveId = "OK";
        popup.negativeText = popup.negativeId = "CANCEL";
        popup.onButton = std::move(onClick);
        app.GetServices().screens->ShowGenericPopup(popup);
    };
    actions.findProduct = [&app](const std::string& sku, InterstitialActionProduct& product) {
        const ProductInfo* info =
            app.GetStoreController() ? app.GetStoreController()->GetProductCatalogue().FindProduct(sku) : nullptr;
        if (info == nullptr)
            return false;
        product.currencyType = info->GetCurrencyType();
        product.price = info->GetPrice();
        product.currency = CurrencyAccount::GetCurrencyTypeFromString(info->GetCurrencyType());
        product.isFree = info->IsFree();
        return true;
    };
    actions.purchaseProduct = [&app](const std::string& sku, int kind) {
        if (app.GetStoreController() &&
            app.GetStoreController()->PurchaseProduct(sku, kind, nullptr, "", false) == nullptr)
            ConnectionLog::LogInfo(__LINE__, "Execute", "the purchase of a linked product could not start");
    };
    actions.showBoostLoadout = [&app](const std::string& boost) { app.ShowBoostLoadout(boost); };
    actions.eventsAvailable = [&app] { return app.GetEventsWebView() && app.GetEventsWebView()->IsEventsAvailable(); };
    actions.openEventsPage = [&app] {
        if (app.GetEventsWebView() && !app.GetEventsWebView()->OpenEventsPage())
            ConnectionLog::LogInfo(__LINE__, "Events", "the events page could not be opened");
    };
    actions.openEventsPath = [&app](const std::string& path) {
        if (app.GetEventsWebView() && !app.GetEventsWebView()->OpenEventsPath(path))
            ConnectionLog::LogInfo(__LINE__, "Events", "the events page could not be opened");
    };
    actions.openUrl = [&app](const std::string& url) {
        if (!app.OpenURL(url, false))
            ConnectionLog::LogInfo(__LINE__, "Execute", "the link could not be opened");
    };
    // Gifts: validated at once for a logged-in player, else kept as the pending link that the
    // main menu redeems.
    actions.queueGiftValidation = [&app](const std::string& gift) {
        if (app.GetServices().data)
            app.GetServices().data->AddTaskSequence("AttemptToProcessInterstitialZGift", "VXValidateGift", gift);
    };
    actions.setPendingOpenUrl = [&app](const std::string& url) {
        if (app.GetServices().data)
            app.GetServices().data->SetPendingLaunchUrl(url);
    };
    actions.setHarvestLaunchFlag = [&app] { app.SetHarvestLaunchFlagA(true); };
    actions.proceedToPreGame = [&app](bool grant) {
        if (IRareGemOffers* offers = app.GetRareGemOffers())
            offers->ProceedToPreGame(grant ? IRareGemOffers::kGrantOffer : 0);
    };
    // The premium spin board on offer (never a first-time one) and its purchase.
    actions.premiumBoardOffer = [&app](std::string& boardId, std::string& sku) {
        const std::shared_ptr<SpinBoardInfo> board =
            app.GetSpinBoardFeature() ? app.GetSpinBoardFeature()->GetController().FindHighestPriorityBoard(1, false)
                                      : nullptr;
        if (!board)
            return false;
        boardId = board->spinBoardId;
        sku = board->premiumBoardSku;
        return true;
    };
    actions.setPremiumBoardId = [&app](const std::string& boardId) {
        if (app.GetSpinBoardFeature())
            app.GetSpinBoardFeature()->GetController().GetSpinBalance().SetBoardId(1, boardId);
    };
    actions.beginPremiumBoardPurchase = [&app](const std::string& sku) {
        ProductInfo* product =
            app.GetStoreController() ? app.GetStoreController()->GetProductCatalogue().FindProduct(sku) : nullptr;
        if (app.GetSpinBoardFeature() && product)
            app.GetSpinBoardFeature()->GetController().GetPurchaseHandler().BeginPurchase(
                std::make_unique<ProductInfo>(*product));
    };
    SetInterstitialActionServices(std::move(actions));
    if (!app.GetUserFolders()) {
        liveOps.SetEnd([] {
            EndLiveOps();
            SetInterstitialActionServices({});
        });
        return;
    }
    auto owned = std::make_unique<LiveOpsParts>();
    LiveOpsParts* parts = owned.get();
    FeaturePromoManagerServices promos;
    promos.serverNow = [&app] { return app.GetAppClock(); };
    promos.documentsFolder = app.GetUserFolders()->GetDocumentsFolder();
    promos.controllers.showPopup = [](const std::shared_ptr<FeaturePromoMessage>& message) {
        ShowLiveOpsPopup(LiveOpsViews::kFeaturePromo, message);
    };
    parts->promos = std::make_unique<FeaturePromoPopupManager>(std::move(promos));

    MessageCenterFeatureHost center;
    center.builder = app.GetSceneBuilder();
    center.screenWidth = [&app] { return app.GetScreenWidth(); };
    center.screenHeight = [&app] { return app.GetScreenHeight(); };
    center.networkReachable = &LiveOpsNetworkReachable;
    center.gameState = [] { return FeatureCalls::GameState(); };
    center.showError = [](const std::string& title, const std::string& message) { ShowGenericNotice(title, message); };
    center.playerLoggedIn = [] { return GetFeatureServices().isSocialLoggedIn.CallOr(false); };
    center.dismiss = [&app] { app.DismissMessageCenter(); };
    SetMessageCenterInbox(app, center.inbox);
    // A message's page opens in the in-app browser (the system's where the platform has none).
    center.openUrl = [&app](const std::string& url, IBrowserDelegate* closed) {
        return app.GetServices().platform != nullptr &&
               app.GetServices().platform->OpenInAppBrowser(url, closed, false);
    };
    center.allowedBrowserHosts = app.GetServices().pageHosts;
    // A message's page of the game talks back as the events pages do: the live-ops words of the
    // game's pages.
    center.pageAction = [&app](const std::string& action, const std::string& pageUrl) {
        RunWebPageAction(app, action, pageUrl);
    };
    center.listsQueued = [&app] {
        return app.GetServices().data && app.GetServices().data->IsMessageCenterListQueued();
    };
    center.fetchLists = [&app] {
        if (app.GetServices().data)
            app.GetServices().data->FetchMessageCenterLists();
    };
    center.clearTab = [&app](int32_t tab) {
        if (app.GetServices().data)
            app.GetServices().data->ClearMessageCenterTab(tab);
        else if (MessageCenterManager* running = GetRunningMessageCenter())
            running->OnClearFailed();
    };
    center.deviceId = [&app] { return app.GetServices().data ? app.GetServices().data->GetDeviceId() : std::string(); };
    center.userId = [&app] { return app.GetServices().data ? app.GetServices().data->GetUserId() : std::string(); };
    center.log = [](const std::string& line) { ConnectionLog::LogInfo(__LINE__, "MessageCenter", line); };
    center.crashValue = [&app](const std::string& key, const std::string& value) {
        if (app.GetServices().platform)
            app.GetServices().platform->SetCrashKey(key, value);
    };
    center.unloadGroups = [&app](const std::vector<std::string>& groups) {
        for (const std::string& group : groups)
            app.UnloadResourceGroup(group);
    };
    center.pauseMusic = [&app] {
        if (app.GetServices().sound)
            app.GetServices().sound->PauseMusic();
    };
    center.resumeMusic = [&app] {
        if (app.GetServices().sound)
            app.GetServices().sound->ResumeMusic();
    };
    parts->messageCenter = std::make_unique<MessageCenterFeature>(std::move(center));
    if (!app.GetServices().messageCenter) {
        parts->messageCenterEntry = std::make_unique<AppMessageCenterEntry>(parts->messageCenter->GetManager());
        app.SetMessageCenter(parts->messageCenterEntry.get());
    }
    SetRunningLiveOps(parts);
    // The main menu's hooks, the running parts and the application's entry to the message center
    // go before the parts do; the action words' services after them.
    liveOps.Set(
        std::move(owned),
        [&app, parts] {
            EndLiveOps();
            if (app.GetServices().messageCenter == parts->messageCenterEntry.get())
                app.SetMessageCenter(nullptr);
        },
        [] { SetInterstitialActionServices({}); });
    liveOps.SetStep([&app, parts] { UpdateLiveOps(*parts, app.GetHttpDriver()); });
    StartLiveOpsGrants(app);

    MainMenuServices& menu = GetMainMenuServices();
    menu.setFeaturePromoAllowed = [parts](bool allowed) {
        if (parts->promos)
            parts->promos->SetCanSurface(allowed);
    };
    menu.tryShowFeaturePromo = [parts] { return parts->promos && parts->promos->TryShowPromo(); };
    menu.isMessageCenterAvailable = [] {
        MessageCenterManager* center = GetRunningMessageCenter();
        return center && center->IsAvailable();
    };
    menu.messageCenterUnreadCount = [] {
        MessageCenterManager* center = GetRunningMessageCenter();
        return center && center->GetConfig() ? center->GetConfig()->GetTotalUnreadCount() : 0;
    };
    menu.openMessageCenter = [&app] { app.ShowMessageCenter(-1); };
}

void ApplyLiveOpsClientConfig(const StructuredData& reply)
{
    if (LiveOpsParts* parts = RunningParts(); parts && parts->promos)
        parts->promos->ParseConfig(reply.GetRoot());
}

MessageCenterManager* GetRunningMessageCenter()
{
    LiveOpsParts* parts = RunningParts();
    return parts && parts->messageCenter ? &parts->messageCenter->GetManager() : nullptr;
}

// "currencygrant", an earned rewarded ad and "rggrant" ask the game server; the balance moves only
// through the wallet of a reply that confirms the grant, and a rare gem only on its confirmation.
void QueueLiveOpsGrant(WinJXApp& app, const LiveOpsGrant& grant,
                       std::function<void(bool granted, bool answered, const StructuredData::Node* wallet)> done)
{
    INetworkServiceManager* network = app.GetServices().network;
    if (!network && NetworkServiceManager::HasInstance())
        network = &NetworkServiceManager::GetInstance();
    std::shared_ptr<URLManager> urls = app.GetRequestUrls();
    LiveOpsParts* parts = app.GetLiveOpsParts();
    if (!parts || !network || !urls) {
        done(false, false, nullptr);
        return;
    }
    parts->incoming.push_back(
        std::make_unique<VXClaimLiveOpsGrantTask>(network, std::move(urls), grant, std::move(done)));
}

}  // namespace Tavo
