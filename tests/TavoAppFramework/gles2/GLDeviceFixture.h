#pragma once

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "TavoAppFramework/gles2/iPhoneOSGraphicsDriver.h"
#include "TavoAppFramework/graphics/Graphics.h"
#include "platform/linux/video/EglContext.h"
#include "platform/linux/video/EglViewHost.h"

namespace GLDeviceTesting {

// One headless context for every test of a binary (making contexts is slow); each test gets a
// fresh graphics driver and render device on it.
class GLDeviceTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 3072;
    static constexpr int kHeight = 128;

    static void SetUpTestSuite() { MakeContext(kWidth, kHeight); }
    // A suite that needs a screen of another size makes its context with this in its own
    // SetUpTestSuite.
    static void MakeContext(int width, int height)
    {
        std::string error;
        sContext = Tavo::EglContext::CreateHeadless(width, height, &error).release();
        ASSERT_NE(sContext, nullptr) << error;
    }
    static void TearDownTestSuite()
    {
        delete sContext;
        sContext = nullptr;
    }

    void SetUp() override
    {
        ASSERT_NE(sContext, nullptr);
        sContext->MakeCurrent();
        mHost = std::make_unique<Tavo::EglViewHost>(sContext);
        mDriver = std::make_unique<Tavo::iPhoneOSGraphicsDriver>(mHost.get());
        Tavo::ImageHost::SetInstance(mDriver.get());
        Tavo::DeviceImageDriver::SetInstance(mDriver.get());
        ASSERT_TRUE(mDriver->Init()) << mDriver->GetInitError();
        mDevice = mDriver->GetRenderDevice3DES();
    }
    void TearDown() override
    {
        mDriver.reset();
        mHost.reset();
    }

    std::array<int, 4> Pixel(int x, int y)
    {
        const auto rgba = sContext->ReadPixelsRGBA(x, y, 1, 1);
        if (rgba.size() != 4)
            return {-1, -1, -1, -1};
        return {rgba[0], rgba[1], rgba[2], rgba[3]};
    }
    // One frame: the screen's width x height corner cleared to black, then what `draw` draws.
    template <class Draw>
    void DrawFrameOnBlack(int width, int height, Draw&& draw)
    {
        mDriver->BeginFrame();
        {
            Tavo::Graphics g(mDriver->GetScreenImage());
            g.SetColor(Tavo::Color(0, 0, 0));
            g.FillRect(0, 0, width, height);
            draw(g);
        }
        mDriver->Present();
    }
    // Ends the frame's scene so everything batched reaches the framebuffer.
    void EndScene() { mDevice->Flush(Tavo::RenderDevice3D::kFlushEndScene); }

    static Tavo::EglContext* sContext;
    std::unique_ptr<Tavo::EglViewHost> mHost;
    std::unique_ptr<Tavo::iPhoneOSGraphicsDriver> mDriver;
    Tavo::iPhoneOSRenderDeviceES20* mDevice = nullptr;
};

inline Tavo::EglContext* GLDeviceTest::sContext = nullptr;

// Channel values within 2 of the expected ones (blending rounds differently on drivers).
inline ::testing::AssertionResult ColorNear(const std::array<int, 4>& actual, int r, int g, int b)
{
    const int expected[3] = {r, g, b};
    for (int i = 0; i < 3; ++i)
        if (std::abs(actual[static_cast<std::size_t>(i)] - expected[i]) > 2)
            return ::testing::AssertionFailure()
                   << "got (" << actual[0] << ", " << actual[1] << ", " << actual[2]
                   << ") expected (" << r << ", " << g << ", " << b << ")";
    return ::testing::AssertionSuccess();
}

}  // namespace GLDeviceTesting
