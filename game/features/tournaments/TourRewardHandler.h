#pragma once

// Claims the reward of a tournament's rank tier through the store's reward-claim flow and
// records the claim in the player's progress. A reward is paid once: a tournament already
// claimed is not claimed again, and a claim that the store reports granted twice is recorded
// (and announced with message 127) once. A claim whose answer a run did not hear is kept on the
// device with its transaction and goes again once the tournaments' data is back; the server
// answers it with what it paid.

#include <functional>
#include <memory>
#include <string>
#include <vector>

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
    // Sends again, once a run, each kept tournament claim of a tournament this run has not
    // claimed, once the catalogue and the player's progress are in (the progress may tell it
    // claimed already: the claim's own answer still pays it on the device).
    void ResendKeptClaims(TourController& controller);

private:
    void Claim(TourController& controller, const std::string& tourId, std::shared_ptr<ProductInfo> product);

    StoreClaim m_claim;
    // The tournaments whose reward this run claimed or sent again: a kept claim of one of them
    // goes again only when the player claims it again, or in a later run.
    std::vector<std::string> m_claimedTours;
};

}  // namespace Tavo
