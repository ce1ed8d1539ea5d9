/*
 * Splits the text first and converts only once four parts exist, so a short text leaves the colour
 * at zero and never half filled; anything after a fourth comma is ignored.
 */
#include "game/core/actions/BoostParticleFeedback.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace Tavo {

std::array<float, 4> ParseFeedbackColour(const std::string& text)
{
    std::array<float, 4> colour{};
    std::vector<std::string> parts;
    size_t begin = 0;
    // The <= lets a trailing comma still yield an empty last part: "10,20,30," gives 10, 20, 30,
    // 0.
    while (begin <= text.size() && parts.size() < 4) {
        const size_t comma = text.find(',', begin);
        parts.push_back(text.substr(begin, comma == std::string::npos ? std::string::npos : comma - begin));
        if (comma == std::string::npos) break;
        begin = comma + 1;
    }
    if (parts.size() < 4) return colour;
    for (size_t i = 0; i < 4; ++i) {
        // A part that is not a number reads as 0; values are kept in 0..255.
        const float value = std::strtof(parts[i].c_str(), nullptr);
        colour[i] = std::isfinite(value) ? std::clamp(value, 0.0f, 255.0f) : 0.0f;
    }
    return colour;
}

} // namespace Tavo
