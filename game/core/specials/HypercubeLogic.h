#pragma once

#include <memory>
#include <vector>

#include "game/core/api/EngineRulesContext.h"

namespace KruspCore {

class Gem;
class HypercubeCreateEvent;
class HypercubeCreateEventPool;
class HypercubeExplodeEvent;
class HypercubeExplodeEventPool;
class HypercubeExplodeJumpDataPool;
class IHypercubeLogicHandler;
class KruspLogic;
class Match;

// The hypercube (kind 4): a match of hypercubeThreshold (5) or more dudu leaves one. Swapped with
// a gem it goes off in that gem's colour and sends its lightning through every gem of that colour
// (the explode event, which holds the board while it runs).
//
// The engine tells CheckMatch of every match of the tick (the last of the special-gem logics), and
// the three per-gem hooks of the dudu whose match, hit or detonation started this tick
// (OnGemMatchStarted, OnGemHitStarted, OnGemDetonationStarted); it makes hypercubes of its own
// with MakeHypercube (gem, no match, force true) and counts a swap of two hypercubes with CountUse.
class HypercubeLogic {
public:
    explicit HypercubeLogic(KruspLogic* logic);
    // rules: where the token and rare-gem answers come from (the engine's own by default).
    HypercubeLogic(KruspLogic* logic, RulesContextRef rules);
    HypercubeLogic(const HypercubeLogic&) = delete;
    HypercubeLogic& operator=(const HypercubeLogic&) = delete;
    virtual ~HypercubeLogic();

    virtual void NotifyHypercubeCreated(HypercubeCreateEvent* event);
    virtual void NotifyHypercubeExploded(HypercubeExplodeEvent* event);
    virtual void Explode(Gem* gem);
    virtual void AddHandler(IHypercubeLogicHandler* handler);
    virtual void RemoveHandler(IHypercubeLogicHandler* handler);
    // False for a negative move id and for one beyond the marks.
    virtual bool IsHypercubeMove(int moveId) const;
    virtual int GetCreatedCount() const { return m_createdCount; }
    virtual int GetUsedCount() const { return m_usedCount; }
    // A new round.
    virtual void Reset();
    virtual void OnGemMatchStarted(Gem* gem);
    virtual void OnGemHitStarted(Gem* gem);
    virtual void OnGemDetonationStarted(Gem* gem);
    virtual void CheckMatch(Match* match);
    virtual void MakeHypercube(Gem* gem, Match* match, bool force);
    virtual void CountUse();

    HypercubeCreateEventPool* GetCreateEventPool() const { return m_createEventPool.get(); }
    HypercubeExplodeEventPool* GetExplodeEventPool() const { return m_explodeEventPool.get(); }
    HypercubeExplodeJumpDataPool* GetJumpDataPool() const { return m_jumpDataPool.get(); }

    // Move ids are handed out one per move; a mark this far out can only come from a damaged
    // record.
    static constexpr int kMaxMarkedMove = 1 << 20;

private:
    KruspLogic* m_logic;
    RulesContextRef m_rules;
    int m_createdCount = 0;
    int m_usedCount = 0;
    std::vector<bool> m_hypercubeMoves;
    // The jump records outlive the explode events that use them.
    std::unique_ptr<HypercubeExplodeJumpDataPool> m_jumpDataPool;
    std::unique_ptr<HypercubeCreateEventPool> m_createEventPool;
    std::unique_ptr<HypercubeExplodeEventPool> m_explodeEventPool;
    std::vector<IHypercubeLogicHandler*> m_handlers;
};

}  // namespace KruspCore
