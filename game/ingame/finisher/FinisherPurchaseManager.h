#pragma once

// Buying a store-priced finisher from its offer popup, and the finisher values the advertising
// targeting reads.
//
// The store keeps a purchase's callback for as long as the purchase lasts, which can outlive the
// popup that started it. The callback therefore holds only a weak reference to the manager's
// popup: once the popup (and with it the manager) is gone, a late reward is handed to the orphan
// handler, which credits the player, and nothing touches the freed popup.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace Tavo {

// A purchase's state as the store reports it.
struct FinisherPurchaseState {
    static constexpr int32_t kStarted = 1;
    static constexpr int32_t kCompleted = 3;
    static constexpr int32_t kRewarded = 16;
    int32_t state = 0;
};

class IFinisherPurchaseListener {
public:
    virtual ~IFinisherPurchaseListener() = default;
    virtual void OnFinisherPurchaseCompleted(const std::string& productId) = 0;
    virtual void OnFinisherPurchaseRewarded(const std::string& productId) = 0;
    virtual void OnFinisherPurchaseFailed(const std::string& productId) = 0;
};

// The store as the finisher purchase sees it.
class IFinisherStore {
public:
    virtual ~IFinisherStore() = default;
    // Starts the purchase; the store calls `onState` at every change of its state.
    virtual void PurchaseProduct(const std::string& productId, int32_t kind,
                                 std::function<void(const FinisherPurchaseState*)> onState) = 0;
};

class FinisherPurchaseManager {
public:
    // `orphanRewarded` is told of rewards that arrive after the popup has gone.
    FinisherPurchaseManager(IFinisherPurchaseListener* popup, IFinisherStore* store,
                            std::function<void(const std::string&)> orphanRewarded = {});
    ~FinisherPurchaseManager();
    FinisherPurchaseManager(const FinisherPurchaseManager&) = delete;
    FinisherPurchaseManager& operator=(const FinisherPurchaseManager&) = delete;

    void PurchaseFinisher(const std::string& productId);

private:
    struct Link {
        IFinisherPurchaseListener* popup;
    };
    std::shared_ptr<Link> mLink;
    IFinisherStore* mStore;
    std::function<void(const std::string&)> mOrphanRewarded;
};

// The finisher values of ad requests, as the ad server's campaigns are written against them:
// "finisherPurchased" is "1" once the round's session record names a finisher (its asset id),
// "finisherSurfaced" once the player took the offer, and "isFinisherEnabled" follows the live-ops
// switch.
void AddFinisherTargetingParams(std::map<std::string, std::string>& params, bool finisherSwitchOn);

}  // namespace Tavo
