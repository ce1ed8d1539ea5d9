/*
 * Turns one server catalogue object into a tournament record, then moves that record through its
 * states as the clock and the server's replies dictate. A catalogue read fills the fields, derives
 * the state from the times and ends by validating; between reads, scheduled re-checks advance the
 * state one case at a time. State changes go through a single setter, which sends the
 * notification. The results time links the paths: it is estimated from the rule set until a
 * progress reply supplies a wait, and it decides when computing gives way to ended.
 */
#include "game/features/tournaments/TourInfo.h"

#include <algorithm>
#include <cmath>

#include "game/core/support/GemColors.h"
#include "game/features/tournaments/TourJsonValues.h"
#include "game/screens/common/UIFormat.h"

namespace Tavo {

namespace {

constexpr int kJitterSpanSeconds = 29;

// An absent cost object leaves the pair untouched, so a new record keeps its empty type and 0,
// which validation accepts as a cost.
void ReadCost(const StructuredData::Node& node, const char* name, std::pair<std::string, int64_t>& cost)
{
    const StructuredData::Node* object = node.GetMemberObject(name);
    if (object == nullptr) return;
    cost.first = object->GetMemberString("type", "");
    cost.second = TourIntMember(object, "value", 0);
}

}  // namespace

// The jitter is drawn once, from 0 to 29 inclusive, and kept for the record's life, so repeated
// calls for the results time agree with each other.
TourInfo::TourInfo(TourContext& context) : m_context(context)
{
    std::uniform_int_distribution<int> jitter(0, kJitterSpanSeconds);
    m_jitter = jitter(m_context.RandomEngine());
}

bool TourInfo::Deserialize(const Node* node)
{
    if (node == nullptr || node->IsNull() || !node->IsObject()) return Validate();
    m_tourId = node->GetMemberString("tournamentId", "");
    m_name = node->GetMemberString("name", "");
    m_description = node->GetMemberString("description", "");
    m_label = node->GetMemberString("label", "");
    m_iconUrl = node->GetMemberString("iconUrl", "");
    m_bgUrl = node->GetMemberString("bgUrl", "");
    m_priority = TourClampInt(TourIntMember(node, "priority", 0));
    const std::string category = node->GetMemberString("category", "common");
    m_category = category == "vip" ? kVip : category == "rare" ? kRare : kCommon;
    m_startTime = TourIntMember(node, "startTime", 0);
    m_endTime = TourIntMember(node, "endTime", 0);
    const int64_t size = TourIntMember(node, "leaderboardSize", kDefaultLeaderboardSize);
    // An explicit 0 counts as not given and becomes 50, while a negative size is kept and makes
    // Validate fail.
    m_leaderboardSize = size == 0 ? kDefaultLeaderboardSize : TourClampInt(size);
    ReadCost(*node, "joiningCost", m_joiningCost);
    ReadCost(*node, "retryCost", m_retryCost);

    // A new object is made on each read, so whoever still holds the earlier rule set keeps it
    // unchanged. The criteria and objective below are replaced the same way.
    m_ruleset = std::make_shared<TourRuleset>();
    if (const Node* ruleSet = node->FindMember("ruleSet"))
        m_ruleset->Load(ruleSet, m_name, m_context.GetDefaultGameDurationSeconds());

    m_criteria = std::make_shared<TourCriteria>();
    if (const Node* criteria = node->FindMember("criteria")) m_criteria->Parse(criteria);

    m_objective = std::make_shared<GameObjective>();
    if (const Node* objective = node->GetMemberObject("objective")) {
        m_objective->type = objective->GetMemberString("type", "");
        const std::string color = objective->GetMemberString("color", "");
        if (!color.empty()) {
            KruspCore::GemColors colors;
            // A colour name that is not known becomes -1, the one value Validate rejects; an empty
            // name leaves the objective's default colour.
            m_objective->color = colors.HasColor(color) ? colors.GetColorIndex(color) : -1;
        }
    }

    m_tiers.clear();
    if (const Node* tiers = node->GetMemberArray("rewardTiers")) {
        for (const Node* element = tiers->ChildrenBegin(); element != tiers->ChildrenEnd(); element = element->Next()) {
            auto tier = std::make_shared<TourTier>();
            if (tier->Parse(element)) m_tiers.push_back(std::move(tier));
        }
    }
    // Tiers that failed to parse are already dropped. Sorting by lowest rank comes before
    // numbering, so a tier's index is its position in m_tiers, which GetTierReward relies on;
    // equal ranks keep the server's order.
    std::stable_sort(m_tiers.begin(), m_tiers.end(),
                     [](const auto& a, const auto& b) { return a->GetMinRank() < b->GetMinRank(); });
    for (size_t i = 0; i < m_tiers.size(); ++i) m_tiers[i]->SetIndex(static_cast<int>(i));

    // Runs after the fields are loaded because it needs the times and the rule set's duration, and
    // because a change sends the tournament id. The message goes out even if validation then
    // fails.
    RecomputeState();
    return Validate();
}

// The results time is tested before the expiry, so a tournament still waiting for results is not
// expired even when its expiry has passed.
void TourInfo::RecomputeState()
{
    const double now = m_context.Now();
    int state;
    if (now <= GetStartTime()) state = kNotStarted;
    else if (now < GetEndTime()) state = kOngoing;
    else if (GetResultsTime() > now) state = kComputingResults;
    else state = now > GetExpiryTime() ? kExpired : kEnded;
    SetState(state);
}

bool TourInfo::Validate() const
{
    const bool criteriaGood = m_criteria != nullptr && m_criteria->IsValid();
    const bool rulesetGood = m_ruleset != nullptr && m_ruleset->Validate();
    bool tiersGood = !m_tiers.empty();
    for (const auto& tier : m_tiers) tiersGood = tiersGood && tier->IsValid();
    const bool rest = (m_objective == nullptr || m_objective->color != -1) && m_joiningCost.second >= 0 &&
                      m_retryCost.second >= 0 && m_leaderboardSize > 0 && !m_tourId.empty() && !m_name.empty() &&
                      !m_description.empty() && m_startTime < m_endTime;
    const bool valid = criteriaGood && rulesetGood && tiersGood && rest;
    if (!valid) {
        // The crash value is the id plus the failed groups, such as "t7_CRITERIA_TIERS"; the bare
        // id means that one of the remaining checks failed.
        std::string value = m_tourId;
        if (!criteriaGood) value += "_CRITERIA";
        if (!rulesetGood) value += "_RULESET";
        if (!tiersGood) value += "_TIERS";
        m_context.SetCrashValue("InvalidTourData", value);
    }
    return valid;
}

// The new state is stored before the message is sent, so a listener that reads the record sees it.
// Setting the same state again sends nothing.
void TourInfo::SetState(int state)
{
    if (state == m_state) return;
    m_state = state;
    m_context.Send(TourMessages::kTourStateChanged, m_tourId);
}

// Where tiers overlap, the one with the lowest starting rank wins, as the list is sorted; null
// means no tier covers the rank.
std::shared_ptr<TourTier> TourInfo::GetTierForRank(int rank) const
{
    for (const auto& tier : m_tiers)
        if (tier->Covers(rank)) return tier;
    return nullptr;
}

std::shared_ptr<ProductInfo> TourInfo::GetTierReward(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_tiers.size())) return nullptr;
    return m_tiers[static_cast<size_t>(index)]->GetReward();
}

