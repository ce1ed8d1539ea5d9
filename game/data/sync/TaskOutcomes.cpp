// What the manager does when one of its named sequences ends, and its reader
// of the common reply header.

#include "TavoAppFramework/app/ConnectionLog.h"
#include "game/data/sync/ConnectedDataManager.h"
#include "game/data/sync/ForcedUpdateUrl.h"
#include "game/net/ReplyHeader.h"

namespace Tavo {

void ConnectedDataManager::StartFallbackConfigFetch()
{
    StartIndependentFetchConfig(true, true, nullptr, false, true);
}

// Completion alone is not enough: unless the player data also says the player is signed in with
// Apple, the attempt is undone by a sign-out.
void ConnectedDataManager::OnSignInSequenceEnded(bool completed)
{
    if (completed && mPlayerData && mPlayerData->PlayerIsAppleSignIn()) {
        SignInComplete();
    } else {
        AppleSignOut(false, false);
    }
}

// One link sequence serves both logins, so the pending state tells whose it was. Apple is checked
// first and wins if both are pending; if neither is, the end of the sequence changes nothing.
void ConnectedDataManager::OnLinkSequenceEnded(bool completed)
{
    if (mAppleSignInState == EAppleSignInState::SIGNIN_PENDING) {
        OnSignInSequenceEnded(completed);
        return;
    }
    if (mLoginState != ELoginState::LOGIN_PENDING) {
        return;
    }
    if (!completed) {
        LoginFailed(0, false);
    } else if (mPlayerData && mPlayerData->PlayerIsLoggedIn()) {
        LoginComplete();
    } else {
        // The sequence ran through but the tracker has no logged-in player, so the login is
        // dropped without being treated as a failure.
        CancelTasks(false, false, false);
    }
}

// Completed, error and cancelled each have their own handler keyed by sequence name. A name
// without a branch is ignored, and during shutdown nothing is acted on.
void ConnectedDataManager::OnTaskCompleted(const std::string& name)
{
    if (mShuttingDown) {
        return;
    }
    if (name == "LOGIN_SEQ") {
        // A login counts only with fresh catalog data as well as a logged-in player; lacking
        // either, the tasks are cancelled and the state returns to LOGGED_OUT.
        if (mPlayerData && mPlayerData->PlayerIsLoggedIn() && mPlayerData->HasFreshCatalogData()) {
            LoginComplete();
        } else {
            CancelTasks(false, false, false);
            mLoginState = ELoginState::LOGGED_OUT;
        }
    } else if (name == "RESUME_SEQ") {
        SetToLoggedInState();
    } else if (name == "SIGNIN_SEQ" || name == "SYNC_SEQ") {
        OnSignInSequenceEnded(true);
    } else if (name == "FB_APPLE_LINK_SEQ") {
        OnLinkSequenceEnded(true);
    } else if (name == "DELETE_MY_ACCOUNT_SEQ") {
        mHost->ShowAccountDeletionOutcome(false);
    }
}

void ConnectedDataManager::OnTaskError(const std::string& name)
{
    if (mShuttingDown) {
        return;
    }
    if (name == "LOGIN_SEQ") {
        LoginFailed(0, false);
        StartFallbackConfigFetch();
    } else if (name == "RESUME_SEQ") {
        // Only an expired session is also reported as a failed login. Any other error just ends in
        // LOGGED_OUT, and both cases go on to the fallback configuration fetch.
        if (mSocial->GetSessionState() == kSocialSessionExpired) {
            LoginFailed(0, true);
        }
        mLoginState = ELoginState::LOGGED_OUT;
        StartFallbackConfigFetch();
    } else if (name == "SIGNIN_SEQ" || name == "SYNC_SEQ") {
        AppleSignOut(false, false);
    } else if (name == "RESUME_SIGNIN_SEQ") {
        mAppleSignInState = EAppleSignInState::SIGNED_OUT;
    } else if (name == "FB_APPLE_LINK_SEQ") {
        OnLinkSequenceEnded(false);
    } else if (name == "DELETE_MY_ACCOUNT_SEQ") {
        mHost->ClearTapFlag();
        SyncPopup popup;
        popup.mTitle = "Oops!";
        popup.mMessage =
            "Something went wrong. Deletion process might not be completed successfully. Please try again.";
        mHost->ShowPopup(popup);
    }
}

void ConnectedDataManager::OnTaskCancelled(const std::string& name)
{
    if (mShuttingDown) {
        return;
    }
    if (name == "LOGIN_SEQ") {
        // Unlike an error, a cancelled login starts no fallback configuration fetch.
        LoginFailed(0, false);
    } else if (name == "SIGNIN_SEQ") {
        // A cancel that arrives once the sign-in is no longer pending must not sign the player
        // out, for example when the state is already SIGNED_IN.
        if (mAppleSignInState == EAppleSignInState::SIGNIN_PENDING) {
            AppleSignOut(false, false);
        }
    } else if (name == "SYNC_SEQ") {
        AppleSignOut(false, false);
    } else if (name == "RESUME_SIGNIN_SEQ") {
        mAppleSignInState = EAppleSignInState::SIGNED_OUT;
    } else if (name == "FB_APPLE_LINK_SEQ") {
        OnLinkSequenceEnded(false);
    } else if (name == "DELETE_MY_ACCOUNT_SEQ") {
        // A cancel after the deletion was confirmed is shown as done: confirmed true passes
        // cancelled as false.
        mHost->ShowAccountDeletionOutcome(!mAccountDeletionConfirmed);
    }
}

int ConnectedDataManager::VXReadResponseHeader(const StructuredData& reply, const std::string& taskName)
{
    // The handler gets pointers to the arguments and to mAuthDialogPending, and callbacks that
    // capture this, so it stays local to the call. The login state goes in as its plain number,
    // for example 2 for LOGGED_IN.
    GenericVexlinResponseHandler handler(&reply, &taskName, static_cast<int>(mLoginState), &mAuthDialogPending,
                                         [this] { CancelTasks(false, false, false); }, mHost->GetAppVersionCode());
    // Set before GetResponse, so the callback is in place when the reply is evaluated.
    handler.SetForcedUpdateHandler(
        [this](const std::string& message, const std::string& appUrl) { OnForcedUpdate(message, appUrl); });
    return handler.GetResponse();
}

void ConnectedDataManager::OnForcedUpdate(const std::string& message, const std::string& appUrl)
{
    // Stays empty when the server sent no address or a refused one; the popup is shown with the
    // message either way.
    std::string checked;
    if (!appUrl.empty()) {
        if (IsTrustedUpdateUrl(appUrl, mUpdateHosts)) {
            checked = appUrl;
        } else {
            // Not logged: the address is the server's text, not ours.
            ConnectionLog::LogWarning(0, "OnForcedUpdate", "update address refused");
        }
    }
    mHost->ShowForcedUpdate(message, checked);
}

void ConnectedDataManager::ShowWelcomePopup(const std::string& message)
{
    SyncPopup popup;
    popup.mTitle = "WELCOME!";
    popup.mMessage = message;
    popup.mPositiveLabel = "OK";
    mHost->ShowPopup(popup);
}

} // namespace Tavo
