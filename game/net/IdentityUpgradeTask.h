#pragma once

#include "game/net/NetworkRequestTask.h"

namespace Tavo {

// Moves a player known under the application's synthetic id to the identity
// platform's player id, stores the id the server confirms as the new
// secondary id, and lets the launch continue. A reply without an id is never
// stored over the id the application already has.
class VXUpgradeCorvane : public NetworkRequestTask {
public:
    static constexpr const char* kChannel = "VX_UpgradeCorvane";
    static constexpr const char* kPath = "iosUniversal/upgradeCorvane.php";
    static constexpr const char* kCrashKey = "VXUpgradeCorvaneTask";

    // How the last attempt of this run ended: 0 none, 1 succeeded, 2 failed or cancelled.
    static int GetUpgradeState();
    static bool IsUpgradeState1() { return GetUpgradeState() == 1; }
    static void ResetUpgradeStateForTesting();

    VXUpgradeCorvane(INetworkServiceManager* networkService, std::shared_ptr<URLManager> urlManager,
                     const std::string& oldSecondaryId, const std::string& secondaryId);

    std::string GetDebugName() const override { return "VXUpgradeCorvane"; }
    // After the base behaviour, a failure or cancel records state 2; a failure of a first
    // attempt starts the default launch so the launch is not held up (a cancel starts nothing).
    void SetStatus(int32_t status) override;
    void Send() override;
    void ServiceRequestCompleted(StructuredData& reply, uint64_t userValue) override;
    // Every other ending records its step word under the task's key: "ERROR" for a reply that
    // is not JSON, a failed request or one that could not be sent, "CANCELLED" for a cancel.
    void ServiceRequestCompletedImage(std::unique_ptr<ImageLib::Image>& image, uint64_t userValue) override;
    void ServiceRequestCompletedRaw(Buffer& body, uint64_t userValue) override;
    void ServiceRequestFailed(StructuredData& error, uint64_t userValue) override;
    void ServiceRequestCancelled(uint64_t userValue) override;
    void FailedToSend() override;

private:
    std::string mOldSecondaryId;
    std::string mSecondaryId;
};

} // namespace Tavo
