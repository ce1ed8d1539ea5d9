#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Tavo {

// What a software GL driver builds machine code for when a draw first uses it: the program, the
// blending, the depth test, the colour mask, the first texture's kind and sampling, the vertex
// layout and the kind of primitive. Drawn once without area in each of a list of them, the driver
// has built them all before any screen draws with them.
struct DrawState {
    enum Word : int {
        Program,  // the built-in pair (0 textured, 1 plain, 2 picture) times two, plus 1 for fixed point
        Blend,
        BlendSrcRgb,
        BlendDstRgb,
        BlendSrcAlpha,
        BlendDstAlpha,
        BlendEquationRgb,
        BlendEquationAlpha,
        DepthTest,
        DepthFunc,
        DepthMask,
        ColorMask,  // bit 0 red .. bit 3 alpha
        ScissorTest,
        CullFace,
        Mode,
        TextureFormat,  // 0: no texture
        TextureType,
        TextureSides,  // bit 0: a power-of-two width, bit 1: height
        MinFilter,
        MagFilter,
        WrapS,
        WrapT,
        VertexFormat,
        VertexStride,
        WordCount
    };
    std::array<std::int32_t, WordCount> words{};

    bool operator==(const DrawState& other) const { return words == other.words; }
    bool operator<(const DrawState& other) const { return words < other.words; }
};

// The kept list as text: a first line naming it, then one state a line, its words in decimal.
std::string DrawStatesText(const std::vector<DrawState>& states);
// The states of such a text; a line that is not one state of known values is passed over, and at
// most kMostDrawStates are read.
std::vector<DrawState> ParseDrawStates(const std::string& text);
constexpr std::size_t kMostDrawStates = 512;

}  // namespace Tavo
