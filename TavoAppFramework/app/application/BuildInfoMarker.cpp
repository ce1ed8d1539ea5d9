/*
 * Splits a fixed-width build marker into a number and a date.
 */
#include "TavoAppFramework/app/application/BuildInfoMarker.h"

#include <cstdlib>

namespace Tavo {

BuildInfo ReadBuildInfoMarker(const char* marker)
{
    BuildInfo info;
    // The extra zero byte ends the text for atoi even when all eight digits are filled.
    char digits[kBuildNumberDigits + 1] = {};
    std::size_t i = 0;
    for (; i < kBuildNumberDigits && marker[i]; ++i)
        digits[i] = marker[i];
    info.number = std::atoi(digits);
    if (info.number == 0 || i < kBuildNumberDigits)
        return info;
    for (std::size_t k = kBuildNumberDigits; k < kBuildInfoMarkerSize && marker[k]; ++k)
        info.date += marker[k];
    return info;
}

}  // namespace Tavo
