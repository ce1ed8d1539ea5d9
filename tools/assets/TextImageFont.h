#pragma once

// The board's and screens' text fonts as image fonts: one glyph sheet drawn from the packaged
// TrueType face through the framework's FreeType rasteriser (the same glyphs, advances and line
// metrics the system font draws), and the font descriptors that cut it into characters.

#include <string>

#include "tools/assets/GemArt.h"

namespace Tavo::DefaultAssets {

struct TextImageFont {
    GemArt::Canvas sheet;    // white glyphs, coverage in the alpha channel
    std::string descriptor;  // the descriptor for the given point size (UTF-8 with its mark)
};

// Draws the sheet from `fontFile` and writes a descriptor whose one layer "MAIN" takes its
// image from `sheetName` (resolved beside the descriptor), was drawn at `layerPointSize` and
// whose fonts start at `pointSize` (a larger one draws from a scaled glyph image). False with
// a message when the face cannot be read.
bool MakeTextImageFont(const std::string& fontFile, const std::string& sheetName, int layerPointSize, int pointSize,
                       TextImageFont& out, std::string& error);

}  // namespace Tavo::DefaultAssets
