/*
 * Serves the framework's platform requests from process arguments, environment variables, kernel
 * calls and values the program sets beforehand. Drawing, clipboard, text input and message boxes
 * go to an ILinuxView held as a plain pointer: it is not owned, must outlive its use here, and may
 * be null, in which case calls fall back to stored state, zero sizes, standard output or nothing.
 * RunApplication hands control to the loop given to SetRunLoop, so that must be set first, and an
 * earlier RequestExit keeps the loop from starting.
 */
#include "platform/linux/shell/LinuxShell.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <spawn.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <thread>
#include <time.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "TavoAppFramework/app/AppSeams.h"
#include "TavoAppFramework/app/TavoURL.h"

// POSIX leaves this declaration to the program; OpenUrl passes it on so that the opener inherits
// the environment.
extern char** environ;

namespace Tavo {

LinuxShell::LinuxShell(int argc, char** argv)
{
    // A null entry becomes an empty string, so indexes still match argv.
    for (int i = 0; i < argc; ++i)
        mArguments.emplace_back(argv[i] ? argv[i] : "");
}

// The monotonic clock does not jump when the wall time is set, so differences between two readings
// are usable as durations. The fraction is cut: 2 s and 345678901 ns give 2345.
uint64_t LinuxShell::GetMillisecondClock()
{
    timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
}

void LinuxShell::SleepMilliseconds(int32_t milliseconds)
{
    if (milliseconds <= 0)
        return;
    timespec wait {milliseconds / 1000, static_cast<long>(milliseconds % 1000) * 1000000L};
    // When a signal interrupts the sleep, nanosleep writes the remaining time back into `wait`, so
    // the loop sleeps only the rest.
    while (::nanosleep(&wait, &wait) != 0) {
    }
}

std::string LinuxShell::GetProcessArgument(int index)
{
    if (index < 0 || index >= static_cast<int>(mArguments.size()))
        return std::string();
    return mArguments[static_cast<std::size_t>(index)];
}

int32_t LinuxShell::GetBundleVersionNumber()
{
    if (mBundleVersion.empty())
        return -1;
    // atoi reads leading digits: "12b" gives 12, and text without a leading number gives 0, while
    // -1 is kept for a version that was never set.
    return static_cast<int32_t>(std::atoi(mBundleVersion.c_str()));
}

std::string LinuxShell::GetLocaleCountryCode()
{
    // "en_US.UTF-8" and the like: the letters after the underscore.
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(name);
        if (!value || !*value)
            continue;
        const std::string text = value;
        const std::size_t underscore = text.find('_');
        // A variable without a country is passed over, unlike in GetLocaleIdentifier, where the
        // first non-empty one decides. With LC_ALL=C and LANG=de_DE.UTF-8 this returns "DE" while
        // the identifier is empty.
        if (underscore == std::string::npos)
            continue;
        std::string country;
        for (std::size_t i = underscore + 1; i < text.size() && std::isalpha(static_cast<unsigned char>(text[i])); ++i)
            country += text[i];
        if (!country.empty())
            return country;
    }
    return "UNKNOWN";
}

std::string LinuxShell::GetLocaleIdentifier()
{
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(name);
        if (!value || !*value)
            continue;
        std::string text = value;
        text = text.substr(0, text.find_first_of(".@"));
        // "C" and "POSIX" name no language.
        if (text.empty() || text == "C" || text == "POSIX")
            return std::string();
        return text;
    }
    return std::string();
}

std::string LinuxShell::GetLanguageCode()
{
    const std::string identifier = GetLocaleIdentifier();
    // Without an underscore find gives npos and substr keeps the whole text, so "de" stays "de"
    // and empty stays empty.
    return identifier.substr(0, identifier.find('_'));
}

std::string LinuxShell::GetPreferredLanguage()
{
    const char* languages = std::getenv("LANGUAGE");
    if (languages && *languages) {
        // LANGUAGE is a colon-separated list: "de_AT:de:en" yields "de_AT", region included,
        // whereas the fallback yields the bare language. An empty first entry, as in ":en", also
        // takes the fallback.
        const std::string first = std::string(languages).substr(0, std::string(languages).find(':'));
        if (!first.empty())
            return first;
    }
    return GetLanguageCode();
}

std::string LinuxShell::GetLocaleCountryName()
{
    const std::string code = GetLocaleCountryCode();
    if (code.empty() || code == "UNKNOWN")
        return std::string();
    icu::UnicodeString name;
    // A locale with a country and no language is enough for the lookup; the name is asked for in
    // English whatever the user's locale.
    icu::Locale(nullptr, code.c_str()).getDisplayCountry(icu::Locale::getEnglish(), name);
    std::string text;
    name.toUTF8String(text);
    // A country ICU does not know comes back as its code.
    return text == code ? std::string() : text;
}

bool LinuxShell::IsOrientationSupported(int32_t orientation)
{
    return std::find(mSupportedOrientations.begin(), mSupportedOrientations.end(), orientation) !=
           mSupportedOrientations.end();
}

void LinuxShell::GetScreenPixelSize(int32_t& width, int32_t& height)
{
    // Both sides must be positive for the configured size to count; otherwise the view's size
    // stands in for the screen.
    if (mScreenWidth > 0 && mScreenHeight > 0) {
        width = mScreenWidth;
        height = mScreenHeight;
        return;
    }
    GetViewPixelSize(width, height);
}

