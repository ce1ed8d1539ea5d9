// Feature code never creates server tasks itself: it calls one of these, which
// wraps the request task in a named sequence with its blocking and modal flags
// and its listener, and appends it to the root sequence.

#include "game/data/sync/ConnectedDataManager.h"
#include "game/net/NetworkServiceManager.h"
#include "game/net/TaskSequence.h"

namespace Tavo {

// Turns feature requests into server tasks queued as named sequences. A method packs its inputs
// into SyncTaskArgs (texts, a number or an opaque record), makes a task of one SyncTask kind and
// hands it to AddTaskSequence, alone or inside a sequence it has built. Methods with a parent
// parameter can put their task in the caller's sequence instead, and the caller then appends that
// sequence. Some requests first call FlushPendingUserReports, which puts the player's report ahead
// of them. The names returned here are also lookup keys: the launch code passes two of them to
// ContainsTask so as not to queue a task twice.
const char* SyncTaskDebugName(SyncTask kind)
{
    switch (kind) {
    case SyncTask::UpgradeCorvane: return "VXUpgradeCorvane";
    case SyncTask::AgeCompliance: return "CoppaAgeComplianceTask";
    case SyncTask::ClientConfig: return "VXGetClientConfigTask";
    case SyncTask::MessageCenterConfig: return "GetMessageCenterConfig";
    case SyncTask::SendUserReport: return "VXSendUserReportTask";
    case SyncTask::SendDefaultUserReport: return "VXSendDefaultUserReportTask";
    case SyncTask::Leaderboard: return "VXGetLeaderboardTask";
    case SyncTask::SocialAuthorize: return "FBAuthorizeTask";
    case SyncTask::AppleAuthorize: return "AppleSignInAuthorizeTask";
    case SyncTask::ValidateAppleSignIn: return "VXValidateAppleSignIn";
    case SyncTask::SyncProfiles: return "VXSyncProfiles";
    case SyncTask::CreateAppleLink: return "VXCreateAppleLink";
    case SyncTask::Scrapbooks: return "VXGetScrapbooksTask";
    case SyncTask::TourLeaderboard: return "VXGetTourLeaderboardTask";
    case SyncTask::ReplayData: return "VXGetReplayDataTask";
    case SyncTask::SetProfileName: return "VXSetUserProfileName";
    case SyncTask::RegisterPoke: return "VXRegisterPokeTask";
    case SyncTask::RegisterRivalStatus: return "VXRegisterRivalStatusTask";
    case SyncTask::BoostConfig: return "VXGetBoostConfig";
    case SyncTask::ManageBoost: return "VXManageBoostTask";
    case SyncTask::ResetBoosts: return "VXResetBoostTask";
    case SyncTask::ResetHighScore: return "VXResetHighScoreTask";
    case SyncTask::DeleteAccount: return "VXDeleteMyAccount";
    case SyncTask::OfferwallReward: return "VXGetOfferwallReward";
    case SyncTask::SpinBoardFtue: return "VXStartSpinBoardFTUETask";
    case SyncTask::ClaimSpinBoardReward: return "VXClaimSpinBoardRewardTask";
    case SyncTask::TrackAdReward: return "VXTrackAdRewardTask";
    case SyncTask::RareGemShare: return "VXRareGemShareTask";
    case SyncTask::LocalNotifications: return "VXGetLocalNotificationTask";
    case SyncTask::FinisherConfig: return "VXGetFinisherConfig";
    case SyncTask::CharacterConfig: return "VXGetCharacterConfig";
    case SyncTask::ClearMessageCenter: return "VXClearMessageCenterMsgsTask";
    case SyncTask::UpdateLegalTrackers: return "VXUpdateLegalTrackers";
    case SyncTask::InviteFriends: return "FBInviteFriendsShareFeedTask";
    }
    // The switch has no default, so a compiler can warn about an enumerator without a name. This
    // line is reached for a value outside the listed cases, such as one cast from a bad integer.
    return "UnknownTask";
}

// Needs a logged-in player. With no player data or no login it returns without queueing anything,
// and the listener is not told.
void ConnectedDataManager::StartFetchScrapbookSequence(std::any requestData, ITaskListener* listener,
                                                       const std::string& listenerName)
{
    if (!mPlayerData || !mPlayerData->PlayerIsLoggedIn()) {
        return;
    }
    // With a null parent the flush builds its own sequence, which is appended before the scrapbook
    // one below and so stands ahead of it in the root sequence.
    FlushPendingUserReports(false, nullptr);
    auto sequence = NewSequence("FETCH_SCRAPBOOK", "SCRAPBOOK_SEQ", true, true);
    SyncTaskArgs args;
    // Moving one std::any into another hands over the value inside it, so the task finds the
    // caller's own type and not an any within an any.
    args.mRecord = std::move(requestData);
    // An empty listenerName falls back to FETCH_SCRAPBOOK, so the listener is registered under a
    // usable name either way.
    AddTask(*sequence, SyncTask::Scrapbooks, true, false, args, listener,
            listenerName.empty() ? std::string("FETCH_SCRAPBOOK") : listenerName);
    AddTaskSequence(std::move(sequence));
}

void ConnectedDataManager::StartFetchTourLeaderboardSequence(const std::string& userId, const std::string& tournamentId,
                                                             bool modal, ITaskListener* listener)
{
    FlushPendingUserReports(false, nullptr);
    auto sequence = NewSequence("FETCH_TOUR_LB", "FETCH_TOUR_LB_SEQ", true, modal);
    SyncTaskArgs args;
    // The texts are positional: user id first, tournament id second. The replay request below uses
    // the same order.
    args.mTexts = {userId, tournamentId};
    AddTask(*sequence, SyncTask::TourLeaderboard, true, true, args, listener, "FETCH_TOUR_LB");
    AddTaskSequence(std::move(sequence));
}

// Queues the replay request by itself: unlike the scrapbook fetch, it neither checks the login nor
// flushes reports first.
void ConnectedDataManager::StartFetchReplaySequence(const std::string& replayUserId, const std::string& tournamentId,
                                                    bool modal, ITaskListener* listener,
                                                    const std::string& listenerName)
{
    auto sequence = NewSequence("FETCH_REPLAY", "FETCH_REPLAY_SEQ", true, modal);
    SyncTaskArgs args;
    args.mTexts = {replayUserId, tournamentId};
    AddTask(*sequence, SyncTask::ReplayData, true, false, args, listener,
            listenerName.empty() ? std::string("FETCH_REPLAY") : listenerName);
    AddTaskSequence(std::move(sequence));
}

void ConnectedDataManager::StartRegisterUsernameSequence(const std::string& userName)
{
    auto sequence = NewSequence("REGISTER_USERNAME", "REGISTER_USERNAME_SEQ", true, true);
    SyncTaskArgs args;
    args.mTexts = {userName};
    AddTask(*sequence, SyncTask::SetProfileName, true, false, args);
    AddTaskSequence(std::move(sequence));
}

void ConnectedDataManager::RegisterPoke(const std::shared_ptr<const void>& poke)
{
    SyncTaskArgs args;
    // The std::any holds a shared pointer, so the poke stays alive as long as these arguments do.
    // Whoever reads it must any_cast to std::shared_ptr<const void>, the exact type stored.
    args.mRecord = poke;
    AddTaskSequence("VX_REGISTERPOKE", MakeTask(SyncTask::RegisterPoke, true, true, args));
}

void ConnectedDataManager::RegisterRivalStatus(const std::shared_ptr<const void>& rival, int32_t flag)
{
    SyncTaskArgs args;
    args.mRecord = rival;
    args.mArgument = flag;
    AddTaskSequence("VX_REGISTERRIVALSTATUS", MakeTask(SyncTask::RegisterRivalStatus, true, true, args));
}

// parent may be null. A caller that passes a sequence still has to append it; otherwise the task
// goes out under the name FetchBoostConfig.
void ConnectedDataManager::FetchBoostConfig(bool modal, ConnectedDataTaskSequence* parent)
{
    AddToParentOrOwn(parent, "FetchBoostConfig", MakeTask(SyncTask::BoostConfig, false, modal));
}

void ConnectedDataManager::StartUpgradeBoostSequence(const std::string& boostId)
{
    auto sequence = NewSequence("UPGRADE_BOOST", "", true, true);
    // The new sequence is the parent here, so the report, or the configuration fetch that has to
    // come before it, is added ahead of the boost task in the same sequence.
    FlushPendingUserReports(false, sequence.get());
    SyncTaskArgs args;
    args.mTexts = {boostId, ""};
    AddTask(*sequence, SyncTask::ManageBoost, true, false, args);
    AddTaskSequence(std::move(sequence));
}

void ConnectedDataManager::StartUnlockBoostSequence(const std::string& boostId, bool bySkill)
{
    auto sequence = NewSequence("UNLOCK_BOOST", "", true, true);
    FlushPendingUserReports(false, sequence.get());
    SyncTaskArgs args;
    // The second text says how the boost is unlocked: bySkill true sends "skill", false sends
    // "cost".
    args.mTexts = {boostId, bySkill ? "skill" : "cost"};
    AddTask(*sequence, SyncTask::ManageBoost, true, false, args);
    AddTaskSequence(std::move(sequence));
}

void ConnectedDataManager::ResetBoosts()
{
    AddTaskSequence("ResetBoosts", MakeTask(SyncTask::ResetBoosts, false, false));
}

void ConnectedDataManager::ResetHighScore()
{
    // The debug menu has always queued this one under the boost reset's name.
    AddTaskSequence("ResetBoosts", MakeTask(SyncTask::ResetHighScore, false, false));
}

void ConnectedDataManager::StartDeleteMyAccountSequence()
{
    // Cleared before the request is queued, so a confirmation left from an earlier attempt cannot
    // be taken for the answer to this one.
    mAccountDeletionConfirmed = false;
    auto sequence = NewSequence("DELETE_MY_ACCOUNT", "DELETE_MY_ACCOUNT_SEQ", true, true);
    AddTask(*sequence, SyncTask::DeleteAccount, true, true);
    AddTaskSequence(std::move(sequence));
}

void ConnectedDataManager::StartOfferwallRewardSequence()
{
    // Both the sequence and its task have their blocking and modal flags off, so the reward
    // request does not hold up the player.
    auto sequence = NewSequence("GET_OFFERWALL_REWARD", "GET_OFFERWALL_REWARD_SEQ", false, false);
    AddTask(*sequence, SyncTask::OfferwallReward, false, false);
    AddTaskSequence(std::move(sequence));
}

void ConnectedDataManager::ClaimSpinBoardReward(std::any claim)
{
    SyncTaskArgs args;
    args.mRecord = std::move(claim);
    AddTaskSequence("VXClaimSpinBoardRewardTask", MakeTask(SyncTask::ClaimSpinBoardReward, true, false, args));
}

void ConnectedDataManager::TrackDailySpinAdReward(const std::string& spinBalanceBoardId)
{
    // A daily-spin reward is tied to a board, so without a board id nothing is queued.
    if (spinBalanceBoardId.empty()) {
        return;
    }
    SyncTaskArgs args;
    args.mTexts = {spinBalanceBoardId, "DAILYSPIN"};
    AddTaskSequence("VXTrackAdRewardTask", MakeTask(SyncTask::TrackAdReward, true, false, args));
}

void ConnectedDataManager::TrackFreeCoinsAdReward()
{
    SyncTaskArgs args;
    // Both ad rewards share one task kind and one sequence name; the second text is what tells the
    // free-coins reward from the daily spin.
    args.mTexts = {"", "FREECOINS"};
    AddTaskSequence("VXTrackAdRewardTask", MakeTask(SyncTask::TrackAdReward, true, false, args));
}

void ConnectedDataManager::StartInviteFriendsPostSequence()
{
    auto sequence = NewSequence("FI_POST", "", true, true);
    AddTask(*sequence, SyncTask::InviteFriends, true, false);
    AddTaskSequence(std::move(sequence));
}

void ConnectedDataManager::StartRareGemShare(const std::vector<std::string>& texts)
{
    SyncTaskArgs args;
    args.mTexts = texts;
    AddTaskSequence("VXRareGemShare", MakeTask(SyncTask::RareGemShare, false, false, args));
    // Goes out once the task has been handed over. It reports that the share is queued, not that
    // the server has accepted it.
    SendMessageNow(SyncMessage::kRareGemShareQueued);
}

void ConnectedDataManager::FetchLocalNotifications(bool modal, ConnectedDataTaskSequence* parent)
{
    AddToParentOrOwn(parent, "GetLocalNotification", MakeTask(SyncTask::LocalNotifications, false, modal));
}

void ConnectedDataManager::FetchFinisherConfig(bool modal, ConnectedDataTaskSequence* parent)
{
    AddToParentOrOwn(parent, "FetchFinisherConfig", MakeTask(SyncTask::FinisherConfig, false, modal));
}

void ConnectedDataManager::FetchCharacterConfig(bool modal, bool blocking, ConnectedDataTaskSequence* parent)
{
    // This method takes modal before blocking, while MakeTask wants blocking first, so the two
    // swap places here.
    AddToParentOrOwn(parent, "FetchCharacterConfig", MakeTask(SyncTask::CharacterConfig, blocking, modal));
}

void ConnectedDataManager::ClearMessageCenterMessages(int32_t tabId, std::any requestData)
{
    SyncTaskArgs args;
    args.mArgument = tabId;
    args.mRecord = std::move(requestData);
    AddTaskSequence("VX_CLEAR_MESSAGECENTER_MESSAGES", MakeTask(SyncTask::ClearMessageCenter, true, true, args));
}

// Adds the report that fits what is known about the player. The sequence stays with the caller,
// which must append it; a null sequence is ignored.
void ConnectedDataManager::AddUserReportTask(ConnectedDataTaskSequence* sequence)
{
    if (!sequence) {
        return;
    }
    // One known id is enough. With an empty mLastCorvaneId and a secondary id of "s1" the user
    // report is chosen; with both empty, the default one. mLastCorvaneId is a cached copy, which
    // is why the launch methods refresh it before they come here.
    bool identified = !mLastCorvaneId.empty() || !mHost->GetSecondaryId().empty();
    SyncTask kind = identified ? SyncTask::SendUserReport : SyncTask::SendDefaultUserReport;
    AddTask(*sequence, kind, true, false, UserArgs());
}

void ConnectedDataManager::StartUpdateLegalTrackersSequence(int32_t consentKind, ConnectedDataTaskSequence* parent)
{
    std::string userId = mPlayerData ? mPlayerData->GetCurrentUserId() : std::string(ISyncPlayerData::kDefaultUserId);
    // A default user whose upgrade state is still 0 has no identity to record consent for, so the
    // call ends here.
    if (mHost->GetUpgradeState() == 0 && userId == ISyncPlayerData::kDefaultUserId) {
        return;
    }
    if (!mHost->IsConsentWrapperReady()) {
        return;
    }
    // Set after both early returns, so a skipped update leaves the crash-report value as it was.
    mHost->SetCrashReportValue("UpdateLegalTracker", "UPDATE_LEGAL_TRACKERS_SEQ");
    SyncTaskArgs args;
    args.mArgument = consentKind;
    // With a parent the task joins that sequence and the caller appends it; the sequence built
    // below is for a call without one.
    if (parent) {
        AddTask(*parent, SyncTask::UpdateLegalTrackers, true, true, args);
        return;
    }
    auto sequence = NewSequence("UPDATE_LEGAL_TRACKERS", "UPDATE_LEGAL_TRACKERS_SEQ", true, false);
    AddTask(*sequence, SyncTask::UpdateLegalTrackers, true, true, args);
    AddTaskSequence(std::move(sequence));
}

} // namespace Tavo
