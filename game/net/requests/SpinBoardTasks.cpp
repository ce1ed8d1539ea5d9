#include "game/net/requests/SpinBoardTasks.h"

#include "game/net/ReplyHeader.h"
#include "game/net/RequestEnvironment.h"

namespace Tavo {

VXGetSpinBoardsTask::VXGetSpinBoardsTask(INetworkServiceManager* networkService, std::shared_ptr<URLManager> urlManager,
                                         ISpinBoardHost& host)
    : VXRequestTask(kChannel, "VXGetSpinBoardsTask", "VXGetSpinBoardsTask", networkService, std::move(urlManager)),
      mHost(host)
{
}

RequestSpec VXGetSpinBoardsTask::BuildRequest() const
{
    const RequestIdentity id = CurrentRequestIdentity();
    RequestSpec spec(kChannel, "kruspV2/getSpinBoards.php");
    AddUserAuthParams(spec, id);
    AddAppleIdParam(spec, id);
    AddSecondaryIdParams(spec, id);
    AddClientParams(spec, id);
    AddPlatformParam(spec);
    return spec;
}

void VXGetSpinBoardsTask::FailedToSend()
{
    SetStatus(TASK_ERROR);
    mHost.SetSpinBoardsFetchFailed();
    Record("FailedToSend");
}

void VXGetSpinBoardsTask::ServiceRequestCompleted(StructuredData& reply, uint64_t userValue)
{
    (void)userValue;
    if (mHost.OnSpinBoardsReply(reply)) {
        Record("DONE");
        SetStatus(TASK_DONE);
    } else {
        SetStatus(TASK_ERROR);
        Record("ResponseParsingFailed");
    }
}

void VXGetSpinBoardsTask::ServiceRequestFailed(StructuredData& error, uint64_t userValue)
{
    (void)error;
    (void)userValue;
    mHost.SetSpinBoardsFetchFailed();
    Record("ServiceRequestFailed");
    SetStatus(TASK_ERROR);
}

void VXGetSpinBoardsTask::ServiceRequestCancelled(uint64_t userValue)
{
    (void)userValue;
    SetStatus(TASK_CANCELLED);
    mHost.SetSpinBoardsFetchFailed();
    Record("Cancelled");
}

VXClaimSpinBoardRewardTask::VXClaimSpinBoardRewardTask(INetworkServiceManager* networkService,
                                                       std::shared_ptr<URLManager> urlManager, ISpinBoardHost& host,
                                                       SpinClaimArgs claim)
    : VXRequestTask(kChannel, "VXClaimSpinBoardRewardTask", "VXClaimSpinBoardReward", networkService,
                    std::move(urlManager)),
      mHost(host),
      mClaim(std::move(claim))
{
    SetBlocking(true);
}

RequestSpec VXClaimSpinBoardRewardTask::BuildRequest() const
{
    return BuildSpinClaimRequest(CurrentRequestIdentity(), mClaim, CurrentRequestSalts());
}

void VXClaimSpinBoardRewardTask::Tell(const StructuredData* reply, bool headerAccepted)
{
    if (mTold) return;
    mTold = true;
    mHost.OnClaimReply(reply, headerAccepted);
}

void VXClaimSpinBoardRewardTask::FailedToSend()
{
    SetStatus(TASK_ERROR);
    Tell(nullptr, false);
    Record("FailedToSend");
}

void VXClaimSpinBoardRewardTask::ServiceRequestCompleted(StructuredData& reply, uint64_t userValue)
{
    (void)userValue;
    if (ReadHeader(reply) != RESPONSE_SUCCESS) {
        Record("ResponseParsingFailed");
        Tell(&reply, false);
        SetStatus(TASK_ERROR);
        return;
    }
    Record("DONE");
    Tell(&reply, true);
    mHost.ReadSharedClaimReplyParts(reply);
    SetStatus(TASK_DONE);
}

void VXClaimSpinBoardRewardTask::ServiceRequestFailed(StructuredData& error, uint64_t userValue)
{
    (void)userValue;
    Tell(&error, false);
    Record("ServiceRequestFailed");
    SetStatus(TASK_ERROR);
}

void VXClaimSpinBoardRewardTask::ServiceRequestCancelled(uint64_t userValue)
{
    (void)userValue;
    SetStatus(TASK_CANCELLED);
    SetCrashReportValue("VXClaimSpinBoardRewardTask", "Cancelled");
    // A claim that was cancelled with its channel was never answered: the handler learns it,
    // so a later claim is not refused as "one is running".
    Tell(nullptr, false);
}

VXStartSpinBoardFTUETask::VXStartSpinBoardFTUETask(INetworkServiceManager* networkService,
                                                   std::shared_ptr<URLManager> urlManager, ISpinBoardHost& host,
                                                   std::string boardId)
    : VXRequestTask(kChannel, "VXStartSpinBoardFTUETask", "VXStartSpinBoardFTUETask", networkService,
                    std::move(urlManager)),
      mHost(host),
      mBoardId(std::move(boardId))
{
    SetBlocking(true);
}

RequestSpec VXStartSpinBoardFTUETask::BuildRequest() const
{
    const RequestIdentity id = CurrentRequestIdentity();
    RequestSpec spec(kChannel, "kruspV2/startSpinFtue.php");
    AddUserAuthParams(spec, id);
    AddAppleIdParam(spec, id);
    AddSecondaryIdParams(spec, id);
    AddServicesProofParam(spec, id.secondaryId);
    AddClientParams(spec, id);
    spec.Add("boardId", mBoardId);
    AddPlatformParam(spec);
    return spec;
}

void VXStartSpinBoardFTUETask::FailedToSend()
{
    SetStatus(TASK_ERROR);
    Record("FailedToSend");
    mHost.ClearTutorialSpins();
}

void VXStartSpinBoardFTUETask::ServiceRequestCompleted(StructuredData& reply, uint64_t userValue)
{
    (void)userValue;
    const bool accepted = ReadHeader(reply) == RESPONSE_SUCCESS;
    mHost.ClearTutorialSpins();
    if (!accepted) {
        Record("ResponseParsingFailed");
        SetStatus(TASK_ERROR);
        return;
    }
    Record("DONE");
    SetStatus(TASK_DONE);
    const char* statusText = reply.GetString("$.status", "");
    const std::string status = statusText ? statusText : "";
    if (status == "FTUE_BOARD_STARTED" || status == "FTUE_BOARD_ALREADY_EXISTS") {
        const StructuredData::Node* spins = reply.Find("$.spins");
        const int64_t value = spins && spins->IsInt64() ? spins->GetInt64Value() : 0;
        mHost.OnTutorialBoardStarted(reply.GetObject("$.dailySpin.progress"), spins && spins->IsInt64() ? &value : nullptr);
        return;
    }
    std::string user = CurrentRequestIdentity().userId;
    if (user == RequestIdentity::kDefaultUserId) user.clear();
    SetCrashReportValue("SpinBoardError_FTUETaskFailed", user + "_" + status + "_" + mBoardId);
}

void VXStartSpinBoardFTUETask::ServiceRequestFailed(StructuredData& error, uint64_t userValue)
{
    (void)error;
    (void)userValue;
    Record("ServiceRequestFailed");
    SetStatus(TASK_ERROR);
    mHost.ClearTutorialSpins();
}

void VXStartSpinBoardFTUETask::ServiceRequestCancelled(uint64_t userValue)
{
    (void)userValue;
    SetStatus(TASK_CANCELLED);
    Record("Cancelled");
    mHost.ClearTutorialSpins();
}

} // namespace Tavo
