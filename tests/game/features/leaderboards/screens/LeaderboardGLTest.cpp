// The leaderboard panels drawn under headless EGL and read back: the tournament leaderboard's
// loading and error layer in its modes, then the fixture leaderboard's rows; the tie-breaker tool
// tip shown and hidden; both inside the tournament information screen; the weekly leaderboard's
// rows.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>
#include <string>

#include "TavoAppFramework/gles2/DeviceImage.h"
#include "TavoAppFramework/gles2/iPhoneOSGraphicsDriver.h"
#include "TavoAppFramework/graphics/ImageHost.h"
#include "engine/2d/Label.h"
#include "engine/renderer/RenderDeviceBackend.h"
#include "engine/renderer/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/TextField.h"
#include "game/features/leaderboards/screens/NameEntryPopup.h"
#include "game/features/leaderboards/screens/TourLeaderboardPanel.h"
#include "game/features/leaderboards/screens/TourNetworkLoader.h"
#include "game/features/tournaments/screens/TourInfoScreen.h"
#include "platform/linux/video/EglContext.h"
#include "platform/linux/video/EglViewHost.h"
#include "tests/game/features/leaderboards/screens/LeaderboardScreensFixture.h"

namespace leaderboard_gl_test {

class LeaderboardGLTest : public LeaderboardTest::LeaderboardScreensTest {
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
        LeaderboardScreensTest::SetUp();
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
        LeaderboardScreensTest::TearDown();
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

    // The pixel, and whether it lies between the colour and 60 brighter in every channel: a
    // weekly row's plate while its look brightens and dims it.
    static std::vector<uint8_t> PixelAt(float x, float y)
    {
        return sContext->ReadPixelsRGBA(static_cast<int>(x), kHeight - 1 - static_cast<int>(y), 1, 1);
    }
    static ::testing::AssertionResult PulseAt(float x, float y, int r, int g, int b)
    {
        const auto rgba = PixelAt(x, y);
        if (rgba.size() != 4)
            return ::testing::AssertionFailure() << "no pixel read";
        const int base[3] = {r, g, b};
        for (int c = 0; c < 3; ++c)
            if (rgba[c] < base[c] - 3 || rgba[c] > base[c] + 63)
                return ::testing::AssertionFailure()
                       << "at (" << x << ", " << y << ") got (" << int(rgba[0]) << ", " << int(rgba[1]) << ", "
                       << int(rgba[2]) << ") from (" << r << ", " << g << ", " << b << ")";
        return ::testing::AssertionSuccess();
    }

    static Tavo::EglContext* sContext;
    std::unique_ptr<Tavo::EglViewHost> host;
    std::unique_ptr<Tavo::iPhoneOSGraphicsDriver> driver;
    std::unique_ptr<cocos2d::RenderDeviceBackend> backend;
};

Tavo::EglContext* LeaderboardGLTest::sContext = nullptr;

// Generated layouts: the blank home (16, 20, 36); the tournament panel from (0, 0) to
// (560, 460), its error layer's mode panels from (30, 50) to (530, 410): loading (40, 90, 200),
// no network (215, 120, 40), error (180, 55, 55); list rows 80 high, plate (45, 60, 120).
TEST_F(LeaderboardGLTest, TourPanelDrawsLoadingErrorAndTheFixtureRows)
{
    leaderboardFails = true;
    ShowTourPanel();
    Frames(3);
    DrawFrame();
    EXPECT_TRUE(ColourAt(150, 320, 40, 90, 200)) << "loading, beside its spinner";
    EXPECT_TRUE(ColourAt(600, 800, 16, 20, 36)) << "beside the panel";

    RunTasks();
    Frames(3);
    DrawFrame();
    EXPECT_TRUE(ColourAt(280, 320, 180, 55, 55)) << "server error";

    online = false;
    TourPanel()->OnLBDataUpdated();
    Frames(3);
    DrawFrame();
    EXPECT_TRUE(ColourAt(280, 320, 215, 120, 40)) << "no network";

    online = true;
    leaderboardFails = false;
    TourPanel()->GetErrorLayer()->PressRefresh();
    RunTasks();
    Frames(3);
    DrawFrame();
    // The mode panels are gone; the rows fill the list (scrolled to the player at the bottom).
    EXPECT_TRUE(ColourAt(330, 120, 45, 60, 120)) << "a row's plate";
    EXPECT_TRUE(ColourAt(330, 440, 45, 60, 120)) << "a row's plate";
}

TEST_F(LeaderboardGLTest, TieBreakerToolTipShowsAndHides)
{
    manager->ShowPopup("TieTip");
    Frames(3);
    QZ::Messaging::GetDispatcher()->Send(Tavo::LeaderboardMessages::kTieBreakerClose, nullptr);
    Frames(3);
    DrawFrame();
    EXPECT_TRUE(ColourAt(180, 100, 16, 20, 36)) << "hidden";
    QZ::Messaging::GetDispatcher()->Send(Tavo::LeaderboardMessages::kTieBreakerOpen, nullptr);
    Frames(20);
    DrawFrame();
    // The tool tip's plate (230, 185, 60) from (0, 0) to (360, 120), faded in.
    EXPECT_TRUE(ColourAt(20, 110, 230, 185, 60)) << "shown";
    QZ::Messaging::GetDispatcher()->Send(Tavo::LeaderboardMessages::kTieBreakerClose, nullptr);
    Frames(2);
    DrawFrame();
    EXPECT_TRUE(ColourAt(20, 110, 16, 20, 36)) << "hidden again";
}

// The tournament information screen hosts both: its leaderboard tab is the panel, at (40, 190),
// and its tie button shows the tool tip at (240, 600), which a touch on the screen hides again.
TEST_F(LeaderboardGLTest, TheTournamentInformationScreenDrawsThePanelsRowsAndTheToolTip)
{
    leaderboardFails = true;
    manager->ShowPopup("TourInfoAndLB");
    Frames(30);
    auto* info = Root<Tavo::CSTourInfoAndLB>("TourInfoAndLB");
    ASSERT_NE(info, nullptr);
    // The player has joined: the screen opens on the leaderboard tab, which is the panel.
    ASSERT_EQ(info->GetCurrentTab(), Tavo::CSTourInfoAndLB::kLeaderboardTab);
    auto* panel = dynamic_cast<Tavo::CLTourLeaderboard*>(info->GetLeaderboardPanel());
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->IsInitialised());
    RunTasks();
    Frames(3);
    DrawFrame();
    EXPECT_TRUE(ColourAt(320, 510, 180, 55, 55)) << "the panel's server error";

