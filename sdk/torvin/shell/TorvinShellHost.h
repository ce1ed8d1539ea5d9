#pragma once

#include <atomic>
#include <functional>
#include <string>

#include "sdk/torvin/base/TorvinBaseCore.h"
#include "sdk/torvin/locator/TorvinCoreSettings.h"

namespace Tavo {
class IAppDriver;
}

namespace QZ::Torvin {

// The SDK inside a program on this shell: makes the core from the program's settings (its
// folders, the application's facts), lets the life-cycle component hear the shell's background,
// foreground, active and inactive events through the app driver, launches the SDK, runs the
// SDK's main run loop once a frame, and ends it when the program ends. One per process.
class TorvinShellHost {
public:
    TorvinShellHost(TorvinCoreSettings settings, Tavo::IAppDriver* driver);
    // Terminates the SDK (when still running) and lets go of the driver.
    ~TorvinShellHost();
    TorvinShellHost(const TorvinShellHost&) = delete;
    TorvinShellHost& operator=(const TorvinShellHost&) = delete;

    // The application finished launching: the core sets up and restores every component. A start
    // opened by a link names it, so the session's tracking tells a start from the link.
    void launch(const std::string& openedByUrl = std::string());
    // Launched and not yet ended: the SDK's components may be looked up (before the launch the
    // core refuses every lookup as a misuse). Any thread may ask.
    bool isLaunched() const { return mLaunched.load() && !mTerminated.load(); }
    // The owner's frame: network results, save timers and notifications that are due.
    int frame();
    // The application ends: components clean up and go down in reverse order, and the core is
    // destroyed (later lookups find none). A core never launched has nothing set up to end: it
    // is not told of an end it never had a start for, and waits for its owner.
    void terminate();
    // The program is quitting: the tracking sends what it has logged and queued now, and answers
    // whether that has settled (sent, or failed and kept for the next launch). Before the launch
    // there is no tracking to send: nothing is asked of the SDK, and it is settled.
    void postTrackingNow();
    bool isTrackingSettled();

    // Every file of the SDK's documents, temp and cache folders goes, the core told first that
    // the application ends, and the process ends through `end` (status 0; `std::exit` when none
    // is given). False, with nothing removed, where the SDK has no persistence service.
    bool wipeAllDataAndForceTerminate(const std::function<void(int status)>& end = {});

    TorvinBaseCore* core() const { return mCore; }

private:
    TorvinBaseCore* mCore = nullptr;
    std::atomic<bool> mLaunched{false};
    std::atomic<bool> mTerminated{false};
};

} // namespace QZ::Torvin
