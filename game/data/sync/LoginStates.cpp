// The social-login and Apple sign-in state machines and the operations that
// move them: completing and failing a login, entering the logged-in and
// signed-in states, signing out, cancelling all server work, and the popup
// that lets the player choose between two conflicting profiles.

#include "TavoAppFramework/app/ConnectionLog.h"
#include "game/data/CommonDataCache.h"
#include "game/data/sync/ConnectedDataManager.h"
#include "game/net/TaskSequence.h"

namespace Tavo {

namespace {

// Moves the player between logged-out, pending and logged-in states for social login and Apple
// sign-in, two machines held in mLoginState and mAppleSignInState. A finished login passes through
// LoginComplete or SignInComplete, which call the matching SetTo method to flush reports, set the
// state, save and announce it. CancelTasks and AppleSignOut undo this, saving before they switch
// to another user. mProfileChoicePending holds failures and sign-outs back while the player
// chooses between two profiles, and OnProfileChoice clears it before it acts.
constexpr const char* kLoginStateNonceKey = "FBLimitedAuthToken";

// Both SetTo methods use this, so a social login and an Apple sign-in leave the same profile flags
// behind.
void SetLoginStateProfileFlags(ISyncAppHost& host)
{
    host.SetProfileFlag("firsttime", false);
    host.SetProfileFlag("rgunlocked", true);
    host.SetProfileFlag("firstspinspun", true);
    host.SetProfileFlag("fucomplete", true);
}

} // namespace

// Saves player and common data. With switchToDefaultUser it also turns the current record into the
// default user's and carries the unreported currency changes over to it.
void ConnectedDataManager::SaveUserData(bool switchToDefaultUser)
{
    int64_t deltas[PlayerDataCache::kCurrencyTypes] = {};
    if (switchToDefaultUser) {
        for (int type = 0; type < PlayerDataCache::kCurrencyTypes; ++type) {
            // Each change is held here and zeroed before the save. A change of 50 is read, stored
            // as 0 while the outgoing user is saved, and put back as 50 after it.
            deltas[type] = mHost->GetUnreportedDelta(type);
            mHost->SetUnreportedDelta(type, 0);
        }
    }
    if (mPlayerData) {
        mPlayerData->Save();
        if (switchToDefaultUser) {
            // The other records are dropped before the current one is renamed, so no second record
            // can hold the default user's id.
            mPlayerData->KeepOnlyCurrentRecord();
            if (PlayerRecord* record = mPlayerData->CurrentRecord()) {
                record->mId = ISyncPlayerData::kDefaultUserId;
            }
        }
    }
    if (switchToDefaultUser) {
        // The unreported changes move to the default user; the outgoing user's
        // file keeps none of them.
        for (int type = 0; type < PlayerDataCache::kCurrencyTypes; ++type) {
            mHost->SetUnreportedDelta(type, deltas[type]);
        }
        if (mPlayerData) {
            mPlayerData->SetCurrentUserId(ISyncPlayerData::kDefaultUserId);
            mPlayerData->ReloadUsersAndSpins();
            mPlayerData->Save();
        }
    }
    if (mCommonData) {
        mCommonData->Save(GetClientVersionCode());
    }
}

void ConnectedDataManager::StoreLastUser()
{
    mHost->SetRegistryString("lastuser", mSocial->GetUserId());
}

void ConnectedDataManager::ClearLastUser()
{
    mHost->SetRegistryString("lastuser", "");
}

void ConnectedDataManager::UpdateOfflineLevel()
{
    // Levels up an offline player at most once until mAlreadyLeveled is cleared. A logged-in
    // player is left alone, so sign-out and logout call this after switching users.
    if (!mPlayerData || mPlayerData->PlayerIsLoggedIn() || mPlayerData->Counters().mAlreadyLeveled) {
        return;
    }
    PlayerRecord* current = mPlayerData->CurrentRecord();
    if (!current) {
        return;
    }
    for (PlayerRecord* record : mPlayerData->AllRecords()) {
        // One unlock score above the high score is enough to stop. With a high score of 900,
        // unlock scores of 500 and 900 pass, while 901 returns.
        if (current->mHighScore < record->mUnlockScore) {
            return;
        }
    }
    mPlayerData->Counters().mOfflineLevel += 1;
    mPlayerData->Counters().mAlreadyLeveled = true;
}

// Enters the logged-in state in a set order: state, nonce and flags are stored and saved before
// the message goes out, so its receivers find them in place.
void ConnectedDataManager::SetToLoggedInState()
{
    StoreLastUser();
    FlushPendingUserReports(false, nullptr);
    mLoginState = ELoginState::LOGGED_IN;
    if (mSocial->IsLimitedLogin()) {
        // ResumeSession reads this nonce back at a later start. The key is spelled out in both
        // source files and has to stay the same in both.
        mHost->SetKeychainValue(kLoginStateNonceKey, mSocial->GetLimitedLoginNonce());
    }
    SetLoginStateProfileFlags(*mHost);
    if (mPlayerData) {
        mPlayerData->Counters().mHasLoggedIn = true;
        mPlayerData->Save();
    }
    if (mCommonData) {
        mCommonData->Save(GetClientVersionCode());
    }
    SendMessageNow(SyncMessage::kSocialLoginEntered);
    // A failed check is logged and nothing more; the state has already been entered.
    if (!mPlayerData || !mPlayerData->PlayerIsLoggedIn() || !mPlayerData->HasFreshCatalogData()) {
        LogBroken("SetToLoggedInState", 520, "UserTracker().PlayerIsLoggedIn() && HasFreshCatalogData()");
    }
}

void ConnectedDataManager::LoginComplete()
{
    // A call in the wrong state is logged but still completes the login.
    if (mLoginState != ELoginState::LOGIN_PENDING) {
        LogBroken("LoginComplete", 526, "mLoginState == ELoginState::LOGIN_PENDING");
    }
    int32_t state = mHost->GetGameState();
    if (state == SyncGameState::kMainMenu) {
        // The main menu and the boosts screen pass different flags here, and boosts is first sent
        // back to the main menu. In other game states the display is left alone.
        mHost->ClearPendingCurrencyDisplay(true);
    } else if (state == SyncGameState::kBoosts) {
        mHost->SetGameState(SyncGameState::kMainMenu);
        mHost->ClearPendingCurrencyDisplay(false);
    }
    SetToLoggedInState();
    SyncReport report;
    report.mType = "FacebookLoginSuccess";
    mHost->SubmitReport(report);
    SyncPopup popup;
    popup.mTitle = "WELCOME!";
    // A player who has opened every feature is not told to play to unlock more.
    popup.mMessage =
        std::string(mHost->HasFeaturesToUnlock() ? "Start playing to unlock loads of new features! " : "") +
        "Access Stats from the leaderboard to see your high scores!";
    popup.mPositiveLabel = "OK";
    mHost->ShowPopup(popup);
}

void ConnectedDataManager::LoginFailed(int errorKind, bool sessionExpired)
{
    // An open profile choice owns the outcome: the failure is dropped, and OnProfileChoice later
    // continues or cancels the login.
    if (mProfileChoicePending) {
        return;
    }
    CancelTasks(false, false, false);
    mLoginState = ELoginState::LOGGED_OUT;
    if (mSocial->GetSessionState() == kSocialSessionLoginFailed) {
        mHost->ShowLoginErrorDialog(2);
    } else if (sessionExpired) {
        mHost->ShowSessionExpiredDialog();
    } else {
        bool fresh = mPlayerData && mPlayerData->HasFreshCatalogData();
        // Without fresh catalog data the caller's error kind is replaced: a kind of 1 is shown as
        // 1 with fresh data and as 4 without it.
        mHost->ShowLoginErrorDialog(fresh ? errorKind : 4);
    }
}

void ConnectedDataManager::SetToSignedInState()
{
    FlushPendingUserReports(false, nullptr);
    mAppleSignInState = EAppleSignInState::SIGNED_IN;
    SetLoginStateProfileFlags(*mHost);
    if (mPlayerData) {
        // AppleResume and SocialResume test this flag at a later start, so it is saved right away.
        mPlayerData->Counters().mHasAppleSignedIn = true;
        mPlayerData->Save();
    }
    if (mCommonData) {
        mCommonData->Save(GetClientVersionCode());
    }
    SendMessageNow(SyncMessage::kAppleSignInEntered);
    if (!mPlayerData || !mPlayerData->PlayerIsAppleSignIn() || !mPlayerData->HasFreshCatalogData()) {
        LogBroken("SetToSignedInState", 1014, "UserTracker().PlayerIsAppleSignIn() && HasFreshCatalogData()");
    }
}

void ConnectedDataManager::SignInComplete()
{
    if (mAppleSignInState != EAppleSignInState::SIGNIN_PENDING) {
        LogBroken("SignInComplete", 971, "mAppleSignInState == EAppleSignInState::SIGNIN_PENDING");
    }
    if (mHost->GetGameState() == SyncGameState::kBoosts) {
        mHost->SetGameState(SyncGameState::kMainMenu);
        mHost->ClearPendingCurrencyDisplay(false);
    }
    SetToSignedInState();
    SyncReport report;
    report.mType = "AppleSignInSuccess";
    mHost->SubmitReport(report);
    // A resumed sign-in is silent and shows no popup.
    if (!mSilentSignIn) {
        SyncPopup popup;
        popup.mTitle = "THANK YOU!";
        popup.mMessage = "Your game progress, inventory, and stats are now linked with your Apple ID.";
        popup.mPositiveLabel = "OK";
        mHost->ShowPopup(popup);
    }
    // Reset after use, so the next sign-in the player starts gets its popup again.
    mSilentSignIn = false;
}

// Signs out of Apple while leaving a social login in place. With quiet set, the user switch, the
// move to the main menu and the configuration fetch are skipped; the state change, the saves and
// the messages still happen.
void ConnectedDataManager::AppleSignOut(bool resetMessageCenter, bool quiet)
{
    if (mProfileChoicePending) {
        return;
    }
    if (mPlayerData) {
        // Saved before SetupForUser below, so the outgoing user's progress is written while that
        // user is still current.
        mPlayerData->Save();
    }
    if (mCommonData) {
        mCommonData->Save(GetClientVersionCode());
    }
    ClearLastUser();
    if (mCommonData) {
        mCommonData->mLastSignedInAppleId.clear();
    }
    mProfileChoicePending = false;
    mSilentSignIn = false;
    mAppleSignInState = EAppleSignInState::SIGNED_OUT;
    if (!quiet && mPlayerData) {
        // A player who is also logged in socially keeps the current user id; otherwise the default
        // user takes over.
        SetupForUser(mPlayerData->PlayerIsLoggedIn() ? mPlayerData->GetCurrentUserId()
                                                     : std::string(ISyncPlayerData::kDefaultUserId),
                     false);
    }
    if (mPlayerData) {
        // Cleared and saved so that a later start does not try to resume this sign-in.
        mPlayerData->Counters().mHasAppleSignedIn = false;
        mPlayerData->Save();
    }
    if (resetMessageCenter) {
        mHost->ResetMessageCenterUnread();
    }
    UpdateOfflineLevel();
    if (mHost->GetGameState() == SyncGameState::kBoosts) {
        if (!quiet) {
            mHost->SetGameState(SyncGameState::kMainMenu);
        }
        mHost->ClearPendingCurrencyDisplay(false);
    }
    if (!quiet) {
        auto sequence = NewSequence("APPLE_SIGNOUT", "SIGNOUT_SEQ", true, true);
        // The user may have changed, so the configuration is fetched again for the one now in
        // place.
        AddTask(*sequence, SyncTask::ClientConfig, true, true);
        AddTaskSequence(std::move(sequence));
    }
    SendMessageNow(SyncMessage::kWeeklyReset);
    SendMessageNow(SyncMessage::kAppleSignOutDone);
}

// Logs the social user out. The flags keep parts of it from happening: keepSequences leaves queued
// work alone, and keepUser leaves the current user and the game screen as they are.
void ConnectedDataManager::CancelTasks(bool resetMessageCenter, bool keepSequences, bool keepUser)
{
    SaveUserData(true);
    // Has to be tested before the state becomes LOGGED_OUT further down; a login that was still
    // pending records no time.
    if (mLoginState == ELoginState::LOGGED_IN) {
        mHost->SetRegistryInt("LastLoginTime", static_cast<int32_t>(Now()));
    }
    SyncReport disconnect;
    disconnect.mType = "UIBehavior";
    disconnect.mVersion = "1.0";
    disconnect.mAlwaysSampled = true;
    disconnect.Add("SNSUserID", mPlayerData ? mPlayerData->GetCurrentUserId() : std::string());
    mHost->SubmitReport(disconnect);
    if (!keepSequences) {
        if (!mTaskContainer) {
            LogBroken("CancelTasks", 488, "mTaskContainer != NULL");
        } else {
            // Every queued sequence ends cancelled and tells its listener.
            mTaskContainer->SetStatus(TASK_CANCELLED);
        }
    }
    ClearLastUser();
    if (mCommonData) {
        mCommonData->mLastLoggedInSocialId.clear();
    }
    if (mSocial->IsLimitedLogin()) {
        mHost->SetKeychainValue(kLoginStateNonceKey, "");
    }
    // Cleared so that later failures and sign-outs are no longer held back by a choice that has
    // lost its login.
    mProfileChoicePending = false;
    if (!keepUser && mPlayerData) {
        bool apple = mPlayerData->Counters().mHasAppleSignedIn;
        // A player still signed in with Apple falls back to the Apple user, not to the default
        // one.
        SetupForUser(apple ? mPlayerData->GetAppleUserId() : std::string(ISyncPlayerData::kDefaultUserId), false);
    }
    mSocial->CloseSession();
    if (resetMessageCenter) {
        mHost->ResetMessageCenterUnread();
    }
    mLoginState = ELoginState::LOGGED_OUT;
    UpdateOfflineLevel();
    PostMessage(SyncMessage::kLogoutDone);
    if (mHost->GetGameState() == SyncGameState::kBoosts) {
        if (!keepUser) {
            mHost->SetGameState(SyncGameState::kMainMenu);
        }
        mHost->ClearPendingCurrencyDisplay(false);
    }
}

void ConnectedDataManager::ShowProfileChoicePopup(const std::string& title, const std::string& message,
                                                  const std::string& primaryId,
                                                  const std::vector<std::string>& profileIds,
                                                  const std::string& overwriteMode)
{
    mPrimaryChoiceId = primaryId;
    // The list may be shorter than two: a missing entry becomes an empty id instead of a read past
    // the end.
    mCurrentProfileId = profileIds.size() > 0 ? profileIds[0] : std::string();
    mConflictProfileId = profileIds.size() > 1 ? profileIds[1] : std::string();
    SyncPopup popup;
    popup.mTitle = title;
    popup.mMessage = message;
    if (!overwriteMode.empty()) {
        popup.mPositiveLabel = popup.mPositiveName = "Overwrite";
        popup.mNegativeLabel = popup.mNegativeName = "Cancel";
    } else {
        popup.mPositiveLabel = "Profile 2";
        // OnProfileChoice compares the button's name, not its label. "Profile2" without the space
        // must stay as it is, while the label can be reworded.
        popup.mPositiveName = "Profile2";
        popup.mNegativeLabel = "Profile 1";
        popup.mNegativeName = "Profile1";
    }
    // The callback holds a plain pointer to this manager, so the manager must outlive the popup.
    popup.mOnClick = [this](const std::string& buttonName) { OnProfileChoice(buttonName); };
    mHost->ShowPopup(popup);
}

void ConnectedDataManager::OnProfileChoice(const std::string& buttonName)
{
    // Comes first because AppleSignOut returns at once while a choice is pending, and
    // StartLoginSequence would leave out tasks.
    mProfileChoicePending = false;
    if (buttonName == "Profile1") {
        // With profiles A and B, "Profile1" selects A and "Profile2" selects B; B is passed as the
        // conflicting id in both cases.
        StartSyncProfilesSequence(mPrimaryChoiceId, mCurrentProfileId, mConflictProfileId);
    } else if (buttonName == "Profile2") {
        StartSyncProfilesSequence(mPrimaryChoiceId, mConflictProfileId, mConflictProfileId);
    } else if (buttonName == "Overwrite") {
        StartAppleLinkSequence(mPrimaryChoiceId);
    } else if (buttonName == "Cancel") {
        // Cancel undoes the flow that raised the popup: a pending Apple sign-in is signed out,
        // otherwise the social login is cancelled.
        if (mAppleSignInState == EAppleSignInState::SIGNIN_PENDING) {
            AppleSignOut(true, false);
        } else {
            CancelTasks(true, false, false);
        }
    }
}

} // namespace Tavo
