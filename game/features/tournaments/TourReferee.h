#pragma once

// Watches the loadout the player assembles before a tournament round (the rare gem and the three
// boost slots) against the current tournament's entry criteria and keeps one verdict; every
// evaluation is announced with message 115.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/features/tournaments/TourCriteria.h"

namespace Tavo {

class TourReferee {
public:
    static constexpr int kSlotCount = 3;
    using Announce = std::function<void()>;  // sends message 115

    TourReferee();
    void SetAnnounce(Announce announce) { m_announce = std::move(announce); }

    // The criteria of the tournament made current (message 111); null leaves the old ones.
    void SetCriteria(std::shared_ptr<TourCriteria> criteria);
    // The equipped rare gem changed (empty: none).
    void SetRareGem(const std::string& name);
    // A boost slot changed; slots outside 0..2 are ignored (no evaluation).
    void SetSlot(int slot, const std::string& boostId, int level);
    // A boost's level changed; every slot holding it takes the level.
    void SetBoostLevel(const std::string& boostId, int level);

    bool IsValid() const { return !m_criteria || m_verdict; }
    std::shared_ptr<TourCriteria> GetCriteria() const { return m_criteria; }
    const TourCriteria::BoostMatches& GetCriterionResults() const { return m_results; }
    bool IsRareGemChoiceAllowed() const;
    bool MatchesRareGemCriterion() const;
    bool IsBoostCountAllowed() const;
    bool AreBoostCriteriaMet() const;

private:
    void Evaluate();
    int RareGemRequirement() const;

    std::string m_rareGem;
    std::vector<std::shared_ptr<BoostNameAndLevel>> m_slots;
    std::shared_ptr<TourCriteria> m_criteria;
    TourCriteria::BoostMatches m_results;
    int m_filledSlots = 0;
    bool m_verdict = false;
    Announce m_announce;
};

}  // namespace Tavo
