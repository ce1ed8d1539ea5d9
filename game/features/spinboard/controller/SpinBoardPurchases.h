#pragma once

// Purchases started from the spin board: spin packs and premium boards. The handler caps the
// spins a player may hold (265), routes real-money and free products to the store's purchase
// (message 75) and currency-priced ones to their confirmation, refuses a purchase while
// another runs, tags its purchases "SpinBoard", and opens the spin board again (message 153)
// once a premium board's rewards are granted.

#include <cstdint>
#include <memory>

#include "TavoAppFramework/core/MessageDispatcher.h"

namespace Tavo {

class ProductInfo;
class SpinBoardController;

class SpinBoardPurchaseHandler : public QZ::Messaging::IHandler {
public:
    static constexpr int32_t kSpinCap = 265;

    // Subscribes to 72 (purchase state changed).
    explicit SpinBoardPurchaseHandler(SpinBoardController& controller);
    ~SpinBoardPurchaseHandler() override;
    bool HandleMessage(int32_t messageId, void* payload) override;

    // Takes the product (null does nothing). A "spins" or "premiumboard" product whose first
    // reward would bring paid plus tutorial spins above 265 shows "SPINS MAXED OUT" instead.
    void BeginPurchase(std::unique_ptr<ProductInfo> product);
    void StartPurchase(const ProductInfo& product);
    // False (with "Action Not Allowed" / "Purchase Overlap") while a purchase runs, or when the
    // store starts none.
    bool BuyProduct(const ProductInfo& product);

    const ProductInfo* GetCurrentProduct() const { return m_currentProduct.get(); }

private:
    SpinBoardController& m_controller;
    std::unique_ptr<ProductInfo> m_currentProduct;
};

// The interstitial action "purchasePremiumBoard": buys the best premium board on offer (not a
// tutorial board, not ended) when the store sells its product; otherwise one support-log
// warning. Returns whether a purchase was begun.
bool ExecutePremiumBoardPurchase(SpinBoardController& controller);

} // namespace Tavo
