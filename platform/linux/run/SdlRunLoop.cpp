#include "platform/linux/run/SdlRunLoop.h"

#include <SDL.h>
#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/allocator_interface.h>
#define TAVO_SANITIZER_HEAP 1
#endif
#endif
#include <system_error>
#include <time.h>

#include "TavoAppFramework/app/application/AppDriver.h"
#include "TavoAppFramework/core/storage/BackgroundFileWriter.h"
#include "TavoAppFramework/core/storage/FileSync.h"
#include "TavoAppFramework/core/SeamRegistry.h"
#include "TavoAppFramework/core/StringUtils.h"
#include "platform/linux/net/CurlHttpDriver.h"
#include "platform/linux/web/EngineWebPage.h"
#include "platform/linux/video/GameView.h"
#include "platform/linux/shell/LinuxAppDelegate.h"
#include "platform/linux/shell/LinuxShell.h"

namespace Tavo {

namespace {

// The CPU time the process has used so far, all its threads together.
double ProcessCpuMilliseconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1.0e6;
}

// The allocator's own count of the bytes handed out and not given back: the live heap. Under
// the address sanitizer its allocator keeps the count.
size_t LiveHeapBytes()
{
#ifdef TAVO_SANITIZER_HEAP
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 heap = mallinfo2();
    return heap.uordblks + heap.hblkhd;
#endif
}

constexpr uintptr_t kMouseTouchId = 1;
constexpr uintptr_t kFingerTouchBase = 0x1000;
// A refresh of the display: a headless view's frames and a waiting script's come no faster.
constexpr double kRefreshSeconds = 1.0 / 60.0;
} // namespace

SdlRunLoop::SdlRunLoop(LinuxAppDelegate& delegate, AppDriver& driver, GameView& view, LinuxShell& shell,
                       RunOptions options)
    : mDelegate(delegate), mDriver(driver), mView(view), mShell(shell), mOptions(std::move(options))
{
}

double SdlRunLoop::NowSeconds()
{
    return static_cast<double>(mShell.GetMillisecondClock()) / 1000.0;
}

double SdlRunLoop::ScriptClock() const { return static_cast<double>(mFrames) * ScriptFrameSeconds(); }

// A display clock that fires every n-th refresh of the display makes every frame n refreshes
// long: in a scripted run n script frames of time, on a headless display n of its beats, and in
// a window the swap waits for n refreshes.
int SdlRunLoop::RefreshesPerFrame() const
{
    return mDelegate.HasDisplayLink() ? std::max(1, mDelegate.GetFrameInterval()) : 1;
}

double SdlRunLoop::ScriptFrameSeconds() const { return kScriptFrameSeconds * RefreshesPerFrame(); }

bool SdlRunLoop::Run()
{
    mDelegate.Launch();
    if (!mOptions.openUrl.empty())
        mDelegate.OpenUrl(mOptions.openUrl);
    mDelegate.DidBecomeActive();
    if (mOptions.launched && mOptions.launched())
        mQuit = true;
    mNextTick = NowSeconds();
    mScripted = !mOptions.script.Empty();
    if (mScripted) {
        mView.SetWaitForRefresh(false);
        mView.SetDrawOnlyLookedAtFrames(!mOptions.drawEveryFrame);
    } else if (RefreshesPerFrame() > 1) {
        mView.SetRefreshesPerFrame(RefreshesPerFrame());
    }
    mRunning = true;
    while (Pass()) {
    }
    mRunning = false;
    const bool flush = mOptions.quitFlush.begin && mOptions.quitFlush.settled && mOptions.quitFlush.end;
    const double flushUntil = NowSeconds() + kQuitFlushSeconds;
    if (flush)
        FlushAtQuit(mScripted, mNextTick, flushUntil);
    if (mDelegate.IsActive())
        mDelegate.WillResignActive();
    if (!mInBackground)
        mDelegate.DidEnterBackground();
    if (flush)
        FlushInBackground(flushUntil);
    mDelegate.WillTerminate();
    return mScriptError.empty() && (mOptions.screenshot.empty() || mView.ScreenshotTaken());
}

bool SdlRunLoop::RunNestedPass() { return mRunning && Pass(); }

