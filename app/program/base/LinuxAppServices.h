#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "app/application/parts/AppGameSeams.h"
#include "platform/linux/web/EngineBrowser.h"

namespace Tavo {

class IPlatformShell;

// The address with only the query parameters any address may carry
// (RequestSpec::IsQueryKey): tokens, ids and unknown keys are dropped; the
// parameters kept keep their order and form.
std::string WithoutSecretQueryParams(const std::string& url);

// The platform services of the application on Linux. Crash-report keys are
// kept in memory and their events go to the support log (there is no crash
// uploader on this platform) once the collection is switched on (the player's
// usage sharing), with the values of keys naming a player's id hidden; the
// tracking authorization is what the consent reports; the synthetic user id lives in the app's
// private keychain folder, and so does the key that seals the personal values kept elsewhere; pages open in the in-app browser over the game's
// window when the program gave one (SetInAppBrowser), else in the system
// browser without their secret query parameters.
class LinuxAppServices : public IAppPlatformServices {
public:
    // `keychainFolder` is the app's private keychain folder (made by the shell's
    // folders); `shell` opens URLs.
    LinuxAppServices(std::string keychainFolder, IPlatformShell* shell);

    void SetCrashKey(const std::string& key, const std::string& value) override;
    void LogCrashEvent(const std::string& key, const std::string& value) override;
    void SendCrashLog(const std::string& text) override;
    void SetCrashCollectionEnabled(bool enabled) override { mCollectionEnabled = enabled; }
    std::string LoadSyntheticId() override;
    void StoreSyntheticId(const std::string& id) override;
    // How many times the synthetic id was stored: LoadSyntheticId changes only with it.
    uint64_t SyntheticIdWrites() const { return mSyntheticIdWrites.load(); }
    // Sealed by the keychain folder's sealing key (KeychainSealer).
    std::string SealPrivateValue(const std::string& plain) override;
    std::optional<std::string> OpenPrivateValue(const std::string& sealed) override;
    // As the consent reports it; nobody asked yet (no source): not determined.
    int32_t GetTrackingAuthorizationStatus() override { return mTrackingStatus ? mTrackingStatus() : 0; }
    void SetTrackingStatusSource(std::function<int32_t()> source) { mTrackingStatus = std::move(source); }
    // Linux has no advertising identifier: the answer is always "none" (empty), which the
    // configuration request and the attribution send as an unknown id, never a made-up one. It is a
    // platform answer, not a hook left unset, so it is not among the seams --unset-seams lists.
    std::string GetAdvertisingIdentifier() override { return std::string(); }
    // The per-install id stands for the vendor identifier (empty until set).
    std::string GetIdentifierForVendor() override { return mVendorId; }
    void SetIdentifierForVendor(const std::string& id) { mVendorId = id; }
    std::string GetRendererName() override;
    // The machine's hardware name (uname's machine, such as "x86_64").
    std::string GetDeviceModel() override;
    void SetIdleTimerEnabled(bool enabled) override;
    bool OpenInAppBrowser(const std::string& url, IBrowserDelegate* delegate, bool keepCloseButton) override;
    // The same in the browser engine only: false, and nothing opened, where the engine does not
    // run (the caller then opens the page its own way). The browser's close button is on its
    // loading screen, and stays over the loaded page with `keepCloseButton`.
    bool OpenInEngine(const std::string& url, IBrowserDelegate* delegate, bool keepCloseButton = false);
    // The same with the browser's own delegate, which may also hear what failed of a page that
    // does not open (EngineBrowser::Delegate::failed).
    bool OpenInEngine(const std::string& url, EngineBrowser::Delegate events, bool keepCloseButton = false);
    // Closes the page of the in-app browser, when one is open; its delegate hears the close.
    void CloseInEngine();
    // The browser of the web pages' engine; null: pages go to the system browser.
    void SetInAppBrowser(EngineBrowser* browser) { mBrowser = browser; }

    const std::map<std::string, std::string>& GetCrashKeys() const { return mKeys; }

private:
    std::string mKeychainFolder;
    std::atomic<uint64_t> mSyntheticIdWrites{0};
    IPlatformShell* mShell;
    std::map<std::string, std::string> mKeys;
    bool mCollectionEnabled = false;
    std::function<int32_t()> mTrackingStatus;
    std::string mVendorId;
    EngineBrowser* mBrowser = nullptr;
};

} // namespace Tavo
