// A texel between the framework's pixel word and RGBA bytes: red and blue trade places, green and
// alpha stay, and the two directions undo each other.
#include "TavoAppFramework/graphics/TexelOrder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

TEST(TexelOrderTest, WordsAndRGBABytesAreTheSameTexels)
{
    const std::vector<std::uint32_t> words = {0xFF102030u, 0x80405060u, 0x00FFFFFFu, 0xFFFF0000u, 0x7F00FF00u};
    const std::vector<std::uint8_t> rgba = {0x10, 0x20, 0x30, 0xFF, 0x40, 0x50, 0x60, 0x80, 0xFF, 0xFF,
                                            0xFF, 0x00, 0xFF, 0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0x7F};
    std::vector<std::uint8_t> bytes(rgba.size());
    Tavo::ARGBWordsToRGBABytes(words.data(), words.size(), bytes.data());
    EXPECT_EQ(bytes, rgba);
    std::vector<std::uint32_t> back(words.size());
    Tavo::RGBABytesToARGBWords(rgba.data(), words.size(), back.data());
    EXPECT_EQ(back, words);
}

}  // namespace
