/*
 * Keeps a running verdict on whether the chosen rare gem and boosts satisfy the current criteria.
 * The setters store their change and then run one shared evaluation, which refreshes the
 * filled-slot count and the match results before combining four checks. Without criteria, each
 * check passes.
 */
#include "game/features/tournaments/TourReferee.h"

namespace Tavo {

TourReferee::TourReferee()
{
    // The slots are allocated once and then changed in place, so an empty slot is one with an
    // empty boost id, not a null pointer.
    for (int i = 0; i < kSlotCount; ++i) m_slots.push_back(std::make_shared<BoostNameAndLevel>());
}

void TourReferee::SetCriteria(std::shared_ptr<TourCriteria> criteria)
{
    if (!criteria) return;
    m_criteria = std::move(criteria);
    Evaluate();
}

void TourReferee::SetRareGem(const std::string& name)
{
    m_rareGem = name;
    Evaluate();
}

void TourReferee::SetSlot(int slot, const std::string& boostId, int level)
{
    if (slot < 0 || slot >= kSlotCount) return;
    m_slots[static_cast<size_t>(slot)]->boostId = boostId;
    m_slots[static_cast<size_t>(slot)]->level = level;
    Evaluate();
}

void TourReferee::SetBoostLevel(const std::string& boostId, int level)
{
    // The empty-id test keeps unfilled slots, whose id is also empty, from taking a level.
    for (auto& slot : m_slots)
        if (!boostId.empty() && slot->boostId == boostId) slot->level = level;
    Evaluate();
}

// Criteria read from a record without a "criteria" object have no rare-gem criterion; they are
// judged like a criteria object without "rgRequirement": no rare-gem requirement.
int TourReferee::RareGemRequirement() const
{
    auto criterion = m_criteria ? m_criteria->GetRGCriterion() : nullptr;
    return criterion ? criterion->GetRequirement() : TourRGCriterion::kNoRequirement;
}

bool TourReferee::IsRareGemChoiceAllowed() const
{
    if (!m_criteria) return true;
    switch (RareGemRequirement()) {
    case TourRGCriterion::kNoRequirement: return true;
    case TourRGCriterion::kAnyRareGem:
    case TourRGCriterion::kSpecificRareGem: return !m_rareGem.empty();
    // Any other requirement value is treated as a ban on rare gems: only an empty choice passes.
    default: return m_rareGem.empty();
    }
}

bool TourReferee::MatchesRareGemCriterion() const
{
    if (!m_criteria) return true;
    auto criterion = m_criteria->GetRGCriterion();
    return !criterion || criterion->Matches(m_rareGem, -1);
}

bool TourReferee::IsBoostCountAllowed() const
{
    if (!m_criteria) return true;
    // With two boost criteria and a maximum of three, one filled slot fails while two or three
    // pass.
    return m_criteria->GetBoostCriteriaCount() <= m_filledSlots && m_filledSlots <= m_criteria->GetMaxBoosts();
}

bool TourReferee::AreBoostCriteriaMet() const
{
    if (!m_criteria) return true;
    // A criterion paired with a null slot found no boost to satisfy it.
    for (const auto& [criterion, slot] : m_results)
        if (!slot) return false;
    return true;
}

void TourReferee::Evaluate()
{
    m_filledSlots = 0;
    for (const auto& slot : m_slots) m_filledSlots += slot->boostId.empty() ? 0 : 1;
    m_results.clear();
    if (m_criteria) m_criteria->MatchBoosts(m_slots, m_results);
    m_verdict = IsRareGemChoiceAllowed() && MatchesRareGemCriterion() && IsBoostCountAllowed() && AreBoostCriteriaMet();
    if (m_announce) m_announce();
}

}  // namespace Tavo
