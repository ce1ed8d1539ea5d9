/*
 * Frame timing is kept purely as flags: nothing here creates a timer or display link; an outside
 * caller delivers ticks to DisplayTick and TimerTick, and the flags decide whether a tick becomes
 * frames. DidBecomeActive starts or resumes the clock and WillResignActive pauses it. While a
 * rotation runs, accepted ticks go to AdvanceRotation instead of the driver, until enough
 * milliseconds have passed on the shell's clock. Once a display link has been marked as created it
 * stays so, and TimerTick does nothing from then on.
 */
#include "platform/linux/shell/LinuxAppDelegate.h"

#include <cstdio>
#include <cstdlib>

#include "TavoAppFramework/app/application/AppDriver.h"
#include "TavoAppFramework/app/IPlatformShell.h"
#include "TavoAppFramework/app/application/TavoAppBase.h"
#include "TavoAppFramework/app/TavoURL.h"
#include "platform/linux/shell/LinuxDiagDriver.h"

namespace Tavo {

// Binds the references without calling through them; all three objects must outlive the delegate.
LinuxAppDelegate::LinuxAppDelegate(TavoAppBase& app, AppDriver& driver, IPlatformShell& shell)
    : mApp(app), mDriver(driver), mShell(shell)
{
}

bool LinuxAppDelegate::UsesDisplayLink() const
{
    return mApp.GetBoolProperty("drivers.ios.use_displaylink", false);
}

void LinuxAppDelegate::Launch()
{
    mShell.SendCrashReportLog("app is starting");
    mDriver.ViewReady();
    mApp.Init();
    mApp.OnLaunchFinished();
}

void LinuxAppDelegate::DidBecomeActive()
{
    mActive = true;
    mDriver.OnDidBecomeActive();
    // A rotation begun with the timer stopped would stop it again at its end; clearing the mark
    // keeps the timer that activation wants.
    mStopTimerAfterRotation = false;
    StartOrResumeFrameClock();
    mDriver.mBecomeActiveListeners.Fire();
    mDriver.OnForeground();
}

void LinuxAppDelegate::WillResignActive()
{
    mActive = false;
    // Frames stop before the driver and the listeners hear of the change.
    PauseFrameClock();
    mDriver.OnWillResignActive();
    mDriver.mResignActiveListeners.Fire();
}

void LinuxAppDelegate::DidEnterBackground()
{
    mApp.OnBackground();
    mDriver.mBackgroundListeners.Fire();
    mDriver.OnDidEnterBackground();
}

void LinuxAppDelegate::WillEnterForeground()
{
    mApp.OnWillEnterForeground();
    mDriver.mForegroundListeners.Fire();
    mDriver.OnForeground();
    mDriver.NotifySoundOfLayout();
}

void LinuxAppDelegate::WillTerminate()
{
    mApp.OnTerminate();
}

void LinuxAppDelegate::MemoryWarning()
{
    // Measured before OnLowMemory, so the figure shows the use before anything is released;
    // 157286400 bytes print as 150MB.
    std::printf("GOT LOW MEM WARNING! %gMB in use.\n", LinuxDiagDriver::ResidentMemoryBytes() / 1024.0 / 1024.0);
    mApp.OnLowMemory();
    mDriver.mMemoryWarningListeners.Fire();
}

bool LinuxAppDelegate::OpenUrl(const std::string& url)
{
    const TavoURL parsed(url);
    return mDriver.mOpenUrlListeners.Fire(parsed);
}

void LinuxAppDelegate::StartOrResumeFrameClock()
{
    if (UsesDisplayLink()) {
        if (mDisplayLinkCreated) {
            // Later activations only unpause; the interval property is read just once, at
            // creation.
            mDisplayLinkPaused = false;
        } else {
            mDisplayLinkCreated = true;
            mDisplayLinkPaused = false;
            mFrameInterval = mApp.GetIntProperty("drivers.ios.displaylink_interval", 1);
            if (mFrameInterval < 1)
                mFrameInterval = 1;
        }
    } else {
        mTimerRunning = true;
    }
}

void LinuxAppDelegate::PauseFrameClock()
{
    if (UsesDisplayLink())
        mDisplayLinkPaused = true;
    else if (!mDisplayLinkCreated)
        mTimerRunning = false;
}

void LinuxAppDelegate::DisplayTick(double timestamp)
{
    if (!mDisplayLinkCreated || mDisplayLinkPaused)
        return;
    if (mRotating) {
        AdvanceRotation();
        return;
    }
    mDriver.DisplayLinkFrame(timestamp);
}

void LinuxAppDelegate::TimerTick()
{
    if (mDisplayLinkCreated || !mTimerRunning)
        return;
    if (mRotating) {
        AdvanceRotation();
        // Stops the timer only if this tick ended the rotation and RotateOrientation had started
        // the timer for it. The ending tick itself makes no steps.
        if (!mRotating && mStopTimerAfterRotation)
            mTimerRunning = false;
        return;
    }
    for (int i = 0; i < kTimerStepsPerTick; ++i)
        mDriver.StepFromTimer(nullptr);
}

void LinuxAppDelegate::RotateOrientation(int32_t from, int32_t to)
{
    if (from == to)
        return;
    mNewOrientation = to;
    mRotationStart = mShell.GetMillisecondClock();
    mRotating = true;
    mRotatedHalfWay = false;
    if (mTimerRunning) {
        mStopTimerAfterRotation = false;
    } else {
        mStopTimerAfterRotation = true;
        mTimerRunning = true;
    }
}

void LinuxAppDelegate::AdvanceRotation()
{
    const uint64_t elapsed = mShell.GetMillisecondClock() - mRotationStart;
    // With a pause of 600 ms, half way is reported from 301 ms, and the rotation ends at the first
    // tick past 600 ms; at exactly 600 it still runs.
    mRotatedHalfWay = kRotationPauseMilliseconds < 2 * elapsed;
    if (elapsed > kRotationPauseMilliseconds)
        mRotating = false;
}

// A stroke counts when its longer axis covers the minimum distance and is at least twice the
// other. (100, 40) is a right swipe since 100 >= 80; (100, 60) is none since 100 < 120. Positive
// dy means down.
int32_t SwipeDetector::Classify(const TouchRecord& begin, const TouchRecord& end)
{
    const int32_t dx = end.x - begin.x;
    const int32_t dy = end.y - begin.y;
    if (end.timestamp - begin.timestamp > kMaxDuration)
        return kSwipeNone;
    const int32_t ax = std::abs(dx), ay = std::abs(dy);
    if (ax >= kMinDistance && ax >= 2 * ay)
        return dx > 0 ? kSwipeRight : kSwipeLeft;
    if (ay >= kMinDistance && ay >= 2 * ax)
        return dy > 0 ? kSwipeDown : kSwipeUp;
    return kSwipeNone;
}

} // namespace Tavo
