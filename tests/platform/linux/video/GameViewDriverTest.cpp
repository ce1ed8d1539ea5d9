/*
 * Drives the graphics driver of a headless 64 by 64 game view and checks the outcome in pixels
 * read back, shader program numbers and the view's frame counters. The driver and the render
 * device both come from the one view, so a step taken on the driver or the view shows up on the
 * device. The last test runs BeginFrame and Present in pairs and tells each frame's kind from how
 * the counters moved.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <GLES2/gl2.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/gles2/RenderEffectFile.h"
#include "TavoAppFramework/gles2/iPhoneOSGL20RenderEffect.h"
#include "TavoAppFramework/gles2/iPhoneOSRenderDeviceES20.h"
#include "TavoAppFramework/graphics/MemoryImage.h"
#include "TavoAppFramework/graphics/RenderEffectDefinition.h"
#include "platform/linux/video/EglContext.h"
#include "platform/linux/video/GameView.h"

namespace {

// The graphics driver the program's view hands the app driver, over a headless view.
class GameViewDriverTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so the tests use mDevice without
    // checking it.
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

    // Declared before the driver so that it is destroyed after it; mDevice is only borrowed from
    // the view.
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
    // Copied as a number, because regaining focus may replace what GetPassPrograms points to; it
    // is asked for again below.
    const std::uint32_t before = effect->GetPassPrograms(0)->mFloatProgram;

    mDriver->OnFocusLost();
    EXPECT_EQ(mDevice->GetRenderEffect(&definition), effect) << "kept while away";
    mDriver->OnFocusGained();
    const Tavo::GL20ProgramPair* after = effect->GetPassPrograms(0);
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after->mFloatProgram, before) << "the effect's programs are compiled again";
    EXPECT_TRUE(glIsProgram(after->mFloatProgram));
    EXPECT_EQ(effect->GetCurrentTechnique(), "Default");
    // The old effect stays usable for whoever holds it, but the same definition now gets a new
    // object.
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
    // Nothing is drawn or flushed since the switch, so the black comes from ApplyOrientation
    // itself.
    EXPECT_EQ(Pixel(10, 10), (std::vector<std::uint8_t>{0, 0, 0, 255})) << "the screen target is cleared";
    // Drawing goes on into the screen as before.
    mDevice->FillRect(Tavo::Rect(0, 0, 32, 32), Tavo::Color(0, 0, 255), 0);
    mDevice->Flush(Tavo::RenderDevice3D::kFlushEndScene);
    EXPECT_EQ(Pixel(10, 10), (std::vector<std::uint8_t>{0, 0, 255, 255}));
}

// Which frames a scripted run leaves out go as a warm pass: one left out once pictures were made
// since the last (a screen came up) or once one was asked for, at most every eight frames; never
// a frame drawn for a picture or for a player, and the pictures it did not warm wait for the next
// frame left out.
TEST_F(GameViewDriverTest, AFrameLeftOutIsAWarmPassOnceNewPicturesWereMadeAndNotMoreOftenThanEveryEighthFrame)
{
    // Keeps the pictures alive to the end of the test, since PrepareImage gets a bare pointer.
    std::vector<std::unique_ptr<Tavo::MemoryImage>> pictures;
    const auto makePicture = [&] {
        auto picture = std::make_unique<Tavo::MemoryImage>();
        const std::vector<std::uint32_t> pixels(16 * 16, 0xFF20C040u);
        // A failed ASSERT leaves just this lambda, not the test.
        ASSERT_TRUE(picture->SetPixels(pixels.data(), 16, 16, true));
        ASSERT_TRUE(mDevice->PrepareImage(picture.get()));
        pictures.push_back(std::move(picture));
    };
    // Each frame: 'w' a warm pass, '.' left out, 'D' drawn.
    const auto frames = [&](int count) {
        std::string kinds;
        for (int i = 0; i < count; ++i) {
            // The totals carry on from earlier calls, so a frame's kind is read from the change
            // across it: drawn is looked at first, then warm, and otherwise the frame was left
            // out.
            const uint64_t drawn = mView->GetFramesDrawn(), warm = mView->GetWarmPasses();
            mView->BeginFrame();
            const bool warmNow = mDevice->IsWarmPass();
            mView->Present();
            const bool warmCounted = mView->GetWarmPasses() != warm;
            EXPECT_EQ(warmNow, warmCounted) << "frame " << i;
            kinds += mView->GetFramesDrawn() != drawn ? 'D' : warmNow ? 'w' : '.';
        }
        return kinds;
    };
    mView->SetDrawOnlyLookedAtFrames(true);
    frames(9);  // what the device made as it started
    EXPECT_EQ(frames(3), "...") << "nothing new: nothing to warm";
    makePicture();
    EXPECT_EQ(frames(3), "w..");
    makePicture();
    // Two frames were left out after the w above and six more are here, which makes the eight that
    // must pass before the next.
    EXPECT_EQ(frames(9), "......w..") << "eight frames after the last warm pass";
    // Two left out after the last w and these six make eight, so the pass comes on the frame after
    // them: new pictures neither hurry it nor put it off.
    for (int i = 0; i < 6; ++i) {
        makePicture();
        EXPECT_EQ(frames(1), ".") << "a screen that keeps making pictures";
    }
    EXPECT_EQ(frames(2), "w.");
    // Uses up the wait, so a warm pass would be due on the next frame if it were left out. That it
    // is drawn instead shows the screenshot goes first.
    frames(8);
    makePicture();
    const std::string shot =
        (std::filesystem::temp_directory_path() / ("gameview-warm-shot-" + std::to_string(::getpid()) + ".png"))
            .string();
    mView->RequestScreenshot(shot);
    EXPECT_EQ(frames(1), "D") << "a frame someone looks at is drawn";
    EXPECT_TRUE(mView->ScreenshotTaken()) << mView->GetScreenshotError();
    std::filesystem::remove(shot);
    mView->SetFinishFrames(true);
    EXPECT_EQ(frames(1), "D") << "a frame timed on the GPU is drawn";
    mView->SetFinishFrames(false);
    EXPECT_EQ(frames(2), "w.") << "the pictures those frames made wait for the next frame left out";
    frames(8);
    mDevice->AskWarmPass();
    EXPECT_EQ(frames(3), "w..") << "asked for, with no picture made (a screen whose pictures were made before it came)";
    mDevice->AskWarmPass();
    EXPECT_EQ(frames(9), "......w..") << "asked for, no sooner than eight frames after the last";
    // Unlike the mark that pictures were made, a request is dropped by a drawn frame. The nine
    // frames after it outlast the wait of eight, so a request still pending would show as a w.
    mDevice->AskWarmPass();
    mView->SetFinishFrames(true);
    EXPECT_EQ(frames(1), "D");
    mView->SetFinishFrames(false);
    EXPECT_EQ(frames(9), ".........") << "a frame drawn made what the pass asked for would have";
    mView->SetDrawOnlyLookedAtFrames(false);
    // With the wait over and a new picture made, a warm pass would come next if frames were still
    // left out.
    frames(8);
    makePicture();
    EXPECT_EQ(frames(3), "DDD") << "a player's run draws every frame";
}

}  // namespace
