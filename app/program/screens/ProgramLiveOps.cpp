#include "app/program/screens/ProgramLiveOps.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <utility>

#include "TavoAppFramework/app/ConnectionLog.h"
#include "TavoAppFramework/core/SystemGofer.h"
#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "TavoAppFramework/reflection/json/JsonWriter.h"
#include "app/application/parts/CrashReport.h"
#include "app/application/parts/EventsWebView.h"
#include "app/application/parts/OpenUrlGifts.h"
#include "app/application/WinJXApp.h"
#include "app/program/accounts/ProgramConnectedData.h"
#include "app/program/raregems/ProgramRareGems.h"
#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "game/ads/controller/AdController.h"
#include "game/ads/metrics/MetricsWrapper.h"
#include "game/ads/tracking/CustomTracking.h"
#include "game/data/CommonDataCache.h"
#include "game/data/PlayerDataCache.h"
#include "game/data/PlayerRecord.h"
#include "game/data/UserTracker.h"
#include "game/core/support/GemColors.h"
#include "game/features/liveops/actions/InterstitialActions.h"
#include "game/features/liveops/inhouseads/AdTargetingProviders.h"
#include "game/features/liveops/inhouseads/InHouseAdTracking.h"
#include "game/features/liveops/inhouseads/MosselAd.h"
#include "game/features/liveops/screens/GiftDialogs.h"
#include "game/features/liveops/screens/LiveOpsPopups.h"
#include "game/features/liveops/targeting/DecisionManager.h"
#include "game/features/liveops/targeting/TargetingValues.h"
#include "game/features/raregems/RareGemHarvestDialogs.h"
#include "game/features/raregems/RareGemTracker.h"
#include "game/features/store/CurrencyManager.h"
#include "game/features/store/screens/CSOfferwallRewardsReceived.h"
#include "game/features/tournaments/TourFeature.h"
#include "game/ingame/finisher/FinisherDecision.h"
#include "game/net/MetricsManager.h"
#include "game/net/NetworkServiceManager.h"
#include "game/screens/common/CocosGenericPopup.h"
#include "game/screens/common/FeatureServices.h"
#include "game/screens/framework/CocosSceneManager.h"
#include "game/screens/menus/MainMenuServices.h"

