#pragma once

// The tournament feature as the running program has it: the controller with its catalogue and
// progress, the leaderboards, the request tasks they queue (run by this object each update
// step), the one-second tick, the replay of the last round on the device and the leaderboard
// poke with its request. The application makes one at start-up and hands it the numbered
// messages of the dispatcher; everything else reaches the feature through its accessors.

#include <cstdint>
#include <functional>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "TavoAppFramework/core/Seam.h"
#include "game/features/tournaments/PokeController.h"
#include "game/features/tournaments/ReplayFile.h"
#include "game/features/tournaments/TourController.h"
#include "game/features/tournaments/TourEntryCost.h"
#include "game/features/tournaments/TourLeaderboard.h"
#include "game/features/tournaments/TourNetHost.h"
#include "game/features/tournaments/TourReferee.h"
#include "game/features/tournaments/TourRewardHandler.h"
#include "game/net/NetworkStatusTracker.h"

namespace KruspCore {
class KruspLogic;
}

namespace Tavo {

class IDataTask;
class IHttpDriver;
class INetworkServiceManager;
class URLManager;

struct TourFeatureServices {
    INetworkServiceManager* network = nullptr;
    std::shared_ptr<URLManager> urls;
    Tavo::Seam<double()> clock{"TourFeatureServices::clock"};
    // Seconds of real time on a steady clock: the server's call frequencies count it
    // (TourContext::CallClock).
    Tavo::Seam<double()> callClock{"TourFeatureServices::callClock"};
    // Whether the screen in front shows the tournaments outside a tournament (TourServices::listsShown).
    Tavo::Seam<bool()> listsShown{"TourFeatureServices::listsShown"};
    Tavo::Seam<bool(const std::string& throttle)> isThrottleEnabled{"TourFeatureServices::isThrottleEnabled"};
    Tavo::Seam<bool()> isNetworkReachable{"TourFeatureServices::isNetworkReachable"};
    Tavo::Seam<int()> gameState{"TourFeatureServices::gameState"};
    // Switches the application's game state (the replay round and back; none: nothing switches).
    Tavo::Seam<void(int state)> setGameState{"TourFeatureServices::setGameState"};
    Tavo::Seam<std::string()> trackerUserId{"TourFeatureServices::trackerUserId"};
    Tavo::Seam<std::string()> platformId{"TourFeatureServices::platformId"};
    Tavo::Seam<void(const std::string& key, const std::string& value)> crashValue{"TourFeatureServices::crashValue"};
    // The rules engine the current tournament's rule set goes into (none: no engine yet).
    Tavo::Seam<KruspCore::KruspLogic*()> engine{"TourFeatureServices::engine"};
    // Where the last round's replay is kept.
    std::string documentsFolder;
    // What a replay's header is checked against on this device (none: the rare gems that
    // isRareGemAvailable names, the finishers and characters of finisherChecksums, the boosts of
    // boostConfigChecksum, the consumable gems of isRareGemConsumable with the player's copies of
    // ownedRareGemChecksum, and the current tournament's rule set).
    const IReplayAssets* replayAssets = nullptr;
    Tavo::Seam<bool(const std::string& gem)> isRareGemAvailable{"TourFeatureServices::isRareGemAvailable"};
    // Whether a rare gem is consumable (the server defines it and it plays from its downloaded
    // configuration), and the checksum of the player's own copy of such a gem (none: the player
    // has none here, and a replay naming it is refused).
    Tavo::Seam<bool(const std::string& gem)> isRareGemConsumable{"TourFeatureServices::isRareGemConsumable"};
    Tavo::Seam<std::optional<std::string>(const std::string& gem)> ownedRareGemChecksum{
        "TourFeatureServices::ownedRareGemChecksum"};
    // The checksums of a finisher (channel 0) or gem character (channel 1) configured on this
    // device, its configuration's and its content's (none: it is not here, and a replay naming
    // it is refused).
    Tavo::Seam<std::optional<IReplayAssets::Checksums>(int channel, const std::string& id)> finisherChecksums{
        "TourFeatureServices::finisherChecksums"};
    // The checksum of a boost's configuration on this device (none: the boost or its in-round art
    // is not here, and a replay naming it is refused).
    Tavo::Seam<std::optional<std::string>(const std::string& boost)> boostConfigChecksum{
        "TourFeatureServices::boostConfigChecksum"};
    // The poke's limit per day (the server's), the player's own record, and its popups and loader.
    // The popup and the loader are not seams: their defaults, the generic popup and the
    // full-screen loader of the scene manager, are sound.
    Tavo::Seam<int()> pokeLimit{"TourFeatureServices::pokeLimit"};
    Tavo::Seam<const PlayerRecord*()> ownRecord{"TourFeatureServices::ownRecord"};
    std::function<void(const std::string&, const std::string&, const std::string&, const std::string&,
                       const std::string&, const std::string&)> showPopup;
    std::function<void()> showLoader;
    // What every tournament reply may carry beside its own data (the quest progress).
    Tavo::Seam<void(const StructuredData& reply)> sharedReplyParts{"TourFeatureServices::sharedReplyParts"};
    std::function<void()> hideLoader;
    // Tells the boost loadout screen, when it is the one shown, that its tournament (by name) has
    // ended.
    Tavo::Seam<void(const std::string& tourName)> warnLoadoutTourEnded{"TourFeatureServices::warnLoadoutTourEnded"};
    // A joined tournament ended: the boosts' unlock progress it counted towards is fetched anew.
    Tavo::Seam<void()> refreshBoostProgress{"TourFeatureServices::refreshBoostProgress"};
    // The view in front, and the network-lost warning of its screen (false: it takes none).
    Tavo::Seam<std::string()> frontViewName{"TourFeatureServices::frontViewName"};
    Tavo::Seam<bool(int oldStatus)> warnNetworkLost{"TourFeatureServices::warnNetworkLost"};
    // A user report waits to be sent: its reply brings the lists of the tournaments it scores, so
    // an ended tournament's list is not fetched on its own meanwhile.
    Tavo::Seam<bool()> userReportPending{"TourFeatureServices::userReportPending"};
    // Whether the player's report holds data the server has not heard (scores, claims), and
    // queuing it to be sent.
    Tavo::Seam<bool()> userReportNeedsFlush{"TourFeatureServices::userReportNeedsFlush"};
    Tavo::Seam<void()> flushUserReports{"TourFeatureServices::flushUserReports"};
    // The store's reward claim of a tournament's reward product (the tournament id its source);
    // completion hears each later purchase state.
    Tavo::Seam<void(std::shared_ptr<ProductInfo> product, const std::string& tourId,
                    std::function<void(int purchaseState)> completion)>
        claimStoreReward{"TourFeatureServices::claimStoreReward"};
};

class TourFeature : public QZ::Messaging::IHandler {
public:
    static constexpr const char* kThrottle = "enableTournaments";
    static constexpr const char* kReplayThrottle = "replay";
    static constexpr int kStateMainMenu = 6;
    static constexpr int kStateReplay = 9;
    static constexpr int kStateGameOver = 10;
    static constexpr int kMsgViewShown = 54;
    static constexpr int kPokeSending = PokeController::kPokeSending;
    static constexpr int kPokeAccepted = PokeController::kPokeAccepted;
    static constexpr int kPokeFailed = PokeController::kPokeFailed;

