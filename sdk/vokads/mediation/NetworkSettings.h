#pragma once
// Two networks that serve only through the mediation's adapters and keep settings of their own:
// Facebook Audience Network (its data-processing options, advertiser-tracking flag, test devices
// and whether it may serve at all) and AdMob (the device's test id). The consent writers of the
// mediation set them; the mediation client hears each change as a privacy flag or metadata.
#include "sdk/vokads/core/PrivacyStatus.h"
#include "sdk/vokads/mediation/MediationClient.h"
#include "sdk/vokcentralservices/core/Platform.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vokads {

using ConsentUpdater = std::function<void(const PrivacyStatus&)>;
// Starts a network; the completion (when given) hears the error text, none for success.
using StartUp = std::function<void(std::function<void(std::optional<std::string> error)> completion)>;

// The tracking prompt of the system the game runs on. A system without the prompt (this one)
// has no status to give the networks, so their tracking flags stay as they are.
struct TrackingPrompt {
    bool hasPrompt = false;           // the system asks the player before an app may track
    bool undeterminedMeansNo = true;  // a status not yet asked for counts as not allowed
    // "Authorized", "Denied", "Restricted", "NotDetermined", or anything else for unknown.
    std::string status;
};

struct AudienceNetworkSettings {
    // {"LDU"} while data use is limited, else empty; country and state 0 go with it.
    std::vector<std::string> dataProcessingOptions;
    int country = 0;
    int state = 0;
    std::optional<bool> advertiserTrackingEnabled;  // none until a prompt status sets it
    std::vector<std::string> testDevices;
    // Cleared for an under-age player and never set again in this process.
    bool enabled = true;
};

class AudienceNetwork {
public:
    static constexpr const char* kVersion = "6.15.0";

    // The settings as they stand, and a fresh start for tests.
    static AudienceNetworkSettings settings();
    static void reset();
    // The client that hears the changes (its "facebookLimitedDataUse" and
    // "facebookAdvertiserTracking" flags); none: the settings are only kept.
    static void setClient(std::weak_ptr<IMediationClient> client);

    static void setLDU(bool limited);
    static void setAdTrackingFlag(const TrackingPrompt& prompt);

    // Clears the test devices and, in debug mode, adds this device's (`deviceTestHash`).
    static StartUp initializer(bool debug, std::string deviceTestHash);
    static ConsentUpdater consentUpdater(bool debug);
    static ConsentUpdater initialize(bool debug, std::string deviceTestHash);
};

class AdMob {
public:
    // The test id of a device: its advertising identifier as upper-case UUID text, hashed with
    // MD5, written as 32 lower-case hexadecimal digits.
    static std::string deviceIdFor(vokcentralservices::IPlatform& platform, const std::string& advertisingId);
    // The device id the networks were last given (empty: none), and the client that hears it as
    // metadata "AdMob_TestDeviceId".
    static std::string deviceId();
    static void setDeviceId(const std::string& id, const std::shared_ptr<IMediationClient>& client);
    static void reset();
};

} // namespace vokads
