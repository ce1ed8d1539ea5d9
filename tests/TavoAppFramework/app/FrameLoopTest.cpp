/*
 * Drives the application's frame loop with hand-picked timestamps and a scripted shell clock, then
 * checks how many fixed 10 ms update steps run and what time is left over. One path is the display
 * link: each frame draws, runs the steps its delta pays for and carries the remaining milliseconds
 * into the next frame. The other is a timer path that works as a small state machine, doing one
 * piece of work per call and spending a time bank. The recording application and the shell keep
 * call lists and counters, which the tests clear after the warm-up frames.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "AppTestDoubles.h"

namespace {

using TavoTest::MakeRecordingApp;
using TavoTest::MemoryRegistry;
using TavoTest::RecordingApp;
using TavoTest::ScriptedShell;

class FrameLoopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mRoot = (std::filesystem::temp_directory_path() / ("frameloop_" + std::to_string(::getpid()))).string();
        std::filesystem::create_directories(mRoot);
        mApp = MakeRecordingApp(mShell, mRegistry, mRoot);
        // Turned off before ViewReady so that loading events don't mix with the recorded calls.
        // The loading test turns it on again itself.
        mApp->Timing().loadingThreadAutoStart = false;
        mDriver = mApp->GetAppDriver();
        mDriver->ViewReady();
    }
    void TearDown() override
    {
        // The application goes first, while its folder still exists. mDriver is a plain pointer
        // obtained from it and must not be used after this.
        mApp.reset();
        std::filesystem::remove_all(mRoot);
    }
    // Counts steps as the difference in the application's update count, so earlier frames in the
    // same test don't matter.
    int StepsOf(double timestamp)
    {
        const int before = mApp->GetUpdateCount();
        mDriver->DisplayLinkFrame(timestamp);
        return mApp->GetUpdateCount() - before;
    }

    // The shell and the registry are handed to the application, so they are declared before it and
    // are destroyed after it.
    ScriptedShell mShell;
    MemoryRegistry::Shared mRegistry;
    std::string mRoot;
    std::unique_ptr<RecordingApp> mApp;
    Tavo::AppDriver* mDriver = nullptr;
};

TEST_F(FrameLoopTest, StepsAndCarriedRemainderFollowTheFixedInterval)
{
    // Each row: the frame's delta after the previous row, then the steps and
    // the carried milliseconds it leaves. Deltas carry a small margin so the
    // truncation to whole milliseconds is not at the mercy of rounding.
    struct Row {
        double delta;
        int steps;
        int remainder;
    };
    const Row rows[] = {
        {0.0259, 2, 5},   // 25 ms: two steps, 5 carried
        {0.0161, 2, 1},   // 5 + 16 = 21 ms
        {0.0024, 0, 3},   // 1 + 2: no step, but the frame is still drawn
        {0.2501, 10, 3},  // 3 + 250 = 253: 25 steps capped to 10, the rest lost
        {0.0041, 0, 7},
    };
    EXPECT_EQ(StepsOf(50.0), 0);  // the first frame has no delta
    EXPECT_EQ(mDriver->GetCarriedRemainder(), 0);
    double t = 50.0;
    for (const Row& row : rows) {
        // The driver is given absolute timestamps and works out the delta itself, so the row
        // deltas are added up here.
        t += row.delta;
        const int draws = mShell.beginFrames;
        const int presents = mShell.presents;
        EXPECT_EQ(StepsOf(t), row.steps) << row.delta;
        EXPECT_EQ(mDriver->GetCarriedRemainder(), row.remainder) << row.delta;
        // Exactly one draw and one present per frame, whatever the step count is, including the
        // rows with 0 steps and with 10.
        EXPECT_EQ(mShell.beginFrames, draws + 1);
        EXPECT_EQ(mShell.presents, presents + 1);
    }
}

TEST_F(FrameLoopTest, StepDeltaSplitsTheFrameAndOnlyTheFirstStepIsFlagged)
{
    mDriver->DisplayLinkFrame(10.0);
    // Drops the flags of the first frame, which has no delta, so the list below starts with the
    // two-step frame.
    mApp->firstFlags.clear();
    mDriver->DisplayLinkFrame(10.0259);
    // The step length is the true frame time divided by the number of steps, not the nominal 10
    // ms: 0.0259 s over 2 steps is 0.01295 s.
    EXPECT_NEAR(mApp->Timing().stepSeconds, 0.0259 / 2, 1e-9);
    mDriver->DisplayLinkFrame(10.0259 + 0.0351);  // 5 + 35 = 40 ms: 4 steps
    // Two steps from the first frame, then four from the second; the flag is true again at the
    // start of each frame.
    EXPECT_EQ(mApp->firstFlags, (std::vector<bool>{true, false, true, false, false, false}));
}

TEST_F(FrameLoopTest, DrawComesBeforeTheStepsAndTheAppClockAdvancesPerStep)
{
    mApp->SetAppClock(0.0);
    const double clockBefore = mApp->GetAppClock();
    mDriver->DisplayLinkFrame(1.0);
    mApp->calls.clear();
    mDriver->DisplayLinkFrame(1.0301);  // 3 steps of 0.0301/3 s
    ASSERT_FALSE(mApp->calls.empty());
    EXPECT_EQ(mApp->calls.front(), "Draw");
    // The three steps together add up to the whole frame delta, so the application clock keeps
    // pace with real time.
    EXPECT_NEAR(mApp->GetAppClock() - clockBefore, 0.0301, 1e-9);
}

TEST_F(FrameLoopTest, EveryDrawnFrameUpdatesTheWidgetsOnceWithTheCarriedFractionOfAStep)
{
    struct Layer : Tavo::IWidgetLayer {
        std::vector<std::string> heard;
        void Resize(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) override {}
        bool DrawScreen() override
        {
            heard.push_back("draw");
            return true;
        }
        void UpdateFrame() override {}
        // The fraction is the carried remainder over the 10 ms interval: 5 ms gives 0.5, and 5 + 2
        // = 7 ms gives 0.7. to_string prints six decimals, hence the text compared below.
        void UpdateFrameF(float frac) override { heard.push_back("frame " + std::to_string(frac)); }
    } layer;
    mApp->SetWidgetLayer(&layer);
    mDriver->DisplayLinkFrame(20.0);
    layer.heard.clear();
    mDriver->DisplayLinkFrame(20.0259);           // two steps, 5 ms carried
    mDriver->DisplayLinkFrame(20.0259 + 0.0021);  // no step, 7 ms carried
    // The layer lives on this test's stack while the application lives until TearDown, so it has
    // to be detached first.
    mApp->SetWidgetLayer(nullptr);
    EXPECT_EQ(layer.heard, (std::vector<std::string>{"draw", "frame 0.500000", "draw", "frame 0.700000"}));
}

TEST_F(FrameLoopTest, TimeGoingBackwardsCarriesANegativeRemainder)
{
    mDriver->DisplayLinkFrame(5.0);
    EXPECT_EQ(StepsOf(4.9749), 0);  // -25 ms
    // Integer division rounds toward zero: -25 / 10 is -2, which leaves -5. The negative step
    // count runs no step, but the remainder is kept and later time has to pay it back.
    EXPECT_EQ(mDriver->GetCarriedRemainder(), -5);  // -25 less two whole (negative) steps
    EXPECT_EQ(StepsOf(4.9749 + 0.0451), 4);         // -5 + 45 = 40 ms
}

TEST_F(FrameLoopTest, ResetFrameTimingDropsTheDeltaAndTheRemainder)
{
    mDriver->DisplayLinkFrame(1.0);
    mDriver->DisplayLinkFrame(1.0259);
    ASSERT_EQ(mDriver->GetCarriedRemainder(), 5);
    mDriver->ResetFrameTiming();
    // After the reset, 7.0 counts as a first frame. Otherwise the jump of nearly six seconds would
    // run the capped 10 steps.
    EXPECT_EQ(StepsOf(7.0), 0);
    EXPECT_EQ(mDriver->GetCarriedRemainder(), 0);
}

TEST_F(FrameLoopTest, ASuspendedDriverNeitherDrawsUpdatesNorPresents)
{
    mDriver->DisplayLinkFrame(1.0);
    mDriver->OnDidEnterBackground();
    const int presents = mShell.presents;
    mApp->calls.clear();
    EXPECT_EQ(StepsOf(2.0), 0);
    EXPECT_EQ(mShell.presents, presents);
    EXPECT_TRUE(mApp->calls.empty());
    mDriver->OnForeground();
    // Any step count above zero will do here, because the test doesn't fix which earlier timestamp
    // the delta is taken from.
    EXPECT_GT(StepsOf(2.0501), 0);
}

TEST_F(FrameLoopTest, OrientationSwitchesHalfWayAndTheRotationEndsAfterItsDuration)
{
    std::vector<std::pair<int, float>> heard;
    struct Listener {
        std::vector<std::pair<int, float>>* heard;
        void On(int o, float s) { heard->emplace_back(o, s); }
    } listener{&heard};
    mDriver->mOrientationListeners.Add(Tavo::Delegate2<int, float>(&listener, &Listener::On));

    mDriver->SetOrientation(1, 0.5f);  // the current one: nothing
    EXPECT_TRUE(heard.empty());
    // Listeners hear of the change at once, but GetOrientation keeps returning 1 until more than
    // half of the duration has passed.
    mDriver->SetOrientation(2, 0.5f);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_TRUE(mDriver->IsRotating());

    double t = 3.0;
    mDriver->DisplayLinkFrame(t);
    // The rotation is timed by the shell's millisecond clock, not by the frame timestamps. Of 500
    // ms, 250 is not yet past half, 251 switches the orientation and 501 ends the rotation.
    mShell.clock += 250;  // exactly half: not past it yet
    mDriver->DisplayLinkFrame(t += 0.0101);
    EXPECT_EQ(mDriver->GetOrientation(), 1);
    mShell.clock += 1;
    mDriver->DisplayLinkFrame(t += 0.0101);
    EXPECT_EQ(mDriver->GetOrientation(), 2);
    EXPECT_TRUE(mDriver->IsRotating());
    mShell.clock += 250;
    mDriver->DisplayLinkFrame(t += 0.0101);
    EXPECT_FALSE(mDriver->IsRotating());
    EXPECT_EQ(std::count(mApp->calls.begin(), mApp->calls.end(), "OnOrientationChanged 2"), 1);
}

TEST_F(FrameLoopTest, TheLoadingThreadsFinishIsHandledInAFirstStep)
{
    mApp->Timing().loadingThreadAutoStart = true;
    mDriver->Start();
    double t = 1.0;
    mDriver->DisplayLinkFrame(t);
    // Once the thread has ended, the next frame's first step handles its finish.
    mDriver->FinishLoadingThread();
    mDriver->DisplayLinkFrame(t += 0.0201);
    // The 20 ms frame runs two steps, yet the finish must be reported just once.
    EXPECT_EQ(mDriver->GetLoadingThreadProgress(), 1.0);
    EXPECT_EQ(std::count(mApp->calls.begin(), mApp->calls.end(), "OnLoadingThreadFinished"), 1);
}

// ---- timer path -------------------------------------------------------------------

TEST_F(FrameLoopTest, TimerStepsSpendTheBankOneIntervalAtATimeThenDrawThenSleep)
{
    mDriver->ResetUpdateTiming(false);
    // 25 ms pays for two updates and leaves 5 ms. The shell clock is moved only here, so the bank
    // can be followed exactly: 25, 15, 5.
    mShell.clock += 25;
    Tavo::AppTiming& t = mApp->Timing();
    auto step = [&] {
        bool updated = false;
        mDriver->StepFromTimer(&updated);
        return updated;
    };
    EXPECT_FALSE(step());              // 0 -> 1
    // An update and its payment are separate calls: this one runs the update, and the next takes
    // 10 ms from the bank.
    EXPECT_TRUE(step());               // update; the bank is still 25
    EXPECT_EQ(t.timeBank, 25.0);
    EXPECT_FALSE(step());              // accounting
    EXPECT_EQ(t.timeBank, 15.0);
    EXPECT_FALSE(step());              // 3 -> 1
    EXPECT_TRUE(step());
    EXPECT_FALSE(step());
    EXPECT_EQ(t.timeBank, 5.0);
    EXPECT_FALSE(step());              // 3 -> 1
    EXPECT_FALSE(step());              // 5 ms short: the pending draw
    EXPECT_FALSE(t.drawPending);
    EXPECT_TRUE(mShell.sleeps.empty());
    EXPECT_FALSE(step());              // 3 -> 1
    EXPECT_FALSE(step());              // nothing to draw: sleep the difference
    // An update needs 10 ms and the bank holds 5, so the loop sleeps for the missing 5.
    EXPECT_EQ(mShell.sleeps, (std::vector<int32_t>{5}));
    EXPECT_EQ(mApp->GetUpdateCount(), 2);
}

TEST_F(FrameLoopTest, TheTimeBankIsCappedAndAFreezeEmptiesIt)
{
    mDriver->ResetUpdateTiming(false);
    mShell.clock += 5000;
    mDriver->StepFromTimer(nullptr);
    mDriver->StepFromTimer(nullptr);  // refresh, then one update
    // The 5000 ms gap is cut to 200, so a long stall can't cause hundreds of catch-up updates. The
    // update has run but isn't paid for yet, so the full cap is still visible.
    EXPECT_EQ(mApp->Timing().timeBank, 200.0);

    mDriver->ResetUpdateTiming(true);
    for (int i = 0; i < 20; ++i) {
        mShell.clock += 30;
        mDriver->StepFromTimer(nullptr);
        // State 3 follows the accounting call, so the bank is looked at right after it was
        // settled. The clock gains 30 ms per call, which would pile up if the bank weren't
        // emptied.
        if (mApp->Timing().updateState == 3)
            EXPECT_EQ(mApp->Timing().timeBank, 0.0);
    }
}

TEST_F(FrameLoopTest, StepUntilUpdatedStopsAfterTheFirstUpdate)
{
    mDriver->ResetUpdateTiming(false);
    mShell.clock += 40;
    EXPECT_TRUE(mApp->StepUntilUpdated());
    // 40 ms would pay for four updates; the call must return after one and leave the rest to later
    // calls.
    EXPECT_EQ(mApp->GetUpdateCount(), 1);
}

} // namespace
