#pragma once

// The game program the shell tests start, and a reader of the screenshots it writes.

#include <png.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace TavoProgramTest {

#ifdef TAVO_GAME_PROGRAM
inline const char* const kGameProgram = TAVO_GAME_PROGRAM;
#else
inline const char* const kGameProgram = "../platform/linux/tavo_game";
#endif

// An RGBA picture read from a PNG file.
struct Screenshot {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    // The pixel at (x, y) as 0xRRGGBB.
    uint32_t At(int x, int y) const
    {
        const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
        return static_cast<uint32_t>(rgba[i]) << 16 | static_cast<uint32_t>(rgba[i + 1]) << 8 | rgba[i + 2];
    }
};

// Two 0xRRGGBB colours that differ by at most `tolerance` in each channel.
inline bool NearColour(uint32_t a, uint32_t b, int tolerance = 8)
{
    for (int shift : {16, 8, 0}) {
        const int difference = static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF);
        if (difference > tolerance || difference < -tolerance) return false;
    }
    return true;
}

inline bool ReadScreenshot(const std::string& path, Screenshot& out)
{
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    image.format = PNG_FORMAT_RGBA;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgba.resize(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr) != 0;
}

}  // namespace TavoProgramTest
