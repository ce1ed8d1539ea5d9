#pragma once

#include <string>

namespace Tavo::DefaultAssets {

// The message center's UI-library scene ".Message_Center" (for a 640 x 960 design): the category
// strip with its button template, the message list's area and row template, the count text,
// CLEAR ALL and the close button. Plain coloured blocks stand for the art.
std::string MakeMessageCenterScene();

} // namespace Tavo::DefaultAssets
