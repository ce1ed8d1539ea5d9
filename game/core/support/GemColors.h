#pragma once

#include <map>
#include <string>
#include <vector>

namespace KruspCore {

// Translation table between the three spellings of a gem colour: the small integer the rules
// core works with (0 none, 1..7 the seven colours, 8 the matching wildcard), the lower-case name
// used by configurations, and the one-letter code used by board patterns.
//
// The names live in an ordered map, so every walk over them runs in name order ("blue" first).
// That order is also the default order of the colours in play; spawning draws a position in that
// list, so recorded rounds depend on it and it must not change.
class GemColors {
public:
    GemColors();
    virtual ~GemColors() = default;

    virtual bool HasColor(const std::string& name) const;
    virtual std::vector<std::string> GetColorNames() const;
    virtual std::vector<int> GetColorIndices() const;
    // 0 for a name that is not one of the seven (names are lower case).
    virtual int GetColorIndex(const std::string& name) const;
    // Empty for 0, 8 or any index that has no name.
    virtual std::string GetColorName(int index) const;
    virtual std::vector<std::string> GetColorLetters() const;
    // Whole-string, case-sensitive match against the letter list; "" gives 0, unknown gives -1.
    virtual int GetColorIndexFromLetter(const std::string& letter) const;

    // Number of real colours (1..7).
    static constexpr int kColorCount = 7;
    // The matching wildcard.
    static constexpr int kWildcard = 8;

private:
    std::map<std::string, int> m_names;
    std::vector<std::string> m_letters;
};

// Colour indices 1..7 in index order; sizes the per-colour removal counters of the board and is
// walked by the end-of-round statistics.
const std::vector<int>& AllGemColors();

}  // namespace KruspCore
