// The sequences that bring a started or resumed game in step with the server
// (initial sync, age compliance, configuration fetch, default launch,
// relaunch, resume, user-report flush) and the ones the player starts (social
// login, Apple authorisation and sign-in, profile sync, account link, refresh).

#include "TavoAppFramework/app/ConnectionLog.h"
#include "game/data/sync/ConnectedDataManager.h"
#include "game/net/TaskSequence.h"

namespace Tavo {

namespace {

// Builds the sequences that start, resume and refresh a session, with StartIndependentFetchConfig
// as the shared core that adds the configuration fetch to them. A launch begins with
// StartInitSyncSequence, which may send the configuration beside the login; mConfigBesideLogin,
// mConfigBesideLoginId and mReportAfterConfig carry that fact to StartDefaultLaunchSequence, which
// then fetches again or sends just the report. ResumeSession picks the social or the Apple resume
// from the stored nonce, the access token and the tracking status. Login methods set their pending
// state before queueing tasks, because the completion handlers check it.
constexpr const char* kLaunchNonceKey = "FBLimitedAuthToken";
// Compared as a whole string with the host's tracking status name, so the spelling has to match
// exactly.
constexpr const char* kLaunchTrackingDenied = "ATTrackingManagerAuthorizationStatusDenied";

} // namespace

void ConnectedDataManager::StartInitSyncSequence()
{
    if (!mSyncEnabled) {
        return;
    }
    std::string corvaneId = mHost->GetCorvaneId();
    // Without an id there is nothing to confirm with the server. The secondary id is cleared too,
    // so it does not outlive the id it belonged to.
    if (corvaneId.empty()) {
        mHost->SetSecondaryId("");
        return;
    }
    auto sequence = NewSequence("INIT_SYNC_SEQ", "INIT_SYNC_SEQ", true, false);
    SyncTaskArgs ids;
    // The order is secondary id, then corvane id. StartIndependentFetchConfig builds the same task
    // with the same order, so change both together.
    ids.mTexts = {mHost->GetSecondaryId(), corvaneId};
    AddTask(*sequence, SyncTask::UpgradeCorvane, false, false, ids);
    AddTask(*sequence, SyncTask::AgeCompliance, true, false);
    // The configuration of a player on the install's id goes beside the login (once the age
    // compliance its minors' fields come from is done), a round earlier than after its answer: its
    // request needs nothing the answer brings. Its ids are the one the login asks the server to
    // confirm and the install's own, which the answer leaves as they are unless the server hands
    // out another id; its other values are the device's.
    if (mHost->GetUpgradeState() == 0 && mPlayerData &&
        mPlayerData->GetCurrentUserId() == ISyncPlayerData::kDefaultUserId) {
        // Has to be set before the fetch below: StartIndependentFetchConfig turns away a default
        // user in upgrade state 0 unless this says Waiting.
        mConfigBesideLogin = ConfigBesideLogin::Waiting;
        // Kept for StartDefaultLaunchSequence. If the configuration went out for "A" and the login
        // confirms "A", it is reused; if the server answers with "B", it is fetched again.
        mConfigBesideLoginId = corvaneId;
        mReportAfterConfig = false;
        // The age compliance task is already in this sequence, so the fetch finds it and adds no
        // second one. The last argument has no effect here, since modalSequence is read just when
        // the fetch makes its own sequence.
        StartIndependentFetchConfig(false, true, sequence.get(), false, true);
    }
    AddTaskSequence(std::move(sequence));
}

void ConnectedDataManager::StartInitCoppaSequence()
{
    auto sequence = NewSequence("INIT_COPPA_SEQ", "INIT_COPPA_SEQ", true, false);
    AddTask(*sequence, SyncTask::AgeCompliance, true, false);
    AddTaskSequence(std::move(sequence));
}

// Adds the configuration request, and what must go before and after it, to parent or to a new
// sequence. With a parent the caller keeps ownership and must append it. The order is age
// compliance if needed, id upgrade if needed, configuration, then the report if asked for.
void ConnectedDataManager::StartIndependentFetchConfig(bool modalConfig, bool blockingConfig,
                                                       ConnectedDataTaskSequence* parent, bool withUserReport,
                                                       bool modalSequence)
{
    RefreshLastCorvaneId();
    // The sum is done in uint32_t because signed overflow is undefined; near the top of the range
    // it wraps instead. With a clock of 1000 and a first interval of 300 the next relaunch is due
    // at 1300. This is set even when the method returns early below.
    mNextRelaunchTime = static_cast<int32_t>(static_cast<uint32_t>(Now()) + static_cast<uint32_t>(mSchedule[0]));
    int upgradeState = mHost->GetUpgradeState();
    std::string userId = mPlayerData ? mPlayerData->GetCurrentUserId() : std::string(ISyncPlayerData::kDefaultUserId);
    // A default user in upgrade state 0 has no confirmed id to fetch for. The exception is the
    // fetch that StartInitSyncSequence sends beside the login.
    if (upgradeState == 0 && userId == ISyncPlayerData::kDefaultUserId &&
        mConfigBesideLogin != ConfigBesideLogin::Waiting) {
        return;
    }
    std::unique_ptr<ConnectedDataTaskSequence> own;
    ConnectedDataTaskSequence* target = parent;
    if (!target) {
        own = NewSequence("INDEPENDENT_FETCH_CONFIG", "INDEPENDENT_FETCH_CONFIG", true, modalSequence);
        target = own.get();
    }
    // Consent has to be settled before the configuration is requested. The name lookup prevents a
    // duplicate when the caller has already queued the task, and without a network the step is
    // left out.
    if (!mHost->IsConsentWrapperReady() && mHost->IsNetworkAvailable() &&
        !target->ContainsTask(SyncTaskDebugName(SyncTask::AgeCompliance))) {
        AddTask(*target, SyncTask::AgeCompliance, true, false);
    }
    // In state 2 the id upgrade is queued ahead of the configuration, so the fetch comes after the
    // server has dealt with the ids.
    if (upgradeState == 2) {
        SyncTaskArgs ids;
        ids.mTexts = {mHost->GetSecondaryId(), mLastCorvaneId};
        AddTask(*target, SyncTask::UpgradeCorvane, true, true, ids);
    }
    std::unique_ptr<IDataTask> config = MakeTask(SyncTask::ClientConfig, blockingConfig, modalConfig);
    mHost->ClearQueuedContentRequests();
    if (config) {
        // The sequence takes a raw pointer, so ownership is released to it here. If no task was
        // made, the rest of the sequence is still built.
        target->AddTask(config.release());
    }
    if (withUserReport) {
        AddUserReportTask(target);
    }
    if (own) {
        AddTaskSequence(std::move(own));
    }
}

void ConnectedDataManager::StartDefaultLaunchSequence()
{
    // The login confirmed the id a configuration went beside it with: that configuration stands
    // for the launch's own, and the launch's report follows its reply (a failed one too, as the
    // report follows a launch's configuration that failed; the next relaunch asks again).
    if (mConfigBesideLogin != ConfigBesideLogin::None && mHost->GetUpgradeState() == 1 &&
        mConfigBesideLoginId == mHost->GetCorvaneId()) {
        // The reply is still on its way, so only a note is left that the report is due after it.
        // Returning here avoids a second fetch.
        if (mConfigBesideLogin == ConfigBesideLogin::Waiting) {
            mReportAfterConfig = true;
            return;
        }
        if (mConfigBesideLogin == ConfigBesideLogin::Answered || mConfigBesideLogin == ConfigBesideLogin::Failed) {
            // The early configuration is used up. Going back to None makes a later launch fetch
            // afresh.
            mConfigBesideLogin = ConfigBesideLogin::None;
            StartLaunchReport();
            return;
        }
    }
    // Otherwise (the login failed, or the server handed out another id) the launch asks again.
    mConfigBesideLogin = ConfigBesideLogin::None;
    mReportAfterConfig = false;
    auto sequence = NewSequence("DEFAULT_LAUNCH", "", false, false);
    // This may return without adding a task, report included, when the player is still the default
    // user in upgrade state 0. Clearing the Waiting mark above is what lets that check work again.
    StartIndependentFetchConfig(false, true, sequence.get(), true, true);
    AddTaskSequence(std::move(sequence));
}

void ConnectedDataManager::StartLaunchReport()
{
    // AddUserReportTask chooses the report by mLastCorvaneId, so the cached id is brought up to
    // date first. On the full launch path the configuration fetch does this.
    RefreshLastCorvaneId();
    auto sequence = NewSequence("DEFAULT_LAUNCH", "", false, false);
    AddUserReportTask(sequence.get());
    AddTaskSequence(std::move(sequence));
}

void ConnectedDataManager::StartRelaunchSequence()
{
    // While an old secondary id is pending no relaunch is queued, and the next relaunch time stays
    // unchanged.
    if (mOldSecondaryIdPending) {
        return;
    }
    auto sequence = NewSequence("RE_LAUNCH", "RE_LAUNCH", true, false);
    AddTask(*sequence, SyncTask::MessageCenterConfig, false, false);
    mNextRelaunchTime = static_cast<int32_t>(static_cast<uint32_t>(Now()) + static_cast<uint32_t>(mSchedule[0]));
    AddTaskSequence(std::move(sequence));
}

void ConnectedDataManager::ResumeSession()
{
    // The nonce is a secret of the login: it lives with the keychain items.
    std::string nonce = mHost->KeychainValue(kLaunchNonceKey);
    // Used on the path without a nonce; the nonce path asks for the token again.
    std::string token = mSocial->GetAccessToken();
    if (!nonce.empty()) {
        if (mHost->GetTrackingStatusName() == kLaunchTrackingDenied) {
            // The social client needs a moment to take the restored nonce. The
            // resume waits for it in Update instead of stopping the loop.
            mSocial->SetLimitedLoginNonce(nonce);
            mDeferredResumeAt = mHost->MonotonicMicros() + kRestoredNonceWaitMicros;
            // A wait whose sum comes out as 0 is moved to 1, so a resume deferred here is not
            // stored as 0.
            if (mDeferredResumeAt == 0) {
                mDeferredResumeAt = 1;
            }
            return;
        }
        // A stored nonce without an access token ends the resume here; the Apple resume is not
        // tried in that case.
        if (mSocial->GetAccessToken().empty()) {
            return;
        }
        if (mHost->GetTrackingStatusName() != kLaunchTrackingDenied) {
            SocialResume();
        }
        return;
    }
    // With a token, tracking must not be denied for the social resume to start. The Apple resume
    // at the end is for a player with neither nonce nor token.
    if (!token.empty()) {
        if (mHost->GetTrackingStatusName() != kLaunchTrackingDenied) {
            SocialResume();
        }
        return;
    }
    AppleResume();
}

void ConnectedDataManager::SocialResume()
{
    mHost->SetCrashReportValue("FBAppleAuthorizeTask", "RESUME_SEQ");
    RefreshLastCorvaneId();
    mLoginState = ELoginState::RESUME_PENDING;
    auto sequence = NewSequence("FB_RESUME", "RESUME_SEQ", true, true);
    bool appleSigned = mPlayerData && mPlayerData->Counters().mHasAppleSignedIn;
    // The Apple check goes first in the shared sequence, and just from SIGNED_OUT, so a sign-in
    // already under way is not restarted.
    if (appleSigned && mAppleSignInState == EAppleSignInState::SIGNED_OUT) {
        mAppleSignInState = EAppleSignInState::RESUME_PENDING;
        SyncTaskArgs check;
        check.mArgument = 1;
        AddTask(*sequence, SyncTask::AppleAuthorize, true, true, check);
    }
    SyncTaskArgs resume;
    // 1 marks a resume; StartLoginSequence sends 0 for a login the player starts.
    resume.mArgument = 1;
    AddTask(*sequence, SyncTask::SocialAuthorize, true, true, resume);
    AddTask(*sequence, SyncTask::SendDefaultUserReport, true, true, UserArgs());
    AddTask(*sequence, SyncTask::Leaderboard, false, false);
    StartIndependentFetchConfig(true, true, sequence.get(), true, true);
    AddTaskSequence(std::move(sequence));
}

void ConnectedDataManager::AppleResume()
{
    bool appleSigned = mPlayerData && mPlayerData->Counters().mHasAppleSignedIn;
    // Resumes only a player who signed in with Apple before and is signed out now. RESUME_PENDING
    // then lets StartAppleSignInSequence through its first check.
    if (!appleSigned || mAppleSignInState != EAppleSignInState::SIGNED_OUT) {
        return;
    }
    mAppleSignInState = EAppleSignInState::RESUME_PENDING;
    auto sequence = NewSequence("APPLE_RESUME", "RESUME_SIGNIN_SEQ", true, true);
    SyncTaskArgs check;
    check.mArgument = 1;
    AddTask(*sequence, SyncTask::AppleAuthorize, true, true, check);
    AddTaskSequence(std::move(sequence));
}

// Copies the current user id at the moment of the call, so a task queued with it keeps that id
// even if the user changes before it runs.
SyncTaskArgs ConnectedDataManager::UserArgs() const
{
    SyncTaskArgs args;
    args.mTexts.push_back(mPlayerData ? mPlayerData->GetCurrentUserId() : std::string(ISyncPlayerData::kDefaultUserId));
    return args;
}

// With a configuration for a real user it queues the report; without one it queues the fetch,
// which adds a report after itself. A null parent is allowed in both cases.
void ConnectedDataManager::FlushPendingUserReports(bool modal, ConnectedDataTaskSequence* parent)
{
    if (mHasUserConfig) {
        std::unique_ptr<IDataTask> task = MakeTask(SyncTask::SendUserReport, true, modal, UserArgs());
        if (!task) {
            return;
        }
        // The listener is set before the task is moved away, as the pointer is empty afterwards.
        task->SetListener(this, "FLUSH_USER_REPORT");
        AddToParentOrOwn(parent, "FlushPendingUserReports", std::move(task));
        return;
    }
    // No configuration for a real user yet: fetch it; its reply makes the
    // report possible.
    if (!parent || !parent->ContainsTask(SyncTaskDebugName(SyncTask::ClientConfig))) {
        StartIndependentFetchConfig(true, true, parent, true, true);
    }
}

void ConnectedDataManager::FetchMessageCenterConfig(ConnectedDataTaskSequence* parent)
{
    AddToParentOrOwn(parent, "FetchMessageCenterConfig", MakeTask(SyncTask::MessageCenterConfig, false, false));
}

void ConnectedDataManager::StartLoginSequence()
{
    // A login starts just from LOGGED_OUT, so a second tap while one is pending does nothing.
    if (mHost->IsAgeRestricted(true) || mLoginState != ELoginState::LOGGED_OUT) {
        return;
    }
    if (!mHost->IsNetworkAvailable()) {
        mHost->ShowNoNetworkPopup("Please connect to a network in order to log in to Facebook.");
        return;
    }
    RefreshLastCorvaneId();
    if (mPlayerData) {
        // Progress is saved before the login can put another user's data in place.
        mPlayerData->Save();
    }
    mHost->LoadGameResourceGroups();
    mHost->SetCrashReportValue("FBAuthorizeTask", "LOGIN_SEQ");
    mLoginState = ELoginState::LOGIN_PENDING;
    auto sequence = NewSequence("FB_LOGIN", "LOGIN_SEQ", true, true);
    SyncTaskArgs login;
    login.mArgument = 0;
    AddTask(*sequence, SyncTask::SocialAuthorize, true, true, login);
    if (mPlayerData && mPlayerData->Counters().mHasAppleSignedIn) {
        SyncTaskArgs validate;
        validate.mTexts = {mPlayerData->GetAppleUserId()};
        validate.mArgument = 0;
        AddTask(*sequence, SyncTask::ValidateAppleSignIn, true, true, validate);
    }
    // While a profile choice is open it is not settled whose data counts, so the reports,
    // leaderboard and configuration are left out. The sequence that follows the choice fetches
    // them.
    if (!mProfileChoicePending) {
        AddTask(*sequence, SyncTask::SendDefaultUserReport, true, true, UserArgs());
        AddTask(*sequence, SyncTask::Leaderboard, true, true);
        StartIndependentFetchConfig(true, true, sequence.get(), false, true);
    }
    AddTaskSequence(std::move(sequence));
}

void ConnectedDataManager::StartAppleSignInSequence(const std::string& appleUserId)
{
    // A resume has already set its state in AppleResume or SocialResume, so it skips the age and
    // signed-out checks that a new sign-in must pass.
    if (mAppleSignInState != EAppleSignInState::RESUME_PENDING) {
        if (mHost->IsAgeRestricted(false) || mAppleSignInState != EAppleSignInState::SIGNED_OUT) {
            return;
        }
    }
    if (!mHost->IsNetworkAvailable()) {
        mHost->ShowNoNetworkPopup("Please connect to a network in order to sign in with Apple.");
        return;
    }
    RefreshLastCorvaneId();
    // Read now because the state is overwritten with SIGNIN_PENDING below, and several later steps
    // depend on the difference.
    bool resuming = mAppleSignInState == EAppleSignInState::RESUME_PENDING;
    if (mPlayerData) {
        mPlayerData->Counters().mHasAppleSignedIn = true;
        if (!resuming) {
            mPlayerData->Save();
        } else {
            mPlayerData->SetAppleUserId(appleUserId);
        }
    }
    if (resuming) {
        // Makes SignInComplete skip its thank-you popup, since the player did not ask for this
        // sign-in just now.
        mSilentSignIn = true;
        if (!IsResumePending()) {
            mHost->SendSessionStartReport();
        }
    }
    mHost->SetCrashReportValue("VXValidateAppleSignIn", "SIGNIN_SEQ");
    mAppleSignInState = EAppleSignInState::SIGNIN_PENDING;
    auto sequence = NewSequence("APPLE_SIGNIN", "SIGNIN_SEQ", true, true);
    SyncTaskArgs validate;
    validate.mTexts = {appleUserId};
    validate.mArgument = resuming ? 1 : 0;
    AddTask(*sequence, SyncTask::ValidateAppleSignIn, true, true, validate);
    // The report goes with the configuration on a resume only; for a new sign-in the flag is
    // false.
    StartIndependentFetchConfig(true, true, sequence.get(), resuming, true);
    AddTaskSequence(std::move(sequence));
}

void ConnectedDataManager::StartSyncProfilesSequence(const std::string& primaryId, const std::string& selectedId,
                                                     const std::string& conflictedId)
{
    mHost->SetCrashReportValue("VXSyncProfiles", "SYNC_SEQ");
    mAppleSignInState = EAppleSignInState::SIGNIN_PENDING;
    auto sequence = NewSequence("APPLE_SYNC_USER", "SYNC_SEQ", true, true);
    SyncTaskArgs ids;
    // The order is primary, selected, conflicted, current. OnProfileChoice decides the second and
    // third.
    ids.mTexts = {primaryId, selectedId, conflictedId, mCurrentProfileId};
    AddTask(*sequence, SyncTask::SyncProfiles, true, true, ids);
    AddTask(*sequence, SyncTask::SendDefaultUserReport, true, true, UserArgs());
    AddTask(*sequence, SyncTask::Leaderboard, true, true);
    StartIndependentFetchConfig(true, true, sequence.get(), false, true);
    AddTaskSequence(std::move(sequence));
}

void ConnectedDataManager::StartAppleLinkSequence(const std::string& primaryId)
{
    mProfileChoicePending = false;
    mHost->SetCrashReportValue("VXCreateAppleLink", "FB_APPLE_LINK_SEQ");
    auto sequence = NewSequence("CREATE_FB_APPLE_LINK", "FB_APPLE_LINK_SEQ", true, true);
    SyncTaskArgs primary;
    primary.mTexts = {primaryId};
    AddTask(*sequence, SyncTask::CreateAppleLink, true, true, primary);
    // During a pending sign-in the sequence holds just the link and the configuration; otherwise
    // the default report and the leaderboard go between them.
    if (mAppleSignInState != EAppleSignInState::SIGNIN_PENDING) {
        AddTask(*sequence, SyncTask::SendDefaultUserReport, true, true, UserArgs());
        AddTask(*sequence, SyncTask::Leaderboard, true, true);
    }
    StartIndependentFetchConfig(true, true, sequence.get(), false, true);
    AddTaskSequence(std::move(sequence));
}

void ConnectedDataManager::StartRefreshSequence()
{
    if (mHost->GetRefreshCooldown() >= 1) {
        return;
    }
    auto sequence = NewSequence("REFRESH", "REFRESH_SEQ", true, true);
    // The report gets its own sequence, and that is appended before REFRESH although REFRESH was
    // created first: the order in the queue follows AddTaskSequence, not NewSequence.
    FlushPendingUserReports(true, nullptr);
    AddTask(*sequence, SyncTask::Leaderboard, false, false);
    AddTaskSequence(std::move(sequence));
    // Set once the work is queued, so a refresh turned away above does not restart the cooldown.
    mHost->SetRefreshCooldown(kRefreshCooldownSteps);
}

} // namespace Tavo
