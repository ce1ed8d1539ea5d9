/*
 * Turns a finished tournament's rank into a store claim and records the outcome in the player's
 * progress. A claim started by the player and one resent from the kept records both pass through
 * the same private step, which notes the tournament for this run before calling the store. The
 * store answers later through a completion that may run several times.
 */
#include "game/features/tournaments/TourRewardHandler.h"

#include <algorithm>

#include "game/features/store/KeptClaims.h"
#include "game/features/store/PurchaseInfo.h"

namespace Tavo {

bool TourRewardHandler::ClaimRewardForTour(TourController& controller, const std::string& tourId)
{
    auto tour = controller.GetTourCatalogue().GetTourInfo(tourId);
    if (!tour || !tour->IsFinished() || !m_claim) return false;
    auto progress = controller.GetProgressHandler().GetUserProgress(controller.GetUserId());
    if (progress->IsRewardClaimed(tourId)) return false;
    // The reward follows from the player's standing: rank to tier, tier index to product. A rank
    // without a tier, or a tier without a product, starts nothing.
    auto tier = tour->GetTierForRank(progress->GetStanding(tourId));
    auto product = tier ? tour->GetTierReward(tier->GetIndex()) : nullptr;
    if (!product) return false;
    controller.SetClaimFlowActive(true);
    Claim(controller, tourId, std::move(product));
    return true;
}

void TourRewardHandler::ResendKeptClaims(TourController& controller)
{
    if (!m_claim || !controller.GetTourCatalogue().IsLoaded() ||
        !controller.GetProgressHandler().HasProgressRecord(controller.GetUserId()))
        return;
    // The loop works on its own copy, so changes to the kept claims while claims are being sent do
    // not disturb it.
    const std::vector<KeptClaims::Record> kept = KeptClaims::GetInstance().Records();
    for (const KeptClaims::Record& record : kept) {
        if (record.kind != PurchaseInfo::kTournamentClaim ||
            std::find(m_claimedTours.begin(), m_claimedTours.end(), record.featureId) != m_claimedTours.end())
            continue;
        auto tour = controller.GetTourCatalogue().GetTourInfo(record.featureId);
        if (!tour || !tour->IsFinished()) continue;
        // The product of the tier the claim was made for: the one whose sku it names.
        std::shared_ptr<ProductInfo> product;
        // The tier is found by sku, not by the current standing, which may have changed since the
        // claim was made.
        for (const auto& tier : tour->GetRewardTiers()) {
            auto reward = tier ? tour->GetTierReward(tier->GetIndex()) : nullptr;
            if (reward && reward->GetSku() == record.sku) product = reward;
        }
        if (!product) continue;
        Claim(controller, record.featureId, std::move(product));
    }
}

void TourRewardHandler::Claim(TourController& controller, const std::string& tourId,
                              std::shared_ptr<ProductInfo> product)
{
    if (std::find(m_claimedTours.begin(), m_claimedTours.end(), tourId) == m_claimedTours.end())
        m_claimedTours.push_back(tourId);
    // The completion holds a plain pointer to the controller, which therefore has to outlive the
    // claim. The user id is copied, so the result goes to the user who claimed even if another is
    // current by then.
    TourController* hub = &controller;
    const std::string userId = controller.GetUserId();
    m_claim(std::move(product), tourId, [hub, userId, tourId](int state) {
        if (state == kInProgress) return;
        if (state != kRewardsGranted) {
            hub->SetCrashValue("TourRewardClaimFailed", state == kAlreadyClaimed ? "Already Claimed" : "");
            return;
        }
        auto record = hub->GetProgressHandler().GetUserProgress(userId);
        // SetClaimed returns false on a repeated grant, which ends here before a second message.
        if (!record->SetClaimed(tourId, true)) return;
        if (auto known = hub->GetTourCatalogue().GetTourInfo(tourId)) known->PostMessage(TourMessages::kRewardClaimed);
    });
}

}  // namespace Tavo
