#pragma once

// One tournament's leaderboard as seen by one tournament user: the entries (sorted by score after
// a load), the user's own entry, the entries tied with a neighbour, a load state (0 loaded,
// 1 request running, 2 nothing to show) and the state of the user's latest score post
// (0 requested, 1 none pending, 2 rejected with a reason). Every change of the load state or the
// entries sends message 117 with the tournament id. A list older than 300 s counts as stale.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/data/PlayerRecord.h"
#include "game/features/tournaments/TourController.h"

namespace Tavo {

class TourLeaderboard {
public:
    enum LoadState : int { kLoaded = 0, kLoading = 1, kNothingToShow = 2 };
    enum PostState : int { kPostRequested = 0, kNoPostPending = 1, kRejected = 2 };
    // A list loaded longer ago than this (on the call clock) is shown no more.
    static constexpr double kStaleAfterSeconds = 300.0;

    TourLeaderboard(TourController& controller, std::string userId, std::string tourId);

    const std::vector<std::unique_ptr<PlayerRecord>>& GetEntries() const { return m_entries; }
    size_t GetEntryCount() const { return m_entries.size(); }
    const PlayerRecord* GetOwnEntry() const { return m_own; }
    PlayerRecord* FindEntry(const std::string& userId);
    int GetRankOf(const std::string& userId) const;
    bool IsTied(const PlayerRecord* entry) const { return m_tied.count(entry) != 0; }
    const PlayerRecord* GetTiedNeighbour(const PlayerRecord* entry, bool below) const;

    int GetLoadState() const { return m_loadState; }
    double GetLastLoadTime() const { return m_lastLoadTime; }
    void SetLoadState(int state);
    void SetLoadFailed();
    void ClearEntries();
    void InvalidateIfStale();
    int GetScorePostState() const { return m_postState; }
    const std::string& GetRejectionReason() const { return m_reason; }
    void SetScorePostState(int state, const std::string& reason);
    bool IsAutoUpdate() const { return m_autoUpdate; }
    // On: the list is fetched again every progress call frequency from now on (each load renews
    // the wait); off: no more automatic fetches.
    void SetAutoUpdate(bool on);
    // The automatic fetch is due: on, and a whole progress call frequency since it was scheduled
    // (on the call clock).
    bool IsAutoRefreshDue() const;
    void ScheduleForAutoUpdate() { m_autoScheduledAt = m_controller.CallClock(); }

    // Replaces the entries by the reply's array (null: none).
    void ParseEntries(const StructuredData::Node* entries);
#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS
    // Process-wide tester switch (the main menu's cheats): while on, every list that holds the
    // player also gets two made-up players tied with the player at 160 points, one above on the
    // secondary score and one below, so that the tie-breaker popup and tooltip can be seen.
    static bool TieBreakerTestUsers();
    static void SetTieBreakerTestUsers(bool on);
#endif
    const std::string& GetUserId() const { return m_userId; }
    const std::string& GetTourId() const { return m_tourId; }

private:
#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS
    void AddTieBreakerTestUsers();
#endif
    TourController& m_controller;
    std::vector<std::unique_ptr<PlayerRecord>> m_entries;
    double m_lastLoadTime = 0;
    int m_recordedTourState = 1;
    std::string m_userId;
    std::string m_tourId;
    int m_loadState = kNothingToShow;
    int m_postState = kNoPostPending;
    std::string m_reason;
    bool m_autoUpdate = false;
    double m_autoScheduledAt = 0;
    PlayerRecord* m_own = nullptr;
    std::set<const PlayerRecord*> m_tied;
};

// Owns every leaderboard, keyed by user id and tournament id, and starts their fetches.
class TourLeaderboardController {
public:
    // Queues the leaderboard request; its reply comes back through OnLeaderboardReply, a
    // failure through OnLeaderboardFailed. False when it could not be queued.
    using Requester = std::function<bool(const std::string& userId, const std::string& tourId)>;

    explicit TourLeaderboardController(TourController& controller) : m_controller(controller) {}
    void SetRequester(Requester requester) { m_requester = std::move(requester); }

    TourLeaderboard& GetLeaderboard(const std::string& userId, const std::string& tourId);
    TourLeaderboard* GetCurrentTourLeaderboard();
    void Refresh(TourLeaderboard& leaderboard);
    // Clears a stale list and fetches it again when asked; returns the load state (2 with no
    // current tournament).
    int EnsureCurrentLoaded(bool fetchWhenEmpty);

    // Message 112: when the current tournament has ended, every leaderboard whose score was not
    // rejected stops its automatic refresh and fetches once more (unless a user report is still
    // queued, whose reply brings the list).
    void OnTourStateChanged(const std::string& tourId, bool userReportPending);
    // Once the user report that held back that fetch has gone, the lists its reply did not bring
    // are fetched (run each second).
    void RefreshAfterUserReport(bool userReportPending);
    // The automatic refresh, run once a second: message 119 and a fetch of each leaderboard that
    // asks for it and whose wait of a progress call frequency is over.
    void AutoRefreshTick();

    void OnLeaderboardReply(const std::string& userId, const std::string& tourId, const StructuredData::Node* entries);
    void OnLeaderboardFailed(const std::string& userId, const std::string& tourId);
    // The user report's "$.tour_leaderboards": each element's verdict and fresh list.
    void OnScoreVerdicts(const StructuredData& reply);
    // One tournament's verdict on the player's posted score, with the list the server answered
    // it with (null: the list shown stays).
    void ApplyScoreVerdict(const std::string& tourId, bool rejected, const std::string& reason,
                           const StructuredData::Node* entries);

private:
#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS
    void AddTieBreakerTestUsers();
#endif
    TourController& m_controller;
    Requester m_requester;
    std::map<std::string, std::unique_ptr<TourLeaderboard>> m_leaderboards;
    bool m_endRefreshHeld = false;
    double m_endedAt = 0;
};

}  // namespace Tavo
