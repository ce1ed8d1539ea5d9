#pragma once

// What a product grants of one reward type: an amount range (smallest to
// largest possible amount) and display data. Rare-gem rewards add the gem name.

#include <cstdint>
#include <memory>
#include <string>

#include "TavoAppFramework/reflection/StructuredData.h"

namespace Tavo {

// "coin" and "spin" are stored in their plural form everywhere in the store.
std::string StoreRewardType(std::string type);

class RewardElement {
public:
    using Node = StructuredData::Node;

    RewardElement() = default;
    virtual ~RewardElement() = default;

    // Takes type, exclusive flag, title and the entry's amount.
    virtual void Load(const Node& entry, bool guaranteed, const std::string& type, int32_t drawCount);
    // Adds the entry's amount: guaranteed elements sum, others widen their range.
    void AddAmount(const Node& entry, bool guaranteed, int32_t drawCount);
    // Adds the other element's amounts when it is the same reward.
    virtual void Merge(const RewardElement& other);
    virtual std::shared_ptr<RewardElement> Clone() const;
    // The key a bucket files this element under.
    virtual std::string GetKey() const { return m_type; }

    const std::string& GetType() const { return m_type; }
    const std::string& GetTitle() const { return m_title; }
    bool IsGuaranteed() const { return m_guaranteed; }
    bool IsExclusive() const { return m_exclusive; }
    uint64_t GetMinAmount() const { return m_min; }
    uint64_t GetMaxAmount() const { return m_max; }
    uint64_t GetTotalAmount() const { return m_total; }
    float GetWeight() const { return m_weight; }
    void SetWeight(float weight) { m_weight = weight; }
    void SetAmounts(uint64_t minAmount, uint64_t maxAmount) { m_min = minAmount; m_max = maxAmount; }

    // "amount" (integer or numeric text), else "value", else 0.
    static uint64_t ReadAmount(const Node& entry);

protected:
    bool SameReward(const RewardElement& other) const;

    std::string m_type;
    bool m_guaranteed = true;
    uint64_t m_min = 0;
    uint64_t m_max = 0;
    uint64_t m_total = 0;
    bool m_exclusive = false;
    std::string m_title;
    float m_weight = 0.0f;
};

class GemRewardElement : public RewardElement {
public:
    void Load(const Node& entry, bool guaranteed, const std::string& type, int32_t drawCount) override;
    std::shared_ptr<RewardElement> Clone() const override;
    std::string GetKey() const override { return m_gemName; }
    const std::string& GetGemName() const { return m_gemName; }

private:
    std::string m_gemName;
};

}  // namespace Tavo
