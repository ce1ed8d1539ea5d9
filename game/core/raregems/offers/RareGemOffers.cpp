/*
 * Chooses the gem to offer before a round and moves the streak after it, with both halves working
 * on the one RareGemPlayerState. ChooseRareGemOffer tries its sources in a fixed order and returns
 * at the first that settles the matter. UpdateStreakAfterRound raises or clears the streak, and
 * the next choice compares it with offeredStreak to decide whether the same gem comes again.
 * GetStreakPrice uses the same streak as an index into the gem's cost list.
 */
#include "game/core/raregems/offers/RareGemOffers.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "game/core/raregems/catalogue/RareGemMenuGroup.h"
#include "game/core/raregems/offers/IRareGemOfferHost.h"
#include "game/core/raregems/offers/RareGemPlayerState.h"

namespace Tavo {

void RareGemOffers::ResetStreak() {
    m_state.streak = 0;
    m_state.offeredStreak = 0;
}

int32_t RareGemOffers::DrawOfferDelay(int32_t delayMin, int32_t delayMax) {
    // A group whose upper bound is not above its lower one waits exactly the lower bound.
    if (delayMax <= delayMin) return delayMin;
    const int64_t low = delayMin;
    // With bounds 2 and 5 the draw is asked for 2 to 4, and the clamp holds any other answer to
    // that range, so the cast back to 32 bits loses nothing.
    const int64_t high = static_cast<int64_t>(delayMax) - 1;
    const int64_t drawn = std::clamp(m_random.DrawOfferDelay(low, high), low, high);
    return static_cast<int32_t>(drawn);
}

bool RareGemOffers::TakeHarvestedGem(std::string& offer) {
    const std::string harvested = m_state.harvestedGem;
    if (harvested.empty() || harvested == kHarvestError) return false;
    const bool available = m_host.IsRareGemAvailable(harvested, false);
    // A streak belongs to one gem, so it restarts only when the harvested gem replaces a different
    // one.
    if (available && m_state.equippedGem != harvested) {
        m_state.equippedGem = harvested;
        ResetStreak();
    }
    // Cleared even when the gem is unavailable, so a harvested gem gets one try and the choice
    // then falls through to the other sources.
    m_state.harvestedGem.clear();
    if (!available) return false;
    m_host.ClearHarvestLaunchFlags();
    offer = m_state.equippedGem;
    return true;
}

std::string RareGemOffers::ChooseRareGemOffer() {
    std::string offer;
    if (TakeHarvestedGem(offer)) return offer;

    if (!m_host.IsRareGemOfferUnlocked()) {
        m_host.UnequipRareGem();
        return std::string();
    }

    const RareGemMenuGroup* group = m_host.GetActiveMenuGroup();
    if (group == nullptr) return std::string();

    const std::string active = m_host.GetActiveRareGem();
    // A streak of 2 last offered at 1 offers the gem again and records 2. Asked again before the
    // streak grows, the test fails and the gem is unequipped below.
    if (m_state.streak >= 1 && !active.empty() && m_state.offeredStreak < m_state.streak) {
        m_state.offeredStreak = m_state.streak;
        return active;
    }
    if (!active.empty()) m_host.UnequipRareGem();

    PlayerRareGemInfo& timing = m_state.offerTiming;
    // The wait is drawn once and kept until it has passed; -1 marks it as not drawn.
    if (timing.mNextRGOffer == -1) timing.mNextRGOffer = DrawOfferDelay(group->mDelayMin, group->mDelayMax);
    if (timing.mNumGamesSinceOffer < timing.mNextRGOffer) return std::string();
    // Reset before the candidates are known, so a group with nothing to offer also begins a new
    // wait.
    timing.ResetOfferTiming();

    std::vector<const RareGemDescriptor*> candidates;
    int64_t total = 0;
    for (const RareGemDescriptor& descriptor : group->mDescriptors) {
        if (descriptor.mWeight < 1 || !m_host.IsRareGemAvailable(descriptor.mId, false)) continue;
        candidates.push_back(&descriptor);
        total += descriptor.mWeight;
    }
    if (total == 0) return std::string();

    // A draw outside 0 .. total - 1 is held to that range, so a gem is always chosen.
    int64_t r = std::clamp<int64_t>(m_random.DrawWeight(total), 0, total - 1);
    const RareGemDescriptor* chosen = candidates.back();
    // Each gem owns as many values of r as its weight: with weights 2 and 3, r of 0 or 1 picks the
    // first gem and 2 to 4 the second.
    for (const RareGemDescriptor* candidate : candidates) {
        r -= candidate->mWeight;
        if (r < 0) {
            chosen = candidate;
            break;
        }
    }

    ResetStreak();
    // Must follow the reset, which would otherwise wipe the restored streak.
    RestoreContinuousStreak(chosen->mId, chosen->mContinuousStreak != 0);
    m_host.ClearHarvestLaunchFlags();
    return chosen->mId;
}

void RareGemOffers::UpdateStreakAfterRound(const std::string& id, bool counted) {
    const RareGemMenuGroup* group = m_host.GetActiveMenuGroup();
    if (group == nullptr || !IsSupportedRareGem(group->mDescriptors, id) || !counted) {
        ResetStreak();
        return;
    }
    const RareGemDescriptor* descriptor = FindRareGemDescriptor(group->mDescriptors, id);
    const int64_t limit = descriptor != nullptr ? static_cast<int64_t>(descriptor->mCosts.size()) : kDefaultStreakLimit;

    if (m_state.streak < std::numeric_limits<int32_t>::max()) ++m_state.streak;
    // With three costs the third counted round reaches the limit: a continuous gem stores its
    // streak and goes on counting, another gem starts again from 0.
    if (m_state.streak >= limit) {
        // A built-in gem the group does not list has no continuous streak.
        if (descriptor != nullptr && descriptor->mContinuousStreak != 0) {
            m_state.continuousStreaks[id] = m_state.streak;
        } else {
            ResetStreak();
        }
    }

    if (!m_host.IsDailyChallengeActive()) m_state.lastRoundSharable = descriptor != nullptr && descriptor->mIsSharable;
}

void RareGemOffers::RestoreContinuousStreak(const std::string& id, bool continuous) {
    if (!continuous) return;
    auto it = m_state.continuousStreaks.find(id);
    if (it == m_state.continuousStreaks.end()) return;
    m_state.streak = it->second;
    m_state.offeredStreak = it->second;
}

int32_t RareGemOffers::GetStreakPrice(const std::string& id) {
    const RareGemMenuGroup* group = m_host.GetActiveMenuGroup();
    const RareGemDescriptor* descriptor = group != nullptr ? FindRareGemDescriptor(group->mDescriptors, id) : nullptr;
    if (descriptor == nullptr) return -1;
    const int64_t count = static_cast<int64_t>(descriptor->mCosts.size());
    // Past the end of the list the last cost repeats: with three costs, a streak of 5 reads index
    // 2.
    const int64_t index = m_state.streak < count ? m_state.streak : count - 1;
    return descriptor->GetCost(static_cast<int32_t>(index));
}

}  // namespace Tavo
