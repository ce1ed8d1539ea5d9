/*
 * Cuts a text into rows of eight by dividing the letter's index, so letter 10 goes to row 1; there
 * are eight rows even for an empty text.
 */
#include "game/core/board/BoardPatternConverter.h"

#include "game/core/support/GemColors.h"

namespace KruspCore {

BoardPattern BoardPatternConverter::Convert(const std::string& text) const {
    BoardPattern pattern(8);
    const size_t cells = text.size() < 64 ? text.size() : 64;
    for (size_t i = 0; i < cells; ++i) {
        const int color = m_colors != nullptr ? m_colors->GetColorIndexFromLetter(std::string(1, text[i])) : -1;
        pattern[i / 8].push_back(color);
    }
    return pattern;
}

}  // namespace KruspCore
