#pragma once

// The tournament catalogue and progress requests. Both read the reply header
// first: an error reply is never handed on as data, the fetch is marked
// failed instead, so the tournament screens never show an error as a season.

#include <string>

#include "game/net/requests/TournamentReplies.h"
#include "game/net/requests/VXRequestTask.h"

namespace Tavo {

class ITournamentHost {
public:
    virtual ~ITournamentHost() = default;
    // The tournament user id (the tracker's id while none is cached).
    virtual std::string TournamentUserId() const = 0;
    virtual void OnToursReceived(const TourCatalogueReply& catalogue) = 0;
    // The whole reply behind a catalogue or progress that was read (the tournament records
    // read their own members from it); called just before the matching On...Received.
    virtual void OnToursReplyRead(const StructuredData& reply) { (void)reply; }
    virtual void OnProgressReplyRead(const std::string& tourUserId, const StructuredData& reply)
    {
        (void)tourUserId;
        (void)reply;
    }
    virtual void SetCatalogueFetchFailed() = 0;
    virtual void OnProgressReceived(const TourProgressReply& progress) = 0;
    virtual void SetProgressFetchFailed(const std::string& tourUserId) = 0;
    // Quest progress, toasters and boost progress that ride along on a reply.
    virtual void ReadSharedReplyParts(const StructuredData& reply) = 0;
};

class VXGetToursTask : public VXRequestTask {
public:
    VXGetToursTask(INetworkServiceManager* networkService, std::shared_ptr<URLManager> urlManager,
                   ITournamentHost& host);
    RequestSpec BuildRequest() const override;
    void FailedToSend() override;
    void ServiceRequestCompleted(StructuredData& reply, uint64_t userValue) override;
    void ServiceRequestFailed(StructuredData& error, uint64_t userValue) override;
    void ServiceRequestCancelled(uint64_t userValue) override;

private:
    void Fail(int status, const char* step);
    ITournamentHost& mHost;
};

class VXRefreshTourProgressTask : public VXRequestTask {
public:
    VXRefreshTourProgressTask(INetworkServiceManager* networkService, std::shared_ptr<URLManager> urlManager,
                              ITournamentHost& host, std::string tourUserId);
    RequestSpec BuildRequest() const override;
    void FailedToSend() override;
    void ServiceRequestCompleted(StructuredData& reply, uint64_t userValue) override;
    void ServiceRequestFailed(StructuredData& error, uint64_t userValue) override;
    void ServiceRequestCancelled(uint64_t userValue) override;

private:
    void Fail(int status, const char* step);
    ITournamentHost& mHost;
    std::string mTourUserId;
};

// The login block of the tournament requests: under a full social login
// "user_id" is the tournament user id; a guest sends "1".
void AddTournamentLoginParams(RequestSpec& spec, const RequestIdentity& id, const std::string& tournamentUserId);

} // namespace Tavo
