#pragma once

// The install-attribution tracker: tells the outside attribution service of
// installs, daily visits, social-network connections, finished tutorials and
// purchases. The player's id leaves the device only in a keyed, one-way form
// (HMAC-SHA256 under the attribution key, URL-safe Base64 without padding:
// 43 characters). Each event is one GET of "<endpoint>/mobile.php?<query>",
// sent once, without retry; the sender decides the thread.
//
// The key and the endpoint are build settings, never part of the sources:
// without them nothing is sent. The advertising identifier is read only while
// the player has allowed tracking.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TavoAppFramework/core/ExternalTrackingInterface.h"

namespace Tavo {

struct AttributionSettings {
    // The attribution key (its bytes and one zero byte are the HMAC key).
    std::string key;
    // Scheme and host of the service ("https://..."); the path "/mobile.php" is added.
    std::string endpoint;
    // Whether the player allows tracking (none: not allowed).
    std::function<bool()> trackingAllowed;
    // The advertising identifier (empty: the device has none).
    std::function<std::string()> advertisingId;
    // The attribution id left by the social-network app; false when there is none.
    std::function<bool(std::string& id)> attributionId;
    // Sends a GET of the whole address; the answer is not read.
    std::function<void(const std::string& url)> send;
};

// The one shared driver; it keeps the social-network application id.
class NanigansDriver {
public:
    using Params = std::vector<std::pair<std::string, std::vector<std::string>>>;

    static NanigansDriver& SharedDriver();
    void Configure(AttributionSettings settings) { mSettings = std::move(settings); }
    void SetFbAppId(const std::string& id) { mFbAppId = id; }
    const std::string& GetFbAppId() const { return mFbAppId; }
    const std::string& GetKey() const { return mSettings.key; }

    // Builds and sends one event; false when it was not sent (something
    // missing, or neither an advertising id nor an attribution id to send).
    // `extra` is merged in last and replaces parameters of the same key.
    bool TrackEvent(const std::string& userId, const std::string& type, const std::string& name,
                    const Params& extra = {});

    // "?k=v&k2=v2"; a list gives one "k[]=v" per element. Values are
    // percent-escaped as UTF-8 (all but letters, digits and "-_.~"); keys are not.
    static std::string BuildQuery(const Params& params);
    static std::string EscapeValue(const std::string& value);
    // A new random id: 32 lower-case hexadecimal digits.
    static std::string NewUniqueId();

private:
    AttributionSettings mSettings;
    std::string mFbAppId;
};

// The tracked form of a user id under `key`.
std::string TransformAttributionUserId(const std::string& userId, const std::string& key);

class Nanigans : public ExternalTrackingInterface {
public:
    explicit Nanigans(const std::string& userId);

    void TrackInstall(bool installed) override;
    void TrackVisit(bool installed) override;
    void TrackFacebookConnect() override;
    void TrackTutorialComplete() override;
    // The amount goes as "value" with two decimals; the currency is not sent.
    void TrackPurchase(const std::string& currency, double amount) override;
    void SetUserId(const std::string& id) override;
    void SetFacebookAppId(const std::string& id) override;

    const std::string& GetTrackedUserId() const { return mTrackedUserId; }

private:
    std::string mTrackedUserId;
};

// The key and endpoint the build was given (both empty when it was given none);
// the program adds the consent, identifiers and sender.
AttributionSettings AttributionSettingsFromBuild();

// A tracker for the user id (the caller owns it).
std::unique_ptr<ExternalTrackingInterface> CreateNanigansTracker(const std::string& userId);

} // namespace Tavo
