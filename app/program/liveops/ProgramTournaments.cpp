#include "app/program/liveops/ProgramTournaments.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/program/base/FeatureRequests.h"
#include "TavoAppFramework/app/ConnectionLog.h"
#include "TavoAppFramework/app/UserFolders.h"
#include "TavoAppFramework/core/SystemGofer.h"
#include "app/application/parts/CrashReport.h"
#include "app/application/parts/SharedReplyParts.h"
#include "app/application/WinJXApp.h"
#include "game/core/api/KruspLogic.h"
#include "game/core/support/DeletionHelperManager.h"
#include "game/core/support/LogicDeletionHelper.h"
#include "game/data/PlayerDataCache.h"
#include "game/data/PlayerRecord.h"
#include "game/data/UserReport.h"
#include "game/data/UserTracker.h"
#include "game/features/boosts/BoostAssets.h"
#include "game/features/boosts/ContestBoostRequirements.h"
#include "game/features/boosts/BoostConfig.h"
#include "game/features/boosts/BoostManager.h"
#include "game/features/boosts/screens/CSBoostLoadOut.h"
#include "game/features/content/ContentDownloader.h"
#include "game/core/raregems/catalogue/RareGemDescriptor.h"
#include "game/features/raregems/RareGemTracker.h"
#include "game/features/store/CurrencyManager.h"
#include "game/features/store/PurchaseInfo.h"
#include "game/features/store/StoreController.h"
#include "game/features/tournaments/TourEpoch.h"
#include "game/features/tournaments/TourFeature.h"
#include "game/features/tournaments/TourReplay.h"
#include "game/features/tournaments/screens/TourScreens.h"
#include "game/net/NetAppServices.h"
#include "game/net/NetworkServiceManager.h"
#include "game/screens/framework/CocosSceneManager.h"
#include "game/net/RequestEnvironment.h"
#include "game/net/URLManager.h"
#include "game/screens/common/FeatureServices.h"

namespace Tavo {

namespace {

// Every slot of the tournaments' telemetry is a text.
constexpr int kTourEventTextSlot = 15;

// The boost loadout screen when its view is the one in front; null otherwise.
CSBoostLoadOut* FrontLoadout()
{
    CocosView* view = CocosSceneManager::GetInstance()->GetCurrentStateView();
    if (view == nullptr || view->name != "BoostLoadOutView")
        return nullptr;
    auto* loadout = dynamic_cast<CSBoostLoadOut*>(view->root);
    for (ICocosViewLifeCycle* node : view->GetLifeCycleNodes())
        if (loadout == nullptr)
            loadout = dynamic_cast<CSBoostLoadOut*>(node);
    return loadout;
}

// The referee judges the loadout only from what it is told: the boost manager and the loadout
// screen report each slot (114) and each new level (90), the rare-gem tracker the gem equipped or
// taken off (85, 86). A gem equipped in an earlier session was never announced, so every slot
// report also brings the gem equipped now.
class TourLoadoutRelay final : public QZ::Messaging::IHandler {
public:
    TourLoadoutRelay(TourFeature& tournaments, std::function<std::string()> activeRareGem)
        : mTournaments(tournaments), mActiveRareGem(std::move(activeRareGem))
    {
        if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher())
            for (int32_t id : kMessages)
                if (!dispatcher->IsSubscribed(this, id))
                    dispatcher->Subscribe(this, id, 0);
    }
    ~TourLoadoutRelay() override
    {
        if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher())
            dispatcher->UnsubscribeAll(this);
    }
    bool HandleMessage(int32_t messageId, void* payload) override
    {
        TourReferee& referee = mTournaments.GetReferee();
        if (messageId == BoostManager::kMsgSlotChanged) {
            if (mActiveRareGem)
                referee.SetRareGem(mActiveRareGem());
            if (const auto* slot = static_cast<const BoostSlotChangedMessage*>(payload))
                referee.SetSlot(slot->slot, slot->boostId, slot->ownedLevel);
        } else if (messageId == CSBoostLoadOut::kMsgBoostLevelChanged) {
            if (const auto* level = static_cast<const CSBoostLoadOut::BoostLevelMessage*>(payload))
                referee.SetBoostLevel(level->id, level->level);
        } else if (messageId == RareGemTracker::kMsgRareGemEquipped && payload != nullptr) {
            referee.SetRareGem(static_cast<const RareGemDescriptor*>(payload)->mId);
        } else if (messageId == RareGemTracker::kMsgRareGemEquipped ||
                   messageId == RareGemTracker::kMsgRareGemUnequipped) {
            referee.SetRareGem(std::string());
        }
        return true;
    }

private:
    static constexpr int32_t kMessages[] = {BoostManager::kMsgSlotChanged, CSBoostLoadOut::kMsgBoostLevelChanged,
                                            RareGemTracker::kMsgRareGemEquipped, RareGemTracker::kMsgRareGemUnequipped};
    TourFeature& mTournaments;
    std::function<std::string()> mActiveRareGem;
};

}  // namespace

