/*
 * Maps widths to fixed results through ascending limits, where the first limit above the width
 * wins: 750 gives 640x960, and that design width of 640 is class 2.
 */
#include "app/application/parts/DesignResolution.h"

namespace Tavo {

DesignSize GetDesignResolution(int32_t deviceWidth)
{
    if (deviceWidth < 640)
        return {320, 480};
    if (deviceWidth < 768)
        return {640, 960};
    if (deviceWidth < 1080)
        return {768, 1024};
    if (deviceWidth < 1536)
        return {1080, 1920};
    if (deviceWidth < 2048)
        return {1536, 2048};
    return {2048, 2732};
}

int32_t GetScreenSizeClass(int32_t designWidth)
{
    if (designWidth < 480)
        return 1;
    return designWidth >= 1080 ? 3 : 2;
}

} // namespace Tavo
