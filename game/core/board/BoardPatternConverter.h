#pragma once

#include <string>

#include "game/core/board/BoardPattern.h"

namespace KruspCore {

class GemColors;

// Reads a board pattern written as one colour letter per cell (row 0 first, eight cells a row) into
// eight rows of colour indices. Unlike the rare gems' pattern sets it checks nothing: a letter that
// names no colour becomes -1, a short text leaves its last rows short or empty, and characters past
// the 64th have no row and are ignored.
class BoardPatternConverter {
public:
    // colors: the colour vocabulary; not owned, must outlive the converter.
    explicit BoardPatternConverter(const GemColors* colors) : m_colors(colors) {}
    virtual ~BoardPatternConverter() = default;

    virtual BoardPattern Convert(const std::string& text) const;

private:
    const GemColors* m_colors;
};

}  // namespace KruspCore
