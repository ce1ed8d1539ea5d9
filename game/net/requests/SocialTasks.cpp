/*
 * Implements four social requests on top of VXRequestTask: the friends leaderboard, a scrapbook, a
 * poke and a rival flag. Each Send first checks whether the request makes sense for this player
 * and may end the task there; otherwise the base class sends what BuildRequest returns. The reply
 * handlers check for success, write the results into the ISocialHost and set the final status.
 * Except for the scrapbook, the tasks also post messages about their progress, and a message about
 * an end follows the status change, so its receiver finds the task already ended.
 */
#include "game/net/requests/SocialTasks.h"

#include "game/net/NetLog.h"
#include "game/net/ReplyHeader.h"
#include "game/net/requests/ReplyValues.h"

namespace Tavo {

namespace {

// The older social layout: "api", then the login block under the given user id, token always.
RequestSpec SocialGraphRequest(const char* channel, const char* path, RequestIdentity& id, const std::string& userId)
{
    RequestSpec spec(channel, path);
    spec.Add("api", "graph");
    // Changes the caller's identity too, so parameter helpers called afterwards with the same id
    // see this user id.
    id.userId = userId;
    AddUserAuthParams(spec, id, LoginForm::Always);
    return spec;
}

bool SocialIsDefaultUser(const RequestIdentity& id)
{
    return id.userId == RequestIdentity::kDefaultUserId;
}


} // namespace

// Walks the sorted ids once; friendCount is left at 0 for the caller to fill in.
LeaderboardStanding ComputeLeaderboardStanding(const std::vector<std::string>& sortedIds, const std::string& playerId)
{
    LeaderboardStanding standing;
    for (size_t i = 0; i < sortedIds.size(); ++i) {
        // The limit applies to places in the whole list, the player's included. With the player
        // third among eight records, ownRank is 3 and othersInTopSix is 5; with the player eighth,
        // they are 8 and 6. If the id is not in the list, ownRank stays 0.
        if (sortedIds[i] == playerId)
            standing.ownRank = static_cast<int32_t>(i + 1);
        else if (i < 6)
            ++standing.othersInTopSix;
    }
    return standing;
}

// ---- leaderboard ----------------------------------------------------------------------------

VXGetLeaderboardTask::VXGetLeaderboardTask(INetworkServiceManager* networkService,
                                           std::shared_ptr<URLManager> urlManager, ISocialHost& host)
    : VXRequestTask(kChannel, "VXGetLeaderboardTask", "VXGetLeaderboardTask", networkService, std::move(urlManager)),
      mHost(host)
{
}

RequestSpec VXGetLeaderboardTask::BuildRequest() const
{
    RequestIdentity id = CurrentRequestIdentity();
    RequestSpec spec = SocialGraphRequest(kChannel, "iosStandAlone/getLeaderboardV2.php", id, mHost.SocialUserId());
    AddClientParams(spec, id);
    AddAppleIdParam(spec, id);
    AddSecondaryIdParams(spec, id);
    StructuredData body;
    body.BeginObject();
    // The friends list travels as a string member holding JSON text, not as a nested array.
    body.AddString("friendsFBData", mHost.FriendsListJson().c_str());
    body.EndObject();
    spec.SetBodyObject(body);
    return spec;
}

void VXGetLeaderboardTask::Send()
{
    const RequestIdentity id = CurrentRequestIdentity();
    // A player without a social login has no friends to be ranked against, so nothing is asked:
    // the weekly panel keeps the player's own row and its login row, which invites the login that
    // brings friends and rivals. No stand-in login is made up for such a player.
    if (SocialIsDefaultUser(id)) {
        SetStatus(TASK_DONE);
        return;
    }
    // A limited login does not wait for the list and sends the request straight away.
    if (!mHost.HasFriendsList() && !id.limitedLogin) {
        // Asked again on the sequence's next update, until the list arrives or the wait ends.
        const uint64_t now = MonotonicMicroseconds();
        // Zero means the wait has not begun, so the clock starts at the first Send that finds no
        // list and later calls keep that start.
        if (mWaitStart == 0)
            mWaitStart = now;
        // Microseconds become seconds here. With the default limit of 30, a wait begun at 5000000
        // goes on at 34000000 (29 s) and ends at 35000000 (30 s). A limit of zero or less ends on
        // the first try.
        if (static_cast<double>(now - mWaitStart) / 1e6 >= mFriendsWaitSeconds) {
            NetLogWarning("Send", "The friends list never arrived; the leaderboard is not fetched.");
            SetStatus(TASK_ERROR);
            Record("FriendsListTimeout");
            return;
        }
        // Going back to idle is what makes the sequence call Send again.
        SetStatus(TASK_IDLE);
        return;
    }
    VXRequestTask::Send();
    // If the task has already ended inside the base Send, no "sent" message may follow its end.
    if (GetStatus() < TASK_DONE)
        mHost.PostMessage(ISocialHost::kLeaderboardSent, false);
}

void VXGetLeaderboardTask::ServiceRequestCompleted(StructuredData& reply, uint64_t userValue)
{
    (void)userValue;
    if (ReadHeader(reply) != RESPONSE_SUCCESS) {
        SetStatus(TASK_ERROR);
        Record("ERROR");
        mHost.PostMessage(ISocialHost::kLeaderboardRefused, false);
        return;
    }
    // Old records are dropped only after the header is accepted, so a refused reply leaves the
    // previous leaderboard in place.
    mHost.ClearOtherUsers();
    if (const ReplyNode* entries = reply.GetArray("$.leaderboard")) {
        for (const ReplyNode* e = entries->ChildrenBegin(); e != entries->ChildrenEnd(); e = e->Next()) {
            // A numeric id such as 123 becomes "123". Entries that are not objects or have no
            // usable id give an empty string and are skipped.
            const std::string userId = e->IsObject() ? TextOrDecimal(e->FindMember("user_id")) : std::string();
            // A mismatch is only logged; the remaining entries are still read.
            if (!userId.empty() && !mHost.ReadLeaderboardEntry(userId, *e))
                NetLogError("ServiceRequestCompleted", "USER/ID mismatch");
        }
    }
    const ReplyNode* appFriends = reply.Find("$.appFriends");
    // Only an integer node counts here: a missing value or text such as "12" gives 0.
    mHost.SetAppFriends(appFriends != nullptr && appFriends->IsInt64() ? appFriends->GetInt64Value() : 0);
    SetStatus(TASK_DONE);
    // Must come after the entries are read, because the rank is computed from the host's updated
    // records.
    TrackStanding();
    Record("DONE");
    mHost.PostMessage(ISocialHost::kLeaderboardApplied, false);
}

void VXGetLeaderboardTask::TrackStanding()
{
    const RequestIdentity id = CurrentRequestIdentity();
    if (!id.loggedIn)
        return;
    // Sorting changes the host's own record order as well as returning the ids, so the order is
    // already in place when kLeaderboardApplied is posted. Without a login this step is skipped.
    LeaderboardStanding standing = ComputeLeaderboardStanding(mHost.SortRecordsByHighScore(), id.userId);
    standing.friendCount = mHost.FriendCount();
    mHost.TrackStanding(standing);
}

// ---- scrapbook -----------------------------------------------------------------------------

VXGetScrapbooksTask::VXGetScrapbooksTask(INetworkServiceManager* networkService,
                                         std::shared_ptr<URLManager> urlManager, ISocialHost& host,
                                         std::string userId)
    : VXRequestTask(kChannel, "VXGetScrapbooksTask", "", networkService, std::move(urlManager)),
      mHost(host),
      mUserId(std::move(userId))
{
}

RequestSpec VXGetScrapbooksTask::BuildRequest() const
{
    RequestIdentity id = CurrentRequestIdentity();
    // The login block carries mUserId, the id the reply is later stored under, rather than the
    // host's social user id.
    RequestSpec spec = SocialGraphRequest(kChannel, "iosStandAlone/getScrapbook.php", id, mUserId);
    AddAppleIdParam(spec, id);
    AddClientParams(spec, id);
    return spec;
}

void VXGetScrapbooksTask::Send()
{
    // With no player record at all the task counts as done without a request.
    if (!mHost.HasAnyPlayerRecord()) {
        SetStatus(TASK_DONE);
        return;
    }
    VXRequestTask::Send();
}

void VXGetScrapbooksTask::ServiceRequestCompleted(StructuredData& reply, uint64_t userValue)
{
    (void)userValue;
    if (ReadHeader(reply) != RESPONSE_SUCCESS) {
        SetStatus(TASK_ERROR);
        return;
    }
    // The whole reply is handed over, header included; picking out the scrapbook is left to the
    // host.
    mHost.SetScrapbook(mUserId, reply);
    SetStatus(TASK_DONE);
}

// ---- poke ------------------------------------------------------------------------------------

VXRegisterPokeTask::VXRegisterPokeTask(INetworkServiceManager* networkService, std::shared_ptr<URLManager> urlManager,
                                       ISocialHost& host, std::string recipientId)
    : VXRequestTask(kChannel, "VXRegisterPokeTask", "", networkService, std::move(urlManager)),
      mHost(host),
      mRecipientId(std::move(recipientId))
{
}

RequestSpec VXRegisterPokeTask::BuildRequest() const
{
    RequestIdentity id = CurrentRequestIdentity();
    RequestSpec spec = SocialGraphRequest(kChannel, "iosStandAlone/registerPoke.php", id, mHost.SocialUserId());
    // Client version and device id are added one by one here, where the other social requests call
    // AddClientParams.
    spec.Add("client_version", id.clientVersion);
    AddAppleIdParam(spec, id);
    spec.Add("device_id", id.deviceId);
    // A guest's pokes are counted on the record of the player the device holds, which its
    // secret proves.
    AddSecondaryIdParams(spec, id);
    AddServicesProofParam(spec, id.secondaryId);
    spec.Add("poke_recipient", mRecipientId);
    return spec;
}

void VXRegisterPokeTask::Send()
{
    // A guest has no friends to poke: nothing is sent, and the poke is told as failed rather
    // than done.
    if (SocialIsDefaultUser(CurrentRequestIdentity())) {
        SetStatus(TASK_ERROR);
        mHost.PostMessage(ISocialHost::kPokeFailed, false);
        return;
    }
    VXRequestTask::Send();
    // Skipped when the base Send has already ended the task, so that "sent" cannot follow
    // "failed".
    if (GetStatus() < TASK_DONE)
        mHost.PostMessage(ISocialHost::kPokeSent, false);
}

void VXRegisterPokeTask::ServiceRequestCompleted(StructuredData& reply, uint64_t userValue)
{
    (void)userValue;
    // Success is read from "$.result" instead of the reply header; a reply without it reads as
    // "fail".
    if (std::string(reply.GetString("$.result", "fail")) != "success") {
        SetStatus(TASK_ERROR);
        mHost.PostMessage(ISocialHost::kPokeFailed, false);
        return;
    }
    SetStatus(TASK_DONE);
    // The server's count replaces the stored one. A missing count is taken as 1, the poke just
    // made, and a value beyond 32 bits keeps its low half: 4294967297 gives 1.
    mHost.SetPokeCount(mRecipientId, Low32(reply.GetInt64("$.PokeCount", 1)));
    mHost.PostMessage(ISocialHost::kPokeDone, false);
}

void VXRegisterPokeTask::ServiceRequestFailed(StructuredData& error, uint64_t userValue)
{
    (void)error;
    (void)userValue;
    // Without this override's message, listeners that saw kPokeSent would not hear from this task
    // that the poke failed.
    SetStatus(TASK_ERROR);
    mHost.PostMessage(ISocialHost::kPokeFailed, false);
}

// ---- rival -----------------------------------------------------------------------------------

VXRegisterRivalStatusTask::VXRegisterRivalStatusTask(INetworkServiceManager* networkService,
                                                     std::shared_ptr<URLManager> urlManager, ISocialHost& host,
                                                     std::string rivalId, bool flagged)
    : VXRequestTask(kChannel, "VXRegisterRivalStatusTask", "", networkService, std::move(urlManager)),
      mHost(host),
      mRivalId(std::move(rivalId)),
      mFlagged(flagged)
{
}

RequestSpec VXRegisterRivalStatusTask::BuildRequest() const
{
    RequestIdentity id = CurrentRequestIdentity();
    RequestSpec spec = SocialGraphRequest(kChannel, "iosStandAlone/flagRival.php", id, mHost.SocialUserId());
    AddClientParams(spec, id);
    AddAppleIdParam(spec, id);
    spec.Add("rivalId", mRivalId);
    // Sends the wanted state, so the same task both sets and clears a flag.
    spec.AddBool("isFlagged", mFlagged);
    return spec;
}

void VXRegisterRivalStatusTask::Send()
{
    // A guest has no rivals to flag: nothing is sent, and the flag is told as failed, so the
    // rival dialog lets go of its player.
    if (SocialIsDefaultUser(CurrentRequestIdentity())) {
        SetStatus(TASK_ERROR);
        // Sent at once, while the messages after a real request are queued for a later frame.
        mHost.PostMessage(ISocialHost::kRivalFailed, false);
        return;
    }
    VXRequestTask::Send();
    if (GetStatus() < TASK_DONE)
        mHost.PostMessage(ISocialHost::kRivalSent, true);
}

void VXRegisterRivalStatusTask::ServiceRequestCompleted(StructuredData& reply, uint64_t userValue)
{
    (void)userValue;
    if (std::string(reply.GetString("$.result", "fail")) != "success") {
        SetStatus(TASK_ERROR);
        mHost.PostMessage(ISocialHost::kRivalFailed, true);
        return;
    }
    SetStatus(TASK_DONE);
    // The stored flag follows the server's answer, not mFlagged; a successful reply without
    // "isFlagged" clears it.
    mHost.SetRivalFlag(mRivalId, reply.GetBool("$.isFlagged", false));
    mHost.PostMessage(ISocialHost::kRivalDone, true);
}

void VXRegisterRivalStatusTask::ServiceRequestFailed(StructuredData& error, uint64_t userValue)
{
    (void)error;
    (void)userValue;
    SetStatus(TASK_ERROR);
    // Same message as a refused reply, so listeners handle both kinds of failure in one place.
    mHost.PostMessage(ISocialHost::kRivalFailed, true);
}

} // namespace Tavo
