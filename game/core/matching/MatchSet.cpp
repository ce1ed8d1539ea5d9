/*
 * Gathers the gems of a set's matches into one list and hands sets back to their pool, with or
 * without the matches they hold. Adding a match leaves the gem list as it was, so CollectDudu has
 * to run before HasUnsettledGem can see that match's gems. Both release calls end in ReleaseTyped,
 * which finds the match pool through GetMatchPool.
 */
#include "game/core/matching/MatchSet.h"

#include <algorithm>

#include "game/core/api/KruspLogic.h"
#include "game/core/gems/Gem.h"
#include "game/core/matching/Match.h"

namespace KruspCore {

bool MatchSet::HasUnsettledGem() const {
    for (const Gem* gem : m_dudu) {
        if (gem->IsFalling() || gem->IsSwappingBack()) return true;
    }
    return false;
}

void MatchSet::CollectDudu() {
    m_dudu.clear();
    for (const Match* match : m_matches) {
        for (Gem* gem : match->GetDudu()) {
            if (std::find(m_dudu.begin(), m_dudu.end(), gem) == m_dudu.end()) {
                m_dudu.push_back(gem);
            }
        }
    }
}

MatchSetPool::MatchSetPool(KruspLogic* logic) : TypedObjectPool<MatchSet>(15), m_logic(logic) {}

MatchSetPool::MatchSetPool(MatchPool* matchPool)
    : TypedObjectPool<MatchSet>(15), m_matchPool(matchPool) {}

MatchPool* MatchSetPool::GetMatchPool() const {
    if (m_matchPool != nullptr) return m_matchPool;
    return m_logic != nullptr ? m_logic->GetMatchPool() : nullptr;
}

void MatchSetPool::ReleaseTyped(MatchSet* set, bool withMatches) {
    if (set == nullptr) return;
    if (withMatches) {
        // The matches go first, while the set still lists them; with no match pool, the set alone
        // is returned.
        if (MatchPool* matches = GetMatchPool()) matches->ReleaseList(set->GetMatches());
    }
    Release(set);
}

void MatchSetPool::ReleaseList(std::vector<MatchSet*>& sets, bool withMatches) {
    for (MatchSet* set : sets) {
        if (set != nullptr) ReleaseTyped(set, withMatches);
    }
    sets.clear();
}

}  // namespace KruspCore
