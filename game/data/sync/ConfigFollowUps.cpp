// What follows a client configuration: the feature data fetched after a good
// one, the stored configurations applied after a failed one, the weekly reset,
// and the few configuration values the manager keeps.

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <limits>
#include <memory>

#include "TavoAppFramework/app/ConnectionLog.h"
#include "game/data/CommonDataCache.h"
#include "game/data/sync/ConnectedDataManager.h"

namespace Tavo {

namespace {

// A JSON integer, or a decimal text that is entirely a number, within int32.
bool ReadFollowUpInt32(const StructuredData::Node* node, int32_t& out)
{
    // The output is written only on success, so callers can load it with a default first and
    // ignore the result. A missing node counts as a failed read.
    if (!node) {
        return false;
    }
    int64_t value = 0;
    if (node->IsInt64()) {
        value = node->GetInt64Value();
    } else if (node->IsDouble()) {
        double d = node->GetDoubleValue();
        // The test is written as a negated "in range" so that NaN, for which both comparisons are
        // false, is refused as well. It has to come before the cast, because converting a double
        // that does not fit the integer type is undefined.
        if (!(d >= static_cast<double>(std::numeric_limits<int32_t>::min()) &&
              d <= static_cast<double>(std::numeric_limits<int32_t>::max()))) {
            return false;
        }
        // The cast drops the fraction: 12.9 becomes 12 and -12.9 becomes -12.
        value = static_cast<int64_t>(d);
    } else if (node->IsString() && node->GetStringValue()) {
        const char* text = node->GetStringValue();
        char* end = nullptr;
        // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would
        // make a good number look bad.
        errno = 0;
        long long parsed = std::strtoll(text, &end, 10);
        // An end equal to the start means no digits were found, as with an empty text. Anything
        // left after the digits is refused too: "12" passes, "12abc" stops at the "a" and fails.
        if (end == text || *end != '\0' || errno == ERANGE) {
            return false;
        }
        value = parsed;
    } else {
        return false;
    }
    // Integers and texts were read as 64-bit values, so 3000000000 gets this far and is refused
    // here instead of being cut to a wrong int32.
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) {
        return false;
    }
    out = static_cast<int32_t>(value);
    return true;
}

// The first object of a list whose ".name" is exactly the name.
const StructuredData::Node* FindNamedEntry(const StructuredData& list, const std::string& name)
{
    const StructuredData::Node* root = list.Find("$");
    if (!root || !root->IsArray()) {
        return nullptr;
    }
    for (const StructuredData::Node* child = root->ChildrenBegin(); child != root->ChildrenEnd();
         child = child->Next()) {
        // Entries without a name are passed over, so they cannot match even an empty search name.
        const char* entryName = child->GetString(".name", nullptr);
        if (entryName && name == entryName) {
            return child;
        }
    }
    return nullptr;
}

} // namespace

// Besides its own follow-up work, each answer settles the race between configuration and login.
// While the state is Waiting, it becomes Answered or Failed for the login to find later. If the
// login came first and left mReportAfterConfig set, the state returns to None and the launch
// report starts now. Every message is reported as handled, including ids not treated here.
bool ConnectedDataManager::HandleMessage(int32_t messageId, void* /*payload*/)
{
    if (messageId == SyncMessage::kConfigReceived) {
        mConfigFailed = false;
        OnClientConfigReceived();
        if (mConfigBesideLogin == ConfigBesideLogin::Waiting) {
            mConfigBesideLogin = ConfigBesideLogin::Answered;
            // The login was answered first: its report was waiting for this configuration.
            if (mReportAfterConfig) {
                // The flag and the state are cleared before the report starts, so code reached
                // from there does not find a report still waiting.
                mReportAfterConfig = false;
                mConfigBesideLogin = ConfigBesideLogin::None;
                StartLaunchReport();
            }
        }
    } else if (messageId == SyncMessage::kConfigFailed) {
        mConfigFailed = true;
        // A failed configuration still lets a waiting report start below, after the stored replies
        // have been applied.
        ApplyCachedConfigs();
        if (mConfigBesideLogin == ConfigBesideLogin::Waiting) {
            mConfigBesideLogin = ConfigBesideLogin::Failed;
            // The login was answered first: its report was waiting for this configuration.
            if (mReportAfterConfig) {
                mReportAfterConfig = false;
                mConfigBesideLogin = ConfigBesideLogin::None;
                StartLaunchReport();
            }
        }
    }
    return true;
}

