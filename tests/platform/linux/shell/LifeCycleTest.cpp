/*
 * Drives a Linux app delegate through life-cycle events, display ticks, timer ticks, rotations and
 * URL opens, and checks what reaches the application. The fixture's listeners write into the same
 * list as the recording app, so one vector shows how application callbacks and driver listeners
 * interleave. Tests empty that list with Take() between steps and move time by adding to the
 * scripted shell's clock, so nothing waits for real time. The swipe test at the end stands apart
 * and classifies pairs of touch records without the fixture.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/TavoAppFramework/app/AppTestDoubles.h"
#include "TavoAppFramework/app/TavoURL.h"
#include "platform/linux/shell/LinuxAppDelegate.h"

namespace {

class LifeCycleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        mRoot = (std::filesystem::temp_directory_path() / ("lifecycle_" + std::to_string(::getpid()))).string();
        std::filesystem::create_directories(mRoot);
        mApp = TavoTest::MakeRecordingApp(mShell, mRegistry, mRoot);
        mApp->Timing().loadingThreadAutoStart = false;
        mDriver = mApp->GetAppDriver();
        mDelegate = std::make_unique<Tavo::LinuxAppDelegate>(*mApp, *mDriver, mShell);
        mDriver->mBecomeActiveListeners.Add(Tavo::Delegate0(this, &LifeCycleTest::BecomeActiveHeard));
        mDriver->mResignActiveListeners.Add(Tavo::Delegate0(this, &LifeCycleTest::ResignHeard));
        mDriver->mBackgroundListeners.Add(Tavo::Delegate0(this, &LifeCycleTest::BackgroundHeard));
        mDriver->mForegroundListeners.Add(Tavo::Delegate0(this, &LifeCycleTest::ForegroundHeard));
    }
    void TearDown() override
    {
        // The delegate was built on references to the app, its driver and the shell, so it goes
        // before the app. The folder goes last, once the app is gone.
        mDelegate.reset();
        mApp.reset();
        std::filesystem::remove_all(mRoot);
    }
    // Swapping with an empty vector returns the calls and clears the list in one step, so a second
    // Take() with no event between gives an empty vector.
    std::vector<std::string> Take()
    {
        std::vector<std::string> calls;
        calls.swap(mApp->calls);
        return calls;
    }
    void BecomeActiveHeard() { mApp->calls.push_back("become-active listener"); }
    void ResignHeard() { mApp->calls.push_back("resign-active listener"); }
    void BackgroundHeard() { mApp->calls.push_back("background listener"); }
    void ForegroundHeard() { mApp->calls.push_back("foreground listener"); }

    TavoTest::ScriptedShell mShell;
    TavoTest::MemoryRegistry::Shared mRegistry;
    std::string mRoot;
    std::unique_ptr<TavoTest::RecordingApp> mApp;
    Tavo::AppDriver* mDriver = nullptr;
    std::unique_ptr<Tavo::LinuxAppDelegate> mDelegate;
};

TEST_F(LifeCycleTest, EachPlatformEventCallsTheApplicationInOrder)
{
    mDelegate->Launch();
    // Drops whatever Launch recorded, so the next check sees the activation alone.
    Take();
    using V = std::vector<std::string>;
    mDelegate->DidBecomeActive();
    EXPECT_EQ(Take(), (V{"OnGotFocus", "become-active listener", "OnForeground"}));
    mDelegate->WillResignActive();
    EXPECT_EQ(Take(), (V{"OnLostFocus", "resign-active listener"}));
    mDelegate->DidEnterBackground();
    // The application hears OnBackground on both sides of the listener, so its handler must bear
    // being called twice for one event.
    EXPECT_EQ(Take(), (V{"OnBackground", "background listener", "OnBackground"}));
    EXPECT_TRUE(mDriver->IsSuspended());
    mDelegate->WillEnterForeground();
    EXPECT_EQ(Take(), (V{"OnWillEnterForeground", "foreground listener", "OnForeground"}));
    EXPECT_FALSE(mDriver->IsSuspended());
    mDelegate->DidBecomeActive();
    // Coming back from the background takes two events, and each ends in OnForeground.
    EXPECT_EQ(Take(), (V{"OnGotFocus", "become-active listener", "OnForeground"}));
    mDelegate->MemoryWarning();
    mDelegate->WillTerminate();
    // No Take() stands between the last two events, so this one list also checks their order.
    EXPECT_EQ(Take(), (V{"OnLowMemory", "OnTerminate"}));
}

TEST_F(LifeCycleTest, TheDisplayClockIsMadeOnceAndPausedWhileInactive)
{
    mApp->SetBoolProperty("drivers.ios.use_displaylink", true);
    mApp->SetIntProperty("drivers.ios.displaylink_interval", 2);
    mDelegate->Launch();
    mDelegate->DidBecomeActive();
    EXPECT_TRUE(mDelegate->HasDisplayLink());
    EXPECT_EQ(mDelegate->GetFrameInterval(), 2);
    EXPECT_FALSE(mDelegate->IsTimerRunning());
    Take();
    mDelegate->DisplayTick(1.0);
    EXPECT_EQ(Take(), (std::vector<std::string>{"Draw"}));
    mDelegate->WillResignActive();
    EXPECT_TRUE(mDelegate->IsDisplayLinkPaused());
    Take();
    // The tick is delivered by hand although the clock is paused: the delegate itself has to
    // ignore it.
    mDelegate->DisplayTick(2.0);
    EXPECT_TRUE(Take().empty());
    mDelegate->DidBecomeActive();
    EXPECT_FALSE(mDelegate->IsDisplayLinkPaused());
    mDelegate->TimerTick();  // the timer never drives frames beside a display clock
    EXPECT_EQ(mApp->GetUpdateCount(), 0);
}

TEST_F(LifeCycleTest, WithoutADisplayClockTheTimerMakesThirtyThreeSteps)
{
    mDelegate->Launch();
    mDelegate->DidBecomeActive();
    EXPECT_TRUE(mDelegate->IsTimerRunning());
    mDriver->ResetUpdateTiming(false);
    mShell.clock += 200;
    mDelegate->TimerTick();
    // One update costs three steps: 33 steps run 11 updates from a full bank.
    EXPECT_EQ(mApp->GetUpdateCount(), 11);
    mDelegate->WillResignActive();
    EXPECT_FALSE(mDelegate->IsTimerRunning());
}

TEST_F(LifeCycleTest, ARotationPausesFramesForSixHundredMilliseconds)
{
    mApp->SetBoolProperty("drivers.ios.use_displaylink", true);
    mDelegate->Launch();
    mDelegate->DidBecomeActive();
    // A turn from an orientation to the same one starts no rotation and no pause.
    mDelegate->RotateOrientation(1, 1);
    EXPECT_FALSE(mDelegate->IsRotating());
    mDelegate->RotateOrientation(1, 2);
    EXPECT_TRUE(mDelegate->IsTimerRunning());  // started for the pause
    Take();
    // 301 ms is just past half of the 600 ms pause, and the 300 ms added below bring it to 601,
    // just past its end.
    mShell.clock += 301;
    mDelegate->DisplayTick(1.0);
    EXPECT_TRUE(mDelegate->HasRotatedHalfWay());
    EXPECT_TRUE(Take().empty());  // no frame while turning
    mShell.clock += 300;
    mDelegate->DisplayTick(2.0);
    EXPECT_FALSE(mDelegate->IsRotating());
    // Ticks 2.0 and 3.0 together yield a single Draw.
    mDelegate->DisplayTick(3.0);
    EXPECT_EQ(Take(), (std::vector<std::string>{"Draw"}));
}

TEST_F(LifeCycleTest, OpenUrlAsksEveryListener)
{
    struct Handler {
        std::vector<std::string> seen;
        bool answer;
        bool Handle(const TavoURL& url)
        {
            seen.push_back(url.GetHost() + "|" + url.GetQueryParameter("rid"));
            return answer;
        }
    } yes{{}, true}, no{{}, false};
    // The handler that says yes is added first, so a loop stopping at the first yes would leave
    // the second handler's list empty.
    mDriver->mOpenUrlListeners.Add(Tavo::Delegate1wRet<bool, const TavoURL&>(&yes, &Handler::Handle));
    mDriver->mOpenUrlListeners.Add(Tavo::Delegate1wRet<bool, const TavoURL&>(&no, &Handler::Handle));
    EXPECT_TRUE(mDelegate->OpenUrl("vkrusp://Gift?rid=7"));
    EXPECT_EQ(no.seen, (std::vector<std::string>{"gift|7"}));  // asked even after a yes
    yes.answer = false;
    EXPECT_FALSE(mDelegate->OpenUrl("vkrusp://gift"));
}

TEST(SwipeDetectorTest, QuickStraightStrokesAreSwipes)
{
    struct Case {
        int dx, dy;
        double seconds;
        int32_t direction;
    };
    // Screen y grows downwards, so a positive dy is a swipe down. The fifth case differs from the
    // first only in its duration, the sixth is too diagonal, and the last is too short.
    const Case cases[] = {
        {100, 0, 0.2, Tavo::kSwipeRight}, {-100, 10, 0.2, Tavo::kSwipeLeft}, {0, 80, 0.3, Tavo::kSwipeDown},
        {5, -70, 0.1, Tavo::kSwipeUp},    {100, 0, 0.9, Tavo::kSwipeNone},   {70, 60, 0.2, Tavo::kSwipeNone},
        {30, 0, 0.1, Tavo::kSwipeNone},
    };
    for (const Case& c : cases) {
        Tavo::TouchRecord begin, end;
        begin.x = 200;
        begin.y = 300;
        end.x = begin.x + c.dx;
        end.y = begin.y + c.dy;
        end.timestamp = c.seconds;
        EXPECT_EQ(Tavo::SwipeDetector::Classify(begin, end), c.direction) << c.dx << "," << c.dy;
    }
}

} // namespace
