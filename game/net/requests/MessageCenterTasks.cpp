#include "game/net/requests/MessageCenterTasks.h"

#include "TavoAppFramework/reflection/json/JsonWriter.h"
#include "game/net/ReplyHeader.h"

namespace Tavo {

VXGetMessageCenterConfig::VXGetMessageCenterConfig(INetworkServiceManager* networkService,
                                                   std::shared_ptr<URLManager> urlManager, IMessageCenterHost& host)
    : VXRequestTask("MESSAGECENTER_CONFIG", "GetMessageCenterConfig", "VXGetMessageCenterConfig", networkService,
                    std::move(urlManager)),
      mHost(host)
{
}

RequestSpec VXGetMessageCenterConfig::BuildRequest() const
{
    RequestIdentity id = CurrentRequestIdentity();
    RequestSpec spec(GetChannel(), StandAloneOrUniversal(id, "getMessageCenterList.php"));
    AddUserAuthParams(spec, id);
    AddAppleIdParam(spec, id);
    if (mHost.IsServerSwitchOn("enableSaveNCUserData")) {
        id.secondaryId = mHost.CachedCorvaneId();
        AddSecondaryIdParams(spec, id);
    }
    AddClientParams(spec, id);
    return spec;
}

void VXGetMessageCenterConfig::Send()
{
    if (!mHost.IsServerSwitchOn("enableMessageCenter")) {
        SetStatus(TASK_DONE);
        return;
    }
    if (mHost.IsServerSwitchOn("enableSaveNCUserData"))
        mHost.SetSecondaryIdPresent(!mHost.CachedCorvaneId().empty());
    VXRequestTask::Send();
}

void VXGetMessageCenterConfig::FailedToSend()
{
    SetStatus(TASK_ERROR);
    Record("FAILED");
    mHost.PostMessage(IMessageCenterHost::kMessageListFailed);
}

void VXGetMessageCenterConfig::ServiceRequestCompleted(StructuredData& reply, uint64_t userValue)
{
    (void)userValue;
    if (ReadHeader(reply) != RESPONSE_SUCCESS) {
        SetStatus(TASK_ERROR);
        Record("ERROR");
        mHost.PostMessage(IMessageCenterHost::kMessageListFailed);
        return;
    }
    mHost.PostMessage(IMessageCenterHost::kMessageListReceived);
    mHost.ReadMessageLists(reply);
    SetStatus(TASK_DONE);
    Record("DONE");
}

void VXGetMessageCenterConfig::ServiceRequestFailed(StructuredData& error, uint64_t userValue)
{
    (void)error;
    (void)userValue;
    mHost.PostMessage(IMessageCenterHost::kMessageListFailed);
    SetStatus(TASK_ERROR);
    Record("ERROR");
}

void VXGetMessageCenterConfig::ServiceRequestCancelled(uint64_t userValue)
{
    (void)userValue;
    SetStatus(TASK_CANCELLED);
    Record("CANCELED");
}

VXClearMessageCenterMsgsTask::VXClearMessageCenterMsgsTask(INetworkServiceManager* networkService,
                                                           std::shared_ptr<URLManager> urlManager,
                                                           IMessageCenterHost& host, int32_t tabId)
    : VXRequestTask("VX_CLEAR_MESSAGECENTER_MSGS", "GetMessageCenterConfig", "VXClearMessageCenterMsgsTask",
                    networkService, std::move(urlManager)),
      mHost(host),
      mTabId(tabId)
{
}

std::string VXClearMessageCenterMsgsTask::RemoveAllText(const std::vector<std::string>& ids)
{
    StructuredData document;
    document.BeginObject();
    document.BeginArray("msgIds");
    for (const auto& id : ids)
        document.AddString(nullptr, id.c_str());
    document.EndArray();
    document.EndObject();
    std::string text;
    JsonWriter().WriteToString(text, document.GetRoot());
    return text;
}

RequestSpec VXClearMessageCenterMsgsTask::BuildRequest() const
{
    const RequestIdentity id = CurrentRequestIdentity();
    RequestSpec spec(GetChannel(), StandAloneOrUniversal(id, "ClearMessages.php"));
    AddUserAuthParams(spec, id);
    AddAppleIdParam(spec, id);
    AddClientParams(spec, id);
    spec.Add("removeAll", RemoveAllText(mHost.MessageIdsOfTab(mTabId)));
    AddSecondaryIdParams(spec, id);
    AddServicesProofParam(spec, id.secondaryId);
    return spec;
}

void VXClearMessageCenterMsgsTask::Fail(int status, const char* step)
{
    SetStatus(status);
    Record(step);
    mHost.OnClearMessagesFailed();
}

void VXClearMessageCenterMsgsTask::FailedToSend()
{
    Fail(TASK_ERROR, "FAILED");
}

void VXClearMessageCenterMsgsTask::ServiceRequestCompleted(StructuredData& reply, uint64_t userValue)
{
    (void)userValue;
    // A refusal ends as a failure, and the message center hears of it.
    if (std::string(reply.GetString("$.result", "fail")) != "success") {
        Fail(TASK_ERROR, "ERROR");
        return;
    }
    mHost.OnClearMessagesSucceeded(reply);
    SetStatus(TASK_DONE);
    Record("DONE");
}

void VXClearMessageCenterMsgsTask::ServiceRequestFailed(StructuredData& error, uint64_t userValue)
{
    (void)error;
    (void)userValue;
    Fail(TASK_ERROR, "ERROR");
}

void VXClearMessageCenterMsgsTask::ServiceRequestCancelled(uint64_t userValue)
{
    (void)userValue;
    Fail(TASK_CANCELLED, "CANCELED");
}

} // namespace Tavo