void ConnectedDataManager::OnClientConfigReceived()
{
    if (mHost->AreTournamentsEnabled()) {
        mHost->RefreshTournaments();
    }
    mHost->FetchProductList();
    mHost->FetchQuestData();
    mHost->FetchSpinBoards();
    FetchBoostConfig(false, nullptr);
    // Character and finisher data are requested together, and only while the finisher switch is
    // on.
    if (mHost->IsFinisherSwitchOn()) {
        FetchCharacterConfig(false, false, nullptr);
        FetchFinisherConfig(false, nullptr);
    }
    FetchLocalNotifications(false, nullptr);
    FetchMessageCenterConfig(nullptr);
    // Both conditions are needed. If the consent wrapper is not ready, the pending flag is left
    // set.
    if (mLegalTrackersPending && mHost->IsConsentWrapperReady()) {
        StartUpdateLegalTrackersSequence(3, nullptr);
    }
}

void ConnectedDataManager::ApplyCachedConfigs()
{
    if (!mCachedConfigsApplied) {
        return;
    }
    // The spin boards are settled even when there is no task factory to apply the stored replies.
    if (mTasks) {
        for (SyncTask kind : {SyncTask::CharacterConfig, SyncTask::FinisherConfig, SyncTask::LocalNotifications}) {
            mTasks->ApplyCachedReply(kind);
        }
    }
    mHost->SettleSpinBoards();
}

void ConnectedDataManager::ApplyWeeklyReset(const StructuredData& reply)
{
    // A default-constructed clock supplies the fallbacks. Each value is read separately, so a
    // reply with a good length but a malformed epoch keeps the default epoch and uses the new
    // length.
    int32_t epoch = TournamentClock{}.mEpoch;
    int32_t length = TournamentClock{}.mLength;
    ReadFollowUpInt32(reply.Find("$.tournamentEpoch"), epoch);
    ReadFollowUpInt32(reply.Find("$.tournamentLength"), length);
    ResetTransientStateIfDue(epoch, length);
}

void ConnectedDataManager::ResetTransientStateIfDue(int64_t epoch, int32_t length)
{
    if (!mCommonData) {
        return;
    }
    TournamentClock& clock = mCommonData->mTournament;
    // The new epoch and length go in before the current number is asked for, so the comparison
    // uses the schedule just received.
    clock.mEpoch = static_cast<int32_t>(epoch);
    clock.mLength = length;
    int32_t current = clock.CurrentNumber(Now());
    bool behind = clock.mLastKnownTournamentId < current;
    // The number is stored before the reset runs and also when it is lower. Going from 5 to 6
    // resets the player; going from 6 to 5 only stores 5.
    clock.mLastKnownTournamentId = current;
    if (behind) {
        ResetUserTransientState();
    }
}

// A logged-in player has the weekly values of all records cleared. Otherwise only the current
// record is reset, and not while a login is pending. The weekly message is posted in every case,
// even when no record was touched.
void ConnectedDataManager::ResetUserTransientState()
{
    if (mPlayerData && mPlayerData->PlayerIsLoggedIn()) {
        mPlayerData->ClearMedalsSeen();
        mHost->ResetUserReportHighScore();
        for (PlayerRecord* record : mPlayerData->AllRecords()) {
            record->mHighScore = 0;
            record->mPokeCount = 0;
            record->mRival = false;
        }
        mPlayerData->Save();
    } else if (mPlayerData && mLoginState != ELoginState::LOGIN_PENDING) {
        if (PlayerRecord* record = mPlayerData->CurrentRecord()) {
            // The score is saved to the history and to last week's value before it is cleared. A
            // high score of 500 adds {500, 0}, leaves 500 as last week's score and ends at 0.
            record->mScores.push_back({record->mHighScore, 0});
            mPlayerData->Counters().mAlreadyLeveled = false;
            mPlayerData->Counters().mShownUnlockInc = 0;
            mPlayerData->ClearMedalsSeen();
            record->mBoosts.clear();
            record->mHighScoreLastWeek = record->mHighScore;
            mHost->ResetUserReportHighScore();
            record->mHighScore = 0;
            mHost->RunWeeklyStep();
            mPlayerData->Save();
        }
    }
    PostMessage(SyncMessage::kWeeklyReset);
}

