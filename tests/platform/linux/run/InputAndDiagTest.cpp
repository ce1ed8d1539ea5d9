#include <gtest/gtest.h>

#include <GLES2/gl2.h>
#include <SDL.h>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/TavoAppFramework/app/AppTestDoubles.h"
#include "platform/linux/video/EglContext.h"
#include "platform/linux/web/EngineWebPage.h"
#include "platform/linux/video/GameView.h"
#include "platform/linux/shell/LinuxAppDelegate.h"
#include "platform/linux/shell/LinuxDiagDriver.h"
#include "platform/linux/shell/LinuxShell.h"
#include "platform/linux/run/SdlRunLoop.h"
#include "platform/linux/net/CurlHttpDriver.h"
#include "tests/support/LoopbackListener.h"

namespace {

// Records the keys the widget tree would get.
struct InputKeyRecorder : Tavo::IWidgetLayer {
    std::vector<int32_t> chars;
    std::vector<std::string> swipes;
    void Resize(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) override {}
    bool DrawScreen() override { return false; }
    void UpdateFrame() override {}
    void KeyChar(int32_t c) override { chars.push_back(c); }
    void Swipe(int32_t direction, int32_t x, int32_t y) override
    {
        swipes.push_back(std::to_string(direction) + "@" + std::to_string(x) + "," + std::to_string(y));
    }
};

class InputEventTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        mView = Tavo::GameView::CreateHeadless(200, 300, &error);
        ASSERT_NE(mView, nullptr) << error;
        mRoot = (std::filesystem::temp_directory_path() / ("input_" + std::to_string(::getpid()))).string();
        std::filesystem::create_directories(mRoot);
        mApp = TavoTest::MakeRecordingApp(mShell, mRegistry, mRoot);
        mApp->SetWidgetLayer(&mKeys);
        mDelegate = std::make_unique<Tavo::LinuxAppDelegate>(*mApp, *mApp->GetAppDriver(), mShell);
        mLinuxShell = std::make_unique<Tavo::LinuxShell>(0, nullptr);
        mLoop = std::make_unique<Tavo::SdlRunLoop>(*mDelegate, *mApp->GetAppDriver(), *mView, *mLinuxShell,
                                                   Tavo::RunOptions());
    }
    void TearDown() override
    {
        mLoop.reset();
        mDelegate.reset();
        mApp.reset();
        mView.reset();
        std::filesystem::remove_all(mRoot);
    }
    void Mouse(Uint32 type, int x, int y, Uint32 ms)
    {
        SDL_Event e {};
        e.type = type;
        e.common.timestamp = ms;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        mLoop->HandleEvent(e);
    }

    TavoTest::ScriptedShell mShell;
    TavoTest::MemoryRegistry::Shared mRegistry;
    InputKeyRecorder mKeys;
    std::string mRoot;
    std::unique_ptr<Tavo::GameView> mView;
    std::unique_ptr<TavoTest::RecordingApp> mApp;
    std::unique_ptr<Tavo::LinuxAppDelegate> mDelegate;
    std::unique_ptr<Tavo::LinuxShell> mLinuxShell;
    std::unique_ptr<Tavo::SdlRunLoop> mLoop;
};

TEST_F(InputEventTest, TheMouseBecomesATouchAndAQuickStrokeASwipe)
{
    Mouse(SDL_MOUSEMOTION, 5, 5, 0);  // no button: nothing
    Mouse(SDL_MOUSEBUTTONDOWN, 20, 100, 1000);
    Mouse(SDL_MOUSEMOTION, 60, 102, 1050);
    Mouse(SDL_MOUSEBUTTONUP, 120, 104, 1100);
    EXPECT_EQ(mApp->calls, (std::vector<std::string>{"TouchBegan 1", "TouchMoved 1", "TouchEnded 1"}));
    EXPECT_EQ(mKeys.swipes, (std::vector<std::string>{"3@120,104"}));
    EXPECT_TRUE(mApp->GetAppDriver()->GetTouches().empty());
}

