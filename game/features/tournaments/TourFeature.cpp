/*
 * Joins the tournament controller, leaderboards, replays, rewards and pokes to the rest of the
 * game. The constructor builds these parts and hands them callbacks into this object. Requests
 * become tasks that wait in m_incoming or m_afterReport until Update moves them to m_tasks and
 * steps them; replies come back through the net host or the poke host. Outgoing messages pass
 * through Send, and dispatcher messages arrive in HandleMessage. Update must be called regularly,
 * since it also drives the one-second work. PlayReplay switches the game state for a replay and
 * FinishReplay switches it back.
 */
#include "game/features/tournaments/TourFeature.h"

#include <cmath>
#include <optional>

#include "game/core/api/KruspLogic.h"
#include "game/core/config/Config.h"
#include "game/core/config/ConfigKeys.h"
#include "game/core/config/RuleSetConfig.h"
#include "game/features/tournaments/TourViews.h"
#include "game/net/DataTask.h"
#include "game/net/RequestSpec.h"
#include "game/net/requests/SocialTasks.h"
#include "game/screens/common/CocosGenericPopup.h"
#include "game/screens/common/Loaders.h"
#include "game/screens/framework/CocosSceneManager.h"

namespace Tavo {

namespace {

// Not an owner. The constructor sets it as its last step and the destructor clears it only if it
// still points to the object being destroyed, so GetInstance returns null when no feature is
// registered.
TourFeature* gTourFeature = nullptr;

// The engine's round configuration outside tournaments and daily challenges.
constexpr int kDefaultConfigKind = 0;

// Messages the feature takes from the dispatcher.
constexpr int32_t kTourFeatureMessages[] = {TourMessages::kClientConfigReceived, TourMessages::kPopupClosed,
                                            TourMessages::kSceneViewClosed};

// Each button appears only if its text is non-empty, and its action string is set along with it.
// When both texts are empty the popup gets no button info at all.
void ShowTourGenericPopup(const std::string& title, const std::string& message, const std::string& yesText,
                          const std::string& yesAction, const std::string& noText, const std::string& noAction,
                          std::function<void(std::string)> callback)
{
    auto info = CocosGenericPopUpInfo::Create();
    info->SetTitle(title);
    info->SetMessage(message);
    if (!yesText.empty() || !noText.empty()) {
        auto* buttons = new CocosGenericPopUpButtonInfo();
        if (!yesText.empty()) buttons->SetPositiveButton(yesText, yesAction);
        if (!noText.empty()) buttons->SetNegativeButton(noText, noAction);
        info->SetButtonInfo(buttons);
    }
    info->clickCallback = std::move(callback);
    CocosSceneManager::GetInstance()->ShowPopup("GenericPopup", info);
}

// The replay checks against what the feature's services name: rare gems, finishers and gem
// characters, boosts and the current tournament.
class TourBasicReplayAssets final : public IReplayAssets {
public:
    using FinisherChecksums = std::function<std::optional<Checksums>(int channel, const std::string& id)>;
    // Copies the service functions, so later changes to the services are not seen here. The
    // controller is held by reference and must outlive this object, because the ruleset checksum
    // is read from it on request.
    TourBasicReplayAssets(const TourFeatureServices& services, const TourController& controller)
        : m_rareGemAvailable(services.isRareGemAvailable), m_rareGemConsumable(services.isRareGemConsumable),
          m_ownedRareGemChecksum(services.ownedRareGemChecksum), m_boostChecksum(services.boostConfigChecksum),
          m_finisherChecksums(services.finisherChecksums), m_controller(controller)
    {
    }
    bool IsRareGemAvailable(const std::string& name) const override
    {
        // Without an availability function every gem counts as unavailable. The consumable and
        // owned-checksum functions below are called with no such check.
        return m_rareGemAvailable && m_rareGemAvailable(name);
    }
    bool IsRareGemConsumable(const std::string& name) const override { return m_rareGemConsumable(name); }
    std::optional<std::string> OwnedRareGemChecksum(const std::string& name) const override
    {
        return m_ownedRareGemChecksum(name);
    }
    std::optional<Checksums> CharacterConfig(const std::string& name) const override
    {
        return m_finisherChecksums ? m_finisherChecksums(kCharacterChannel, name) : std::nullopt;
    }
    std::optional<Checksums> RozaziConfig(const std::string& name) const override
    {
        return m_finisherChecksums ? m_finisherChecksums(kFinisherChannel, name) : std::nullopt;
    }
    std::optional<std::string> BoostConfigChecksum(const std::string& name) const override
    {
        return m_boostChecksum ? m_boostChecksum(name) : std::nullopt;
    }
    std::optional<std::string> CurrentTourRulesetChecksum() const override
    {
        auto tour = m_controller.GetCurrentTourInfo();
        // A current tournament without a ruleset gives the same answer as no tournament: no
        // checksum, rather than an empty one.
        if (!tour || !tour->GetRuleset()) return std::nullopt;
        return tour->GetRuleset()->GetChecksum();
    }
    int LogicVersion() const override { return KruspCore::Config().logicVersion; }

private:
    std::function<bool(const std::string&)> m_rareGemAvailable;
    Tavo::Seam<bool(const std::string&)> m_rareGemConsumable;
    Tavo::Seam<std::optional<std::string>(const std::string&)> m_ownedRareGemChecksum;
    static constexpr int kFinisherChannel = 0;
    static constexpr int kCharacterChannel = 1;
    std::function<std::optional<std::string>(const std::string&)> m_boostChecksum;
    FinisherChecksums m_finisherChecksums;
    const TourController& m_controller;
};

}  // namespace

// The social host as the poke request sees it: the request reads the player's id and reports
// the poke's new count and its messages; the leaderboard parts of the host belong to the weekly
// leaderboard's requests and are never called by the poke.
class TourFeature::PokeHost final : public ISocialHost {
public:
    explicit PokeHost(TourFeature& feature) : m_feature(feature) {}
    std::string SocialUserId() const override { return m_feature.m_services.trackerUserId.CallOr(std::string()); }
    bool HasFriendsList() const override { return false; }
    std::string FriendsListJson() const override { return "[]"; }
    int32_t FriendCount() const override { return 0; }
    void ClearOtherUsers() override {}
    bool ReadLeaderboardEntry(const std::string&, const StructuredData::Node&) override { return false; }
    void SetAppFriends(int64_t) override {}
    std::vector<std::string> SortRecordsByHighScore() override { return {}; }
    void TrackStanding(const LeaderboardStanding&) override {}
    bool HasAnyPlayerRecord() const override { return false; }
    void SetScrapbook(const std::string&, const StructuredData&) override {}
    void SetPokeCount(const std::string& userId, int32_t count) override
    {
        // The count is written only while m_pokeTarget is set and has the same id. OnPokeMessage
        // clears the pointer on acceptance or failure, so a count has to arrive before that
        // message to reach the record.
        if (m_feature.m_pokeTarget != nullptr && m_feature.m_pokeTarget->mId == userId)
            m_feature.m_pokeTarget->mPokeCount = count;
    }
    void SetRivalFlag(const std::string&, bool) override {}
    void PostMessage(int messageId, bool) override { m_feature.OnPokeMessage(messageId); }

private:
    TourFeature& m_feature;
};

// Members initialise in declaration order, so m_services must be declared ahead of m_replayFile,
// which takes its folder from it. The body reads m_services throughout, because the parameter has
// been moved from.
TourFeature::TourFeature(TourFeatureServices services)
    : m_services(std::move(services)),
      m_replayFile(m_services.documentsFolder),
      m_rewards([this](std::shared_ptr<ProductInfo> product, const std::string& tourId,
                       std::function<void(int)> completion) {
          m_services.claimStoreReward(std::move(product), tourId, std::move(completion));
      })
{
    // The controller comes first because the leaderboards and the net host are constructed from
    // it. The callbacks it receives reach members created further down, so they may run only once
    // those exist.
    m_controller = std::make_unique<TourController>(ControllerServices());
    m_leaderboards = std::make_unique<TourLeaderboardController>(*m_controller);
    m_leaderboards->SetRequester(
        [this](const std::string& userId, const std::string& tourId) { return RequestLeaderboard(userId, tourId); });
    m_netHost = std::make_unique<TourNetHost>(*m_controller, *m_leaderboards);
    m_netHost->SetSharedPartsReader(m_services.sharedReplyParts);
    m_netHost->SetReplayListener([this](const std::string&, const std::string&, const TourReplay& replay) {
        if (!m_replayArrived) return;
        // The callback is moved out and cleared before it runs. FetchReplay refuses while one is
        // pending, so this lets the callback start the next fetch, and it keeps Update from
        // reporting the same fetch again as failed.
        ReplayArrived arrived = std::move(m_replayArrived);
        m_replayArrived = nullptr;
        arrived(&replay);
    });
    // m_ownReplayAssets owns the fallback while the services hold a plain pointer to it. After
    // this block the pointer is set, which PlayReplay relies on when it dereferences it.
    if (!m_services.replayAssets) {
        m_ownReplayAssets = std::make_unique<TourBasicReplayAssets>(m_services, *m_controller);
        m_services.replayAssets = m_ownReplayAssets.get();
    }
    m_pokeHost = std::make_unique<PokeHost>(*this);

    PokeController::Services pokes;
    pokes.networkAvailable = m_services.isNetworkReachable;
    // The guest's id is the default user's, which has no social login to poke from.
    pokes.loggedIn = [] { return CurrentRequestIdentity().userId != RequestIdentity::kDefaultUserId; };
    pokes.pokeLimit = m_services.pokeLimit;
    pokes.ownRecord = m_services.ownRecord;
    pokes.showPopup = m_services.showPopup;
    // The fallback popup sends the pressed button's action back to the poke controller. The inner
    // callback reads m_pokes when the button is pressed, so it does not matter that m_pokes is
    // assigned further down.
    if (!m_services.showPopup) {
        pokes.showPopup = [this](const std::string& title, const std::string& message, const std::string& yesText,
                                 const std::string& yesAction, const std::string& noText, const std::string& noAction) {
            ShowTourGenericPopup(title, message, yesText, yesAction, noText, noAction,
                                 [this](std::string action) { m_pokes->OnPopupAction(action); });
        };
    }
    pokes.showLoader = m_services.showLoader;
    if (!m_services.showLoader)
        pokes.showLoader = [] { FullScreenNetworkLoader::GetInstance()->Show(false, 0, nullptr); };
    pokes.hideLoader = m_services.hideLoader;
    if (!m_services.hideLoader)
        pokes.hideLoader = [] { FullScreenNetworkLoader::GetInstance()->Hide(); };
    pokes.sendPoke = [this](PlayerRecord& target) {
        // Only the address is kept, so the record must stay in place until OnPokeMessage has
        // cleared the pointer.
        m_pokeTarget = &target;
        Queue(std::make_unique<VXRegisterPokeTask>(m_services.network, m_services.urls, *m_pokeHost, target.mId));
    };
    m_pokes = std::make_unique<PokeController>(std::move(pokes));
    m_referee.SetAnnounce([this] { Send(TourMessages::kRefereeVerdict, std::string()); });

    if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher()) {
        // The check keeps a message that is already subscribed from being added a second time.
        for (int32_t id : kTourFeatureMessages)
            if (!dispatcher->IsSubscribed(this, id)) dispatcher->Subscribe(this, id, 0);
    }
    gTourFeature = this;
}

