#pragma once

// The grants that live-operations actions ask of the game server: currency ("currencygrant",
// an earned rewarded ad) and a rare gem ("rggrant"). The server pays a grant only when it
// issued it to the player, and once; the client changes nothing until a reply that passes
// ReadLiveOpsGrantReply says so, and then only through the reply's own wallet.

#include <cstdint>
#include <functional>
#include <string>

#include "game/net/requests/VXRequestTask.h"

namespace Tavo {

struct LiveOpsGrant {
    // 0 coins, 1 to 3 the other currencies; -1 for a rare-gem grant.
    int32_t currency = -1;
    int64_t amount = 0;
    std::string rareGem;
    // Why it was asked ("CurrencyGrant", "QZ2", "RGGrant"): the currency flow's reason.
    std::string reason;
    // The local notification whose reward this is (its id), or empty: the server honours such a
    // grant only for a notification it configured with that reward, as often as it allows.
    std::string notification;
    // The id a kept grant goes under, the same each time it is sent, or empty: the server grants
    // an id once and answers a repeat with the balance.
    std::string transaction;
};

// True when the reply confirms exactly this grant: `header` (the reply's header, read once by the
// caller) is success, and for a currency grant a "$.wallet" whose members are whole numbers of at
// least 0 and that holds the granted currency; for a rare gem "$.rareGem" naming the gem asked for.
bool ReadLiveOpsGrantReply(int header, const StructuredData& reply, const LiveOpsGrant& grant);

class VXClaimLiveOpsGrantTask : public VXRequestTask {
public:
    static constexpr const char* kChannel = "VX_CLAIM_LIVEOPS_GRANT";
    static constexpr const char* kPath = "kruspV2/claimLiveOpsGrant.php";

    // done runs once with the outcome; `answered` is true when the server's reply granted or
    // refused the grant (error 100 or 101), false when no reply came or it could not be read; the
    // wallet (null unless granted) lives during the call.
    using Done = std::function<void(bool granted, bool answered, const StructuredData::Node* wallet)>;

    VXClaimLiveOpsGrantTask(INetworkServiceManager* networkService, std::shared_ptr<URLManager> urlManager,
                            LiveOpsGrant grant, Done done);

    RequestSpec BuildRequest() const override;
    void FailedToSend() override;
    void ServiceRequestCompleted(StructuredData& reply, uint64_t userValue) override;
    void ServiceRequestFailed(StructuredData& error, uint64_t userValue) override;
    void ServiceRequestCancelled(uint64_t userValue) override;

private:
    void Finish(bool granted, bool answered, const StructuredData::Node* wallet, int status, const char* step);

    LiveOpsGrant mGrant;
    Done mDone;
};

} // namespace Tavo
