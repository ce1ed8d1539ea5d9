/*
 * Implements the request task that listens for its own reply. A derived task builds a description
 * with BeginDescription, adds parameters, closes it with FinishDescription and passes it to
 * SendDescription. The default listener operations then turn the reply into a task status, so a
 * task must override the completion it expects or even a good reply ends it as an error.
 */
#include "game/net/NetworkRequestTask.h"

#include "game/net/NetLog.h"
#include "game/net/NetworkServiceManager.h"
#include "game/net/URLManager.h"

namespace Tavo {

NetworkRequestTask::NetworkRequestTask(const std::string& channel, INetworkServiceManager* networkService,
                                       std::shared_ptr<URLManager> urlManager)
    : mChannel(channel), mNetworkService(networkService), mUrlManager(std::move(urlManager))
{
}

// The manager was given a raw pointer to this task, so it must let go of the request before the
// task is gone. The id is not reset when a request ends, so AbandonRequest can also receive the id
// of a finished one.
NetworkRequestTask::~NetworkRequestTask()
{
    if (mNetworkService && mRequestId != -1) {
        mNetworkService->AbandonRequest(mRequestId);
    }
}

void NetworkRequestTask::CancelExternalExecution()
{
    NetLogInfo("CancelExternalExecution", FormatString("---------- Channel : %s", mChannel.c_str()));
    if (mNetworkService) {
        mNetworkService->CancelChannel(mChannel);
    }
}

void NetworkRequestTask::ServiceRequestValidated(StructuredData& reply, uint64_t userValue)
{
    NetLogError("ServiceRequestValidated", "IMPLEMENT IF EXPECTING VALIDATION IN : ");
    SetStatus(TASK_ERROR);
}

void NetworkRequestTask::ServiceRequestCompleted(StructuredData& reply, uint64_t userValue)
{
    NetLogError("ServiceRequestCompleted", FormatString("GETTING DATA IN %s", GetDebugName().c_str()));
    SetStatus(TASK_ERROR);
}

void NetworkRequestTask::ServiceRequestCompletedImage(std::unique_ptr<ImageLib::Image>& image, uint64_t userValue)
{
    NetLogError("ServiceRequestCompleted", FormatString("GETTING IMAGE IN %s", GetDebugName().c_str()));
    FailUnexpectedReply(userValue);
}

void NetworkRequestTask::ServiceRequestCompletedRaw(Buffer& body, uint64_t userValue)
{
    NetLogError("ServiceRequestCompleted", FormatString("GETTING BUFFER IN %s", GetDebugName().c_str()));
    FailUnexpectedReply(userValue);
}

void NetworkRequestTask::FailUnexpectedReply(uint64_t userValue)
{
    // Through the task's own failure path, so a task that holds a spend or a pending state for
    // its reply hears the one ending it waits for.
    StructuredData error;
    NetworkServiceManager::MakeErrorData(error, std::string(), kUnexpectedReplyErrorId);
    // A virtual call: a derived task's own failure handler runs, not just the default below.
    ServiceRequestFailed(error, userValue);
}

void NetworkRequestTask::ServiceRequestFailed(StructuredData& error, uint64_t userValue)
{
    const char* id = error.GetString("$.errorID", "");
    NetLogError("ServiceRequestFailed", FormatString("%s : %s", GetDebugName().c_str(), id ? id : ""));
    SetStatus(TASK_ERROR);
}

void NetworkRequestTask::ServiceRequestCancelled(uint64_t userValue)
{
    SetStatus(TASK_CANCELLED);
}

std::string NetworkRequestTask::GetServerUrl() const
{
    return mUrlManager ? mUrlManager->GetServerUrl() : std::string();
}

void NetworkRequestTask::BeginDescription(StructuredData& description, const std::string& path) const
{
    description.Clear();
    description.BeginObject();
    description.AddString("url", GetServerUrl().c_str());
    description.AddString("path", path.c_str());
    description.AddString("channel", mChannel.c_str());
    description.BeginObject("params");
}

void NetworkRequestTask::FinishDescription(StructuredData& description) const
{
    // Closes whatever is still open, normally "params" and then the root, so two rounds.
    while (description.GetOpenContainerCount() > 0) {
        description.EndObject();
    }
}

bool NetworkRequestTask::SendDescription(const StructuredData& description)
{
    // Without a manager no listener call can come, so the task ends itself here.
    if (!mNetworkService) {
        SetStatus(TASK_ERROR);
        return false;
    }
    // The id is stored only after SendRequest returns; a listener call made during it would still
    // see the previous id.
    mRequestId = mNetworkService->SendRequest(description, this, 0);
    return mRequestId != -1;
}

} // namespace Tavo
