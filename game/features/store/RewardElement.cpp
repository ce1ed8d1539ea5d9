#include "game/features/store/RewardElement.h"

#include <algorithm>
#include <cstdlib>

namespace Tavo {

std::string StoreRewardType(std::string type)
{
    if (type == "coin" || type == "spin")
        type += 's';
    return type;
}

uint64_t RewardElement::ReadAmount(const Node& entry)
{
    const Node* amount = entry.FindMember("amount");
    if (amount == nullptr)
        return static_cast<uint64_t>(std::max<int64_t>(0, entry.GetMemberInt64("value", 0)));
    int64_t value = 0;
    if (amount->IsInt64())
        value = amount->GetInt64Value();
    else if (amount->IsString())
        value = std::strtoll(amount->GetStringValue(), nullptr, 10);
    // A negative amount grants nothing rather than wrapping into a huge one.
    return value > 0 ? static_cast<uint64_t>(value) : 0;
}

void RewardElement::Load(const Node& entry, bool guaranteed, const std::string& type, int32_t drawCount)
{
    m_type = StoreRewardType(type);
    m_exclusive = entry.GetMemberBool("isExclusive", false);
    m_title = entry.GetMemberString("title", "");
    AddAmount(entry, guaranteed, drawCount);
}

void RewardElement::AddAmount(const Node& entry, bool guaranteed, int32_t drawCount)
{
    m_guaranteed = m_guaranteed && guaranteed;
    const uint64_t value = ReadAmount(entry);
    if (m_guaranteed) {
        m_min += value;
        m_max += value;
        m_total += value;
        return;
    }
    const uint64_t scaled = value * static_cast<uint64_t>(drawCount > 0 ? drawCount : 0);
    if (m_max == 0 || scaled < m_min)
        m_min = scaled;
    if (scaled > m_max)
        m_max = scaled;
}

bool RewardElement::SameReward(const RewardElement& other) const
{
    return m_type == other.m_type && GetKey() == other.GetKey();
}

void RewardElement::Merge(const RewardElement& other)
{
    if (!SameReward(other))
        return;
    m_min += other.m_min;
    m_max += other.m_max;
    m_total += other.m_total;
}

std::shared_ptr<RewardElement> RewardElement::Clone() const
{
    return std::make_shared<RewardElement>(*this);
}

void GemRewardElement::Load(const Node& entry, bool guaranteed, const std::string& type, int32_t drawCount)
{
    m_gemName = entry.GetMemberString("name", "");
    RewardElement::Load(entry, guaranteed, type, drawCount);
}

std::shared_ptr<RewardElement> GemRewardElement::Clone() const
{
    return std::make_shared<GemRewardElement>(*this);
}

}  // namespace Tavo
