/*
 * Connects the app's service calls to the Linux desktop: crash reports go to the connection log,
 * the synthetic id to a keychain item, the idle timer to SDL and web pages to the shell. Crash
 * events and crash logs are written only while collection is enabled.
 */
#include "platform/linux/app/LinuxAppServices.h"

#include <GLES2/gl2.h>
#include <SDL.h>

#include "TavoAppFramework/app/ConnectionLog.h"
#include "TavoAppFramework/app/IPlatformShell.h"
#include "TavoAppFramework/app/TavoURL.h"
#include "platform/linux/KeychainItem.h"

namespace Tavo {

namespace {
constexpr const char* kSyntheticIdItem = "VtrKruspSynID";
}

LinuxAppServices::LinuxAppServices(std::string keychainFolder, IPlatformShell* shell)
    : mKeychainFolder(std::move(keychainFolder)), mShell(shell)
{
}

void LinuxAppServices::SetCrashKey(const std::string& key, const std::string& value)
{
    // Kept whether or not collection is enabled; a later value for the same key replaces the
    // earlier one.
    mKeys[key] = value;
}

void LinuxAppServices::LogCrashEvent(const std::string& key, const std::string& value)
{
    if (mCollectionEnabled)
        ConnectionLog::LogInfo(__LINE__, "CrashKey", key + " = " + value);
}

void LinuxAppServices::SendCrashLog(const std::string& text)
{
    if (mCollectionEnabled)
        ConnectionLog::LogInfo(__LINE__, "CrashLog", text);
}

std::string LinuxAppServices::LoadSyntheticId()
{
    KeychainItem item(mKeychainFolder, kSyntheticIdItem);
    return item.IsValid() ? item.GetValue("value") : std::string();
}

void LinuxAppServices::StoreSyntheticId(const std::string& id)
{
    KeychainItem item(mKeychainFolder, kSyntheticIdItem);
    // If the item is not valid the id is dropped without a report, and LoadSyntheticId returns an
    // empty string in the same case.
    if (item.IsValid())
        item.SetValue("value", id);
}

std::string LinuxAppServices::GetRendererName()
{
    const GLubyte* renderer = glGetString(GL_RENDERER);
    // glGetString returns null on an error, and a std::string must not be built from null.
    return renderer ? reinterpret_cast<const char*>(renderer) : std::string();
}

void LinuxAppServices::SetIdleTimerEnabled(bool enabled)
{
    // An enabled idle timer lets the screen saver start; disabling it keeps the screen on.
    if (enabled)
        SDL_EnableScreenSaver();
    else
        SDL_DisableScreenSaver();
}

bool LinuxAppServices::OpenInAppBrowser(const std::string& url, IBrowserDelegate* delegate, bool keepCloseButton)
{
    (void)keepCloseButton;
    const std::string scheme = TavoURL(url).GetScheme();
    // The scheme is tested first, so other kinds of address never reach the shell. On false the
    // delegate is not called, and on true it has already been told of the close before this
    // returns.
    if ((scheme != "https" && scheme != "http") || !mShell || !mShell->OpenUrl(url))
        return false;
    // The system browser gives no callbacks: the page counts as closed once handed over.
    if (delegate)
        delegate->OnBrowserClosed();
    return true;
}

} // namespace Tavo
