#pragma once

// The tutorial as the application runs it: the FTUE manager with its controller, the overlay's
// views and the flows' screen operations on the screen manager, over the player's profile record
// (GameProfileSetting, saved with the player data) and the application's own operations.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "TavoAppFramework/core/Seam.h"
#include "game/features/ftue/board/TutorialBoard.h"
#include "game/features/ftue/manager/FTUEManager.h"
#include "game/features/ftue/manager/FtueHost.h"
#include "game/features/ftue/screens/FtueScreenActions.h"
#include "game/features/ftue/screens/FtueScreens.h"
#include "game/features/meta/GameProfileSetting.h"

namespace Tavo {

// What the tutorial needs of the application beyond the profile. Every call is a seam the
// application sets: one left unset reports itself when the tutorial reaches it and answers as an
// absent feature would (nothing read, nothing done, false, 0 or "").
struct FtueAppCalls {
    Seam<bool(const std::string& name, std::string& text)> readResource{"FtueAppCalls::readResource"};
    Seam<void()> savePlayerData{"FtueAppCalls::savePlayerData"};
    Seam<bool(const std::string& key, bool fallback)> registryRead{"FtueAppCalls::registryRead"};
    Seam<void(const std::string& key, bool value)> registryWrite{"FtueAppCalls::registryWrite"};
    Seam<int32_t()> gameState{"FtueAppCalls::gameState"};
    Seam<void(int32_t state)> setGameState{"FtueAppCalls::setGameState"};
    // Unset, the tutorial counts as seen: no flow waits for it.
    Seam<bool()> seenTutorial{"FtueAppCalls::seenTutorial", true};
    Seam<void(bool seen)> setSeenTutorial{"FtueAppCalls::setSeenTutorial"};
    Seam<void(bool tutorialRound)> setTutorialRound{"FtueAppCalls::setTutorialRound"};
    Seam<bool()> networkReachable{"FtueAppCalls::networkReachable"};
    Seam<GameBoard*()> board{"FtueAppCalls::board"};
    Seam<void(const std::string& event)> sound{"FtueAppCalls::sound"};
    Seam<void(int32_t currency, int64_t amount, const std::string& reason)> earn{"FtueAppCalls::earn"};
    Seam<int64_t(int32_t currency)> displayedCurrency{"FtueAppCalls::displayedCurrency"};
    // The player-platform upgrade state (1: the player's flags are synchronised with the server).
    Seam<int32_t()> platformUpgradeState{"FtueAppCalls::platformUpgradeState"};
    // The saved tutorial flags ("ftueflags") and new-player flag ("isftuenewuser") of the default
    // (not signed-in) player, read from his file without touching the current player; false when
    // he has none.
    Seam<bool(std::string& flags, bool& isNewUser)> defaultPlayerFlags{"FtueAppCalls::defaultPlayerFlags"};
    // Server throttles ("enableTournaments"), the application clock (seconds), the start of the
    // tutorial board on the server, and the spin board's auto-open flag.
    Seam<bool(const std::string& throttle)> isThrottleEnabled{"FtueAppCalls::isThrottleEnabled"};
    Seam<double()> clock{"FtueAppCalls::clock"};
    Seam<void(const std::string& boardId)> startSpinBoardTutorial{"FtueAppCalls::startSpinBoardTutorial"};
    Seam<void(bool open)> setSpinBoardAutoOpen{"FtueAppCalls::setSpinBoardAutoOpen"};
    // The stored product version becomes the running one (the app no longer counts as updated).
    Seam<void()> markVersionSeen{"FtueAppCalls::markVersionSeen"};
    // The rare-gem tracker: uses of a gem granted to the player, and a gem equipped for free.
    Seam<void(const std::string& gem, int32_t uses)> grantRareGem{"FtueAppCalls::grantRareGem"};
    Seam<void(const std::string& gem)> equipRareGem{"FtueAppCalls::equipRareGem"};
    // The rare gem the next round plays ("" for none), and the shards its last round paid out.
    Seam<std::string()> nextRoundRareGem{"FtueAppCalls::nextRoundRareGem"};
    Seam<int64_t()> lastRoundRareGemPayout{"FtueAppCalls::lastRoundRareGemPayout"};
    // For the tutorial board: the application's pause (its speed lesson stands still meanwhile).
    Seam<bool()> isAppPaused{"FtueAppCalls::isAppPaused"};
    // The player-services tracking's custom event (pairs of key type and value), and the tutorial
    // event of the metrics report (type, parameter; -1 for none).
    Seam<void(int32_t eventId, const std::vector<std::pair<int32_t, std::string>>& slots)> trackCustomEvent{
        "FtueAppCalls::trackCustomEvent"};
    Seam<void(int32_t type, int32_t parameter)> reportTutorialEvent{"FtueAppCalls::reportTutorialEvent"};
    // What the tutorial's step event carries besides the coin balance (displayedCurrency of coins):
    // the current player's lifetime spend (0 without a player record), the metrics device id and
    // the current user id.
    Seam<double()> lifetimeSpent{"FtueAppCalls::lifetimeSpent"};
    Seam<std::string()> deviceId{"FtueAppCalls::deviceId"};
    Seam<std::string()> userId{"FtueAppCalls::userId"};
    // The player data's games played (the flow event's count), whether the round on screen is a
    // replay (no tutorial flow starts over one), and whether a modal dialog or the full-screen
    // network loader stands over the screens (the spin board's flow waits for them).
    Seam<int64_t()> gamesPlayed{"FtueAppCalls::gamesPlayed"};
    Seam<bool()> replayPlaying{"FtueAppCalls::replayPlaying"};
    Seam<bool()> modalDialogOpen{"FtueAppCalls::modalDialogOpen"};
    Seam<bool()> networkLoaderShowing{"FtueAppCalls::networkLoaderShowing"};
};

// The host of the manager over the profile record and the calls above; unset calls report
// themselves and answer as "nothing there".
class FtueProfileHost : public IFtueHost {
public:
    FtueProfileHost(GameProfileSetting& profile, FtueAppCalls calls) : m_profile(profile), m_calls(std::move(calls)) {}