// Turns the engine until `done` (or a generous limit, which fails the test).
bool EngineTurnsUntil(const std::function<bool()>& done)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < limit) {
        Tavo::EngineWebPage::pump();
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

TEST_F(InputEventTest, AWebPageInFrontIsDrawnOverTheFrameAndTakesTheTouchesAndTheBackKey)
{
    using Tavo::EngineWebPage;
    std::string error;
    // Half the view's size: the page is stretched over the whole view.
    auto page = EngineWebPage::create(&EngineWebPage::postToEngine, 100, 150, &error);
    ASSERT_TRUE(page) << error;
    std::vector<std::string> asked;
    EngineWebPage::Events events;
    events.decideNavigation = [&](const std::string& url, const std::string&, bool) {
        asked.push_back(url);
        return false;
    };
    page->setEvents(std::move(events));
    bool backed = false;
    page->setBackKey([&] { backed = true; });
    page->loadHTML("<html><body style='margin:0;background:#ff0000'><a href='action://tapped' "
                   "style='position:absolute;left:0;top:50%;width:100%;height:50%;background:#00ff00'></a></body></html>",
                   "file:///");
    page->present();
    // The engine paints a blank page first: wait for the link's green.
    ASSERT_TRUE(EngineTurnsUntil([&] {
        const auto& f = page->frame();
        const std::size_t at = (120 * 100 + 50) * 4;
        return !f.empty() && f[at] == 0 && f[at + 1] == 255 && f[at + 2] == 0;
    }));

    auto drawFrame = [&] {
        EXPECT_TRUE(mView->MakeCurrent());
        glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        mView->Present();
    };
    auto pixel = [&](int x, int y) {
        const auto rgba = mView->GetContext()->ReadPixelsRGBA(x, y, 1, 1);
        return rgba.size() == 4 ? std::vector<int>{rgba[0], rgba[1], rgba[2]} : std::vector<int>{};
    };
    drawFrame();
    EXPECT_EQ(pixel(100, 60), (std::vector<int>{255, 0, 0})) << "the page's top over the game's frame";
    EXPECT_EQ(pixel(100, 240), (std::vector<int>{0, 255, 0}));

    mApp->calls.clear();
    Mouse(SDL_MOUSEBUTTONDOWN, 100, 240, 1000);
    Mouse(SDL_MOUSEBUTTONUP, 100, 240, 1050);
    ASSERT_TRUE(EngineTurnsUntil([&] { return !asked.empty(); }));
    EXPECT_EQ(asked[0], "action://tapped");
    SDL_Event key {};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_ESCAPE;
    mLoop->HandleEvent(key);
    ASSERT_TRUE(EngineTurnsUntil([&] { return backed; }));
    EXPECT_TRUE(mApp->calls.empty()) << "the game got none of it";

    page->dismiss(nullptr);
    drawFrame();
    EXPECT_EQ(pixel(100, 60), (std::vector<int>{0, 0, 255})) << "the game's frame alone";
    Mouse(SDL_MOUSEBUTTONDOWN, 100, 240, 2000);
    Mouse(SDL_MOUSEBUTTONUP, 100, 240, 2050);
    EXPECT_EQ(mApp->calls, (std::vector<std::string>{"TouchBegan 1", "TouchEnded 1"}));
}

TEST_F(InputEventTest, TypedTextBecomesKeyCodesWithoutTheFullStop)
{
    SDL_Event e {};
    e.type = SDL_TEXTINPUT;
    std::snprintf(e.text.text, sizeof e.text.text, "a.\xC3\xA9");
    mLoop->HandleEvent(e);
    EXPECT_EQ(mKeys.chars, (std::vector<int32_t>{'a', 0xE9}));
}

TEST_F(InputEventTest, WindowEventsDriveTheLifeCycle)
{
    mDelegate->DidBecomeActive();
    mApp->calls.clear();
    SDL_Event e {};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_MINIMIZED;
    mLoop->HandleEvent(e);
    e.window.event = SDL_WINDOWEVENT_RESTORED;
    mLoop->HandleEvent(e);
    e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    mLoop->HandleEvent(e);
    EXPECT_EQ(mApp->calls, (std::vector<std::string>{"OnLostFocus", "OnBackground", "OnBackground",
                                                     "OnWillEnterForeground", "OnForeground", "OnGotFocus",
                                                     "OnForeground"}));
}

TEST_F(InputEventTest, AScriptedRunKeepsItsOwnClockOfAThirtiethOfASecondAFrame)
{
    // However fast or slow the frames come (here one stalls for a third of a second), every
    // frame gives the application the update steps of one script frame: the driver counts whole
    // milliseconds, 33 a frame, in 10 ms steps.
    mApp->SetBoolProperty("drivers.ios.use_displaylink", true);
    Tavo::RunOptions options;
    std::string error;
    ASSERT_TRUE(options.script.Parse("frames 60\nwait Slow\nframes 60\n", &error)) << error;
    options.frontView = [] {
        SDL_Delay(300);
        return std::string("Slow");
    };
    Tavo::SdlRunLoop loop(*mDelegate, *mApp->GetAppDriver(), *mView, *mLinuxShell, options);
    ASSERT_TRUE(loop.Run());
    EXPECT_EQ(std::count(mApp->calls.begin(), mApp->calls.end(), "Draw"), loop.GetFramesRun());
    EXPECT_EQ(loop.GetFramesRun(), 122);  // the script's frames and two to draw a last shot
    EXPECT_EQ(mApp->GetUpdateCount(), (loop.GetFramesRun() - 1) * 33 / 10);
}

// A step that waits on what comes in its own time (here a file the test writes after half a
// second) takes its frames at the display's refresh on the wall clock instead of back to back: at
// most one frame comes a sixtieth of a second of the wait, however fast the machine (a loaded one
// gives fewer).
TEST_F(InputEventTest, AWaitForAFileTakesItsFramesAtTheDisplaysRefreshOnTheWallClock)
{
    mApp->SetBoolProperty("drivers.ios.use_displaylink", true);
    const std::string mark = mRoot + "/mark";
    Tavo::RunOptions options;
    std::string error;
    ASSERT_TRUE(options.script.Parse("frames 10\nwaitfile " + mark + "\nframes 10\n", &error)) << error;
    Tavo::SdlRunLoop loop(*mDelegate, *mApp->GetAppDriver(), *mView, *mLinuxShell, options);
    const auto began = std::chrono::steady_clock::now();
    std::thread writer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        std::ofstream(mark) << "1";
    });
    const bool ran = loop.Run();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    writer.join();
    ASSERT_TRUE(ran);
    // The frames before and after the wait, two to draw a last shot, and the wait's own.
    EXPECT_GE(loop.GetFramesRun(), 22);
    EXPECT_LE(loop.GetFramesRun(), 22 + static_cast<int>(seconds * 60.0) + 2) << seconds << " s";
}

