#pragma once

// Confirms a real-money purchase with the game server. The device never
// credits a store purchase by itself: the server checks the receipt and
// answers with the player's new totals (wallet, paid spins, inventory) and the
// rewards of each transaction it accepted, matched to purchases by order id.
//
// Every ending reaches the purchase flow: success validates the purchase;
// an error reply, a transport failure, no network, a reply that is not JSON
// and a cancel all mark it validation-failed, so a paid purchase is never left
// neither validated nor failed.

#include <string>

#include "game/net/requests/VXRequestTask.h"

namespace Tavo {

// The store side of a receipt validation (purchase flow, purchase records,
// reward granting, currencies, spins, inventory).
class IReceiptValidationHost {
public:
    struct PurchaseRecord {
        bool found = false;
        bool hasProduct = false;
        std::string productType;  // "premiumboard", "chest", ...
    };

    virtual ~IReceiptValidationHost() = default;
    virtual void SetInventoryFromServer(const StructuredData::Node* inventory) = 0;
    virtual void UpdateWalletFromServer(const StructuredData::Node& wallet) = 0;
    // The paid spin balance plus its change not yet reported.
    virtual int32_t CurrentPaidSpins() const = 0;
    virtual void SetPaidSpins(int32_t spins) = 0;
    virtual PurchaseRecord FindPurchase(const std::string& orderId) const = 0;
    virtual void GrantSpinBoard(const std::string& orderId, const StructuredData::Node& spinBoard) = 0;
    // True when the rewards were credited.
    virtual bool GrantRewards(const std::string& orderId, const StructuredData::Node& rewards) = 0;
    virtual void TrackChestPurchase(const std::string& orderId) = 0;
    // The server refused this order (its "status" is "failed") for `reason`, e.g. "Invalid
    // Product" for a product it does not sell: nothing was credited.
    virtual void RefuseOrder(const std::string& orderId, const std::string& reason) = 0;
    virtual void OnReceiptValidated(const std::string& transactionId, const std::string& corvaneId) = 0;
    virtual void OnReceiptValidationFailed(const std::string& transactionId) = 0;
    // Quest progress, toasters and boost progress that ride along on the reply.
    virtual void ReadSharedReplyParts(const StructuredData& reply) = 0;
};

class VXValidateReceiptTask : public VXRequestTask {
public:
    static constexpr const char* kChannel = "VX_RECEIPT";

    VXValidateReceiptTask(INetworkServiceManager* networkService, std::shared_ptr<URLManager> urlManager,
                          IReceiptValidationHost& host, std::string transactionId, std::string receipt,
                          std::string spinBoardId);

    RequestSpec BuildRequest() const override;

    void FailedToSend() override;
    void ServiceRequestCompleted(StructuredData& reply, uint64_t userValue) override;
    void ServiceRequestCompletedImage(std::unique_ptr<ImageLib::Image>& image, uint64_t userValue) override;
    void ServiceRequestCompletedRaw(Buffer& body, uint64_t userValue) override;
    void ServiceRequestFailed(StructuredData& error, uint64_t userValue) override;
    void ServiceRequestCancelled(uint64_t userValue) override;

private:
    void Fail(int status, const char* step);
    void ApplyTotals(const StructuredData& reply);

    IReceiptValidationHost& mHost;
    std::string mTransactionId;
    std::string mReceipt;
    std::string mSpinBoardId;
};

} // namespace Tavo
