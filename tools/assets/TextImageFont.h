#pragma once

// The board's and screens' text fonts as image fonts: one glyph sheet drawn from the packaged
// TrueType face through the framework's FreeType rasteriser (the same glyphs, advances and line
// metrics the system font draws), and the font descriptors that cut it into characters.

#include <string>

#include "tools/assets/GemArt.h"

namespace Tavo::DefaultAssets {

struct TextImageFont {
    GemArt::Canvas sheet;  // white glyphs, coverage in the alpha channel
    std::string layer;     // the descriptor's layer "Main": its image, size, metrics and glyphs

    // The descriptor whose fonts start at `pointSize` (a size above the layer's draws from a
    // scaled glyph image), UTF-8 with its mark.
    std::string Descriptor(int pointSize) const;
};

// Draws the sheet from `fontFile` and describes its one layer "Main", which takes its image
// from `sheetName` (resolved beside the descriptor) and was drawn at `layerPointSize`. The
// sheet holds every character the program's texts use and, of Latin Extended-A, Greek and
// Cyrillic, what the face has. False with a message when the face cannot be read. The system
// fonts' file is the one set before, on every path.
bool MakeTextImageFont(const std::string& fontFile, const std::string& sheetName, int layerPointSize,
                       TextImageFont& out, std::string& error);

}  // namespace Tavo::DefaultAssets
