#pragma once

// What a product grants of one reward type: an amount range (smallest to
// largest possible amount) and display data. Rare-gem rewards add the gem name.

#include <cstdint>
#include <memory>
#include <string>

#include "TavoAppFramework/reflection/data/StructuredData.h"

namespace Tavo {

// "coin" and "spin" are stored in their plural form everywhere in the store.
std::string StoreRewardType(std::string type);

// The reward type names by code: the four wallet currencies in currency-type
// order, then "gem", "finisher", "spins". Empty for a code outside 0..6.
std::string GetRewardTypeString(int32_t code);

// The smallest and the largest amount an element can grant.
struct RewardAmountRange {
    uint64_t min = 0;
    uint64_t max = 0;
};

class RewardElement {
public:
    using Node = StructuredData::Node;

    RewardElement() = default;
    virtual ~RewardElement() = default;

    // Takes type, exclusive flag, title and the entry's amount; a null entry
    // leaves the element as it is.
    virtual void Load(const Node* entry, bool guaranteed, std::string type, int32_t multiplier);
    // Folds the entry's amount in: while every amount read came from a
    // guaranteed source they sum (the multiplier is not applied); otherwise
    // the multiplied amount widens the range.
    void ReadAmount(const Node* entry, bool guaranteed, int32_t multiplier);
    // Adds the other element's amounts when it is the same reward (same type,
    // and for rare gems the same gem); returns this element.
    RewardElement& Add(const RewardElement& other);
    virtual std::shared_ptr<RewardElement> Clone() const;
    // The key a bucket files this element under.
    virtual std::string GetKey() const { return m_type; }

    std::string GetType() const { return m_type; }
    const std::string& GetTitle() const { return m_title; }
    bool IsGuaranteed() const { return m_guaranteed; }
    bool IsExclusive() const { return m_exclusive; }
    uint64_t GetMinAmount() const { return m_range.min; }
    uint64_t GetMaxAmount() const { return m_range.max; }
    const RewardAmountRange& GetAmountRange() const { return m_range; }
    // The sum of the amounts read while the element was guaranteed.
    uint64_t GetGuaranteedAmount() const { return m_guaranteedAmount; }
    float GetWeight() const { return m_weight; }
    void SetWeight(float weight) { m_weight = weight; }
    void SetAmounts(uint64_t minAmount, uint64_t maxAmount) { m_range = {minAmount, maxAmount}; }

    // "amount" (integer or decimal text, truncated; negative reads as 0), else
    // the integer "value", else 0.
    static uint64_t AmountOf(const Node& entry);

protected:
    virtual bool SameReward(const RewardElement& other) const;

    std::string m_type;
    bool m_guaranteed = true;
    RewardAmountRange m_range;
    uint64_t m_guaranteedAmount = 0;
    bool m_exclusive = false;
    std::string m_title;
    float m_weight = 0.0f;
};

class GemRewardElement : public RewardElement {
public:
    // Always of type "gem", whatever type the caller passes.
    void Load(const Node* entry, bool guaranteed, std::string type, int32_t multiplier) override;
    std::shared_ptr<RewardElement> Clone() const override;
    std::string GetKey() const override { return m_gemName; }
    std::string GetGemName() const { return m_gemName; }

protected:
    bool SameReward(const RewardElement& other) const override;

private:
    std::string m_gemName;
};

}  // namespace Tavo
