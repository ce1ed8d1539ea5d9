/*
 * Translates gem colours between index, name and letter, using one map keyed by name and one list
 * whose positions are the colour indices.
 */
#include "game/core/support/GemColors.h"

namespace KruspCore {

// Both tables must agree: "purple" maps to 6 and "P" sits at position 6.
GemColors::GemColors()
    : m_names{{"red", 1}, {"orange", 2}, {"yellow", 3}, {"green", 4},
              {"blue", 5}, {"purple", 6}, {"white", 7}},
      m_letters{"", "R", "O", "Y", "G", "B", "P", "W"} {}

bool GemColors::HasColor(const std::string& name) const {
    return m_names.find(name) != m_names.end();
}

std::vector<std::string> GemColors::GetColorNames() const {
    std::vector<std::string> out;
    out.reserve(m_names.size());
    for (const auto& entry : m_names) out.push_back(entry.first);
    return out;
}

// Follows the name order of the map, giving 5, 4, 2, 6, 1, 7, 3, so entries line up with
// GetColorNames.
std::vector<int> GemColors::GetColorIndices() const {
    std::vector<int> out;
    out.reserve(m_names.size());
    for (const auto& entry : m_names) out.push_back(entry.second);
    return out;
}

int GemColors::GetColorIndex(const std::string& name) const {
    // find, not operator[]: asking for an unknown name must not grow the table.
    auto it = m_names.find(name);
    return it == m_names.end() ? 0 : it->second;
}

// The map is keyed by name, so an index is found by walking the entries.
std::string GemColors::GetColorName(int index) const {
    for (const auto& entry : m_names) {
        if (entry.second == index) return entry.first;
    }
    return std::string();
}

std::vector<std::string> GemColors::GetColorLetters() const { return m_letters; }

int GemColors::GetColorIndexFromLetter(const std::string& letter) const {
    for (size_t i = 0; i < m_letters.size(); ++i) {
        if (m_letters[i] == letter) return static_cast<int>(i);
    }
    return -1;
}

// Built once and returned by reference, which stays valid between calls.
const std::vector<int>& AllGemColors() {
    static const std::vector<int> colors{1, 2, 3, 4, 5, 6, 7};
    return colors;
}

}  // namespace KruspCore
