/*
 * Reads reward entries into elements holding a smallest and a largest amount, then merges or
 * copies them. Load stores the type and display data and hands the amount to ReadAmount, which
 * sums or widens the range; Add joins two elements only when SameReward agrees. The gem element
 * overrides loading, matching and copying so that its gem name counts as part of the reward's
 * identity.
 */
#include "game/features/store/RewardElement.h"

#include <array>
#include <cmath>
#include <cstdlib>

namespace Tavo {

namespace {

// The index is the code GetRewardTypeString takes, so moving or inserting a name changes what the
// codes mean.
constexpr std::array<const char*, 7> kRewardTypeNames = {"coins", "currency1", "currency2", "currency3",
                                                         "gem",   "finisher",  "spins"};

}  // namespace

std::string StoreRewardType(std::string type)
{
    if (type == "coin" || type == "spin")
        type += 's';
    return type;
}

std::string GetRewardTypeString(int32_t code)
{
    if (code < 0 || code >= static_cast<int32_t>(kRewardTypeNames.size()))
        return std::string();
    return kRewardTypeNames[static_cast<size_t>(code)];
}

uint64_t RewardElement::AmountOf(const Node& entry)
{
    // "value" is tried only when "amount" is absent; an "amount" that is neither integer nor text
    // reads as 0.
    const Node* amount = entry.FindMember("amount");
    if (amount == nullptr) {
        const int64_t integer = entry.GetMemberInt64("value", 0);
        return integer > 0 ? static_cast<uint64_t>(integer) : 0;
    }
    if (amount->IsInt64()) {
        // A negative amount grants nothing rather than wrapping into a huge one.
        const int64_t integer = amount->GetInt64Value();
        return integer > 0 ? static_cast<uint64_t>(integer) : 0;
    }
    if (amount->IsString()) {
        // Text "12.9" gives 12 and "0.5" gives 0. The negated test also catches NaN, and the upper
        // bound, 2 to the power 64, keeps the cast defined.
        const double number = std::strtod(amount->GetStringValue(), nullptr);
        // Text that is no number, is negative or does not fit reads as 0.
        if (!(number >= 1.0) || number >= 18446744073709551616.0)
            return 0;
        return static_cast<uint64_t>(number);
    }
    return 0;
}

void RewardElement::Load(const Node* entry, bool guaranteed, std::string type, int32_t multiplier)
{
    if (entry == nullptr)
        return;
    m_type = StoreRewardType(std::move(type));
    m_exclusive = entry->GetMemberBool("isExclusive", false);
    m_title = entry->GetMemberString("title", "");
    ReadAmount(entry, guaranteed, multiplier);
}

void RewardElement::ReadAmount(const Node* entry, bool guaranteed, int32_t multiplier)
{
    m_guaranteed = m_guaranteed && guaranteed;
    const uint64_t value = entry != nullptr ? AmountOf(*entry) : 0;
    if (m_guaranteed) {
        m_guaranteedAmount += value;
        m_range.min += value;
        m_range.max += value;
        return;
    }
    const uint64_t scaled = value * static_cast<uint64_t>(multiplier > 0 ? multiplier : 0);
    // A maximum of 0 marks a range still empty, so the first amount sets both ends: with
    // multiplier 2, amounts 100 and 300 give 200 to 200, then 200 to 600.
    if (m_range.max == 0 || scaled < m_range.min)
        m_range.min = scaled;
    if (scaled > m_range.max)
        m_range.max = scaled;
}

bool RewardElement::SameReward(const RewardElement& other) const
{
    // A rare-gem reward only matches another rare-gem element of the same gem.
    return m_type == other.m_type && m_type != "gem";
}

RewardElement& RewardElement::Add(const RewardElement& other)
{
    if (!SameReward(other))
        return *this;
    // Both ends add up instead of widening: 100 to 200 plus 50 to 300 gives 150 to 500.
    m_range.min += other.m_range.min;
    m_range.max += other.m_range.max;
    m_guaranteedAmount += other.m_guaranteedAmount;
    return *this;
}

std::shared_ptr<RewardElement> RewardElement::Clone() const
{
    return std::make_shared<RewardElement>(*this);
}

void GemRewardElement::Load(const Node* entry, bool guaranteed, std::string type, int32_t multiplier)
{
    RewardElement::Load(entry, guaranteed, std::move(type), multiplier);
    if (entry == nullptr)
        return;
    m_gemName = entry->GetMemberString("name", "");
    // Has to follow the base call, which stores the caller's type.
    m_type = "gem";
}

bool GemRewardElement::SameReward(const RewardElement& other) const
{
    const auto* gem = dynamic_cast<const GemRewardElement*>(&other);
    return gem != nullptr && m_type == "gem" && gem->m_type == "gem" && m_gemName == gem->m_gemName;
}

// Without this override a copy made through a base pointer would be a plain RewardElement without
// the gem name.
std::shared_ptr<RewardElement> GemRewardElement::Clone() const
{
    return std::make_shared<GemRewardElement>(*this);
}

}  // namespace Tavo
