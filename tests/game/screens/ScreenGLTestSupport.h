/*
 * Runs screen tests against a real GL surface: one headless EGL context serves the whole suite,
 * while each test builds its own view host, graphics driver and renderer backend on it. A test
 * opens its screens through the base fixture, calls DrawFrame to render the scene, then ColourAt
 * to compare single pixels. ColourAt reads what the context holds, so a frame has to be drawn
 * first.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "TavoAppFramework/gles2/DeviceImage.h"
#include "TavoAppFramework/gles2/iPhoneOSGraphicsDriver.h"
#include "TavoAppFramework/graphics/ImageHost.h"
#include "engine/2d/Label.h"
#include "engine/renderer/RenderDeviceBackend.h"
#include "engine/renderer/Renderer.h"
#include "platform/linux/video/EglContext.h"
#include "platform/linux/video/EglViewHost.h"
#include "tests/game/screens/ScreenTestSupport.h"

// A screen test drawn under headless EGL (one context for the suite) and read back pixel by pixel.
class ScreenGLTest : public ScreenTest {
protected:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 960;

    static void SetUpTestSuite()
    {
        cocos2d::LabelLayoutRequest warm;
        warm.text = "warm";
        cocos2d::Label::measureText(warm);
        std::string error;
        // release() hands ownership to a raw static pointer, so the context outlives the single
        // tests and TearDownTestSuite has to delete it.
        sContext = Tavo::EglContext::CreateHeadless(kWidth, kHeight, &error).release();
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
        ScreenTest::SetUp();
        sContext->MakeCurrent();
        host = std::make_unique<Tavo::EglViewHost>(sContext);
        driver = std::make_unique<Tavo::iPhoneOSGraphicsDriver>(host.get());
        // One driver fills both roles, and both receive a raw pointer to an object this fixture
        // owns.
        Tavo::ImageHost::SetInstance(driver.get());
        Tavo::DeviceImageDriver::SetInstance(driver.get());
        ASSERT_TRUE(driver->Init()) << driver->GetInitError();
        backend = std::make_unique<cocos2d::RenderDeviceBackend>(driver->GetRenderDevice3DES(), kWidth, kHeight);
        cocos2d::Director::getInstance()->getRenderer()->setBackend(backend.get());
    }
    void TearDown() override
    {
        CocosSceneManager::DestroyInstance();
        // Unhooked before the base TearDown destroys the Director, and before the backend it
        // points to is freed.
        cocos2d::Director::getInstance()->getRenderer()->setBackend(nullptr);
        ScreenTest::TearDown();
        // Reverse of the build order: the backend was given the driver's render device, and the
        // driver the host.
        backend.reset();
        driver.reset();
        host.reset();
        Tavo::ImageHost::SetInstance(nullptr);
        Tavo::DeviceImageDriver::SetInstance(nullptr);
    }
    void DrawFrame()
    {
        driver->BeginFrame();
        cocos2d::Director::getInstance()->drawScene();
        driver->GetRenderDevice3DES()->Flush(Tavo::RenderDevice3D::kFlushEndScene);
    }
    static ::testing::AssertionResult ColourAt(float x, float y, int r, int g, int b)
    {
        // y counts up from the bottom and the row passed counts the other way; fractions are cut
        // off. With a height of 960, y 100.7 becomes 100 and reads row 859.
        const auto rgba = sContext->ReadPixelsRGBA(static_cast<int>(x), kHeight - 1 - static_cast<int>(y), 1, 1);
        // The size test comes first, so a failed read is never indexed. Each channel may be off by
        // 3, so an expected 46 accepts 43 to 49; alpha is not compared.
        if (rgba.size() == 4 && std::abs(rgba[0] - r) <= 3 && std::abs(rgba[1] - g) <= 3 && std::abs(rgba[2] - b) <= 3)
            return ::testing::AssertionSuccess();
        if (rgba.size() != 4) return ::testing::AssertionFailure() << "no pixel read";
        return ::testing::AssertionFailure() << "at (" << x << ", " << y << ") got (" << int(rgba[0]) << ", "
                                             << int(rgba[1]) << ", " << int(rgba[2]) << ") expected (" << r << ", " << g
                                             << ", " << b << ")";
    }

    inline static Tavo::EglContext* sContext = nullptr;
    std::unique_ptr<Tavo::EglViewHost> host;
    std::unique_ptr<Tavo::iPhoneOSGraphicsDriver> driver;
    std::unique_ptr<cocos2d::RenderDeviceBackend> backend;
};

