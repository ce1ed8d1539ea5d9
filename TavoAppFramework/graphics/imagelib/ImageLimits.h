#pragma once

// The one bound on picture sizes, shared by the decoders and memory images:
// width and height each at most kMaxImageDimension and their product, taken
// in 64 bits, at most kMaxImagePixels (4096 x 4096, above the largest texture
// the devices take). Sizes read from files are checked against it before
// anything is allocated.

#include <cstdint>

namespace Tavo {

constexpr std::int32_t kMaxImageDimension = 16384;
constexpr std::int64_t kMaxImagePixels = std::int64_t{16} * 1024 * 1024;

constexpr bool IsAcceptableImageSize(std::int64_t width, std::int64_t height)
{
    return width >= 0 && height >= 0 && width <= kMaxImageDimension && height <= kMaxImageDimension &&
           width * height <= kMaxImagePixels;
}

}  // namespace Tavo
