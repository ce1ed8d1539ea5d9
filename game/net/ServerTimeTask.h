#pragma once

#include "game/net/NetworkRequestTask.h"

namespace Tavo {

// Asks the game server for its time once per launch and sets the
// application's clock from it, so that time-dependent features do not follow
// the device clock.
class VXGetCurrentServerTimeTask : public NetworkRequestTask {
public:
    static constexpr const char* kChannel = "VX_GET_SERVER_TIME";
    static constexpr const char* kPath = "kruspV2/getCurrentServerTime.php";
    static constexpr const char* kSequenceName = "GetCurrentServerTimeTask";

    VXGetCurrentServerTimeTask(INetworkServiceManager* networkService, std::shared_ptr<URLManager> urlManager);

    std::string GetDebugName() const override { return "VXGetCurrentServerTimeTask"; }
    void FailedToSend() override;
    void Send() override;
    void ServiceRequestCompleted(StructuredData& reply, uint64_t userValue) override;
    void ServiceRequestFailed(StructuredData& error, uint64_t userValue) override;
    void ServiceRequestCancelled(uint64_t userValue) override;
};

} // namespace Tavo
