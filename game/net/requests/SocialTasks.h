#pragma once

// The weekly friends leaderboard and its social actions: the leaderboard of
// the player and the player's social-network friends, one player's scrapbook,
// a poke, and a rival flag. These requests use the older layout of the social
// requests: "api" = "graph" first, and the social token sent whatever the
// login state (in the POST body, like every token).
//
// Player records are named by their user id, never held by pointer, so a
// record dropped while a request runs is simply not found.
//
// The leaderboard waits for the social friends list, but not forever: after
// the wait limit it ends as a failure so that its sequence moves on.

#include <cstdint>
#include <string>
#include <vector>

#include "game/net/requests/VXRequestTask.h"

namespace Tavo {

// The standing sent to telemetry after a leaderboard was applied.
struct LeaderboardStanding {
    int64_t appFriends = 0;
    int32_t othersInTopSix = 0;
    int32_t ownRank = 0;  // 1-based, 0 when the player has no record
    int32_t friendCount = 0;
};

// The social driver, the user tracker and the player data cache.
class ISocialHost {
public:
    enum Message : int {
        kLeaderboardSent = 23, kLeaderboardApplied = 24, kLeaderboardRefused = 25,
        kPokeSent = 48, kPokeDone = 49, kPokeFailed = 50,
        kRivalSent = 51, kRivalDone = 52, kRivalFailed = 53,
    };

    virtual ~ISocialHost() = default;
    // The social network's id of the player.
    virtual std::string SocialUserId() const = 0;
    virtual bool HasFriendsList() const = 0;
    // The friends list as JSON text.
    virtual std::string FriendsListJson() const = 0;
    virtual int32_t FriendCount() const = 0;
    // Drops every record but the player's own and the social-login placeholder.
    virtual void ClearOtherUsers() = 0;
    // Finds or creates the record of userId and fills it from the entry;
    // false when the record found carries another id.
    virtual bool ReadLeaderboardEntry(const std::string& userId, const StructuredData::Node& entry) = 0;
    virtual void SetAppFriends(int64_t count) = 0;
    // Sorts the records by high score, highest first, and returns their ids in that order.
    virtual std::vector<std::string> SortRecordsByHighScore() = 0;
    virtual void TrackStanding(const LeaderboardStanding& standing) = 0;
    virtual bool HasAnyPlayerRecord() const = 0;
    virtual void SetScrapbook(const std::string& userId, const StructuredData& reply) = 0;
    virtual void SetPokeCount(const std::string& userId, int32_t count) = 0;
    virtual void SetRivalFlag(const std::string& userId, bool flagged) = 0;
    // queued: posted for a later frame instead of sent at once.
    virtual void PostMessage(int messageId, bool queued) = 0;
};

// The standing of the player among records already sorted by high score.
LeaderboardStanding ComputeLeaderboardStanding(const std::vector<std::string>& sortedIds,
                                               const std::string& playerId);

class VXGetLeaderboardTask : public VXRequestTask {
public:
    static constexpr const char* kChannel = "VX_LEADERBOARD";
    static constexpr double kDefaultFriendsWaitSeconds = 30.0;

    VXGetLeaderboardTask(INetworkServiceManager* networkService, std::shared_ptr<URLManager> urlManager,
                         ISocialHost& host);

    void SetFriendsWaitSeconds(double seconds) { mFriendsWaitSeconds = seconds; }

    RequestSpec BuildRequest() const override;
    void ServiceRequestCompleted(StructuredData& reply, uint64_t userValue) override;

protected:
    void Send() override;

private:
    void TrackStanding();

    ISocialHost& mHost;
    double mFriendsWaitSeconds = kDefaultFriendsWaitSeconds;
    uint64_t mWaitStart = 0;
};

class VXGetScrapbooksTask : public VXRequestTask {
public:
    static constexpr const char* kChannel = "VX_SCRAPBOOKS";

    VXGetScrapbooksTask(INetworkServiceManager* networkService, std::shared_ptr<URLManager> urlManager,
                        ISocialHost& host, std::string userId);

    RequestSpec BuildRequest() const override;
    void ServiceRequestCompleted(StructuredData& reply, uint64_t userValue) override;

protected:
    void Send() override;

private:
    ISocialHost& mHost;
    std::string mUserId;
};

class VXRegisterPokeTask : public VXRequestTask {
public:
    static constexpr const char* kChannel = "VX_REGISTERPOKE";

    VXRegisterPokeTask(INetworkServiceManager* networkService, std::shared_ptr<URLManager> urlManager,
                       ISocialHost& host, std::string recipientId);

    RequestSpec BuildRequest() const override;
    void ServiceRequestCompleted(StructuredData& reply, uint64_t userValue) override;
    void ServiceRequestFailed(StructuredData& error, uint64_t userValue) override;

protected:
    void Send() override;

private:
    ISocialHost& mHost;
    std::string mRecipientId;
};

class VXRegisterRivalStatusTask : public VXRequestTask {
public:
    static constexpr const char* kChannel = "VX_REGISTERRIVALSTATUS";

    VXRegisterRivalStatusTask(INetworkServiceManager* networkService, std::shared_ptr<URLManager> urlManager,
                              ISocialHost& host, std::string rivalId, bool flagged);

    RequestSpec BuildRequest() const override;
    void ServiceRequestCompleted(StructuredData& reply, uint64_t userValue) override;
    void ServiceRequestFailed(StructuredData& error, uint64_t userValue) override;

protected:
    void Send() override;

private:
    ISocialHost& mHost;
    std::string mRivalId;
    bool mFlagged;
};

} // namespace Tavo
