#include "game/net/IdentityUpgradeTask.h"

#include "game/net/NetAppServices.h"
#include "game/net/NetLog.h"
#include "game/net/ReplyHeader.h"
#include "game/net/RequestEnvironment.h"
#include "game/net/RequestSpec.h"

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
        // A cancel comes from whoever stopped the tasks (the run ending, the account reset), and
        // that one decides what runs next: the launch it held up is gone with it.
        if (previous == 0 && status == TASK_ERROR) {
            GetNetAppServices().StartDefaultLaunchSequence();
        }
    }
}

void VXUpgradeCorvane::Send()
{
    const RequestIdentity id = CurrentRequestIdentity();
    RequestSpec spec(kChannel, kPath);
    AddUserAuthParams(spec, id, LoginForm::OnlyWhenLoggedIn);
    AddAppleIdParam(spec, id);
    spec.Add("secondary_id", mSecondaryId);
    spec.Add("old_secondary_id", mOldSecondaryId);
    spec.Add("device_id", id.deviceId);
    spec.Add("sell_id", GetNetAppServices().GetSellId());
    spec.Add("client_version", id.clientVersion);
    const IRequestEnvironment* environment = GetRequestEnvironment();
    const bool proofHeld = environment != nullptr && environment->HoldsServicesProof(mSecondaryId);
    spec.AddBool("servicesProofHeld", proofHeld);
    // Only a device without its secret shows the key it asks for one with (in the body).
    if (const std::string key = proofHeld || environment == nullptr ? std::string() : environment->ServicesProofKey();
        !key.empty())
        spec.Add("servicesProofKey", key);
    spec.SetTrace("VXUpgradeCorvaneTask");
    SendDescription(spec.ToDescription(GetServerUrl()));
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
        // The server binds the player to this device here and gives it the secret its
        // central-services requests prove the player with: again only to this install's key until
        // one was shown, never once one was.
        if (const std::string proof = reply.GetString("$.servicesProof", ""); !proof.empty())
            environment->KeepServicesProof(corvaneId, proof);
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

void VXUpgradeCorvane::ServiceRequestCompletedImage(std::unique_ptr<ImageLib::Image>& image, uint64_t userValue)
{
    NetLogWarning("ServiceRequestCompleted", "Got back an image when asking to upgrade corvaneid.");
    SetStatus(TASK_ERROR);
    SetCrashReportValue(GetDebugName(), "ERROR");
}

void VXUpgradeCorvane::ServiceRequestCompletedRaw(Buffer& body, uint64_t userValue)
{
    NetLogWarning("ServiceRequestCompleted", "Got back a raw buffer when asking to upgrade corvaneid.");
    SetStatus(TASK_ERROR);
    SetCrashReportValue(GetDebugName(), "ERROR");
}

void VXUpgradeCorvane::ServiceRequestFailed(StructuredData& error, uint64_t userValue)
{
    NetLogWarning("ServiceRequestFailed", "Failed to upgrade corvaneid");
    SetStatus(TASK_ERROR);
    SetCrashReportValue(GetDebugName(), "ERROR");
}

void VXUpgradeCorvane::ServiceRequestCancelled(uint64_t userValue)
{
    SetStatus(TASK_CANCELLED);
    SetCrashReportValue(GetDebugName(), "CANCELLED");
}

void VXUpgradeCorvane::FailedToSend()
{
    SetStatus(TASK_ERROR);
    SetCrashReportValue(GetDebugName(), "ERROR");
}

} // namespace Tavo
