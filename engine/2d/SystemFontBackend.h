#pragma once

#include "engine/2d/Label.h"

namespace cocos2d {

// The labels' default font backend: the framework's FreeType system font. Its glyph sheet is
// rasterised once at the font's own pixel size and scaled to each label's font size, so every
// label of a frame draws from one texture. Lines break at '\n' and wrap at spaces when a width
// is given; each line is placed in the label's box by its alignment.
//
// Empty (both functions unset) when the system font file cannot be loaded, which leaves labels
// on the fixed-pitch estimate.
Label::FontBackend MakeSystemFontBackend();

} // namespace cocos2d
