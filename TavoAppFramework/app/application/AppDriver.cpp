/*
 * Joins the application object to the platform shell: it sets start-up defaults, runs frames,
 * forwards touches and life-cycle events, and keeps settings in the registry store. Frames can
 * come two ways: DisplayLinkFrame cuts the measured frame time into fixed update steps, while
 * StepFromTimer walks a small state machine fed by a bank of milliseconds. Both use UpdateStep for
 * the logic and EndFrame for presenting, and share the timing record kept in the application. The
 * loading thread reports its end through one atomic flag, which UpdateStep turns into a callback
 * on the thread that runs the frames.
 */
#include "TavoAppFramework/app/application/AppDriver.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

#include "TavoAppFramework/app/AppSeams.h"
#include "TavoAppFramework/app/IPlatformShell.h"
#include "TavoAppFramework/app/IRegistryStore.h"
#include "TavoAppFramework/app/application/TavoAppBase.h"
#include "TavoAppFramework/app/TavoURL.h"
#include "TavoAppFramework/core/storage/AppFileIO.h"
#include "TavoAppFramework/core/Buffer.h"
#include "TavoAppFramework/core/MTRand.h"
#include "TavoAppFramework/core/StringUtils.h"

namespace Tavo {

namespace {

// Limits on catching up after a stall: a display-link frame runs at most ten steps, and the timer
// path banks at most 200 milliseconds.
constexpr int32_t kMaxStepsPerFrame = 10;
constexpr double kTimeBankCap = 200.0;
constexpr uint64_t kFreezeMilliseconds = 1000;

// Texts of the update-check dialog, registered as defaults.
const std::pair<const char*, const wchar_t*> kUpdateCheckTexts[] = {
    {"UPDATE_CHECK_TITLE", L"Update Check"},
    {"UPDATE_CHECK_BODY", L"Checking if there are any updates available for this product ..."},
    {"UP_TO_DATE_TITLE", L"Up to Date"},
    {"UP_TO_DATE_BODY", L"There are no updates available for this product at this time."},
    {"NEW_VERSION_TITLE", L"New Version"},
    {"NEW_VERSION_BODY",
     L"A required update is available. Download the latest version from the App Store to access the latest features!"},
};

// In a 4x4 matrix stored as 16 floats the diagonal sits at 0, 5, 10 and 15, the multiples of five.
void SetDriverIdentityMatrix(float m[16])
{
    for (int i = 0; i < 16; ++i)
        m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

} // namespace

// The registry may be null; EnsureRegistryRoot then fails and nothing is read or stored.
AppDriver::AppDriver(TavoAppBase& app, IPlatformShell& shell, IRegistryStore* registry)
    : mApp(app), mShell(shell), mRegistry(registry)
{
    SetDriverIdentityMatrix(mScreenTransform);
}

// The loader's thread procedure uses this object, so it must end first. Destroying a std::thread
// that is still joinable would also end the program.
AppDriver::~AppDriver() { FinishLoadingThread(); }

// ---- start-up ---------------------------------------------------------------

bool AppDriver::InitAppBaseDefaults()
{
    mApp.mVersion = mShell.GetBundleVersion();
    // An empty key keeps EnsureRegistryRoot failing until the application sets its own; with the
    // ready flag reset below, the store is then opened under that key.
    mApp.mRegistryKey.clear();
    mApp.mProductName = "Product";
    mApp.mTitle = L"TavoApp";

    AppTiming& t = mApp.mTiming;
    // A fresh record drops the old flags, bank and state. The clocks below start at the present
    // time, so the first difference is not measured from zero.
    t = AppTiming();
    const uint64_t now = mShell.GetMillisecondClock();
    t.lastUpdateTime = now;
    t.lastUpdateTime2 = now;
    t.lastDrawTime = now;
    t.nextDrawTime = now;
    mApp.mMusicVolume = 0.85;
    mApp.mSfxVolume = 0.85;
    mApp.mScreenWidth = 640;
    mApp.mScreenHeight = 480;

    mApp.SetRatio(0, 4, 3);
    mApp.SetRatio(1, 4, 3);
    mApp.SetRatio(2, 16, 10);
    int32_t w = 0, h = 0;
    mShell.GetScreenPixelSize(w, h);
    mApp.SetNativeScreenSize(w, h);
    mApp.ResetIdentityTables();
    for (const auto& [key, text] : kUpdateCheckTexts)
        mApp.SetStringTableEntry(key, text);

    mRegistryRootReady = false;
    mRegistryIdentifier.clear();
    mDisplayLinkInterval = 1;
    return true;
}

void AppDriver::InitFramework()
{
    // Partner properties, registry settings and the command line are read in this order before
    // OnSettingsLoaded, so the hook runs with the three sources taken in. The volumes are applied
    // last, after the sound manager has been made, and carry whatever the earlier steps left in
    // the fields.
    mApp.ReadPartnerProperties();
    mApp.ReadRegistrySettings();
    // A command line already taken is not read again. ReadCommandLine raises the flag even when
    // there were no arguments.
    if (!mApp.mHasCommandLine)
        ReadCommandLine();
    mApp.OnSettingsLoaded();
    if (IWidgetLayer* widgets = mApp.mWidgets) {
        const int32_t w = mApp.mScreenWidth, h = mApp.mScreenHeight;
        widgets->Resize(0, 0, w, h, 0, 0, w, h);
    }
    if (mApp.mSoundDriver)
        mApp.mSoundManager = mApp.mSoundDriver->CreateSoundManager();
    mApp.SetSfxVolume(static_cast<float>(mApp.mSfxVolume));
    mApp.SetMusicVolume(static_cast<float>(mApp.mMusicVolume));
    mDisplayLinkInterval = mApp.GetIntProperty("drivers.ios.displaylink_interval", 1);
}

void AppDriver::ViewReady()
{
    InitGraphics();
    mUseMultitouch = mApp.GetBoolProperty("drivers.ios.use_multitouch", true);
    mDebugKeyboardTouchCount = mApp.GetIntProperty("drivers.ios.debug_keyboard_touch_count", 2);
}

void AppDriver::InitGraphics()
{
    mApp.OnBeforeGraphics();
    mGraphicsDriver = mShell.CreateGraphicsDriver(*this, mApp);
    // The application gets a plain pointer; ownership stays with mGraphicsDriver.
    mApp.mGraphicsDriver = mGraphicsDriver.get();
    mOrientation = mShell.GetInitialInterfaceOrientation();
    // The driver learns the orientation before UpdateScreenTransform asks it for the render size.
    if (mGraphicsDriver)
        mGraphicsDriver->SetOrientation(mOrientation);
    mShell.GetViewPixelSize(mViewWidth, mViewHeight);
    UpdateScreenTransform();
    mApp.OnAfterGraphics();
    mApp.OnGraphicsReady();
    mApp.mTiming.graphicsReady = true;
}

void AppDriver::UpdateScreenTransform()
{
    mShell.GetViewPixelSize(mViewWidth, mViewHeight);
    // Without a graphics driver the view size stands in for the render size.
    int32_t w = mViewWidth, h = mViewHeight;
    if (mGraphicsDriver)
        mGraphicsDriver->GetRenderSize(w, h);

    // Application pixels to normalised device coordinates: translate by half
    // the render size, then scale by the inverse half view size, y flipped.
    SetDriverIdentityMatrix(mScreenTransform);
    // The halves are whole numbers, so an odd size is rounded down. A view under two pixels wide
    // or high, as before layout, gets scale 0 instead of a division by zero.
    const float halfViewW = static_cast<float>(mViewWidth / 2);
    const float halfViewH = static_cast<float>(mViewHeight / 2);
    const float sx = halfViewW != 0.0f ? 1.0f / halfViewW : 0.0f;
    const float sy = halfViewH != 0.0f ? -1.0f / halfViewH : 0.0f;
    mScreenTransform[0] = sx;
    mScreenTransform[5] = sy;
    // With view and render size both 800 by 600, sx is 1/400 and sy is -1/300, so the offsets are
    // -1 and 1. Pixel (0, 0) lands on (-1, 1), the top left, and (800, 600) on (1, -1).
    mScreenTransform[12] = -static_cast<float>(w / 2) * sx;
    mScreenTransform[13] = -static_cast<float>(h / 2) * sy;

    if (IWidgetLayer* widgets = mApp.mWidgets) {
        const int32_t sw = mApp.mScreenWidth, sh = mApp.mScreenHeight;
        // Centres the application's screen in the render area: 640 by 480 in 1024 by 768 gives the
        // offset 192, 144. The offset is negative when the screen is larger than the area.
        widgets->Resize((w - sw) / 2, (h - sh) / 2, sw, sh, 0, 0, w, h);
        widgets->MarkAllDirty();
    }
}

bool AppDriver::RunApplication()
{
    return mShell.RunApplication(*this);
}

void AppDriver::Init()
{
    // The low 32 bits of the clock seed both generators, so their sequences differ between
    // launches. NewRandomUuid does not depend on them; it draws from std::random_device.
    const uint32_t clock = static_cast<uint32_t>(mShell.GetMillisecondClock());
    mApp.mTiming.startUpClock = static_cast<int32_t>(clock);
    SeedRand(clock);
    std::srand(clock);
}

void AppDriver::Start()
{
    if (mApp.mTiming.loadingThreadAutoStart)
        StartLoadingThread();
    AppTiming& t = mApp.mTiming;
    t.running = true;
    // Moving the clocks to the present keeps the time spent on set-up from counting as time since
    // the last update or activity.
    const uint64_t now = mShell.GetMillisecondClock();
    t.lastUpdateTime = now;
    t.lastUpdateTime2 = now;
    t.lastActivityTime = now;
}

// ---- frame loop ---------------------------------------------------------------

void AppDriver::DisplayLinkFrame(double timestamp)
{
    // A suspended driver leaves the last timestamp as it is. Unless ResetFrameTiming is called
    // before frames go on, the whole pause counts in the next delta.
    if (mSuspended)
        return;
    // The first frame has nothing to measure from and uses mFrameDelta as it stands, which is 0
    // after ResetFrameTiming.
    if (mHasPreviousTimestamp)
        mFrameDelta = timestamp - mPreviousTimestamp;
    mPreviousTimestamp = timestamp;
    mHasPreviousTimestamp = true;

    // Drawing comes before the updates, so the picture shows the state left by the previous
    // frame's steps. It is presented only at the end, in EndFrame.
    mShell.MakeGLContextCurrent();
    AppTiming& t = mApp.mTiming;
    if (mGraphicsDriver)
        mGraphicsDriver->BeginFrame();
    t.drawing = true;
    mApp.DrawEngineFrame();
    if (mApp.mWidgets)
        mApp.mWidgets->DrawScreen();
    t.drawing = false;

    // Whole milliseconds of this frame plus the carried remainder, cut into
    // fixed steps; the part below one step carries over (before the cap, so
    // milliseconds of capped steps are lost).
    const int32_t elapsed = static_cast<int32_t>(mFrameDelta * 1000.0);
    // With an interval of 10, a carried 3 and a frame of 25 ms, the total is 28: two steps run and
    // 8 is carried.
    const int32_t total = mCarriedRemainder + elapsed;
    const float interval = t.updateInterval;
    // The interval must be above zero, as it divides here and in the fraction given to
    // UpdateFrameF.
    int32_t steps = static_cast<int32_t>(static_cast<float>(total) / interval);
    mCarriedRemainder = static_cast<int32_t>(static_cast<float>(total) - static_cast<float>(steps) * interval);
    // A stall of 250 ms at an interval of 10 asks for 25 steps; 10 run and the other 15 are
    // dropped.
    if (steps > kMaxStepsPerFrame)
        steps = kMaxStepsPerFrame;
    // This also catches a negative total, as when a timestamp lies before the previous one.
    if (steps < 1)
        steps = 0;

    // Sound is served once a frame, even when the frame was too short for a step.
    mApp.SoundUpdate();
    if (steps >= 1) {
        // The frame's time is shared among the steps that really run, so they add up to the frame
        // delta even when capped: 0.5 s over 10 steps is 0.05 s each.
        t.stepSeconds = mFrameDelta / steps;
        for (int32_t i = 0; i < steps; ++i)
            UpdateStep(i == 0);
    }
    // Passes how far time has moved into the next step: 8 ms carried of an interval of 10 gives
    // 0.8.
    if (mApp.mWidgets)
        mApp.mWidgets->UpdateFrameF(static_cast<float>(mCarriedRemainder) / interval);
    mApp.ProcessDeferredDeletes();
    EndFrame();
}

bool AppDriver::UpdateStep(bool first)
{
    AppTiming& t = mApp.mTiming;
    // Loading and rotation are looked at once per display-link frame, in its first step. The timer
    // path passes true for each of its steps, so there they are checked every time.
    if (first) {
        // The acquire load pairs with the release store in LoadingThreadProc: what the loader
        // wrote is visible before the callback runs. The handled flag makes the callback happen
        // once.
        if (mLoadingFinished.load(std::memory_order_acquire) && !t.loadingFinishHandled) {
            t.loadingFinishHandled = true;
            t.loadingInProgress = false;
            mApp.OnLoadingThreadFinished();
        }
        if (mRotating) {
            const uint64_t elapsed = mShell.GetMillisecondClock() - mRotationStart;
            // The new orientation is taken once more than half the duration has passed: for 400
            // ms, at the first step later than 200 ms. With a duration of 0 it needs only one
            // elapsed millisecond.
            const bool passed = mRotationDuration < 2 * elapsed;
            if (passed != mPassedHalfWay) {
                mOrientation = mPendingOrientation;
                if (mGraphicsDriver)
                    mGraphicsDriver->ApplyOrientation(mOrientation);
                // The transform is rebuilt after the driver has taken the orientation and before
                // the application is told, so OnOrientationChanged meets the current sizes.
                UpdateScreenTransform();
                mApp.OnOrientationChanged(mPendingOrientation);
                mPassedHalfWay = passed;
            }
            // A rotation can't end before its switch: an elapsed time above the whole duration is
            // also above half of it, so the block above has already run.
            if (elapsed > mRotationDuration)
                mRotating = false;
        }
    }
    t.firstStepOfFrame = first;
    mApp.Update();
    return true;
}

void AppDriver::EndFrame()
{
    if (mApp.mTiming.showFps) {
        const uint64_t now = mShell.GetMillisecondClock();
        // Frames are counted in windows of at least one second. Closing one sets the rate, as 60
        // frames in 1200 ms give 50, and the next frame opens another.
        if (!mFpsWindowOpen) {
            mFpsWindowOpen = true;
            mFpsWindowStart = now;
            mFpsCount = 1;
        } else {
            ++mFpsCount;
            const uint64_t elapsed = now - mFpsWindowStart;
            if (elapsed >= 1000) {
                mMeasuredFps = mFpsCount * 1000.0 / static_cast<double>(elapsed);
                mFpsWindowOpen = false;
            }
        }
    }
    // Nothing is presented while suspended, even when the suspension came during this frame.
    if (!mSuspended && mGraphicsDriver)
        mGraphicsDriver->Present();
}

void AppDriver::ResetFrameTiming()
{
    // The next display-link frame still draws but runs no step: without an earlier timestamp its
    // delta stays 0, and no remainder is carried.
    mFrameDelta = 0.0;
    mCarriedRemainder = 0;
    mHasPreviousTimestamp = false;
}

// ---- timer path ------------------------------------------------------------------

void AppDriver::BankRefresh()
{
    AppTiming& t = mApp.mTiming;
    const uint64_t now = mShell.GetMillisecondClock();
    // A zero time means there was no earlier call, so the first one only sets the clock and pays
    // nothing into the bank.
    if (t.lastBankTime != 0) {
        const uint64_t passed = now - t.lastBankTime;
        t.timeBank = std::min(t.timeBank + static_cast<double>(passed), kTimeBankCap);
        // The test keeps the countdown from passing below zero: 300 left and 450 passed gives 0.
        if (t.freezeCountdown != 0)
            t.freezeCountdown = passed >= t.freezeCountdown ? 0 : t.freezeCountdown - passed;
    }
    t.lastBankTime = now;
}

bool AppDriver::StepFromTimer(bool* updated)
{
    if (updated)
        *updated = false;
    AppTiming& t = mApp.mTiming;
    // State 1 is ready to update, 2 has a step to pay for and 3 ends a cycle, which restarts
    // through 0. One call only arms the cycle; the next runs a step, or draws or waits. After a
    // step, one more call charges the bank.
    if (t.updateState == 3)
        t.updateState = 0;
    // The depth must come down again on each way out, so a return added between the two lines
    // would leave it raised.
    ++mApp.mProcessingDepth;
    if (t.updateState == 0) {
        t.updateState = 1;
    } else {
        // The count is compared because UpdateAppStep also returns true for calls that only draw,
        // wait or charge the bank.
        const int32_t before = mApp.mUpdateCount;
        UpdateAppStep(true);
        if (updated)
            *updated = mApp.mUpdateCount != before;
    }
    --mApp.mProcessingDepth;
    return true;
}

bool AppDriver::UpdateAppStep(bool allowSleep)
{
    AppTiming& t = mApp.mTiming;
    // The real time one step costs: an interval of 10 ms at speed 2 takes 5 ms from the bank. A
    // speed of 0 or less leaves the state as it is and runs no step.
    const double frameTime = t.updateInterval / t.speedFactor;
    bool accountAndWait = false;
    if (t.speedFactor > 0.0) {
        BankRefresh();
        if (t.updateState == 2) {
            t.updateState = 3;
            mApp.ProcessDeferredDeletes();
            // The step is paid for here, one call after it ran. During a freeze the bank is
            // emptied instead, so saved-up time does not turn into a burst of steps.
            t.timeBank = t.freezeCountdown != 0 ? 0.0 : t.timeBank - frameTime;
        } else if (t.updateState == 1) {
            ++t.updatesInARow;
            // Speed 1.5 with a limit of 3 gives ceil(4.5) = 5. The counter is raised before the
            // test, so four steps may follow each other and the fifth turn draws or waits. Until
            // the loading finish has been handled, only the bank holds steps back.
            const bool atLimit = t.updatesInARow >= static_cast<int32_t>(std::ceil(t.speedFactor * t.catchUpLimit)) &&
                                 t.loadingFinishHandled;
            if (!atLimit && t.timeBank >= frameTime) {
                UpdateStep(true);
                t.updateState = 2;
                t.drawPending = true;
            } else {
                accountAndWait = true;
            }
        } else {
            accountAndWait = true;
        }
    }
    if (accountAndWait) {
        t.updateState = 3;
        t.updatesInARow = 0;
        // A step since the last draw leaves a picture owed, which is drawn now instead of
        // sleeping.
        if (t.drawPending) {
            DrawFrame();
        } else {
            // Sleeps for what the bank still lacks: a frame time of 10 with 4 banked gives 6 ms.
            // Less than one whole millisecond is not waited for.
            const int32_t wait = static_cast<int32_t>(frameTime - t.timeBank);
            if (wait >= 1) {
                // A caller that must not block gets false at once. The state is already 3, so the
                // next StepFromTimer call starts a new cycle; the deferred deletes are left to a
                // later call.
                if (!allowSleep)
                    return false;
                mShell.SleepMilliseconds(wait);
            }
        }
    }
    mApp.ProcessDeferredDeletes();
    return true;
}

bool AppDriver::DrawFrame()
{
    AppTiming& t = mApp.mTiming;
    // drawPending stays set here, so the picture is still owed when the application comes back.
    if (mSuspended)
        return false;
    mShell.MakeGLContextCurrent();
    const uint64_t t0 = mShell.GetMillisecondClock();
    t.drawing = true;
    // The widgets draw before the decision to present, because only their result tells whether
    // anything changed.
    const bool changed = mApp.mWidgets ? mApp.mWidgets->DrawScreen() : false;
    t.drawing = false;
    // The signed difference of the low 32 bits keeps the order right when that part of the clock
    // wraps: 5 against 0xFFFFFFFB gives 10, so the slot has been reached.
    const bool tooSoon = static_cast<int32_t>(static_cast<uint32_t>(t0) - static_cast<uint32_t>(t.nextDrawTime)) < 0;
    // An unchanged picture is presented again once a full second has passed since the last one. A
    // changed picture still waits for its slot.
    if ((!changed && t0 - t.lastDrawTime <= 999) || tooSoon) {
        t.drawPending = false;
        return false;
    }
    t.lastDrawTime = mShell.GetMillisecondClock();
    EndFrame();
    // Time spent drawing and presenting is banked at once, so the steps it held up can follow.
    BankRefresh();
    const uint64_t now = mShell.GetMillisecondClock();
    const bool loadingRuns = t.loadingThreadStarted && !mLoadingFinished.load(std::memory_order_acquire);
    if (loadingRuns) {
        // While the loader runs, draws are spaced out: the last slot, plus the draw's cost of at
        // least 15 ms, plus 35. A slot at 1000 and a draw of 20 ms give 1055. When that has
        // already passed, the slot becomes the present time.
        const uint64_t candidate = std::max<uint64_t>(now - t0, 15) + t.nextDrawTime + 35;
        const bool later = static_cast<int32_t>(static_cast<uint32_t>(candidate) - static_cast<uint32_t>(now)) > 0;
        t.nextDrawTime = later ? candidate : now;
    } else {
        t.nextDrawTime = now;
    }
    t.drawPending = false;
    return true;
}

void AppDriver::ResetUpdateTiming(bool freeze)
{
    AppTiming& t = mApp.mTiming;
    // Restarting the bank's clock keeps the time before this call from being paid in. With a
    // freeze, steps charged while the countdown lasts empty the bank instead of lowering it.
    t.lastBankTime = mShell.GetMillisecondClock();
    t.timeBank = 0.0;
    if (freeze)
        t.freezeCountdown = kFreezeMilliseconds;
}

// ---- life cycle -------------------------------------------------------------------

void AppDriver::OnDidBecomeActive()
{
    // The manager wakes before the hook, so a sound started from OnGotFocus meets a manager that
    // has been woken. Losing focus suspends it before the hook in the same way.
    if (ISoundManager* sound = mApp.mSoundManager)
        sound->WakeUp();
    mApp.OnGotFocus();
}

void AppDriver::OnWillResignActive()
{
    if (ISoundManager* sound = mApp.mSoundManager)
        sound->Suspend();
    mApp.OnLostFocus();
}

void AppDriver::OnForeground()
{
    // The flag falls only after the hook, so a frame asked for from inside OnForeground is still
    // refused.
    mApp.OnForeground();
    mSuspended = false;
}

void AppDriver::OnDidEnterBackground()
{
    // The flag rises only after the hook, so the application can still draw a last frame from
    // OnBackground.
    mApp.OnBackground();
    mSuspended = true;
}

void AppDriver::NotifySoundOfLayout()
{
    if (ISoundManager* sound = mApp.mSoundManager)
        sound->OnPause();
}

void AppDriver::ForwardSoundPause()
{
    if (ISoundManager* sound = mApp.mSoundManager)
        sound->OnPause();
}

void AppDriver::ForwardSoundResume()
{
    if (ISoundManager* sound = mApp.mSoundManager)
        sound->OnResume();
}

void AppDriver::SetOrientation(int32_t orientation, float seconds)
{
    if (orientation == mOrientation)
        return;
    // This only begins the rotation. Listeners hear of it now, with its length, while mOrientation
    // and the application change later, in UpdateStep.
    mPendingOrientation = orientation;
    mOrientationListeners.Fire(orientation, seconds);
    mRotationStart = mShell.GetMillisecondClock();
    mRotationDuration = seconds > 0.0f ? static_cast<uint64_t>(seconds * 1000.0f) : 0;
    mRotating = true;
    // Clearing this arms the half-way test in UpdateStep for the new rotation.
    mPassedHalfWay = false;
}

void AppDriver::StartLoadingThread()
{
    AppTiming& t = mApp.mTiming;
    // The loader starts at most once for a timing record; later calls do nothing.
    if (t.loadingThreadStarted)
        return;
    // Raised before the thread exists, so the loader does not begin while the flag is still down.
    t.loadingInProgress = true;
    try {
        mLoadingThread = std::thread(&AppDriver::LoadingThreadProc, this);
    } catch (...) {
        // No thread: started all the same, never finished.
    }
    t.loadingThreadStarted = true;
}

void AppDriver::FinishLoadingThread()
{
    // Blocks until the loader returns. Without a thread, or after an earlier join, joinable is
    // false and the call does nothing, so it can be repeated.
    if (mLoadingThread.joinable())
        mLoadingThread.join();
}

void AppDriver::LoadingThreadProc()
{
    mApp.LoadingThreadProc();
    // The release store comes last and publishes what the loader wrote. The application's finish
    // callback is not made here but in UpdateStep.
    mLoadingFinished.store(true, std::memory_order_release);
}

double AppDriver::GetLoadingThreadProgress()
{
    const AppTiming& t = mApp.mTiming;
    if (t.loadingFinishHandled)
        return 1.0;
    // 30 done of 120 gives 0.25, and a count above the total is held at 1.0. A total of 0 falls
    // through to 0.0 instead of dividing by it.
    if (t.loadingThreadStarted && t.loadingProgressTotal != 0)
        return std::min(static_cast<double>(t.loadingProgressDone) / t.loadingProgressTotal, 1.0);
    return 0.0;
}

// ---- input ---------------------------------------------------------------------------

void AppDriver::TouchBegan(const TouchRecord& touch)
{
    // Without multitouch one finger at a time reaches the application. Another that begins
    // meanwhile is kept in mTouches but not reported.
    if (mUseMultitouch || !mTracking) {
        mApp.OnTouchBegan(touch);
        mTrackedTouch = touch;
        mTracking = true;
    }
    mTouches.push_back(touch);
}

void AppDriver::TouchMoved(const TouchRecord& touch)
{
    if (mUseMultitouch || (mTracking && touch.id == mTrackedTouch.id))
        mApp.OnTouchMoved(touch);
    // The list follows each known finger by its id, including those not reported to the
    // application.
    for (TouchRecord& entry : mTouches) {
        if (entry.id == touch.id) {
            entry = touch;
            break;
        }
    }
}

void AppDriver::TouchEnded(const TouchRecord& touch)
{
    if (mUseMultitouch || (mTracking && touch.id == mTrackedTouch.id)) {
        mApp.OnTouchEnded(touch);
        // The next new touch can be tracked from here on. A finger already down does not take
        // over, as only TouchBegan sets the tracked touch.
        mTracking = false;
    }
    for (auto it = mTouches.begin(); it != mTouches.end(); ++it) {
        if (it->id == touch.id) {
            mTouches.erase(it);
            break;
        }
    }
}

void AppDriver::TouchesCancelled()
{
    // A cancel covers the fingers together, so the list and the tracking are dropped without an
    // end being reported for each.
    mApp.OnTouchesCancelled();
    mTouches.clear();
    mTracking = false;
}

void AppDriver::Swipe(int32_t direction, int32_t x, int32_t y)
{
    mApp.OnSwipe(direction, x, y);
}

void AppDriver::Pinch(int32_t x, int32_t y, int32_t squaredDistance, float scaleChange)
{
    mApp.OnPinch(x, y, squaredDistance, scaleChange);
}

// ---- services -------------------------------------------------------------------------

void AppDriver::Popup(const std::string& text)
{
    std::printf("AppDriver::Popup: %s\n", text.c_str());
}

int AppDriver::MsgBox(const std::string& text, const std::string& title, int flags)
{
    (void)flags;  // one kind of box: an information text with its OK button
    mShell.ShowMessageBox(title, text);
    // The result is 0 whatever the user did with the box.
    return 0;
}

void AppDriver::RequestExit(int code) { mShell.RequestExit(code); }

bool AppDriver::CanOpenURL(const std::wstring& url)
{
    return mShell.CanOpenUrl(WideToUtf8String(url));
}

bool AppDriver::OpenURL(const std::string& url, bool quitAfter)
{
    // A repeated request for the address being opened, as from a callback, counts as success and
    // does nothing.
    if (mApp.mUrlOpening && url == mApp.mUrlBeingOpened)
        return true;
    mApp.SetUrlOpening(true, url, quitAfter);
    mApp.mTiming.lastActivityTime = mShell.GetMillisecondClock();
    const bool opened = mShell.OpenUrl(url);
    if (opened)
        mApp.OnURLOpened(url);
    else
        mApp.OnURLOpenFailed(url);
    // Cleared after the result hook, so a repeat made from inside the hook is still recognised
    // above.
    mApp.mUrlOpening = false;
    return opened;
}

bool AppDriver::OpenURLInApp(const std::string& url, IBrowserDelegate* delegate, bool keepCloseButton, bool flag)
{
    return mShell.OpenUrlInApp(url, delegate, keepCloseButton, flag);
}

void AppDriver::SetRenderOption(Image* image)
{
    if (mGraphicsDriver)
        mGraphicsDriver->SetRenderOption(image);
}

Image* AppDriver::GetOptimizedImage(const std::string& path)
{
    return mGraphicsDriver ? mGraphicsDriver->GetOptimizedImage(path) : nullptr;
}

bool AppDriver::ConvertImage(Image* image, int32_t format, int32_t flags, int32_t quality)
{
    return mGraphicsDriver && mGraphicsDriver->ConvertImage(image, format, flags, quality);
}

bool AppDriver::IsSystemVersionAtLeast(const std::string& version)
{
    return CompareVersionTexts(mShell.GetOSVersionString(), version) >= 0;
}

int AppDriver::CompareVersionTexts(const std::string& a, const std::string& b)
{
    // Dotted parts compare as numbers (12.10 is above 12.4); a missing part
    // counts as 0, and the digits of a part stop at its first non-digit.
    std::size_t i = 0, j = 0;
    // For 12.4 against 12.4.1 the parts 12 and 4 are equal, then 0 against 1 gives -1; 12.4 and
    // 12.4.0 are equal.
    while (i < a.size() || j < b.size()) {
        auto part = [](const std::string& text, std::size_t& at) {
            uint64_t value = 0;
            while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
                // Further digits are skipped once the value reaches 10^12, which keeps it below
                // 10^13 and clear of 64-bit overflow.
                if (value < 1000000000000ull)
                    value = value * 10 + static_cast<uint64_t>(text[at] - '0');
                ++at;
            }
            while (at < text.size() && text[at] != '.')
                ++at;
            if (at < text.size())
                ++at;
            return value;
        };
        const uint64_t left = part(a, i), right = part(b, j);
        if (left != right)
            return left < right ? -1 : 1;
    }
    return 0;
}

void AppDriver::ReadCommandLine()
{
    const int count = mShell.GetProcessArgumentCount();
    std::string text;
    // Argument 0, the program itself, is left out; the others are joined with spaces into the
    // single line ParseCommandLine splits.
    for (int i = 1; i < count; ++i) {
        if (i > 1)
            text += ' ';
        text += mShell.GetProcessArgument(i);
    }
    if (count > 1)
        ParseCommandLine(text);
    mApp.mHasCommandLine = true;
}

void AppDriver::ParseCommandLine(const std::string& text)
{
    // The text level=3 title="My Game" fast gives level with 3, title with My Game, and fast with
    // an empty value. Quotes keep spaces together and are not passed on.
    std::string name, value;
    bool inValue = false, inQuotes = false;
    auto endToken = [&] {
        // Skipping empty names absorbs doubled spaces and the space after a closing quote, which
        // has already ended its token.
        if (!name.empty())
            mApp.HandleCommandLineParam(name, value);
        name.clear();
        value.clear();
        inValue = false;
    };
    for (char c : text) {
        if (c == ' ' && !inQuotes) {
            endToken();
        } else if (c == '"') {
            inQuotes = !inQuotes;
            if (!inQuotes)
                endToken();
        } else if (c == '=' && !inValue && !inQuotes) {
            // Only the first '=' splits: a=b=c gives the name a and the value b=c.
            inValue = true;
        } else {
            (inValue ? value : name) += c;
        }
    }
    // The last token has no space after it and must be ended here.
    endToken();
}

void AppDriver::ShowLoadingScreen(const std::string& iconName)
{
    // The flag pairs the calls, so the shell gets one show for each hide. While the screen is up,
    // a new icon name is ignored.
    if (mLoadingScreenShown)
        return;
    mShell.ShowLoadingScreen(iconName);
    mLoadingScreenShown = true;
}

void AppDriver::HideLoadingScreen()
{
    if (!mLoadingScreenShown)
        return;
    mShell.HideLoadingScreen();
    mLoadingScreenShown = false;
}

void AppDriver::CopyToClipboard(const std::string& text)
{
    mShell.CopyToClipboard(text);
}

int AppDriver::TypeCharacter(int32_t character)
{
    // The application has first claim; a character it takes does not reach the widgets.
    if (mApp.TakeTypedCharacter(character))
        return 0;
    int32_t keyCode = character;
    if (character == '$')
        keyCode = 52;
    else if (character == '\'')
        keyCode = 34;
    else if (character == '.')
        keyCode = 62;
    // KeyDown gets the mapped code and KeyChar the character as typed. They differ only for the
    // three characters above.
    if (IWidgetLayer* widgets = mApp.mWidgets) {
        widgets->KeyDown(keyCode);
        widgets->KeyChar(character);
    }
    return 0;
}

bool AppDriver::IsOrientationSupported(int32_t orientation)
{
    return mShell.IsOrientationSupported(orientation);
}

void AppDriver::ShowKeyboard() { mShell.ActivateTextField(); }
void AppDriver::HideKeyboard() { mShell.DeactivateTextField(); }
bool AppDriver::IsKeyboardShown() { return mShell.IsTextFieldActive(); }

int32_t AppDriver::GetBuildNumber() { return mShell.GetBundleVersionNumber(); }
std::string AppDriver::GetVersionString() { return mShell.GetDisplayVersion(); }

std::string NewRandomUuid()
{
    std::random_device device;
    uint8_t bytes[16];
    for (int i = 0; i < 16; i += 4) {
        // Each draw supplies 32 bits, cut into four bytes with the lowest first.
        const uint32_t r = device();
        for (int k = 0; k < 4; ++k)
            bytes[i + k] = static_cast<uint8_t>(r >> (8 * k));
    }
    // Only the marker bits are overwritten: 0xB7 becomes 0x47 here, and 0xF3 becomes 0xB3 in the
    // next line. The other 122 bits stay random.
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);  // variant 1
    static const char kHex[] = "0123456789abcdef";
    std::string text;
    for (int i = 0; i < 16; ++i) {
        // Dashes before these bytes give the usual groups of 8, 4, 4, 4 and 12 digits, 36
        // characters in all.
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text += '-';
        text += kHex[bytes[i] >> 4];
        text += kHex[bytes[i] & 15];
    }
    return text;
}

