/*
 * Sends one request for the server's time and turns its outcome into a task status and, on
 * success, a new value for the application's clock. Send builds the description and hands it over;
 * the service callbacks then settle the task as done, failed or cancelled. Every outcome but
 * success also writes a crash-report value under the debug name.
 */
#include "game/net/ServerTimeTask.h"

#include "game/net/NetAppServices.h"
#include "game/net/ReplyHeader.h"
#include "game/net/RequestEnvironment.h"
#include "game/net/RequestSpec.h"

namespace Tavo {

VXGetCurrentServerTimeTask::VXGetCurrentServerTimeTask(INetworkServiceManager* networkService,
                                                       std::shared_ptr<URLManager> urlManager)
    : NetworkRequestTask(kChannel, networkService, std::move(urlManager))
{
}

// ConnectedDataTaskSequence::Abort also calls this on children it ends with TASK_ERROR, so the
// status may already be an error; the check avoids setting it twice.
void VXGetCurrentServerTimeTask::FailedToSend()
{
    if (GetStatus() != TASK_ERROR) {
        SetStatus(TASK_ERROR);
    }
    SetCrashReportValue(GetDebugName(), "FailedToSend");
}

void VXGetCurrentServerTimeTask::Send()
{
    const RequestIdentity id = CurrentRequestIdentity();
    RequestSpec spec(kChannel, kPath);
    AddClientParams(spec, id);
    AddHardwareParams(spec, id);
    AddPlatformParam(spec);
    SendDescription(spec.ToDescription(GetServerUrl()));
    SetCrashReportValue(GetDebugName(), "Execute");
}

void VXGetCurrentServerTimeTask::ServiceRequestCompleted(StructuredData& reply, uint64_t userValue)
{
    // The header is checked before the body is used, so a refused reply leaves the clock
    // untouched.
    if (VXReadResponseHeader(reply, GetDebugName()) != RESPONSE_SUCCESS) {
        SetStatus(TASK_ERROR);
        SetCrashReportValue(GetDebugName(), "RESPONSE_ERROR");
        return;
    }
    INetAppServices& app = GetNetAppServices();
    // A missing or non-int64 time does not fail the task: the application's own server time is
    // written back, cut to whole seconds (1500.7 becomes 1500).
    const StructuredData::Node* time = reply.Find("$.currentServerTime");
    int64_t seconds = time && time->IsInt64() ? time->GetInt64Value()
                                              : static_cast<int64_t>(app.GetCurrentServerTime());
    app.SetCurrentServerTime(static_cast<double>(seconds));
    SetStatus(TASK_DONE);
}

void VXGetCurrentServerTimeTask::ServiceRequestFailed(StructuredData& error, uint64_t userValue)
{
    SetCrashReportValue(GetDebugName(), "ServiceRequestFailed");
    SetStatus(TASK_ERROR);
}

void VXGetCurrentServerTimeTask::ServiceRequestCancelled(uint64_t userValue)
{
    SetStatus(TASK_CANCELLED);
    SetCrashReportValue(GetDebugName(), "Cancelled");
}

} // namespace Tavo