// A wait for a view while a request is on its way takes its frames back to back for its first
// quarter of a second, so that a prompt reply costs no refresh of the wall clock, and then no
// faster than the display's refresh. The request goes to a port that takes the connection and
// never answers; the view comes after 0.8 s of the wait.
TEST_F(InputEventTest, AWaitWithARequestOnItsWayTakesItsLaterFramesAtTheDisplaysRefresh)
{
    mApp->SetBoolProperty("drivers.ios.use_displaylink", true);
    const TavoTest::LoopbackListener listener;
    ASSERT_NE(listener.Port(), 0);
    struct : Tavo::IHttpListener {
        void OnTransactionResponse(Tavo::IHttpTransaction*) override {}
        void OnTransactionData(Tavo::IHttpTransaction*, const void*, long) override {}
        void OnTransactionComplete(Tavo::IHttpTransaction*) override {}
        void OnTransactionError(Tavo::IHttpTransaction*) override {}
    } quiet;
    Tavo::IHttpTransaction* request = nullptr;
    std::vector<double> frames;  // each frame's time since the wait began
    {
        Tavo::CurlHttpDriver driver(nullptr);
        request =
            driver.CreateTransaction("GET", "http://127.0.0.1:" + std::to_string(listener.Port()) + "/never", 2048);
        request->SetListener(&quiet);
        request->Start();
        driver.Update();
        ASSERT_EQ(Tavo::CurlHttpDriver::TransfersUnderway(), 1);

        Tavo::RunOptions options;
        std::string error;
        ASSERT_TRUE(options.script.Parse("wait Shown\n", &error)) << error;
        std::chrono::steady_clock::time_point began{};
        options.frontView = [&] {
            const auto now = std::chrono::steady_clock::now();
            if (frames.empty())
                began = now;
            frames.push_back(std::chrono::duration<double>(now - began).count());
            return frames.back() >= 0.8 ? std::string("Shown") : std::string();
        };
        Tavo::SdlRunLoop loop(*mDelegate, *mApp->GetAppDriver(), *mView, *mLinuxShell, options);
        ASSERT_TRUE(loop.Run());
        EXPECT_EQ(Tavo::CurlHttpDriver::TransfersUnderway(), 1) << "the request was still on its way";
    }
    request->Release();
    // From a little after the quarter second on, at most one frame a refresh (a loaded machine
    // gives fewer); before it they came as fast as they could, which nothing here counts on.
    const double from = Tavo::SdlRunLoop::kReplyWaitBackToBackSeconds + 0.05;
    ASSERT_GE(frames.back(), 0.8);
    const auto later = std::count_if(frames.begin(), frames.end(), [from](double t) { return t >= from; });
    EXPECT_LE(later, static_cast<long>((frames.back() - from) * 60.0) + 3) << frames.size() << " frames in all";
}

