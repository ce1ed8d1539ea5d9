#include "game/features/tournaments/TourRewardHandler.h"

namespace Tavo {

bool TourRewardHandler::ClaimRewardForTour(TourController& controller, const std::string& tourId)
{
    auto tour = controller.GetTourCatalogue().GetTourInfo(tourId);
    if (!tour || !tour->IsFinished() || !m_claim) return false;
    const std::string userId = controller.GetUserId();
    auto progress = controller.GetProgressHandler().GetUserProgress(userId);
    if (progress->IsRewardClaimed(tourId)) return false;
    auto tier = tour->GetTierForRank(progress->GetStanding(tourId));
    auto product = tier ? tour->GetTierReward(tier->GetIndex()) : nullptr;
    if (!product) return false;
    controller.SetClaimFlowActive(true);
    TourController* hub = &controller;
    m_claim(product, tourId, [hub, userId, tourId](int state) {
        if (state == kInProgress) return;
        if (state != kRewardsGranted) {
            hub->SetCrashValue("TourRewardClaimFailed", state == kAlreadyClaimed ? "Already Claimed" : "");
            return;
        }
        auto record = hub->GetProgressHandler().GetUserProgress(userId);
        if (!record->SetClaimed(tourId, true)) return;
        if (auto known = hub->GetTourCatalogue().GetTourInfo(tourId)) known->PostMessage(TourMessages::kRewardClaimed);
    });
    return true;
}

}  // namespace Tavo