namespace Tavo {

namespace {

double LiveOpsProgramNow()
{
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// The balances of a reply's wallet, kept as text until the player takes the gift: the reply is
// gone by then.
std::shared_ptr<std::string> GiftWalletText(const StructuredData::Node* wallet)
{
    if (wallet == nullptr || !wallet->IsObject())
        return nullptr;
    auto text = std::make_shared<std::string>();
    JsonWriter().WriteToString(*text, wallet);
    return text;
}

} // namespace

ProgramLiveOps::ProgramLiveOps(Parts parts) : mParts(parts)
{
    if (mParts.connected)
        mParts.connected->SetGiftHost(this);
    InstallMenuHooks();
    InstallCreativeHost();
    InstallTargetingValues();
    InstallActionHooks();
}

ProgramLiveOps::~ProgramLiveOps()
{
    *mAlive = false;
    if (mParts.connected)
        mParts.connected->SetGiftHost(nullptr);
    MainMenuServices& menu = GetMainMenuServices();
    menu.handlePendingDeepLink = nullptr;
    menu.isEventsPageOpen = nullptr;
    menu.isEventsAvailable = nullptr;
    menu.eventsTitle = nullptr;
    menu.hasNewEvents = nullptr;
    menu.openEvents = nullptr;
    menu.startOfferwallFetch = nullptr;
    FeatureServices& features = GetFeatureServices();
    features.wasAppUpdated = nullptr;
    features.isOfferwallEnabled = nullptr;
    features.showOfferwall = nullptr;
    if (!mParts.withAds)
        features.isFreeCoinsOfferReady = nullptr;
    menu.attachBillboard = nullptr;
    SetMosselHost({});
    SetTargetingValueSource({});
    RetireCreatives();
}

void ProgramLiveOps::InstallMenuHooks()
{
    MainMenuServices& menu = GetMainMenuServices();
    // A link the program was opened with waits in the connected data's slot until the main menu
    // is free, and a gift is redeemed only for a player logged in with the social network. The
    // link's inner address is followed only onto the gift hosts the application was given.
    menu.handlePendingDeepLink = [this] {
        if (!mParts.connected)
            return;
        OpenUrlContext context{*mParts.connected};
        context.giftHosts = mParts.app ? mParts.app->GetServices().giftHosts : std::vector<std::string>{};
        // A guest is asked to log in first: the dialog's LOGIN starts the social login (the link
        // stays, to be redeemed once the login is done) and its CANCEL forgets the link.
        IConnectedData* connected = mParts.connected;
        context.showGiftLoginDialog = [connected] {
            std::make_shared<GiftLoginDialog>([] { GetFeatureServices().startSocialLogin(); },
                                              [connected] { connected->SetPendingLaunchUrl(std::string()); })
                ->Show();
        };
        HandlePendingOpenUrl(context);
    };
    // The events pages open in the in-app browser over the game (or, without the browser engine,
    // in the desktop's browser, which reports them closed at once). The entry shows what the
    // client configuration says of them.
    const auto events = [this]() -> EventsWebView* { return mParts.app ? mParts.app->GetEventsWebView() : nullptr; };
    menu.isEventsPageOpen = [events] { return events() != nullptr && events()->IsOpen(); };
    menu.isEventsAvailable = [events] { return events() != nullptr && events()->IsEventsAvailable(); };
    menu.eventsTitle = [events] {
        return events() != nullptr ? events()->GetButtonName() : std::string(EventsWebView::kDefaultButtonName);
    };
    menu.hasNewEvents = [events] { return events() != nullptr && events()->IsNotificationAvailable(); };
    menu.openEvents = [events] {
        if (events() != nullptr && !events()->OpenEventsPage())
            ConnectionLog::LogInfo(__LINE__, "Events", "the events page could not be opened");
    };
    // What the offerwall paid out since the last visit, asked of the game server on each visit.
    menu.startOfferwallFetch = [this] {
        if (!mParts.connected || !NetworkServiceManager::HasInstance())
            return;
        std::unique_ptr<IDataTask> task =
            std::make_unique<VXGetOfferwallReward>(&NetworkServiceManager::GetInstance(), mParts.connected->GetUrls(), *this);
        task->SetBlocking(false);
        task->SetModal(false);
        if (!mParts.connected->AddRequestTask("GET_OFFERWALL_REWARD_SEQ", task))
            ConnectionLog::LogInfo(__LINE__, "Offerwall", "the offerwall reward check could not be queued");
    };
    FeatureServices& features = GetFeatureServices();
    // Decided once at start, from the version the common data kept when it was last written: the
    // stored version may become this one (what is new shown) before the main menu asks.
    if (WinJXApp* app = mParts.app)
        features.wasAppUpdated = [app] { return app->IsAppUpdated(); };
    // Without the ads SDKs no rewarded ad loads, so the free-coins offer is never ready.
    if (!mParts.withAds)
        features.isFreeCoinsOfferReady = [] { return false; };
    // The main menu's billboard shows the native ad; without the ads SDKs none loads and it stays
    // empty.
    if (mParts.attachBillboard)
        menu.attachBillboard = mParts.attachBillboard;
    else
        menu.attachBillboard = [](cocos2d::Node*) {};
    // The offerwall (the ads SDK's, over the local server's stand-in) is offered while the
    // server's switch is on and no offerwall is already open: the store's offerwall row and the
    // out-of-currency popup's EARN NOW open it.
    if (mParts.withAds) {
        features.isOfferwallEnabled = [this] {
            return mParts.connected && mParts.connected->IsOfferwallEnabled() &&
                   AdController::GetInstance().IsOfferwallAvailable();
        };
        features.showOfferwall = [] { AdController::GetInstance().ShowOfferwall(); };
    } else {
        features.isOfferwallEnabled = [] { return false; };
    }
}

// The live-ops words' hooks on this program's parts: the rare gems, the gift link, the links the
// words may open and the rewarded ad's tracking. The application joins its own when it starts;
// the ad itself is the ads' part (ProgramAds), and without the ads SDKs no video is there.
void ProgramLiveOps::InstallActionHooks()
{
    InterstitialActionServices actions = GetInterstitialActionServices();
    ProgramRareGems* gems = mParts.rareGems;
    actions.setNextOfferRareGem = [gems](const std::string& gem) {
        if (gems)
            gems->SetNextOfferRareGem(gem);
    };
    // The gift link a player who is not logged in keeps until the login: the program's own page,
    // whose "zgift" the open-link handling redeems.
    actions.giftPageUrl = "https://www.vantrelle.example/vantrellekrusp/gift";
    actions.allowedLinkHosts = {"vexlin.example", "vantrelle.example"};
    // Event 3730: the coins a linked video paid, with the player's spend and ids.
    PlayerDataCache* player = mParts.connected ? mParts.connected->GetPlayerData() : nullptr;
    actions.trackAdCoins = [player](int64_t amount) {
        const PlayerRecord* record = player ? UserTracker(*player).GetCurrentUser() : nullptr;
        char spend[64];
        std::snprintf(spend, sizeof spend, "%lf", record ? record->mLifeTimeSpent : 0.0);
        TrackCustomEvent(3730, TextPairs({"Mossel FreeCoin", "", "Coins", std::to_string(amount), "Video Completed",
                                          spend, "DefaultRewardedVideo", FeatureCalls::DeviceId(),
                                          FeatureCalls::UserId(), FeatureCalls::SessionId()}));
    };
    if (!mParts.withAds) {
        actions.showRewardedCoinsAd = [](int64_t, std::function<void(bool, int64_t)> done) {
            ShowGenericNotice("No video", "There is no video to watch right now. Please try again later.");
            if (done)
                done(false, 0);
        };
    }
    // The video paid: its reward is no longer pending, here or at the next start.
    ProgramConnectedData* connected = mParts.connected;
    actions.clearAdReward = [connected] {
        CommonDataCache* common = connected ? connected->GetCommonData() : nullptr;
        if (!common)
            return;
        common->mPendingAdReward.reset();
        if (!common->Save(connected->GetClientVersionCode()))
            ConnectionLog::LogInfo(__LINE__, "Ads", "the common data could not be saved");
    };
    // What the video paid goes into the coin account (which saves it as a change not reported
    // yet) and to the game server with the user report, under the report's transaction, as the
    // top bar's free-coins video's coins do.
    actions.earnAdCoins = [connected](int64_t amount) {
        if (!CurrencyManager::GetInstance().Earn(0, amount, "QZ2", "Mossel FreeCoin", "", "", true))
            return;
        if (connected)
            connected->StartSequence("FLUSH_USER_REPORTS");
    };
    SetInterstitialActionServices(std::move(actions));
}

void ProgramLiveOps::InstallCreativeHost()
{
    MosselHost host;
    host.showPopup = [](const std::string& view, const std::shared_ptr<ServerMessage>& message) {
        if (CocosSceneManager* manager = CocosSceneManager::GetInstance())
            manager->ShowPopup(view, std::make_shared<ServerMessageViewData>(message));
    };
    // A creative's link that is no command opens in the desktop's browser, on the game's hosts only.
    host.openUrl = [this](const std::string& url) {
        if (!mParts.app || !mParts.app->OpenURL(url, false))
            ConnectionLog::LogInfo(__LINE__, "InHouseAd", "the creative's page could not be opened");
    };
    host.allowedLinkHosts = {"vexlin.example", "vantrelle.example"};
    host.crashValue = [](const std::string& key, const std::string& value) { SetCrashReportValue(key, value, false); };
    host.logWarning = [](const std::string& message) { ConnectionLog::LogInfo(__LINE__, "InHouseAd", message); };
    // The creative's events ("ActionTaken", "AdClosed") go to the metrics service's in-house ad
    // report, which the process-wide wrapper fills with the environment, the player, the session
    // and the ad shown.
    host.reportMetric = [](const std::string& event) {
        if (MetricsWrapper* metrics = SystemGofer().GetMetrics())
            metrics->SendMosselAdEvent(event);
    };
    host.deferDelete = [this](std::function<void()> destroy) {
        mRetired.push_back(std::move(destroy));
        cocos2d::Director::getInstance()->getScheduler()->performFunctionInCocosThread(
            [this, alive = std::weak_ptr<bool>(mAlive)] {
                if (const auto living = alive.lock(); living && *living)
                    RetireCreatives();
            });
    };
    SetMosselHost(std::move(host));
}

void ProgramLiveOps::RetireCreatives()
{
    std::vector<std::function<void()>> retired;
    retired.swap(mRetired);
    for (auto& destroy : retired)
        destroy();
}

void ProgramLiveOps::InstallTargetingValues()
{
    RegisterTargetingConditions();
    PlayerDataCache* player = mParts.connected ? mParts.connected->GetPlayerData() : nullptr;
    CommonDataCache* common = mParts.connected ? mParts.connected->GetCommonData() : nullptr;
    TargetingValueSource values;
    values.now = &LiveOpsProgramNow;
    values.lifetimeGamesPlayed = [player] { return player ? int64_t{player->mCounters.mGamesPlayed} : int64_t{0}; };
    values.highScore = [player] {
        const PlayerRecord* record = player ? UserTracker(*player).GetCurrentUser() : nullptr;
        return record ? std::max(record->mHighScore, player->mCounters.mOfflineHighScore) : int64_t{0};
    };
    values.lifetimeSpend = [player] {
        const PlayerRecord* record = player ? UserTracker(*player).GetCurrentUser() : nullptr;
        return record ? record->mLifeTimeSpent : 0.0;
    };
    values.daysSinceInstall = [common] {
        if (!common || common->mInstallDate <= 0)
            return int64_t{0};
        const int64_t seconds = static_cast<int64_t>(LiveOpsProgramNow()) - common->mInstallDate;
        return seconds > 0 ? seconds / 86400 : int64_t{0};
    };
    values.currencyBalance = [](int type) { return CurrencyManager::GetInstance().GetBalance(type); };
    // The round's own figures are the finisher decisions': the helper reads the running round's
    // rules engine (the last round's once it is over) and the player's figures.
    const auto round = [] { return &Finisher::DecisionHelper::GetInstance(); };
    values.currentScore = [round] { return round()->GetCurrentScore(); };
    values.isGemUsed = [round] { return round()->IsGemUsed(); };
    values.currentGem = [round] { return round()->GetCurrentRareGemName(); };
    values.isBoostUsed = [round] { return round()->IsBoostUsed(); };
    values.currentMultiplier = [round] { return int64_t{round()->GetMultiplierUsed()}; };
    values.isDailyChallengeGame = [round] { return round()->GetGameMode() == "dc"; };
    values.isTournamentActive = [] {
        TourFeature* tournaments = TourFeature::GetInstance();
        return tournaments != nullptr && tournaments->GetController().IsInTournamentMode();
    };
    values.rareGemMatchedDestroyed = [round] { return int64_t{round()->GetRareDuduDestroyed()}; };
    values.destroyedOfColour = [round](int colour) {
        return int64_t{round()->GetColorDuduDestroyed(KruspCore::GemColors().GetColorName(colour))};
    };
    // The server's override parameters of the in-house ads ("ServerMosselParams"); one never sent
    // reads as empty, and is kept so, so that the next ad request tells the server it was asked.
    values.serverParameter = [](const std::string& key) {
        return OverrideMosselParamProvider::GetInstance().GetParam(key);
    };
    SetTargetingValueSource(std::move(values));

    // What the in-house ads' events (3724) carry about the player: the build, the lifetime spend
    // (none without a player record), the wallet and the ids.
    InHouseAdFacts facts;
    ProgramConnectedData* connected = mParts.connected;
    facts.buildNumber = [connected] { return int64_t{connected ? connected->GetClientVersionCode() : 0}; };
    facts.lifetimeSpend = [player]() -> std::optional<double> {
        const PlayerRecord* record = player ? UserTracker(*player).GetCurrentUser() : nullptr;
        if (!record)
            return std::nullopt;
        return record->mLifeTimeSpent;
    };
    facts.balance = [](int currency) { return CurrencyManager::GetInstance().GetBalance(currency); };
    facts.deviceId = [] {
        return MetricsManager::HasInstance() ? MetricsManager::GetInstance().GetDeviceId() : std::string();
    };
    facts.userId = [connected] { return connected ? connected->GetUserId() : std::string(); };
    SetInHouseAdFacts(std::move(facts));
}

void ProgramLiveOps::ShowCoinGift(int32_t amount, const StructuredData::Node* wallet)
{
    // The game server credited the coins: taking the gift applies its wallet, nothing is earned here.
    std::shared_ptr<std::string> kept = GiftWalletText(wallet);
    auto credit = [kept](int32_t) {
        if (!kept)
            return;
        std::string text = *kept;
        StructuredData balances;
        if (JsonReader().Parse(text.data(), text.data() + text.size(), balances, nullptr))
            CurrencyManager::GetInstance().UpdateBalancesFromServerJson(balances.GetRoot(), "ZGIFT", "", "", "", true);
    };
    std::make_shared<CoinGiftSuccessDialog>(amount, std::move(credit))->Show();
}

void ProgramLiveOps::ShowGiftError()
{
    ProgramRareGems* gems = mParts.rareGems;
    // Forgotten in the player's data too: the next offer reads the gem from there.
    std::make_shared<GiftErrorDialog>([gems] {
        if (gems)
            gems->ClearNextOfferRareGem();
    })->Show();
}

bool ProgramLiveOps::IsRareGemInCatalogue(const std::string& gemName) const
{
    return mParts.rareGems && mParts.rareGems->Tracker().GetRareGemDescriptor(gemName) != nullptr;
}

void ProgramLiveOps::OnRareGemGiftReceived()
{
    ConnectionLog::LogInfo(__LINE__, "Gift", "a rare-gem gift arrived");
    if (mParts.connected)
        mParts.connected->OnRareGemGiftReceived();
}

bool ProgramLiveOps::IsRareGemAvailable(const std::string& gemName) const
{
    return mParts.rareGems && mParts.rareGems->Tracker().IsRareGemAvailable(gemName, false);
}

void ProgramLiveOps::EquipGiftedRareGem(const std::string& gemName)
{
    if (!mParts.rareGems)
        return;
    mParts.rareGems->EquipGiftedGem(gemName);
    if (mParts.app)
        mParts.app->SetHarvestLaunchFlagB(true);
}

void ProgramLiveOps::ShowRareGemGift(bool free)
{
    // The gem is equipped for the next round already; dismissing the dialog offers it, paid from
    // the inventory.
    WinJXApp* app = mParts.app;
    std::make_shared<RareGemHarvestSuccessDialog>(free, [app](InventoryMap map) {
        if (IRareGemOffers* offers = app ? app->GetRareGemOffers() : nullptr)
            offers->OfferRareGemFromInventory(map);
    })->Show();
}

void ProgramLiveOps::ShowRareGemUnsupported()
{
    std::make_shared<RareGemHarvestUnsupportedDialog>()->Show();
}

void ProgramLiveOps::ShowOfferwallReward(int32_t amount)
{
    if (CocosSceneManager* manager = CocosSceneManager::GetInstance())
        manager->ShowPopup("OfferwallRewardsReceived", std::make_shared<OfferwallRewardViewData>(amount));
}

void ProgramLiveOps::HideFullScreenLoader()
{
    if (mParts.app)
        mParts.app->HideFullScreenLoader();
}

} // namespace Tavo
