#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GLDeviceFixture.h"
#include "TavoAppFramework/app/AppSeams.h"
#include "TavoAppFramework/gles2/DeviceImage.h"
#include "TavoAppFramework/graphics/Graphics.h"
#include "TavoAppFramework/graphics/SysFont.h"
#include "TavoAppFramework/widgets/MultilineEditWidget.h"
#include "TavoAppFramework/widgets/UIData.h"
#include "TavoAppFramework/widgets/UIImage.h"
#include "TavoAppFramework/widgets/UISceneBuilder.h"
#include "TavoAppFramework/widgets/UIText.h"
#include "TavoAppFramework/widgets/WidgetManager.h"
#include "platform/linux/shell/LinuxShell.h"
#include "platform/linux/shell/LinuxWidgetServices.h"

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

// The window as the desktop shell sees it: text input switched on and off, clipboard text.
class UISceneTextWindow : public Tavo::ILinuxView {
public:
    std::vector<std::string> log;
    bool typing = false;
    bool MakeCurrent() override { return true; }
    void GetPixelSize(int32_t& width, int32_t& height) override { width = 1136; height = 640; }
    std::unique_ptr<Tavo::IGraphicsDriver> CreateGraphicsDriver() override { return nullptr; }
    void SetClipboardText(const std::string& text) override { log.push_back("clipboard " + text); }
    void StartTextInput() override { typing = true; log.push_back("text input on"); }
    void StopTextInput() override { typing = false; log.push_back("text input off"); }
    bool IsTextInputActive() override { return typing; }
};

Tavo::UIBase* UISceneCreateField(const std::string& type, Tavo::UIController*)
{
    return type == "TaggableMultilineEditWidget" ? new Tavo::TaggableMultilineEditWidget() : nullptr;
}

// A note field of a built scene, on the desktop shell: focusing it turns the window's text
// input on, Return turns it off, and the window closing its input ends the edit.
TEST(UISceneDesktopInputTest, FieldsOfABuiltSceneTypeThroughTheWindow)
{
    Tavo::LoadUIDataText(R"({"res_640_960": {"Note": {"TYPE": "TaggableMultilineEditWidget",
        "BOUNDS": {"x": 0, "y": 0, "w": 200, "h": 60}}}})", 640, 960);
    Tavo::UILibSceneBuilder builder(2);
    builder.SetCreateCallback(&UISceneCreateField);
    Tavo::UIBase root;
    ASSERT_TRUE(builder.CreateScene("Note", nullptr, &root));
    ASSERT_EQ(root.GetChildren().size(), 1u);
    auto* field = dynamic_cast<Tavo::TaggableMultilineEditWidget*>(root.GetChildren().front());
    ASSERT_NE(field, nullptr);

    char program[] = "tavo_game";
    char* argv[] = {program, nullptr};
    Tavo::LinuxShell shell(1, argv);
    UISceneTextWindow window;
    shell.SetView(&window);
    Tavo::LinuxWidgetServices services(shell);
    Tavo::WidgetManager manager(&services);
    manager.AddWidget(&root);
    EXPECT_EQ(services.GetScreenPixelSize(), (Tavo::WidgetPoint{1136, 640}));

    manager.SetFocus(field);
    EXPECT_TRUE(services.IsTextFieldActive());
    field->KeyDown(13);
    EXPECT_FALSE(field->mHasFocus);
    manager.SetFocus(field);
    window.typing = false;  // the window took its text input away
    field->Update();
    EXPECT_FALSE(field->mHasFocus);
    services.CopyToPasteboard(L"caf\u00e9 \u20ac");
    EXPECT_TRUE(services.GetPasteboard().empty());  // outside text never comes back in
    EXPECT_EQ(window.log, (std::vector<std::string>{"text input on", "text input off", "text input on",
                                                    "text input off", "clipboard caf\xc3\xa9 \xe2\x82\xac"}));
    manager.RemoveWidget(&root);
    root.RemoveAllWidgets(true, true);
    Tavo::UnloadUIData();
}

}  // namespace UISceneReadbackTesting
