#pragma once

#include <cstddef>
#include <cstdint>

namespace Tavo {

// A texel as the framework's pixel word (0xAARRGGBB) and as RGBA bytes (red first in memory, as
// the textures keep them): on a little-endian machine the two differ only in red and blue trading
// places, on a big-endian one the word turns by a byte. Every picture the program decodes and
// every texture's first draw passes through here, so each texel is loaded and stored as one word,
// never a byte at a time. `count` texels; the two blocks must not overlap.
void ARGBWordsToRGBABytes(const std::uint32_t* words, std::size_t count, std::uint8_t* rgba);
void RGBABytesToARGBWords(const std::uint8_t* rgba, std::size_t count, std::uint32_t* words);

}  // namespace Tavo