TourFeature::~TourFeature()
{
    // Takes the listener off the tracker before anything is torn down, so that no status change
    // can call into a half-destroyed object.
    RegisterNetworkStatusListener(nullptr);
    if (gTourFeature == this) gTourFeature = nullptr;
    // Tasks still running hold the hosts.
    m_tasks.clear();
    m_incoming.clear();
    m_afterReport.clear();
    if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher()) dispatcher->UnsubscribeAll(this);
    // Puts the default configuration back if tournament rules are still selected. This has to
    // happen here, while m_services can still supply the engine.
    if (m_rulesApplied) ApplyRuleset(nullptr);
}

void TourFeature::RegisterNetworkStatusListener(NetworkStatusTracker* tracker)
{
    // The delegate is built afresh on each call, so Remove depends on it matching the one added
    // earlier, made from the same object and method. Passing the same tracker twice therefore
    // leaves one subscription, and passing null only detaches.
    const Delegate<NetworkStatusTracker::NetworkStatus, NetworkStatusTracker::NetworkStatus> listener(
        this, &TourFeature::OnNetworkStatusChanged);
    if (m_networkTracker) m_networkTracker->GetNetworkStatusChanged().Remove(listener);
    m_networkTracker = tracker;
    if (m_networkTracker) m_networkTracker->GetNetworkStatusChanged().Add(listener);
}

