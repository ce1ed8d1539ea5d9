#include "game/net/IdentityUpgradeTask.h"

#include "game/net/NetAppServices.h"
#include "game/net/NetLog.h"
#include "game/net/ReplyHeader.h"
#include "game/net/RequestEnvironment.h"
#include "game/net/RequestParams.h"

namespace Tavo {

namespace {
int gCorvaneUpgradeState = 0;
}

int VXUpgradeCorvane::GetUpgradeState()
{
    return gCorvaneUpgradeState;
}

void VXUpgradeCorvane::ResetUpgradeStateForTesting()
{
    gCorvaneUpgradeState = 0;
}

VXUpgradeCorvane::VXUpgradeCorvane(INetworkServiceManager* networkService, std::shared_ptr<URLManager> urlManager,
                                   const std::string& oldSecondaryId, const std::string& secondaryId)
    : NetworkRequestTask(kChannel, networkService, std::move(urlManager)),
      mOldSecondaryId(oldSecondaryId),
      mSecondaryId(secondaryId)
{
}

void VXUpgradeCorvane::SetStatus(int32_t status)
{
    NetworkRequestTask::SetStatus(status);
    if (status == TASK_CANCELLED || status == TASK_ERROR) {
        int previous = gCorvaneUpgradeState;
        gCorvaneUpgradeState = 2;
        if (previous == 0) {
            GetNetAppServices().StartDefaultLaunchSequence();
        }
    }
}

void VXUpgradeCorvane::Send()
{
    StructuredData description;
    BeginDescription(description, kPath);
    RequestParams::UserAuthParams(description, RequestParams::UserAuthForm::WhenLoggedIn);
    RequestParams::AppleIdParam(description);
    description.AddString("secondary_id", mSecondaryId.c_str());
    description.AddString("old_secondary_id", mOldSecondaryId.c_str());
    description.AddString("device_id", GetRequestDeviceId().c_str());
    description.AddString("sell_id", GetNetAppServices().GetSellId().c_str());
    IRequestEnvironment* environment = GetRequestEnvironment();
    description.AddString("client_version", environment ? environment->GetClientVersionString().c_str() : "-1");
    description.EndObject();  // params
    description.AddString("trace", "VXUpgradeCorvaneTask");
    FinishDescription(description);
    SendDescription(description);
    SetCrashReportValue(kCrashKey, "Execute");
}

void VXUpgradeCorvane::ServiceRequestCompleted(StructuredData& reply, uint64_t userValue)
{
    if (VXReadResponseHeader(reply, GetDebugName()) != RESPONSE_SUCCESS) {
        SetStatus(TASK_ERROR);
        SetCrashReportValue(GetDebugName(), "ERROR");
        return;
    }
    const char* id = reply.GetString("$.corvaneId", "");
    std::string corvaneId = id ? id : "";
    INetAppServices& app = GetNetAppServices();
    app.RefreshCachedCorvaneId();
    if (corvaneId.empty()) {
        NetLogWarning("ServiceRequestCompleted", "upgrade reply without an id; the stored id is kept");
    } else if (IRequestEnvironment* environment = GetRequestEnvironment()) {
        environment->SetSecondaryId(corvaneId);
    }
    int previous = gCorvaneUpgradeState;
    gCorvaneUpgradeState = 1;
    if (app.IsDefaultUser() && previous == 0) {
        app.StartDefaultLaunchSequence();
    } else {
        app.StartReLaunchSequence();
    }
    SetStatus(TASK_DONE);
    SetCrashReportValue(GetDebugName(), "DONE");
}

} // namespace Tavo
