#pragma once

// Where the texts of the UI library's pages (the daily challenge's page, the message center) stand,
// for a run's "texts" step: the same "@place" lines the engine's screens write, so that a run can
// check that every shown text lies inside its element, its element inside its place and both
// inside the window.

#include <ostream>
#include <string>

namespace Tavo {

class UIText;
class Widget;

// For each shown text element under `root`: its line "<path> <text>" (the path of its element's
// names below `root`, ".DC_Footer.DC_Play_BTN.label") and, when it shows a text, its place "@place <path> text
// <box> own <box> in <place> <box>", in design points with y up in a window `windowHeight` high:
// the box its wrapped lines need, its element's box and the nearest sized element above it.
void WriteUITextPlaces(const Widget& root, int windowHeight, std::ostream& out);

// One text element's line "<name> <text>" (its newlines as spaces) and, when it shows a text, its
// place line.
void WriteUIText(const UIText& text, const std::string& name, int windowHeight, std::ostream& out);

}  // namespace Tavo
