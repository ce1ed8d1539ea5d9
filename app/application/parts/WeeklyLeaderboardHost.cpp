/*
 * Runs the social requests as a list of tasks and gives their replies a way into the player
 * records. RequestLeaderboard and SendPoke queue a task that holds a reference to this host,
 * Update steps the tasks, and a task's reply comes back through the ISocialHost overrides. Those
 * look the player data up afresh on each call and do nothing, or return a fallback, while there is
 * none.
 */
#include "app/application/parts/WeeklyLeaderboardHost.h"

#include <algorithm>
#include <cstdint>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "game/data/PlayerDataCache.h"
#include "game/data/PlayerRecord.h"
#include "game/data/UserTracker.h"
#include "game/net/DataTask.h"
#include "game/net/URLManager.h"

namespace Tavo {

WeeklyLeaderboardHost::WeeklyLeaderboardHost(Services services) : mServices(std::move(services)) {}

// The tasks refer to this host: they go first.
WeeklyLeaderboardHost::~WeeklyLeaderboardHost() { mTasks.clear(); }

PlayerDataCache* WeeklyLeaderboardHost::Data() const { return mServices.playerData(); }

bool WeeklyLeaderboardHost::RequestLeaderboard()
{
    if (!mServices.network || !mServices.urls)
        return false;
    if (!mTasks.empty())
        return true;
    mTasks.push_back(std::make_unique<VXGetLeaderboardTask>(mServices.network, mServices.urls, *this));
    return true;
}

bool WeeklyLeaderboardHost::SendPoke(const std::string& userId)
{
    if (!mServices.network || !mServices.urls || userId.empty())
        return false;
    mTasks.push_back(std::make_unique<VXRegisterPokeTask>(mServices.network, mServices.urls, *this, userId));
    return true;
}

void WeeklyLeaderboardHost::Update(IHttpDriver* http)
{
    // A reply may queue another request while these run: it runs from the next step.
    std::vector<std::unique_ptr<IDataTask>> running;
    // While a task is being stepped it is not in mTasks, so a callback sees just the requests
    // queued or put back during this pass.
    running.swap(mTasks);
    for (auto& task : running) {
        task->Update(http);
        // Unfinished tasks are moved back behind whatever their replies have queued; finished ones
        // are destroyed with the local list when the method ends.
        if (!IsFinalTaskStatus(task->GetStatus()))
            mTasks.push_back(std::move(task));
    }
}

std::string WeeklyLeaderboardHost::SocialUserId() const
{
    PlayerDataCache* data = Data();
    return data ? data->GetCurrentUserId() : std::string(PlayerDataCache::kDefaultUserId);
}

void WeeklyLeaderboardHost::SetAppFriends(int64_t count)
{
    mAppFriends = count;
    PlayerDataCache* data = Data();
    // The record's field is 32 bits wide, so the count is clamped before the cast: -5 is stored as
    // 0 and 3000000000 as 2147483647. mAppFriends keeps the number as it came.
    if (PlayerRecord* record = data ? UserTracker(*data).GetCurrentUser() : nullptr)
        record->mAppFriendCount = static_cast<int32_t>(std::clamp<int64_t>(count, 0, INT32_MAX));
}

void WeeklyLeaderboardHost::ClearOtherUsers()
{
    if (PlayerDataCache* data = Data())
        data->ClearOtherUsers(true);
}

bool WeeklyLeaderboardHost::ReadLeaderboardEntry(const std::string& userId, const StructuredData::Node& entry)
{
    PlayerDataCache* data = Data();
    PlayerRecord* record = data ? UserTracker(*data).FindOrAddUser(userId, true) : nullptr;
    // The record is filled only if it really carries the requested id, so an entry cannot land in
    // another player's record. From here on data is known to be non-null, because a record was
    // found through it.
    if (!record || record->mId != userId)
        return false;
    // A logged-in player's own row (the guest's list has none): the week's standing, not the
    // player's progress, which a fresh record in its place lost (the rank fell back to the first).
    if (userId == data->GetCurrentUserId())
        record->ReadOwnLeaderboardEntry(&entry);
    else
        record->ReadLeaderboardEntry(&entry);
    // The entry names the record: a reply cannot rename it.
    record->mId = userId;
    return true;
}

std::vector<std::string> WeeklyLeaderboardHost::SortRecordsByHighScore()
{
    std::vector<std::string> ids;
    PlayerDataCache* data = Data();
    if (!data)
        return ids;
    std::vector<PlayerRecord>& users = UserTracker(*data).GetUserList();
    // This sorts the tracker's own list in place, not a copy. A PlayerRecord pointer or reference
    // taken before the call may afterwards name a different player, so look records up again by
    // id. Players whom HigherHighScore ranks as equal keep their earlier order.
    std::stable_sort(users.begin(), users.end(), HigherHighScore);
    for (const PlayerRecord& user : users)
        ids.push_back(user.mId);
    return ids;
}

bool WeeklyLeaderboardHost::HasAnyPlayerRecord() const
{
    PlayerDataCache* data = Data();
    return data && UserTracker(*data).GetUserCount() > 0;
}

void WeeklyLeaderboardHost::SetScrapbook(const std::string& userId, const StructuredData& reply)
{
    PlayerDataCache* data = Data();
    // A reply for a player without a record is dropped; the poke count and the rival flag below
    // follow the same rule.
    if (PlayerRecord* record = data ? UserTracker(*data).FindUser(userId) : nullptr)
        record->SetScrapbook(reply);
}

void WeeklyLeaderboardHost::SetPokeCount(const std::string& userId, int32_t count)
{
    PlayerDataCache* data = Data();
    if (PlayerRecord* record = data ? UserTracker(*data).FindUser(userId) : nullptr)
        record->mPokeCount = count;
}

void WeeklyLeaderboardHost::SetRivalFlag(const std::string& userId, bool flagged)
{
    PlayerDataCache* data = Data();
    if (PlayerRecord* record = data ? UserTracker(*data).FindUser(userId) : nullptr)
        record->mRival = flagged;
}

void WeeklyLeaderboardHost::PostMessage(int messageId, bool queued)
{
    QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher();
    if (!dispatcher)
        return;
    // A queued message goes through Post, any other through Send with no payload. Without a
    // dispatcher the message is lost.
    if (queued)
        dispatcher->Post(messageId);
    else
        dispatcher->Send(messageId, nullptr);
}

}  // namespace Tavo