std::string AppDriver::CreateUUID() { return NewRandomUuid(); }

std::string AppDriver::GetCountryCode()
{
    // The carrier's country goes before the locale's. Upper-casing first lets "unknown" match in
    // whatever case it comes; the locale's code is returned as the shell gives it.
    const std::string carrier = UppercaseString(mShell.GetCarrierCountryCode());
    if (carrier.empty() || carrier == "UNKNOWN")
        return mShell.GetLocaleCountryCode();
    return carrier;
}

// ---- registry ------------------------------------------------------------------------------

std::string AppDriver::RegistryIdentifierFromKey(const std::string& key)
{
    // The key Studio\Game becomes com.studio.game.
    std::string id = "com.";
    for (char c : key)
        id += (c == '\\') ? '.' : c;
    return LowercaseString(id);
}

bool AppDriver::EnsureRegistryRoot()
{
    // The store is opened on first use. A failure is not remembered, so the next call tries again;
    // once open, a changed key has no effect until the ready flag is reset.
    if (mRegistryRootReady)
        return true;
    if (mApp.mRegistryKey.empty() || !mRegistry)
        return false;
    const std::string id = RegistryIdentifierFromKey(mApp.mRegistryKey);
    if (!mRegistry->Open(id))
        return false;
    mRegistryIdentifier = id;
    mRegistryRootReady = true;
    return true;
}

