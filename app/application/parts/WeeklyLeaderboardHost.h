#pragma once

// The weekly leaderboard as the application runs it: the social host the weekly leaderboard
// request fills (the player records of the player data), the request itself, run step by step on
// the application's update, and the screens' leaderboard seams pointed at the player data.
//
// The friends list is the social session's (on this platform the stand-in's, which arrives with
// the session, so it counts as loaded and the request is never held back waiting for it); the
// social id sent is the tracker's user id. A player who is only the default user sends nothing
// (the request ends at once) and sees the own row and the login placeholder.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/core/Seam.h"
#include "game/net/requests/SocialTasks.h"

namespace Tavo {

class IDataTask;
class IHttpDriver;
class INetworkServiceManager;
class PlayerDataCache;
class URLManager;

class WeeklyLeaderboardHost final : public ISocialHost {
public:
    struct Services {
        INetworkServiceManager* network = nullptr;
        std::shared_ptr<URLManager> urls;
        Seam<PlayerDataCache*()> playerData{"WeeklyLeaderboardHost::Services::playerData"};
        // The session's friends (JSON list) and their count: seams, unset none ("[]", 0).
        Seam<std::string()> friendsJson{"WeeklyLeaderboardHost::Services::friendsJson"};
        Seam<int32_t()> friendCount{"WeeklyLeaderboardHost::Services::friendCount"};
    };

    explicit WeeklyLeaderboardHost(Services services);
    ~WeeklyLeaderboardHost() override;
    WeeklyLeaderboardHost(const WeeklyLeaderboardHost&) = delete;
    WeeklyLeaderboardHost& operator=(const WeeklyLeaderboardHost&) = delete;

    // Queues a fetch of the weekly leaderboard unless one is already running; false without a
    // network service.
    bool RequestLeaderboard();
    // Queues a poke of that player (its answer sets the player's poke count and is announced);
    // false without a network service.
    bool SendPoke(const std::string& userId);
    // Steps the running requests; finished ones go.
    void Update(IHttpDriver* http);
    bool IsFetching() const { return !mTasks.empty(); }
    int64_t GetAppFriends() const { return mAppFriends; }
    const LeaderboardStanding& GetLastStanding() const { return mStanding; }

    std::string SocialUserId() const override;
    bool HasFriendsList() const override { return true; }
    std::string FriendsListJson() const override { return mServices.friendsJson.CallOr("[]"); }
    int32_t FriendCount() const override { return mServices.friendCount(); }
    void ClearOtherUsers() override;
    bool ReadLeaderboardEntry(const std::string& userId, const StructuredData::Node& entry) override;
    // The count belongs to the current player's record too (the session's report names it).
    void SetAppFriends(int64_t count) override;
    std::vector<std::string> SortRecordsByHighScore() override;
    void TrackStanding(const LeaderboardStanding& standing) override { mStanding = standing; }
    bool HasAnyPlayerRecord() const override;
    void SetScrapbook(const std::string& userId, const StructuredData& reply) override;
    void SetPokeCount(const std::string& userId, int32_t count) override;
    void SetRivalFlag(const std::string& userId, bool flagged) override;
    void PostMessage(int messageId, bool queued) override;

private:
    PlayerDataCache* Data() const;

    Services mServices;
    std::vector<std::unique_ptr<IDataTask>> mTasks;
    int64_t mAppFriends = 0;
    LeaderboardStanding mStanding;
};

}  // namespace Tavo