    explicit TourFeature(TourFeatureServices services);
    ~TourFeature() override;
    TourFeature(const TourFeature&) = delete;
    TourFeature& operator=(const TourFeature&) = delete;

    // The instance the running program made (null before and after it).
    static TourFeature* GetInstance();

    // Runs the queued request tasks and, once a second of the clock, the controller's tick.
    void Update(IHttpDriver* http);
    // Message 29 (client configuration received) leads to RefreshFromClientConfig; 58 and 61 go to
    // the controller.
    bool HandleMessage(int32_t messageId, void* payload) override;
    // The client configuration has arrived: the catalogue and the progress are asked for, when
    // tournaments are switched on and the screen in front shows them (otherwise the tick asks once
    // one does). Message 29 and the data layer's follow-ups of the configuration both
    // lead here; a fetch already in flight is not asked for again.
    void RefreshFromClientConfig();
    bool IsClientConfigReceived() const { return m_clientConfigReceived; }

    // The controller hears the tracker's changes (old, new) from here on, until the feature goes
    // or another tracker is given; null stops listening.
    void RegisterNetworkStatusListener(NetworkStatusTracker* tracker);
    void OnNetworkStatusChanged(NetworkStatusTracker::NetworkStatus oldStatus,
                                NetworkStatusTracker::NetworkStatus newStatus);
    // The tracker the feature listens to (null: none), which the tournament screens hear too.
    NetworkStatusTracker* GetNetworkTracker() const { return m_networkTracker; }

