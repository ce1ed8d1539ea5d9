#pragma once

#include <chrono>
#include <vector>

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "TavoAppFramework/app/TouchRecord.h"
#include "platform/linux/run/InputScript.h"

union SDL_Event;

namespace Tavo {

class AppDriver;
class GameView;
class LinuxAppDelegate;
class LinuxShell;

struct RunOptions {
    int frames = -1;            // stop after this many frames (-1: until the window closes)
    std::string screenshot;     // PNG of the last frame when frames are counted
    // Input played by the loop itself, one step at a time after each frame; the run ends when
    // it is done. `frontView` names the view in front, which "wait" steps wait for.
    InputScript script;
    // A scripted run draws to the screen only the frames it looks at (its screenshots and timed
    // frames); with this on it draws every frame, for someone watching the window.
    bool drawEveryFrame = false;
    std::function<std::string()> frontView;
    // The address of the web page in front once it is loaded and painted (empty otherwise), which
    // "waitpage" steps wait for.
    std::function<std::string()> frontPage;
    // Whether the support log has a line holding that text, which "waitlog" steps wait for.
    std::function<bool(const std::string& text)> logHas;
    // True while the program has work of its own underway that its requests set going and that
    // ends in more requests or in what the screen shows (a content install on its worker, which
    // the content check follows with another look at its lists): an "idle" step waits for it too.
    std::function<bool()> busy;
    // Names that work (and what the program's requests wait on), for the message of an "idle"
    // step that waited in vain.
    std::function<std::string()> describeBusy;
    // Says what holds the screen, for the message of a step that waited in vain.
    std::function<std::string()> describeScreen;
    // Writes the texts on screen to a file for a "texts" step; false when it could not.
    std::function<bool(const std::string& file)> writeTexts;
    // Writes the keys the crash reporter holds now to a file for a "crashkeys" step; false when
    // it could not.
    std::function<bool(const std::string& file)> writeCrashKeys;
    // Writes what the render device compiled for a loaded render-effect definition (by manifest
    // id) to a file for an "effect" step; false with a message when there is no such definition.
    std::function<bool(const std::string& id, const std::string& file, std::string& error)> writeEffect;
    // A "mesh" step: `showMesh` makes the mesh of a file and has it drawn over every frame from
    // then on, its listener's record to be written to `out` after the first frame that draws it
    // (false with a message when the mesh does not load); `meshRecorded` answers whether that
    // record is written, and sets `error` (the step fails at once) when it could not be.
    std::function<bool(const std::string& file, const std::string& out, std::string& error)> showMesh;
    std::function<bool(std::string& error)> meshRecorded;
    // At quit (the window closed, SIGTERM, the frames or the script done) the program's queued
    // posts get one bounded chance to go out, kQuitFlushSeconds in all: `begin` hands them over,
    // and the frames go on (nothing more of the script is played) until `settled(false)` answers
    // true; then the life cycle goes to the background (which closes the tracking's session and
    // posts it) and the loop waits, without frames, until `settled(true)` does (only what sends
    // on threads of its own can still go then); `end` is told when the wait is over, before the
    // application terminates.
    // What the frames drew so far, for the "measure" step: quads left out under opaque full-screen
    // ones, the area (in whole screens) of large quads drawn blended and drawn opaque, and the
    // GL draws made.
    struct DrawCounts {
        double leftOut = 0, largeBlended = 0, largeOpaque = 0, draws = 0;
    };
    std::function<DrawCounts()> drawCounts;
    // The back key (Escape on a desktop): true when a screen took it.
    std::function<bool()> backKey;
    // F9, the developers' key: the program's debug tools, where its build has them (unset in the
    // player's build, where the key does nothing).
    std::function<void()> developerKey;
    // A "cutinstall" step: the next content install ends the process after that step.
    std::function<void(const std::string& step)> cutInstall;
    // The link the program was opened with (empty: none): handed to the delegate once the
    // application has launched and before it becomes active, as the window system hands an app
    // the link that started it, so every open-URL listener sees it.
    std::string openUrl;
    // Told once the application has launched (its start-up done), before the first frame; true
    // ends the run there (the quit as after the last frame).
    std::function<bool()> launched;
    struct QuitFlush {
        std::function<void()> begin;
        std::function<bool(bool inBackground)> settled;
        std::function<void()> end;
    } quitFlush;
};

// The program's main loop on SDL: pumps window events into the delegate
// (life cycle) and the app driver (touches, gestures, keys), and ticks the
// frame clock: once per display refresh (a window's swap waits for it; the
// headless view is paced at 60 Hz) or the 1/30 s timer. A run with an input
// script ticks the display link on the script's own clock.
class SdlRunLoop {
public:
    SdlRunLoop(LinuxAppDelegate& delegate, AppDriver& driver, GameView& view, LinuxShell& shell, RunOptions options);

