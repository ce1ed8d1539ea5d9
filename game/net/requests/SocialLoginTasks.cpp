/*
 * Runs a social login and a friend invite as tasks that start in Send and end in a callback from
 * the host. The login task registers as a session listener, opens the session and judges each
 * reported state until one settles it. The invite task hands itself over as dialog listener and
 * maps the three dialog outcomes to done, cancelled or error. Both detach from the host in their
 * destructors, because the host holds plain pointers to them.
 */
#include "game/net/requests/SocialLoginTasks.h"

#include "TavoAppFramework/core/StringUtils.h"
#include "game/net/NetLog.h"
#include "game/net/RequestEnvironment.h"

namespace Tavo {

// ---- session --------------------------------------------------------------------------------

FBAuthorizeTask::FBAuthorizeTask(ISocialLoginHost& host, int32_t resumeMode) : mHost(host), mResumeMode(resumeMode)
{
    SetTypeName("FBAuthorizeTask");
}

FBAuthorizeTask::~FBAuthorizeTask()
{
    Unregister();
}

void FBAuthorizeTask::Unregister()
{
    // The flag lets the end of the login and the destructor both call this while the listener is
    // removed only once.
    if (mRegistered) {
        mRegistered = false;
        mHost.RemoveSessionStateListener(this);
    }
}

void FBAuthorizeTask::Send()
{
    NetLogInfo("Execute", "Authorize");
    // Registered before OpenSession, so a state reported during that call is not missed.
    mHost.AddSessionStateListener(this);
    mRegistered = true;
    const std::string permissions = mHost.GetReadPermissions();
    // Tracking is set before the session opens, so that the login starts with the right limit.
    mHost.SetLoginTracking(mHost.IsTrackingDenied());
    const bool reused = mHost.OpenSession(permissions, mResumeMode == Interactive);
    // A resume, or a reused token, is judged at once from the current state. An interactive login
    // without a reused token waits for the listener call.
    if (mResumeMode != Interactive || reused)
        OnFBSessionStateChange(mHost.GetSessionState());
}

void FBAuthorizeTask::OnFBSessionStateChange(SocialLoginState state)
{
    // Send may call this directly after the listener already has; a task that has ended ignores
    // the second report.
    if (GetStatus() >= TASK_DONE)
        return;
    const bool closed = mHost.IsSessionClosed();
    if (mHost.IsSessionOpen()) {
        NetLogInfo("OnFBSessionStateChange", "FB LOGIN/RESUME SUCCESS");
        SetCrashReportValue("FBAuthorizeTask", "Login SUCCESS");
        const std::string userId = mHost.GetSocialUserId();
        mHost.SetLastLoggedInSocialId(userId);
        // The id is stored first, then the user is set up; the flag is true only in Resume mode.
        mHost.SetupForUser(userId, mResumeMode == Resume);
        mHost.SendSamplingDataReport();
        Unregister();
        SetStatus(TASK_DONE);
        mHost.PostMessage(ISocialLoginHost::kMessageLoginSucceeded);
    } else if (closed) {
        return;  // still closed or opening: the driver reports again
    } else {
        NetLogInfo("OnFBSessionStateChange", "FB LOGIN CANCELED/FAILED");
        SetCrashReportValue("FBAuthorizeTask",
                            state == SocialLoginState::TokenExpired ? "Login SessionExpired" : "Login CANCELED/FAILED");
        // A session neither open nor closed counts as failed. Only the crash report value tells an
        // expired token from the rest.
        Unregister();
        SetStatus(TASK_ERROR);
        mHost.PostMessage(ISocialLoginHost::kMessageLoginFailed);
    }
    // Reached after success and failure alike, but not while the login is still undecided.
    if (mHost.GetAppleSignInState() != ISocialLoginHost::kAppleStateResuming)
        mHost.SendSessionStartReport();
}

// ---- invites ---------------------------------------------------------------------------------

FBInviteFriendsShareFeedTask::FBInviteFriendsShareFeedTask(ISocialLoginHost& host) : mHost(host)
{
    SetTypeName("FBInviteFriendsShareFeedTask");
}

// A task cancelled while its dialog is open is not called back.
FBInviteFriendsShareFeedTask::~FBInviteFriendsShareFeedTask() { mHost.ForgetDialogListener(this); }

void FBInviteFriendsShareFeedTask::Send()
{
    NetLogInfo("Execute", "InviteFriends");
    StructuredData data;
    data.BeginObject();
    data.AddString("title", "REQUEST");
    // The temporary string lives until the end of this statement, so its c_str() stays valid
    // during the call.
    data.AddString("message", mHost.FindServerMessage("FriendInvite").value_or(kDefaultInvite).c_str());
    data.EndObject();
    SetCrashReportValue("FBInviteFriendsShareFeedTask", "Execute");
    // A refused dialog brings no callback, so the task reports the failure to itself; otherwise it
    // would never end.
    if (!mHost.SendGameRequest("invite", data, this)) {
        StructuredData error;
        DialogDidFail("invite", error);
    }
}

void FBInviteFriendsShareFeedTask::DialogDidComplete(const std::string& requestKind, const StructuredData& result)
{
    (void)requestKind;
    mHost.SubmitInviteReport(3);
    const std::string to = result.GetString("$.to", "");
    // "a,b,c" counts as 3 recipients. An empty list is tested first and counts as 0, whatever
    // splitting it would give.
    mHost.TrackInviteSent(to.empty() ? 0 : static_cast<int32_t>(SplitString(to, ',').size()));
    SetStatus(TASK_DONE);
    SetCrashReportValue("FBInviteFriendsShareFeedTask", "DialogDidComplete");
}

void FBInviteFriendsShareFeedTask::DialogWasCanceled(const std::string& requestKind)
{
    (void)requestKind;
    mHost.SubmitInviteReport(0);
    SetStatus(TASK_CANCELLED);
    SetCrashReportValue("FBInviteFriendsShareFeedTask", "DialogWasCanceled");
}

void FBInviteFriendsShareFeedTask::DialogDidFail(const std::string& requestKind, const StructuredData& error)
{
    (void)requestKind;
    (void)error;
    // Unlike completion and cancelling, a failure submits no invite report.
    SetStatus(TASK_ERROR);
    SetCrashReportValue("FBInviteFriendsShareFeedTask", "DialogDidFail");
}

} // namespace Tavo
