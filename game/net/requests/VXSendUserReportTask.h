#pragma once

// Posts the player's user report (rounds, scores, currency changes, spins,
// medals, tournament entries, replays) to the game server and applies the
// answer, which is the player's authoritative state: wallet, XP, high score,
// boosts, rare-gem inventory, daily-challenge stars, tournament score posts,
// quest progress and toasters.
//
// The default user's variant sends the report of the player before any login
// from that user's own saved data and applies only the rate-the-app switch.
//
// Every ending hides the full-screen loader and posts the sync state message
// (1 sent, 2 done, 3 failed or cancelled).

#include <cstdint>
#include <string>

#include "game/net/requests/VXRequestTask.h"

namespace Tavo {

// The finisher offer on show when the report goes out (state 3: no offer).
struct FinisherOfferInfo {
    static constexpr int kNoOffer = 3;
    int state = kNoOffer;
    std::string finisherId;
    int32_t costValue = 0;
    std::string costType;
};

// What a tournament entry of the reply costs the player, for the spend telemetry.
struct TourEntryCost {
    bool known = false;   // the catalogue knows the tournament
    bool joined = false;  // the tournament user has already joined it
    std::string joinCurrency;
    int64_t joinValue = 0;
    std::string retryCurrency;
    int64_t retryValue = 0;
};

// The player data, user report and connected-data manager behind one report.
class IUserReportSendHost {
public:
    static constexpr int kMessageUserReportState = 116;
    enum SyncState : int { Sent = 1, Finished = 2, Failed = 3 };

    virtual ~IUserReportSendHost() = default;

    // ---- the report ------------------------------------------------------------------
    virtual bool ReportNeedsFlush() const = 0;
    // The report's own query members; notConnected when the player is not logged in.
    virtual void WriteReportParams(RequestSpec& spec, bool notConnected) const = 0;
    // The body object (replays and the like).
    virtual StructuredData ReportPostData() const = 0;
    virtual std::string ReportTransactionId() const = 0;
    // Clears the reported entries, counts the report and makes a new transaction id.
    virtual void OnReportSent() = 0;
    virtual void SavePlayerData() = 0;
    // Ends a report the server refused for good (VXSendUserReportTask::IsRefusal): its entries
    // and its transaction go, the currency changes it carried are taken out of the balances, the
    // changes made after it was written stay for the next report under a new transaction id, and
    // the player data is saved.
    virtual void DropRefusedReport() = 0;
    // Writes the player's data, with the report's transaction and its changes, to the device and
    // waits until it is there: a report leaves only once a crash after it would send the same
    // transaction again, never an older one without its changes.
    virtual void KeepReportOnDevice() = 0;
    // The default user's variant loads that user's data before it sends.
    virtual void LoadDefaultUserReport() {}

    // ---- the manager and the application ---------------------------------------------
    // The manager's copy of the identity platform's id ("" when none).
    virtual std::string CachedIdentityId() const = 0;
    virtual bool IsThrottleEnabled(const std::string& name) const = 0;
    virtual bool SyncingOnLaunch() const = 0;
    virtual FinisherOfferInfo CurrentFinisherOffer() const = 0;
    // The user tracker's current user id.
    virtual std::string CurrentUserId() const = 0;
    virtual void HideFullScreenLoader() = 0;
    virtual void PostMessage(int messageId, int value) = 0;
    virtual void SetSpinReportFlag(bool on) = 0;

