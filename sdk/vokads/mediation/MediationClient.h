#pragma once
// What the ads SDK asks of a mediation client (the service that loads and shows ads from many
// ad networks) and the callbacks it answers. The real clients exist on the phone platforms only;
// on this platform the stand-in client serves ads from the local game server.
#include "sdk/vokads/core/AdRecords.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vokads {

namespace MediatedFormat {
inline constexpr const char* kRewarded = "REWARDED";
inline constexpr const char* kInterstitial = "INTER";
} // namespace MediatedFormat

// One ad as the client describes it in its callbacks.
struct MediatedAd {
    std::string adUnit;
    std::string format;            // MediatedFormat
    std::string networkName;       // the network that served it
    double revenue = 0;            // US dollars
    std::string revenuePrecision;
    std::string placement;         // the placement name the ad was shown with
    std::string creativeId;
};

struct MediationError {
    std::int64_t code = 0;
    std::string message;
    std::string waterfall;
};

class IMediationListener {
public:
    virtual ~IMediationListener() = default;
    virtual void onAdLoaded(const MediatedAd& ad) = 0;
    virtual void onAdLoadFailed(const std::string& adUnit, const MediationError& error) = 0;
    virtual void onAdDisplayed(const MediatedAd&) {}
    virtual void onAdClicked(const MediatedAd& ad) = 0;
    virtual void onAdHidden(const MediatedAd& ad) = 0;
    virtual void onAdDisplayFailed(const MediatedAd& ad, const MediationError& error) = 0;
    virtual void onRevenuePaid(const MediatedAd& ad) = 0;
    virtual void onUserRewarded(const MediatedAd& ad, std::int64_t amount, const std::string& label) = 0;
};

class IMediationClient {
public:
    virtual ~IMediationClient() = default;
    // Starts the client once; later calls do nothing.
    virtual void start(const std::string& appKey) = 0;
    virtual bool isStarted() const = 0;
    // Network metadata ("AdMob_TFCD" = "true", ...) and the privacy flags the client keeps
    // ("consent", "ageRestrictedUser", "doNotSell", ...).
    virtual void setMetaData(const std::string& key, const std::string& value) = 0;
    virtual void setPrivacyFlag(const std::string& name, bool value) = 0;
    virtual void setExtraParameter(const std::string& key, const std::string& value) = 0;
    virtual void setUserId(const std::string& userId) = 0;
    virtual bool isReady(const std::string& adUnit) const = 0;
    // The listener is held weakly; its callbacks may come on any thread.
    virtual void load(const std::string& adUnit, const std::string& format,
                      std::weak_ptr<IMediationListener> listener) = 0;
    virtual void show(const std::string& adUnit, const std::string& placement, const std::string& customData) = 0;
    virtual void showMediationDebugger() = 0;
    // Checks what the client's ads depend on, logs what it found and answers whether all is there.
    virtual bool validateIntegration() = 0;
    // Switches the verbose output of the client's network adapters.
    virtual void setAdaptersDebug(bool enabled) = 0;
    // The player's additional-consent answer for an ad technology provider (by its id), when the
    // client knows one; none otherwise.
    virtual std::optional<bool> additionalConsentStatus(int providerId) const = 0;
    // The networks the configuration switched off, read again on every load: network name
    // ("AdMob", "AppLovin", "FAN", "Fyber", "GAM", "ironSource", "Mintegral", "Tapjoy", "UnityAds",
    // "Vungle") to whether it may be called, and the mediation's name ("IS" or "MAX"). A client
    // whose networks are the platform's own ignores it.
    struct NetworkSwitches {
        std::string mediation;
        std::map<std::string, bool> enabled;
    };
    virtual void setNetworkSwitches(std::function<NetworkSwitches()> /*source*/) {}
};

} // namespace vokads
