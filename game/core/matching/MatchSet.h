#pragma once

#include <vector>

#include "game/core/support/ObjectPool.h"

namespace KruspCore {

class Gem;
class KruspLogic;
class Match;
class MatchPool;

// A connected family of matches that cross or touch (an L, T or plus shape is one set of one
// horizontal and one vertical match), with the distinct dudu of all of them.
class MatchSet : public IPoolObject {
public:
    void Reset() override {
        m_matches.clear();
        m_dudu.clear();
    }

    // True when any gem of the set is falling or swapping back.
    bool HasUnsettledGem() const;
    // Rebuilds the dudu list from the matches, each gem once, in order of first appearance.
    void CollectDudu();

    std::vector<Match*>& GetMatches() { return m_matches; }
    const std::vector<Match*>& GetMatches() const { return m_matches; }
    void AddMatch(Match* match) { m_matches.push_back(match); }
    const std::vector<Gem*>& GetDudu() const { return m_dudu; }

private:
    std::vector<Match*> m_matches;
    std::vector<Gem*> m_dudu;
};

// Match sets; can hand a set back together with its matches.
class MatchSetPool : public TypedObjectPool<MatchSet> {
public:
    // The engine gives the match pool.
    explicit MatchSetPool(KruspLogic* logic);
    // For use without an engine.
    explicit MatchSetPool(MatchPool* matchPool);

    using TypedObjectPool<MatchSet>::ReleaseTyped;
    using TypedObjectPool<MatchSet>::ReleaseList;
    // withMatches: the set's matches go back to the match pool first.
    void ReleaseTyped(MatchSet* set, bool withMatches);
    void ReleaseList(std::vector<MatchSet*>& sets, bool withMatches);

    MatchPool* GetMatchPool() const;

private:
    KruspLogic* m_logic = nullptr;
    MatchPool* m_matchPool = nullptr;
};

}  // namespace KruspCore