bool ReadContestBoostCriteria(const TourController& controller, ContestBoostCriteria& out)
{
    if (!controller.IsInTournamentMode())
        return false;
    out = ContestBoostCriteria();
    const auto tour = controller.GetCurrentTourInfo();
    const auto criteria = tour ? tour->GetCriteria() : nullptr;
    if (!criteria)
        return true;  // a contest without criteria: any boost at any level
    out.maxBoosts = criteria->GetMaxBoosts();
    for (const auto& boost : criteria->GetBoostCriteria())
        if (boost)
            out.boosts.push_back({boost->GetBoostId(), boost->GetLevel()});
    return true;
}

void MakeProgramTournaments(WinJXApp& app, AppFeatureSlot<TourFeature>& tournaments)
{
    INetworkServiceManager* network = FeatureNetwork(app);
    std::shared_ptr<URLManager> urls = FeatureUrls(app);
    if (!network || !urls)
        return;

    TourFeatureServices services;
    services.network = network;
    services.urls = std::move(urls);
    // Tournament times are the server's: seconds since 1970, on the server clock.
    services.clock = [&app] { return app.GetAppClock(); };
    // The server's call frequencies are periods of real time: a steady clock, not the app clock
    // (which a scripted run moves a fixed step a frame, far ahead of real time).
    services.callClock = [] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    };
    // Outside a contest the main menu shows the tournaments (its mode chooser's news of a new
    // contest and of a reward waiting, the lobby behind it) once the tutorial has unlocked them
    // for the player; the loadout, a round's end and the other screens of a normal round do not.
    services.listsShown = [&app] {
        return app.GetGameState() == TourFeature::kStateMainMenu && FeatureCalls::ProfileFlag("tournamentsunlocked");
    };
    services.isThrottleEnabled = HookOf(app.GetServices().isThrottleEnabled);
    services.isNetworkReachable = HookOf(app.GetServices().isNetworkReachable);
    services.sharedReplyParts = [](const StructuredData& reply) { ReadQuestProgressAndToasters(reply); };
    services.gameState = [&app] { return app.GetGameState(); };
    services.setGameState = [&app](int state) { app.SetGameState(state); };
    services.trackerUserId = [&app] { return FeatureTrackerUserId(app); };
    services.platformId = [] { return FeaturePlatformId(); };
    services.crashValue = [](const std::string& key, const std::string& value) {
        SetCrashReportValue(key, value, false);
    };
    services.userReportPending = [&app] {
        return app.GetServices().data && app.GetServices().data->HasPendingUserReport();
    };
    services.userReportNeedsFlush = [&app] {
        const PlayerDataCache* data =
            app.GetServices().playerData ? app.GetServices().playerData : SystemGofer().GetPlayerDataCache();
        return data && data->GetUserReport().HasUnsentData();
    };
    // The report goes as a round's does, in the background; the progress request waits for it.
    services.flushUserReports = [&app] {
        if (app.GetServices().data)
            app.GetServices().data->StartSequence("SEND_ROUND_REPORT");
    };
    // The process-wide engine the rounds play on, with the host's deletion helper as the round
    // screen installs it (the engine may be made here first, when a tournament becomes current).
    services.engine = [] {
        KruspCore::DeletionHelperManager::Global().SetHelper(&LogicDeletionHelper::GetInstance());
        return &KruspCore::KruspLogic::GetInstance();
    };
    if (app.GetUserFolders())
        services.documentsFolder = app.GetUserFolders()->GetDocumentsFolder();
    services.isRareGemAvailable = HookOf(app.GetServices().isRareGemAvailable);
    // A consumable gem of a replay is checked against the player's own copy of it.
    services.isRareGemConsumable = [&app](const std::string& gem) {
        return app.GetServices().isRareGemConsumable(gem);
    };
    services.ownedRareGemChecksum = [&app](const std::string& gem) -> std::optional<std::string> {
        std::string checksum;
        if (!app.GetServices().ownedRareGemChecksum(gem, checksum))
            return std::nullopt;
        return checksum;
    };
    // A replay's finisher and gem character are checked against the configurations and content
    // the rounds play with.
    services.finisherChecksums = [&app](int channel, const std::string& id) -> std::optional<IReplayAssets::Checksums> {
        IReplayAssets::Checksums found;
        if (!app.GetServices().finisherReplayChecksums.Wired() ||
            !app.GetServices().finisherReplayChecksums(channel, id, found.config, found.asset))
            return std::nullopt;
        return found;
    };
    // A replay's boosts must have their in-round art here and are checked against the boost
    // configuration the rounds are built from.
    services.boostConfigChecksum = [](const std::string& boost) -> std::optional<std::string> {
        if (!BoostAssets::GetInstance().LoadGameSpriteSheet(boost))
            return std::nullopt;
        const boostV2::BoostConfig* config = BoostManager::GetInstance().FindBoostConfig(boost);
        if (config == nullptr)
            return std::nullopt;
        return config->checksum;
    };
    // The poke's own record: the current user of the player data.
    services.ownRecord = [&app]() -> const PlayerRecord* {
        PlayerDataCache* data =
            app.GetServices().playerData ? app.GetServices().playerData : SystemGofer().GetPlayerDataCache();
        return data ? UserTracker(*data).GetCurrentUser() : nullptr;
    };
    // The loadout screen shown for a tournament that has ended leaves for the main menu (its
    // popup shows once a visit).
    // The server's daily poke limit (the client configuration's).
    services.pokeLimit = [&app] { return app.GetServices().data ? app.GetServices().data->GetPokeLimit() : 0; };
    services.refreshBoostProgress = [] { BoostManager::GetInstance().FetchBoostProgressIfNeeded(); };
    services.warnLoadoutTourEnded = [](const std::string& name) {
        if (CSBoostLoadOut* loadout = FrontLoadout())
            loadout->ShowContestEndedPopup(name);
    };
    // The network dropped while a tournament is current: the loadout shown for it says so (the
    // controller keeps it to once in two minutes a screen).
    services.frontViewName = [] {
        CocosView* view = CocosSceneManager::GetInstance()->GetCurrentStateView();
        return view != nullptr ? view->name : std::string();
    };
    services.warnNetworkLost = [](int) {
        CSBoostLoadOut* loadout = FrontLoadout();
        if (loadout == nullptr)
            return false;
        loadout->OnTourNetworkLost();
        return true;
    };
    // A tournament's reward goes through the store's reward claim: the server pays it once and
    // the purchase reward dialogs show what it paid.
    services.claimStoreReward = [](std::shared_ptr<ProductInfo> product, const std::string& tourId,
                                   std::function<void(int)> completion) {
        StoreController* store = StoreController::GetInstance();
        PurchaseInfo* purchase = store ? store->ClaimRewardProduct(
                                             product.get(),
                                             [product, completion](PurchaseInfo* claim) {
                                                 if (claim != nullptr && completion)
                                                     completion(claim->GetState());
                                             },
                                             tourId)
                                       : nullptr;
        // Refused before it started (no network): the claim ends as failed.
        if (purchase == nullptr && completion)
            completion(PurchaseInfo::kFailed);
    };
    auto feature = std::make_unique<TourFeature>(std::move(services));
    TourFeature& tour = *feature;
    tour.RegisterNetworkStatusListener(SystemGofer().GetNetworkStatusTracker());
    auto relay = std::make_shared<TourLoadoutRelay>(tour, [&app] {
        return app.GetServices().rareGems ? app.GetServices().rareGems->GetActiveRareGem() : std::string();
    });
    // The boost loadout asks the current contest which boost levels it demands.
    ContestBoostRequirements::GetInstance().SetCriteriaSource(
        [&tour](ContestBoostCriteria& out) { return ReadContestBoostCriteria(tour.GetController(), out); });
    // The telemetry, the network listener, the screens' services, the contest's boost levels and
    // the relay go before the feature does.
    tournaments.Set(std::move(feature), [&tour, relay]() mutable {
        ContestBoostRequirements::GetInstance().SetCriteriaSource(nullptr);
        ContestBoostRequirements::GetInstance().Clear();
        SetTourEventSink(nullptr);
        tour.RegisterNetworkStatusListener(nullptr);
        GetTourScreenServices() = TourScreenServices();
        relay.reset();
    });
    // The tournament screens, and what they ask of the application.
    RegisterTourScreenReaders();
    GetTourScreenServices().networkAvailable = HookOf(app.GetServices().isNetworkReachable);
    // A player without a name (or without a record yet) chooses a nickname on the first entry.
    GetTourScreenServices().needsNickname = [&app] {
        PlayerDataCache* data =
            app.GetServices().playerData ? app.GetServices().playerData : SystemGofer().GetPlayerDataCache();
        const PlayerRecord* own = data ? UserTracker(*data).GetCurrentUser() : nullptr;
        return own == nullptr || own->mName.empty();
    };
    // The tournaments' telemetry (4110 actions, 4111 errors) goes to the custom tracking with its
    // action, screen and tournament only: the device, user and session ids stay on the device.
    SetTourEventSink([&app](int eventType, const std::string& what, const std::string& screen,
                            const std::string& tourId) {
        if (app.GetMetricsManager())
            GetNetAppServices().TrackCustomEvent(
                eventType, {{kTourEventTextSlot, what}, {kTourEventTextSlot, screen}, {kTourEventTextSlot, tourId}});
    });
    // The tutorial's unlock sets the profile flag the main menu reads too.
    GetTourScreenServices().tournamentsUnlocked = [] { return FeatureCalls::ProfileFlag("tournamentsunlocked"); };
    // The client configuration's ban, kept with the player data.
    GetTourScreenServices().playerBanned = [&app] {
        const PlayerDataCache* data =
            app.GetServices().playerData ? app.GetServices().playerData : SystemGofer().GetPlayerDataCache();
        return data && data->mTournamentBan;
    };
    GetTourScreenServices().rareGemContentReady = [&app](const std::string& gem) {
        return app.GetServices().isRareGemAvailable.CallOr(false, gem);
    };
    // A contest's boosts are ready once their in-round art loads.
    GetTourScreenServices().loadBoostGameArt = [](const std::string& boost) {
        return BoostAssets::GetInstance().LoadGameSpriteSheet(boost);
    };
    // The leaderboard slider's levels read "Max" at a boost's highest level.
    GetTourScreenServices().maxBoostLevel = [](const std::string& boost) {
        return BoostManager::GetInstance().GetMaxLevel(boost);
    };
    // A boost's name in the contest's rules: the name its configuration gives it.
    GetTourScreenServices().boostDisplayName = [](const std::string& boost) {
        const boostV2::BoostConfig* config = BoostManager::GetInstance().FindBoostConfig(boost);
        return config != nullptr ? config->name : std::string();
    };
    // A gem's name as the offer shows it: the shipped gems' own, a downloaded gem's title.
    GetTourScreenServices().rareGemDisplayName = [&app](const std::string& gem) {
        std::string name;
        for (wchar_t c : RareGemTracker::BuiltInDisplayName(gem))
            name.push_back(static_cast<char>(c & 0xFF));
        if (name.empty() && app.GetServices().rareGems)
            for (const RareGemDescriptor& descriptor : app.GetServices().rareGems->GetRareGemDescriptors())
                if (descriptor.mId == gem)
                    name = descriptor.mTitle;
        return name.empty() ? gem : name;
    };
    GetTourScreenServices().userReportHasPendingData = [&app] {
        const PlayerDataCache* data =
            app.GetServices().playerData ? app.GetServices().playerData : SystemGofer().GetPlayerDataCache();
        return data && data->GetUserReport().HasPendingData();
    };
    // The lobby's REFRESH before the configuration came asks for it again, at once, unless the
    // content check is downloading or a configuration request is on its way; a check stalled
    // without downloading is dropped first, so that the one the configuration starts runs.
    GetTourScreenServices().fetchClientConfig = [&app] {
        app.SetRefreshCooldown(0);
        if (app.GetServices().data)
            app.GetServices().data->StartSequence("FETCH_CONFIG_AND_REPORT");
    };
    GetTourScreenServices().contentDownloadState = [&app] { return app.GetContentState(); };
    GetTourScreenServices().clientConfigRequestPending = [&app] {
        return app.GetServices().data && app.GetServices().data->IsClientConfigQueued();
    };
    GetTourScreenServices().dropStalledContentDownload = [&app] {
        if (Content::KruspContentDownloaderLogic* downloader = app.GetContentDownloader())
            downloader->AbortPendingDownload();
    };
    GetTourScreenServices().readRegistryNumber = [&app](const std::string& name, int64_t& value) {
        return app.RegistryReadInt64(name, value);
    };
    GetTourScreenServices().writeRegistryNumber = [&app](const std::string& name, int64_t value) {
        app.RegistryWriteInt64(name, value);
    };
    // The entry was charged: the round goes through the pre-game steps under the current
    // tournament's rule set. The entry is used when the round starts; turning back from the
    // loadout refunds it.
    GetTourScreenServices().playCurrentTour = [&app] { EnterCurrentTourRound(app); };
    GetTourScreenServices().claimReward = [&tour](const std::string& tourId) { tour.ClaimReward(tourId); };
}