// A display clock that fires every second refresh makes each scripted frame two script frames of
// game time: the same frames are drawn, and the application gets twice the update steps for them.
TEST_F(InputEventTest, TheDisplayClocksFrameIntervalMakesEachFrameThatManyRefreshesLong)
{
    std::vector<std::pair<int, int>> framesAndUpdates;
    for (const int interval : {1, 2, 3}) {
        SCOPED_TRACE(interval);
        TearDown();
        SetUp();
        mApp->SetBoolProperty("drivers.ios.use_displaylink", true);
        mApp->SetIntProperty("drivers.ios.displaylink_interval", interval);
        Tavo::RunOptions options;
        std::string error;
        ASSERT_TRUE(options.script.Parse("frames 90\n", &error)) << error;
        Tavo::SdlRunLoop loop(*mDelegate, *mApp->GetAppDriver(), *mView, *mLinuxShell, options);
        ASSERT_TRUE(loop.Run());
        EXPECT_EQ(mDelegate->GetFrameInterval(), interval);
        const int frames = loop.GetFramesRun();
        EXPECT_EQ(std::count(mApp->calls.begin(), mApp->calls.end(), "Draw"), frames);
        // The driver counts whole milliseconds a frame (33, 66 or 67, 100) in 10 ms steps.
        const int updates = mApp->GetUpdateCount();
        const double milliseconds = (frames - 1) * 1000.0 * interval / 30.0;
        EXPECT_GE(updates, static_cast<int>(milliseconds / 10.0) - (frames - 1) / 10 - 1) << frames;
        EXPECT_LE(updates, static_cast<int>(milliseconds / 10.0) + 1) << frames;
        framesAndUpdates.push_back({frames, updates});
    }
    EXPECT_EQ(framesAndUpdates[0].first, framesAndUpdates[1].first) << "the same frames are drawn";
    EXPECT_GE(framesAndUpdates[1].second, 2 * framesAndUpdates[0].second - 1);
    EXPECT_GE(framesAndUpdates[2].second, 3 * framesAndUpdates[0].second - 1);
}

// A step that writes a file ("texts", "crashkeys") ends the run, naming the file, when its hook
// is missing or cannot write; the steps after it do not run.
TEST_F(InputEventTest, AFileStepThatCannotWriteEndsTheRunNamingTheFile)
{
    struct Case {
        const char* step;
        bool hookSet;
        const char* named;
    };
    const Case cases[] = {{"texts", false, "the texts on screen"},
                          {"texts", true, "the texts on screen"},
                          {"crashkeys", false, "the crash reporter's keys"},
                          {"crashkeys", true, "the crash reporter's keys"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.step) + (c.hookSet ? " failing" : " unset"));
        TearDown();
        SetUp();
        Tavo::RunOptions options;
        std::string error;
        ASSERT_TRUE(options.script.Parse(std::string("frames 2\n") + c.step + " out.txt\nframes 600\n", &error))
            << error;
        std::vector<std::string> asked;
        if (c.hookSet) {
            const auto refuse = [&asked](const std::string& file) {
                asked.push_back(file);
                return false;
            };
            options.writeTexts = refuse;
            options.writeCrashKeys = refuse;
        }
        Tavo::SdlRunLoop loop(*mDelegate, *mApp->GetAppDriver(), *mView, *mLinuxShell, options);
        EXPECT_FALSE(loop.Run());
        EXPECT_EQ(loop.GetScriptError(), std::string("the input script could not write ") + c.named + " to out.txt");
        EXPECT_EQ(asked, c.hookSet ? std::vector<std::string>{"out.txt"} : std::vector<std::string>{});
        EXPECT_LT(loop.GetFramesRun(), 600) << "the steps after it ran";
    }
}

