#pragma once

// The picture check's sample of pictures named in code: two drawn, two not, one it cannot resolve.
namespace PictureCheckSample {
constexpr const char* kDrawn = "Common/HUD_Coin_Icon.png";
constexpr const char* kDrawnEnd = "_Menu/Boost_Icon.png";
constexpr const char* kUndrawn = "Common/Undrawn_Code_Picture.png";
constexpr const char* kUndrawnEnd = "_Menu/Undrawn_Look.png";
constexpr const char* kSuffix = "_2x.png";
} // namespace PictureCheckSample