void TourFeature::OnNetworkStatusChanged(NetworkStatusTracker::NetworkStatus oldStatus,
                                         NetworkStatusTracker::NetworkStatus newStatus)
{
    m_controller->OnNetworkStatusChanged(static_cast<int>(oldStatus), static_cast<int>(newStatus));
}

TourFeature* TourFeature::GetInstance() { return gTourFeature; }

// Builds the controller's view of the outside world. Most entries capture this and look their
// target up when called, so a service or member filled in later is still found. The two request
// functions dereference m_netHost, which does not exist yet while the controller itself is being
// constructed.
TourServices TourFeature::ControllerServices()
{
    TourServices services;
    services.clock = m_services.clock;
    services.callClock = m_services.callClock;
    services.listsShown = m_services.listsShown;
    services.send = [this](int id, const std::string& payload) { Send(id, payload); };
    services.crashValue = m_services.crashValue;
    services.tournamentsEnabled = [this] { return m_services.isThrottleEnabled.CallOr(false, kThrottle); };
    services.networkAvailable = m_services.isNetworkReachable;
    services.clientConfigReceived = [this] { return m_clientConfigReceived; };
    services.trackerUserId = m_services.trackerUserId;
    services.platformId = m_services.platformId;
    services.gameState = m_services.gameState;
    // The engine counts the duration in ticks, hence the division. With no engine the length is
    // taken as 60 seconds.
    services.defaultGameDurationSeconds = [this] {
        KruspCore::KruspLogic* engine = m_services.engine.CallOr(nullptr);
        return engine != nullptr ? engine->GetConfig()->gameDuration / KruspCore::ConfigKeys::kTicksPerSecond : 60;
    };
    services.applyRuleset = [this](const ITourRulesetValues* rules) { ApplyRuleset(rules); };
    services.warnLoadoutTourEnded = [this](const std::string& name) { m_services.warnLoadoutTourEnded(name); };
    services.refreshBoostProgress = [this] { m_services.refreshBoostProgress(); };
    services.frontViewName = [this] { return m_services.frontViewName(); };
    services.warnNetworkLost = [this](int oldStatus) { return m_services.warnNetworkLost(oldStatus); };
    services.requestCatalogue = [this] {
        Queue(std::make_unique<VXGetToursTask>(m_services.network, m_services.urls, *m_netHost));
        return true;
    };
    // Held in m_afterReport instead of going through Queue: Update releases it only when no user
    // report is pending, so the progress is asked for after the report and not alongside it. The
    // true returned means accepted, not sent.
    services.requestProgress = [this](const std::string& userId) {
        m_afterReport.push_back(
            std::make_unique<VXRefreshTourProgressTask>(m_services.network, m_services.urls, *m_netHost, userId));
        return true;
    };
    services.userReportQueued = [this] { return m_services.userReportPending.CallOr(false); };
    services.userReportNeedsFlush = [this] { return m_services.userReportNeedsFlush.CallOr(false); };
    services.flushUserReports = [this] { m_services.flushUserReports(); };
    return services;
}

