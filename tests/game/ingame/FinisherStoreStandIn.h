#pragma once

// A store that keeps every purchase's callback, as the real one does for as long as a purchase
// lasts, so that a test reports the purchase's states whenever it likes (after its popup has gone).

#include <functional>
#include <string>
#include <vector>

#include "game/ingame/finisher/FinisherPurchaseManager.h"

namespace IngameTest {

class KeptCallbackStore : public Tavo::IFinisherStore {
public:
    void PurchaseProduct(const std::string& productId, int32_t kind,
                         std::function<void(const Tavo::FinisherPurchaseState*)> onState) override {
        (void)kind;
        products.push_back(productId);
        callbacks.push_back(std::move(onState));
    }
    void Report(int32_t state) {
        Tavo::FinisherPurchaseState info{state};
        callbacks.back()(&info);
    }
    std::vector<std::string> products;
    std::vector<std::function<void(const Tavo::FinisherPurchaseState*)>> callbacks;
};

}  // namespace IngameTest
