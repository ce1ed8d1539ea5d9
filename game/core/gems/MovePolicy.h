#pragma once

#include <array>

#include "game/core/support/IDeletable.h"

namespace KruspCore {

// Per-gem swap permissions. Two sets of five flags, indexed 0 (the gem as a whole), 1 down,
// 2 right, 3 up, 4 left. A direction passes when either set holds it. The move finder also counts a
// swap in a force direction as a move by itself and skips a gem whose force flag 0 is clear.
class MovePolicy : public IDeletable {
public:
    enum Direction { kWhole = 0, kDown = 1, kRight = 2, kUp = 3, kLeft = 4 };
    static constexpr int kDirectionCount = 5;

    MovePolicy() { Reset(); }

    virtual void Reset() {
        m_allow.fill(true);
        m_force.fill(false);
        m_force[kWhole] = true;
    }

    // dColumn / dRow: the step the gem would take.
    virtual bool IsMoveAllowed(int dColumn, int dRow) const;

    bool GetAllow(int index) const { return InRange(index) && m_allow[static_cast<size_t>(index)]; }
    bool GetForce(int index) const { return InRange(index) && m_force[static_cast<size_t>(index)]; }
    void SetAllow(int index, bool on) {
        if (InRange(index)) m_allow[static_cast<size_t>(index)] = on;
    }
    void SetForce(int index, bool on) {
        if (InRange(index)) m_force[static_cast<size_t>(index)] = on;
    }
    void SetAllowAll(bool on) { m_allow.fill(on); }
    void SetForceAll(bool on) { m_force.fill(on); }

private:
    static bool InRange(int index) { return index >= 0 && index < kDirectionCount; }
    bool Passes(int index) const { return GetAllow(index) || GetForce(index); }

    std::array<bool, kDirectionCount> m_allow{};
    std::array<bool, kDirectionCount> m_force{};
};

inline bool MovePolicy::IsMoveAllowed(int dColumn, int dRow) const {
    const bool columnOk = dColumn == 0 || (dColumn > 0 && Passes(kRight)) ||
                          (dColumn < 0 && Passes(kLeft));
    const bool rowOk = dRow == 0 || (dRow > 0 && Passes(kDown)) || (dRow < 0 && Passes(kUp));
    return columnOk && rowOk;
}

}  // namespace KruspCore