void TourFeature::ApplyRuleset(const ITourRulesetValues* rules)
{
    // Without an engine nothing changes, and m_rulesApplied keeps its value, so a restore that
    // could not be done remains due for a later call.
    KruspCore::KruspLogic* engine = m_services.engine.CallOr(nullptr);
    if (engine == nullptr) return;
    if (rules != nullptr) {
        ApplyRuleSetToConfig(rules, *engine);
        m_rulesApplied = true;
    } else if (m_rulesApplied) {
        // Only the configuration this feature selected is put back; a daily challenge's stays.
        engine->SelectConfig(kDefaultConfigKind);
        m_rulesApplied = false;
    }
}

void TourFeature::Send(int messageId, const std::string& payload)
{
    // The referee gets the new criteria before the dispatch, so a handler of this message already
    // finds them in force. With no current tournament it keeps the earlier ones.
    if (messageId == TourMessages::kCurrentTourChanged)
        if (auto tour = m_controller->GetCurrentTourInfo()) m_referee.SetCriteria(tour->GetCriteria());
    // Handlers read the payload as a C string during the delivery only.
    std::string text = payload;
    // The local copy supplies the non-const pointer Send is given. It dies with this function, so
    // a handler that needs the text later must copy it.
    if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher()) dispatcher->Send(messageId, text.data());
    // The current tournament's end fetches its list once more, the final standings.
    if (messageId == TourMessages::kTourStateChanged) m_leaderboards->OnTourStateChanged(payload, m_services.userReportPending());
}

