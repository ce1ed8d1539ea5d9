#pragma once
// The consent layer of the central services on Linux. There is no tracking-authorization prompt
// (it answers "not applicable" at once) and the consent-management form is never required. The
// consent page runs through the page driver the program installs (its own window with the page's
// events); without one a page answers nothing, so nothing counts as given. The key that seals the
// birth month and the identity PIN lives in a keychain item private to the user.
#include "TavoAppFramework/core/Seam.h"
#include "sdk/vokcentralservices/consent/ConsentPlatform.h"
#include "sdk/vokcentralservices/web/CmpBridge.h"
#include "sdk/vokcentralservices/web/TrackingProxy.h"

#include <functional>
#include <mutex>
#include <string>

namespace vokcentralservices {

class VokConsentPlatformLinux : public IConsentPlatform {
public:
    using PageDriver = std::function<void(const std::string& payload, TextCallback onEvent, TextCallback onResult)>;

    struct Settings {
        std::string keychainFolder;  // the app's private keychain folder
        std::string consentFormPath; // the consent page the app carries ("consentform.html")
        std::string consentDescriptionPath; // its description ("consentformMeta.json")
        // The address of the consent page where the app takes it from its server (http or https);
        // it stands before the carried page, whose description still gives the texts' versions.
        std::string consentFormUrl;
        // Shows the consent page (the program's browser engine); a seam: unset, the page is not
        // shown and the answer is empty.
        Tavo::Seam<void(const std::string& payload, TextCallback onEvent, TextCallback onResult)> pageDriver{
            "VokConsentPlatformLinux::Settings::pageDriver"};
    };

    explicit VokConsentPlatformLinux(Settings settings);

    bool supportsAppTrackingTransparency() override { return mTracking->isAppTrackingAvailable(); }
    std::int32_t requestTrackingStatus() override { return mTracking->getAppTrackingStatus(); }
    void requestTrackingAuthorization(std::function<void(std::int32_t)> callback) override;
    // The desktop has no settings page of the app's own to open. The consent page asks for it only
    // beside the privacy-settings question, which is put only where the tracking prompt exists and
    // was not answered yes; this platform has no tracking prompt (its proxy reports it missing).
    void openAppSettings() override {}
    void localConsentForm(std::string& url, std::string& description) override;
    void showConsent(const std::string& payload, TextCallback onEvent, TextCallback onResult) override;
    void requestCMPConsentInfo(std::function<void(bool)> callback) override;
    void showCMPConsentForm(std::function<void(const CmpAnswer&)> callback, bool settingsMode,
                            bool underAge) override;
    std::vector<std::uint8_t> secretKey() override;

private:
    Settings mSettings;
    // The tracking proxy and the consent-management bridge over a system that has neither.
    std::shared_ptr<TrackingProxy> mTracking;
    std::shared_ptr<CmpBridge> mCmp;
    std::mutex mKeyMutex;
    std::vector<std::uint8_t> mKey;
};

} // namespace vokcentralservices
