#pragma once

// The build's check that every label of a generated layout fits where it stands: a text at its font
// size, measured with the labels' own system font, must lie inside its box (its text area when it
// wraps, else the nearest sized node above it). A label whose texts the screens set at run time
// names them (LayoutNode::Shows); each is measured too.

#include <functional>
#include <string>
#include <vector>

#include "tools/layouts/LayoutModel.h"

namespace ScreenLayouts {

struct TextMeasure {
    // The width of one line of text at a font size, in layout points.
    std::function<double(const std::string& line, double fontSize)> width;
    // The distance from one line to the next at a font size, and the height of a line's glyphs.
    std::function<double(double fontSize)> lineHeight;
    std::function<double(double fontSize)> glyphHeight;
};

// The labels' own measure: the system font every label draws with, scaled to the font size.
// Empty (both unset) with the reason in error when the font cannot be loaded.
TextMeasure SystemFontMeasure(std::string& error);

// One line per label of the layout that does not fit: "<file>: <node> \"<text>\" <why>".
std::vector<std::string> LabelsThatDoNotFit(const Layout& layout, const TextMeasure& measure);

} // namespace ScreenLayouts
