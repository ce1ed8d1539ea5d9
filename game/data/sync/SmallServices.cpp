// The manager's small operations: the full-screen loader with a follow-up
// state, checks for queued tasks, telemetry, settings and consent, the
// pending ad reward, the client version, debug helpers, focus hooks, the
// social read permissions and the session-state listeners; and the narrow
// interface with its proxy.

#include <algorithm>
#include <ctime>

#include "TavoAppFramework/core/FormatString.h"
#include "TavoAppFramework/core/StringUtils.h"
#include "game/data/CommonDataCache.h"
#include "game/data/sync/ConnectedDataManager.h"
#include "game/net/TaskSequence.h"
#include "game/net/URLManager.h"
#include "game/net/UsageConsent.h"

namespace Tavo {

namespace {

// Every read permission the social client knows, in the order requests list them.
constexpr const char* kKnownReadPermissions[] = {
    "public_profile", "user_friends", "email", "read_friendlists", "read_insights", "read_mailbox",
    "read_requests", "read_stream", "user_online_presense", "friends_online_presense", "user_about_me",
    "friends_about_me", "user_activities", "friends_activities", "user_birthday", "friends_birthday",
    "user_education_history", "friends_education_history", "user_events", "friends_events", "user_groups",
    "friends_groups", "user_hometown", "friends_hometown", "user_likes", "friends_likes", "user_location",
    "friends_location", "user_notes", "friends_notes", "user_photos", "friends_photos", "user_questions",
    "friends_questions", "user_relationships", "friends_relationships", "user_relationship_details",
    "friends_relationship_details", "user_religion_politics", "friends_religion_politics", "user_status",
    "friends_status", "user_subscriptions", "friends_subscriptions", "user_videos", "friends_videos",
    "user_website", "friends_website", "user_work_history", "friends_work_history", "user_actions.music",
    "friends_actions.music", "user_actions.news", "friends_actions.news", "user_actions.video",
    "friends_actions.video", nullptr,
};

} // namespace

// Stores the state to enter once the loader is hidden; 0 means stay in the present state. A second
// call before the hide replaces the stored state, so the last caller decides where the game goes.
void ConnectedDataManager::ShowFullScreenLoader(int32_t nextState)
{
    mLoaderNextState = nextState;
    mHost->ShowFullScreenLoader();
    mLoaderShown = true;
}

void ConnectedDataManager::HideFullScreenLoader()
{
    // A hide without a matching show does nothing, so neither the host nor the game state is
    // touched twice.
    if (!mLoaderShown) {
        return;
    }
    mHost->HideFullScreenLoader();
    // The flag falls before the state change, so a hide requested from inside SetGameState returns
    // at the test above.
    mLoaderShown = false;
    if (mLoaderNextState != 0) {
        mHost->SetGameState(mLoaderNextState);
        mLoaderNextState = 0;
    }
}

// The task container is searched by the debug name of the task, so the answer holds only while
// tasks are queued under the name SyncTaskDebugName gives. With no container the answer is false.
// The two checks below work the same way.
bool ConnectedDataManager::IsUserReportPending() const
{
    return mTaskContainer && mTaskContainer->ContainsTask(SyncTaskDebugName(SyncTask::SendUserReport));
}

bool ConnectedDataManager::IsClientConfigQueued() const
{
    return mTaskContainer && mTaskContainer->ContainsTask(SyncTaskDebugName(SyncTask::ClientConfig));
}

bool ConnectedDataManager::IsMessageCenterConfigQueued() const
{
    return mTaskContainer && mTaskContainer->ContainsTask(SyncTaskDebugName(SyncTask::MessageCenterConfig));
}

void ConnectedDataManager::ReportTutorialEvent(int32_t type, int32_t parameter)
{
    SyncReport report;
    report.mType = "Tutorial";
    report.mVersion = "1.0";
    // Set for tutorial events only; the other two reports built in this file leave the flag at its
    // default.
    report.mAlwaysSampled = true;
    report.Add("DeviceID", mHost->GetDeviceId());
    report.Add("TutorialEventType", std::to_string(type));
    // Missing player data counts as logged out, so the report can be sent before the data is
    // attached.
    bool loggedIn = mPlayerData && mPlayerData->PlayerIsLoggedIn();
    report.Add("LoggedIn", loggedIn ? "true" : "false");
    report.Add("FBConn", loggedIn ? "true" : "false");
    // A negative parameter means there is none and the field is left out; 0 is a real value and is
    // sent as "0".
    if (parameter >= 0) {
        report.Add("TutorialEventParam", std::to_string(parameter));
    }
    mHost->SubmitReport(report);
}

void ConnectedDataManager::ReportSamplingData()
{
    SyncReport report;
    report.mType = "SamplingData";
    report.mVersion = "1.0";
    report.Add("DeviceID", mHost->GetDeviceId());
    report.Add("SNSUserID", mPlayerData ? mPlayerData->GetCurrentUserId() : std::string());
    // %g keeps six significant digits and drops trailing zeros: 0.5 is sent as "0.5" and
    // 0.12345678 as "0.123457".
    report.Add("SecretNumber", FormatString("%g", mHost->GetSamplingNumber()));
    mHost->SubmitReport(report);
}

void ConnectedDataManager::ApplyStatsSetting()
{
    // The profile keeps the player's usage-sharing answer: the gate follows it, and the metrics
    // and the crash collection follow the gate. Without an answer nothing is given.
    UsageAnswer answer = UsageAnswer::kNone;
    // The sharing flag counts only once the question is marked as answered. With answered false
    // and sharing true the answer stays kNone; with answered true and sharing missing it becomes
    // kRefused.
    if (mHost->GetProfileFlag(kProfileUsageSharingAnswered, false))
        answer = mHost->GetProfileFlag(kProfileUsageSharing, false) ? UsageAnswer::kAccepted : UsageAnswer::kRefused;
    // The answer must be set before IsGiven is read, since both switches below follow the gate and
    // not the profile flags.
    UsageConsent::SetAnswer(answer);
    const bool given = UsageConsent::IsGiven();
    // The metrics manager may be absent, while crash collection is told the result either way.
    if (mHost->HasMetricsManager()) {
        mHost->SetMetricsEnabled(given);
    }
    mHost->SetCrashCollectionEnabled(given);
}

std::string ConnectedDataManager::GetClientVersionString() const
{
    return std::to_string(mHost->GetAppVersionCode());
}

// Formats a time in seconds since 1970 as UTC text for debug output. In the C locale 86400 gives
// "Friday, 02-January-1970 00:00:00". Zero stands for no end and gives "forever", not the first
// second of 1970.
std::string ConnectedDataManager::FormatDebugTime(int64_t time)
{
    if (time == 0) {
        return "forever";
    }
    std::time_t seconds = static_cast<std::time_t>(time);
    std::tm parts{};
    // gmtime_r returns null when the year does not fit in the tm field; the result is then an
    // empty string.
    if (!gmtime_r(&seconds, &parts)) {
        return {};
    }
    char text[256];
    // strftime returns the number of characters written, or 0 when the text does not fit, so the
    // string is built from that length and not from the buffer's contents.
    size_t length = std::strftime(text, sizeof(text), "%A, %d-%B-%Y %H:%M:%S", &parts);
    return std::string(text, length);
}

// Drops the stored file as well as the values in memory, so that the old values cannot be loaded
// again from disk. ManagerNetAppServices::ResetCommonData ends up here too.
void ConnectedDataManager::ResetCommonData()
{
    if (mCommonData) {
        mCommonData->DeleteCommonDataFile();
        mCommonData->Reset();
    }
}

void ConnectedDataManager::OnAppGotFocus()
{
    if (mCommonData) {
        // Only the copy in memory is stamped; no save happens until a later call such as
        // OnAppLostFocus.
        mCommonData->mLastTimePlayed = Now();
    }
}

// Saves both stores when the app leaves the foreground, as a mobile system may end a background
// app without further notice. The two tests are separate, so either store is saved when the other
// is missing.
void ConnectedDataManager::OnAppLostFocus()
{
    if (mPlayerData) {
        mPlayerData->Save();
    }
    if (mCommonData) {
        mCommonData->Save(GetClientVersionCode());
    }
}

// Reduces the configured comma-separated list to the permissions in the known table. For "email,
// something_else" the result is "email"; if nothing matches it is an empty string.
std::string ConnectedDataManager::GetReadPermissions() const
{
    std::vector<std::string> asked = SplitString(mReadPermissions, ',');
    // Trimming comes before the comparison: after the split " email" still has its space and would
    // not equal "email".
    TrimStrings(asked);
    std::vector<std::string> known = StringVectorFromArray(kKnownReadPermissions);
    return JoinStrings(IntersectStrings(asked, known), ",");
}

// The list holds plain pointers and does not own them, so a listener must be removed before it is
// destroyed. Duplicates are not filtered: one added twice is told twice and needs two removals.
void ConnectedDataManager::AddSessionStateListener(ISocialSessionStateListener* listener)
{
    mSessionStateListeners.push_back(listener);
}

void ConnectedDataManager::RemoveSessionStateListener(ISocialSessionStateListener* listener)
{
    auto found = std::find(mSessionStateListeners.begin(), mSessionStateListeners.end(), listener);
    if (found != mSessionStateListeners.end()) {
        mSessionStateListeners.erase(found);
    }
}

void ConnectedDataManager::NotifySessionStateListeners(IFacebookDriver* driver, int state)
{
    // A copy, so that listeners may remove themselves while they are told.
    std::vector<ISocialSessionStateListener*> listeners = mSessionStateListeners;
    // The round runs over the copy, so a listener removed during it is still called and must stay
    // alive until the round ends. One added during the round is first told at the next change.
    for (ISocialSessionStateListener* listener : listeners) {
        if (listener) {
            listener->OnSessionStateChanged(driver, state);
        }
    }
}

// Callers must be ready for null, which is the answer when there is no player data or no
// catalogue.
const RareGemMenuGroup* ConnectedDataManager::GetRareGemPayoutTable() const
{
    const RareGemCatalogue* menus = mPlayerData ? mPlayerData->GetRareGemMenus() : nullptr;
    // The window test uses the clock cut to a signed 32-bit number, like every
    // other menu-group lookup.
    return menus ? menus->FindActiveGroup(static_cast<int32_t>(Now())) : nullptr;
}

DailyChallenge* ConnectedDataManager::GetDailyChallenge()
{
    return mHost->GetDailyChallenge();
}

bool ConnectedDataManager::IsDailyChallengeActive() const
{
    return mHost->IsDailyChallengeActive();
}

// Gathers the attempt in a record first, then turns the record into report fields. Missing URLs or
// player data do not stop the report; the fields they would fill stay empty or at the record's
// defaults.
void ConnectedDataManager::ReportDailyChallengeMetrics(bool withRareGem, bool rareGemNotUsed)
{
    DailyChallengeMetricsRecord record;
    record.mEnvironment = mUrls ? mUrls->GetEnvironmentLabel() : std::string();
    record.mUserId = mPlayerData ? mPlayerData->GetCurrentUserId() : std::string();
    record.mSessionId = mHost->GetSessionId();
    if (mPlayerData) {
        SyncDailyChallengeState state = mPlayerData->GetDailyChallengeState();
        record.mChallengeId = state.mChallengeId;
        record.mScore = state.mScore;
    }
    // The host gets the record with the player's values already in it. Payouts, stars and the
    // attempt number are not set in this method, so they are whatever the record holds after this
    // call.
    mHost->DescribeDailyChallenge(record);
    // Set after the host's call, so the caller's arguments decide these two fields. The second
    // argument is negative and is turned round here.
    record.mHasRareGem = withRareGem;
    record.mRareGemUsed = !rareGemNotUsed;

    SyncReport report;
    report.mType = "DailyChallenges";
    report.mVersion = "1.0";
    report.Add("TestGroup1", "");
    report.Add("DeviceID", mHost->GetDeviceId());
    report.Add("Environment", record.mEnvironment);
    report.Add("SNSUserID", record.mUserId);
    report.Add("SessionID", record.mSessionId);
    report.Add("DailyChallengeID", record.mChallengeId);
    report.Add("Score", std::to_string(record.mScore));
    for (int tier = 0; tier < 3; ++tier) {
        const DailyChallengeMetricsRecord::Payout& payout = record.mPayouts[tier];
        if (payout.mType.empty()) {
            // A tier without a payout type is skipped, but the later tiers keep their numbers.
            continue;
        }
        // The first tier has no number and the others count from 2: tiers 0, 1 and 2 give
        // "PayoutAmount", "PayoutAmount2" and "PayoutAmount3".
        std::string suffix = tier == 0 ? std::string() : std::to_string(tier + 1);
        report.Add("PayoutAmount" + suffix, std::to_string(payout.mAmount));
        report.Add("PayoutType" + suffix, payout.mType);
    }
    report.Add("StarsEarned", std::to_string(record.mStarsEarned));
    report.Add("AttemptNumber", std::to_string(record.mAttemptNumber));
    // Without a rare gem the field is left out, which keeps "had none" apart from "had one and did
    // not use it".
    if (record.mHasRareGem) {
        report.Add("RareGemUsed", record.mRareGemUsed ? "true" : "false");
    }
    mHost->SubmitReport(report);
}

// ---- the proxy ------------------------------------------------------------------------------

DailyChallenge* ConnectedDataManagerProxy::GetDailyChallenge() { return mManager->GetDailyChallenge(); }
// The proxy's methods use mManager without a test, so it must point to a live manager before the
// first call.
bool ConnectedDataManagerProxy::IsDailyChallengeActive() const { return mManager->IsDailyChallengeActive(); }
// Hands out the manager's own pointer, which can be null; ManagerNetAppServices::IsDefaultUser
// tests for that.
ISyncPlayerData* ConnectedDataManagerProxy::GetPlayerDataCache() { return mManager->GetPlayerDataCache(); }
bool ConnectedDataManagerProxy::IsResumePending() const { return mManager->IsResumePending(); }
bool ConnectedDataManagerProxy::IsLoginPending() const { return mManager->IsLoginPending(); }
void ConnectedDataManagerProxy::ReportDailyChallengeMetrics(bool withRareGem, bool rareGemNotUsed)
{
    mManager->ReportDailyChallengeMetrics(withRareGem, rareGemNotUsed);
}
std::shared_ptr<URLManager> ConnectedDataManagerProxy::GetURLManager() const { return mManager->GetURLManager(); }
// The poke travels as a shared pointer to const void, so users of the proxy need not know its
// type, and it stays alive during the call.
void ConnectedDataManagerProxy::RegisterPoke(const std::shared_ptr<const void>& poke) { mManager->RegisterPoke(poke); }
void ConnectedDataManagerProxy::RegisterRivalStatus(const std::shared_ptr<const void>& rival, int32_t flag)
{
    mManager->RegisterRivalStatus(rival, flag);
}
int32_t ConnectedDataManagerProxy::GetMaxPokesPerDay() const { return mManager->GetMaxPokesPerDay(); }
int32_t ConnectedDataManagerProxy::GetMaxRivals() const { return mManager->GetMaxRivals(); }
// The limits are kept by the manager and not by the proxy, so a change made here is seen by
// everyone who asks that manager.
void ConnectedDataManagerProxy::SetMaxPokesPerDay(int32_t limit) { mManager->SetMaxPokesPerDay(limit); }
void ConnectedDataManagerProxy::SetMaxRivals(int32_t limit) { mManager->SetMaxRivals(limit); }

} // namespace Tavo
