#pragma once

#include <vector>

#include "game/core/api/IEventContext.h"
#include "game/core/events/IKruspEvent.h"
#include "game/core/specials/StarGemDelayData.h"
#include "game/core/support/ObjectPool.h"

namespace KruspCore {

class Gem;
class GemGrid;
class IRareGemTokenBlaster;
class StarGemExplodeEventPool;

// A star gem going off: it clears its row and column ring by ring, one step further each ring,
// and is itself destroyed by a closing record after the outermost ring that touches the board.
// The dudu of every ring are collected (and marked out of play) when the blast begins.
class StarGemExplodeEvent : public IKruspEvent {
public:
    StarGemExplodeEvent(IEventContext* context, StarGemExplodeEventPool* pool);

    void Reset() override;
    void Start() override {}
    void Update(float step) override;
    bool IsFinished() const override { return m_finished; }
    bool IsBlastEvent() const override { return true; }

    virtual void DestroyGem(Gem* gem);
    // False once the ring at that distance lies wholly outside the board.
    virtual bool CollectRing(int distance, std::vector<Gem*>& out);
    virtual void CollectCell(int row, int column, std::vector<Gem*>& out);
    virtual Gem* GetGem() const { return m_star; }
    virtual void Init(Gem* gem);

    const std::vector<StarGemDelayData*>& GetRings() const { return m_rings; }
    int GetTickCount() const { return m_tickCount; }

    // No ring lies further out than this, whatever the star's position says.
    static constexpr int kMaxRingDistance = 16;

private:
    IEventContext* m_context;
    StarGemExplodeEventPool* m_pool;
    Gem* m_star = nullptr;
    GemGrid* m_grid = nullptr;
    bool m_finished = false;
    int m_tickCount = 0;
    std::vector<StarGemDelayData*> m_rings;
};

class StarGemExplodeEventPool : public ObjectPool {
public:
    // rings: the star-gem logic's ring-record pool, which must outlive this pool's events.
    StarGemExplodeEventPool(KruspLogic* logic, StarGemDelayDataPool* rings)
        : m_context(logic), m_rings(rings) {}
    StarGemExplodeEventPool(IEventContext* context, StarGemDelayDataPool* rings)
        : m_context(context), m_rings(rings) {}

    IPoolObject* Create() override { return new StarGemExplodeEvent(m_context.get(), this); }
    // Acquires an event and collects its rings at once.
    StarGemExplodeEvent* AcquireTyped(Gem* gem) {
        auto* event = static_cast<StarGemExplodeEvent*>(Acquire());
        event->Init(gem);
        return event;
    }

    StarGemDelayDataPool* GetRingPool() const { return m_rings; }
    // The token logic, once a round has one; null otherwise.
    void SetTokenBlaster(IRareGemTokenBlaster* blaster) { m_tokenBlaster = blaster; }
    IRareGemTokenBlaster* GetTokenBlaster() const { return m_tokenBlaster; }

private:
    EventContextRef m_context;
    StarGemDelayDataPool* m_rings;
    IRareGemTokenBlaster* m_tokenBlaster = nullptr;
};

}  // namespace KruspCore