bool AppDriver::RegistryGetValueNames(const std::string& key, std::vector<std::string>& names)
{
    names.clear();
    if (!EnsureRegistryRoot())
        return false;
    // The store is flat, so only the root lists names. Another key gives true with an empty list,
    // while false means the store could not be opened.
    if (key.empty() || key == "/")
        names = mRegistry->GetNames();
    return true;
}

bool AppDriver::RegistryReadString(const std::string& name, std::string& value)
{
    RegistryValue stored;
    // The stored kind must match the one asked for, with no conversion. On failure the caller's
    // value is left untouched, so it can hold a default beforehand.
    if (!EnsureRegistryRoot() || !mRegistry->Get(name, stored) || stored.kind != RegistryValue::Kind::String)
        return false;
    value.clear();
    // Reverses RegistryWriteString by keeping the low byte of each unit. Text with units above
    // 0xFF has to be read with RegistryReadWideString, since U+0141 would come back here as 0x41.
    for (char16_t unit : stored.text)
        value += static_cast<char>(unit & 0xFF);
    return true;
}

bool AppDriver::RegistryReadWideString(const std::string& name, std::wstring& value)
{
    RegistryValue stored;
    if (!EnsureRegistryRoot() || !mRegistry->Get(name, stored) || stored.kind != RegistryValue::Kind::String)
        return false;
    // Each 16-bit unit becomes one wide character; surrogate pairs are not joined.
    value.assign(stored.text.begin(), stored.text.end());
    return true;
}

