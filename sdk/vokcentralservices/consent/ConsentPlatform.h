#pragma once
// What the consent flow needs of the operating system beyond the shared platform object: the
// consent page, the tracking-authorization prompt, the consent-management form of the IAB
// framework and the device key that seals personal values. On Linux tracking authorization is
// unavailable and the consent-management form is never required.
#include "sdk/vokcentralservices/core/SecretBox.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vokcentralservices {

// Tracking-authorization status: 0 not applicable, 1 missing framework, 2 not determined,
// 3 restricted, 4 denied, 5 authorized.
enum TrackingStatus : std::int32_t {
    kTrackingNotApplicable = 0,
    kTrackingMissingFramework = 1,
    kTrackingNotDetermined = 2,
    kTrackingRestricted = 3,
    kTrackingDenied = 4,
    kTrackingAuthorized = 5,
};

// The consent-management form's answer: its TCF purpose strings read back from storage.
struct CmpAnswer {
    bool interactable = false;
    std::string purposeConsents;
    std::string purposeLegitimateInterests;
    std::string vendorConsents;
    std::string addtlConsent;
    std::string error;
};

class IConsentPlatform {
public:
    using TextCallback = std::function<void(const std::string& text)>;

    virtual ~IConsentPlatform() = default;
    virtual bool supportsAppTrackingTransparency() = 0;
    virtual std::int32_t requestTrackingStatus() = 0;
    // Calls back once with the prompt's status.
    virtual void requestTrackingAuthorization(std::function<void(std::int32_t status)> callback) = 0;
    virtual void openAppSettings() = 0;
    // The consent page the app carries and its description JSON; both empty when missing.
    virtual void localConsentForm(std::string& url, std::string& description) = 0;
    // Opens the consent page with the payload (a JSON object text); each answer the page gives
    // reaches onEvent by name, its final answer reaches onResult once as JSON text. Callbacks may
    // come on any thread.
    virtual void showConsent(const std::string& payload, TextCallback onEvent, TextCallback onResult) = 0;
    // Whether the consent-management form applies in the player's region; calls back once.
    virtual void requestCMPConsentInfo(std::function<void(bool regionEnabled)> callback) = 0;
    // Shows the form (settingsMode: its privacy-options view); underAge asks it to clear the
    // stored framework keys. Calls back once.
    virtual void showCMPConsentForm(std::function<void(const CmpAnswer& answer)> callback, bool settingsMode,
                                    bool underAge) = 0;
    // The device's key for sealed values (32 bytes); empty when the platform has none, in which
    // case personal values are not stored at all.
    virtual std::vector<std::uint8_t> secretKey() = 0;
};

} // namespace vokcentralservices
