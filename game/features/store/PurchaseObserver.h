#pragma once

// Keeps every purchase record the store creates, knows which purchase the
// screens wait for, turns the platform store's answers into purchase states
// and sends the purchase telemetry. Platform answers are matched to their
// purchase by the purchase's transaction id, and receipts, validations, spend
// and revenue by the platform transaction id, so two purchases in flight
// never take each other's results.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "game/features/store/PurchaseInfo.h"

namespace Tavo {

class CurrencyManager;
class IStoreHost;
class ProductCatalogue;

class PurchaseObserver {
public:
    PurchaseObserver(IStoreHost& host, CurrencyManager& currencies);
    virtual ~PurchaseObserver();

    // A new purchase in state 1, or the listed one with that transaction id,
    // which keeps its product, kind, feature id and state. An empty cart
    // instance id gets a fresh one.
    PurchaseInfo* CreatePurchase(ProductInfo* product, const std::string& transactionId, int32_t kind,
                                 const std::string& cartInstanceId, const std::string& featureId);
    // Takes a purchase built elsewhere (an adopted platform payment).
    PurchaseInfo* AddPurchase(std::unique_ptr<PurchaseInfo> purchase);
    void SetCurrentPurchase(PurchaseInfo* purchase);
    PurchaseInfo* GetCurrentPurchase() const { return m_current; }
    PurchaseInfo* GetPreviousPurchase() const { return m_previous; }
    PurchaseInfo* FindPurchaseByTransactionId(const std::string& transactionId) const;
    PurchaseInfo* FindPurchaseByPlatformTransactionId(const std::string& platformTransactionId) const;
    // The purchase a platform answer belongs to: the one whose transaction id
    // is the answer's tag, else the oldest real-money purchase of that store
    // product still waiting for its payment; only purchases without a
    // payment yet qualify. Null when none.
    PurchaseInfo* FindStorePurchase(const std::string& tag, const std::string& storeProductId) const;
    const std::string& GetLastTransactionId() const { return m_lastTransactionId; }
    size_t GetPurchaseCount() const { return m_purchases.size(); }
    std::string NewFreshId();

    // The purchase that took the payment, or null when it became a pending record.
    PurchaseInfo* OnStorePurchaseSucceeded(const std::string& storeProductId, const std::string& tag,
                                           const std::string& platformTransactionId, const std::string& receipt);
    void OnStorePurchaseFailed(const std::string& storeProductId, const std::string& tag, int32_t failureType);
    void OnValidationFailed(const std::string& platformTransactionId);
    void OnTransactionValidated(const std::string& platformTransactionId);
    static int32_t StateOfFailure(int32_t failureType);

    std::deque<PendingPurchaseRecord>& GetPendingRecords() { return m_pendingRecords; }

    void ReportPurchaseError(const PurchaseInfo& purchase);
    void SendPurchaseReport(const PurchaseInfo& purchase);
    void ReportPurchaseRewards(const PurchaseInfo& purchase);
    void ReportPremiumBoardPurchase(const PurchaseInfo& purchase);

    // "coins", "goldbars", ... for currency keys; other product types unchanged.
    static std::string ReportedProductType(const std::string& productType);
    // The four balances as "coins,<n>,goldbars,<n>,diamonds,<n>,shards,<n>".
    static std::string WalletText(const CurrencyManager& currencies);

private:
    IStoreHost& m_host;
    CurrencyManager& m_currencies;
    PurchaseInfo* m_current = nullptr;
    PurchaseInfo* m_previous = nullptr;
    std::deque<PendingPurchaseRecord> m_pendingRecords;
    std::vector<std::unique_ptr<PurchaseInfo>> m_purchases;
    std::string m_lastTransactionId;
};

}  // namespace Tavo
