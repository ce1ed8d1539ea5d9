#pragma once

#include <vector>

#include "game/core/events/IKruspEvent.h"
#include "game/core/raregems/dazuzuzazuri/DazuzuzAzuriDelayData.h"
#include "game/core/support/ObjectPool.h"

namespace KruspCore {

class Gem;
class GemGrid;
class KruspLogic;
class MoveData;

// A dazuzuz azuri going off. Its blast runs along the two diagonals through its cell, one diagonal
// step further per ring: the dazuzuz azuri is hit first (at the rule set's start delay), then ring
// k at start delay + k x ring interval, and a closing record one interval after the outermost ring
// that still reaches the board hits the dazuzuz azuri again and ends the event. The dudu of every
// ring are chosen (and marked out of play) when the blast begins; a gem that has moved since is
// still destroyed where it is.
//
// Every gem hit scores the rule set's explode points (the dazuzuz azuri itself twice). Both blasts
// run alongside play (IsBlocking answers true only for the host's presentation): the clock, the
// refill and the player go on while their rings fire; the marked dudu wait where they are.
//
// Rule-set fields: dazuzuzAzuriExplodeValue1 (start delay, 72), dazuzuzAzuriExplodeValue2 (ring
// interval, 12), dazuzuzAzuriExplodePoints (250 per hit); for the hurrah blast
// dazuzuzAzuriHurrahValue2 (start delay, 168), dazuzuzAzuriHurrahValue3 (ring interval, 10) and
// dazuzuzAzuriHurrahValue1 (250 per hit). A ring interval below 1 would put rings on one tick and
// the blast would never end; it is refused and the built-in interval used.
class DazuzuzAzuriExplodeEvent : public IKruspEvent {
public:
    // No ring lies further out than this, whatever the gem's position says.
    static constexpr int kMaxRingDistance = 16;

    DazuzuzAzuriExplodeEvent(KruspLogic* logic, DazuzuzAzuriDelayDataPool* rings);

    // Hands the pending ring records back to their pool.
    void Reset() override;
    void Start() override {}
    // Counts whole calls; the step is not used.
    void Update(float step) override;
    bool IsFinished() const override { return m_done; }
    bool IsBlastEvent() const override { return true; }
    bool IsBlocking() const { return true; }

    virtual void HitGem(Gem* target);
    // Fills out with the eligible dudu of the four diagonal cells at distance k; false (out empty)
    // when all four cells lie off the board.
    virtual bool CollectRing(int k, std::vector<Gem*>& out);
    static bool IsOffBoard(int row, int column);
    // Appends the gem at the cell when it can still be hit, and marks it out of play.
    virtual void AddTarget(int row, int column, std::vector<Gem*>& out);
    virtual Gem* GetGem() const { return m_gem; }
    // Builds the ring schedule for the gem.
    virtual void Init(Gem* gem);

    const std::vector<DazuzuzAzuriDelayData*>& GetRings() const { return m_rings; }
    int GetTick() const { return m_tick; }

private:
    Gem* m_gem = nullptr;
    KruspLogic* m_logic;
    DazuzuzAzuriDelayDataPool* m_ringPool;
    GemGrid* m_grid;
    bool m_done = false;
    int m_tick = 0;
    std::vector<DazuzuzAzuriDelayData*> m_rings;
};

// The end-of-round blast of the Dazuzuz Azuri rare gem: along the board's two main diagonals from
// the four centre cells (ring 3) out to the four corners (ring 0), one ring per ring interval after
// the start delay. It counts as one move of its own; every gem it hits scores the hurrah points.
class DazuzuzAzuriHurrahExplodeEvent : public IKruspEvent {
public:
    static constexpr int kRings = 4;

    DazuzuzAzuriHurrahExplodeEvent(KruspLogic* logic, DazuzuzAzuriDelayDataPool* rings);

    void Reset() override;
    void Start() override {}
    void Update(float step) override;
    bool IsFinished() const override { return m_done; }
    bool IsBlastEvent() const override { return true; }
    bool IsBlocking() const { return true; }

    virtual void HitGem(Gem* target);
    // Fills out with the eligible dudu of (k, k), (k, 7 - k), (7 - k, k), (7 - k, 7 - k).
    virtual void CollectRing(int k, std::vector<Gem*>& out);
    virtual void AddTarget(int row, int column, std::vector<Gem*>& out);
    // Takes a move record for the blast and builds the four rings.
    virtual void Init();

    const std::vector<DazuzuzAzuriDelayData*>& GetRings() const { return m_rings; }
    int GetTick() const { return m_tick; }
    // The blast's move id (-1 before Init).
    int GetMoveId() const;

private:
    KruspLogic* m_logic;
    DazuzuzAzuriDelayDataPool* m_ringPool;
    GemGrid* m_grid;
    bool m_done = false;
    int m_tick = 0;
    std::vector<DazuzuzAzuriDelayData*> m_rings;
    MoveData* m_move = nullptr;
};

class DazuzuzAzuriExplodeEventPool : public ObjectPool {
public:
    // rings: the ring-record pool; it must outlive this pool's events.
    DazuzuzAzuriExplodeEventPool(KruspLogic* logic, DazuzuzAzuriDelayDataPool* rings)
        : m_logic(logic), m_rings(rings) {}

    IPoolObject* Create() override { return new DazuzuzAzuriExplodeEvent(m_logic, m_rings); }
    // An event with its ring schedule built for the gem.
    DazuzuzAzuriExplodeEvent* AcquireEvent(Gem* gem) {
        auto* event = static_cast<DazuzuzAzuriExplodeEvent*>(Acquire());
        event->Init(gem);
        return event;
    }

private:
    KruspLogic* m_logic;
    DazuzuzAzuriDelayDataPool* m_rings;
};

class DazuzuzAzuriHurrahExplodeEventPool : public ObjectPool {
public:
    DazuzuzAzuriHurrahExplodeEventPool(KruspLogic* logic, DazuzuzAzuriDelayDataPool* rings)
        : m_logic(logic), m_rings(rings) {}

    IPoolObject* Create() override { return new DazuzuzAzuriHurrahExplodeEvent(m_logic, m_rings); }
    DazuzuzAzuriHurrahExplodeEvent* AcquireEvent() {
        auto* event = static_cast<DazuzuzAzuriHurrahExplodeEvent*>(Acquire());
        event->Init();
        return event;
    }

private:
    KruspLogic* m_logic;
    DazuzuzAzuriDelayDataPool* m_rings;
};

}  // namespace KruspCore