    // ---- the answer ----------------------------------------------------------------------
    // "coins", "currency1..3" of the reply set the balances.
    virtual void UpdateBalancesFromServer(const StructuredData& reply) = 0;
    virtual void ReadBoosts(const StructuredData& reply) = 0;
    virtual void SetXp(int64_t xp) = 0;
    virtual void SetHighScore(int64_t score) = 0;
    virtual void SetShowRateMyApp(bool show) = 0;
    // A fresh inventory from "$.inventory" (null when absent) becomes the player's.
    virtual void SetInventoryFromServer(const StructuredData::Node* inventory) = 0;
    virtual bool HasDailyChallenge() const = 0;
    // Keeps the larger of the stored and the given stars.
    virtual void RaiseMaxStarCats(int64_t stars) = 0;
    virtual void SetEventPageUrl(const std::string& url) = 0;
    virtual TourEntryCost TourCost(const std::string& tourId) const = 0;
    virtual void TrackCurrencyFlow(const std::string& currency, int64_t amount, const std::string& source,
                                   const std::string& item) = 0;
    // state 1 accepted, 2 rejected with the reason; leaderboard null when absent.
    virtual void SetTourScorePost(const std::string& tourId, int state, const std::string& reason,
                                  const StructuredData::Node* leaderboard) = 0;
    // Quest progress, toasters and boost progress that ride along on the reply.
    virtual void ReadSharedReplyParts(const StructuredData& reply) = 0;
};

class VXSendUserReportTask : public VXRequestTask {
public:
    static constexpr const char* kChannel = "VX_SEND_USER";
    static constexpr const char* kThrottleSaveGuestData = "enableSaveNCUserData";

    VXSendUserReportTask(INetworkServiceManager* networkService, std::shared_ptr<URLManager> urlManager,
                         IUserReportSendHost& host);

    // The user id of the player whose report this is, taken when the task is queued.
    void SetCapturedUserId(std::string userId) { mCapturedUserId = std::move(userId); }

    RequestSpec BuildRequest() const override;

    // Whether a reply header refuses the report for good: error 101 (the report does not hold,
    // such as coins beyond what its rounds can pay) or 100 (what it asks is not the player's to
    // have). Sent again under the same transaction it would be refused again and every later
    // round would wait behind it, so the transaction ends there: the report is dropped, the
    // support log tells it, and the next report goes with what the player did after it.
    // The player's state keeps the server's word as the truth: the refused coins, rounds, medals
    // and inventory changes are never told again, the refused currency changes leave the shown
    // balances at once (no coin the server never granted can be spent), and the next sync's
    // wallet and inventory (the next report's answer or a wallet request) replace the rest.
    // Any other answer (no network, an HTTP failure, an expired session, an upgrade, an error of
    // another code, a reply without a result) may pass: the report is kept and sent again under
    // its transaction.
    static bool IsRefusal(int headerResult);

    void SetStatus(int32_t status) override;
    // Ends only this task; other reports of the channel keep running.
    void CancelExternalExecution() override;
    void ServiceRequestCompleted(StructuredData& reply, uint64_t userValue) override;
    void ServiceRequestFailed(StructuredData& error, uint64_t userValue) override;
    void ServiceRequestCancelled(uint64_t userValue) override;

protected:
    VXSendUserReportTask(const char* channel, const char* debugName, INetworkServiceManager* networkService,
                         std::shared_ptr<URLManager> urlManager, IUserReportSendHost& host);
    void Send() override;
    IUserReportSendHost& Host() const { return mHost; }
    // "$.showRMA": a boolean, a non-zero integer, "true", or text with a non-zero leading number.
    void ApplyRateMyApp(const StructuredData& reply);

    // The end of a report whose reply header was not success: a refusal drops the report.
    void EndUnsuccessful(const StructuredData& reply, int headerResult);

private:
    void ApplyPlayerState(const StructuredData& reply);
    void ApplyTourLeaderboards(const StructuredData& reply);
    IUserReportSendHost& mHost;
    std::string mCapturedUserId;
};

class VXSendDefaultUserReportTask : public VXSendUserReportTask {
public:
    static constexpr const char* kChannel = "VX_DEFAULT_SEND_USER";

    VXSendDefaultUserReportTask(INetworkServiceManager* networkService, std::shared_ptr<URLManager> urlManager,
                                IUserReportSendHost& defaultUserHost);

    void ServiceRequestCompleted(StructuredData& reply, uint64_t userValue) override;

protected:
    void Send() override;
};

} // namespace Tavo
