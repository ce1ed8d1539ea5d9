#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "game/core/events/IKruspEvent.h"
#include "game/core/support/ObjectPool.h"

namespace KruspCore {

class Gem;
class KruspLogic;
class Point2D;

// A boost sorting the board by colour. The new arrangement is computed at once: dudu of one colour
// are gathered, special dudu (flame and above) spread among them, in one of two layouts:
//   - spiral: the dudu laid one after the other on a clockwise spiral from the top-left cell inwards,
//     ordered as the first 60% of the special dudu, the first 60% of each colour (largest colour
//     first), the remaining special dudu, then the rest of each colour;
//   - blocks: the cells filled in order with runs of 8 or 4 dudu, alternating colours, every P-th
//     run taken from the last group (the special dudu when there are any).
// The layout is drawn on the scramble stream, so a recorded round lays out the same board when it
// is replayed. Then the dudu glide to their new cells over the move time and the board stays held
// for the settle time; on the first settle tick the boost that asked for it is sent the special
// dudu now on the board.
class UnScrambleEvent : public IKruspEvent {
public:
    explicit UnScrambleEvent(KruspLogic* logic) : m_logic(logic) {}

    void Reset() override;
    // Computes the arrangement once.
    void Start() override;
    void Update(float step) override;
    bool IsFinished() const override { return m_finished; }
    bool IsBlastEvent() const override { return false; }

    // a + t x (b - a) in one rounding.
    static float Lerp(float t, float a, float b);
    virtual void CalcUnScramble();
    virtual void SetName(const std::string& name) { m_name = name; }

    const std::string& GetName() const { return m_name; }
    bool IsStarted() const { return m_started; }
    bool IsNotifyPending() const { return m_notifyPending; }
    int GetMoveTicksLeft() const { return m_moveTicksLeft; }
    int GetSettleTicksLeft() const { return m_settleTicksLeft; }
    // True when the last arrangement used the spiral layout.
    bool UsedSpiral() const { return m_spiral; }
    const Point2D* GetFromPoint(int gemId) const;
    const Point2D* GetToPoint(int gemId) const;

    // How many of n dudu go into the first part of the spiral order: n x 0.6, truncated.
    static int FirstPartSize(int n);
    // The cells of the clockwise spiral from the top-left cell inwards, in order (64 entries).
    static const std::vector<int>& SpiralCells();

private:
    using Bucket = std::vector<Gem*>;

    void LayOutSpiral(const std::vector<Bucket>& buckets, const std::vector<Gem*>& specials,
                      std::vector<Gem*>& order) const;
    void LayOutBlocks(std::vector<Bucket> buckets, const std::vector<Gem*>& specials, int count,
                      std::vector<Gem*>& order) const;
    void MoveDudu(float progress, bool snap);
    static const Point2D* Find(const std::unordered_map<int, Point2D*>& points, int gemId);

    KruspLogic* m_logic;
    int m_moveDuration = 0;
    int m_moveTicksLeft = 0;
    int m_settleTicksLeft = 0;
    bool m_started = false;
    bool m_finished = false;
    bool m_notifyPending = false;
    bool m_spiral = false;
    bool m_settling = false;
    std::string m_name;
    std::unordered_map<int, Point2D*> m_fromPoints;
    std::unordered_map<int, Point2D*> m_toPoints;
};

class UnScrambleEventPool : public ContextObjectPool<UnScrambleEvent, KruspLogic> {
public:
    explicit UnScrambleEventPool(KruspLogic* logic) : ContextObjectPool(logic, 0) {}

    using ContextObjectPool::AcquireTyped;
    // An event for the named boost with its arrangement already computed.
    UnScrambleEvent* AcquireStarted(const std::string& name) {
        UnScrambleEvent* event = AcquireTyped();
        event->SetName(name);
        event->Start();
        return event;
    }
};

}  // namespace KruspCore
