#pragma once

// What the bundle manager's debug view shows: its pools, their slots and the groups in them,
// laid out as a list of boxes and texts so that the layout can be checked without drawing.
// Drawing it (DrawRSBDebugView) exists only in builds with the debug tools.

#include <cstdint>
#include <string>
#include <vector>

#include "TavoAppFramework/graphics/Rect.h"

namespace Tavo {

class Graphics;
class RSBResStreamsManager;

struct RSBDebugViewItem {
    enum class Kind { Fill, Outline, Text, CenteredText };
    Kind mKind = Kind::Fill;
    // Boxes fill or outline the rectangle; texts start at its corner (a centred text is centred
    // across its width).
    Rect mRect;
    uint32_t mArgb = 0xFFFFFFFFu;
    std::wstring mText;
};

// Slot boxes are 300 x 40, one per slot, with 40 pixels between them; pools start at y = 48 and
// stack downwards 32 pixels apart, and a pool that would pass the bottom starts a column 332
// pixels further right.
std::vector<RSBDebugViewItem> LayoutRSBDebugView(const RSBResStreamsManager& manager, const Rect& rect);

#if TAVO_DEBUG_TOOLS
// Draws the layout through the graphics context with a system font made on first use.
void DrawRSBDebugView(const RSBResStreamsManager& manager, Graphics& g, const Rect& rect);
#endif

}  // namespace Tavo
