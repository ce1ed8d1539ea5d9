// Pixel operations of the application base on 32-bit ARGB memory images.

#include <algorithm>

#include "TavoAppFramework/app/application/TavoAppBase.h"

namespace Tavo {

namespace {

uint32_t TintChannel(uint32_t pixel, int shift, int32_t component, bool wide)
{
    const uint32_t c = (pixel >> shift) & 0xFF;
    uint32_t v;
    if (wide)
        v = std::min<uint32_t>(255, c * static_cast<uint32_t>(component) / 255);
    else
        v = (c * static_cast<uint32_t>(component)) >> 8;
    return v << shift;
}

// Hue (0..255), saturation and lightness back to red, green and blue.
void HslToChannels(int32_t h, int32_t s, int32_t l, int32_t& red, int32_t& green, int32_t& blue)
{
    const int32_t v = (l <= 127) ? l * (s + 255) / 255 : l + s - (l * s) / 255;
    const int32_t m = 2 * l - v;
    const int32_t sector = (6 * h) / 256;
    const int32_t f = 6 * h - 256 * sector;
    const double d = (v - m) * f / 255.0;
    const int32_t up = std::min(255, static_cast<int32_t>(m + d));
    const int32_t down = std::max(0, static_cast<int32_t>(v - d));
    switch (sector) {
    case 0: red = v; green = up; blue = m; break;
    case 1: red = down; green = v; blue = m; break;
    case 2: red = m; green = v; blue = up; break;
    case 3: red = m; green = down; blue = v; break;
    case 4: red = up; green = m; blue = v; break;
    default: red = v; green = m; blue = down; break;
    }
}

uint8_t ClampChannel(int32_t value)
{
    return static_cast<uint8_t>(std::clamp(value, 0, 255));
}

} // namespace

void TavoAppBase::TintImage(IPixelImage* image, const int32_t colour[4])
{
    if (!image)
        return;
    const PixelAccess px = image->GetPixels();
    if (!px.bits && !px.palette)
        return;
    uint32_t* pixels = px.palette ? px.palette : px.bits;
    const std::size_t count = px.palette ? 256u
                                         : static_cast<std::size_t>(std::max(0, px.width)) *
                                               static_cast<std::size_t>(std::max(0, px.height));
    const int32_t r = colour[0], g = colour[1], b = colour[2], a = colour[3];
    const bool wide = r > 255 || g > 255 || b > 255 || a > 255;
    for (std::size_t i = 0; i < count; ++i) {
        const uint32_t p = pixels[i];
        pixels[i] = TintChannel(p, 24, a, wide) | TintChannel(p, 16, r, wide) | TintChannel(p, 8, g, wide) |
                    TintChannel(p, 0, b, wide);
    }
    image->BitsChanged();
}

void TavoAppBase::MirrorImage(IPixelImage* image)
{
    if (!image)
        return;
    const PixelAccess px = image->GetPixels();
    if (!px.bits)
        return;
    if (px.height >= 1 && px.width >= 2) {
        for (int32_t y = 0; y < px.height; ++y) {
            uint32_t* row = px.bits + static_cast<std::size_t>(y) * static_cast<std::size_t>(px.width);
            std::reverse(row, row + px.width);
        }
    }
    image->BitsChanged();
}

uint32_t TavoAppBase::HSLToRGB(int32_t hue, int32_t saturation, int32_t lightness)
{
    int32_t red = 0, green = 0, blue = 0;
    HslToChannels(hue, saturation, lightness, red, green, blue);
    return 0xFF000000u | (uint32_t{ClampChannel(red)} << 16) | (uint32_t{ClampChannel(green)} << 8) |
           ClampChannel(blue);
}

void TavoAppBase::RotateImageHue(IPixelImage* image, int32_t amount)
{
    if (!image)
        return;
    const PixelAccess px = image->GetPixels();
    if (!px.bits)
        return;
    if (amount < 0)
        amount += 256 * ((-amount + 255) / 256);
    // Amounts of a full turn or more wrap, so every hue stays in 0..255.
    amount %= 256;
    const std::size_t count = static_cast<std::size_t>(std::max(0, px.width)) *
                              static_cast<std::size_t>(std::max(0, px.height));
    for (std::size_t i = 0; i < count; ++i) {
        const uint32_t p = px.bits[i];
        const int32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        const int32_t max = std::max({r, g, b}), min = std::min({r, g, b});
        const int32_t sum = max + min, delta = max - min;
        int32_t hue = 0, saturation = 0;
        if (delta != 0) {
            saturation = (delta * 256) / (sum < 258 ? sum : 512 - sum);
            int32_t hue1536;
            if (r >= g && r >= b)
                hue1536 = (g == min) ? 1280 + (max - b) * 256 / delta : 256 - (max - g) * 256 / delta;
            else if (g >= b)
                hue1536 = (b != min) ? 768 - (g - b) * 256 / delta : 256 + (g - r) * 256 / delta;
            else
                hue1536 = (r > std::min(g, b)) ? 1280 - (max - r) * 256 / delta : 768 + (max - g) * 256 / delta;
            hue = hue1536 / 6;
        }
        const int32_t lightness = sum / 2;
        hue += amount;
        if (hue > 255)
            hue -= 256;
        int32_t red = 0, green = 0, blue = 0;
        HslToChannels(hue, std::min(saturation, 255), lightness, red, green, blue);
        px.bits[i] = (p & 0xFF000000u) | (uint32_t{ClampChannel(red)} << 16) |
                     (uint32_t{ClampChannel(green)} << 8) | ClampChannel(blue);
    }
    image->BitsChanged();
}

} // namespace Tavo