ConnectedDataManager::WeekWindow ConnectedDataManager::GetCurrentWeekWindow() const
{
    WeekWindow window;
    if (!mCommonData) {
        return window;
    }
    const TournamentClock& clock = mCommonData->mTournament;
    window.index = clock.CurrentNumber(Now());
    // The product is computed in 64 bits and narrowed afterwards. With epoch 1000, length 100 and
    // index 3 the window runs from 1300 to 1400, and that end is also the start of window 4.
    int64_t start = static_cast<int64_t>(clock.mEpoch) + static_cast<int64_t>(window.index) * clock.mLength;
    window.start = static_cast<int32_t>(start);
    window.end = static_cast<int32_t>(start + clock.mLength);
    return window;
}

int32_t ConnectedDataManager::GetTaskScheduleSyncDelay(int schedule) const
{
    if (schedule < 0 || schedule >= kScheduledTaskCount) {
        ConnectionLog::LogError(0, "GetTaskScheduleSyncDelay", "schedule < SCHEDULED_TASK_COUNT");
        return 0;
    }
    return mSchedule[static_cast<size_t>(schedule)];
}

void ConnectedDataManager::SetTaskScheduleSyncDelay(int schedule, int32_t seconds)
{
    if (schedule < 0 || schedule >= kScheduledTaskCount) {
        ConnectionLog::LogError(0, "SetTaskScheduleSyncDelay", "schedule < SCHEDULED_TASK_COUNT");
        return;
    }
    // The period counts from the last configuration fetch: a relaunch already planned under the
    // old period moves by the change, so a server that shortens the period is asked again when it
    // said, not one old period later.
    if (schedule == 0 && mNextRelaunchTime != 0) {
        // Unsigned arithmetic wraps, so a shorter period works without signed overflow. With a
        // relaunch planned at 10000, going from 3600 to 600 adds a wrapped -3000 and gives 7000.
        // The old period must still be in the schedule at this point.
        const uint32_t change = static_cast<uint32_t>(seconds) - static_cast<uint32_t>(mSchedule[0]);
        mNextRelaunchTime = static_cast<int32_t>(static_cast<uint32_t>(mNextRelaunchTime) + change);
    }
    mSchedule[static_cast<size_t>(schedule)] = seconds;
}

void ConnectedDataManager::ApplySyncDelay(const StructuredData& reply)
{
    // Starting from the present period means a missing, unreadable or non-positive value sets the
    // same period again, which moves a planned relaunch by 0.
    int32_t delay = GetTaskScheduleSyncDelay(0);
    int32_t fromServer = 0;
    if (ReadFollowUpInt32(reply.Find("$.syncDelay"), fromServer)) {
        // A period of zero or less would relaunch on every update step.
        if (fromServer > 0) {
            delay = fromServer;
        } else {
            ConnectionLog::LogWarning(0, "ApplySyncDelay", "ignored a sync delay that is not positive");
        }
    }
    SetTaskScheduleSyncDelay(0, delay);
}

void ConnectedDataManager::SetServerClientVersion(int32_t version)
{
    // Listeners are told only about a real change. The new version is stored before the message is
    // posted.
    if (version == mServerClientVersion) {
        return;
    }
    mServerClientVersion = version;
    PostMessage(SyncMessage::kServerClientVersionChanged);
}

void ConnectedDataManager::ReadNamedEntry(const StructuredData::Node& entry)
{
    if (!mCommonData || !entry.IsObject()) {
        return;
    }
    const char* name = entry.GetString(".name", "");
    // An entry without a name is dropped before a group is built. A built group passes into the
    // ownership of the common data.
    if (!name || !*name) {
        return;
    }
    auto group = std::make_unique<BoostMenuGroup>();
    group->Parse(&entry);
    mCommonData->AddBoostMenuGroup(std::move(group));
}

// Gives null both for an unknown name and when there is no common data. The node belongs to the
// feed list, so callers must not free it.
const StructuredData::Node* ConnectedDataManager::FindFeed(const std::string& name) const
{
    return mCommonData ? FindNamedEntry(mCommonData->mFeeds, name) : nullptr;
}

const StructuredData::Node* ConnectedDataManager::FindServerMessage(const std::string& name) const
{
    return mCommonData ? FindNamedEntry(mCommonData->mServerMessages, name) : nullptr;
}

} // namespace Tavo