void ConsumeCurrentTourEntry(WinJXApp& app)
{
    if (TourFeature* tournaments = app.GetTourFeature())
        tournaments->GetEntryCost().ConsumeEntry(CurrencyManager::GetInstance());
}

void EnterCurrentTourRound(WinJXApp& app)
{
    TourFeature* tournaments = app.GetTourFeature();
    const auto tour = tournaments ? tournaments->GetController().GetCurrentTourInfo() : nullptr;
    const auto criteria = tour ? tour->GetCriteria() : nullptr;
    const auto gem = criteria ? criteria->GetRGCriterion() : nullptr;
    if (gem && !gem->IsRareGemAllowed()) {
        app.ShowBoostLoadout("");
        return;
    }
    // A contest that names its gem offers that one (free on the first entry when it says so);
    // one that names none offers what the player would be offered anyway.
    if (gem && (gem->IsSpecificRareGem() || !gem->GetDefaultRgUpSell()) && !gem->GetRareGemName().empty()) {
        const bool retry = tournaments->GetController().HasJoinedTour(tour->GetTourId());
        const bool free = gem->IsFirstRareGemFree() && !retry;
        IRareGemOffers* offers = app.GetRareGemOffers();
        if (offers && offers->OfferRareGem(gem->GetRareGemName(), RareGemOfferRecord(),
                                           free ? IRareGemOffers::kFreeTourOffer : 0))
            return;
        app.ShowBoostLoadout("");
        return;
    }
    // A gem named earlier (a gift, a link) would take the offer's place: the contest leaves the
    // offer to its usual choice, not free.
    if (gem && !gem->IsSpecificRareGem() && gem->GetDefaultRgUpSell() && app.GetServices().rareGems)
        app.GetServices().rareGems->ClearNextOfferRareGem();
    if (IRareGemOffers* offers = app.GetRareGemOffers())
        offers->ProceedToPreGame(0);
}

