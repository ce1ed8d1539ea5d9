#include "game/net/requests/TourDataTasks.h"

namespace Tavo {

namespace {

constexpr int kReplySuccess = 0;

// The social login's token or limited flag, without a "user_id" of its own.
void AddSocialLoginParams(RequestSpec& spec, const RequestIdentity& id)
{
    if (!id.loggedIn) return;
    if (id.limitedLogin) {
        spec.Add("limited_login", "1");
        return;
    }
    spec.Add("oauth_token", id.accessToken);
    spec.Add("expires", std::to_string(static_cast<int32_t>(id.tokenExpiry)));
}

} // namespace

VXGetTourLeaderboardTask::VXGetTourLeaderboardTask(INetworkServiceManager* networkService,
                                                   std::shared_ptr<URLManager> urlManager, ITourDataHost& host,
                                                   std::string userId, std::string tourId)
    : VXRequestTask("VX_TOUR_LEADERBOARD", "VXGetTourLeaderboardTask", "VXGetTourLeaderboardTask", networkService,
                    std::move(urlManager)),
      mHost(host),
      mUserId(std::move(userId)),
      mTourId(std::move(tourId))
{
}

RequestSpec VXGetTourLeaderboardTask::BuildRequest() const
{
    const RequestIdentity id = CurrentRequestIdentity();
    RequestSpec spec(GetChannel(), "kruspV2/getTournamentLeaderboard.php");
    spec.Add("user_id", mUserId);
    spec.Add("tour_id", mTourId);
    AddSocialLoginParams(spec, id);
    AddAppleIdParam(spec, id);
    AddSecondaryIdParams(spec, id);
    AddClientParams(spec, id);
    AddHardwareParams(spec, id);
    AddPlatformParam(spec);
    return spec;
}

void VXGetTourLeaderboardTask::SetStatus(int32_t newStatus)
{
    VXRequestTask::SetStatus(newStatus);
    if (newStatus == TASK_CANCELLED || newStatus == TASK_ERROR) mHost.SetTourLeaderboardFetchFailed(mUserId, mTourId);
}

void VXGetTourLeaderboardTask::FailedToSend()
{
    SetStatus(TASK_ERROR);
    Record("FailedToSend");
}

void VXGetTourLeaderboardTask::ServiceRequestFailed(StructuredData& error, uint64_t userValue)
{
    (void)error;
    (void)userValue;
    SetStatus(TASK_ERROR);
    Record("Failed");
}

void VXGetTourLeaderboardTask::ServiceRequestCancelled(uint64_t userValue)
{
    (void)userValue;
    SetStatus(TASK_CANCELLED);
    Record("CANCELLED");
}

void VXGetTourLeaderboardTask::ServiceRequestCompleted(StructuredData& reply, uint64_t userValue)
{
    (void)userValue;
    if (ReadHeader(reply) != kReplySuccess) {
        Record("ERROR");
        SetStatus(TASK_ERROR);
        return;
    }
    mHost.OnTourLeaderboardReceived(mUserId, mTourId, reply.GetArray("$.leaderboard"));
    SetStatus(TASK_DONE);
}

VXGetReplayDataTask::VXGetReplayDataTask(INetworkServiceManager* networkService, std::shared_ptr<URLManager> urlManager,
                                         ITourDataHost& host, std::string replayUserId, std::string tourId)
    : VXRequestTask("VX_GET_REPLAY_DATA", "VXGetReplayDataTask", "VXGetReplayDataTask", networkService,
                    std::move(urlManager)),
      mHost(host),
      mReplayUserId(std::move(replayUserId)),
      mTourId(std::move(tourId))
{
}

RequestSpec VXGetReplayDataTask::BuildRequest() const
{
    const RequestIdentity id = CurrentRequestIdentity();
    RequestSpec spec(GetChannel(), "kruspV2/getReplayData.php");
    if (id.loggedIn) spec.Add("user_id", id.userId);
    AddSocialLoginParams(spec, id);
    AddAppleIdParam(spec, id);
    spec.Add("replay_user_id", mReplayUserId);
    spec.Add("tour_id", mTourId);
    AddSecondaryIdParams(spec, id);
    AddClientParams(spec, id);
    AddHardwareParams(spec, id);
    AddPlatformParam(spec);
    return spec;
}

void VXGetReplayDataTask::FailedToSend()
{
    SetStatus(TASK_ERROR);
    Record("FailedToSend");
}

void VXGetReplayDataTask::ServiceRequestFailed(StructuredData& error, uint64_t userValue)
{
    (void)error;
    (void)userValue;
    Record("ServiceRequestFailed");
    SetStatus(TASK_ERROR);
}

void VXGetReplayDataTask::ServiceRequestCancelled(uint64_t userValue)
{
    (void)userValue;
    SetStatus(TASK_CANCELLED);
    Record("Cancelled");
}

void VXGetReplayDataTask::ServiceRequestCompleted(StructuredData& reply, uint64_t userValue)
{
    (void)userValue;
    if (ReadHeader(reply) != kReplySuccess) {
        SetStatus(TASK_ERROR);
        Record("RESPONSE_ERROR");
        return;
    }
    mHost.OnReplayDataReceived(mReplayUserId, mTourId, reply.Find("$.replay_data"));
    SetStatus(TASK_DONE);
}

} // namespace Tavo