bool AppDriver::RegistryReadInt(const std::string& name, int32_t& value)
{
    RegistryValue stored;
    if (!EnsureRegistryRoot() || !mRegistry->Get(name, stored) || stored.kind != RegistryValue::Kind::Number)
        return false;
    // A number too wide for 32 bits fails instead of being cut: 3000000000 can be read only
    // through RegistryReadInt64.
    if (stored.number < INT32_MIN || stored.number > INT32_MAX)
        return false;
    value = static_cast<int32_t>(stored.number);
    return true;
}

bool AppDriver::RegistryReadInt64(const std::string& name, int64_t& value)
{
    RegistryValue stored;
    if (!EnsureRegistryRoot() || !mRegistry->Get(name, stored) || stored.kind != RegistryValue::Kind::Number)
        return false;
    value = stored.number;
    return true;
}

bool AppDriver::RegistryReadBool(const std::string& name, bool& value)
{
    RegistryValue stored;
    // Flags are a kind of their own, so a 1 written with RegistryWriteInt is not read as true.
    if (!EnsureRegistryRoot() || !mRegistry->Get(name, stored) || stored.kind != RegistryValue::Kind::Flag)
        return false;
    value = stored.flag;
    return true;
}

bool AppDriver::RegistryReadData(const std::string& name, std::vector<uint8_t>& value)
{
    (void)name;
    (void)value;
    return false;  // data values are written but never read back
}

