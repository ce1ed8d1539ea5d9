#pragma once

#include <vector>

#include "game/core/events/IKruspEvent.h"
#include "game/core/support/ObjectPool.h"

namespace KruspCore {

class Gem;
class KruspLogic;
class MatchSet;
class Point2D;

// A boost shuffling the board: the dudu of each row are shuffled (on the scramble stream) until the
// board shows a match, at most 50 times; then every gem glides from its old cell to its new one
// over the rule set's scramble time while the board is held. Matching stays off until the glide
// ends, so the engine clears the new matches afterwards. A board that shows no match after 50
// shuffles is left as it was (the glide still plays, with every gem in place).
class ScrambleEvent : public IKruspEvent {
public:
    static constexpr int kMaxAttempts = 50;

    explicit ScrambleEvent(KruspLogic* logic) : m_logic(logic) {}

    void Reset() override;
    // Computes the scramble once.
    void Start() override;
    void Update(float step) override;
    bool IsFinished() const override { return m_finished; }
    bool IsBlastEvent() const override { return false; }

    // a + t x (b - a) in one rounding.
    static float Lerp(float t, float a, float b);
    virtual void Scramble();

    bool IsStarted() const { return m_started; }
    int GetTicksLeft() const { return m_ticksLeft; }
    // Shuffles tried by the last Scramble (the successful one included).
    int GetAttempts() const { return m_attempts; }
    // A gem's cell (x column, y row) before and after the scramble; null for a gem it did not move.
    const Point2D* GetFromPoint(int gemId) const;
    const Point2D* GetToPoint(int gemId) const;

private:
    void PlaceAt(std::vector<Point2D*>& points, const Gem* gem);

    KruspLogic* m_logic;
    int m_ticksLeft = 0;
    int m_duration = 0;
    bool m_started = false;
    bool m_finished = false;
    int m_attempts = 0;
    std::vector<MatchSet*> m_matchSets;
    std::vector<Gem*> m_snapshot;
    std::vector<Point2D*> m_fromPoints;
    std::vector<Point2D*> m_toPoints;
};

class ScrambleEventPool : public ContextObjectPool<ScrambleEvent, KruspLogic> {
public:
    explicit ScrambleEventPool(KruspLogic* logic) : ContextObjectPool(logic, 0) {}

    using ContextObjectPool::AcquireTyped;
    // An event with its scramble already computed.
    ScrambleEvent* AcquireStarted() {
        ScrambleEvent* event = AcquireTyped();
        event->Start();
        return event;
    }
};

}  // namespace KruspCore
