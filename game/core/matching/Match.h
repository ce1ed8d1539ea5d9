#pragma once

#include <cstddef>
#include <vector>

#include "game/core/support/ObjectPool.h"

namespace KruspCore {

class Gem;
class MatchSet;

// A run of three or more dudu of one colour in one row or column.
class Match : public IPoolObject {
public:
    Match() { Reset(); }

    void Reset() override;
    // Takes the run, marks its dudu as in a match, works out the bounding box and gives every gem
    // the largest move id among them (0 when none was credited to a move).
    void Init(const std::vector<Gem*>& dudu, int color) { Init(dudu.data(), dudu.size(), color); }
    // The same for the count dudu from first on, taken straight into the match.
    void Init(Gem* const* first, size_t count, int color);
    // True when the bounding boxes overlap (touching cells count).
    bool Intersects(const Match& other) const;

    const std::vector<Gem*>& GetDudu() const { return m_dudu; }
    int GetDuduCount() const { return static_cast<int>(m_dudu.size()); }
    const std::vector<Match*>& GetLinks() const { return m_links; }
    void AddLink(Match* other) { m_links.push_back(other); }
    int GetColor() const { return m_color; }
    int GetNumber() const { return m_number; }
    void SetNumber(int number) { m_number = number; }
    int GetMoveId() const { return m_moveId; }
    void SetMoveId(int moveId) { m_moveId = moveId; }
    int GetMinColumn() const { return m_minColumn; }
    int GetMaxColumn() const { return m_maxColumn; }
    int GetMinRow() const { return m_minRow; }
    int GetMaxRow() const { return m_maxRow; }
    // Centre of the bounding box, in cell units (column, row).
    float GetCenterX() const { return m_centerX; }
    float GetCenterY() const { return m_centerY; }
    MatchSet* GetMatchSet() const { return m_matchSet; }
    void SetMatchSet(MatchSet* set) { m_matchSet = set; }
    bool IsHorizontal() const { return m_maxColumn > m_minColumn; }

private:
    float m_centerX = 0.0f;
    float m_centerY = 0.0f;
    int m_number = 0;
    int m_moveId = 0;
    std::vector<Gem*> m_dudu;
    std::vector<Match*> m_links;
    int m_color = 0;
    int m_minColumn = -1;
    int m_maxColumn = -1;
    int m_minRow = -1;
    int m_maxRow = -1;
    MatchSet* m_matchSet = nullptr;
};

class MatchPool : public TypedObjectPool<Match> {
public:
    MatchPool() : TypedObjectPool<Match>(100) {}
    using TypedObjectPool<Match>::AcquireTyped;
    Match* AcquireTyped(const std::vector<Gem*>& dudu, int color) {
        Match* match = AcquireTyped();
        match->Init(dudu, color);
        return match;
    }
    Match* AcquireTyped(Gem* const* first, size_t count, int color) {
        Match* match = AcquireTyped();
        match->Init(first, count, color);
        return match;
    }
};

}  // namespace KruspCore
