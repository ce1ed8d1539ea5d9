#pragma once

#include <cstdint>

namespace Tavo {

struct DesignSize {
    int32_t width = 0;
    int32_t height = 0;
};

// The art's design size for a device width (only the width decides):
// below 640 320x480, below 768 640x960, below 1080 768x1024, below 1536
// 1080x1920, below 2048 1536x2048, else 2048x2732.
DesignSize GetDesignResolution(int32_t deviceWidth);

// 1 below a design width of 480, 3 from 1080 on, else 2.
int32_t GetScreenSizeClass(int32_t designWidth);

} // namespace Tavo
