/*
 * Carries Apple sign-in from the platform prompt to the server's verdict. The authorize task only
 * sets the host going; the validate task sends the Apple id and, by the status in the reply,
 * switches the player, asks them to choose through a popup, or fails. The sync task sends a pair
 * of profile ids and then switches to the Apple player, while the link task changes nothing
 * locally. The three server requests end through AppleEnd, which sets the final status and leaves
 * the last step in the crash report.
 */
#include "game/net/requests/AppleSignInTasks.h"

#include "game/net/NetLog.h"
#include "game/net/ReplyHeader.h"
#include "game/net/RequestEnvironment.h"
#include "game/net/requests/ReplyValues.h"

namespace Tavo {

namespace {

// Ends a request of this file: "ERROR" for a failure, "CANCELLED" for a cancel.
void AppleEnd(VXRequestTask& task, int32_t status, const char* step, const char* key)
{
    task.SetStatus(status);
    SetCrashReportValue(key, step);
}

} // namespace

AppleSignInAuthorizeTask::AppleSignInAuthorizeTask(IAppleSignInHost& host, bool checkOnly)
    : mHost(host), mCheckOnly(checkOnly)
{
    SetTypeName("AppleSignInAuthorizeTask");
}

// TASK_DONE here means only that the host was asked to check or start the sign-in, not that the
// player is signed in. Code that needs the outcome can't take it from this status.
void AppleSignInAuthorizeTask::Send()
{
    if (mCheckOnly)
        mHost.CheckAppleSignInState();
    else
        mHost.StartAppleSignIn();
    SetCrashReportValue("AppleSignInAuthorizeTask", "Execute");
    SetStatus(TASK_DONE);
}

// ---- validation ---------------------------------------------------------------------------

VXValidateAppleSignIn::VXValidateAppleSignIn(INetworkServiceManager* networkService,
                                             std::shared_ptr<URLManager> urlManager, IAppleSignInHost& host,
                                             std::string appleId, bool resuming)
    : VXRequestTask(kChannel, "VXValidateAppleSignIn", "VXValidateAppleSignIn", networkService,
                    std::move(urlManager)),
      mHost(host),
      mAppleId(std::move(appleId)),
      mResuming(resuming)
{
}

RequestSpec VXValidateAppleSignIn::BuildRequest() const
{
    const RequestIdentity id = CurrentRequestIdentity();
    RequestSpec spec(kChannel, "kruspV2/validateAppleSignIn.php");
    AddUserAuthParams(spec, id, LoginForm::UserOneWhenGuest);
    // The Apple id is the one given to the constructor, not one taken from the current identity.
    spec.Add("apple_id", mAppleId);
    AddSecondaryIdParams(spec, id);
    AddServicesProofParam(spec, id.secondaryId);
    spec.Add("sell_id", mHost.SellId());
    AddClientParams(spec, id);
    AddHardwareParams(spec, id);
    AddPlatformParam(spec);
    return spec;
}

// Sets up the player under the full primary id but remembers only the Apple part: "A123" gives
// player "A123" and last Apple id "123". An empty id is passed as it is, because substr(1) on an
// empty string throws.
void VXValidateAppleSignIn::SwitchToPrimary(const std::string& primaryId, bool resuming)
{
    mHost.SetupForUser(primaryId, resuming);
    // The primary id is a kind letter followed by the Apple id.
    mHost.SetLastSignedInAppleId(primaryId.empty() ? primaryId : primaryId.substr(1));
}

// Needs both profiles to offer a choice. If either is missing it returns false before it changes
// the stored ids or opens the popup, so the caller must check the result.
bool VXValidateAppleSignIn::ShowConflict(const StructuredData& reply)
{
    const ReplyNode* current = reply.GetObject("$.currentPlayerProfile");
    const ReplyNode* conflict = reply.GetObject("$.conflictPlayerProfile");
    if (current == nullptr || conflict == nullptr)
        return false;
    mCurrentProfileId = StringOr(current->FindMember("id"));
    mConflictProfileId = StringOr(conflict->FindMember("id"));
    // Builds one profile's text for the popup. XP or a last access time that is missing or can't
    // be read counts as 0. The rank from the host is shown one higher, so 4 appears as "Rank - 5".
    auto describe = [this](const ReplyNode& profile) {
        const int64_t xp = ReadIntOrString(profile.FindMember("userXP")).value_or(0);
        const int64_t lastAccess = ReadIntOrString(profile.FindMember("lastAccess")).value_or(0);
        return "Rank - " + DecimalText(static_cast<int64_t>(mHost.PlayerRankFromXp(xp)) + 1) +
               "\nLast Access Time - " + mHost.FormatTimeSince(lastAccess) + " ago";
    };
    // Profile 1 is the current one and Profile 2 the conflicting one. The ids are passed below in
    // the same order, and the two must stay in step or the player would save the wrong profile.
    const std::string message = "Profile 1: " + describe(*current) + "\n\nProfile 2: " + describe(*conflict);
    mHost.ShowProfileChoicePopup("CHOOSE PROFILE TO SAVE", message, mAppleId, mCurrentProfileId, mConflictProfileId,
                                 "");
    return true;
}

void VXValidateAppleSignIn::ServiceRequestCompleted(StructuredData& reply, uint64_t userValue)
{
    (void)userValue;
    // The reply's fields are read only after the header reports success, so a refused reply can't
    // switch the player.
    if (ReadHeader(reply) != RESPONSE_SUCCESS) {
        AppleEnd(*this, TASK_ERROR, "ERROR", "VXValidateAppleSignIn");
        return;
    }
    const std::string status = StringOr(reply.Find("$.status"));
    const std::string primaryId = StringOr(reply.Find("$.primaryId"));
    if (status == "merge" || status == "success") {
        // Resuming is passed on only for "success". After "merge" the player is set up with
        // resuming false, even if this task was created to resume.
        SwitchToPrimary(primaryId, status == "success" && mResuming);
    } else if (status == "failed") {
        AppleEnd(*this, TASK_ERROR, "ERROR", "VXValidateAppleSignIn");
        return;
    } else if (status == "conflict") {
        if (ShowConflict(reply)) {
            // The popup carries on; the task's sequence ends here.
            AppleEnd(*this, TASK_CANCELLED, "CANCELLED", "VXValidateAppleSignIn");
            return;
        }
    } else if (status == "confirm") {
        // Player data that already belongs to an Apple sign-in is left in place; otherwise the
        // switch comes first and the warning after it.
        if (!mHost.PlayerDataIsAppleSignIn())
            SwitchToPrimary(primaryId, false);
        // There are no two profiles to choose between here, so both profile ids are empty and the
        // current user id goes in the last argument instead. It is read after the possible switch
        // above.
        mHost.ShowProfileChoicePopup("WARNING", "Your Facebook profile will overwrite your Apple profile. Are you sure?",
                                     mAppleId, "", "", CurrentRequestIdentity().userId);
        // Cancelled rather than done, as with the conflict popup: the player still has to answer.
        AppleEnd(*this, TASK_CANCELLED, "CANCELLED", "VXValidateAppleSignIn");
        return;
    }
    // "merge" and "success" come this way, after the switch. The identity is read afresh, and the
    // message is posted only if it is not logged in.
    if (!CurrentRequestIdentity().loggedIn)
        mHost.PostMessage(IAppleSignInHost::kMessageSignedInWithoutSocial);
    AppleEnd(*this, TASK_DONE, "DONE", "VXValidateAppleSignIn");
}

void VXValidateAppleSignIn::ServiceRequestFailed(StructuredData& error, uint64_t userValue)
{
    (void)error;
    (void)userValue;
    NetLogWarning("ServiceRequestFailed", "Failed to get response for appleid");
    AppleEnd(*this, TASK_ERROR, "ERROR", "VXValidateAppleSignIn");
}

// A cancel keeps its own status and crash report text, so it can be told from a failure.
void VXValidateAppleSignIn::ServiceRequestCancelled(uint64_t userValue)
{
    (void)userValue;
    AppleEnd(*this, TASK_CANCELLED, "CANCELLED", "VXValidateAppleSignIn");
}

// ---- profile sync --------------------------------------------------------------------------

VXSyncProfiles::VXSyncProfiles(INetworkServiceManager* networkService, std::shared_ptr<URLManager> urlManager,
                               IAppleSignInHost& host, std::string appleId, std::string selectedProfileId,
                               std::string conflictedProfileId, std::string sourceFbId)
    : VXRequestTask(kChannel, "VXSyncProfiles", "VXSyncProfiles", networkService, std::move(urlManager)),
      mHost(host)
{
    // The constructor takes four strings in a row, so two swapped arguments would still compile.
    // Check callers against this mapping when the order changes.
    mArgs.sourceFbId = std::move(sourceFbId);
    mArgs.appleId = std::move(appleId);
    mArgs.selectedProfileId = std::move(selectedProfileId);
    mArgs.conflictedProfileId = std::move(conflictedProfileId);
}

RequestSpec VXSyncProfiles::BuildRequest() const
{
    // The stored arguments are copied because this method is const and the sell id is filled in
    // per request. mArgs keeps no sell id, so a request built later asks the host again.
    ProfileSyncArgs args = mArgs;
    args.sellId = mHost.SellId();
    return BuildProfileSyncRequest(CurrentRequestIdentity(), args, CurrentRequestSalts());
}

void VXSyncProfiles::ServiceRequestCompleted(StructuredData& reply, uint64_t userValue)
{
    (void)userValue;
    // Both the header and the body's status must report success. Otherwise the task ends before
    // the host is called, and the local player stays as it was.
    if (ReadHeader(reply) != RESPONSE_SUCCESS || StringOr(reply.Find("$.status")) != "success") {
        AppleEnd(*this, TASK_ERROR, "ERROR", "VXSyncProfiles");
        return;
    }
    // The primary id is put together here, not read from the reply: Apple id "123" becomes "A123",
    // the form that SwitchToPrimary takes apart. Feature progress is reset only after the switch
    // to that player.
    mHost.SetupForUser("A" + mArgs.appleId, false);
    mHost.SetLastSignedInAppleId(mArgs.appleId);
    mHost.ResetFeatureProgress();
    AppleEnd(*this, TASK_DONE, "DONE", "VXSyncProfiles");
}

void VXSyncProfiles::ServiceRequestFailed(StructuredData& error, uint64_t userValue)
{
    (void)error;
    (void)userValue;
    NetLogWarning("ServiceRequestFailed", "Failed to sync fb profile");
    AppleEnd(*this, TASK_ERROR, "ERROR", "VXSyncProfiles");
}

void VXSyncProfiles::ServiceRequestCancelled(uint64_t userValue)
{
    (void)userValue;
    AppleEnd(*this, TASK_CANCELLED, "CANCELLED", "VXSyncProfiles");
}

// ---- link -----------------------------------------------------------------------------------

VXCreateAppleLink::VXCreateAppleLink(INetworkServiceManager* networkService, std::shared_ptr<URLManager> urlManager,
                                     std::string appleId)
    : VXRequestTask(kChannel, "VXCreateAppleLink", "VXCreateAppleLink", networkService, std::move(urlManager)),
      mAppleId(std::move(appleId))
{
}

// Close to the validation request, but without the services proof and the sell id.
RequestSpec VXCreateAppleLink::BuildRequest() const
{
    const RequestIdentity id = CurrentRequestIdentity();
    RequestSpec spec(kChannel, "kruspV2/createAppleLink.php");
    AddUserAuthParams(spec, id, LoginForm::UserOneWhenGuest);
    spec.Add("apple_id", mAppleId);
    AddSecondaryIdParams(spec, id);
    AddClientParams(spec, id);
    AddHardwareParams(spec, id);
    AddPlatformParam(spec);
    return spec;
}

// Success needs a good header and the status "success"; any other status, or none, ends as an
// error. No host is involved, so the current player stays the same either way.
void VXCreateAppleLink::ServiceRequestCompleted(StructuredData& reply, uint64_t userValue)
{
    (void)userValue;
    const bool ok = ReadHeader(reply) == RESPONSE_SUCCESS && StringOr(reply.Find("$.status")) == "success";
    AppleEnd(*this, ok ? TASK_DONE : TASK_ERROR, ok ? "DONE" : "ERROR", "VXCreateAppleLink");
}

void VXCreateAppleLink::ServiceRequestFailed(StructuredData& error, uint64_t userValue)
{
    (void)error;
    (void)userValue;
    NetLogWarning("ServiceRequestFailed", "Failed to create fb apple link");
    AppleEnd(*this, TASK_ERROR, "ERROR", "VXCreateAppleLink");
}

void VXCreateAppleLink::ServiceRequestCancelled(uint64_t userValue)
{
    (void)userValue;
    AppleEnd(*this, TASK_CANCELLED, "CANCELLED", "VXCreateAppleLink");
}

} // namespace Tavo
