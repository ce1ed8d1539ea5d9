// The contest rule lines drawn under headless EGL and read back: a line shows whether the loadout
// meets its rule only through the animation it plays as its view finishes showing.

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <string>

#include "TavoAppFramework/gles2/DeviceImage.h"
#include "TavoAppFramework/gles2/iPhoneOSGraphicsDriver.h"
#include "TavoAppFramework/graphics/ImageHost.h"
#include "engine/2d/Label.h"
#include "engine/cocostudio/CSLoader.h"
#include "engine/renderer/RenderDeviceBackend.h"
#include "engine/renderer/Renderer.h"
#include "engine/ui/Text.h"
#include "game/features/tournaments/screens/TourCriteriaPopup.h"
#include "game/features/tournaments/screens/TourScreens.h"
#include "platform/linux/video/EglContext.h"
#include "platform/linux/video/EglViewHost.h"
#include "tests/game/screens/ScreenTestSupport.h"

namespace tour_rule_line_gl_test {

class TourRuleLineGLTest : public ScreenTest {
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
        Tavo::RegisterTourScreenReaders();
        sContext->MakeCurrent();
        host = std::make_unique<Tavo::EglViewHost>(sContext);
        driver = std::make_unique<Tavo::iPhoneOSGraphicsDriver>(host.get());
        Tavo::ImageHost::SetInstance(driver.get());
        Tavo::DeviceImageDriver::SetInstance(driver.get());
        ASSERT_TRUE(driver->Init()) << driver->GetInitError();
        backend = std::make_unique<cocos2d::RenderDeviceBackend>(driver->GetRenderDevice3DES(), kWidth, kHeight);
        cocos2d::Director::getInstance()->getRenderer()->setBackend(backend.get());
        scene = cocos2d::Scene::create();
        cocos2d::Director::getInstance()->runWithScene(scene);
    }
    void TearDown() override
    {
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
    static std::array<int, 3> PixelAt(float x, float y)
    {
        const auto rgba = sContext->ReadPixelsRGBA(static_cast<int>(x), kHeight - 1 - static_cast<int>(y), 1, 1);
        if (rgba.size() != 4)
            return {-1, -1, -1};
        return {rgba[0], rgba[1], rgba[2]};
    }
    static bool Near(const std::array<int, 3>& got, int r, int g, int b)
    {
        return std::abs(got[0] - r) <= 3 && std::abs(got[1] - g) <= 3 && std::abs(got[2] - b) <= 3;
    }

    // A rule line as its popup makes one: loaded in its view's pass and given its rule (it shows
    // when the view's pass reaches PostAttachToScene).
    Tavo::CLTourCriterion* ShowLine(bool met, float x, float y)
    {
        auto* line =
            dynamic_cast<Tavo::CLTourCriterion*>(cocos2d::CSLoader::createNode("Scene_Boost/Layer_RuleItems.csb"));
        if (!line)
            return nullptr;
        line->LoadMembers();
        line->SetCriterion("Must not equip more than 1 Boost", met);
        line->setPosition(cocos2d::Vec2(x, y));
        scene->addChild(line);
        return line;
    }

    static Tavo::EglContext* sContext;
    std::unique_ptr<Tavo::EglViewHost> host;
    std::unique_ptr<Tavo::iPhoneOSGraphicsDriver> driver;
    std::unique_ptr<cocos2d::RenderDeviceBackend> backend;
    cocos2d::Scene* scene = nullptr;
};

Tavo::EglContext* TourRuleLineGLTest::sContext = nullptr;

// Generated layout: a line 480 x 50 with its green tick (40, 150, 80) and its red cross
// (175, 50, 50) both 30 x 30 from (10, 10), the cross drawn over the tick; both are shown as placed.
TEST_F(TourRuleLineGLTest, AMetRuleShowsItsTickAndAnUnmetOneItsCrossAndDimmedText)
{
    Tavo::CLTourCriterion* met = ShowLine(true, 40, 600);
    Tavo::CLTourCriterion* unmet = ShowLine(false, 40, 400);
    ASSERT_NE(met, nullptr);
    ASSERT_NE(unmet, nullptr);
    // Before the animations the cross covers the tick on both lines.
    DrawFrame();
    EXPECT_TRUE(Near(PixelAt(65, 625), 175, 50, 50)) << "the placed look";

    met->PostAttachToScene();
    unmet->PostAttachToScene();
    Frames(20);
    DrawFrame();
    const auto tick = PixelAt(65, 625);
    const auto cross = PixelAt(65, 425);
    EXPECT_TRUE(Near(tick, 40, 150, 80)) << tick[0] << " " << tick[1] << " " << tick[2];
    EXPECT_TRUE(Near(cross, 175, 50, 50)) << cross[0] << " " << cross[1] << " " << cross[2];
    auto* metText = dynamic_cast<cocos2d::ui::Text*>(met->getChildByName("Text_Rules"));
    auto* unmetText = dynamic_cast<cocos2d::ui::Text*>(unmet->getChildByName("Text_Rules"));
    ASSERT_NE(metText, nullptr);
    ASSERT_NE(unmetText, nullptr);
    EXPECT_EQ(metText->getOpacity(), 255);
    EXPECT_LT(unmetText->getOpacity(), 160);
    // As their view unloads.
    met->OnViewUnloaded();
    unmet->OnViewUnloaded();
}

}  // namespace tour_rule_line_gl_test
