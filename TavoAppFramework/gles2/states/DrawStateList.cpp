/*
 * Writes a list of draw states as text and reads such text back. Both directions walk the words in
 * the order of the enum, so the position in a line is a word's only label. Reading is strict by
 * line and lenient by file: a wrong heading gives an empty list, while a bad line is dropped and
 * the next one is still read.
 */
#include "TavoAppFramework/gles2/states/DrawStateList.h"

#include <charconv>
#include <string_view>

namespace Tavo {
namespace {

// Compared exactly when reading. Reordering the words without changing this heading would let old
// text load with values under the wrong words wherever their ranges overlap.
constexpr std::string_view kHeading = "draw states 1";

// Each word's values: GL's enums stay within 16 bits; the program, the mode and the masks are small.
bool WordFits(int word, std::int32_t value)
{
    switch (word) {
    case DrawState::Program: return value >= 0 && value < 6;
    case DrawState::Mode: return value >= 0 && value <= 6;
    case DrawState::ColorMask: return value >= 0 && value < 16;
    case DrawState::TextureSides: return value >= 0 && value < 4;
    case DrawState::Blend:
    case DrawState::DepthTest:
    case DrawState::DepthMask:
    case DrawState::ScissorTest:
    case DrawState::CullFace: return value == 0 || value == 1;
    case DrawState::VertexStride: return value > 0 && value <= 256;
    // The textures the device makes: none, RGBA, RGB, BGRA.
    case DrawState::TextureFormat: return value == 0 || value == 0x1908 || value == 0x1907 || value == 0x80E1;
    // Bytes, or 5-6-5 and 4-4-4-4 words.
    case DrawState::TextureType: return value == 0 || value == 0x1401 || value == 0x8363 || value == 0x8033;
    default: return value >= 0 && value <= 0xFFFF;
    }
}

}  // namespace

std::string DrawStatesText(const std::vector<DrawState>& states)
{
    std::string text(kHeading);
    text += '\n';
    for (const DrawState& state : states) {
        for (int i = 0; i < DrawState::WordCount; ++i) {
            if (i > 0)
                text += ' ';
            text += std::to_string(state.words[static_cast<std::size_t>(i)]);
        }
        text += '\n';
    }
    return text;
}

std::vector<DrawState> ParseDrawStates(const std::string& text)
{
    std::vector<DrawState> states;
    std::string_view rest(text);
    bool first = true;
    // The limit counts states kept, not lines read, so dropped lines do not use it up.
    while (!rest.empty() && states.size() < kMostDrawStates) {
        const std::size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        // A last line without a newline has end equal to npos, and npos + 1 wraps to 0, which
        // would read the same line again.
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (first) {
            // Another program's file, or one of a layout this program does not know: nothing in it.
            if (line != kHeading)
                return states;
            first = false;
            continue;
        }
        DrawState state;
        const char* at = line.data();
        const char* const stop = line.data() + line.size();
        bool whole = true;
        for (int i = 0; i < DrawState::WordCount && whole; ++i) {
            if (i > 0) {
                whole = at < stop && *at == ' ';
                if (!whole)
                    break;
                ++at;
            }
            std::int32_t value = 0;
            // from_chars accepts no leading space or plus sign, so a doubled space fails here.
            const auto [next, error] = std::from_chars(at, stop, value);
            whole = whole && error == std::errc() && WordFits(i, value);
            state.words[static_cast<std::size_t>(i)] = value;
            at = next;
        }
        // Text left over, such as a further word or a carriage return, drops the line.
        if (whole && at == stop)
            states.push_back(state);
    }
    return states;
}

}  // namespace Tavo
