#pragma once

// One tournament of the catalogue: what the server says about it and the state it is in now
// (0 not started, 1 ongoing, 2 computing results, 3 ended, 4 expired). Every change of state
// sends message 112 with the tournament id. Times are whole seconds on the app clock.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/features/tournaments/TourContext.h"
#include "game/features/tournaments/TourCriteria.h"
#include "game/features/tournaments/TourRuleset.h"
#include "game/features/tournaments/TourTier.h"
#include "game/ingame/base/GameObjective.h"

namespace Tavo {

struct TourStateChange {
    int64_t dueTime = 0;
    int state = 0;
    std::string tourId;
};

class TourInfo {
public:
    using Node = StructuredData::Node;
    enum State : int { kNotStarted = 0, kOngoing = 1, kComputingResults = 2, kEnded = 3, kExpired = 4 };
    enum Category : int { kVip = 0, kRare = 1, kCommon = 2 };
    static constexpr int kDefaultLeaderboardSize = 50;

    // The context must outlive the record; the jitter is drawn from its random engine.
    explicit TourInfo(TourContext& context);

    // Reads the object, recomputes the state from the clock and returns Validate. A null node
    // changes nothing.
    bool Deserialize(const Node* node);
    bool Validate() const;

    const std::string& GetTourId() const { return m_tourId; }
    const std::string& GetName() const { return m_name; }
    const std::string& GetDescription() const { return m_description; }
    const std::string& GetLabel() const { return m_label; }
    const std::string& GetIconUrl() const { return m_iconUrl; }
    const std::string& GetBgUrl() const { return m_bgUrl; }
    const std::string& GetTimeLeftText() const { return m_timeLeftText; }
    int GetCategory() const { return m_category; }
    int GetPriority() const { return m_priority; }
    int GetLeaderboardSize() const { return m_leaderboardSize; }
    int GetState() const { return m_state; }
    double GetStartTime() const { return static_cast<double>(m_startTime); }
    double GetEndTime() const { return static_cast<double>(m_endTime); }
    int GetJitter() const { return m_jitter; }
    std::pair<std::string, int64_t> GetJoiningCost() const { return m_joiningCost; }
    std::pair<std::string, int64_t> GetRetryCost() const { return m_retryCost; }
    std::shared_ptr<TourRuleset> GetRuleset() const { return m_ruleset; }
    std::shared_ptr<TourCriteria> GetCriteria() const { return m_criteria; }
    std::shared_ptr<GameObjective> GetObjective() const { return m_objective; }
    std::vector<std::shared_ptr<TourTier>> GetRewardTiers() const { return m_tiers; }

    void SetState(int state);
    std::shared_ptr<TourTier> GetTierForRank(int rank) const;
    std::shared_ptr<ProductInfo> GetTierReward(int index) const;
    bool IsActive() const { return m_state < kComputingResults; }
    bool IsFinished() const { return m_state > kComputingResults; }
    bool IsExpired() const { return m_context.Now() > GetExpiryTime(); }
    double GetResultsTime() const;
    double GetExpiryTime() const;
    TourStateChange GetNextStateChange() const;
    // Re-checks the state when a scheduled change time has come.
    void ValidateState();
    // A progress reply says the results come in `seconds`.
    void SetExpectedDuration(int64_t seconds);
    // The server says the tournament is over for the player (its progress reads "inactive"):
    // ended, and not taken back to computing its results by the device's own estimate of when
    // they are due, until the server tells of a new wait.
    void ConfirmEnded();
    void UpdateTimeLeftText();
    // A round objective other than score, or a boost criterion that names a boost or asks
    // for a level above 1.
    bool HasSpecialRequirements() const;
    void PostMessage(int messageId) const { m_context.Send(messageId, m_tourId); }

private:
    void RecomputeState();
    void StoreState(int state);

    TourContext& m_context;
    std::string m_tourId;
    std::string m_name;
    std::string m_description;
    std::string m_label;
    int m_category = kCommon;
    int m_priority = 0;
    std::string m_iconUrl;
    std::string m_bgUrl;
    int64_t m_startTime = 0;
    int64_t m_endTime = 0;
    std::string m_timeLeftText;
    int m_leaderboardSize = kDefaultLeaderboardSize;
    int64_t m_resultsWait = 0;
    bool m_endConfirmed = false;
    int m_jitter = 0;
    int m_state = kNotStarted;
    std::pair<std::string, int64_t> m_joiningCost{std::string(), 0};
    std::pair<std::string, int64_t> m_retryCost{std::string(), 0};
    std::vector<std::shared_ptr<TourTier>> m_tiers;
    std::shared_ptr<TourRuleset> m_ruleset;
    std::shared_ptr<TourCriteria> m_criteria;
    std::shared_ptr<GameObjective> m_objective;
};

}  // namespace Tavo