bool AppDriver::WriteRegistryValue(const std::string& name, const RegistryValue& value)
{
    // The typed writes meet here, so a value set before the registry key is known is refused and
    // not kept for later.
    if (!EnsureRegistryRoot())
        return false;
    return mRegistry->Set(name, &value);
}

bool AppDriver::RegistryWriteString(const std::string& name, const std::string& value)
{
    RegistryValue v;
    v.kind = RegistryValue::Kind::String;
    // The step through unsigned char prevents sign extension: where char is signed, byte 0xE9
    // would otherwise be stored as 0xFFE9.
    for (char c : value)
        v.text += static_cast<char16_t>(static_cast<unsigned char>(c));
    return WriteRegistryValue(name, v);
}

bool AppDriver::RegistryWriteWideString(const std::string& name, const std::wstring& value)
{
    RegistryValue v;
    v.kind = RegistryValue::Kind::String;
    for (wchar_t c : value)
        v.text += static_cast<char16_t>(static_cast<uint32_t>(c) & 0xFFFF);
    return WriteRegistryValue(name, v);
}

bool AppDriver::RegistryWriteInt(const std::string& name, int32_t value)
{
    RegistryValue v;
    // The kind stays as a new RegistryValue has it, which must be Number for RegistryReadInt to
    // find the value again.
    v.number = value;
    return WriteRegistryValue(name, v);
}

