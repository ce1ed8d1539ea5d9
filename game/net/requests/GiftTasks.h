#pragma once

// The gift features: redeeming a gift id that arrived through a gift link (a
// coin award or a rare gem, applied and shown), and creating a rare-gem share
// for the friends the player picked. Both send the social login block whatever
// the login state (the token in the POST body).

#include <cstdint>
#include <string>
#include <vector>

#include "game/net/requests/VXRequestTask.h"

namespace Tavo {

// The dialogs, the rare-gem tracker and the connected-data manager.
class IGiftHost {
public:
    virtual ~IGiftHost() = default;
    // The server credited the coins: `wallet` is its reply's "$.wallet" (null without one), the
    // balances to apply.
    virtual void ShowCoinGift(int32_t amount, const StructuredData::Node* wallet) = 0;
    virtual void ShowGiftError() = 0;
    virtual bool IsRareGemInCatalogue(const std::string& gemName) const = 0;
    // Marks that a rare-gem gift arrived and refreshes the friends leaderboard.
    virtual void OnRareGemGiftReceived() = 0;
    virtual bool IsRareGemAvailable(const std::string& gemName) const = 0;
    // Resets the tracker's counters, equips the gem at no price, offers it next
    // and sets the launch flag.
    virtual void EquipGiftedRareGem(const std::string& gemName) = 0;
    virtual void ShowRareGemGift(bool free) = 0;
    virtual void ShowRareGemUnsupported() = 0;
};

class VXValidateGift : public VXRequestTask {
public:
    static constexpr const char* kChannel = "VX_VALIDATE_GIFT";

    VXValidateGift(INetworkServiceManager* networkService, std::shared_ptr<URLManager> urlManager, IGiftHost& host,
                   std::string giftId);

    RequestSpec BuildRequest() const override;
    // The reply header is not read: the gift fields decide.
    void ServiceRequestCompleted(StructuredData& reply, uint64_t userValue) override;

private:
    void Fail();

    IGiftHost& mHost;
    std::string mGiftId;
};

class VXRareGemShareTask : public VXRequestTask {
public:
    static constexpr const char* kChannel = "VX_RAREGEM_SHARE";

    VXRareGemShareTask(INetworkServiceManager* networkService, std::shared_ptr<URLManager> urlManager,
                       std::string gemId, std::vector<std::string> receiverIds);

    // [{"receiverId":"11"},{"receiverId":"22"}] as compact JSON text.
    static std::string BuildMessageParamSets(const std::vector<std::string>& receiverIds);

    RequestSpec BuildRequest() const override;
    void FailedToSend() override;
    void ServiceRequestCompleted(StructuredData& reply, uint64_t userValue) override;
    void ServiceRequestFailed(StructuredData& error, uint64_t userValue) override;

private:
    std::string mGemId;
    std::vector<std::string> mReceiverIds;
};

} // namespace Tavo
