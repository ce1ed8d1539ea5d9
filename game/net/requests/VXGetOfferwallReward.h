#pragma once

// Asks the game server what the offerwall credited (shards) after the player
// comes back from it, and shows the amount. The shards themselves reach the
// wallet with the next server wallet update: this task credits nothing.

#include <cstdint>

#include "game/net/requests/VXRequestTask.h"

namespace Tavo {

class IOfferwallHost {
public:
    virtual ~IOfferwallHost() = default;
    // The "OfferwallRewardsReceived" popup with the amount.
    virtual void ShowOfferwallReward(int32_t amount) = 0;
    // The check has its answer: the application's full-screen loader goes down (a loader another
    // part counts on its own stays up).
    virtual void HideFullScreenLoader() = 0;
};

class VXGetOfferwallReward : public VXRequestTask {
public:
    static constexpr const char* kChannel = "VX_GET_OFFERWALL_REWARD";

    VXGetOfferwallReward(INetworkServiceManager* networkService, std::shared_ptr<URLManager> urlManager,
                         IOfferwallHost& host);

    RequestSpec BuildRequest() const override;

    // The amount is shown whatever the header says: the credit already happened.
    void ServiceRequestCompleted(StructuredData& reply, uint64_t userValue) override;
    void ServiceRequestFailed(StructuredData& error, uint64_t userValue) override;

private:
    IOfferwallHost& mHost;
};

} // namespace Tavo