bool AppDriver::RegistryWriteInt64(const std::string& name, int64_t value)
{
    RegistryValue v;
    v.number = value;
    return WriteRegistryValue(name, v);
}

bool AppDriver::RegistryWriteBool(const std::string& name, bool value)
{
    RegistryValue v;
    v.kind = RegistryValue::Kind::Flag;
    v.flag = value;
    return WriteRegistryValue(name, v);
}

bool AppDriver::RegistryWriteData(const std::string& name, const void* bytes, std::size_t length)
{
    RegistryValue v;
    v.kind = RegistryValue::Kind::Data;
    // Null bytes or a zero length store an empty data value instead of failing.
    if (bytes && length)
        v.data.assign(static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + length);
    return WriteRegistryValue(name, v);
}

bool AppDriver::RegistryEraseValue(const std::wstring& name)
{
    if (!EnsureRegistryRoot())
        return false;
    // A null value tells the store to remove the name.
    return mRegistry->Set(WideToNarrowString(name), nullptr);
}

bool AppDriver::RegistryEraseKey(const std::wstring& name)
{
    // With no nested keys in the store, erasing a key means erasing the value of that name.
    return RegistryEraseValue(name);
}

bool AppDriver::RegistryEraseAll()
{
    if (!EnsureRegistryRoot())
        return false;
    for (const std::string& name : mRegistry->GetNames())
        mRegistry->Set(name, nullptr);

    // Only the stored values go, and the registry root is formed again on the next call. The
    // running application keeps what it set up: re-applying the start-up defaults here cleared
    // the registry key (every later write was lost until restart), put the screen size, the
    // volumes, the names and the texts back to the framework's and wiped the frame timing (the
    // loading finish handled again, the timer path's bank and state).
    mRegistryRootReady = false;
    mRegistryIdentifier.clear();
    return true;
}