void LinuxShell::GetViewPixelSize(int32_t& width, int32_t& height)
{
    // Zeroed first so that the caller gets 0 by 0 when there is no view.
    width = 0;
    height = 0;
    if (mView)
        mView->GetPixelSize(width, height);
}

void LinuxShell::MakeGLContextCurrent()
{
    if (mView)
        mView->MakeCurrent();
}

std::unique_ptr<IGraphicsDriver> LinuxShell::CreateGraphicsDriver(AppDriver& driver, TavoAppBase& app)
{
    (void)driver;
    (void)app;
    return mView ? mView->CreateGraphicsDriver() : nullptr;
}

// Accepts only http and https with a host. The text is also searched for spaces, tabs and line
// breaks in its raw form, since OpenUrl passes on that raw form, not the parsed one.
bool LinuxShell::CanOpenUrl(const std::string& url)
{
    const TavoURL parsed(url);
    const std::string scheme = parsed.GetScheme();
    return (scheme == "http" || scheme == "https") && !parsed.GetHost().empty() &&
           url.find_first_of("\r\n\t ") == std::string::npos;
}

bool LinuxShell::OpenUrl(const std::string& url)
{
    if (!CanOpenUrl(url))
        return false;
    // argv needs writable char pointers, hence local copies of both strings.
    std::string opener = mUrlOpener;
    std::string argument = url;
    char* const argv[] = {opener.data(), argument.data(), nullptr};
    pid_t child = 0;
    // A name is looked up on PATH; a path is started as it is. Either way the spawn fails
    // when the program is not there, which the caller shows the player.
    const bool named = opener.find('/') == std::string::npos;
    const int failed = named ? ::posix_spawnp(&child, opener.c_str(), nullptr, nullptr, argv, environ)
                             : ::posix_spawn(&child, opener.c_str(), nullptr, nullptr, argv, environ);
    if (failed != 0)
        return false;
    // The opener may take long (a browser starting, a chooser dialog): the frame
    // loop does not wait for it. A detached waiter reaps the child.
    std::thread([child] {
        int status = 0;
        while (::waitpid(child, &status, 0) == -1 && errno == EINTR) {
        }
    }).detach();
    return true;
}

bool LinuxShell::OpenUrlInApp(const std::string& url, IBrowserDelegate* delegate, bool keepCloseButton, bool flag)
{
    (void)keepCloseButton;
    (void)flag;
    if (!OpenUrl(url))
        return false;
    // The delegate is called before this method returns, so callers must be ready for it by then.
    // It hears nothing when the opener could not be started.
    if (delegate)
        delegate->OnBrowserClosed();
    return true;
}

std::string LinuxShell::GetOSVersionString()
{
    utsname name {};
    if (::uname(&name) != 0)
        return std::string();
    return name.release;
}

void LinuxShell::ShowLoadingScreen(const std::string& iconName)
{
    // A repeated call while the screen shows changes neither icon nor count: asking for "a" and
    // then "b" leaves "a" and a count of 1 until HideLoadingScreen.
    if (mLoadingScreenShown)
        return;
    mLoadingScreenShown = true;
    mLoadingScreenIcon = iconName;
    ++mLoadingScreenShows;
    if (mView)
        mView->SetLoadingScreenShown(true);
}

void LinuxShell::HideLoadingScreen()
{
    mLoadingScreenShown = false;
    mLoadingScreenIcon.clear();
    if (mView)
        mView->SetLoadingScreenShown(false);
}

void LinuxShell::CopyToClipboard(const std::string& text)
{
    if (mView)
        mView->SetClipboardText(text);
}

void LinuxShell::ActivateTextField()
{
    mTextFieldActive = true;
    if (mView)
        mView->StartTextInput();
}

void LinuxShell::DeactivateTextField()
{
    mTextFieldActive = false;
    if (mView)
        mView->StopTextInput();
}

bool LinuxShell::IsTextFieldActive()
{
    // The view's answer wins when there is one; the flag is only the substitute without a view.
    return mView ? mView->IsTextInputActive() : mTextFieldActive;
}

void LinuxShell::SendCrashReportLog(const std::string& text)
{
    mCrashLog.push_back(text);
}

void LinuxShell::ShowMessageBox(const std::string& title, const std::string& text)
{
    std::string lines;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
            lines += text[i];
    if (mView && mView->ShowMessageBox(title, lines))
        return;
    std::printf("%s\n", lines.c_str());
    // Standard output may be buffered when it is not a terminal; flushing makes the text appear
    // now.
    std::fflush(stdout);
}

// The optional tells "no request" from exit code 0, so a request with 0 also stops RunApplication
// from starting the loop.
void LinuxShell::RequestExit(int code) { mRequestedExit = code; }

bool LinuxShell::RunApplication(AppDriver& driver)
{
    // Asked to exit during the start (a command-line parameter that only shows a text): the
    // application is never launched.
    if (mRequestedExit)
        return true;
    // Calling an empty std::function would throw, so a loop that was never set gives false.
    return mRunLoop ? mRunLoop(driver) : false;
}

void LinuxShell::SetBundleVersion(const std::string& version, const std::string& shortVersion,
                                  const std::string* versionSuffix)
{
    mBundleVersion = version;
    // A null suffix means the build has none, and the short version is shown alone.
    mDisplayVersion = versionSuffix ? shortVersion + "." + *versionSuffix : shortVersion;
}

void LinuxShell::SetOrientations(int32_t initial, std::vector<int32_t> supported)
{
    mInitialOrientation = initial;
    mSupportedOrientations = std::move(supported);
}

} // namespace Tavo