    // Launches, runs until the window closes or the frames are done, then
    // sends the application to the background and terminates it. False when a
    // requested screenshot could not be written.
    bool Run();
    // One pass of the running loop from inside it (a modal wait): its input, its script's step
    // and a frame. False outside Run, once the loop is quitting, or when this pass made it quit.
    bool RunNestedPass();
    void HandleEvent(const SDL_Event& event);
    int GetFramesRun() const { return mFrames; }
    // Why the script stopped short (a "wait" that timed out); empty when it ran through.
    const std::string& GetScriptError() const { return mScriptError; }
    // A scripted run keeps its own clock: every frame is kScriptFrameSeconds after the one
    // before, however long it took, and the frames are drawn back to back. The application's
    // update steps (the rules, the round's clock) and the engine's actions all follow it, so a
    // script's frame counts mean the same game time on any machine at any frame rate; with the
    // wall clock a fast machine drew "frames 400" before a round's opening had run out. A frame
    // is 1/30 s, so a scripted minute of play is 1800 frames; the engine's actions and timelines
    // go by time and only step coarser than at the display's rate.
    static constexpr double kScriptFrameSeconds = 1.0 / 30.0;
    // Wall-clock seconds a "wait" step waits at most: however fast or slow the frames come, a
    // view that never shows ends the run.
    static constexpr double kScriptWaitSeconds = 240.0;
    // Wall-clock seconds the quit waits at most for the queued posts.
    static constexpr double kQuitFlushSeconds = 4.0;
    // A reply that comes within this much real time of its step's start gets the step's frames
    // back to back, so that a start's moments (the menu in front after the login's answer) are not
    // rounded up to a refresh of the wall clock.
    static constexpr double kReplyWaitBackToBackSeconds = 0.25;

private:
    TouchRecord MakeTouch(uintptr_t id, float x, float y, int32_t phase, double timestamp);
    // A touch that began while a web page was in front goes to the page (true), to its end.
    bool ToWebPage(uintptr_t id, float x, float y, int32_t phase);
    void TouchDown(uintptr_t id, float x, float y, double timestamp);
    void TouchMove(uintptr_t id, float x, float y, double timestamp);
    void TouchUp(uintptr_t id, float x, float y, double timestamp);
    void TypeText(const char* utf8);
    double NowSeconds();
    // The scripted run's time of the current frame (see kScriptFrameSeconds).
    double ScriptClock() const;
    // Whether the script's step waits for what comes in its own time, outside the frames: a file
    // (one another process writes, or the program's own threads), the network's state, or a reply
    // on its way (a view, a log line or the end of the requests while a transfer is underway, once
    // the step has waited kReplyWaitBackToBackSeconds since it began). Its frames then come no
    // faster than the display's refresh, as a player's would: back to back they would take the
    // processor from the threads they wait for and bring it in little sooner.
    bool StepWaitsOnTheWallClock(double now) const;
    // The display refreshes a frame lasts: the display clock's frame interval.
    int RefreshesPerFrame() const;
    // A scripted frame's game time: kScriptFrameSeconds for each refresh it lasts.
    double ScriptFrameSeconds() const;
    void StepScript();
    // The script's next step runs without a frame: it gives the window its focus back while none
    // is there, or the window is minimized (a wait for a file, the restore).
    bool ScriptStepsWithoutFrames() const;
    // The current waiting step has waited kScriptWaitSeconds of real time: its frame gives up.
    bool WaitOverdue();
    // A waiting step's frame: moves on to the next step (true) once `done`, and ends the run with
    // `failure()` once it has waited kScriptWaitSeconds of real time.
    bool Waited(bool done, double now, const std::function<std::string()>& failure);
    // Runs the hook of an "effect" or "mesh" step with the step's name and file; when it is unset
    // (`missing` says why) or fails, ends the run with its message and answers false.
    using StepHook = std::function<bool(const std::string& name, const std::string& file, std::string& error)>;
    // Runs a step's hook that writes `what` to `file`; when it is unset or fails, ends the run.
    void StepWroteFile(const std::function<bool(const std::string& file)>& write, const std::string& file,
                       const std::string& what);
    bool StepHookRan(const StepHook& hook, const InputStep& step, const std::string& kind, const std::string& missing);
    // " [what holds the screen]" for a step's failure, when the program can say.
    std::string ScreenDescription() const;
    // One pass of the loop's clock: ticks the display link or the timer when due (a scripted run
    // at `scriptClock`); true when it ticked.
    bool Tick(bool scripted, double scriptClock, double& nextTick);
    // One pass of the loop; false when the loop is to end.
    bool Pass();
    // A frame begins / was drawn: tells the background file writer.
    static void BeginFrame();
    static void EndFrame();
    // The quit's wait for the queued posts (see RunOptions::quitFlush), before and after the
    // background; `until` is when it gives up.
    void FlushAtQuit(bool scripted, double& nextTick, double until);
    void FlushInBackground(double until);