    leaderboardFails = false;
    panel->GetErrorLayer()->PressRefresh();
    RunTasks();
    Frames(3);
    DrawFrame();
    ASSERT_EQ(panel->GetRows().size(), 21u);
    EXPECT_TRUE(ColourAt(370, 310, 45, 60, 120)) << "a row's plate";
    EXPECT_TRUE(ColourAt(370, 630, 45, 60, 120)) << "a row's plate";
    EXPECT_FALSE(ColourAt(260, 710, 230, 185, 60)) << "no tool tip yet";

    TapCentre(Find<cocos2d::ui::Button>("TourInfoAndLB", "Btn_TieBreaker"));
    Frames(20);
    DrawFrame();
    EXPECT_TRUE(ColourAt(260, 710, 230, 185, 60)) << "the tool tip";
    EXPECT_EQ(info->GetPendingDismissMessage(), Tavo::LeaderboardMessages::kTieBreakerClose);

    TapCentre(Find<cocos2d::ui::Layout>("TourInfoAndLB", "Scene_Info_Dismiss"));
    Frames(2);
    DrawFrame();
    EXPECT_FALSE(ColourAt(260, 710, 230, 185, 60)) << "hidden by the touch";
    EXPECT_TRUE(ColourAt(370, 310, 45, 60, 120)) << "the rows stay";
}

// The weekly panel from (0, 0) to (560, 250): its list from (20, 40) to (540, 240), rows 56 high
// from the top; the first three rows' plate is gold (230, 185, 60), the others (48, 64, 118),
// each brightening and dimming as its look loops.
TEST_F(LeaderboardGLTest, WeeklyPanelDrawsItsRows)
{
    FillWeeklyPlayers(8, 5, "u1");
    manager->GoToScene("Weekly", false);
    Frames(3);
    DrawFrame();
    EXPECT_TRUE(PulseAt(300, 236, 230, 185, 60)) << "rank 1";
    EXPECT_TRUE(PulseAt(300, 70, 48, 64, 118)) << "rank 4";
    const auto before = PixelAt(300, 70);
    // The decor: a gold line along the board's top (y 244 to 248) glowing up from faint.
    const auto decorBefore = PixelAt(300, 245);
    Frames(8);
    DrawFrame();
    EXPECT_TRUE(PulseAt(300, 70, 48, 64, 118)) << "rank 4";
    EXPECT_NE(PixelAt(300, 70), before) << "the plate's look moves on";
    const auto decor = PixelAt(300, 245);
    ASSERT_EQ(decor.size(), 4u);
    ASSERT_EQ(decorBefore.size(), 4u);
    EXPECT_GT(decor[0], decorBefore[0] + 30) << "the decor glows";
    EXPECT_GT(decor[0], decor[2] + 60) << "in gold";
    EXPECT_TRUE(ColourAt(600, 400, 0, 0, 0)) << "beside the panel, the cleared frame";
}

// Generated layout: the nickname block 560 x 500 centred on the screen, its plate (24, 34, 66);
// the red ground (180, 55, 55) under the name field from (116, 556) to (524, 624), out until an
// error lights it.
TEST_F(LeaderboardGLTest, ANicknameErrorLightsTheGroundUnderTheField)
{
    ageRestricted = false;
    FillWeeklyPlayers(3, 2, "u1");
    manager->ShowPopup("NameEntry");
    Frames(30);
    auto* popup = Root<Tavo::CSNameEntryPopup>("NameEntry");
    ASSERT_NE(popup, nullptr);
    DrawFrame();
    const auto before = PixelAt(118, 590);
    ASSERT_EQ(before.size(), 4u);
    EXPECT_TRUE(ColourAt(118, 590, 24, 34, 66)) << "the plate, no error yet";

    popup->GetNameField()->setString("  ab  ");
    popup->OnConfirmClicked();
    Frames(30);
    DrawFrame();
    const auto lit = PixelAt(118, 590);
    ASSERT_EQ(lit.size(), 4u);
    EXPECT_GT(lit[0], before[0] + 60) << "the ground lit red";
    EXPECT_GT(lit[0], lit[1] + 50);

    // A new try puts it out.
    popup->GetNameField()->setString(" abcd ");
    popup->OnConfirmClicked();
    Frames(30);
    DrawFrame();
    EXPECT_TRUE(ColourAt(118, 590, 24, 34, 66)) << "out again";
}

}  // namespace leaderboard_gl_test
