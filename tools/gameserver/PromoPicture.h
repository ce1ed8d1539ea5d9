#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace TavoServer {

// What the server draws for a feature promotion: a title, a few lines below it and a ground colour.
struct PromoPictureText {
    std::string title;
    std::vector<std::string> lines;
    uint32_t colour = 0x2A6FB8;  // 0xRRGGBB
};

// The promotion's picture at the size the game's popup shows it (480 x 600), its texts set in the
// system's bold sans font; empty when the font cannot be read or a text does not fit.
std::string PromoPicturePng(const PromoPictureText& text);

// The font the pictures' texts are set in.
std::string PromoPictureFontPath();

inline constexpr int kPromoPictureWidth = 480;
inline constexpr int kPromoPictureHeight = 600;

}  // namespace TavoServer
