#pragma once

// Pictures for the drawn board made at test time: every gem colour a solid strip of four cells in
// the board's colour table, a selection frame, a hypercube strip and a sparkle, all procedural.

#include <cstdint>
#include <memory>
#include <string>

#include "TavoAppFramework/gles2/DeviceImage.h"
#include "game/ingame/base/BoardArt.h"

namespace BoardViewTest {

// The board's gem colours by colour 1 to 7 (red, orange, yellow, green, blue, purple, white).
constexpr int kGemRgb[8][3] = {{0, 0, 0},     {255, 0, 0},   {255, 128, 0}, {255, 255, 0},
                               {0, 255, 0},   {0, 128, 255}, {255, 0, 255}, {255, 255, 255}};

inline uint32_t Argb(int r, int g, int b, int a = 255) {
    return (static_cast<uint32_t>(a) << 24) | (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) |
           static_cast<uint32_t>(b);
}

// A width x height picture split into columns cells, painted by paint(x, y) -> ARGB.
template <typename Paint>
std::shared_ptr<Tavo::DeviceImage> MakePicture(int width, int height, int columns, Paint paint) {
    auto image = std::make_shared<Tavo::DeviceImage>();
    if (!image->Create(width, height)) return nullptr;
    uint32_t* pixels = image->GetPixels();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) pixels[y * width + x] = paint(x, y);
    image->mNumCols = columns;
    image->PixelsChanged();
    return image;
}

// Every picture the board draws, by its resource name.
inline void AddBoardPictures(Tavo::OwnedImageSource& source) {
    for (int colour = 1; colour <= 7; ++colour) {
        const auto& rgb = kGemRgb[colour];
        // Four cells whose centres are the colour; the rim darkens a little from cell to cell so a
        // selected gem's animation shows in the picture.
        source.Add(Tavo::BoardArt::kStripNames[static_cast<size_t>(colour - 1)],
                   MakePicture(64, 16, 4, [&](int x, int y) {
                       const bool rim = x % 16 < 2 || y < 2 || y > 13;
                       const int dim = rim ? 40 * (x / 16 + 1) : 0;
                       return Argb(std::max(0, rgb[0] - dim), std::max(0, rgb[1] - dim), std::max(0, rgb[2] - dim));
                   }));
    }
    source.Add(Tavo::BoardArt::kSelection, MakePicture(16, 16, 1, [](int x, int y) {
                   const bool edge = x < 2 || y < 2 || x > 13 || y > 13;
                   return edge ? Argb(255, 255, 255) : Argb(0, 0, 0, 0);
               }));
    source.Add(Tavo::BoardArt::kHypercubeStrip,
               MakePicture(40, 20, 2, [](int x, int) { return x < 20 ? Argb(200, 200, 255) : Argb(120, 120, 200); }));
    source.Add(Tavo::BoardArt::kSparkle, MakePicture(8, 8, 1, [](int x, int y) {
                   return (x - 4) * (x - 4) + (y - 4) * (y - 4) < 9 ? Argb(255, 255, 255) : Argb(0, 0, 0, 0);
               }));
}

}  // namespace BoardViewTest
