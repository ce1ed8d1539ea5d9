/*
 * Scans an 8 by 8 board for matches and groups those that touch into sets. Each column and then
 * each row is fed to the matcher, and the finished matches are kept in m_matches. Intersecting
 * matches are then linked, and a walk over the links gathers each connected group into one pooled
 * set.
 */
#include "game/core/MatchGenerator.h"

#include "game/core/Gem.h"
#include "game/core/KruspLogic.h"
#include "game/core/Match.h"
#include "game/core/MatchSet.h"

namespace KruspCore {

MatchGenerator::MatchGenerator(KruspLogic* logic)
    : m_logic(logic), m_matcher(std::make_unique<Matcher>(logic)) {}

MatchGenerator::MatchGenerator(MatchPool* matchPool, MatchSetPool* matchSetPool)
    : m_matchSetPool(matchSetPool), m_matcher(std::make_unique<Matcher>(matchPool)) {}

// A pool given at construction wins; otherwise the logic's pool is used, and with neither the
// result is null.
MatchSetPool* MatchGenerator::SetPool() const {
    if (m_matchSetPool != nullptr) return m_matchSetPool;
    return m_logic != nullptr ? m_logic->GetMatchSetPool() : nullptr;
}

// Position is the index of the row's first cell: row 2, column 3 gives 16 + 3 = 19. An index
// outside the list means 0, so a short list is allowed.
int MatchGenerator::GetColorOverride(const std::vector<int>& overrides, int position, int column) {
    if (overrides.empty()) return 0;
    const long index = static_cast<long>(position) + column;
    if (index < 0 || index >= static_cast<long>(overrides.size())) return 0;
    return overrides[static_cast<size_t>(index)];
}

void MatchGenerator::Reset() { m_matcher->Reset(); }

void MatchGenerator::Keep(Match* match) {
    // The matcher's result is passed in unchecked, so null here simply means there is nothing to
    // keep.
    if (match == nullptr) return;
    m_matches.push_back(match);
    for (Gem* gem : match->GetDudu()) gem->SetInMatch(true);
}

void MatchGenerator::FindMatches(const std::array<Gem*, 64>& cells,
                                 const std::vector<int>& overrides, std::vector<MatchSet*>& out) {
    m_matches.clear();
    // Flags from the previous scan must go first, because Keep only ever sets them.
    for (Gem* gem : cells) {
        if (gem != nullptr) gem->SetInMatch(false);
    }

    for (int column = 0; column < 8; ++column) {
        m_matcher->Begin(cells[static_cast<size_t>(column)],
                         GetColorOverride(overrides, 0, column));
        for (int row = 1; row < 8; ++row) {
            Keep(m_matcher->Next(cells[static_cast<size_t>(row * 8 + column)],
                                 GetColorOverride(overrides, row * 8, column)));
        }
        // A run that reaches the board's edge has no following gem to close it, so End has to be
        // asked for it.
        Keep(m_matcher->End());
    }
    for (int row = 0; row < 8; ++row) {
        m_matcher->Begin(cells[static_cast<size_t>(row * 8)], GetColorOverride(overrides, row * 8, 0));
        for (int column = 1; column < 8; ++column) {
            Keep(m_matcher->Next(cells[static_cast<size_t>(row * 8 + column)],
                                 GetColorOverride(overrides, row * 8, column)));
        }
        Keep(m_matcher->End());
    }

    for (size_t k = 0; k < m_matches.size(); ++k) {
        for (size_t l = k + 1; l < m_matches.size(); ++l) {
            if (m_matches[k]->Intersects(*m_matches[l])) {
                // Links go both ways so that the walk below reaches the whole group from whichever
                // match comes first.
                m_matches[k]->AddLink(m_matches[l]);
                m_matches[l]->AddLink(m_matches[k]);
            }
        }
    }

    out.clear();
    m_queue.clear();
    MatchSetPool* setPool = SetPool();
    if (setPool == nullptr) return;
    for (Match* first : m_matches) {
        if (first->GetMatchSet() != nullptr) continue;
        MatchSet* set = setPool->AcquireTyped();
        m_queue.assign(1, first);
        size_t head = 0;
        while (head < m_queue.size()) {
            Match* match = m_queue[head++];
            // A match can be queued by several neighbours; the first visit claims it and later
            // ones are skipped, which also ends the walk on cycles. If A meets B and B meets C,
            // all three share a set although A and C never touch.
            if (match->GetMatchSet() != nullptr) continue;
            set->AddMatch(match);
            match->SetMatchSet(set);
            for (Match* link : match->GetLinks()) m_queue.push_back(link);
        }
        m_queue.clear();
        set->CollectDudu();
        out.push_back(set);
    }
}

}  // namespace KruspCore
