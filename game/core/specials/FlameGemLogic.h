#pragma once

#include <memory>
#include <vector>

#include "game/core/api/EngineRulesContext.h"

namespace KruspCore {

class FlameGemCreateEvent;
class FlameGemCreateEventPool;
class FlameGemExplodeEvent;
class FlameGemExplodeEventPool;
class Gem;
class IFlameGemLogicHandler;
class KruspLogic;
class Match;

// The flame gem (kind 2): a gem of every line of exactly four becomes one; cleared, it goes off
// after a short fuse and blasts the 3 x 3 square around it. Dudu that another rule marks
// (MarkForFlameBlast) blast the same way when they go.
//
// The engine calls the three per-gem hooks for the dudu whose match, hit or detonation started
// this tick (OnGemMatched, OnGemShattered, OnGemDestroyed), tells OnMatch of every match of the
// tick (after the star-gem logic) and makes flame dudu of its own with CreateFlameGem (gem, no
// match, force true). Create and explode events run alongside play.
class FlameGemLogic {
public:
    explicit FlameGemLogic(KruspLogic* logic);
    // rules: where the token and rare-gem answers come from (the engine's own by default).
    FlameGemLogic(KruspLogic* logic, RulesContextRef rules);
    FlameGemLogic(const FlameGemLogic&) = delete;
    FlameGemLogic& operator=(const FlameGemLogic&) = delete;
    virtual ~FlameGemLogic();

    virtual void NotifyFlameGemCreated(FlameGemCreateEvent* event);
    virtual void NotifyFlameGemExploded(FlameGemExplodeEvent* event);
    virtual void NotifyFlameGemBlast(Gem* gem, std::vector<Gem*>& dudu);
    virtual void DetonateFlameGem(Gem* gem);
    // Once, right after construction: makes the two event pools and registers them.
    virtual void Init();
    virtual void AddHandler(IFlameGemLogicHandler* handler);
    virtual void RemoveHandler(IFlameGemLogicHandler* handler);
    virtual int GetCreatedCount() const { return m_createdCount; }
    // Exploded flame dudu that belonged to the active rare gem.
    virtual int GetRareColorCount() const { return m_rareColorCount; }
    virtual int GetExplodedCount() const { return m_explodedCount; }
    // A new round.
    virtual void Reset();
    // The gem's match started.
    virtual void OnGemMatched(Gem* gem);
    // The gem was hit.
    virtual void OnGemShattered(Gem* gem);
    // The gem's detonation started.
    virtual void OnGemDestroyed(Gem* gem);
    virtual void OnMatch(Match* match);
    virtual bool IsRareGemFlame(Gem* gem);
    // Without force a gem of kind 2 or above keeps its kind (the event still runs).
    virtual void CreateFlameGem(Gem* gem, Match* match, bool force);
    virtual void BlastAt(Gem* gem);
    // The gem blasts like a flame gem when its detonation starts (a negative id is ignored).
    virtual void MarkForFlameBlast(int gemId);

    bool IsMarkedForFlameBlast(int gemId) const;
    const std::vector<Gem*>& GetBlastDudu() const { return m_blastDudu; }
    FlameGemCreateEventPool* GetCreateEventPool() const { return m_createEventPool.get(); }
    FlameGemExplodeEventPool* GetExplodeEventPool() const { return m_explodeEventPool.get(); }

    // Gem ids are handed out one by one; a mark this far out can only come from a damaged caller.
    static constexpr int kMaxMarkedId = 1 << 20;

private:
    std::vector<bool> m_markedIds;
    KruspLogic* m_logic;
    RulesContextRef m_rules;
    std::vector<Gem*> m_blastDudu;
    int m_createdCount = 0;
    int m_explodedCount = 0;
    int m_rareColorCount = 0;
    std::unique_ptr<FlameGemCreateEventPool> m_createEventPool;
    std::unique_ptr<FlameGemExplodeEventPool> m_explodeEventPool;
    std::vector<IFlameGemLogicHandler*> m_handlers;
};

}  // namespace KruspCore
