#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <string>

#include "TavoAppFramework/gles2/DeviceImage.h"
#include "TavoAppFramework/gles2/iPhoneOSGraphicsDriver.h"
#include "TavoAppFramework/graphics/ImageHost.h"
#include "engine/2d/Label.h"
#include "engine/renderer/RenderDeviceBackend.h"
#include "engine/renderer/Renderer.h"
#include "game/screens/common/CocosGenericPopup.h"
#include "game/screens/common/FeatureServices.h"
#include "game/screens/menus/MenuSupport.h"
#include "platform/linux/EglContext.h"
#include "platform/linux/EglViewHost.h"
#include "tests/game/screens/ScreenTestSupport.h"

namespace generic_popup_gl_test {

// The generated generic popup and currency panel drawn over a background under headless EGL and
// read back.
class GenericPopupGLTest : public ScreenTest {
protected:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 960;

    static void SetUpTestSuite()
    {
        cocos2d::LabelLayoutRequest warm;
        warm.text = "warm";
        cocos2d::Label::measureText(warm);
        std::string error;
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
        Tavo::ImageHost::SetInstance(driver.get());
        Tavo::DeviceImageDriver::SetInstance(driver.get());
        ASSERT_TRUE(driver->Init()) << driver->GetInitError();
        backend = std::make_unique<cocos2d::RenderDeviceBackend>(driver->GetRenderDevice3DES(), kWidth, kHeight);
        cocos2d::Director::getInstance()->getRenderer()->setBackend(backend.get());
    }
    void TearDown() override
    {
        CocosSceneManager::DestroyInstance();
        cocos2d::Director::getInstance()->getRenderer()->setBackend(nullptr);
        ScreenTest::TearDown();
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
        const auto rgba = sContext->ReadPixelsRGBA(static_cast<int>(x), kHeight - 1 - static_cast<int>(y), 1, 1);
        if (rgba.size() == 4 && std::abs(rgba[0] - r) <= 3 && std::abs(rgba[1] - g) <= 3 && std::abs(rgba[2] - b) <= 3)
            return ::testing::AssertionSuccess();
        if (rgba.size() != 4) return ::testing::AssertionFailure() << "no pixel read";
        return ::testing::AssertionFailure() << "at (" << x << ", " << y << ") got (" << int(rgba[0]) << ", "
                                             << int(rgba[1]) << ", " << int(rgba[2]) << ") expected (" << r << ", " << g
                                             << ", " << b << ")";
    }

    static Tavo::EglContext* sContext;
    std::unique_ptr<Tavo::EglViewHost> host;
    std::unique_ptr<Tavo::iPhoneOSGraphicsDriver> driver;
    std::unique_ptr<cocos2d::RenderDeviceBackend> backend;
};

Tavo::EglContext* GenericPopupGLTest::sContext = nullptr;

TEST_F(GenericPopupGLTest, PanelAndButtonsAreWhereTheLayoutPutsThem)
{
    CocosSceneManager* manager = StartManager(RegistryJson({
        ViewJson("Home", "Common/Scene_Blank.csb", "SplashState"),
        ViewJson("GenericPopup", "Common/Scene_GenericPopup.csb", "SplashState", R"("isPopup":true)"),
    }));
    manager->GoToScene("Home", false);
    auto info = CocosGenericPopUpInfo::Create();
    info->SetTitle("Hello");
    info->SetButtonInfo(CocosGenericPopUpButtonInfo::Create());
    info->buttonInfo->SetPositiveButton("Yes", "YES");
    info->buttonInfo->SetNegativeButton("No", "NO");
    manager->ShowPopup("GenericPopup", info);
    Frames(3);
    DrawFrame();

    // Generated layout: background (16, 20, 36); panel (40, 90, 170) from (70, 330) to
    // (570, 630); in the two-button variant "Btn_Yes" (40, 160, 70) centred at (210, 390) and
    // "Btn_No" (180, 50, 50) centred at (430, 390), each 180 x 70.
    EXPECT_TRUE(ColourAt(20, 20, 16, 20, 36));
    EXPECT_TRUE(ColourAt(600, 800, 16, 20, 36));
    EXPECT_TRUE(ColourAt(80, 620, 40, 90, 170));
    EXPECT_TRUE(ColourAt(560, 340, 40, 90, 170));
    EXPECT_TRUE(ColourAt(60, 480, 16, 20, 36)) << "left of the panel";
    EXPECT_TRUE(ColourAt(125, 360, 40, 160, 70));
    EXPECT_TRUE(ColourAt(295, 420, 40, 160, 70));
    EXPECT_TRUE(ColourAt(345, 360, 180, 50, 50));
    EXPECT_TRUE(ColourAt(515, 420, 180, 50, 50));

    // Closed, the background shows again where the panel was.
    manager->CloseTopPopup();
    DrawFrame();
    EXPECT_TRUE(ColourAt(80, 620, 16, 20, 36));
}

TEST_F(GenericPopupGLTest, TheCurrencyPanelShowsItsUpperRowOnlyWhenExpanded)
{
    GetFeatureServices() = FeatureServices();
    CocosSceneManager* manager = StartManager(RegistryJson({
        ViewJson("Home", "Common/Scene_Blank.csb", "SplashState", R"("showCurrencyPanel":true)"),
        ViewJson("CurrencyPanel", "Common/Scene_Currency_Panel.csb", "SplashState", R"("zDepth":"Near")"),
    }));
    manager->GoToScene("Home", false);
    Frames(3);
    MenuSupport::SendMessage(79);
    Frames(20);
    DrawFrame();
    // Retracted, the bar's foot is at 870: the coin icon (240, 200, 60) is centred at (152, 920)
    // and the row of diamonds and shards lies above the screen, clipped.
    EXPECT_TRUE(ColourAt(152, 920, 240, 200, 60));
    EXPECT_TRUE(ColourAt(152, 830, 16, 20, 36)) << "below the retracted bar";
    MenuSupport::SendMessage(78);
    Frames(20);
    DrawFrame();
    // Expanded, the bar slid down 90: the diamond icon (120, 220, 250) took the coin's place.
    EXPECT_TRUE(ColourAt(152, 920, 120, 220, 250));
    EXPECT_TRUE(ColourAt(152, 830, 240, 200, 60));
    MenuSupport::SendMessage(79);
    Frames(20);
    DrawFrame();
    EXPECT_TRUE(ColourAt(152, 920, 240, 200, 60));
}

} // namespace generic_popup_gl_test
