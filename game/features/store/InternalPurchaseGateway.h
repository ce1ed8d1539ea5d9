#pragma once

// Buys what the game server sells without the platform store: products
// priced in game currency, products paid for by watching a rewarded ad, and
// the free claims of store, tournament, quest and easter-egg rewards. The
// server decides every outcome; the client grants only what its answer holds.

#include <cstdint>
#include <string>

#include "TavoAppFramework/reflection/data/StructuredData.h"

namespace Tavo {

class CurrencyManager;
class IStoreHost;
class ProductCatalogue;
class ProductInfo;
class PurchaseInfo;
class PurchaseObserver;
class PurchaseRewardGranter;

class InternalPurchaseGateway {
public:
    // The ad placement of a store product bought by watching an ad.
    static constexpr int32_t kAdPlacementStoreSku = 3;

    InternalPurchaseGateway(IStoreHost& host, ProductCatalogue& catalogue, PurchaseObserver& observer,
                            PurchaseRewardGranter& granter, CurrencyManager& currencies);

    PurchaseInfo* Purchase(ProductInfo* product, int32_t kind, const std::string& cartInstanceId,
                           const std::string& featureId);
    // Sends the listed purchase again under its own transaction id; null when none has it.
    PurchaseInfo* RetryPurchase(const std::string& transactionId);
    // Creates the purchase and shows the ad; nothing reaches the server unless
    // the ad network reports the ad watched to its reward. Null for an unknown sku.
    PurchaseInfo* InitiateADPurchaseForProduct(const std::string& sku, const std::string& cartInstanceId);
    PurchaseInfo* SendInternalPurchaseRequest(ProductInfo* product, const std::string& transactionId, int32_t kind,
                                              const std::string& cartInstanceId, const std::string& featureId);
    bool CompleteAdPurchase(PurchaseInfo* purchase, const std::string& cartInstanceId);
    // The server answered the purchase, or its request never left: a kept currency purchase is
    // forgotten and the player data saved.
    void EndTransaction(const PurchaseInfo& purchase);
    // State 13 online, 8 offline.
    void FailPurchase(PurchaseInfo* purchase);
    void OnInternalPurchaseResponse(PurchaseInfo* purchase, const StructuredData* reply);
    // The server's refusal of a purchase whose shown price is no longer its price.
    static constexpr const char* kPriceChanged = "Price changed";
    // "Insufficient balance" and "Price changed" 6, "Invalid Currency" and "Invalid product" 10,
    // "already claimed" 7, else 13.
    static int32_t StateOfRefusal(const std::string& reason);

private:
    // The price a refusal for want of funds asked ("$.price" in "$.currencyType") when it is not
    // the product's shown price and the player's balance covers the shown one; -1 otherwise.
    int64_t ChangedPrice(const StructuredData& reply, const ProductInfo* product) const;
    // The price a refusal names ("$.price" in the product's "$.currencyType"); -1 without one.
    static int64_t AskedPrice(const StructuredData& reply, const ProductInfo* product);

    IStoreHost& m_host;
    ProductCatalogue& m_catalogue;
    PurchaseObserver& m_observer;
    PurchaseRewardGranter& m_granter;
    CurrencyManager& m_currencies;
};

}  // namespace Tavo