bool SdlRunLoop::Pass()
{
    // A run that is to end (its launch hook asked so, or an earlier pass ended it) takes no more
    // events and turns no web page.
    if (mQuit)
        return false;
    // The web pages' engine answers between frames.
    Tavo::EngineWebPage::pump();
    SDL_Event event;
    while (SDL_PollEvent(&event))
        HandleEvent(event);
    // The application asked the process to end.
    if (mShell.GetRequestedExit())
        mQuit = true;
    if (mQuit)
        return false;

    const bool lastFrame = mOptions.frames > 0 && mFrames + 1 >= mOptions.frames;
    if (lastFrame && !mOptions.screenshot.empty())
        mView.RequestScreenshot(mOptions.screenshot);

    const bool ticked = Tick(mScripted, ScriptClock(), mNextTick);
    if (ticked) {
        ++mFrames;
        StepScript();
    } else if (mScripted && (ScriptStepsWithoutFrames() || WaitOverdue())) {
        // Without the focus, or minimized, no frame comes: the script's next steps (the
        // focus's return, a wait for a file, the restore) go on without one. A wait that has
        // gone on too long gives up by the wall clock, frames or none.
        StepScript();
    }
    if (mOptions.frames > 0 && mFrames >= mOptions.frames)
        mQuit = true;
    if (!ticked) {
        const double wait = mNextTick - NowSeconds();
        SDL_Delay(static_cast<Uint32>(std::clamp(wait * 1000.0, 1.0, 16.0)));
    }
    return !mQuit;
}

bool SdlRunLoop::Tick(bool scripted, double scriptClock, double& nextTick)
{
    const double now = NowSeconds();
    if (mDelegate.HasDisplayLink()) {
        // A scripted run runs its frames back to back, each a script frame after the last. A web
        // page runs on the wall clock, in the browser engine's own processes: while one is in
        // front, the script's frames come no faster than its clock, as a player's frames would,
        // so that its steps give the page the time they count. While the step waits on what comes
        // in its own time (see StepWaitsOnTheWallClock), they come no faster than the display's
        // refresh, as a player's would: back to back they would only spin.
        const bool pagePaced = scripted && Tavo::EngineWebPage::front() != nullptr;
        const bool waitPaced = scripted && !pagePaced && StepWaitsOnTheWallClock(now);
        if (!mDelegate.IsDisplayLinkPaused() && ((scripted && !pagePaced && !waitPaced) || now >= nextTick)) {
            // Each frame reads the window's size as it stands when the frame begins.
            mView.ForgetPixelSize();
            BeginFrame();
            mDelegate.DisplayTick(scripted ? scriptClock : now);
            // A script's back-to-back frames leave the clock at now: counted on by a headless
            // display's step, they would run its next frame far into the future, and a page put in
            // front then would get none until the wall clock caught up.
            if (pagePaced)
                nextTick = std::max(nextTick + ScriptFrameSeconds(), now);
            else if (waitPaced)
                nextTick = std::max(nextTick + kRefreshSeconds * RefreshesPerFrame(), now);
            else if (scripted || !mView.IsHeadless())
                nextTick = now;
            else
                nextTick = std::max(nextTick + kRefreshSeconds * RefreshesPerFrame(), now);
            EndFrame();
            return true;
        }
    } else if (mDelegate.IsTimerRunning() && now >= nextTick) {
        mView.ForgetPixelSize();
        BeginFrame();
        mDelegate.TimerTick();
        nextTick = std::max(nextTick + LinuxAppDelegate::kTimerInterval, now);
        EndFrame();
        return true;
    }
    return false;
}

void SdlRunLoop::BeginFrame()
{
    if (BackgroundFileWriter* saves = BackgroundFileWriter::Installed())
        saves->BeginFrame();
}

void SdlRunLoop::EndFrame()
{
    // The saves of a frame go to the device together, once, after it.
    if (BackgroundFileWriter* saves = BackgroundFileWriter::Installed())
        saves->EndFrame();
}

void SdlRunLoop::FlushAtQuit(bool scripted, double& nextTick, double until)
{
    mOptions.quitFlush.begin();
    // The game's own requests are pumped by its update steps, so the frames go on; a scripted
    // run's clock goes on from its last frame.
    int extraFrames = 0;
    while (!mOptions.quitFlush.settled(false) && NowSeconds() < until) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            // The player is leaving: input and a second close change nothing now.
        }
        if (Tick(scripted, ScriptClock() + extraFrames * ScriptFrameSeconds(), nextTick))
            ++extraFrames;
        SDL_Delay(scripted ? 5 : 2);
    }
}

