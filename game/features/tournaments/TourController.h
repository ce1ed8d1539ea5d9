#pragma once

// The hub of the tournament feature: owns the catalogue, the progress handler, the schedule of
// upcoming tournament state changes and the identity of the current tournament, runs the
// one-second tick while the player is in the menus and keeps the current tournament's rule set
// applied to the rules core.
//
// The controller sends its numbered messages through TourServices::send and handles the ones
// of its own records (112, 113, 123, 124) itself before they go out, so the wiring subscribes it
// on the dispatcher only to the screen framework's 58 and 61.

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "TavoAppFramework/core/Seam.h"
#include "game/features/tournaments/TourCatalogue.h"
#include "game/features/tournaments/TourProgress.h"

namespace Tavo {

struct TourServices {
    Tavo::Seam<double()> clock{"TourServices::clock"};                     // the app clock
    // Seconds of real time on a steady clock (TourContext::CallClock).
    Tavo::Seam<double()> callClock{"TourServices::callClock"};
    // Whether the screen in front shows the tournaments' catalogue and progress outside a
    // tournament (the main menu's news of a new contest and of a reward waiting, once they are
    // unlocked for the player); a current tournament's screens always do. Only while one does are
    // they asked for.
    Tavo::Seam<bool()> listsShown{"TourServices::listsShown"};
    Tavo::Seam<void(int, const std::string&)> send{"TourServices::send"};  // numbered messages
    Tavo::Seam<void(const std::string&, const std::string&)> crashValue{"TourServices::crashValue"};
    Tavo::Seam<bool()> tournamentsEnabled{"TourServices::tournamentsEnabled"};  // "enableTournaments"
    Tavo::Seam<bool()> networkAvailable{"TourServices::networkAvailable"};
    Tavo::Seam<bool()> clientConfigReceived{"TourServices::clientConfigReceived"};
    Tavo::Seam<std::string()> trackerUserId{"TourServices::trackerUserId"};  // "_DEFAULTUSER_" while none
    Tavo::Seam<std::string()> platformId{"TourServices::platformId"};
    Tavo::Seam<int()> gameState{"TourServices::gameState"};
    Tavo::Seam<int()> defaultGameDurationSeconds{"TourServices::defaultGameDurationSeconds"};
    Tavo::Seam<void(const ITourRulesetValues*)> applyRuleset{"TourServices::applyRuleset"};  // null clears
    Tavo::Seam<bool()> requestCatalogue{"TourServices::requestCatalogue"};  // queues the catalogue request
    Tavo::Seam<bool(const std::string&)> requestProgress{"TourServices::requestProgress"};  // queues a progress request
    // The player's user report: whether one is queued to be sent, whether it holds data the server
    // has not heard, and queuing it. A progress request follows the report it would miss.
    Tavo::Seam<bool()> userReportQueued{"TourServices::userReportQueued", false};
    Tavo::Seam<bool()> userReportNeedsFlush{"TourServices::userReportNeedsFlush", false};
    Tavo::Seam<void()> flushUserReports{"TourServices::flushUserReports"};
    Tavo::Seam<void()> refreshBoostProgress{"TourServices::refreshBoostProgress"};
    // Warns the boost loadout screen, when it is the screen shown, that the tournament (by name)
    // it is about to play has ended.
    Tavo::Seam<void(const std::string&)> warnLoadoutTourEnded{"TourServices::warnLoadoutTourEnded"};
    // The name of the view in front (empty: none), and the warning that the network dropped given
    // to that view's screen (the old status); false when the screen takes no such warning.
    Tavo::Seam<std::string()> frontViewName{"TourServices::frontViewName"};
    Tavo::Seam<bool(int oldStatus)> warnNetworkLost{"TourServices::warnNetworkLost"};
    uint32_t randomSeed = 5489u;
};

// A min-heap of state changes by due time, the earliest on top.
class TourStateSchedule {
public:
    void Clear() { m_heap.clear(); }
    void Push(const TourStateChange& change);
    bool Empty() const { return m_heap.empty(); }
    const TourStateChange& Top() const { return m_heap.front(); }
    TourStateChange Pop();
    size_t Size() const { return m_heap.size(); }

private:
    std::vector<TourStateChange> m_heap;
};

class TourController : public TourContext {
public:
    static constexpr const char* kDefaultUserId = "_DEFAULTUSER_";

