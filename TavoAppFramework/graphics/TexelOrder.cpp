/*
 * Converts pixel words to RGBA bytes and back, with the branch for the machine's byte order picked
 * at compile time.
 */
#include "TavoAppFramework/graphics/TexelOrder.h"

#include <bit>
#include <cstring>

namespace Tavo {

namespace {

// Little-endian: the same swap in both directions.
constexpr std::uint32_t SwapRedAndBlue(std::uint32_t texel)
{
    // Alpha and green stay in place: 0x80112233 becomes 0x80332211, which a little-endian machine
    // stores as the bytes 11 22 33 80.
    return (texel & 0xFF00FF00u) | (texel & 0xFFu) << 16 | (texel >> 16 & 0xFFu);
}

}  // namespace

void ARGBWordsToRGBABytes(const std::uint32_t* words, std::size_t count, std::uint8_t* rgba)
{
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t word = words[i];
        std::uint32_t texel;
        if constexpr (std::endian::native == std::endian::little)
            texel = SwapRedAndBlue(word);
        else
            texel = word << 8 | word >> 24;
        // The copy works at any alignment of the byte pointer, where a cast to a word pointer
        // would not.
        std::memcpy(rgba + 4 * i, &texel, 4);
    }
}

void RGBABytesToARGBWords(const std::uint8_t* rgba, std::size_t count, std::uint32_t* words)
{
    for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t texel;
        std::memcpy(&texel, rgba + 4 * i, 4);
        if constexpr (std::endian::native == std::endian::little)
            words[i] = SwapRedAndBlue(texel);
        else
            words[i] = texel >> 8 | texel << 24;
    }
}

}  // namespace Tavo