void SdlRunLoop::FlushInBackground(double until)
{
    while (!mOptions.quitFlush.settled(true) && NowSeconds() < until)
        SDL_Delay(5);
    mOptions.quitFlush.end();
}

bool SdlRunLoop::Waited(bool done, double now, const std::function<std::string()>& failure)
{
    if (mWaitStart < 0.0)
        mWaitStart = now;
    if (done) {
        mStepFrames = 0;
        mWaitStart = -1.0;
        ++mStep;
        return true;
    }
    if (now - mWaitStart > kScriptWaitSeconds) {
        mScriptError = failure();
        mQuit = true;
    }
    return false;
}

bool SdlRunLoop::StepHookRan(const StepHook& hook, const InputStep& step, const std::string& kind,
                             const std::string& missing)
{
    std::string error = missing;
    if (hook && hook(step.name, step.text, error))
        return true;
    mScriptError = "the " + kind + " step for " + step.name + " failed: " + error;
    mQuit = true;
    return false;
}

void SdlRunLoop::StepWroteFile(const std::function<bool(const std::string& file)>& write, const std::string& file,
                               const std::string& what)
{
    if (write && write(file))
        return;
    mScriptError = "the input script could not write " + what + " to " + file;
    mQuit = true;
}

std::string SdlRunLoop::ScreenDescription() const
{
    return mOptions.describeScreen ? " [" + mOptions.describeScreen() + "]" : std::string();
}

bool SdlRunLoop::WaitOverdue() { return mWaitStart >= 0.0 && NowSeconds() - mWaitStart > kScriptWaitSeconds; }

bool SdlRunLoop::StepWaitsOnTheWallClock(double now) const
{
    const std::vector<InputStep>& steps = mOptions.script.Steps();
    if (mStep >= steps.size())
        return false;
    switch (steps[mStep].kind) {
    case InputStep::kWaitFile:
    case InputStep::kOnline:
    case InputStep::kOffline:
        return true;
    case InputStep::kWait:
    case InputStep::kWaitLog:
    case InputStep::kIdle:
        return CurlHttpDriver::TransfersUnderway() > 0 && mWaitStart >= 0.0 &&
               now - mWaitStart >= kReplyWaitBackToBackSeconds;
    default:
        return false;
    }
}

bool SdlRunLoop::ScriptStepsWithoutFrames() const
{
    const std::vector<InputStep>& steps = mOptions.script.Steps();
    if (mStep >= steps.size())
        return false;
    const InputStep::Kind kind = steps[mStep].kind;
    if (mInBackground)
        return kind == InputStep::kRestore || kind == InputStep::kWaitFile;
    return kind == InputStep::kFocus && !mDelegate.IsActive();
}

