#include <memory>
#include <string>

#include "TavoAppFramework/app/ConnectionLog.h"
#include "TavoAppFramework/app/NetworkReachability.h"
#include "TavoAppFramework/app/UserFolders.h"
#include "TavoAppFramework/core/SystemGofer.h"
#include "app/application/AppGameSeams.h"
#include "app/application/AppLiveOps.h"
#include "app/application/EventsWebView.h"
#include "app/application/WinJXApp.h"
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

LiveOpsParts::LiveOpsParts() = default;
LiveOpsParts::~LiveOpsParts() = default;

namespace {
// The parts of the running application; null before StartLiveOps and after StopLiveOps.
LiveOpsParts*& RunningParts()
{
    static LiveOpsParts* parts = nullptr;
    return parts;
}

bool LiveOpsNetworkReachable()
{
    return GetFeatureServices().isNetworkReachable();
}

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
    // The store stays shut to links while the tutorial's free chest waits to be claimed in it (a
    // run without the tutorial has nothing pending). A store that sells no free chest has none
    // waiting: its flow cannot start, and the links (the server's promotion among them) go to the
    // store as they say.
    s.freeMysteryChestFlowPending = [] {
        FTUEManager* ftue = FTUEManager::GetInstance();
        return ftue != nullptr && ftue->IsFreeMysteryChestFlowPending() && ftue->Host().IsFreeChestAvailable();
    };
    // The offerwall's opening from a link is an ad metric like the store's own entry.
    s.sendAdMetric = [](const std::string& category, const std::string& action, const std::string& label, int value) {
        GetFeatureServices().sendAdMetric(category, action, label, value);
    };
    s.openStore = [](const std::string& tab, const std::string& source, int) { GetFeatureServices().openStore(tab, source); };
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
}  // namespace

void ApplyLiveOpsClientConfig(const StructuredData& reply)
{
    if (LiveOpsParts* parts = RunningParts(); parts && parts->promos)
        parts->promos->ParseConfig(reply.GetRoot());
}

void UpdateLiveOps(IHttpDriver* http)
{
    LiveOpsParts* parts = RunningParts();
    if (!parts)
        return;
    for (auto& task : parts->incoming)
        parts->tasks.push_back(std::move(task));
    parts->incoming.clear();
    std::vector<std::unique_ptr<IDataTask>> kept;
    for (auto& task : parts->tasks) {
        task->Update(http);
        if (task->GetStatus() < TASK_DONE)
            kept.push_back(std::move(task));
    }
    parts->tasks.swap(kept);
}

MessageCenterManager* GetRunningMessageCenter()
{
    LiveOpsParts* parts = RunningParts();
    return parts && parts->messageCenter ? &parts->messageCenter->GetManager() : nullptr;
}