void TourFeature::Queue(std::unique_ptr<IDataTask> task)
{
    // A reply may queue tasks while the running ones update: they wait for the next step.
    if (task) m_incoming.push_back(std::move(task));
}

bool TourFeature::RequestLeaderboard(const std::string& userId, const std::string& tourId)
{
    // True means only that the request was queued; the outcome arrives later through the net host.
    if (userId.empty() || tourId.empty()) return false;
    Queue(std::make_unique<VXGetTourLeaderboardTask>(m_services.network, m_services.urls, *m_netHost, userId, tourId));
    return true;
}

bool TourFeature::RequestReplayData(const std::string& replayUserId, const std::string& tourId)
{
    if (replayUserId.empty()) return false;
    Queue(std::make_unique<VXGetReplayDataTask>(m_services.network, m_services.urls, *m_netHost, replayUserId, tourId));
    return true;
}

// Allows one fetch at a time. On true, arrived is called once the task ends, with the replay or
// with null if none came; on false it is never called. The pointer it receives is meant for use
// during the call.
bool TourFeature::FetchReplay(const std::string& replayUserId, const std::string& tourId, ReplayArrived arrived)
{
    if (m_replayArrived || !RequestReplayData(replayUserId, tourId)) return false;
    // Setting the callback after queuing is in time, because a queued task does not run before
    // Update picks it up.
    m_replayArrived = std::move(arrived);
    return true;
}

bool TourFeature::IsReplayEnabled() const { return m_services.isThrottleEnabled.CallOr(false, kReplayThrottle); }