void SdlRunLoop::StepScript()
{
    const std::vector<InputStep>& steps = mOptions.script.Steps();
    if (steps.empty())
        return;
    if (mStep >= steps.size()) {
        // Done: two more frames draw a requested shot, then the run ends.
        if (++mFramesAfterScript >= 2)
            mQuit = true;
        return;
    }
    constexpr uintptr_t kScriptTouchId = 0x5C;
    const InputStep& step = steps[mStep];
    const double now = NowSeconds();
    const double frameTime = ScriptClock();
    switch (step.kind) {
    case InputStep::kWait:
        if (Waited(mOptions.frontView && mOptions.frontView() == step.text, now, [&] {
                return "the input script waited in vain for " + step.text +
                       (mOptions.frontView ? " (in front: " + mOptions.frontView() + ")" : std::string()) +
                       ScreenDescription();
            }))
            StepScript();
        break;
    case InputStep::kIdle: {
        if (mIdleWatch.startedBefore < 0)
            mIdleWatch.startedBefore = CurlHttpDriver::TransfersStarted();
        const bool working = mOptions.busy && mOptions.busy();
        mIdleFrames = CurlHttpDriver::TransfersUnderway() > 0 || working ? 0 : mIdleFrames + 1;
        ++mIdleWatch.frames;
        mIdleWatch.busyFrames += working ? 1 : 0;
        mIdleWatch.longestQuiet = std::max(mIdleWatch.longestQuiet, mIdleFrames);
        if (Waited(mIdleFrames >= InputScript::kIdleFrames, now, [&] {
                const std::string underway = CurlHttpDriver::DescribeUnderway();
                const std::string work = mOptions.describeBusy ? mOptions.describeBusy() : std::string();
                // Whether one request hung or requests kept coming: how the wait went.
                const std::string watch =
                    std::to_string(mIdleWatch.frames) + " frames, " +
                    std::to_string(CurlHttpDriver::TransfersStarted() - mIdleWatch.startedBefore) +
                    " transfers started, the longest quiet run " + std::to_string(mIdleWatch.longestQuiet) + " of " +
                    std::to_string(InputScript::kIdleFrames) + " frames, " + std::to_string(mIdleWatch.busyFrames) +
                    " frames held by the program's own work";
                return "the input script waited in vain for the program's requests to be answered (" + watch + ")" +
                       (underway.empty() ? std::string() : " (underway: " + underway + ")") +
                       (work.empty() ? std::string()
                                     : " (" + std::string(working ? "at work" : "idle") + ": " + work + ")") +
                       ScreenDescription();
            })) {
            mIdleFrames = 0;
            mIdleWatch = IdleWatch();
        }
        break;
    }
    case InputStep::kOnline:
        Waited(CurlHttpDriver::AllReachable(), now,
               [&] { return "the input script waited in vain for the network to come back" + ScreenDescription(); });
        break;
    case InputStep::kOffline:
        Waited(!CurlHttpDriver::AllReachable(), now,
               [&] { return "the input script waited in vain for the network to go" + ScreenDescription(); });
        break;
    case InputStep::kWaitPage: {
        const std::string page = mOptions.frontPage ? mOptions.frontPage() : std::string();
        if (Waited(!page.empty() && page.find(step.text) != std::string::npos, now, [&] {
                return "the input script waited in vain for the page " + step.text + " (in front: " +
                       (page.empty() ? std::string("no page") : page) + ")" + ScreenDescription();
            }))
            StepScript();
        break;
    }
    case InputStep::kWaitLog: {
        if (Waited(mOptions.logHas && mOptions.logHas(step.text), now, [&] {
                return "the input script waited in vain for the log line " + step.text + ScreenDescription();
            }))
            StepScript();
        break;
    }
    case InputStep::kMesh: {
        // Made on the step's first frame and drawn over every frame from then on; the step ends
        // once a frame has drawn it and what its listener saw is written.
        if (mWaitStart < 0.0 && !StepHookRan(mOptions.showMesh, step, "mesh", "the program cannot show meshes")) {
            ++mStep;
            break;
        }
        std::string recordError;
        const bool recorded = mOptions.meshRecorded && mOptions.meshRecorded(recordError);
        if (!recordError.empty()) {
            mScriptError = "the mesh step for " + step.name + " failed: " + recordError;
            mQuit = true;
            ++mStep;
            break;
        }
        if (Waited(recorded, now, [&] {
                return "the input script waited in vain for the mesh " + step.name + " to be drawn" +
                       ScreenDescription();
            }))
            StepScript();
        break;
    }
    case InputStep::kWaitFile: {
        std::error_code error;
        if (Waited(std::filesystem::exists(step.text, error), now,
                   [&] { return "the input script waited in vain for the file " + step.text + ScreenDescription(); }))
            StepScript();
        break;
    }
    case InputStep::kTapUntil: {
        // A press on the interval's first frame, its release on the next; the step ends only
        // between taps.
        if (mScriptTapDown) {
            TouchUp(kScriptTouchId, step.x, step.y, frameTime);
            mScriptTapDown = false;
        } else if (mOptions.frontView && mOptions.frontView() == step.text) {
            mStepFrames = 0;
            mWaitStart = -1.0;
            ++mStep;
            StepScript();
            break;
        } else if (mStepFrames == 0) {
            TouchDown(kScriptTouchId, step.x, step.y, frameTime);
            mScriptTapDown = true;
        }
        if (mWaitStart < 0.0)
            mWaitStart = now;
        if (now - mWaitStart > kScriptWaitSeconds) {
            mScriptError = "the input script tapped in vain until " + step.text + ScreenDescription();
            mQuit = true;
        }
        mStepFrames = (mStepFrames + 1) % InputScript::kTapUntilInterval;
        break;
    }
    case InputStep::kTap:
        // Here and in the other input steps the script moves on before the input goes in: what
        // the input sets off may run passes of the loop itself (a message box waited on), and
        // those go on from the next step, not again from this one.
        if (!mScriptTapDown) {
            mScriptTapDown = true;
            TouchDown(kScriptTouchId, step.x, step.y, frameTime);
        } else {
            mScriptTapDown = false;
            ++mStep;
            TouchUp(kScriptTouchId, step.x, step.y, frameTime);
        }
        break;
    case InputStep::kSwipe:
    case InputStep::kDrag: {
        // Frame 0 presses at the start, frames 1..n move in even steps, the frame after releases
        // at the end (a drag's after its frames held still there).
        const int moves = InputScript::kSwipeMoves;
        const int hold = step.kind == InputStep::kDrag ? InputScript::kDragHoldFrames : 0;
        if (mStepFrames == 0) {
            TouchDown(kScriptTouchId, step.x, step.y, frameTime);
        } else if (mStepFrames <= moves) {
            const float t = static_cast<float>(mStepFrames) / static_cast<float>(moves);
            TouchMove(kScriptTouchId, step.x + (step.toX - step.x) * t, step.y + (step.toY - step.y) * t, frameTime);
        } else if (mStepFrames <= moves + hold) {
            // Held still: nothing moves.
        } else {
            mStepFrames = 0;
            ++mStep;
            TouchUp(kScriptTouchId, step.toX, step.toY, frameTime);
            break;
        }
        ++mStepFrames;
        break;
    }
    case InputStep::kFrames:
        if (++mStepFrames >= step.count) {
            mStepFrames = 0;
            ++mStep;
        }
        break;
    case InputStep::kShot:
        mView.RequestScreenshot(step.text);
        ++mStep;
        break;
    case InputStep::kKey: {
        // The key goes the way a pressed one does.
        SDL_Event key {};
        key.type = SDL_KEYDOWN;
        key.key.keysym.sym = step.text == "backspace" ? SDLK_BACKSPACE : step.text == "f9" ? SDLK_F9 : SDLK_ESCAPE;
        ++mStep;
        HandleEvent(key);
        break;
    }
    case InputStep::kPress:
        ++mStep;
        TouchDown(kScriptTouchId, step.x, step.y, frameTime);
        break;
    case InputStep::kRelease:
        ++mStep;
        TouchUp(kScriptTouchId, step.x, step.y, frameTime);
        break;
    case InputStep::kFocus: {
        // The focus goes and comes the way the window system's events tell it.
        SDL_Event focus{};
        focus.type = SDL_WINDOWEVENT;
        focus.window.event = step.text == "out" ? SDL_WINDOWEVENT_FOCUS_LOST : SDL_WINDOWEVENT_FOCUS_GAINED;
        HandleEvent(focus);
        ++mStep;
        break;
    }
    case InputStep::kMinimize:
    case InputStep::kRestore: {
        // The window goes and comes back the way the window system's events tell it: a restored
        // window has the focus again.
        SDL_Event window{};
        window.type = SDL_WINDOWEVENT;
        window.window.event = step.kind == InputStep::kMinimize ? SDL_WINDOWEVENT_MINIMIZED : SDL_WINDOWEVENT_RESTORED;
        HandleEvent(window);
        if (step.kind == InputStep::kRestore) {
            window.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
            HandleEvent(window);
        }
        ++mStep;
        break;
    }
    case InputStep::kLowMemory: {
        // The warning goes the way the system's does.
        SDL_Event warning{};
        warning.type = SDL_APP_LOWMEMORY;
        HandleEvent(warning);
        ++mStep;
        break;
    }
    case InputStep::kType:
        // The characters go the way the desktop's text input passes typed ones.
        TypeText(step.text.c_str());
        ++mStep;
        break;
    case InputStep::kSyncs: {
        // The saves handed over so far land first (on the saver's thread), so the count holds
        // every sync they cost however far behind the saver is on a loaded machine.
        if (BackgroundFileWriter* saves = BackgroundFileWriter::Installed())
            saves->Flush();
        const FileSyncCounts counts = GetFileSyncCounts();
        // The places by name too, so that a count beyond its bound says what it flushed.
        std::string names;
        for (const std::string& place : counts.placeNames)
            names += (names.empty() ? "" : " | ") + place;
        std::printf("file syncs %s: %" PRIu64 " on the main thread, %" PRIu64 " on the others, %" PRIu64
                    " places: %s\n",
                    step.text.c_str(), counts.mainThread, counts.otherThreads, counts.places, names.c_str());
        std::fflush(stdout);
        ++mStep;
        break;
    }
    case InputStep::kCutInstall:
        if (mOptions.cutInstall)
            mOptions.cutInstall(step.text);
        else
            mScriptError = "the program cannot cut a content install";
        if (!mScriptError.empty())
            mQuit = true;
        ++mStep;
        break;
    case InputStep::kSeams: {
        std::ofstream out(step.text);
        for (const std::string& seam : UnsetSeams())
            out << seam << '\n';
        if (!out.flush())
            mScriptError = "cannot write the unset seams to " + step.text;
        if (!mScriptError.empty())
            mQuit = true;
        ++mStep;
        break;
    }
    case InputStep::kHeap: {
        std::printf("live heap %s: %zu bytes\n", step.text.c_str(), LiveHeapBytes());
        std::fflush(stdout);
        ++mStep;
        break;
    }
    case InputStep::kMeasure: {
        // Every frame of the step waits for the GPU, so a frame's length is its whole cost. Steps
        // of one label pool their frames: the figures printed are over all of them so far.
        const auto end = std::chrono::steady_clock::now();
        std::vector<double>& samples = mFrameMilliseconds[step.text];
        if (mStepFrames > 0) {
            samples.push_back(std::chrono::duration<double, std::milli>(end - mFrameEnd).count());
            // The first frame a screen is measured in is the one that makes ready what it shows
            // for the first time (what the frames left out did not): told apart from the others.
            if (samples.size() == 1)
                mFirstFrameCpu[step.text] = ProcessCpuMilliseconds() - mStepCpuStart;
        } else if (mOptions.drawCounts)
            mStepDrawCounts = mOptions.drawCounts();
        if (mStepFrames == 0)
            mStepCpuStart = ProcessCpuMilliseconds();
        mFrameEnd = end;
        mView.SetFinishFrames(true);
        if (++mStepFrames > step.count) {
            std::vector<double> sorted = samples;
            std::sort(sorted.begin(), sorted.end());
            const auto at = [&sorted](double share) {
                return sorted[std::min(sorted.size() - 1, static_cast<size_t>(share * static_cast<double>(sorted.size())))];
            };
            // The CPU a frame, summed over the program's threads: what a frame costs on a loaded
            // machine, where the wall time also holds the other programs' turns.
            auto& [cpu, cpuFrames] = mCpuMilliseconds[step.text];
            cpu += ProcessCpuMilliseconds() - mStepCpuStart;
            cpuFrames += step.count;
            std::printf("frame times %s: median %.2f p99 %.2f ms over %zu frames, cpu %.2f ms a frame, the first "
                        "%.2f ms (cpu %.2f)\n",
                        step.text.c_str(), at(0.5), at(0.99), sorted.size(), cpuFrames > 0 ? cpu / cpuFrames : 0.0,
                        samples.empty() ? 0.0 : samples.front(), mFirstFrameCpu[step.text]);
            if (mOptions.drawCounts && step.count > 0) {
                // This step's frames alone.
                const RunOptions::DrawCounts now = mOptions.drawCounts();
                const double frames = step.count;
                std::printf("drawing %s: a frame %.2f quads left out, %.2f screens of large quads blended, %.2f opaque, "
                            "%.1f draws\n",
                            step.text.c_str(), (now.leftOut - mStepDrawCounts.leftOut) / frames,
                            (now.largeBlended - mStepDrawCounts.largeBlended) / frames,
                            (now.largeOpaque - mStepDrawCounts.largeOpaque) / frames,
                            (now.draws - mStepDrawCounts.draws) / frames);
            }
            std::fflush(stdout);
            mView.SetFinishFrames(false);
            mStepFrames = 0;
            ++mStep;
        }
        break;
    }
    case InputStep::kEffect:
        StepHookRan(mOptions.writeEffect, step, "effect", "the program cannot compile render effects");
        ++mStep;
        break;
    case InputStep::kTexts:
        StepWroteFile(mOptions.writeTexts, step.text, "the texts on screen");
        ++mStep;
        break;
    case InputStep::kCrashKeys:
        StepWroteFile(mOptions.writeCrashKeys, step.text, "the crash reporter's keys");
        ++mStep;
        break;
    }
}

