#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "TavoAppFramework/resources/streams/PvrtcCodec.h"

namespace PvrtcCodecTests {

// Data of `blocks` blocks, each with the same modulation and colour words.
std::vector<uint8_t> UniformBlocks(size_t blocks, uint32_t modulation, uint32_t colours)
{
    std::vector<uint8_t> data(blocks * 8);
    for (size_t b = 0; b < blocks; ++b)
        for (int i = 0; i < 4; ++i) {
            data[b * 8 + i] = static_cast<uint8_t>(modulation >> (8 * i));
            data[b * 8 + 4 + i] = static_cast<uint8_t>(colours >> (8 * i));
        }
    return data;
}

std::array<int, 4> At(const std::vector<uint8_t>& rgba, uint32_t width, uint32_t x, uint32_t y)
{
    const size_t p = (size_t{y} * width + x) * 4;
    return {rgba[p], rgba[p + 1], rgba[p + 2], rgba[p + 3]};
}

// Opaque colour A red (RGB 5-5-4), opaque colour B blue (RGB 5-5-5); the mode bit on top.
constexpr uint32_t kRedAndBlue = (0x8000u | 31u << 10) | (0x8000u | 31u) << 16;

TEST(PvrtcCodec, EachModulationLevelMixesTheBlocksTwoColours)
{
    struct Case {
        const char* what;
        bool twoBits;
        uint32_t modulation;  // the same in every pixel's place
        uint32_t colours;
        std::array<int, 4> expected;
    };
    const uint32_t translucentRed = 7u << 12 | 15u << 8;  // ARGB 3-4-4-3 in colour A
    const Case cases[] = {
        {"level 0: colour A", false, 0x00000000u, kRedAndBlue, {255, 0, 0, 255}},
        {"level 1: 3/8 of B", false, 0x55555555u, kRedAndBlue, {159, 0, 96, 255}},
        {"level 2: 5/8 of B", false, 0xAAAAAAAAu, kRedAndBlue, {96, 0, 159, 255}},
        {"level 3: colour B", false, 0xFFFFFFFFu, kRedAndBlue, {0, 0, 255, 255}},
        {"punch-through level 1: half", false, 0x55555555u, kRedAndBlue | 1u, {128, 0, 128, 255}},
        {"punch-through level 2: transparent", false, 0xAAAAAAAAu, kRedAndBlue | 1u, {128, 0, 128, 0}},
        {"a translucent colour A", false, 0x00000000u, translucentRed | (0x8000u | 31u) << 16, {255, 0, 0, 0xEE}},
        {"2 bits, bit 0: colour A", true, 0x00000000u, kRedAndBlue, {255, 0, 0, 255}},
        {"2 bits, bit 1: colour B", true, 0xFFFFFFFFu, kRedAndBlue, {0, 0, 255, 255}},
    };
    for (const Case& c : cases) {
        const uint32_t width = c.twoBits ? 16 : 8, height = 8;
        const std::vector<uint8_t> data = UniformBlocks(4, c.modulation, c.colours);
        std::vector<uint8_t> rgba;
        std::string error;
        ASSERT_TRUE(Tavo::DecodePvrtc(data.data(), data.size(), width, height, c.twoBits, rgba, &error))
            << c.what << ": " << error;
        ASSERT_EQ(rgba.size(), size_t{width} * height * 4) << c.what;
        for (uint32_t y = 0; y < height; ++y)
            for (uint32_t x = 0; x < width; ++x)
                ASSERT_EQ(At(rgba, width, x, y), c.expected) << c.what << " at " << x << "," << y;
    }
}

// A 16 x 8 image has 4 x 2 blocks; the data holds them with the row's and column's low bits
// interleaved, so the second block in the data is the first of the second row and the third
// the second of the first row. At a block's centre only its own colour counts.
TEST(PvrtcCodec, BlocksAreFoundInInterleavedOrderAndFilteredBetweenCentres)
{
    std::vector<uint8_t> data;
    for (uint32_t k = 0; k < 8; ++k) {
        const uint32_t grey = 4 * k;  // 5-bit grey in both colours
        const uint32_t half = 0x8000u | grey << 10 | grey << 5;
        const std::vector<uint8_t> block = UniformBlocks(1, 0, (half | grey >> 1 << 1) | (half | grey) << 16);
        data.insert(data.end(), block.begin(), block.end());
    }
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(Tavo::DecodePvrtc(data.data(), data.size(), 16, 8, false, rgba));
    const auto red = [&](uint32_t x, uint32_t y) { return At(rgba, 16, x, y)[0]; };
    const auto grey8 = [](uint32_t k) { return static_cast<int>((4 * k) << 3 | (4 * k) >> 2); };
    const struct {
        uint32_t bx, by, index;
    } cases[] = {{0, 0, 0}, {0, 1, 1}, {1, 0, 2}, {1, 1, 3}, {2, 0, 4}, {2, 1, 5}, {3, 0, 6}, {3, 1, 7}};
    for (const auto& c : cases)
        EXPECT_EQ(red(4 * c.bx + 2, 4 * c.by + 2), grey8(c.index)) << c.bx << "," << c.by;
    // Halfway between the centres of the blocks (0, 0) and (1, 0): their mean.
    EXPECT_EQ(red(4, 2), (grey8(0) + grey8(2) + 1) / 2);
}

TEST(PvrtcCodec, SizesAndDataItCannotHoldAreRefused)
{
    const std::vector<uint8_t> plenty(4096, 0);
    const std::vector<uint8_t> interpolated = UniformBlocks(4, 0, kRedAndBlue | 1u);
    struct Case {
        const char* what;
        uint32_t width, height;
        bool twoBits;
        const std::vector<uint8_t>* data;
        size_t size;
    };
    const Case cases[] = {
        {"a side not a power of two", 12, 8, false, &plenty, plenty.size()},
        {"smaller than 2 x 2 blocks", 4, 4, false, &plenty, plenty.size()},
        {"2 bits narrower than 16", 8, 8, true, &plenty, plenty.size()},
        {"a side beyond 8192", 16384, 8, false, &plenty, plenty.size()},
        {"data short of the image", 8, 8, false, &plenty, 31},
        {"2-bit interpolated modulation", 16, 8, true, &interpolated, interpolated.size()},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> rgba(4, 1);
        std::string error;
        EXPECT_FALSE(Tavo::DecodePvrtc(c.data->data(), c.size, c.width, c.height, c.twoBits, rgba, &error)) << c.what;
        EXPECT_TRUE(rgba.empty()) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

}  // namespace PvrtcCodecTests