// ---- files ---------------------------------------------------------------------------------

bool AppDriver::WriteBufferToFile(const std::string& path, const Buffer& buffer)
{
    return WriteFile(path, buffer.GetDataPtr(), buffer.GetDataLen());
}

bool AppDriver::ReadBufferFromFile(const std::string& path, Buffer& buffer)
{
    // Without a file object in the application the file calls return false and touch nothing.
    return mApp.mFileIO && mApp.mFileIO->ReadBufferFromFile(path, buffer);
}

bool AppDriver::WriteFile(const std::string& path, const void* bytes, std::size_t length)
{
    return mApp.mFileIO && mApp.mFileIO->WriteBytesToFile(path, bytes, length);
}

bool AppDriver::WriteBytesAt(const std::string& path, const void* bytes, std::size_t length, uint64_t offset)
{
    return mApp.mFileIO && mApp.mFileIO->WriteBytesAt(path, bytes, length, offset);
}

bool AppDriver::CreateFileOfSize(const std::string& path, uint64_t size)
{
    return mApp.mFileIO && mApp.mFileIO->CreateFileOfSize(path, size);
}

bool AppDriver::RenameFile(const std::string& from, const std::string& to)
{
    return mApp.mFileIO && mApp.mFileIO->RenameFile(from, to);
}

} // namespace Tavo
