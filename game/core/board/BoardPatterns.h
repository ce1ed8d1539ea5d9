#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/core/board/BoardPattern.h"

namespace KruspCore {

class KruspLogic;

// A rare gem's set of board patterns, each given as a 64-letter text (row 0 first, R O Y G B P W
// for the colours 1 to 7). One of them is drawn at the start of a round and laid on the board.
class BoardPatterns {
public:
    static constexpr int kLetters = 64;

    BoardPatterns() = default;
    virtual ~BoardPatterns() = default;

    // Keeps the engine (for its spawn stream and trace log) and empties the set.
    virtual void Init(KruspLogic* logic);
    // Row 0 of the pattern at the current index (eight colours); empty when the set is empty.
    virtual std::vector<int> GetCurrentPatternFirstRow() const;
    virtual void Clear();
    // Draws the current index on the spawn stream (so every later spawn of the round shifts) and
    // returns a copy of that pattern. An empty set, or a set without an engine, gives an empty
    // pattern and draws nothing.
    virtual BoardPattern GetRandomPattern();
    virtual int GetCurrentIndex() const { return m_currentIndex; }
    virtual uint32_t GetCount() const { return static_cast<uint32_t>(m_patterns.size()); }
    // Appends the pattern of a text of exactly 64 colour letters; any other text (another length,
    // a lower-case letter, any other character) leaves the set as it was.
    virtual void AddPattern(const std::string& text);

    // The pattern at the current index; empty when the set is empty.
    BoardPattern GetCurrentPattern() const;

private:
    int m_currentIndex = 0;
    std::vector<BoardPattern> m_patterns;
    KruspLogic* m_logic = nullptr;
};

}  // namespace KruspCore
