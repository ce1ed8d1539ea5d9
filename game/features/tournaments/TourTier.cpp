/*
 * Reads a reward tier from its node and later judges whether it can be used. Parsing is lenient
 * and keeps a tier whose reward could not be read; the validity check is what turns it down.
 */
#include "game/features/tournaments/TourTier.h"

#include <algorithm>

#include "game/features/store/RewardElement.h"
#include "game/features/tournaments/TourJsonValues.h"

namespace Tavo {

bool TourTier::Parse(const Node* node)
{
    if (node == nullptr || node->IsNull()) return false;
    m_minRank = TourClampInt(TourIntMember(node, "minRank", 1));
    m_maxRank = TourClampInt(TourIntMember(node, "maxRank", 1));
    m_loaded = true;
    m_reward = std::make_shared<ProductInfo>();
    const Node* reward = node->IsObject() ? node->GetMemberObject("reward") : nullptr;
    // After a failed read m_reward is still a non-null product, so m_rewardRead is what tells
    // whether it holds anything.
    m_rewardRead = reward != nullptr && m_reward->Deserialize(reward);
    if (!m_rewardRead) return true;
    m_reward->SetProductType("chest");
    m_reward->SetAvailable(true);
    return true;
}

bool TourTier::IsValid() const
{
    if (!m_rewardRead || !m_reward) return false;
    const auto rewards = m_reward->GetRewardElements();
    if (rewards.empty()) return false;
    for (const auto& element : rewards) {
        if (!element || element->GetMinAmount() == 0) return false;
    }
    return m_minRank > 0 && m_maxRank >= m_minRank;
}

}  // namespace Tavo
