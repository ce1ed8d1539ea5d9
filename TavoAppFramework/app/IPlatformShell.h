#pragma once

// The platform below the app driver: clock, process arguments, bundle values,
// the GL view, URLs, the text field and the loading screen. The Linux shell
// implements it; tests use a scripted double. Every operation is called on the
// main thread.

#include <cstdint>
#include <memory>
#include <string>

namespace Tavo {

class AppDriver;
class IBrowserDelegate;
class IGraphicsDriver;
class TavoAppBase;

class IPlatformShell {
public:
    virtual ~IPlatformShell() = default;

    // Monotonic milliseconds (the framework's millisecond clock).
    virtual uint64_t GetMillisecondClock() = 0;
    // Blocks the calling thread (the timer path's wait).
    virtual void SleepMilliseconds(int32_t milliseconds) = 0;

    virtual int GetProcessArgumentCount() = 0;
    virtual std::string GetProcessArgument(int index) = 0;

    virtual std::string GetBundleVersion() = 0;          // empty when unknown
    virtual int32_t GetBundleVersionNumber() = 0;        // -1 when unknown
    virtual std::string GetDisplayVersion() = 0;
    virtual std::string GetCarrierCountryCode() = 0;     // "UNKNOWN" when there is none
    virtual std::string GetLocaleCountryCode() = 0;      // "UNKNOWN" when there is none

    virtual int32_t GetInitialInterfaceOrientation() = 0;
    virtual bool IsOrientationSupported(int32_t orientation) = 0;
    virtual void GetScreenPixelSize(int32_t& width, int32_t& height) = 0;
    virtual void GetViewPixelSize(int32_t& width, int32_t& height) = 0;
    virtual void MakeGLContextCurrent() = 0;
    // The graphics driver over the game view; null while there is no view.
    virtual std::unique_ptr<IGraphicsDriver> CreateGraphicsDriver(AppDriver& driver, TavoAppBase& app) = 0;

    virtual bool CanOpenUrl(const std::string& url) = 0;
    virtual bool OpenUrl(const std::string& url) = 0;
    // Opens a page in the in-app browser; the delegate hears when it closes.
    // False when there is no browser for it.
    virtual bool OpenUrlInApp(const std::string& url, IBrowserDelegate* delegate, bool keepCloseButton, bool flag)
    {
        (void)url; (void)delegate; (void)keepCloseButton; (void)flag;
        return false;
    }
    // The operating system's version text ("6.1.0"); empty when unknown.
    virtual std::string GetOSVersionString() { return std::string(); }
    // The top inset (points) the game view keeps clear of notches and bars.
    virtual bool HasSafeAreaInsets() { return GetSafeAreaInsets() > 0; }
    virtual int32_t GetSafeAreaInsets() { return 0; }
    virtual void CopyToClipboard(const std::string& text) = 0;
    virtual void ActivateTextField() = 0;
    virtual void DeactivateTextField() = 0;
    virtual bool IsTextFieldActive() = 0;
    virtual void ShowLoadingScreen(const std::string& iconName) = 0;
    virtual void HideLoadingScreen() = 0;
    virtual void SendCrashReportLog(const std::string& text) = 0;
    // Shows the text in a message box with one button, over the game view, and returns once the
    // player has closed it; where no box can be shown (no display), the text goes to standard
    // output. Lines end in "\r\n" or "\n".
    virtual void ShowMessageBox(const std::string& title, const std::string& text) = 0;
    // Asks the platform's loop to end and the process to exit with `code`: a loop running ends
    // after its frame, one not started yet does not start.
    virtual void RequestExit(int code) = 0;
    // Hands control to the platform's loop; returns when it ends.
    virtual bool RunApplication(AppDriver& driver) = 0;
};

} // namespace Tavo
