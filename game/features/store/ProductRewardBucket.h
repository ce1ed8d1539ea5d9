#pragma once

// A set of rewards a product can grant: the guaranteed bucket gives all of its
// elements, a variable bucket draws a number of its choices. Only read for
// display; the server decides what a purchase really yields.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "game/features/store/RewardElement.h"

namespace Tavo {

class ProductRewardBucket {
public:
    using Node = StructuredData::Node;
    using ElementMap = std::map<std::string, std::shared_ptr<RewardElement>>;

    ProductRewardBucket(bool guaranteed, int32_t drawCount) : m_guaranteed(guaranteed), m_drawCount(drawCount) {}

    const ElementMap& GetElements() const { return m_elements; }
    bool IsGuaranteed() const { return m_guaranteed; }
    int32_t GetDrawCount() const { return m_drawCount; }

    void ReadElements(const Node* entries);
    void AddElement(const Node& entry);
    void Merge(const ProductRewardBucket& other);
    float GetTotalWeight() const;
    void Clear() { m_elements.clear(); }

private:
    bool m_guaranteed;
    int32_t m_drawCount;
    ElementMap m_elements;
};

}  // namespace Tavo
