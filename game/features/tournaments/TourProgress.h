#pragma once

// A tournament user's progress: in which tournaments the user took part, with standing, score,
// claimed flag and the server's status, and the record's sync state (0 never synced, 1 request
// in flight, 2 up to date, 3 last attempt failed; every change sends message 123 with the user
// id). The handler keeps one record per user id and decides when a refresh is due.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "game/features/tournaments/TourCatalogue.h"

namespace Tavo {

struct TourProgressInfo {
    enum Status : int { kUnknown = 0, kActive = 1, kComputingResults = 2, kInactive = 3 };
    std::string id;
    int standing = -1;  // 1-based, -1 until known
    int64_t score = -1;
    int leaderboardSize = 0;
    int previousStanding = -1;
    bool claimed = false;
    int status = kUnknown;
};

class TourProgressHandler;

class TourProgress {
public:
    enum SyncState : int { kNeverSynced = 0, kInFlight = 1, kUpToDate = 2, kFailed = 3 };
    // After a refresh was asked for, a failed or answered request is asked again this soon. A
    // record never synced is due at once, else once the server's call frequency has passed since
    // its last answer or failure (both on the call clock).
    static constexpr int64_t kRefreshRetrySeconds = 10;

    TourProgress(std::string userId, TourContext& context, const TourCatalogue& catalogue,
                 const TourProgressHandler& handler);

    const std::string& GetUserId() const { return m_userId; }
    int GetSyncState() const { return m_syncState; }
    void SetSyncState(int state);
    void RequestRefresh() { m_refreshWanted = true; }
    bool IsRefreshWanted() const { return m_refreshWanted; }
    bool IsRefreshDue() const;

    std::shared_ptr<TourProgressInfo> GetProgressInfo(const std::string& tourId) const;
    int GetStanding(const std::string& tourId) const;
    // The standing before the last `SetStanding` (a progress record read never moves it); -1
    // without one.
    int GetPreviousStanding(const std::string& tourId) const;
    bool IsRewardClaimed(const std::string& tourId) const;
    // Returns whether the claimed flag changed: a claim is recorded once.
    bool SetClaimed(const std::string& tourId, bool claimed);
    void SetScore(const std::string& tourId, int64_t score);
    void SetStanding(const std::string& tourId, int rank);

    // The "$.tournaments" array of a progress reply; false when it is missing. Moves the
    // catalogue's tournaments to ended or computing results as the server reports.
    bool Parse(const StructuredData::Node* tournaments, TourCatalogue& catalogue);

private:
    std::shared_ptr<TourProgressInfo> Entry(const std::string& tourId);
    void NotifyStanding(const std::string& tourId);

    int m_syncState = kNeverSynced;
    // On the call clock.
    double m_lastRequestTime = 0;
    double m_lastChangeTime = 0;
    bool m_refreshWanted = false;
    std::map<std::string, std::shared_ptr<TourProgressInfo>> m_entries;
    std::string m_userId;
    TourContext& m_context;
    const TourCatalogue& m_catalogue;
    const TourProgressHandler& m_handler;
};

class TourProgressHandler {
public:
    // Sends the progress request for a user; the reply comes back through ParseProgress, a
    // failure through MarkSyncFailed. False when it could not be queued.
    using ProgressRequester = std::function<bool(const std::string& userId)>;
    // The player's user report, as the progress request needs it: scores and claims still in it
    // would move the standing the request reads, so they go to the server first.
    struct ReportHooks {
        std::function<bool()> needsFlush;      // none is on its way and it holds data the server lacks
        std::function<bool()> configReceived;  // the client configuration came (a report needs it)
        std::function<void()> flush;           // queues it; the progress request waits for it
    };

    TourProgressHandler(TourContext& context, TourCatalogue& catalogue) : m_context(context), m_catalogue(catalogue) {}

    void SetRequester(ProgressRequester requester) { m_requester = std::move(requester); }
    void SetReportHooks(ReportHooks hooks) { m_report = std::move(hooks); }
    int64_t GetProgressCallFrequency() const { return m_progressCallFrequency; }
    void SetProgressCallFrequency(int64_t seconds) { m_progressCallFrequency = seconds; }
    void SetResetOnNextParse(bool reset) { m_resetOnNextParse = reset; }
    const std::string& GetPendingUserId() const { return m_pendingUserId; }

    std::shared_ptr<TourProgress> GetUserProgress(const std::string& userId);
    bool HasProgressRecord(const std::string& userId) const { return m_progress.count(userId) != 0; }
    bool HasJoinedTour(const std::string& userId, const std::string& tourId);
    void SetStanding(const std::string& userId, const std::string& tourId, int rank);
    void SetScore(const std::string& userId, const std::string& tourId, int64_t score);
    bool IsTourFinishedForUser(const std::string& userId, const std::string& tourId);
    bool HasUnclaimedReward(const std::string& userId) const;

    // Starts a sync unless one runs (then the record is marked failed) or, unforced, the
    // record is not due (then it counts as up to date).
    void SyncProgress(const std::string& userId, bool force, bool wantRefresh);
    // Applies a reply; the reply's "$.user_id" names the record. Returns the parse result.
    bool ParseProgress(const std::string& userId, const StructuredData* reply, std::string* replyUserId = nullptr);
    // The request ended: the record (or the "S"-prefixed one the server answered for) is up
    // to date, or failed.
    void OnSyncFinished(bool success);
    void MarkSyncFailed(const std::string& userId);

private:
    bool RewardWaiting(const TourInfo& tour, const TourProgress& progress, const TourProgressInfo& info) const;

    TourContext& m_context;
    TourCatalogue& m_catalogue;
    ProgressRequester m_requester;
    ReportHooks m_report;
    int64_t m_progressCallFrequency = 300;
    std::map<std::string, std::shared_ptr<TourProgress>> m_progress;
    std::string m_pendingUserId;
    bool m_resetOnNextParse = false;
};

}  // namespace Tavo