TouchRecord SdlRunLoop::MakeTouch(uintptr_t id, float x, float y, int32_t phase, double timestamp)
{
    TouchRecord touch;
    touch.id = id;
    mView.WindowToPixels(x, y, touch.x, touch.y);
    const auto last = mLastTouch.find(id);
    touch.previousX = last != mLastTouch.end() ? last->second.x : touch.x;
    touch.previousY = last != mLastTouch.end() ? last->second.y : touch.y;
    touch.tapCount = 1;
    touch.timestamp = timestamp;
    touch.phase = phase;
    touch.force = phase == kTouchEnded ? 0.0f : 1.0f;
    touch.maximumForce = 1.0f;
    return touch;
}

bool SdlRunLoop::ToWebPage(uintptr_t id, float x, float y, int32_t phase)
{
    auto page = Tavo::EngineWebPage::front();
    if (phase == kTouchBegan && page)
        mWebPageTouches.insert(id);
    if (!mWebPageTouches.count(id))
        return false;
    if (phase == kTouchEnded)
        mWebPageTouches.erase(id);
    if (!page)
        return true;  // the page went while the finger was on it: the touch ends with it
    int32_t px = 0, py = 0, vw = 0, vh = 0;
    mView.WindowToPixels(x, y, px, py);
    mView.GetPixelSize(vw, vh);
    if (vw <= 0 || vh <= 0)
        return true;
    using Press = Tavo::EngineWebPage::Press;
    page->pointer(phase == kTouchBegan ? Press::kDown : phase == kTouchEnded ? Press::kUp : Press::kMove,
                  static_cast<int>(static_cast<int64_t>(px) * page->width() / vw),
                  static_cast<int>(static_cast<int64_t>(py) * page->height() / vh));
    return true;
}