void TourFeature::Update(IHttpDriver* http)
{
    // New tasks join here, before the loop, so m_tasks is not modified while it is being walked.
    // Anything a reply queues during the loop runs from the next Update.
    for (auto& task : m_incoming) m_tasks.push_back(std::move(task));
    m_incoming.clear();
    if (!m_afterReport.empty() && !m_services.userReportPending.CallOr(false)) {
        for (auto& task : m_afterReport)
            m_tasks.push_back(std::move(task));
        m_afterReport.clear();
    }
    std::vector<std::unique_ptr<IDataTask>> kept;
    for (auto& task : m_tasks) {
        task->Update(http);
        if (!IsFinalTaskStatus(task->GetStatus())) {
            // Unfinished tasks move on to the next step in their old order. Finished ones stay in
            // m_tasks until the swap and are destroyed when kept goes out of scope.
            kept.push_back(std::move(task));
            continue;
        }
        // A poke that ended without an answer (a guest is never sent) ends as failed, so the
        // loader goes and the next poke may start.
        if (dynamic_cast<VXRegisterPokeTask*>(task.get()) != nullptr && m_pokes->IsPokeRunning())
            OnPokeMessage(kPokeFailed);
        // A replay fetch that brought no replay (failed, or refused by the replay reader).
        if (dynamic_cast<VXGetReplayDataTask*>(task.get()) != nullptr && m_replayArrived) {
            // The callback is still set only if the replay listener did not run, so null tells the
            // caller that the fetch is over without a replay.
            ReplayArrived arrived = std::move(m_replayArrived);
            m_replayArrived = nullptr;
            arrived(nullptr);
        }
    }
    m_tasks.swap(kept);

    const double now = m_services.clock.CallOr(0.0);
    // A negative m_lastTick marks a first call, and a clock that went backwards starts the count
    // anew; otherwise ticks would stop until the clock caught up with its old value.
    if (m_lastTick < 0 || now < m_lastTick) m_lastTick = now;
    if (now - m_lastTick >= 1.0) {
        // Advances by whole seconds and keeps the fraction, so ticks do not drift. With m_lastTick
        // 10.0 and now 12.7 it becomes 12.0 and the next tick is due at 13.0. The work below runs
        // once for the gap, not twice.
        m_lastTick += std::floor(now - m_lastTick);
        m_controller->Update1Sec();
        // A kept claim's reward opens over the main menu, never over a round, and is sent only
        // with the network there.
        if (m_services.gameState() == kStateMainMenu && m_services.isNetworkReachable.CallOr(true))
            m_rewards.ResendKeptClaims(*m_controller);
        m_leaderboards->AutoRefreshTick();
        m_leaderboards->RefreshAfterUserReport(m_services.userReportPending());
    }
}

void TourFeature::OnPokeMessage(int messageId)
{
    m_pokes->HandleMessage(messageId);
    // Cleared before the dispatch, so a handler that starts the next poke in reply does not have
    // its new target wiped. Other poke messages leave the target alone, as the request is still
    // going on.
    if (messageId == kPokeAccepted || messageId == kPokeFailed) m_pokeTarget = nullptr;
    if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher()) dispatcher->Send(messageId, nullptr);
}

bool TourFeature::HandleMessage(int32_t messageId, void* payload)
{
    // Handled before the payload is treated as text, so whatever this message carries is not read
    // as a C string. For the other messages the payload must be a null-terminated string or null.
    if (messageId == TourMessages::kClientConfigReceived) {
        RefreshFromClientConfig();
        return true;
    }
    const char* text = static_cast<const char*>(payload);
    // Arrives only between FinishReplay, which subscribes to it, and ReturnToTournament, which
    // unsubscribes.
    if (messageId == kMsgViewShown) {
        ReturnToTournament(text != nullptr ? std::string(text) : std::string());
        return true;
    }
    m_controller->HandleMessage(messageId, text != nullptr ? std::string(text) : std::string());
    return true;
}

void TourFeature::RefreshFromClientConfig()
{
    // Set even when tournaments are disabled, because the controller reads this flag through its
    // clientConfigReceived service.
    m_clientConfigReceived = true;
    if (!m_controller->IsTournamentsEnabled()) return;
    // No screen in front shows them (they are locked for the player, or the start is not at the
    // main menu yet): the tick asks for them once one does.
    if (!m_controller->AreListsShown()) {
        m_controller->StartTick();
        return;
    }
    // A catalogue fetch already under way is left to finish rather than started a second time.
    if (m_controller->GetTourCatalogue().GetState() == TourCatalogue::kFetching) return;
    m_controller->FetchTourConfigAndProgress(true);
}

bool TourFeature::SaveRoundReplay(const KruspCore::KruspLogic& engine, const ReplayHeader* assets)
{
    // No assets means there is nothing to record, so the replay file is handed null in place of a
    // replay.
    if (assets == nullptr) return m_replayFile.Write(nullptr);
    // Works on a copy, as the caller's header is const. The ruleset checksum is cleared first so
    // that a value left in the caller's header cannot remain; it is filled only when the current
    // tournament has a ruleset, with the same checksum that TourBasicReplayAssets reports at
    // playback.
    ReplayHeader header = *assets;
    header.tourRulesetChecksum.clear();
    if (auto tour = m_controller->GetCurrentTourInfo())
        if (auto rules = tour->GetRuleset()) header.tourRulesetChecksum = rules->GetChecksum();
    const TourReplay replay = TourReplay::FromRound(engine, header);
    return m_replayFile.Write(&replay);
}

