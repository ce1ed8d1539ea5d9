#include <memory>
#include <vector>

#include "GLDeviceFixture.h"
#include "TavoAppFramework/graphics/Graphics.h"
#include "TavoAppFramework/graphics/ImageFont.h"
#include "TavoAppFramework/graphics/MemoryImage.h"

namespace {

using GLDeviceTesting::ColorNear;
using Tavo::Color;

class ImageFontGLTest : public GLDeviceTesting::GLDeviceTest {};

// A run between two '#' is drawn at 0.6 of its size, 10 pixels up, and advances by 0.6 of each
// glyph: its glyphs must be drawn small, not at full size over each other.
TEST_F(ImageFontGLTest, ASmallRunIsDrawnAtItsSmallSize)
{
    // One 10 x 10 glyph 'A', solid white, on a 20 x 10 sheet.
    std::vector<std::uint32_t> pixels(20 * 10, 0x00FFFFFFu);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            pixels[static_cast<std::size_t>(y) * 20 + x] = 0xFFFFFFFFu;
    auto sheet = std::make_shared<Tavo::MemoryImage>();
    ASSERT_TRUE(sheet->SetPixels(pixels.data(), 20, 10, true));
    Tavo::ImageFont font(sheet);
    Tavo::FontCharInfo* a = font.GetFontData()->mFontLayerList.front().mCharData.Get(L'A', true);
    a->mRectWidth = 10;
    a->mRectHeight = 10;
    a->mWidth = 10;

    mDriver->BeginFrame();
    {
        Tavo::Graphics g(mDriver->GetScreenImage());
        g.SetColor(Color(0, 0, 0));
        g.FillRect(0, 0, 100, 60);
        g.SetFont(&font);
        g.SetColor(Color(255, 255, 255));
        // Full size at x 10 (rows 30-39 for the baseline 40), then the small run at x 20:
        // the glyph 6 x 6 from row 20 (30 less 10), the next one 6 pixels on.
        g.DrawString(L"A#AA#", 10, 40);
    }
    mDriver->Present();
    EXPECT_TRUE(ColorNear(Pixel(15, 35), 255, 255, 255));
    EXPECT_TRUE(ColorNear(Pixel(22, 22), 255, 255, 255));
    EXPECT_TRUE(ColorNear(Pixel(28, 22), 255, 255, 255));
    // Nothing at full size: below the small glyphs' six rows and right of the second one.
    EXPECT_TRUE(ColorNear(Pixel(22, 28), 0, 0, 0));
    EXPECT_TRUE(ColorNear(Pixel(35, 22), 0, 0, 0));
}

}  // namespace
