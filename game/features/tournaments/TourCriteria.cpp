/*
 * Reads a tournament's equipment rules, checks a rare gem and equipped boosts against them, and
 * words them for display. TourCriteria::Parse fills one rare-gem criterion and a sorted list of
 * boost criteria from the same node. MatchBoosts relies on that order when it hands out the
 * equipped boosts, and GetBoostRequirementText joins neighbouring criteria of equal level into one
 * phrase.
 */
#include "game/features/tournaments/TourCriteria.h"

#include <algorithm>

#include "game/features/tournaments/TourJsonValues.h"

namespace Tavo {

bool TourRGCriterion::Matches(const std::string& rareGemName, int) const
{
    switch (m_requirement) {
    case kAnyRareGem: return !rareGemName.empty();
    case kSpecificRareGem: return rareGemName == m_rareGemName;
    case kNoRequirement: return true;
    // With kNoRareGem, only an empty gem name passes.
    default: return rareGemName.empty();
    }
}

bool TourRGCriterion::Parse(const Node* node)
{
    if (node == nullptr || node->IsNull()) return false;
    const std::string requirement = node->GetMemberString("rgRequirement", "none");
    // The word "none", also used when the member is absent, lifts the requirement; it does not
    // forbid gems. Text that is not recognised falls through to kNoRareGem, which does.
    if (requirement == "none") m_requirement = kNoRequirement;
    else if (requirement == "AnyRG") m_requirement = kAnyRareGem;
    else if (requirement == "SpecificRG") m_requirement = kSpecificRareGem;
    else m_requirement = kNoRareGem;
    m_rareGemName = node->GetMemberString("rgName", "");
    m_useFromInventory = node->GetMemberBool("useRGFromInventory", false);
    m_defaultRgUpSell = node->GetMemberBool("defaultRgUpSell", false);
    m_firstRareGemFree = node->GetMemberBool("isFirstRGFree", false);
    return true;
}

std::string TourRGCriterion::GetDisplayText(const std::string& rareGemDisplayName) const
{
    switch (m_requirement) {
    case kNoRareGem: return "No Rare Gem.";
    case kAnyRareGem: return "Any Rare Gem.";
    case kSpecificRareGem: {
        std::string upper = rareGemDisplayName;
        // Taken as unsigned char because toupper is undefined for negative values, which a plain
        // char can hold.
        std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        return upper + " Rare Gem";
    }
    default: return std::string();
    }
}

bool TourBoostCriterion::Matches(const std::string& boostId, int level) const
{
    // An empty slot meets no criterion, not even one for any boost.
    if (boostId.empty()) return false;
    // An empty m_boostId stands for any boost. With level 3 and no id, any boost at level 3 or
    // above passes and one at level 2 fails.
    const bool idHolds = m_boostId.empty() || m_boostId == boostId;
    if (m_level == 0) return idHolds;
    return idHolds && level >= m_level;
}

bool TourBoostCriterion::Parse(const Node* node)
{
    if (node == nullptr || node->IsNull()) return false;
    m_boostId = node->IsObject() ? node->GetMemberString("boost", "") : "";
    if (m_boostId == "none") m_boostId.clear();
    m_level = TourClampInt(TourIntMember(node, "level", 0));
    // Kinds 0 and 1 are a named boost with and without a least level; 2 and 3 are the same for any
    // boost.
    if (!m_boostId.empty()) m_kind = m_level > 0 ? 0 : 1;
    else m_kind = m_level > 0 ? 2 : 3;
    return true;
}

std::string TourBoostCriterion::GetDisplayText(const std::string& boostDisplayName) const
{
    std::string text;
    if (m_boostId.empty()) {
        text = "Any Boost";
        if (m_level >= 1) text += " Level " + std::to_string(m_level) + "+";
        return text;
    }
    text = boostDisplayName + " Boost";
    if (m_level > 0) text += " Level " + std::to_string(m_level) + "+";
    return text;
}

bool TourCriteria::Parse(const Node* node)
{
    if (node == nullptr) return false;
    // A new object on each parse, so a holder of the earlier criterion keeps it unchanged.
    m_rgCriterion = std::make_shared<TourRGCriterion>();
    m_rgCriterion->Parse(node);
    m_boostCriteria.clear();
    m_boostCriteriaCount = 0;
    if (!node->IsObject()) {
        m_maxBoosts = 3;
        return true;
    }
    m_useRareGemFromInventory = TourIntMember(node, "shouldUseRGFromInventory", 0) != 0;
    m_maxBoosts = TourClampInt(TourIntMember(node, "maxBoosts", 3));
    // With no boosts allowed the "boosts" array is not read, and the criteria list stays empty.
    if (m_maxBoosts <= 0) return true;
    if (const Node* boosts = node->GetMemberArray("boosts")) {
        for (const Node* element = boosts->ChildrenBegin();
             element != boosts->ChildrenEnd() && static_cast<int>(m_boostCriteria.size()) < m_maxBoosts;
             element = element->Next()) {
            auto criterion = std::make_shared<TourBoostCriterion>();
            if (criterion->Parse(element)) m_boostCriteria.push_back(std::move(criterion));
        }
    }
    m_boostCriteriaCount = static_cast<int>(m_boostCriteria.size());
    // Named criteria first; among any-boost criteria the higher least level first.
    std::stable_sort(m_boostCriteria.begin(), m_boostCriteria.end(),
                     [](const std::shared_ptr<TourBoostCriterion>& a, const std::shared_ptr<TourBoostCriterion>& b) {
                         // MatchBoosts gives each criterion the first boost that fits, so the
                         // strict ones must choose first. If "any, level 3" came before "any,
                         // level 5", it could take the only level 5 boost.
                         if (a->IsNamedBoost() != b->IsNamedBoost()) return a->IsNamedBoost();
                         if (a->IsNamedBoost()) return false;
                         return a->GetLevel() > b->GetLevel();
                     });
    return true;
}

void TourCriteria::MatchBoosts(const std::vector<std::shared_ptr<BoostNameAndLevel>>& equipped, BoostMatches& out) const
{
    out.clear();
    std::vector<bool> used(equipped.size(), false);
    for (const auto& criterion : m_boostCriteria) {
        // Entered as null first, so a criterion that nothing meets still appears in the result.
        out[criterion] = nullptr;
        for (size_t i = 0; i < equipped.size(); ++i) {
            if (used[i] || !equipped[i] || !criterion->Matches(equipped[i]->boostId, equipped[i]->level)) continue;
            out[criterion] = equipped[i];
            // An equipped boost counts for one criterion only, so two "any boost" criteria need
            // two boosts.
            used[i] = true;
            break;
        }
    }
}

std::string TourCriteria::GetBoostRequirementText(const std::map<std::string, std::string>& displayNames) const
{
    std::string text;
    if (m_maxBoosts == 0) text = "Must not equip any Boost";
    if (m_boostCriteria.empty()) return text;
    text = "Equip ";
    auto nameOf = [&](const TourBoostCriterion& c) {
        if (!c.IsNamedBoost()) return std::string();
        auto found = displayNames.find(c.GetBoostId());
        return found != displayNames.end() ? found->second : std::string();
    };
    size_t i = 0;
    while (i < m_boostCriteria.size()) {
        const int level = m_boostCriteria[i]->GetLevel();
        // Only neighbours of the same level form a group; equal levels separated by another stay
        // apart.
        size_t end = i;
        while (end < m_boostCriteria.size() && m_boostCriteria[end]->GetLevel() == level) ++end;
        std::string group;
        int anyCount = 0;
        bool wroteName = false;
        for (size_t k = i; k < end; ++k) {
            if (!m_boostCriteria[k]->IsNamedBoost()) ++anyCount;
            const std::string name = nameOf(*m_boostCriteria[k]);
            if (name.empty()) continue;
            // Boosts A and B plus one of any kind, all at level 3, give "Equip A, B at Level 3+ &
            // any 1 Boost at Level 3+ ". The "&" before B appears only when B ends the group.
            if (wroteName) group += (k + 1 == end) ? " & " : ", ";
            group += name;
            wroteName = true;
        }
        if (wroteName) {
            group += " ";
            if (level != 0) group += "at Level " + std::to_string(level) + "+ ";
            if (anyCount > 0) group += "& ";
        }
        if (anyCount > 0) {
            group += "any " + std::to_string(anyCount) + " Boost";
            if (level > 0) group += " at Level " + std::to_string(level) + "+ ";
        }
        // Joins this group to the one before: A at level 5 and B without a level give "Equip A at
        // Level 5+ & B ".
        if (text != "Equip ") text += "& ";
        text += group;
        i = end;
    }
    return text;
}

}  // namespace Tavo