    explicit TourController(TourServices services);
    ~TourController() override = default;
    TourController(const TourController&) = delete;
    TourController& operator=(const TourController&) = delete;

    // TourContext
    double Now() const override;
    double CallClock() const override;
    void Send(int messageId, const std::string& payload) override;
    void SetCrashValue(const std::string& key, const std::string& value) override;
    int64_t GetTourExpiry() const override { return m_catalogue.GetExpiry(); }
    int64_t GetTourEndGracePeriod() const override { return m_catalogue.GetEndGracePeriod(); }
    bool HasJoinedTour(const std::string& tourId) override;
    void RequestResultsSync() override;
    int GetDefaultGameDurationSeconds() const override;
    std::mt19937& RandomEngine() override { return m_random; }

    bool IsTournamentsEnabled() const;
    // The application's game state (0 without one).
    int GetGameState() const { return m_services.gameState.CallOr(0); }
    // Asks for the catalogue (when old or forced) and the player's progress; starts the tick.
    void FetchTourConfigAndProgress(bool force);
    // Starts the tick without asking for anything: it asks once the lists are shown.
    void StartTick() { m_ticking = true; }
    bool IsTicking() const { return m_ticking; }
    // A tournament is current, or the screen in front shows the tournaments
    // (TourServices::listsShown).
    bool AreListsShown() const;
    // The catalogue reply arrived (null: it failed).
    void OnCatalogueReply(const StructuredData* reply);
    // A progress reply arrived for the user (null: it failed).
    void OnProgressReply(const std::string& userId, const StructuredData* reply);

    std::string GetUserId() const;
    void SetUserId(const std::string& userId) { m_userIdOverride = userId; }
    std::string GetCurrentTourId() const { return m_currentTourId; }
    bool IsInTournamentMode() const { return !m_currentTourId.empty(); }
    std::shared_ptr<TourInfo> GetCurrentTourInfo() const;
    void SetCurrentTour(const std::string& tourId);
    void ClearCurrentTour();
    bool CanPlayCurrentTour();

    TourCatalogue& GetTourCatalogue() { return m_catalogue; }
    TourProgressHandler& GetProgressHandler() { return m_progressHandler; }
    int64_t GetProgressCallFrequency() const { return m_catalogue.GetProgressCallFrequency(); }
    const TourStateSchedule& GetSchedule() const { return m_schedule; }
    bool IsClaimFlowActive() const { return m_claimFlow; }
    void SetClaimFlowActive(bool active) { m_claimFlow = active; }

    // The one-second tick: time-left text, progress refresh (while the lists are shown, once its
    // call frequency has passed on the call clock), due state changes. Runs only in the menu game
    // states (main menu, boosts, game over, statistics, rare-gem offer).
    void Update1Sec();
    bool HandleMessage(int messageId, const std::string& payload);

    // The network's status changed (0: none). Losing it while a tournament is current warns the
    // screen in front, at most once in two minutes for the same screen.
    void OnNetworkStatusChanged(int oldStatus, int newStatus);
    static constexpr double kNetworkWarningSeconds = 120.0;

    bool CompareActiveTours(const std::string& a, const std::string& b);
    bool CompareTourHistory(const std::string& a, const std::string& b) const;

private:
    void RebuildSchedule();
    void TickSchedule();
    void TickProgress();
    void OnTourStateChanged(const std::string& tourId);
    // The current tournament computes its results, has ended or expired: the loadout shown for it
    // is warned.
    void CheckBoostLoadOutForEndedTour(const std::string& tourId);

    TourServices m_services;
    std::mt19937 m_random;
    std::string m_userIdOverride;
    TourCatalogue m_catalogue;
    TourProgressHandler m_progressHandler;
    TourStateSchedule m_schedule;
    std::string m_currentTourId;
    bool m_rebuildPending = false;
    bool m_claimFlow = false;
    bool m_ticking = false;
    std::string m_lastNetworkWarningView;
    int64_t m_lastNetworkWarningTime = 0;
};

}  // namespace Tavo
