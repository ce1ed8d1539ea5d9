#pragma once

// The tournament leaderboard and replay requests. Both read the reply header first: an error
// reply is never handed on as data. The tasks do not interpret what they receive: the
// leaderboard array and the replay tree go to the host, which owns their formats and checks the
// replay before anything plays it.

#include <string>

#include "game/net/requests/VXRequestTask.h"

namespace Tavo {

class ITourDataHost {
public:
    virtual ~ITourDataHost() = default;
    // The "$.leaderboard" array of (userId, tourId)'s leaderboard (null when absent).
    virtual void OnTourLeaderboardReceived(const std::string& userId, const std::string& tourId,
                                           const StructuredData::Node* entries) = 0;
    virtual void SetTourLeaderboardFetchFailed(const std::string& userId, const std::string& tourId) = 0;
    // The "$.replay_data" tree of replayUserId's entry (null when absent); an empty tourId
    // names the weekly leaderboard.
    virtual void OnReplayDataReceived(const std::string& replayUserId, const std::string& tourId,
                                      const StructuredData::Node* replayData) = 0;
};

class VXGetTourLeaderboardTask : public VXRequestTask {
public:
    VXGetTourLeaderboardTask(INetworkServiceManager* networkService, std::shared_ptr<URLManager> urlManager,
                             ITourDataHost& host, std::string userId, std::string tourId);
    RequestSpec BuildRequest() const override;
    // An error or a cancellation always reaches the leaderboard.
    void SetStatus(int32_t newStatus) override;
    void FailedToSend() override;
    void ServiceRequestCompleted(StructuredData& reply, uint64_t userValue) override;
    void ServiceRequestFailed(StructuredData& error, uint64_t userValue) override;
    void ServiceRequestCancelled(uint64_t userValue) override;

private:
    ITourDataHost& mHost;
    std::string mUserId;
    std::string mTourId;
};

class VXGetReplayDataTask : public VXRequestTask {
public:
    VXGetReplayDataTask(INetworkServiceManager* networkService, std::shared_ptr<URLManager> urlManager,
                        ITourDataHost& host, std::string replayUserId, std::string tourId);
    RequestSpec BuildRequest() const override;
    void FailedToSend() override;
    void ServiceRequestCompleted(StructuredData& reply, uint64_t userValue) override;
    void ServiceRequestFailed(StructuredData& error, uint64_t userValue) override;
    void ServiceRequestCancelled(uint64_t userValue) override;

private:
    ITourDataHost& mHost;
    std::string mReplayUserId;
    std::string mTourId;
};

} // namespace Tavo