    LinuxAppDelegate& mDelegate;
    AppDriver& mDriver;
    GameView& mView;
    LinuxShell& mShell;
    RunOptions mOptions;
    bool mQuit = false;
    bool mRunning = false;
    bool mScripted = false;
    double mNextTick = 0.0;
    bool mInBackground = false;
    int mFrames = 0;
    bool mMouseDown = false;
    std::map<uintptr_t, TouchRecord> mLastTouch;
    std::map<uintptr_t, TouchRecord> mFirstTouch;
    std::set<uintptr_t> mWebPageTouches;
    size_t mStep = 0;
    int mStepFrames = 0;
    int mIdleFrames = 0;  // frames in a row of an "idle" step without a request on its way
    // What the current "idle" step has seen, for its message when it waits in vain: its frames,
    // those the program's own work (`busy`) held, the longest quiet run, and the transfers
    // started before it began.
    struct IdleWatch {
        int frames = 0;
        int busyFrames = 0;
        int longestQuiet = 0;
        int64_t startedBefore = -1;
    } mIdleWatch;
    double mWaitStart = -1.0;  // when the current "wait" step began; negative before it does
    bool mScriptTapDown = false;
    int mFramesAfterScript = 0;
    std::string mScriptError;
    // The "measure" steps' frame lengths by label, and when the last measured frame ended.
    std::map<std::string, std::vector<double>> mFrameMilliseconds;
    std::chrono::steady_clock::time_point mFrameEnd;
    // The process's CPU time (all its threads) in milliseconds when the measured step's first
    // frame began, and the CPU milliseconds and frames of every step by label.
    double mStepCpuStart = 0.0;
    std::map<std::string, std::pair<double, int>> mCpuMilliseconds;
    // A label's first measured frame's CPU (all threads), milliseconds; its wall time is the
    // label's first sample.
    std::map<std::string, double> mFirstFrameCpu;
    // The drawing counts when the measured step began.
    RunOptions::DrawCounts mStepDrawCounts;
};

} // namespace Tavo