    TourController& GetController() { return *m_controller; }
    TourLeaderboardController& GetLeaderboards() { return *m_leaderboards; }
    TourNetHost& GetNetHost() { return *m_netHost; }
    PokeController& GetPokes() { return *m_pokes; }
    // The loadout against the current tournament's entry criteria (they follow message 111).
    TourReferee& GetReferee() { return m_referee; }
    // The entry of the current tournament, charged once and refundable until its round starts.
    TourEntryCostHandler& GetEntryCost() { return m_entryCost; }
    // Claims the reward of the player's standing in an ended tournament through the store, once;
    // false, with nothing started, when there is none waiting.
    bool ClaimReward(const std::string& tourId) { return m_rewards.ClaimRewardForTour(*m_controller, tourId); }
    ReplayFile& GetReplayFile() { return m_replayFile; }
    size_t GetPendingTaskCount() const { return m_tasks.size() + m_incoming.size() + m_afterReport.size(); }

    // Asks for a leaderboard / another player's full replay; false when it could not be queued.
    bool RequestLeaderboard(const std::string& userId, const std::string& tourId);
    bool RequestReplayData(const std::string& replayUserId, const std::string& tourId);
    // Fetches another player's full replay for a tournament leaderboard entry (which keeps it);
    // arrived is told the replay, or null when none came (refused or failed). One fetch at a time.
    using ReplayArrived = std::function<void(const TourReplay* replay)>;
    bool FetchReplay(const std::string& replayUserId, const std::string& tourId, ReplayArrived arrived);
    // The server switch "replay".
    bool IsReplayEnabled() const;
    // What a replay's header is checked against here.
    const IReplayAssets& GetReplayAssets() const { return *m_services.replayAssets; }
    // The engine the rounds and replays play on (null without one).
    KruspCore::KruspLogic* GetEngine() const { return m_services.engine.CallOr(nullptr); }

    // The end of a round that was not a replay: its replay, with the assets the round used and
    // the current tournament's rule-set checksum, replaces the last round's file. assets null:
    // the header could not be collected and the file holds the empty tree.
    bool SaveRoundReplay(const KruspCore::KruspLogic& engine, const ReplayHeader* assets);
    // Loads the last round's replay into the engine when it is playable here and switches to the
    // replay round (game state 9), remembering the state to return to (the main menu for game
    // over); returns its state (7 when there is no readable file).
    int PlayLastGameReplay(KruspCore::KruspLogic& engine, std::string& error);
    int PlayReplay(const TourReplay& replay, KruspCore::KruspLogic& engine, std::string& error);
    // The replay round was closed: back to the remembered state; during a tournament the next
    // main menu or boost screen (message 54) opens its history (when it is over for the player)
    // and its leaderboard again.
    void FinishReplay();
    bool IsReturningToTournament() const { return m_returnToTour; }
    // The header of the replay being played (from a successful PlayReplay to FinishReplay; null
    // otherwise): the replay round plays with its rare gem and its boosts at their levels.
    const ReplayHeader* GetPlayingReplay() const { return m_replayPlaying ? &m_replayHeader : nullptr; }
    // What puts the watcher's own rare gem and loadout back when the replay round is closed; the
    // replay round sets it as it takes the replay's in their place, and FinishReplay runs it once.
    void SetReplayRestore(std::function<void()> restore) { m_replayRestore = std::move(restore); }

private:
    class PokeHost;
    TourServices ControllerServices();
    void Queue(std::unique_ptr<IDataTask> task);
    void Send(int messageId, const std::string& payload);
    void OnPokeMessage(int messageId);
    void ApplyRuleset(const ITourRulesetValues* rules);
    void ReturnToTournament(const std::string& viewName);

    TourFeatureServices m_services;
    std::unique_ptr<TourController> m_controller;
    std::unique_ptr<TourLeaderboardController> m_leaderboards;
    std::unique_ptr<TourNetHost> m_netHost;
    std::unique_ptr<PokeHost> m_pokeHost;
    std::unique_ptr<PokeController> m_pokes;
    ReplayFile m_replayFile;
    std::unique_ptr<IReplayAssets> m_ownReplayAssets;
    TourReferee m_referee;
    TourEntryCostHandler m_entryCost;
    TourRewardHandler m_rewards;
    std::vector<std::unique_ptr<IDataTask>> m_tasks;
    std::vector<std::unique_ptr<IDataTask>> m_incoming;
    // Progress requests waiting for the queued user report to be sent: its scores move the
    // standings they read.
    std::vector<std::unique_ptr<IDataTask>> m_afterReport;
    PlayerRecord* m_pokeTarget = nullptr;
    NetworkStatusTracker* m_networkTracker = nullptr;
    double m_lastTick = -1.0;
    int m_savedGameState = 0;
    bool m_returnToTour = false;
    ReplayHeader m_replayHeader;
    bool m_replayPlaying = false;
    std::function<void()> m_replayRestore;
    ReplayArrived m_replayArrived;
    bool m_clientConfigReceived = false;
    bool m_rulesApplied = false;
};

}  // namespace Tavo