// With no wait from the server, an end of 1000, a 60 second round, a grace period of 30 and a
// jitter of 12 give 1102. Without a rule set the result moves along with the clock.
double TourInfo::GetResultsTime() const
{
    if (m_resultsWait >= 1) return static_cast<double>(m_endTime + m_resultsWait);
    if (m_ruleset)
        return static_cast<double>(m_endTime + m_ruleset->GetGameDurationSeconds() + m_context.GetTourEndGracePeriod() +
                                   m_jitter);
    return m_context.Now() + m_jitter;
}

double TourInfo::GetExpiryTime() const { return static_cast<double>(m_endTime + m_context.GetTourExpiry()); }

// The state in the result is the present one, which the tournament leaves at dueTime; 0 means no
// further change is scheduled.
TourStateChange TourInfo::GetNextStateChange() const
{
    TourStateChange change{0, m_state, m_tourId};
    switch (m_state) {
    case kNotStarted: change.dueTime = m_startTime; break;
    case kOngoing: change.dueTime = m_endTime; break;
    case kComputingResults: change.dueTime = static_cast<int64_t>(GetResultsTime()); break;
    case kEnded: change.dueTime = static_cast<int64_t>(GetExpiryTime()); break;
    default: change.dueTime = 0; break;
    }
    return change;
}

