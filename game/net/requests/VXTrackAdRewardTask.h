#pragma once

// Reports a watched rewarded video to the game server, which counts it
// against the player's daily cap. The usage counts of the reply apply whatever
// the outcome; a refused (capped) daily-spin reward shows the error popup, and
// a reward that cannot reach the server posts message 159. A report made under
// a transaction id sends it ("txn"): the server grants one report once however
// often it comes, and the host hears when the server answered it.

#include <string>

#include "game/net/requests/VXRequestTask.h"

namespace Tavo {

class IAdRewardHost {
public:
    static constexpr int kMessageAdRewardUnreachable = 159;

    virtual ~IAdRewardHost() = default;
    // "$.usage.dailySpin" ("boardId", "count") for the spin balance's ad cap.
    virtual void LoadSpinAdCap(const StructuredData::Node& usage) = 0;
    virtual void SetFreeCoinAdsWatched(int32_t count) = 0;
    virtual void TrackAdCapError(const std::string& boardId) = 0;
    virtual void TrackFreeSpinEarned() = 0;
    // The spin board's result popup: "EXTRA SPIN" or "Error!".
    virtual void ShowAdSpinResult(bool success) = 0;
    virtual void PostMessage(int messageId) = 0;
    // The server answered the report of this transaction (granted or refused): it need not go
    // again. Not called for a report that could not be sent, failed on its way or was cancelled.
    virtual void OnAdRewardAnswered(const std::string& transactionId) = 0;
};

class VXTrackAdRewardTask : public VXRequestTask {
public:
    static constexpr const char* kChannel = "VX_TRACK_ADREWARD";
    static constexpr const char* kDailySpin = "DAILYSPIN";
    static constexpr const char* kFreeCoins = "FREECOINS";

    VXTrackAdRewardTask(INetworkServiceManager* networkService, std::shared_ptr<URLManager> urlManager,
                        IAdRewardHost& host, std::string boardId, std::string placement,
                        std::string transactionId = {});

    RequestSpec BuildRequest() const override;

    void FailedToSend() override;
    void ServiceRequestCompleted(StructuredData& reply, uint64_t userValue) override;
    void ServiceRequestFailed(StructuredData& error, uint64_t userValue) override;
    void ServiceRequestCancelled(uint64_t userValue) override;

private:
    IAdRewardHost& mHost;
    std::string mBoardId;
    std::string mPlacement;
    std::string mTransactionId;
};

} // namespace Tavo
