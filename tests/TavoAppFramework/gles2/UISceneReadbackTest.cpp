#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "GLDeviceFixture.h"
#include "TavoAppFramework/gles2/DeviceImage.h"
#include "TavoAppFramework/graphics/Graphics.h"
#include "TavoAppFramework/graphics/SysFont.h"
#include "TavoAppFramework/widgets/UIData.h"
#include "TavoAppFramework/widgets/UIImage.h"
#include "TavoAppFramework/widgets/UISceneBuilder.h"
#include "TavoAppFramework/widgets/UIText.h"
#include "TavoAppFramework/widgets/WidgetManager.h"

namespace UISceneReadbackTesting {

using GLDeviceTesting::ColorNear;

class UISceneReadbackTest : public GLDeviceTesting::GLDeviceTest {};

// A scene of a picture stretched over 40 x 30 pixels at (20, 20) and a yellow label whose
// text box starts at (100, 10) inside an element placed at (200, 40).
const char* const kReadbackScene = R"({"res_640_960": {"Hud": {
    "CHILDREN": {"0": "Badge", "1": "Title"},
    "Badge": {"TYPE": "Image", "BOUNDS": {"x": 20, "y": 20, "w": 40, "h": 30}},
    "Title": {"TYPE": "Text", "BOUNDS": {"x": 200, "y": 40, "w": 300, "h": 60},
              "TEXT": {"TEXT": "HELLO 42", "BOUNDS": {"x": 100, "y": 10, "w": 200, "h": 40},
                       "TINT": {"r": 255, "g": 255, "b": 0, "a": 255}}}
}}})";

TEST_F(UISceneReadbackTest, BuiltSceneDrawsItsPictureAndLabel)
{
    Tavo::LoadUIDataText(kReadbackScene, 640, 960);
    Tavo::UILibSceneBuilder builder(2);
    Tavo::UIBase root;
    root.Resize(0, 0, kWidth, kHeight);
    ASSERT_TRUE(builder.CreateScene("Hud", nullptr, &root));

    auto picture = std::make_shared<Tavo::DeviceImage>();
    ASSERT_TRUE(picture->Create(4, 4));
    for (int i = 0; i < 16; ++i)
        picture->GetPixels()[i] = 0xFFFF0000u;
    picture->PixelsChanged();
    Tavo::UIImage* badge = builder.GetImage(".Badge", &root);
    ASSERT_EQ(badge->name, "Badge");
    badge->mImageComponent.SwitchImage(picture.get());
    Tavo::SysFont font("Sans", 16);
    ASSERT_TRUE(Tavo::SysFont::GetLastError().empty()) << Tavo::SysFont::GetLastError();
    Tavo::UIText* title = builder.GetText(".Title", &root);
    ASSERT_EQ(title->name, "Title");
    title->label.font = &font;

    Tavo::WidgetManager manager;
    manager.SetScreenRects(Tavo::TRect<int>(0, 0, kWidth, kHeight), Tavo::TRect<int>(0, 0, kWidth, kHeight));
    manager.AddWidget(&root);
    mDriver->BeginFrame();
    {
        Tavo::Graphics g(mDriver->GetScreenImage());
        g.SetColor(Tavo::Color(0, 0, 0));
        g.FillRect(0, 0, kWidth, kHeight);
        manager.DrawScreen(&g);
    }
    mDriver->Present();
    manager.RemoveWidget(&root);

    // The picture fills its element's rectangle and nothing beyond it.
    EXPECT_TRUE(ColorNear(Pixel(21, 21), 255, 0, 0));
    EXPECT_TRUE(ColorNear(Pixel(58, 48), 255, 0, 0));
    EXPECT_TRUE(ColorNear(Pixel(62, 35), 0, 0, 0));
    EXPECT_TRUE(ColorNear(Pixel(40, 52), 0, 0, 0));

    // The label's glyphs are yellow and lie in its text box (element origin plus box origin).
    const int boxX = 200 + 100;
    const int boxY = 40 + 10;
    const auto inside = sContext->ReadPixelsRGBA(boxX, boxY, 200, 40);
    int lit = 0;
    for (std::size_t i = 0; i + 3 < inside.size(); i += 4) {
        lit += inside[i] > 128 && inside[i + 1] > 128;
        EXPECT_LE(inside[i + 2], 8);  // yellow: no blue
    }
    EXPECT_GT(lit, 40);
    const auto before = sContext->ReadPixelsRGBA(boxX - 60, boxY, 50, 40);
    int stray = 0;
    for (std::size_t i = 0; i + 3 < before.size(); i += 4)
        stray += before[i] > 32;
    EXPECT_EQ(stray, 0);

    root.RemoveAllWidgets(true, true);
    Tavo::UnloadUIData();
    // The shared glyph sheet was made on this test's driver: let it go while the driver lives.
    Tavo::SysFont::ReleaseSharedFont();
}

}  // namespace UISceneReadbackTesting
