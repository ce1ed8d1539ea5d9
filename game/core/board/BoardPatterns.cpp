#include "game/core/board/BoardPatterns.h"

#include <algorithm>

#include "game/core/api/KruspLogic.h"
#include "game/core/random/KruspRandom.h"

namespace KruspCore {

namespace {

// R O Y G B P W are the colours 1 to 7; anything else is no colour (0).
int ColorOfPatternLetter(char letter) {
    switch (letter) {
        case 'R': return 1;
        case 'O': return 2;
        case 'Y': return 3;
        case 'G': return 4;
        case 'B': return 5;
        case 'P': return 6;
        case 'W': return 7;
        default: return 0;
    }
}

}  // namespace

void BoardPatterns::Init(KruspLogic* logic) {
    m_logic = logic;
    Clear();
}

std::vector<int> BoardPatterns::GetCurrentPatternFirstRow() const {
    const BoardPattern pattern = GetCurrentPattern();
    if (pattern.empty()) return {};
    return pattern.front();
}

void BoardPatterns::Clear() {
    m_currentIndex = 0;
    m_patterns.clear();
}

BoardPattern BoardPatterns::GetRandomPattern() {
    if (m_patterns.empty() || m_logic == nullptr) return {};
    KruspRandom* stream = m_logic->GetSpawnRandom();
    if (stream == nullptr) return {};
    const int count = static_cast<int>(m_patterns.size());
    // The stream keeps its rare draw of exactly 1.0 inside the range already; the clamp only
    // guards the list against any other stream.
    m_currentIndex = std::clamp(stream->NextIntInRange(0.0f, static_cast<float>(count)), 0, count - 1);
    m_logic->LogReplay("\nREPLAY : getRandomBoard");
    return m_patterns[static_cast<size_t>(m_currentIndex)];
}

void BoardPatterns::AddPattern(const std::string& text) {
    if (text.size() != static_cast<size_t>(kLetters)) return;
    BoardPattern pattern(8);
    for (size_t i = 0; i < text.size(); ++i) {
        const int color = ColorOfPatternLetter(text[i]);
        // One bad letter spoils the whole text.
        if (color == 0) return;
        pattern[i / 8].push_back(color);
    }
    m_patterns.push_back(std::move(pattern));
}

BoardPattern BoardPatterns::GetCurrentPattern() const {
    if (m_currentIndex < 0 || static_cast<size_t>(m_currentIndex) >= m_patterns.size()) return {};
    return m_patterns[static_cast<size_t>(m_currentIndex)];
}

}  // namespace KruspCore
