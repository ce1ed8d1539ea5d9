#pragma once

#include "game/net/NetworkRequestTask.h"

namespace Tavo {

// Asks the game server to delete the player's account; once the server
// confirms, wipes the local identity and data (registry, player records,
// common data, local user files, sessions) and cancels all running server
// work, which also ends this task (status 6).
//
// No currency is ever granted on this path: a debug-style grant before the
// wipe would only send a fake currency flow to the server.
class VXDeleteMyAccount : public NetworkRequestTask {
public:
    static constexpr const char* kChannel = "VX_DELETE_MY_ACCOUNT";
    static constexpr const char* kPath = "kruspV2/appleAccountDelete.php";
    static constexpr const char* kSequenceName = "DELETE_MY_ACCOUNT";
    static constexpr const char* kSequenceReportName = "DELETE_MY_ACCOUNT_SEQ";
    static constexpr const char* kDefaultDeletionTimestamp = "1270425600";
    static constexpr int kEventSent = 4137;
    static constexpr int kEventConfirmed = 4138;

    VXDeleteMyAccount(INetworkServiceManager* networkService, std::shared_ptr<URLManager> urlManager);

    std::string GetDebugName() const override { return "VXDeleteMyAccount"; }
    void Send() override;
    void ServiceRequestCompleted(StructuredData& reply, uint64_t userValue) override;
    void ServiceRequestFailed(StructuredData& error, uint64_t userValue) override;

    // "$.deletionTimestamp" as text (a string as it is, an integer in
    // decimal), else the default.
    static std::string ReadDeletionTimestamp(const StructuredData& reply);

private:
    void TrackEvent(int eventId, const std::string& firstSlot) const;
};

} // namespace Tavo
