/*
 * Converts between separate colour components, packed 32-bit values and the table of named
 * colours. Unpacking yields components from 0 to 255, except that a separately given alpha is
 * stored as it comes.
 */
#include "TavoAppFramework/graphics/Color.h"

namespace Tavo {

const Color Color::White(255, 255, 255, 255);
const Color Color::Black(0, 0, 0, 255);

Color Color::FromPacked(std::uint32_t argb) {
    Color c = FromPackedExact(argb);
    // 0x00FF8000 therefore becomes (255, 128, 0, 255). A fully transparent colour has to come
    // through FromPackedExact.
    if (c.mAlpha == 0)
        c.mAlpha = 255;
    return c;
}

Color Color::FromRgbAlpha(std::uint32_t rgb, int alpha) {
    return Color(static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                 static_cast<int>(rgb & 0xFF), alpha);
}

Color Color::FromNamed(int index) {
    switch (index) {
        case Named_Invalid: return Color(2147483647, 2147483647, 2147483647, 255);
        case Named_White: return Color(255, 255, 255);
        case Named_Red: return Color(255, 0, 0);
        case Named_Orange: return Color(255, 173, 0);
        case Named_Yellow: return Color(255, 255, 0);
        case Named_Green: return Color(0, 255, 0);
        case Named_Blue: return Color(0, 0, 255);
        case Named_Purple: return Color(160, 32, 240);
        case Named_Cyan: return Color(0, 255, 255);
        default: return Color(0, 0, 0);
    }
}

Color Color::FromPackedExact(std::uint32_t argb) {
    return Color(static_cast<int>((argb >> 16) & 0xFF), static_cast<int>((argb >> 8) & 0xFF),
                 static_cast<int>(argb & 0xFF), static_cast<int>(argb >> 24));
}

std::uint32_t Color::ToPacked() const {
    // The mask wraps instead of clamping: 300 packs as 44 and -1 as 255. Without it a large or
    // negative component would spill into the neighbouring bytes.
    return (static_cast<std::uint32_t>(mAlpha & 0xFF) << 24) |
           (static_cast<std::uint32_t>(mRed & 0xFF) << 16) |
           (static_cast<std::uint32_t>(mGreen & 0xFF) << 8) |
           static_cast<std::uint32_t>(mBlue & 0xFF);
}

}  // namespace Tavo