void SdlRunLoop::TouchDown(uintptr_t id, float x, float y, double timestamp)
{
    if (ToWebPage(id, x, y, kTouchBegan))
        return;
    const TouchRecord touch = MakeTouch(id, x, y, kTouchBegan, timestamp);
    mLastTouch[id] = touch;
    mFirstTouch[id] = touch;
    mDriver.TouchBegan(touch);
}

void SdlRunLoop::TouchMove(uintptr_t id, float x, float y, double timestamp)
{
    if (ToWebPage(id, x, y, kTouchMoved) || !mLastTouch.count(id))
        return;
    const TouchRecord touch = MakeTouch(id, x, y, kTouchMoved, timestamp);
    mLastTouch[id] = touch;
    mDriver.TouchMoved(touch);
}

void SdlRunLoop::TouchUp(uintptr_t id, float x, float y, double timestamp)
{
    if (ToWebPage(id, x, y, kTouchEnded) || !mLastTouch.count(id))
        return;
    const TouchRecord touch = MakeTouch(id, x, y, kTouchEnded, timestamp);
    const TouchRecord first = mFirstTouch[id];
    mLastTouch.erase(id);
    mFirstTouch.erase(id);
    mDriver.TouchEnded(touch);
    const int32_t direction = SwipeDetector::Classify(first, touch);
    if (direction != kSwipeNone)
        mDriver.Swipe(direction, touch.x, touch.y);
}

