// What the application answers for the in-game board: the frame rate the board samples for its
// round report, and, only in builds with the debug tools, the cheat panel's services.

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "TavoAppFramework/app/application/AppDriver.h"
#include "app/application/parts/AppMetrics.h"
#include "game/net/MetricsManager.h"
#include "tests/app/application/AppGameFakes.h"

#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS
#include "TavoAppFramework/core/SeamRegistry.h"
#include "game/ingame/board/debug/GameBoardCheats.h"
#endif

namespace {

using AppTest::AppRig;
using AppTest::JournalHas;

class WinJXAppBoardServicesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mRoot = std::filesystem::temp_directory_path() / ("winjxapp_board_" + std::to_string(::getpid()));
        std::filesystem::create_directories(mRoot);
    }
    void TearDown() override { std::filesystem::remove_all(mRoot); }

    std::unique_ptr<AppRig> Start(const AppRig::Extra& extra = {})
    {
        auto rig = std::make_unique<AppRig>(mRoot.string(), true, nullptr, extra);
        EXPECT_TRUE(rig->app->Run());
        rig->app->Init();
        rig->app->OnLaunchFinished();
        return rig;
    }

    std::filesystem::path mRoot;
};

TEST_F(WinJXAppBoardServicesTest, DiagnosticValueIsTheFrameRateTheDriverMeasured)
{
    struct Case {
        int frames;        // display-link frames after the one that opens the window
        uint64_t stepMs;   // clock advance before each of them
        double expected;   // frames counted x 1000 / window length
    };
    const Case cases[] = {
        {4, 250, 5.0},     // five frames in one second
        {3, 500, 3.0},     // the window closes at 1000 ms; the next frame opens a new one
        {59, 17, 60.0 * 1000.0 / 1003.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stepMs);
        auto rig = Start();
        Tavo::WinJXApp& app = *rig->app;
        Tavo::AppDriver* driver = app.GetAppDriver();
        ASSERT_NE(driver, nullptr);
        // Nothing measured yet.
        EXPECT_EQ(app.GetDiagnosticValue(), 0.0);
        app.Timing().showFps = true;
        double seconds = 10.0;
        driver->DisplayLinkFrame(seconds);
        for (int i = 0; i < c.frames; ++i) {
            rig->shell.clock += c.stepMs;
            seconds += static_cast<double>(c.stepMs) / 1000.0;
            driver->DisplayLinkFrame(seconds);
        }
        EXPECT_DOUBLE_EQ(app.GetDiagnosticValue(), c.expected);
        EXPECT_DOUBLE_EQ(app.GetProxy().GetDiagnosticValue(), c.expected);
    }
}

#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS

struct Challenge : Tavo::IDailyChallenge {
    std::string selection;
    bool IsReady() const override { return true; }
    bool NeedsRefresh() const override { return false; }
    void Activate() override {}
    void SetSelection(const std::string& name) override { selection = name; }
    void SelectCurrentChallenge() override {}
    std::string GetConfigValue(const std::string& key) const override
    {
        if (key == "default")
            return "dc-1";
        if (key == "dc-1")
            return "dc-2";
        if (key == "dc-2")
            return "default";
        return {};
    }
    std::string GetProhibitedReason() const override { return "allowed"; }
    std::string GetCurrentChallengeId() const override { return selection; }
    std::string GetChallengeRareGem() const override { return {}; }
    std::vector<std::string> GetChallengeBoostNames() const override { return {}; }
};

TEST_F(WinJXAppBoardServicesTest, CheatPanelReachesTheApplicationsAnswers)
{
    Tavo::MetricsManager metrics;
    metrics.SetSamplingKey(0.75);
    Tavo::AppMetrics reports(metrics);
    auto rig = Start([&](Tavo::AppPlatform&, Tavo::WinJXAppServices& services) { services.metrics = &reports; });
    Challenge challenge;
    rig->data.dailyChallenge = &challenge;
    Tavo::BoardCheatServices* cheats = rig->app->GetBoardCheatServices();
    ASSERT_NE(cheats, nullptr);
    // The assembly sets every hook of the board's cheats and of its monkey that it does not
    // declare as having nothing behind it on this platform.
    for (const std::string& name : Tavo::UnsetSeams()) {
        EXPECT_FALSE(name.starts_with("BoardCheatServices::") || name.starts_with("MonkeyServices::")) << name;
    }
    EXPECT_EQ(cheats->monkey.screenSizeClass(), rig->app->GetScreenSizeClass());

    // The daily-challenge button walks the configuration's entries; "default" names the default one.
    EXPECT_EQ(cheats->dailyChallengeSelection(), "");
    const char* const walk[] = {"dc-1", "dc-2", "dc-1"};
    std::string selection = "default";
    for (const char* expected : walk) {
        selection = cheats->nextDailyChallengeSelection(selection);
        EXPECT_EQ(selection, expected);
        cheats->setDailyChallengeSelection(selection);
        EXPECT_EQ(rig->app->GetDailyChallengeSelection(), expected);
        EXPECT_EQ(challenge.selection, expected);
    }

    cheats->clearSamplingKey();
    EXPECT_EQ(metrics.GetSamplingKey(), 0.0);

    rig->journal.clear();
    cheats->keepDeviceAwake(true);
    cheats->keepDeviceAwake(false);
    EXPECT_EQ(rig->journal, (AppTest::Journal{"platform.IdleTimer off", "platform.IdleTimer on"}));

    cheats->loadResourceGroup("RareGemOffer");
    EXPECT_TRUE(JournalHas(rig->journal, "resources.Load RareGemOffer"));
}

#else

template <typename App>
concept HasBoardCheats = requires(App& app) { app.GetBoardCheatServices(); };

TEST_F(WinJXAppBoardServicesTest, PlayersProgramHasNoCheatServices)
{
    // The program a player runs cannot hand the board any cheat services.
    EXPECT_FALSE(HasBoardCheats<Tavo::WinJXApp>);
    auto rig = Start();
    EXPECT_TRUE(rig->app->IsInitialised());
}

#endif

} // namespace