TEST_F(InputEventTest, AHeadlessScriptGoesOnOverAWebPageShownAfterItsFastFrames)
{
    // Headless, a script's frames run back to back, far faster than a display would show them.
    // A page put in front after many of them paces the frames from then on: they keep coming, and
    // the script's wait for the painted page ends.
    using Tavo::EngineWebPage;
    mApp->SetBoolProperty("drivers.ios.use_displaylink", true);
    std::string error;
    auto page = EngineWebPage::create(&EngineWebPage::postToEngine, 100, 150, &error);
    ASSERT_TRUE(page) << error;
    page->loadHTML("<html><body style='margin:0;background:#ff0000'></body></html>", "file:///");
    Tavo::RunOptions options;
    ASSERT_TRUE(options.script.Parse("frames 18000\nwait Page\nframes 30\n", &error)) << error;
    options.frontView = [&page] {
        page->present();
        return page->isPainted() ? std::string("Page") : std::string();
    };
    Tavo::SdlRunLoop loop(*mDelegate, *mApp->GetAppDriver(), *mView, *mLinuxShell, options);
    const bool ran = loop.Run();
    page->dismiss(nullptr);
    EXPECT_TRUE(ran) << loop.GetScriptError();
    EXPECT_EQ(loop.GetScriptError(), "");
    EXPECT_GT(loop.GetFramesRun(), 18030);
}

// The touches the app heard from a scripted run of one stroke, their kinds in order.
std::vector<std::string> ScriptedTouchKinds(const std::vector<std::string>& calls)
{
    std::vector<std::string> touches;
    for (const std::string& call : calls)
        if (call.rfind("Touch", 0) == 0) touches.push_back(call.substr(0, call.find(' ')));
    return touches;
}

// A press, the stroke's moves, the release.
std::vector<std::string> StrokeTouchKinds()
{
    std::vector<std::string> expected{"TouchBegan"};
    expected.insert(expected.end(), Tavo::InputScript::kSwipeMoves, "TouchMoved");
    expected.push_back("TouchEnded");
    return expected;
}

TEST_F(InputEventTest, AScriptedSwipePressesMovesInEvenStepsAndReleasesAtTheEnd)
{
    Tavo::RunOptions options;
    std::string error;
    ASSERT_TRUE(options.script.Parse("swipe 180 100 20 100\n", &error)) << error;
    Tavo::SdlRunLoop loop(*mDelegate, *mApp->GetAppDriver(), *mView, *mLinuxShell, options);
    ASSERT_TRUE(loop.Run());
    EXPECT_EQ(ScriptedTouchKinds(mApp->calls), StrokeTouchKinds());
    // A quick stroke to the left: the widget tree hears it as a swipe ending at the second point.
    ASSERT_EQ(mKeys.swipes.size(), 1u);
    EXPECT_NE(mKeys.swipes[0].find("@20,100"), std::string::npos) << mKeys.swipes[0];
    EXPECT_TRUE(mApp->GetAppDriver()->GetTouches().empty());
}

// A release that sets off a wait running the loop's own passes (a message box waited on until a
// tap answers it): the passes go on with the script's next step, and once the wait ends the step
// after that comes, none run twice or skipped.
TEST_F(InputEventTest, ScriptedInputThatRunsTheLoopsPassesGoesOnWithTheNextStep)
{
    for (const char* stroke : {"tap 10 50\n", "press 10 50\nrelease 10 50\n", "swipe 180 100 20 100\n"}) {
        SCOPED_TRACE(stroke);
        Tavo::RunOptions options;
        std::string error;
        ASSERT_TRUE(options.script.Parse(std::string(stroke) + stroke + stroke, &error)) << error;
        Tavo::SdlRunLoop loop(*mDelegate, *mApp->GetAppDriver(), *mView, *mLinuxShell, options);
        int releases = 0;
        bool waitAnswered = false;
        mApp->touchEnded = [&](const Tavo::TouchRecord&) {
            if (++releases != 1)
                return;
            bool running = true;
            for (int pass = 0; running && releases < 2 && pass < 1000; ++pass)
                running = loop.RunNestedPass();
            waitAnswered = releases == 2;
        };
        const bool ran = loop.Run();
        mApp->touchEnded = nullptr;
        EXPECT_TRUE(ran) << loop.GetScriptError();
        EXPECT_TRUE(waitAnswered);
        EXPECT_EQ(releases, 3);
        EXPECT_FALSE(loop.RunNestedPass()) << "a pass outside the run";
    }
}

