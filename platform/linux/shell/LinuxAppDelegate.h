#pragma once

#include <cstdint>
#include <string>

#include "TavoAppFramework/app/TouchRecord.h"

namespace Tavo {

class AppDriver;
class IPlatformShell;
class TavoAppBase;

// The one receiver of the window system's application events: launch, the
// life-cycle changes, the frame clock, memory warnings and URLs to open. It
// turns each into the calls on the app driver and the application, in the
// order the framework expects, and owns the frame clock: a display clock
// (one frame per refresh) when "drivers.ios.use_displaylink" is on, else a
// timer every 1/30 s that makes 33 timer steps. Window-system free; the SDL
// event pump calls it.
class LinuxAppDelegate {
public:
    static constexpr double kTimerInterval = 1.0 / 30.0;
    static constexpr int kTimerStepsPerTick = 33;
    static constexpr uint64_t kRotationPauseMilliseconds = 600;

    LinuxAppDelegate(TavoAppBase& app, AppDriver& driver, IPlatformShell& shell);

    // View ready, the application's start-up and its launch-finished call.
    void Launch();
    void DidBecomeActive();
    void WillResignActive();
    void DidEnterBackground();
    void WillEnterForeground();
    void WillTerminate();
    void MemoryWarning();
    // Parses the text and asks every open-URL listener; the OR of their answers.
    bool OpenUrl(const std::string& url);

    // The display clock's tick (time stamp in seconds); nothing without one.
    void DisplayTick(double timestamp);
    // The timer's tick; nothing while a display clock exists.
    void TimerTick();
    // Pauses frames while the interface turns from one orientation to
    // another (nothing when they are equal); starts the timer for the pause
    // when none runs and stops it again afterwards.
    void RotateOrientation(int32_t from, int32_t to);
    bool IsRotating() const { return mRotating; }
    bool HasRotatedHalfWay() const { return mRotatedHalfWay; }

    bool IsActive() const { return mActive; }
    bool HasDisplayLink() const { return mDisplayLinkCreated; }
    bool IsDisplayLinkPaused() const { return mDisplayLinkPaused; }
    bool IsTimerRunning() const { return mTimerRunning; }
    int32_t GetFrameInterval() const { return mFrameInterval; }

private:
    void StartOrResumeFrameClock();
    void PauseFrameClock();
    bool UsesDisplayLink() const;
    void AdvanceRotation();

    TavoAppBase& mApp;
    AppDriver& mDriver;
    IPlatformShell& mShell;
    bool mActive = false;
    bool mDisplayLinkCreated = false;
    bool mDisplayLinkPaused = false;
    bool mTimerRunning = false;
    bool mStopTimerAfterRotation = false;
    bool mRotating = false;
    bool mRotatedHalfWay = false;
    int32_t mNewOrientation = 0;
    uint64_t mRotationStart = 0;
    int32_t mFrameInterval = 1;
};

// Gesture recognition from touch records: a quick straight stroke is a swipe.
struct SwipeDetector {
    static constexpr int32_t kMinDistance = 60;    // pixels
    static constexpr double kMaxDuration = 0.4;    // seconds
    // The direction of the stroke from `begin` to `end`, or kSwipeNone.
    static int32_t Classify(const TouchRecord& begin, const TouchRecord& end);
};

} // namespace Tavo