bool PlayRecordReplay(WinJXApp& app, const PlayerRecord& player)
{
    TourFeature* tournaments = app.GetTourFeature();
    if (!tournaments)
        return false;
    KruspCore::DeletionHelperManager::Global().SetHelper(&LogicDeletionHelper::GetInstance());
    TourReplay replay;
    std::string error;
    int result = TourReplay::kNoHeader;
    if (TourReplay::ReadTree(player.GetReplayData().GetRoot(), replay, error))
        result = tournaments->PlayReplay(replay, KruspCore::KruspLogic::GetInstance(), error);
    if (result != TourReplay::kPlayable)
        ConnectionLog::LogInfo(__LINE__, "Replay",
                               "a leaderboard replay was not played (" + std::to_string(result) + "): " + error);
    return result == TourReplay::kPlayable;
}

void PlayLastGameReplay(WinJXApp& app)
{
    TourFeature* tournaments = app.GetTourFeature();
    if (!tournaments)
        return;
    KruspCore::DeletionHelperManager::Global().SetHelper(&LogicDeletionHelper::GetInstance());
    std::string error;
    const int result = tournaments->PlayLastGameReplay(KruspCore::KruspLogic::GetInstance(), error);
    if (!error.empty())
        ConnectionLog::LogInfo(__LINE__, "Replay",
                               "the last game's replay was not played (" + std::to_string(result) + "): " + error);
}

}  // namespace Tavo