void TourInfo::ValidateState()
{
    const double now = m_context.Now();
    switch (m_state) {
    case kNotStarted:
        // A tournament whose start has come becomes ongoing at its scheduled time rather than
        // waiting for the next catalogue read.
        if (now >= GetStartTime()) SetState(now < GetEndTime() ? kOngoing : kComputingResults);
        break;
    case kOngoing:
        if (now >= GetEndTime()) SetState(kComputingResults);
        break;
    case kComputingResults:
        if (m_endConfirmed) {
            SetState(kEnded);
            break;
        }
        if (GetResultsTime() > now) break;
        // A joined tournament stays in this state after asking for its results: ConfirmEnded or
        // SetExpectedDuration moves it on. One the player has not joined ends on the estimate
        // alone.
        if (m_context.HasJoinedTour(m_tourId)) m_context.RequestResultsSync();
        else SetState(kEnded);
        break;
    case kEnded:
        if (now > GetExpiryTime()) {
            // A wait given after the end takes the tournament back to computing, unless the server
            // has confirmed the end. The repeated call then applies that state's own checks.
            SetState(kExpired);
        } else if (!m_endConfirmed && GetResultsTime() > now) {
            SetState(kComputingResults);
            ValidateState();
        }
        break;
    default: break;
    }
}

// The flag is set even when the state is already ended, which stops ValidateState from reopening
// it; an expired tournament stays expired.
void TourInfo::ConfirmEnded()
{
    m_endConfirmed = true;
    if (m_state <= kComputingResults) SetState(kEnded);
}

void TourInfo::SetExpectedDuration(int64_t seconds)
{
    m_endConfirmed = false;
    // The old results time must be read before the wait is overwritten, since the message is sent
    // only when that time had already come.
    const double previous = GetResultsTime();
    const double now = m_context.Now();
    // The wait is stored relative to the end time: with now 1010, end 1000, 60 seconds and a
    // jitter of 5 it is 75, so results are due at 1075. A wait of 0 falls back to the estimate.
    const int64_t wait = static_cast<int64_t>(now - GetEndTime() + static_cast<double>(seconds) + m_jitter);
    m_resultsWait = wait > 0 ? wait : 0;
    if (previous <= now) m_context.Send(TourMessages::kResultsTimeMoved, m_tourId);
}

void TourInfo::UpdateTimeLeftText()
{
    m_timeLeftText.clear();
    if (m_state == kExpired) {
        m_timeLeftText = "Expired";
        return;
    }
    // Whole seconds from the clock's second to the end, in the form every time-left text takes.
    // (Clamped: the server's end time may lie anywhere.)
    const double difference = GetEndTime() - std::trunc(m_context.Now());
    // The clamp keeps the cast within the integer's range and makes the negation below valid.
    const auto distance = static_cast<int64_t>(std::fmax(-9.0e15, std::fmin(9.0e15, difference)));
    const std::string span = UIFormat::FormatDuration(distance < 0 ? -distance : distance);
    // A distance of exactly 0 already reads as ended.
    m_timeLeftText = distance > 0 ? "Ends in " + span : "Ended " + span + " ago";
}

bool TourInfo::HasSpecialRequirements() const
{
    const bool specialObjective = m_objective != nullptr && m_objective->type != "score";
    // A missing criteria object leaves the objective alone to decide, and also keeps the loop from
    // dereferencing null.
    if (specialObjective || m_criteria == nullptr) return specialObjective;
    for (const auto& criterion : m_criteria->GetBoostCriteria())
        if (criterion->IsNamedBoost() || criterion->GetLevel() > 1) return true;
    return false;
}

}  // namespace Tavo