    bool ReadResourceText(const std::string& name, std::string& text) override;
    std::string GetProfileString(const std::string& key) override;
    void SetProfileString(const std::string& key, const std::string& value) override;
    bool GetProfileBool(const std::string& key, bool defaultValue) override;
    void SetProfileBool(const std::string& key, bool value) override;
    int32_t GetProfileInt(const std::string& key, int32_t defaultValue) override;
    void SetProfileInt(const std::string& key, int32_t value) override;
    void SavePlayerData() override;
    bool RegistryReadBoolean(const std::string& key, bool defaultValue) override;
    void RegistryWriteBoolean(const std::string& key, bool value) override;
    int32_t GetGameState() override;
    void SetGameState(int32_t state) override;
    bool GetSeenTutorial() override;
    void SetSeenTutorial(bool seen) override;
    void SetTutorialRound(bool tutorialRound) override;
    std::string GetTopViewName() override;
    bool HasPopupQueued() override;
    std::string GetFrontPopupName() override;
    bool IsSceneTransitionBusy() override;
    bool IsNetworkReachable() override;
    void EarnCurrency(int32_t currency, int64_t amount, const std::string& reason) override;
    int64_t GetDisplayedCurrency(int32_t currency) override;
    int32_t GetPlayerPlatformUpgradeState() override { return m_calls.platformUpgradeState(); }
    bool ReadDefaultPlayerFlags(std::string& flags, bool& isNewUser) override
    {
        return m_calls.defaultPlayerFlags(flags, isNewUser);
    }
    bool HasView(const std::string& view) override;
    int64_t GetGamesPlayed() override { return m_calls.gamesPlayed(); }
    bool IsReplayPlaying() override { return m_calls.replayPlaying(); }
    bool IsModalDialogOpen() override { return m_calls.modalDialogOpen(); }
    bool IsNetworkLoaderShowing() override { return m_calls.networkLoaderShowing(); }
    // The pause menu on screen ("PauseMenu"): its main-menu or restart button locked or freed.
    void SetPauseButtonEnabled(const std::string& button, bool enabled) override;
    // What the flow event (4105) names besides the flow: the application clock's whole seconds,
    // the metrics device id, the current user id and the session id.
    int64_t GetUnixTime() override;
    std::string GetDeviceId() override;
    std::string GetUserId() override;
    std::string GetSessionId() override;
    // The main menu's play-mode page (0 before the menu has shown one).
    int32_t GetMainMenuPlayMode() override;
    // The load-out tells a flow that starts late that its intro ("animation_Boost") is showing.
    void SendLoadOutBoostAnimation() override;
    void MarkCurrentVersionSeen() override { m_calls.markVersionSeen(); }
    void SetSpinBoardAutoOpen(bool open) override { m_calls.setSpinBoardAutoOpen(open); }

