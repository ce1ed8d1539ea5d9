/*
 * Starts a store purchase for the offer popup and routes the states the store reports back to it.
 * The manager holds the link strongly and the store's callback only weakly, so the manager's
 * lifetime decides whether a reward reaches the popup or the orphan handler. The ad targeting
 * values come separately, from the shared session record.
 */
#include "game/ingame/finisher/FinisherPurchaseManager.h"

#include "game/ingame/finisher/FinisherTracker.h"

namespace Tavo {

FinisherPurchaseManager::FinisherPurchaseManager(IFinisherPurchaseListener* popup, IFinisherStore* store,
                                                 std::function<void(const std::string&)> orphanRewarded)
    : mLink(std::make_shared<Link>(Link{popup})), mStore(store), mOrphanRewarded(std::move(orphanRewarded)) {}

FinisherPurchaseManager::~FinisherPurchaseManager() { mLink->popup = nullptr; }

void FinisherPurchaseManager::PurchaseFinisher(const std::string& productId) {
    if (mStore == nullptr) return;
    std::weak_ptr<Link> link = mLink;
    // The orphan handler is copied into the callback: it must work after the manager has gone.
    auto orphan = mOrphanRewarded;
    mStore->PurchaseProduct(productId, 0, [link, orphan, productId](const FinisherPurchaseState* info) {
        if (info == nullptr) return;
        // Looked up afresh at each state, since the popup can go between two of them: kStarted may
        // find it alive and a later 16 find it gone, which sends productId to the orphan handler.
        const std::shared_ptr<Link> alive = link.lock();
        IFinisherPurchaseListener* popup = alive ? alive->popup : nullptr;
        switch (info->state) {
        case FinisherPurchaseState::kStarted:
            break;
        case FinisherPurchaseState::kRewarded:
            if (popup != nullptr) {
                popup->OnFinisherPurchaseRewarded(productId);
            } else if (orphan) {
                orphan(productId);
            }
            break;
        case FinisherPurchaseState::kCompleted:
            if (popup != nullptr) popup->OnFinisherPurchaseCompleted(productId);
            break;
        // Any state but 1, 3 and 16 counts as a failure, so a new intermediate state needs its own
        // case above.
        default:
            if (popup != nullptr) popup->OnFinisherPurchaseFailed(productId);
            break;
        }
    });
}

void AddFinisherTargetingParams(std::map<std::string, std::string>& params, bool finisherSwitchOn) {
    const FinisherSessionRecord& record = FinisherSessionRecord::Get();
    // Assignment by key replaces values already in the map and leaves its other entries alone.
    params["finisherPurchased"] = record.assetId.empty() ? "0" : "1";
    params["finisherSurfaced"] = record.taken ? "1" : "0";
    params["isFinisherEnabled"] = finisherSwitchOn ? "1" : "0";
}

}  // namespace Tavo
