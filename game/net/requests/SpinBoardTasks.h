#pragma once

// The spin board's three server requests: the board catalogue, the claim of one board cell,
// and the start of the tutorial board. The tasks read no spin-board data beyond "$.status" of
// the tutorial start: they hand each reply to the spin-board host, which owns the formats.
//
// Every ending of a claim reaches the host, a cancelled one included (as a claim that was
// never answered), so the claim handler never stays "claiming".

#include <cstdint>
#include <string>

#include "game/net/requests/SignedRequests.h"
#include "game/net/requests/VXRequestTask.h"

namespace Tavo {

// The spin board's side of its requests.
class ISpinBoardHost {
public:
    virtual ~ISpinBoardHost() = default;
    // The catalogue reply; false when it could not be loaded.
    virtual bool OnSpinBoardsReply(const StructuredData& reply) = 0;
    virtual void SetSpinBoardsFetchFailed() = 0;
    // A claim's outcome: the reply with whether its common header was accepted, the failure
    // data of a failed transaction (not accepted), or null when no answer came (never sent,
    // cancelled).
    virtual void OnClaimReply(const StructuredData* reply, bool headerAccepted) = 0;
    // The parts of an accepted claim reply that other features own ("$.toasters",
    // "$.questProgress", "$.user_boostsV2_progress").
    virtual void ReadSharedClaimReplyParts(const StructuredData& reply) { (void)reply; }
    // The tutorial board's start was answered (or failed): drop the anticipated tutorial spins.
    virtual void ClearTutorialSpins() = 0;
    // The tutorial board runs: its progress object ("$.dailySpin.progress", may be null) and
    // the paid spins ("$.spins", default the current paid balance).
    virtual void OnTutorialBoardStarted(const StructuredData::Node* progress, const int64_t* spins) = 0;
};

class VXGetSpinBoardsTask : public VXRequestTask {
public:
    static constexpr const char* kChannel = "VX_GET_SPINBOARDS_CONFIG";

    VXGetSpinBoardsTask(INetworkServiceManager* networkService, std::shared_ptr<URLManager> urlManager,
                        ISpinBoardHost& host);

    RequestSpec BuildRequest() const override;
    void FailedToSend() override;
    void ServiceRequestCompleted(StructuredData& reply, uint64_t userValue) override;
    void ServiceRequestFailed(StructuredData& error, uint64_t userValue) override;
    void ServiceRequestCancelled(uint64_t userValue) override;

private:
    ISpinBoardHost& mHost;
};

class VXClaimSpinBoardRewardTask : public VXRequestTask {
public:
    static constexpr const char* kChannel = "VX_CLAIM_SPINBOARD_REWARD";

    VXClaimSpinBoardRewardTask(INetworkServiceManager* networkService, std::shared_ptr<URLManager> urlManager,
                               ISpinBoardHost& host, SpinClaimArgs claim);

    RequestSpec BuildRequest() const override;
    void FailedToSend() override;
    void ServiceRequestCompleted(StructuredData& reply, uint64_t userValue) override;
    void ServiceRequestFailed(StructuredData& error, uint64_t userValue) override;
    void ServiceRequestCancelled(uint64_t userValue) override;
    // For the owner that drops the task before it ended (never run, or dropped with its
    // sequence): the host hears that no answer came, once.
    void TellUnanswered() { Tell(nullptr, false); }

private:
    void Tell(const StructuredData* reply, bool headerAccepted);

    ISpinBoardHost& mHost;
    SpinClaimArgs mClaim;
    bool mTold = false;
};

class VXStartSpinBoardFTUETask : public VXRequestTask {
public:
    static constexpr const char* kChannel = "VX_START_SPINBOARDS_FTUE";

    VXStartSpinBoardFTUETask(INetworkServiceManager* networkService, std::shared_ptr<URLManager> urlManager,
                             ISpinBoardHost& host, std::string boardId);

    RequestSpec BuildRequest() const override;
    void FailedToSend() override;
    void ServiceRequestCompleted(StructuredData& reply, uint64_t userValue) override;
    void ServiceRequestFailed(StructuredData& error, uint64_t userValue) override;
    void ServiceRequestCancelled(uint64_t userValue) override;

private:
    ISpinBoardHost& mHost;
    std::string mBoardId;
};

} // namespace Tavo
