/*
 * Sends the deletion request and handles its outcome in one of two callbacks. Send raises the
 * full-screen loader, and both callbacks take it down on every path. Local data is touched only
 * after the reply header reads as success; a refused or failed request sets TASK_ERROR and wipes
 * nothing.
 */
#include "game/net/AccountDeletionTask.h"

#include "TavoAppFramework/core/FormatString.h"
#include "game/net/NetAppServices.h"
#include "game/net/ReplyHeader.h"
#include "game/net/RequestEnvironment.h"
#include "game/net/RequestParams.h"
#include "game/net/RequestSpec.h"

namespace Tavo {

VXDeleteMyAccount::VXDeleteMyAccount(INetworkServiceManager* networkService, std::shared_ptr<URLManager> urlManager)
    : NetworkRequestTask(kChannel, networkService, std::move(urlManager))
{
}

// The pairs are told apart by position, so the empty ones keep the Apple, device, user and session
// ids in their places. Without a request environment, the Apple and user ids go out as empty text.
void VXDeleteMyAccount::TrackEvent(int eventId, const std::string& firstSlot) const
{
    IRequestEnvironment* environment = GetRequestEnvironment();
    std::string appleId = environment ? environment->GetAppleId() : std::string();
    std::string userId = environment ? environment->GetUserId() : std::string();
    GetNetAppServices().TrackCustomEvent(
        eventId, {{15, firstSlot}, {15, ""}, {0, ""}, {0, ""}, {0, ""}, {0, ""}, {15, appleId},
                  {15, GetRequestDeviceId()}, {15, userId}, {15, GetNetAppServices().GetSessionId()}});
}

void VXDeleteMyAccount::Send()
{
    // One identity snapshot feeds the auth, device, proof and checksum parameters, so all of them
    // describe the same user.
    const RequestIdentity id = CurrentRequestIdentity();
    RequestSpec spec(kChannel, kPath);
    AddUserAuthParams(spec, id, LoginForm::UserOneWhenGuest);
    AddIdentityAndDeviceParams(spec, id);
    AddServicesProofParam(spec, id.secondaryId);
    AddRequestChecksumParam(spec, id, CurrentRequestSalts());
    SendDescription(spec.ToDescription(GetServerUrl()));
    GetNetAppServices().ShowFullScreenLoader("Account Deletion");
    TrackEvent(kEventSent, FormatString("%ld", static_cast<long>(GetNetAppServices().GetCurrentServerTime())));
}

std::string VXDeleteMyAccount::ReadDeletionTimestamp(const StructuredData& reply)
{
    const StructuredData::Node* node = reply.Find("$.deletionTimestamp");
    // The pointer is tested too, because building a std::string from null is undefined; a string
    // node without text falls through to the default. An integer 1700000000 comes back as
    // "1700000000".
    if (node && node->IsString() && node->GetStringValue()) {
        return node->GetStringValue();
    }
    if (node && node->IsInt64()) {
        return std::to_string(node->GetInt64Value());
    }
    return kDefaultDeletionTimestamp;
}

void VXDeleteMyAccount::ServiceRequestCompleted(StructuredData& reply, uint64_t userValue)
{
    INetAppServices& app = GetNetAppServices();
    if (VXReadResponseHeader(reply, GetDebugName()) != RESPONSE_SUCCESS) {
        app.SetTapFlag(false);
        app.HideFullScreenLoader();
        SetStatus(TASK_ERROR);
        return;
    }
    // The reset must come before the timestamp is written, or it could wipe the new entry.
    app.ResetRegistry();
    std::string timestamp = ReadDeletionTimestamp(reply);
    app.RegistryWriteString("deletionTimestamp", timestamp);
    // Tracked ahead of the player record reset and the Apple sign-out, because TrackEvent reads
    // the ids at the moment it is called.
    TrackEvent(kEventConfirmed, timestamp);
    app.ResetPlayerRecordsToDefaultUser();
    app.ResetCommonData();
    app.OnAccountDeletionConfirmed();
    // Ends the root sequence and with it this task (status 6).
    app.CancelTasks(true, false, true);
    app.AppleSignOut(true, true);
    app.DeleteLocalUserData();
    app.HideFullScreenLoader();
    // Whoever waits for this task hears its end even when the cancel above
    // did not reach it.
    if (!IsFinalTaskStatus(GetStatus())) {
        SetStatus(TASK_CANCELLED);
    }
}

void VXDeleteMyAccount::ServiceRequestFailed(StructuredData& error, uint64_t userValue)
{
    INetAppServices& app = GetNetAppServices();
    app.SetTapFlag(false);
    app.HideFullScreenLoader();
    SetStatus(TASK_ERROR);
}

} // namespace Tavo