// A drag is the same stroke held still at its end before the release: the same touches, and no
// quick stroke for the widget tree to hear as a swipe.
TEST_F(InputEventTest, AScriptedDragHoldsStillAtItsEndBeforeTheRelease)
{
    Tavo::RunOptions options;
    std::string error;
    ASSERT_TRUE(options.script.Parse("drag 180 100 20 100\n", &error)) << error;
    Tavo::SdlRunLoop loop(*mDelegate, *mApp->GetAppDriver(), *mView, *mLinuxShell, options);
    ASSERT_TRUE(loop.Run());
    EXPECT_EQ(ScriptedTouchKinds(mApp->calls), StrokeTouchKinds());
    EXPECT_GE(loop.GetFramesRun(), 1 + Tavo::InputScript::kSwipeMoves + Tavo::InputScript::kDragHoldFrames);
    EXPECT_EQ(mKeys.swipes, std::vector<std::string>{});
    EXPECT_TRUE(mApp->GetAppDriver()->GetTouches().empty());
}

// A launch whose hook asks the run to end (listing the unset seams) runs no pass of the loop: an
// input event already waiting is left in the queue and no frame is drawn.
TEST_F(InputEventTest, ALaunchThatAsksTheRunToEndTakesNoEventAndDrawsNoFrame)
{
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.button = SDL_BUTTON_LEFT;
    press.button.x = 20;
    press.button.y = 100;
    ASSERT_EQ(SDL_PushEvent(&press), 1) << SDL_GetError();
    Tavo::RunOptions options;
    int launches = 0;
    options.launched = [&launches] {
        ++launches;
        return true;
    };
    Tavo::SdlRunLoop loop(*mDelegate, *mApp->GetAppDriver(), *mView, *mLinuxShell, options);
    EXPECT_TRUE(loop.Run());
    EXPECT_EQ(launches, 1);
    EXPECT_EQ(loop.GetFramesRun(), 0);
    EXPECT_EQ(std::count(mApp->calls.begin(), mApp->calls.end(), "TouchBegan 1"), 0);
    SDL_Event waiting{};
    EXPECT_EQ(SDL_PeepEvents(&waiting, 1, SDL_GETEVENT, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONDOWN), 1);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

TEST(LinuxDiagDriverTest, DeviceTextsStatisticsAndStacks)
{
    Tavo::LinuxDiagDriver diag("install-id");
    EXPECT_TRUE(diag.Init());
    EXPECT_EQ(diag.GetDeviceString(3), nullptr);
    EXPECT_STREQ(diag.GetDeviceStringOrEmpty(3), "");
    EXPECT_STREQ(diag.GetDeviceString(Tavo::IDiagDriver::kDeviceId), "install-id");
    EXPECT_NE(std::string(diag.GetDeviceString(Tavo::IDiagDriver::kOsVersion)), "");
    EXPECT_EQ(diag.GetStatistic(Tavo::IDiagDriver::kMeasuredFps), 0.0);
    EXPECT_GT(diag.GetStatistic(Tavo::IDiagDriver::kResidentMemory), 0.0);
    EXPECT_EQ(diag.WatchAddress(1, &diag, 3), nullptr);  // no watchpoint of 3 bytes
    void* frames[100];
    const int count = diag.CaptureStack(frames, 100);
    EXPECT_GT(count, 0);
    EXPECT_LE(count, 62);
    std::vector<std::string> lines;
    EXPECT_TRUE(diag.SymbolizeStack(frames, count, lines));
    EXPECT_EQ(static_cast<int>(lines.size()), count);

    Tavo::NullGamepadDriver pads;
    EXPECT_EQ(pads.GetGamepad(0), nullptr);
    pads.Init(7);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(pads.GetGamepad(i)->GetIndex(), i);
    EXPECT_EQ(pads.GetGamepad(4), nullptr);
    EXPECT_EQ(pads.GetGamepad(2)->IsConnected(), 0);
}

} // namespace
