/*
 * Builds a bucket from store record entries and folds buckets together. ReadElements adds an
 * entry's amounts to an element that already matches and otherwise lets AddElement create one, so
 * repeated entries end up merged. Merge does the same between two buckets and adds a clone of what
 * it lacks.
 */
#include "game/features/store/ProductRewardBucket.h"

namespace Tavo {

void ProductRewardBucket::ReadElements(const Node* entries)
{
    if (entries == nullptr || !entries->IsArray())
        return;
    for (const Node* entry = entries->ChildrenBegin(); entry != entries->ChildrenEnd(); entry = entry->Next()) {
        const std::string type = StoreRewardType(entry->GetMemberString("type", ""));
        const std::string gemName = entry->GetMemberString("name", "");
        RewardElement* found = nullptr;
        for (const auto& [key, element] : m_elements) {
            if (element->GetType() != type)
                continue;
            // Gems also have to match by name: a second entry for the same gem is merged, while
            // another gem becomes an element of its own.
            if (type == "gem" && key != gemName)
                continue;
            found = element.get();
            break;
        }
        if (found != nullptr)
            found->ReadAmount(entry, m_guaranteed, m_drawCount);
        else
            AddElement(*entry);
    }
}

void ProductRewardBucket::AddElement(const Node& entry)
{
    const std::string type = entry.GetMemberString("type", "");
    const float weight = static_cast<float>(entry.GetMemberDouble("weight", 0.0));
    std::shared_ptr<RewardElement> element =
        type == "gem" ? std::make_shared<GemRewardElement>() : std::make_shared<RewardElement>();
    element->Load(&entry, m_guaranteed, type, m_drawCount);
    element->SetWeight(weight);
    // An element that can give nothing is left out, so its weight does not count in GetTotalWeight
    // either.
    if (element->GetMinAmount() == 0 && element->GetMaxAmount() == 0)
        return;
    m_elements.emplace(element->GetKey(), element);
}

void ProductRewardBucket::Merge(const ProductRewardBucket& other)
{
    for (const auto& [key, element] : other.m_elements) {
        auto it = m_elements.find(key);
        if (it != m_elements.end())
            it->second->Add(*element);
        else
            m_elements.emplace(key, element->Clone());
    }
}

float ProductRewardBucket::GetTotalWeight() const
{
    float total = 0.0f;
    for (const auto& entry : m_elements)
        total += entry.second->GetWeight();
    return total;
}

}  // namespace Tavo