int TourFeature::PlayLastGameReplay(KruspCore::KruspLogic& engine, std::string& error)
{
    TourReplay replay;
    // A file that cannot be read is reported as kNoHeader, with error as ReadReplay left it, and
    // the replay state is untouched.
    if (!m_replayFile.ReadReplay(replay, error)) return TourReplay::kNoHeader;
    return PlayReplay(replay, engine, error);
}

int TourFeature::PlayReplay(const TourReplay& replay, KruspCore::KruspLogic& engine, std::string& error)
{
    ReplayDataManager manager(*m_services.replayAssets);
    // Remembers where to return before switching to the replay state. Game over is replaced by the
    // main menu: a replay started from the game-over screen ends in kStateMainMenu, while any
    // other state comes back as it was.
    manager.SetStartRound([this] {
        const int state = m_services.gameState.CallOr(0);
        m_savedGameState = state == kStateGameOver ? kStateMainMenu : state;
        m_services.setGameState(kStateReplay);
    });
    // The header is kept before the round starts: the replay round reads its rare gem and boosts.
    const ReplayHeader previous = m_replayHeader;
    const bool wasPlaying = m_replayPlaying;
    m_replayHeader = replay.header;
    m_replayPlaying = true;
    const int state = manager.PlayReplay(replay, engine, error);
    // A refused replay puts back the header and flag as they were, which matters if another replay
    // was already playing. On success both stay set until FinishReplay.
    if (state != TourReplay::kPlayable) {
        m_replayHeader = previous;
        m_replayPlaying = wasPlaying;
    }
    return state;
}

void TourFeature::FinishReplay()
{
    m_replayPlaying = false;
    m_replayHeader.Clear();
    // The watcher's own rare gem and loadout come back before the screen they left shows again.
    if (std::function<void()> restore = std::move(m_replayRestore)) {
        // A moved-from std::function has an unspecified value, so it is cleared explicitly to keep
        // the restore from running again at the next finish. Clearing before the call also
        // preserves a new restore that the call itself might set.
        m_replayRestore = nullptr;
        restore();
    }
    // Comes after the restore and before the tournament check, so replays watched outside a
    // tournament get their earlier state back too.
    m_services.setGameState(m_savedGameState);
    if (!m_controller->IsInTournamentMode()) return;
    // The tournament views are not opened here but once a suitable view has been shown; the flag
    // and the subscription wait for that message.
    m_returnToTour = true;
    if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher())
        if (!dispatcher->IsSubscribed(this, kMsgViewShown)) dispatcher->Subscribe(this, kMsgViewShown, 0);
}

void TourFeature::ReturnToTournament(const std::string& viewName)
{
    // Other views leave the flag and the subscription in place, so the return still happens when
    // the main menu or the loadout view appears later.
    if (!m_returnToTour || (viewName != "MainMenu" && viewName != "BoostLoadOutView")) return;
    CocosSceneManager* scenes = CocosSceneManager::GetInstance();
    // The history popup is requested ahead of the tournament info, and only if this user has
    // finished the current tournament; the info is shown in either case.
    if (m_controller->GetProgressHandler().IsTourFinishedForUser(m_controller->GetUserId(),
                                                                 m_controller->GetCurrentTourId()))
        scenes->ShowPopup(TourViews::kHistory, nullptr);
    ShowTourInfo(2);
    // Clearing the flag and unsubscribing make this a single return per finished replay; otherwise
    // every later visit to the main menu would open the tournament again.
    m_returnToTour = false;
    if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher())
        dispatcher->Unsubscribe(this, kMsgViewShown, QZ::Messaging::Dispatcher::kAnyPriority);
}

}  // namespace Tavo
