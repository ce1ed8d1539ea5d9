#pragma once

#include <array>
#include <memory>
#include <vector>

#include "game/core/support/Hermite.h"
#include "game/core/support/ObjectPool.h"

namespace KruspCore {

class Board;
class Config;
class Gem;
class KruspLogic;
class MatchSet;
class MatchSetPool;
class MoveData;

// One swap the player made: animates the two dudu over the rule set's swap duration, commits the
// swap on the board, checks whether it made a match and, if not, plays it back over the swap-back
// duration. A gem destroyed mid-way ends the swap at once and settles its partner.
class SwapData : public IPoolObject {
public:
    // The engine gives the board, the rule set and the match-set pool.
    explicit SwapData(KruspLogic* logic);
    // For use without an engine; the pointers must outlive the swap.
    SwapData(Board* board, const Config* config, MatchSetPool* matchSetPool);
    ~SwapData() override;

    void Reset() override;
    void Init(MoveData* move, float speed);
    // One logic tick; nothing once finished.
    void Update();
    bool IsFinished() const { return m_finished; }

    MoveData* GetMove() const { return m_move; }
    // A swap that needs no match: it is neither refused nor interrupted.
    bool IsFreeSwap() const { return m_freeSwap; }
    void SetFreeSwap(bool on) { m_freeSwap = on; }
    bool IsRefused() const { return m_refused; }
    bool IsForward() const { return m_forward; }
    float GetElapsed() const { return m_elapsed; }
    int GetDuration() const { return m_duration; }
    float GetSpeed() const { return m_speed; }

private:
    Board* GetBoard() const;
    const Config* GetConfig() const;
    MatchSetPool* GetMatchSetPool() const;
    int ConfiguredDuration(bool forward) const;
    void SettleInterrupted(float t, Gem* g1, Gem* g2);
    void PlaceAt(Gem* gem, int startIndex);

    KruspLogic* m_logic = nullptr;
    Board* m_board = nullptr;
    const Config* m_config = nullptr;
    MatchSetPool* m_matchSetPool = nullptr;

    bool m_finished = false;
    float m_elapsed = 0.0f;
    int m_duration = 24;
    float m_midX = 0.0f;
    float m_midY = 0.0f;
    // One of the swap's four fixed curves, read off a custom curve once and evaluated as that curve
    // evaluates (same operations in the same order), without its virtual calls.
    struct Curve {
        float inMin = 0.0f;
        float inMax = 1.0f;
        float outMin = 0.0f;
        float outMax = 1.0f;
        int pointCount = 0;
        std::array<Hermite::Point, 3> points{};
        std::array<Hermite::Segment, 2> segments{};

        float GetValue(float x) const;
    };
    // 0, 1: position, falling smoothly from 1 to 0. 2, 3: scale, rising to 0.0625 halfway. Every
    // swap shares them; they never change once made.
    static const std::array<Curve, 4>& Curves();
    const Curve* m_moveCurve = nullptr;
    const Curve* m_scaleCurve = nullptr;
    bool m_freeSwap = false;
    // Row and column of the gem, then row and column of the other gem, when the swap began.
    std::array<float, 4> m_start{};
    std::vector<MatchSet*> m_matchSets;
    MoveData* m_move = nullptr;
    float m_speed = 1.0f;
    bool m_refused = false;
    bool m_forward = true;
};

class SwapDataPool : public ContextObjectPool<SwapData, KruspLogic> {
public:
    explicit SwapDataPool(KruspLogic* logic) : ContextObjectPool<SwapData, KruspLogic>(logic, 40) {}
    using ContextObjectPool<SwapData, KruspLogic>::AcquireTyped;
    SwapData* AcquireTyped(float speed, MoveData* move) {
        SwapData* swap = AcquireTyped();
        swap->Init(move, speed);
        return swap;
    }
};

}  // namespace KruspCore