void WinJXApp::StartLiveOps()
{
    RegisterLiveOpsScreenReaders();
    // The words' hooks on the application's own parts: its screens, store, events pages, links,
    // connected data, rare-gem offer and spin board.
    InterstitialActionServices actions = AppActionServices();
    actions.showConfirmPopup = [this](const std::string& message, std::function<void(const std::string&)> onClick) {
        if (!mServices.screens)
            return;
        GenericPopupInfo popup;
        popup.message = message;
        popup.positiveText = popup.positiveId = "OK";
        popup.negativeText = popup.negativeId = "CANCEL";
        popup.onButton = std::move(onClick);
        mServices.screens->ShowGenericPopup(popup);
    };
    actions.findProduct = [this](const std::string& sku, InterstitialActionProduct& product) {
        const ProductInfo* info = mStore ? mStore->GetProductCatalogue().FindProduct(sku) : nullptr;
        if (info == nullptr)
            return false;
        product.currencyType = info->GetCurrencyType();
        product.price = info->GetPrice();
        product.currency = CurrencyAccount::GetCurrencyTypeFromString(info->GetCurrencyType());
        product.isFree = info->IsFree();
        return true;
    };
    actions.purchaseProduct = [this](const std::string& sku, int kind) {
        if (mStore && mStore->PurchaseProduct(sku, kind, nullptr, "", false) == nullptr)
            ConnectionLog::LogInfo(__LINE__, "Execute", "the purchase of a linked product could not start");
    };
    actions.showBoostLoadout = [this](const std::string& boost) { ShowBoostLoadout(boost); };
    actions.eventsAvailable = [this] { return mEventsWebView && mEventsWebView->IsEventsAvailable(); };
    actions.openEventsPage = [this] {
        if (mEventsWebView && !mEventsWebView->OpenEventsPage())
            ConnectionLog::LogInfo(__LINE__, "Events", "the events page could not be opened");
    };
    actions.openEventsPath = [this](const std::string& path) {
        if (mEventsWebView && !mEventsWebView->OpenEventsPath(path))
            ConnectionLog::LogInfo(__LINE__, "Events", "the events page could not be opened");
    };
    actions.openUrl = [this](const std::string& url) {
        if (!OpenURL(url, false))
            ConnectionLog::LogInfo(__LINE__, "Execute", "the link could not be opened");
    };
    // Gifts: validated at once for a logged-in player, else kept as the pending link that the
    // main menu redeems.
    actions.queueGiftValidation = [this](const std::string& gift) {
        if (mServices.data)
            mServices.data->AddTaskSequence("AttemptToProcessInterstitialZGift", "VXValidateGift", gift);
    };
    actions.setPendingOpenUrl = [this](const std::string& url) {
        if (mServices.data)
            mServices.data->SetPendingLaunchUrl(url);
    };
    actions.setHarvestLaunchFlag = [this] { SetHarvestLaunchFlagA(true); };
    actions.proceedToPreGame = [this](bool grant) { ProceedToPreGame(grant ? 1 : 0); };
    // The premium spin board on offer (never a first-time one) and its purchase.
    actions.premiumBoardOffer = [this](std::string& boardId, std::string& sku) {
        const std::shared_ptr<SpinBoardInfo> board =
            mSpinBoard ? mSpinBoard->GetController().FindHighestPriorityBoard(1, false) : nullptr;
        if (!board)
            return false;
        boardId = board->spinBoardId;
        sku = board->premiumBoardSku;
        return true;
    };
    actions.setPremiumBoardId = [this](const std::string& boardId) {
        if (mSpinBoard)
            mSpinBoard->GetController().GetSpinBalance().SetBoardId(1, boardId);
    };
    actions.beginPremiumBoardPurchase = [this](const std::string& sku) {
        ProductInfo* product = mStore ? mStore->GetProductCatalogue().FindProduct(sku) : nullptr;
        if (mSpinBoard && product)
            mSpinBoard->GetController().GetPurchaseHandler().BeginPurchase(std::make_unique<ProductInfo>(*product));
    };
    SetInterstitialActionServices(std::move(actions));
    if (!GetUserFolders())
        return;
    mLiveOps = std::make_unique<LiveOpsParts>();
    FeaturePromoManagerServices promos;
    promos.serverNow = [this] { return GetAppClock(); };
    promos.documentsFolder = GetUserFolders()->GetDocumentsFolder();
    promos.controllers.showPopup = [](const std::shared_ptr<FeaturePromoMessage>& message) {
        ShowLiveOpsPopup(LiveOpsViews::kFeaturePromo, message);
    };
    mLiveOps->promos = std::make_unique<FeaturePromoPopupManager>(std::move(promos));

    MessageCenterFeatureHost center;
    center.builder = GetSceneBuilder();
    center.screenWidth = [this] { return GetScreenWidth(); };
    center.screenHeight = [this] { return GetScreenHeight(); };
    center.networkReachable = &LiveOpsNetworkReachable;
    center.gameState = [] { return FeatureCalls::GameState(); };
    center.showError = [](const std::string& title, const std::string& message) { ShowGenericNotice(title, message); };
    center.playerLoggedIn = [] { return GetFeatureServices().isSocialLoggedIn.CallOr(false); };
    center.dismiss = [this] { DismissMessageCenter(); };
    SetMessageCenterInbox(center.inbox);
    // A message's page opens in the in-app browser (the system's where the platform has none).
    center.openUrl = [this](const std::string& url, IBrowserDelegate* closed) {
        return mServices.platform != nullptr && mServices.platform->OpenInAppBrowser(url, closed, false);
    };
    center.allowedBrowserHosts = mServices.pageHosts;
    // A message's page of the game talks back as the events pages do: the live-ops words of the
    // game's pages.
    center.pageAction = [this](const std::string& action, const std::string& pageUrl) {
        RunWebPageAction(action, pageUrl);
    };
    center.listsQueued = [this] { return mServices.data && mServices.data->IsMessageCenterListQueued(); };
    center.fetchLists = [this] {
        if (mServices.data)
            mServices.data->FetchMessageCenterLists();
    };
    center.clearTab = [this](int32_t tab) {
        if (mServices.data)
            mServices.data->ClearMessageCenterTab(tab);
        else if (MessageCenterManager* running = GetRunningMessageCenter())
            running->OnClearFailed();
    };
    center.deviceId = [this] { return mServices.data ? mServices.data->GetDeviceId() : std::string(); };
    center.userId = [this] { return mServices.data ? mServices.data->GetUserId() : std::string(); };
    center.log = [](const std::string& line) { ConnectionLog::LogInfo(__LINE__, "MessageCenter", line); };
    center.crashValue = [this](const std::string& key, const std::string& value) {
        if (mServices.platform)
            mServices.platform->SetCrashKey(key, value);
    };
    center.pauseMusic = [this] {
        if (mServices.sound)
            mServices.sound->PauseMusic();
    };
    center.resumeMusic = [this] {
        if (mServices.sound)
            mServices.sound->ResumeMusic();
    };
    mLiveOps->messageCenter = std::make_unique<MessageCenterFeature>(std::move(center));
    if (!mServices.messageCenter) {
        mLiveOps->messageCenterEntry = std::make_unique<AppMessageCenterEntry>(mLiveOps->messageCenter->GetManager());
        mServices.messageCenter = mLiveOps->messageCenterEntry.get();
    }
    RunningParts() = mLiveOps.get();
    StartLiveOpsGrants();

    MainMenuServices& menu = GetMainMenuServices();
    menu.setFeaturePromoAllowed = [this](bool allowed) {
        if (mLiveOps && mLiveOps->promos)
            mLiveOps->promos->SetCanSurface(allowed);
    };
    menu.tryShowFeaturePromo = [this] { return mLiveOps && mLiveOps->promos && mLiveOps->promos->TryShowPromo(); };
    menu.isMessageCenterAvailable = [] {
        MessageCenterManager* center = GetRunningMessageCenter();
        return center && center->IsAvailable();
    };
    menu.messageCenterUnreadCount = [] {
        MessageCenterManager* center = GetRunningMessageCenter();
        return center && center->GetConfig() ? center->GetConfig()->GetTotalUnreadCount() : 0;
    };
    menu.openMessageCenter = [this] { ShowMessageCenter(-1); };
    StartAds();
}