void SdlRunLoop::TypeText(const char* utf8)
{
    if (auto page = Tavo::EngineWebPage::front()) {
        for (wchar_t c : Utf8ToWideString(utf8))
            page->key(static_cast<uint32_t>(c) < 0x100 ? static_cast<uint32_t>(c) : 0x01000000u + static_cast<uint32_t>(c));
        return;
    }
    for (wchar_t c : Utf8ToWideString(utf8)) {
        if (c == L'.')
            continue;  // the full stop is not passed on as a key
        mDriver.TypeCharacter(static_cast<int32_t>(c));
    }
}

void SdlRunLoop::HandleEvent(const SDL_Event& event)
{
    const double timestamp = static_cast<double>(event.common.timestamp) / 1000.0;
    switch (event.type) {
    case SDL_QUIT:
        mQuit = true;
        break;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            if (!mDelegate.IsActive())
                mDelegate.DidBecomeActive();
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            if (mDelegate.IsActive())
                mDelegate.WillResignActive();
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            if (mDelegate.IsActive())
                mDelegate.WillResignActive();
            if (!mInBackground) {
                mInBackground = true;
                mDelegate.DidEnterBackground();
            }
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
            if (mInBackground) {
                mInBackground = false;
                mDelegate.WillEnterForeground();
                mDriver.ResetFrameTiming();
            }
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            mView.ForgetPixelSize();
            mDriver.UpdateScreenTransform();
            break;
        default:
            break;
        }
        break;
    case SDL_APP_LOWMEMORY:
        mDelegate.MemoryWarning();
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID) {
            mMouseDown = true;
            TouchDown(kMouseTouchId, static_cast<float>(event.button.x), static_cast<float>(event.button.y), timestamp);
        }
        break;
    case SDL_MOUSEMOTION:
        if (mMouseDown && event.motion.which != SDL_TOUCH_MOUSEID)
            TouchMove(kMouseTouchId, static_cast<float>(event.motion.x), static_cast<float>(event.motion.y), timestamp);
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT && mMouseDown && event.button.which != SDL_TOUCH_MOUSEID) {
            mMouseDown = false;
            TouchUp(kMouseTouchId, static_cast<float>(event.button.x), static_cast<float>(event.button.y), timestamp);
        }
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        int32_t w = 0, h = 0;
        mView.GetPixelSize(w, h);
        int ww = w, wh = h;
        if (mView.GetWindow())
            SDL_GetWindowSize(mView.GetWindow(), &ww, &wh);
        const uintptr_t id = kFingerTouchBase + static_cast<uintptr_t>(event.tfinger.fingerId & 0xFFFF);
        const float x = event.tfinger.x * static_cast<float>(ww);
        const float y = event.tfinger.y * static_cast<float>(wh);
        if (event.type == SDL_FINGERDOWN)
            TouchDown(id, x, y, timestamp);
        else if (event.type == SDL_FINGERMOTION)
            TouchMove(id, x, y, timestamp);
        else
            TouchUp(id, x, y, timestamp);
        break;
    }
    case SDL_MULTIGESTURE:
        if (event.mgesture.numFingers == 2) {
            int ww = 0, wh = 0;
            if (mView.GetWindow())
                SDL_GetWindowSize(mView.GetWindow(), &ww, &wh);
            int32_t px = 0, py = 0;
            mView.WindowToPixels(event.mgesture.x * static_cast<float>(ww), event.mgesture.y * static_cast<float>(wh), px, py);
            const float spread = event.mgesture.dDist * static_cast<float>(ww);
            mDriver.Pinch(px, py, static_cast<int32_t>(spread * spread), event.mgesture.dDist);
        }
        break;
    case SDL_TEXTINPUT:
        TypeText(event.text.text);
        break;
    case SDL_KEYDOWN:
        if (auto page = Tavo::EngineWebPage::front()) {
            // The page in front has the keys; the back key is the page's to handle (see back()).
            constexpr uint32_t kReturn = 0xff0d, kBackSpace = 0xff08;
            if (event.key.keysym.sym == SDLK_ESCAPE && event.key.repeat == 0)
                page->back();
            else if (event.key.keysym.sym == SDLK_RETURN)
                page->key(kReturn);
            else if (event.key.keysym.sym == SDLK_BACKSPACE)
                page->key(kBackSpace);
        } else if (mDriver.IsKeyboardShown()) {
            if (event.key.keysym.sym == SDLK_BACKSPACE)
                mDriver.TypeCharacter(8);
            else if (event.key.keysym.sym == SDLK_RETURN)
                mDriver.TypeCharacter(13);
        } else if (event.key.keysym.sym == SDLK_ESCAPE && event.key.repeat == 0 && mOptions.backKey) {
            // A phone's back key: the front popup or the top screen goes back a step.
            mOptions.backKey();
        } else if (event.key.keysym.sym == SDLK_F9 && event.key.repeat == 0 && mOptions.developerKey) {
            mOptions.developerKey();
        }
        break;
    default:
        break;
    }
}

} // namespace Tavo
