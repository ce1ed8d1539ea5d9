#include "game/net/requests/QuestTasks.h"

#include "game/net/ReplyHeader.h"

namespace Tavo {

VXGetVKQCatalogueAndProgressTask::VXGetVKQCatalogueAndProgressTask(INetworkServiceManager* networkService,
                                                                   std::shared_ptr<URLManager> urlManager,
                                                                   IQuestBoardHost& host)
    : VXRequestTask(kChannel, "VXGetVKQCatalogueAndProgressTask", "VXGetVKQCatalogueAndProgressTask", networkService,
                    std::move(urlManager)),
      mHost(host)
{
}

RequestSpec VXGetVKQCatalogueAndProgressTask::BuildRequest() const
{
    RequestIdentity id = CurrentRequestIdentity();
    // Under a full social login the quest server knows the player by its own id.
    const std::string questId = mHost.QuestPlayerId();
    if (id.loggedIn && !id.limitedLogin && !questId.empty())
        id.userId = questId;
    RequestSpec spec(kChannel, "kruspV2/getQuests.php");
    AddUserAuthParams(spec, id, LoginForm::UserOneWhenGuest);
    AddIdentityAndDeviceParams(spec, id);
    return spec;
}

void VXGetVKQCatalogueAndProgressTask::FailedToSend()
{
    if (GetStatus() != TASK_ERROR) {
        SetStatus(TASK_ERROR);
        mHost.SetFetchFailed();
    }
    Record("FailedToSend");
}

void VXGetVKQCatalogueAndProgressTask::ServiceRequestFailed(StructuredData& error, uint64_t userValue)
{
    (void)error;
    (void)userValue;
    mHost.SetFetchFailed();
    Record("ServiceRequestFailed");
    SetStatus(TASK_ERROR);
}

void VXGetVKQCatalogueAndProgressTask::ServiceRequestCancelled(uint64_t userValue)
{
    (void)userValue;
    mHost.SetIdle();
    SetStatus(TASK_CANCELLED);
    Record("Cancelled");
}

void VXGetVKQCatalogueAndProgressTask::ServiceRequestCompleted(StructuredData& reply, uint64_t userValue)
{
    (void)userValue;
    if (ReadHeader(reply) != RESPONSE_SUCCESS) {
        SetStatus(TASK_ERROR);
        mHost.SetFetchFailed();
        Record("RESPONSE_ERROR");
        return;
    }
    mHost.OnQuestDataFetched(reply);
    SetStatus(TASK_DONE);
}

VXResetHighScoreTask::VXResetHighScoreTask(INetworkServiceManager* networkService,
                                           std::shared_ptr<URLManager> urlManager, IHighScoreResetHost& host)
    : VXRequestTask(kChannel, "VXResetHighScoreTask", "", networkService, std::move(urlManager)),
      mHost(host)
{
}

RequestSpec VXResetHighScoreTask::BuildRequest() const
{
    const RequestIdentity id = CurrentRequestIdentity();
    RequestSpec spec(kChannel, "kruspV2/resetHighScore.php");
    AddUserAuthParams(spec, id, LoginForm::AlwaysWithoutExpiry);
    AddAppleIdParam(spec, id);
    AddSecondaryIdParams(spec, id);
    AddServicesProofParam(spec, id.secondaryId);
    AddClientParams(spec, id);
    AddPlatformParam(spec);
    return spec;
}

void VXResetHighScoreTask::ServiceRequestCompleted(StructuredData& reply, uint64_t userValue)
{
    (void)userValue;
    if (ReadHeader(reply) != RESPONSE_SUCCESS) {
        SetStatus(TASK_ERROR);
        return;
    }
    mHost.ResetUserTransientState();
    SetStatus(TASK_DONE);
}

} // namespace Tavo