// The inbox's last-seen time of each tab lives with the player data (saved with it, so a message
// seen stays seen after a restart), sized by the configuration's tab count.
void WinJXApp::SetMessageCenterInbox(MessageCenterHostServices& inbox)
{
    const auto playerData = [this]() -> PlayerDataCache* {
        return mServices.playerData ? mServices.playerData : SystemGofer().GetPlayerDataCache();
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
    inbox.now = [this] { return GetAppClock(); };
}

// "currencygrant", an earned rewarded ad and "rggrant" ask the game server; the balance moves only
// through the wallet of a reply that confirms the grant, and a rare gem only on its confirmation.
void WinJXApp::QueueLiveOpsGrant(const LiveOpsGrant& grant, std::function<void(bool, const StructuredData::Node*)> done)
{
    INetworkServiceManager* network = mServices.network;
    if (!network && NetworkServiceManager::HasInstance())
        network = &NetworkServiceManager::GetInstance();
    std::shared_ptr<URLManager> urls = mServices.urls ? mServices.urls : mStoreUrls;
    if (!mLiveOps || !network || !urls) {
        done(false, nullptr);
        return;
    }
    mLiveOps->incoming.push_back(std::make_unique<VXClaimLiveOpsGrantTask>(network, std::move(urls), grant, std::move(done)));
}

void WinJXApp::StartLiveOpsGrants()
{
    auto queue = [this](LiveOpsGrant grant, VXClaimLiveOpsGrantTask::Done done) {
        QueueLiveOpsGrant(grant, std::move(done));
    };
    InterstitialActionServices services = GetInterstitialActionServices();
    services.requestServerGrant = [queue](int currency, int64_t amount, const std::string& reason) {
        queue(LiveOpsGrant{currency, amount, "", reason}, [reason](bool granted, const StructuredData::Node* wallet) {
            if (granted && wallet)
                CurrencyManager::GetInstance().UpdateBalancesFromServerJson(wallet, "Server sync", reason, "", "",
                                                                            true);
        });
    };
    services.requestRareGemGrant = [queue](const std::string& gem, std::function<void(bool granted)> done) {
        queue(LiveOpsGrant{-1, 0, gem, "RGGrant"},
              [done = std::move(done)](bool granted, const StructuredData::Node*) { done(granted); });
    };
    SetInterstitialActionServices(std::move(services));
}

void WinJXApp::StopLiveOps()
{
    MainMenuServices& menu = GetMainMenuServices();
    menu.setFeaturePromoAllowed = nullptr;
    menu.tryShowFeaturePromo = nullptr;
    menu.isMessageCenterAvailable = nullptr;
    menu.messageCenterUnreadCount = nullptr;
    menu.openMessageCenter = nullptr;
    RunningParts() = nullptr;
    if (mLiveOps && mServices.messageCenter == mLiveOps->messageCenterEntry.get())
        mServices.messageCenter = nullptr;
    mLiveOps.reset();
    SetInterstitialActionServices({});
    // After the live operations' requests, whose answers the in-house interstitial may await.
    StopAds();
}

} // namespace Tavo
