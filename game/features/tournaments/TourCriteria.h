#pragma once

// What a tournament lets the player bring into a round: which rare gem (none, any, a named one)
// and which boosts (how many at most, which ones at which least level must be among them).

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/reflection/data/StructuredData.h"

namespace Tavo {

class TourCriterion {
public:
    using Node = StructuredData::Node;
    virtual ~TourCriterion() = default;
    virtual int GetCriterionKind() const = 0;  // 0 rare gem, 1 boost
    virtual bool Matches(const std::string& name, int level) const = 0;
    virtual bool Parse(const Node* node) = 0;
    virtual std::string GetDisplayText() const = 0;
};

class TourRGCriterion : public TourCriterion {
public:
    enum Requirement : int { kNoRareGem = 0, kAnyRareGem = 1, kSpecificRareGem = 2, kNoRequirement = 3 };

    int GetCriterionKind() const override { return 0; }
    // The level is ignored.
    bool Matches(const std::string& rareGemName, int level) const override;
    bool Parse(const Node* node) override;
    // The display name of a specific gem comes from the rare-gem tracker; it is passed in.
    std::string GetDisplayText() const override { return GetDisplayText(std::string()); }
    std::string GetDisplayText(const std::string& rareGemDisplayName) const;

    int GetRequirement() const { return m_requirement; }
    bool IsRareGemRequired() const { return m_requirement == kAnyRareGem || m_requirement == kSpecificRareGem; }
    bool IsRareGemAllowed() const { return m_requirement != kNoRareGem; }
    bool IsSpecificRareGem() const { return m_requirement == kSpecificRareGem; }
    const std::string& GetRareGemName() const { return m_rareGemName; }
    bool UsesRareGemFromInventory() const { return m_useFromInventory; }
    bool GetDefaultRgUpSell() const { return m_defaultRgUpSell; }
    bool IsFirstRareGemFree() const { return m_firstRareGemFree; }

private:
    int m_requirement = kNoRequirement;
    std::string m_rareGemName;
    bool m_useFromInventory = false;
    bool m_defaultRgUpSell = false;
    bool m_firstRareGemFree = false;
};

class TourBoostCriterion : public TourCriterion {
public:
    int GetCriterionKind() const override { return 1; }
    bool Matches(const std::string& boostId, int level) const override;
    bool Parse(const Node* node) override;
    // The boost's display name comes from the boost manager; it is passed in.
    std::string GetDisplayText() const override { return GetDisplayText(std::string()); }
    std::string GetDisplayText(const std::string& boostDisplayName) const;

    const std::string& GetBoostId() const { return m_boostId; }
    int GetLevel() const { return m_level; }
    // 0 named with a least level, 1 named at any level, 2 any boost with a least level, 3 any boost.
    int GetKind() const { return m_kind; }
    bool IsNamedBoost() const { return !m_boostId.empty(); }

private:
    std::string m_boostId;  // "none" is kept as empty: any boost
    int m_level = 0;
    int m_kind = 0;
};

// One equipped boost slot (an empty id is an empty slot).
struct BoostNameAndLevel {
    std::string boostId;
    int level = 0;
};

class TourCriteria {
public:
    using Node = StructuredData::Node;
    using BoostMatches =
        std::map<std::shared_ptr<TourBoostCriterion>, std::shared_ptr<BoostNameAndLevel>>;

    // False only for a null node (the criteria then stay as they were).
    bool Parse(const Node* node);
    bool IsValid() const { return true; }

    std::shared_ptr<TourRGCriterion> GetRGCriterion() const { return m_rgCriterion; }
    std::vector<std::shared_ptr<TourBoostCriterion>> GetBoostCriteria() const { return m_boostCriteria; }
    int GetMaxBoosts() const { return m_maxBoosts; }
    int GetBoostCriteriaCount() const { return m_boostCriteriaCount; }
    bool ShouldUseRareGemFromInventory() const { return m_useRareGemFromInventory; }

    // Pairs each boost criterion, in the sorted order, with the first unused equipped slot it
    // matches (or with nothing).
    void MatchBoosts(const std::vector<std::shared_ptr<BoostNameAndLevel>>& equipped, BoostMatches& out) const;
    // The sentence describing the boost rules; displayName gives a named boost's display name.
    std::string GetBoostRequirementText(const std::map<std::string, std::string>& displayNames = {}) const;

private:
    std::shared_ptr<TourRGCriterion> m_rgCriterion;
    std::vector<std::shared_ptr<TourBoostCriterion>> m_boostCriteria;
    int m_maxBoosts = 0;
    int m_boostCriteriaCount = 0;
    bool m_useRareGemFromInventory = false;
};

}  // namespace Tavo
