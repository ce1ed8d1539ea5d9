#pragma once

#include <string>

#include "tools/assets/scenes/SceneNode.h"

namespace Tavo::DefaultAssets {

// The message center's UI-library scene ".Message_Center" (for a 640 x 960 design): the category
// strip with its button template, the message list's area and row template, the count text,
// CLEAR ALL and the close button, their captions centred on their plates. Plain coloured blocks
// stand for the plates, the rows' marks and the strip's arrows.
std::string MakeMessageCenterScene();
SceneNode MessageCenterSceneElements();

} // namespace Tavo::DefaultAssets
