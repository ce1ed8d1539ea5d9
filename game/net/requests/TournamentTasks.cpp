#include "game/net/requests/TournamentTasks.h"

#include "game/net/ReplyHeader.h"

namespace Tavo {

void AddTournamentLoginParams(RequestSpec& spec, const RequestIdentity& id, const std::string& tournamentUserId)
{
    if (id.loggedIn && !id.limitedLogin) {
        RequestIdentity tournament = id;
        tournament.userId = tournamentUserId;
        AddUserAuthParams(spec, tournament, LoginForm::UserOneWhenGuest);
        return;
    }
    AddUserAuthParams(spec, id, LoginForm::UserOneWhenGuest);
}

VXGetToursTask::VXGetToursTask(INetworkServiceManager* networkService, std::shared_ptr<URLManager> urlManager,
                               ITournamentHost& host)
    : VXRequestTask("VX_GET_TOURS_CONFIG", "VXGetToursTask", "VXGetToursTask", networkService, std::move(urlManager)),
      mHost(host)
{
}

RequestSpec VXGetToursTask::BuildRequest() const
{
    const RequestIdentity id = CurrentRequestIdentity();
    RequestSpec spec(GetChannel(), "kruspV2/getAllTournaments.php");
    AddTournamentLoginParams(spec, id, mHost.TournamentUserId());
    AddIdentityAndDeviceParams(spec, id);
    return spec;
}

void VXGetToursTask::Fail(int status, const char* step)
{
    SetStatus(status);
    mHost.SetCatalogueFetchFailed();
    Record(step);
}

void VXGetToursTask::FailedToSend()
{
    Fail(TASK_ERROR, "FailedToSend");
}

void VXGetToursTask::ServiceRequestFailed(StructuredData& error, uint64_t userValue)
{
    (void)error;
    (void)userValue;
    Fail(TASK_ERROR, "ServiceRequestFailed");
}

void VXGetToursTask::ServiceRequestCancelled(uint64_t userValue)
{
    (void)userValue;
    Fail(TASK_CANCELLED, "Cancelled");
}

void VXGetToursTask::ServiceRequestCompleted(StructuredData& reply, uint64_t userValue)
{
    (void)userValue;
    TourCatalogueReply catalogue;
    if (!TournamentReplies::ReadCatalogue(reply, ReadHeader(reply), catalogue)) {
        Fail(TASK_ERROR, "ResponseParsingFailed");
        return;
    }
    mHost.OnToursReplyRead(reply);
    mHost.OnToursReceived(catalogue);
    SetStatus(TASK_DONE);
}

VXRefreshTourProgressTask::VXRefreshTourProgressTask(INetworkServiceManager* networkService,
                                                     std::shared_ptr<URLManager> urlManager, ITournamentHost& host,
                                                     std::string tourUserId)
    : VXRequestTask("VX_REFRESH_TOUR_PROGRESS", "VXRefreshTourProgressTask", "VXRefreshTourProgressTask",
                    networkService, std::move(urlManager)),
      mHost(host),
      mTourUserId(std::move(tourUserId))
{
}

RequestSpec VXRefreshTourProgressTask::BuildRequest() const
{
    const RequestIdentity id = CurrentRequestIdentity();
    RequestSpec spec(GetChannel(), "kruspV2/getTournamentProgress.php");
    AddTournamentLoginParams(spec, id, mHost.TournamentUserId());
    AddAppleIdParam(spec, id);
    AddSecondaryIdParams(spec, id);
    AddClientParams(spec, id);
    AddHardwareParams(spec, id);
    spec.Add("tourUserId", mTourUserId);
    AddPlatformParam(spec);
    return spec;
}

void VXRefreshTourProgressTask::Fail(int status, const char* step)
{
    SetStatus(status);
    mHost.SetProgressFetchFailed(mTourUserId);
    Record(step);
}

void VXRefreshTourProgressTask::FailedToSend()
{
    Fail(TASK_ERROR, "FailedToSend");
}

void VXRefreshTourProgressTask::ServiceRequestFailed(StructuredData& error, uint64_t userValue)
{
    (void)error;
    (void)userValue;
    Fail(TASK_ERROR, "ServiceRequestFailed");
}

void VXRefreshTourProgressTask::ServiceRequestCancelled(uint64_t userValue)
{
    (void)userValue;
    Fail(TASK_CANCELLED, "Cancelled");
}

void VXRefreshTourProgressTask::ServiceRequestCompleted(StructuredData& reply, uint64_t userValue)
{
    (void)userValue;
    TourProgressReply progress;
    if (TournamentReplies::ReadProgress(reply, ReadHeader(reply), mTourUserId, progress)) {
        mHost.OnProgressReplyRead(mTourUserId, reply);
        mHost.OnProgressReceived(progress);
        SetStatus(TASK_DONE);
    } else {
        Fail(TASK_ERROR, "ResponseParsingFailed");
    }
    mHost.ReadSharedReplyParts(reply);
}

} // namespace Tavo
