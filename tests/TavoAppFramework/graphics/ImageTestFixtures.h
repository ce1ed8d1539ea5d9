#pragma once

// Picture files made at test time: PNG, JPEG and JPEG-2000 through the
// libraries' own encoders, GIF through a small LZW writer of our own. Nothing
// here is read from elsewhere.

#include <cstdint>
#include <string>
#include <vector>

namespace ImageTestFixtures {

// --- PNG -------------------------------------------------------------------
struct PngSpec {
    int width = 0;
    int height = 0;
    int colorType = 6;      // libpng PNG_COLOR_TYPE_*
    int bitDepth = 8;
    bool interlaced = false;
    // Packed rows as libpng takes them (big-endian 16-bit samples).
    std::vector<std::uint8_t> rows;
    std::vector<std::uint8_t> paletteRgb;   // 3 bytes per entry
    std::vector<std::uint8_t> transparency; // tRNS alphas for palette entries
};
std::string EncodePng(const PngSpec& spec);

// --- JPEG ------------------------------------------------------------------
// 0xAARRGGBB pixels (alpha ignored); grey keeps the blue channel.
std::string EncodeJpeg(const std::vector<std::uint32_t>& pixels, int width, int height, bool grey, int quality);

// --- JPEG-2000 -------------------------------------------------------------
// Lossless code stream (or JP2 file): components[c][y * width + x].
std::string EncodeJ2k(const std::vector<std::vector<std::int32_t>>& components, int width, int height,
                      int precision, bool jp2, bool lastIsAlpha);

// --- GIF -------------------------------------------------------------------
struct GifFrameSpec {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> indices;      // row by row, top first
    std::vector<std::uint32_t> localTable;  // 0xRRGGBB, power-of-two size or empty
    bool interlaced = false;
    int minCodeSize = 0;                    // 0: from the table size
};

struct GifSpec {
    std::string signature = "GIF89a";
    std::vector<std::uint32_t> globalTable;  // 0xRRGGBB
    int transparentIndex = -1;               // graphic control extension when >= 0
    bool transparencyFlag = true;
    bool comments = false;                   // comment and application extensions first
    std::vector<GifFrameSpec> frames;
    // When set, the image data is this raw code sequence (each code in the
    // given width) instead of the LZW of the indices.
    std::vector<int> rawCodes;
    int rawCodeWidth = 0;
};
std::string EncodeGif(const GifSpec& spec);

// Writes bytes to a file (test set-up only).
void WriteBytes(const std::string& path, const std::string& bytes);

}  // namespace ImageTestFixtures
