#pragma once

// The pictures a generated layout names: each node's picture properties (an image view's or a
// sprite's "image", a button's plates, a slider's and a switch's parts, a panel's backdrop), the
// sprite frame a reusable layer's placement names, the pictures its timelines switch to, and each
// particle holder's effect file. The build checks every name against the default resources
// (tools/assets/PictureCheck.cpp).

#include <string>
#include <vector>

#include "tools/layouts/LayoutModel.h"

namespace ScreenLayouts {

struct NamedPicture {
    std::string node;
    std::string picture;
    // True for a sprite frame of a sheet, false for a picture file of the bundle.
    bool frame = false;
};

std::vector<NamedPicture> PicturesNamedBy(const Layout& layout);

// One line per picture: "<layout file>\t<node>\t<frame|file>\t<picture>".
std::string PictureListLine(const Layout& layout, const NamedPicture& picture);

} // namespace ScreenLayouts
