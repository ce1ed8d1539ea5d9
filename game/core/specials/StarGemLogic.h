#pragma once

#include <memory>
#include <vector>

#include "game/core/api/EngineRulesContext.h"

namespace KruspCore {

class Gem;
class IStarGemLogicHandler;
class KruspLogic;
class Match;
class StarGemCreateEvent;
class StarGemCreateEventPool;
class StarGemDelayDataPool;
class StarGemExplodeEvent;
class StarGemExplodeEventPool;

// The star gem (kind 3): made where two match lines of one colour cross (an L, T or plus shape);
// when it goes off it clears its row and column ring by ring (the explode event).
//
// The engine calls the three per-gem hooks for the dudu whose match, hit or detonation started
// this tick (OnGemMatched, OnGemShattered, OnGemDestroyed), tells OnMatch of every match of the
// tick (before the flame-gem logic) and makes star dudu of its own with CreateStarGem (gem, no
// lines, force true, flag false). A star's blast runs alongside play (the engine's
// AddRunningEvent): it holds neither the clock nor the refill.
class StarGemLogic {
public:
    explicit StarGemLogic(KruspLogic* logic);
    // rules: where the token and rare-gem answers come from (the engine's own by default).
    StarGemLogic(KruspLogic* logic, RulesContextRef rules);
    StarGemLogic(const StarGemLogic&) = delete;
    StarGemLogic& operator=(const StarGemLogic&) = delete;
    virtual ~StarGemLogic();

    virtual void NotifyStarGemCreated(StarGemCreateEvent* event);
    virtual void NotifyStarGemExploded(StarGemExplodeEvent* event);
    virtual void ExplodeStarGem(Gem* gem);
    // The crossing cell cannot take the star: it goes to the nearest usable gem of the two lines.
    virtual void PlaceStarNear(Gem* target, Match* lineA, Match* lineB);
    virtual void AddHandler(IStarGemLogicHandler* handler);
    virtual void RemoveHandler(IStarGemLogicHandler* handler);
    virtual int GetCreatedCount() const { return m_createdCount; }
    virtual int GetExplodedCount() const { return m_explodedCount; }
    virtual int GetWhiteExplodedCount() const { return m_whiteExplodedCount; }
    // A new round.
    virtual void Reset();
    // The gem's match started.
    virtual void OnGemMatched(Gem* gem);
    // The gem was hit.
    virtual void OnGemShattered(Gem* gem);
    // The gem's detonation started.
    virtual void OnGemDestroyed(Gem* gem);
    virtual void OnMatch(Match* match);
    // Without force only raises the gem's kind (the event still runs).
    virtual void CreateStarGem(Gem* gem, Match* lineA, Match* lineB, bool force, bool flag);

    StarGemCreateEventPool* GetCreateEventPool() const { return m_createEventPool.get(); }
    StarGemExplodeEventPool* GetExplodeEventPool() const { return m_explodeEventPool.get(); }
    StarGemDelayDataPool* GetDelayDataPool() const { return m_delayDataPool.get(); }

private:
    bool IsUsable(Gem* gem, int maxKind) const;

    KruspLogic* m_logic;
    RulesContextRef m_rules;
    int m_createdCount = 0;
    int m_explodedCount = 0;
    int m_whiteExplodedCount = 0;
    // The ring records outlive the explode events that hand them back.
    std::unique_ptr<StarGemDelayDataPool> m_delayDataPool;
    std::unique_ptr<StarGemCreateEventPool> m_createEventPool;
    std::unique_ptr<StarGemExplodeEventPool> m_explodeEventPool;
    std::vector<IStarGemLogicHandler*> m_handlers;
    std::vector<Gem*> m_candidates;
};

}  // namespace KruspCore
