#pragma once

// Carries a real-money purchase from the player's confirmation to the
// finished platform transaction: asks the platform store to charge, turns its
// answers into purchase states, has the game server check the receipt and
// only then finishes the transaction, records the spend and reports the
// revenue. A receipt the server refuses, or whose check never completes,
// fails the purchase and leaves the transaction open for the store to offer
// again.

#include <string>

#include "game/features/store/StoreSeams.h"
#include "game/net/requests/VXValidateReceiptTask.h"

namespace Tavo {

class CurrencyManager;
class IStoreHost;
class ProductCatalogue;
class PurchaseInfo;
class PurchaseObserver;
class PurchaseRewardGranter;

class PurchaseFlowController : public IPaymentMonitor, public IReceiptValidationHost {
public:
    PurchaseFlowController(IPurchaseDriver& driver, IStoreHost& host, ProductCatalogue& catalogue,
                           PurchaseObserver& observer, PurchaseRewardGranter& granter, CurrencyManager& currencies);
    ~PurchaseFlowController() override;

    // Asks the platform store to charge for the purchase's product; offline
    // the purchase ends in state 8 without reaching the store.
    void StartPurchase(PurchaseInfo& purchase);
    // Queues the server check of the receipt of the purchase holding that
    // platform transaction id; false when no purchase holds it.
    bool ValidateReceipt(const std::string& platformTransactionId, const std::string& receipt);

    void OnPurchaseSucceeded(IPurchaseDriver& driver, const std::string& productId, const std::string& tag,
                             const std::string& platformTransactionId, const std::string& receipt) override;
    void OnPurchaseFailed(IPurchaseDriver& driver, const std::string& productId, const std::string& tag,
                          int32_t failureType) override;
    void OnPurchaseDeferred(IPurchaseDriver& driver, const std::string& productId, const std::string& tag) override;

    // The receipt check's answers.
    void SetInventoryFromServer(const StructuredData::Node* inventory) override;
    void UpdateWalletFromServer(const StructuredData::Node& wallet) override;
    int32_t CurrentPaidSpins() const override;
    void SetPaidSpins(int32_t spins) override;
    PurchaseRecord FindPurchase(const std::string& orderId) const override;
    void GrantSpinBoard(const std::string& orderId, const StructuredData::Node& spinBoard) override;
    bool GrantRewards(const std::string& orderId, const StructuredData::Node& rewards) override;
    void TrackChestPurchase(const std::string& orderId) override;
    void RefuseOrder(const std::string& orderId, const std::string& reason) override;
    void OnReceiptValidated(const std::string& platformTransactionId, const std::string& corvaneId) override;
    void OnReceiptValidationFailed(const std::string& platformTransactionId) override;
    void ReadSharedReplyParts(const StructuredData& reply) override;

    const std::string& GetPendingStoreProductId() const { return m_pendingStoreProductId; }
    IPurchaseDriver& GetDriver() { return m_driver; }

private:
    PurchaseInfo* PurchaseOfOrder(const std::string& orderId) const;

    IPurchaseDriver& m_driver;
    IStoreHost& m_host;
    ProductCatalogue& m_catalogue;
    PurchaseObserver& m_observer;
    PurchaseRewardGranter& m_granter;
    CurrencyManager& m_currencies;
    std::string m_pendingStoreProductId;
};

}  // namespace Tavo
