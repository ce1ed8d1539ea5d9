#pragma once

#include <cstdint>

namespace Tavo {

// A colour as four signed components. Components are not clamped on storage: drawing code
// clamps where it needs to. Packed form is 0xAARRGGBB.
struct Color {
    std::int32_t mRed = 0;
    std::int32_t mGreen = 0;
    std::int32_t mBlue = 0;
    std::int32_t mAlpha = 255;

    // Named colours for Color(NamedColor) and the text colour escapes.
    enum NamedColor : int {
        Named_Invalid = -1,  // 2147483647 in red, green and blue
        Named_Black = 0,
        Named_White = 1,
        Named_Red = 2,
        Named_Orange = 3,
        Named_Yellow = 4,
        Named_Green = 5,
        Named_Blue = 6,
        Named_Purple = 7,
        Named_Cyan = 8,
    };

    constexpr Color() = default;
    constexpr Color(int r, int g, int b) : mRed(r), mGreen(g), mBlue(b), mAlpha(255) {}
    constexpr Color(int r, int g, int b, int a) : mRed(r), mGreen(g), mBlue(b), mAlpha(a) {}
    // From 0xAARRGGBB; an alpha byte of 0 is taken as opaque (255), so 0xRRGGBB literals work.
    static Color FromPacked(std::uint32_t argb);
    // From 0xRRGGBB (the top byte is ignored) and a separate alpha.
    static Color FromRgbAlpha(std::uint32_t rgb, int alpha);
    // A named colour; an index outside the table gives black.
    static Color FromNamed(int index);
    // From 0xAARRGGBB taking the alpha byte unchanged (0 stays 0), unlike FromPacked.
    static Color FromPackedExact(std::uint32_t argb);

    // alpha << 24 | red << 16 | green << 8 | blue, each component cut to its low byte.
    std::uint32_t ToPacked() const;

    static const Color White;
    static const Color Black;

    friend bool operator==(const Color& a, const Color& b) {
        return a.mRed == b.mRed && a.mGreen == b.mGreen && a.mBlue == b.mBlue &&
               a.mAlpha == b.mAlpha;
    }
    friend bool operator!=(const Color& a, const Color& b) { return !(a == b); }
};

}  // namespace Tavo
