#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TavoAppFramework/app/IPlatformShell.h"

namespace Tavo {

// The game view as the shell uses it: the GL context (window or headless),
// its size, the clipboard and text input of the window system.
class ILinuxView {
public:
    virtual ~ILinuxView() = default;
    virtual bool MakeCurrent() = 0;
    virtual void GetPixelSize(int32_t& width, int32_t& height) = 0;
    virtual std::unique_ptr<IGraphicsDriver> CreateGraphicsDriver() = 0;
    virtual void SetClipboardText(const std::string& text) { (void)text; }
    virtual void StartTextInput() {}
    virtual void StopTextInput() {}
    virtual bool IsTextInputActive() { return false; }
    // The app driver's loading screen over everything the view draws (a view that draws nothing
    // has none).
    virtual void SetLoadingScreenShown(bool shown) { (void)shown; }
    // A message box over the view, returning once closed; false where none could be shown (a view
    // without a window).
    virtual bool ShowMessageBox(const std::string& title, const std::string& text)
    {
        (void)title;
        (void)text;
        return false;
    }
};

// The platform services of the app driver on Linux. Values a phone reads from
// its bundle (versions, orientations) are settings of the program here.
class LinuxShell : public IPlatformShell {
public:
    LinuxShell(int argc, char** argv);

    uint64_t GetMillisecondClock() override;
    void SleepMilliseconds(int32_t milliseconds) override;
    int GetProcessArgumentCount() override { return static_cast<int>(mArguments.size()); }
    std::string GetProcessArgument(int index) override;
    std::string GetBundleVersion() override { return mBundleVersion; }
    int32_t GetBundleVersionNumber() override;
    std::string GetDisplayVersion() override { return mDisplayVersion; }
    std::string GetCarrierCountryCode() override { return "UNKNOWN"; }
    std::string GetLocaleCountryCode() override;
    // The English name of the locale's country ("Germany" for "de_DE"); empty when the locale
    // names no country or one that is not known.
    std::string GetLocaleCountryName();
    // The locale's identifier without its encoding or modifier ("de_DE" for "de_DE.UTF-8"), its
    // language ("de") and the first of the preferred languages ("LANGUAGE", else the locale's);
    // empty when the environment names no locale.
    std::string GetLocaleIdentifier();
    std::string GetLanguageCode();
    std::string GetPreferredLanguage();
    int32_t GetInitialInterfaceOrientation() override { return mInitialOrientation; }
    bool IsOrientationSupported(int32_t orientation) override;
    void GetScreenPixelSize(int32_t& width, int32_t& height) override;
    void GetViewPixelSize(int32_t& width, int32_t& height) override;
    void MakeGLContextCurrent() override;
    std::unique_ptr<IGraphicsDriver> CreateGraphicsDriver(AppDriver& driver, TavoAppBase& app) override;
    // Only web links are handed to the desktop's opener ("xdg-open" unless the
    // program names another), started without a shell and with the URL as a
    // single argument. OpenUrl answers once the opener has started and never
    // waits for it to finish; false when there is no opener to start. The
    // address is visible to every local user, so it must carry no secret.
    bool CanOpenUrl(const std::string& url) override;
    bool OpenUrl(const std::string& url) override;
    void CopyToClipboard(const std::string& text) override;
    void ActivateTextField() override;
    void DeactivateTextField() override;
    bool IsTextFieldActive() override;
    // There is no in-app browser: web pages open in the desktop's browser (see
    // OpenUrl), and the delegate hears at once that the page closed.
    bool OpenUrlInApp(const std::string& url, IBrowserDelegate* delegate, bool keepCloseButton, bool flag) override;
    // The kernel's release ("6.1.0-18-amd64").
    std::string GetOSVersionString() override;
    int32_t GetSafeAreaInsets() override { return mSafeAreaTop; }
    // The loading screen is the view's own first frame here: the shell only
    // keeps which picture was asked for while it shows.
    void ShowLoadingScreen(const std::string& iconName) override;
    void HideLoadingScreen() override;
    void SendCrashReportLog(const std::string& text) override;
    // The view's box where it has a window; the text on standard output where it has none or the
    // box fails.
    void ShowMessageBox(const std::string& title, const std::string& text) override;
    void RequestExit(int code) override;
    // The program's loop, unless an exit was asked for before it started.
    bool RunApplication(AppDriver& driver) override;
    // The exit code asked for, if one was.
    std::optional<int> GetRequestedExit() const { return mRequestedExit; }

    // ---- set up by the program ---------------------------------------------
    // The program that opens web links: a name looked up on PATH, or a path.
    void SetUrlOpener(std::string program) { mUrlOpener = std::move(program); }
    void SetView(ILinuxView* view) { mView = view; }
    ILinuxView* GetView() const { return mView; }
    void SetRunLoop(std::function<bool(AppDriver&)> loop) { mRunLoop = std::move(loop); }
    // The build number and the version shown to the player: the short version,
    // then "." and the suffix when the build has one (5.2 and 1 show 5.2.1).
    void SetBundleVersion(const std::string& version, const std::string& shortVersion,
                          const std::string* versionSuffix = nullptr);
    void SetOrientations(int32_t initial, std::vector<int32_t> supported);
    void SetScreenPixelSize(int32_t width, int32_t height) { mScreenWidth = width; mScreenHeight = height; }
    // A desktop window has no notch: 0 unless the program sets one.
    void SetSafeAreaInsets(int32_t top) { mSafeAreaTop = top > 0 ? top : 0; }
    bool IsLoadingScreenShown() const { return mLoadingScreenShown; }
    const std::string& GetLoadingScreenIcon() const { return mLoadingScreenIcon; }
    int32_t GetLoadingScreenShowCount() const { return mLoadingScreenShows; }
    // Lines handed to the crash-report breadcrumbs (kept for diagnostics).
    const std::vector<std::string>& GetCrashReportLog() const { return mCrashLog; }

private:
    std::vector<std::string> mArguments;
    std::string mUrlOpener = "xdg-open";
    ILinuxView* mView = nullptr;
    std::function<bool(AppDriver&)> mRunLoop;
    std::string mBundleVersion;
    std::string mDisplayVersion;
    int32_t mInitialOrientation = 1;
    std::vector<int32_t> mSupportedOrientations{1, 2};
    int32_t mScreenWidth = 0, mScreenHeight = 0;
    bool mTextFieldActive = false;
    int32_t mSafeAreaTop = 0;
    bool mLoadingScreenShown = false;
    std::string mLoadingScreenIcon;
    int32_t mLoadingScreenShows = 0;
    std::vector<std::string> mCrashLog;
    std::optional<int> mRequestedExit;
};

} // namespace Tavo
