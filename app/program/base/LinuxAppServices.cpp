/*
 * Backs the application's platform services on Linux: crash keys and logs, two keychain items,
 * device facts and the opening of web pages. Crash events and crash text end up in the connection
 * log, and only while collection is enabled. A page is tried first in the in-process browser and,
 * failing that, handed to the platform shell with its query filtered. The keychain folder given at
 * construction is shared by the synthetic id and the sealed values, each under its own item name.
 */
#include "app/program/base/LinuxAppServices.h"

#include <cctype>

#include "TavoAppFramework/app/ConnectionLog.h"
#include "TavoAppFramework/app/IPlatformShell.h"
#include "TavoAppFramework/app/TavoURL.h"
#include "game/net/RequestSpec.h"
#include "platform/linux/web/EngineBrowser.h"
#include "platform/linux/files/KeychainItem.h"
#include "platform/linux/files/KeychainSealer.h"
#include "platform/linux/shell/LinuxSystem.h"

namespace Tavo {

namespace {

// Loading and storing must name the same item, so changing this string orphans ids already kept.
constexpr const char* kSyntheticIdItem = "VtrKruspSynID";
constexpr const char* kSealingKeyItem = "VtrKruspSeal";
constexpr const char* kHiddenValue = "<hidden>";

// Crash keys naming a player's id ("PlayerId", "LastLoggedinFBID",
// "LastLoggedinAppleID", ...): their values are personal data and the support
// log is mailed.
bool CrashKeyHoldsAnId(const std::string& key)
{
    // The length test comes first because size() - 2 would wrap on a shorter key and compare would
    // throw. The match is case-sensitive and at the end only: "PlayerId" matches, "Identity" and
    // "userid" do not.
    return key.size() >= 2 && (key.compare(key.size() - 2, 2, "ID") == 0 || key.compare(key.size() - 2, 2, "Id") == 0);
}

// A query key with its %XX escapes resolved.
std::string BrowserDecodedKey(const std::string& key)
{
    std::string out;
    for (std::size_t i = 0; i < key.size(); ++i) {
        // An escape needs two hex digits after the '%', which also keeps stoi from throwing.
        // "%41b" gives "Ab", while a cut-off "%4" is copied as it stands.
        if (key[i] == '%' && i + 2 < key.size() && std::isxdigit(static_cast<unsigned char>(key[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(key[i + 2]))) {
            out += static_cast<char>(std::stoi(key.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += key[i];
        }
    }
    return out;
}

} // namespace

std::string WithoutSecretQueryParams(const std::string& url)
{
    const std::size_t question = url.find('?');
    if (question == std::string::npos)
        return url;
    const std::size_t hash = url.find('#', question);
    const std::string query = url.substr(question + 1, hash == std::string::npos ? std::string::npos : hash - question - 1);
    std::string kept;
    bool first = true;
    std::size_t start = 0;
    // The last parameter sets end to query.size(), so start becomes size() + 1 and the loop ends.
    while (start <= query.size()) {
        std::size_t end = query.find('&', start);
        if (end == std::string::npos)
            end = query.size();
        const std::string param = query.substr(start, end - start);
        // The key is decoded for the test alone, so an escaped spelling is judged like the plain
        // one; the parameter itself is kept as written.
        if (RequestSpec::IsQueryKey(BrowserDecodedKey(param.substr(0, param.find('='))))) {
            kept += (first ? "" : "&") + param;
            first = false;
        }
        start = end + 1;
    }
    return url.substr(0, question + 1) + kept + (hash == std::string::npos ? std::string() : url.substr(hash));
}

LinuxAppServices::LinuxAppServices(std::string keychainFolder, IPlatformShell* shell)
    : mKeychainFolder(std::move(keychainFolder)), mShell(shell)
{
}

void LinuxAppServices::SetCrashKey(const std::string& key, const std::string& value)
{
    // A repeated key replaces its earlier value.
    mKeys[key] = value;
}

void LinuxAppServices::LogCrashEvent(const std::string& key, const std::string& value)
{
    if (mCollectionEnabled)
        ConnectionLog::LogInfo(__LINE__, "CrashKey", key + " = " + (CrashKeyHoldsAnId(key) ? kHiddenValue : value));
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
    if (item.IsValid())
        item.SetValue("value", id);
    ++mSyntheticIdWrites;
}

std::string LinuxAppServices::SealPrivateValue(const std::string& plain)
{
    // Sealing and opening must use the same folder and item name, or a sealed value would meet a
    // different key.
    return KeychainSealer(mKeychainFolder, kSealingKeyItem).Seal(plain);
}

std::optional<std::string> LinuxAppServices::OpenPrivateValue(const std::string& sealed)
{
    return KeychainSealer(mKeychainFolder, kSealingKeyItem).Open(sealed);
}

std::string LinuxAppServices::GetRendererName()
{
    return GetGraphicsRendererName();
}

std::string LinuxAppServices::GetDeviceModel()
{
    return GetMachineArchitecture();
}

void LinuxAppServices::SetIdleTimerEnabled(bool enabled)
{
    SetScreenSaverEnabled(enabled);
}

bool LinuxAppServices::OpenInEngine(const std::string& url, IBrowserDelegate* delegate, bool keepCloseButton)
{
    EngineBrowser::Delegate events;
    if (delegate) {
        // The handlers hold the raw pointer, so the delegate must outlive the page. With a null
        // delegate both stay empty.
        events.action = [delegate](const std::string& action, const std::string& page) {
            delegate->OnActionTriggered(action, page);
        };
        events.closed = [delegate] { delegate->OnBrowserClosed(); };
    }
    return OpenInEngine(url, std::move(events), keepCloseButton);
}

bool LinuxAppServices::OpenInEngine(const std::string& url, EngineBrowser::Delegate events, bool keepCloseButton)
{
    const std::string scheme = TavoURL(url).GetScheme();
    // Without a browser, or for a scheme other than http and https, nothing opens and the handlers
    // are dropped uncalled.
    if (!mBrowser || (scheme != "https" && scheme != "http"))
        return false;
    // The page stays in the process: its address goes whole.
    return mBrowser->Open(url, std::move(events), nullptr, keepCloseButton);
}

void LinuxAppServices::CloseInEngine()
{
    if (mBrowser)
        mBrowser->Close();
}

// On the system browser path the delegate hears of the closing before this returns, so callers
// must be ready for that call. On false it is not called from here.
bool LinuxAppServices::OpenInAppBrowser(const std::string& url, IBrowserDelegate* delegate, bool keepCloseButton)
{
    const std::string scheme = TavoURL(url).GetScheme();
    if (OpenInEngine(url, delegate, keepCloseButton))
        return true;
    // The system browser runs outside the process: its command line is visible
    // to every local user and it keeps the address in its history, so no
    // secret goes with the address.
    if ((scheme != "https" && scheme != "http") || !mShell || !mShell->OpenUrl(WithoutSecretQueryParams(url)))
        return false;
    // The system browser gives no callbacks: the page counts as closed once handed over.
    if (delegate)
        delegate->OnBrowserClosed();
    return true;
}

} // namespace Tavo
