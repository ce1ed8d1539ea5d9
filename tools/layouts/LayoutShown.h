#pragma once

// The build's checks that every node of a generated layout that is meant to be seen shows
// something, and that no control lies under another where a player would tap it.
//
// A node meant to be seen (an image view, a sprite, a loading bar, a check box, a button, a
// particle holder) must name what it draws: a picture or frame, an effect, a drawn part, and a
// size where it has one; a button a look for when it is disabled too. A node whose content its
// screen puts in at run time says what does (LayoutNode::FilledAtRunTime).
//
// A touch-enabled node must not lie over another touch-enabled node (neither holding the other)
// in a state where both are shown: the state a layout without animations is placed in, or any
// frame of one of its animations. A node that covers others on purpose, such as a modal scrim,
// says why (LayoutNode::CoversOnPurpose).

#include <string>
#include <vector>

#include "tools/layouts/LayoutModel.h"

namespace ScreenLayouts {

// One line per node meant to be seen that draws nothing: "<file>: <node path> (<type>) <why>".
std::vector<std::string> NodesThatDrawNothing(const Layout& layout);

// One line per pair: "<file>: <upper node path> covers <lower node path> in <state>".
std::vector<std::string> ControlsCoveringControls(const Layout& layout);

}  // namespace ScreenLayouts
