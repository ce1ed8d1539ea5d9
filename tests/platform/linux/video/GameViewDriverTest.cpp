#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/gles2/RenderEffectFile.h"
#include "TavoAppFramework/gles2/iPhoneOSGL20RenderEffect.h"
#include "TavoAppFramework/gles2/iPhoneOSRenderDeviceES20.h"
#include "TavoAppFramework/graphics/RenderEffectDefinition.h"
#include "platform/linux/video/EglContext.h"
#include "platform/linux/video/GameView.h"

namespace {

// The graphics driver the program's view hands the app driver, over a headless view.
class GameViewDriverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        mView = Tavo::GameView::CreateHeadless(64, 64, &error);
        ASSERT_NE(mView, nullptr) << error;
        mDriver = mView->CreateGraphicsDriver();
        mDevice = mView->GetRenderDevice();
        ASSERT_NE(mDevice, nullptr) << mView->GetRenderDeviceError();
    }

    std::vector<std::uint8_t> Pixel(int x, int y) { return mView->GetContext()->ReadPixelsRGBA(x, y, 1, 1); }

    std::unique_ptr<Tavo::GameView> mView;
    std::unique_ptr<Tavo::IGraphicsDriver> mDriver;
    Tavo::iPhoneOSRenderDeviceES20* mDevice = nullptr;
};

TEST_F(GameViewDriverTest, FocusComingBackRebuildsTheDevicesRenderEffects)
{
    Tavo::RenderEffectFile::Pass pass;
    pass.mHasFragmentShader = true;
    pass.mFragmentSource = "precision mediump float;\nvoid main() { gl_FragColor = vec4(0.0, 1.0, 0.0, 1.0); }\n";
    std::vector<Tavo::RenderEffectFile::Technique> techniques(1);
    techniques[0].mName = "Default";
    techniques[0].mPasses = {pass};
    const std::vector<std::uint8_t> bytes = Tavo::RenderEffectFile::Write(techniques);
    Tavo::RenderEffectDefinition definition;
    definition.SetData(bytes.size(), bytes.data(), "", "vexfx");

    Tavo::iPhoneOSGL20RenderEffect* effect = mDevice->GetRenderEffect(&definition);
    ASSERT_NE(effect, nullptr);
    ASSERT_NE(effect->GetPassPrograms(0), nullptr);
    const std::uint32_t before = effect->GetPassPrograms(0)->mFloatProgram;

    mDriver->OnFocusLost();
    EXPECT_EQ(mDevice->GetRenderEffect(&definition), effect) << "kept while away";
    mDriver->OnFocusGained();
    const Tavo::GL20ProgramPair* after = effect->GetPassPrograms(0);
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after->mFloatProgram, before) << "the effect's programs are compiled again";
    EXPECT_TRUE(glIsProgram(after->mFloatProgram));
    EXPECT_EQ(effect->GetCurrentTechnique(), "Default");
    EXPECT_NE(mDevice->GetRenderEffect(&definition), effect) << "the device's cache starts again";
}

TEST_F(GameViewDriverTest, AnOrientationSwitchKeepsTheScreenImageAndSelectsTheScreenAfresh)
{
    mDriver->BeginFrame();
    Tavo::DeviceImage* screen = mDevice->GetScreenImage();
    ASSERT_NE(screen, nullptr);
    mDevice->FillRect(Tavo::Rect(0, 0, 64, 64), Tavo::Color(255, 0, 0), 0);
    mDevice->Flush(Tavo::RenderDevice3D::kFlushEndScene);
    ASSERT_EQ(Pixel(10, 10), (std::vector<std::uint8_t>{255, 0, 0, 255}));

    mDriver->ApplyOrientation(2);
    EXPECT_EQ(mDevice->GetScreenImage(), screen) << "same display size: the image is kept";
    EXPECT_EQ(Pixel(10, 10), (std::vector<std::uint8_t>{0, 0, 0, 255})) << "the screen target is cleared";
    // Drawing goes on into the screen as before.
    mDevice->FillRect(Tavo::Rect(0, 0, 32, 32), Tavo::Color(0, 0, 255), 0);
    mDevice->Flush(Tavo::RenderDevice3D::kFlushEndScene);
    EXPECT_EQ(Pixel(10, 10), (std::vector<std::uint8_t>{0, 0, 255, 255}));
}

}  // namespace