    // In FtueFeatureHooks.cpp: the features the flows lead to.
    bool AreTournamentsEnabled() override;
    bool IsQuestBoardAvailable() override;
    bool IsFreeChestAvailable() override;
    // The load-out's open card shows a boost whose next upgrade is paid in currency 2.
    bool IsOpenCardUpgradeInCurrency2() override;
    bool SelectActiveSpinBoard() override;
    bool IsSpinBoardUnderWay() override;
    void SetFtueSpins(int32_t spins) override;
    int32_t StartRegularSpinBoardTutorial() override;
    int32_t StartPremiumSpinBoardTutorial() override;
    int32_t GetRegularBoardClaimedCells() override;
    int32_t GetSpinTotal() override;
    int32_t GetFtueSpinReward() override;
    int32_t GetPremiumBoardMinutes() override;
    void UseTemporaryInventory(bool use) override;
    void GrantTutorialRareGem(const std::string& gem) override;
    void EquipTutorialRareGem(const std::string& gem) override;
    std::string GetNextRoundRareGem() override { return m_calls.nextRoundRareGem(); }
    int64_t GetLastRoundRareGemPayout() override { return m_calls.lastRoundRareGemPayout(); }
    bool IsBoostEquipped(const std::string& boost) override;
    void UnequipBoost(const std::string& boost) override;
    void ClearFirstBoostSlotFor(const std::string& boost) override;
    void ClearEquippedBoosts() override;
    void TrackTourAction(const std::string& action, const std::string& screen) override;
    // Every value as a text (key type 15).
    void TrackCustomEvent(int32_t eventId, const std::vector<std::string>& values) override;
    // The tutorial's step event (3647): `step` first, then the player's spend, coins and ids.
    void TrackTutorialStep(const std::string& step) const;

    const FtueAppCalls& Calls() const { return m_calls; }

private:
    GameProfileSetting& m_profile;
    FtueAppCalls m_calls;
};

// The tutorial board's host in the application: the hand plays on the overlay of the view
// "ftue" (looked up when the board asks, left out while there is none); the arrow is the one of
// the game screen holding the board (none while the board is on no screen, or the screen's
// library makes no arrow); the pause is the application's.
class FtueBoardHost : public ITutorialBoardHost {
public:
    explicit FtueBoardHost(const FtueProfileHost& host) : m_host(host) {}
    void ShowTipHand(const std::string& animation, float x, float y, float anchorX, float anchorY, float size) override;
    void ShowTutorialArrow(GameBoard& board, int32_t direction, float column, float row) override;
    void HideTutorialArrow(GameBoard& board) override;
    void TrackStep(int32_t step) override;
    bool IsAppPaused() override;
    void ReportTutorialEvent(int32_t type) override;

private:
    const FtueProfileHost& m_host;
};

class FtueFeature {
public:
    FtueFeature(GameProfileSetting& profile, FtueAppCalls calls,
                QZ::Messaging::Dispatcher& dispatcher);
    ~FtueFeature();
    FtueFeature(const FtueFeature&) = delete;
    FtueFeature& operator=(const FtueFeature&) = delete;

    FTUEManager& Manager() { return *m_manager; }
    // For the game screen: a tutorial board while the tutorial is not seen, else none (the screen
    // then makes an ordinary board). `host` receives the board's hand, arrow and events (may be null).
    std::function<GameBoard*(KruspCore::KruspLogic&, const TRect<int>&, const BoardServices&, const BoardRoundSetup&)>
    BoardFactory(ITutorialBoardHost* host);
    // The host the application's tutorial boards use (over the overlay and the calls).
    ITutorialBoardHost& BoardHost() { return m_boardHost; }
    // The welcome screen's buttons, over the same calls.
    TutorialWelcomeActions WelcomeActions();

private:
    FtueProfileHost m_host;
    FtueBoardHost m_boardHost{m_host};
    FtueScreenActions m_actions;
    FtueSceneViews m_views;
    std::unique_ptr<FTUEManager> m_manager;
};

} // namespace Tavo
