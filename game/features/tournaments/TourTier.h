#pragma once

// One rank-reward tier of a tournament: the ranks it covers (1-based, both ends included) and
// the reward product (usually a chest).

#include <memory>

#include "game/features/store/ProductInfo.h"

namespace Tavo {

class TourTier {
public:
    using Node = StructuredData::Node;

    // False for a null node (the tier is dropped); any other element is kept, with an unread
    // product when it holds no readable "reward" (the tier is then invalid).
    bool Parse(const Node* node);
    // A product with at least one reward, every reward's least amount non-zero, minimum rank
    // above 0 and maximum rank not below it.
    bool IsValid() const;

    int GetIndex() const { return m_index; }
    void SetIndex(int index) { m_index = index; }
    std::shared_ptr<ProductInfo> GetReward() const { return m_reward; }
    int GetMinRank() const { return m_minRank; }
    int GetMaxRank() const { return m_maxRank; }
    bool IsLoaded() const { return m_loaded; }
    bool Covers(int rank) const { return m_minRank <= rank && rank <= m_maxRank; }

private:
    int m_index = -1;
    std::shared_ptr<ProductInfo> m_reward;
    bool m_rewardRead = false;
    int m_minRank = -1;
    int m_maxRank = -1;
    bool m_loaded = false;
};

}  // namespace Tavo
