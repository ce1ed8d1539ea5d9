#pragma once

#include <vector>

#include "game/core/api/IEventContext.h"
#include "game/core/events/IKruspEvent.h"
#include "game/core/specials/HypercubeExplodeJumpData.h"
#include "game/core/support/ObjectPool.h"

namespace KruspCore {

class Gem;
class HypercubeExplodeEventPool;
class IHypercubeExplodeEventHandler;

// A hypercube going off: a chain of jumps through every gem of one colour (the colour it was
// swapped with), each target destroyed a fixed delay after its jump starts, the hypercube last.
// The hop counts are drawn from the spawn stream in a fixed order that replays depend on.
class HypercubeExplodeEvent : public IKruspEvent {
public:
    HypercubeExplodeEvent(IEventContext* context, HypercubeExplodeEventPool* pool);

    void Reset() override;
    void Start() override;
    void Update(float step) override;
    bool IsFinished() const override { return m_finished; }
    bool IsBlastEvent() const override { return true; }

    virtual void NotifyStart();
    virtual void NotifyFinished();
    virtual void NotifyJump(Gem* from, Gem* to);
    virtual void StartNextJump();
    virtual void FinishExplosion();
    virtual void DestroyTarget(Gem* gem);
    virtual void AddHandler(IHypercubeExplodeEventHandler* listener);
    virtual Gem* GetGem() const { return m_gem; }
    virtual std::vector<Gem*> GetDestroyList() const { return m_destroyList; }
    virtual void SetGem(Gem* gem) { m_gem = gem; }

    const std::vector<HypercubeExplodeJumpData*>& GetJumps() const { return m_jumps; }
    const std::vector<Gem*>& GetTargets() const { return m_targets; }
    int GetTotalHops() const { return m_totalHops; }
    int GetNextJump() const { return m_nextJump; }

    // Extra hops of one jump stop growing here; a fair stream never gets near it.
    static constexpr int kMaxHops = 1000;

private:
    int Draw(float lo, float hi);

    IEventContext* m_context;
    HypercubeExplodeEventPool* m_pool;
    Gem* m_gem = nullptr;
    std::vector<Gem*> m_targets;
    std::vector<Gem*> m_destroyList;
    std::vector<HypercubeExplodeJumpData*> m_jumps;
    int m_totalHops = 0;
    int m_nextJump = 0;
    bool m_finished = false;
    std::vector<IHypercubeExplodeEventHandler*> m_listeners;
};

class HypercubeExplodeEventPool : public ObjectPool {
public:
    // jumps: the hypercube logic's jump-record pool, which must outlive this pool's events.
    HypercubeExplodeEventPool(KruspLogic* logic, HypercubeExplodeJumpDataPool* jumps)
        : m_context(logic), m_jumps(jumps) {}
    HypercubeExplodeEventPool(IEventContext* context, HypercubeExplodeJumpDataPool* jumps)
        : m_context(context), m_jumps(jumps) {}

    IPoolObject* Create() override { return new HypercubeExplodeEvent(m_context.get(), this); }
    HypercubeExplodeEvent* AcquireTyped(Gem* gem) {
        auto* event = static_cast<HypercubeExplodeEvent*>(Acquire());
        event->SetGem(gem);
        return event;
    }

    HypercubeExplodeJumpDataPool* GetJumpPool() const { return m_jumps; }

private:
    EventContextRef m_context;
    HypercubeExplodeJumpDataPool* m_jumps;
};

}  // namespace KruspCore
