#pragma once

#include <array>
#include <string>

namespace Tavo::boostV2 {

// How the visuals that fly from a boost's slot to the board look and how long they take.
struct ParticleFeedback {
    // Flight time of one visual; boost scripts also read it as their timing value.
    float time = 0.0f;
    bool showLine = false;
    std::string startColorText;
    std::string endColorText;
    // Red, green, blue, alpha.
    std::array<float, 4> startColor{};
    std::array<float, 4> endColor{};
};

} // namespace Tavo::boostV2

namespace Tavo {

// Reads "R,G,B,A" (0..255 each); with fewer than four numbers every component is 0.
std::array<float, 4> ParseFeedbackColour(const std::string& text);

} // namespace Tavo
