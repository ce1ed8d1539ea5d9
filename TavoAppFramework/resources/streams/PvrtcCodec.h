#pragma once

// PVRTC (version 1) texture data: 64-bit blocks, each of 4 x 4 pixels at 4 bits per pixel or
// 8 x 4 at 2, laid out in Morton order (the bits of the block's row and column interleaved, the
// row's lowest). A block holds two colours, each spread over the neighbouring blocks by bilinear
// filtering, and a modulation value per pixel that mixes the two.
//
// Where the GL has no PVRTC support the resource-stream driver decodes such textures here; the
// bundle writer encodes them for the tests and tools.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Tavo {

// The longest side an image may have, as a texture's may (the block index then stays within 32
// bits): the decoder refuses a larger one.
constexpr uint32_t kPvrtcMaxSide = 8192;

// The bytes a PVRTC image of that size takes: a whole number of blocks, at least 2 x 2 of them.
std::size_t PvrtcDataSize(uint32_t width, uint32_t height, bool twoBitsPerPixel);

// Decodes width x height pixels into RGBA bytes (rows top to bottom). False, with the reason, when
// the size is not a power of two on each side (from 8 at 4 bits per pixel, 16 x 8 at 2), the data
// is shorter than the image takes, or a 2-bit image holds blocks of the interpolated modulation
// mode, which is not decoded here (their pixels are refused rather than guessed).
bool DecodePvrtc(const uint8_t* data, std::size_t size, uint32_t width, uint32_t height, bool twoBitsPerPixel,
                 std::vector<uint8_t>& rgba, std::string* error = nullptr);

// Encodes 0xAARRGGBB pixels (rows top to bottom, stride = width); false for a size DecodePvrtc
// refuses. Each block's two colours bound its pixels' colours; each pixel's modulation is the one
// of its block's levels nearest the pixel, against the filtered colours the decoder will see. The
// 2-bit form uses the direct modulation mode only.
bool EncodePvrtc(const std::vector<uint32_t>& pixels, uint32_t width, uint32_t height, bool twoBitsPerPixel,
                 std::vector<uint8_t>& out);

}  // namespace Tavo
