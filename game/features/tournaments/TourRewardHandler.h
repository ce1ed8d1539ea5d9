#pragma once

// Claims the reward of a tournament's rank tier through the store's reward-claim flow and
// records the claim in the player's progress. A reward is paid once: a tournament already
// claimed is not claimed again, and a claim that the store reports granted twice is recorded
// (and announced with message 127) once.

#include <functional>
#include <memory>
#include <string>

#include "game/features/store/ProductInfo.h"
#include "game/features/tournaments/TourController.h"

namespace Tavo {

class TourRewardHandler {
public:
    // The store's claim: claims the product with the tournament id as its source and calls the
    // completion with each later purchase state (16 rewards granted, 7 already claimed).
    using StoreClaim = std::function<void(std::shared_ptr<ProductInfo> product, const std::string& sourceId,
                                          std::function<void(int purchaseState)> completion)>;
    static constexpr int kRewardsGranted = 16;
    static constexpr int kAlreadyClaimed = 7;
    static constexpr int kInProgress = 1;

    explicit TourRewardHandler(StoreClaim claim) : m_claim(std::move(claim)) {}

    // False, with nothing started, when the player has no reward waiting in that tournament.
    bool ClaimRewardForTour(TourController& controller, const std::string& tourId);

private:
    StoreClaim m_claim;
};

}  // namespace Tavo
