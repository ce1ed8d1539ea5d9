#pragma once

#include <vector>

#include "game/core/raregems/zirorovor/AttackPattern.h"

namespace KruspCore {

// The masks a Ziror Ovor attack hits: four small patterns (a band along one edge or across the
// middle), two big patterns (a centre block and a lower-left corner block) and the frames of the
// prestige attack, one mask per punch. The base holds empty lists; each variant fills them. The
// lists persist across rounds, so a mask replaced through a setter stays replaced.
//
// In every variant small pattern 0 lies within rows 2-3, small 1 within columns 0-1, small 2
// within columns 6-7 and small 3 within rows 4-5; the attack choice relies on it.
class ZirorOvorAttackPatterns {
public:
    static constexpr int kSmallCount = 4;
    static constexpr int kBigCount = 2;

    ZirorOvorAttackPatterns() = default;
    virtual ~ZirorOvorAttackPatterns() = default;

    // A copy of the pattern; an index outside the list gives a pattern without rows.
    virtual AttackPattern GetSmallPattern(int index) const;
    virtual AttackPattern GetBigPattern(int index) const;
    virtual std::vector<AttackPattern> GetPrestigeFrames() const;
    // Copies every bit of each non-empty row of the argument into the same row of the small or big
    // pattern at index (set and clear alike); empty rows leave their row as it was. Rows, bits and
    // indices beyond the target are ignored.
    virtual void SetPattern(bool isSmall, const AttackPattern& rows, int index);
    // The same, frame by frame, into the prestige frames; frames beyond the set's are ignored.
    virtual void SetPrestigeFrames(const std::vector<AttackPattern>& frames);

    int GetSmallCount() const { return static_cast<int>(m_small.size()); }
    int GetBigCount() const { return static_cast<int>(m_big.size()); }
    int GetPrestigeFrameCount() const { return static_cast<int>(m_prestigeFrames.size()); }

protected:
    std::vector<AttackPattern> m_small;
    std::vector<AttackPattern> m_big;
    std::vector<AttackPattern> m_prestigeFrames;
};

// "zirorOvor": lines one cell wide, ten prestige frames.
class ZirorOvorAttackPatternsFirst : public ZirorOvorAttackPatterns {
public:
    ZirorOvorAttackPatternsFirst();
};

// "zirorOvor2": wider bands and blocks, ten prestige frames (the last without cells).
class ZirorOvorAttackPatternsSecond : public ZirorOvorAttackPatterns {
public:
    ZirorOvorAttackPatternsSecond();
};

// "zirorOvor3": bands two cells wide, three prestige frames.
class ZirorOvorAttackPatternsThird : public ZirorOvorAttackPatterns {
public:
    ZirorOvorAttackPatternsThird();
};

}  // namespace KruspCore
