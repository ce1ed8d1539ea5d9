#pragma once
#include "sdk/vokanalytics/core/ConfigUtil.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace vokanalytics {

// The performance measure: lastFps, avgFps, minFps, maxFps, elapsedMs, startMemory, maxMemory,
// currentMemory.
using VokPerfMeasure = std::array<double, 8>;

// The device's location as last reported by the geolocation service.
struct VokAnalyticsGeoLocation {
    std::optional<std::string> ipAddress;
    std::optional<std::string> countryCode;
    Json toDictionary() const;
};

// The analytics SDK's one object. This base is the inert object the factory makes when analytics
// is switched off: every operation does nothing and every reader answers none; the working
// object is VokAnalyticsReal. Texts that are empty mean "not given".
class VokAnalytics {
public:
    virtual ~VokAnalytics() = default;

    virtual void logEvent(const std::string& n, const std::string& st1, const std::string& st2, const std::string& st3,
                          std::int64_t v, std::int64_t l, const Json& data);
    virtual void setUserIdentifier(const std::string& id);
    virtual void setCustomProperties(const Json& properties);
    virtual Json getCustomProperties();
    virtual std::optional<VokAnalyticsGeoLocation> getGeoLocation();

    virtual void perfSampleStart(const std::string& name, int type, const Json& data);
    virtual void perfSampleEnd(const std::string& name, const Json& data);
    virtual bool perfSampleAction(const std::string& name, int action);
    virtual VokPerfMeasure perfGetValues();

    virtual std::string analyticsDeviceIdentifier() const { return {}; }
    virtual std::string analyticsApplicationName() const { return {}; }
    virtual std::string analyticsEnvironment() const { return {}; }
    virtual std::string revenueIdentifier() const { return {}; }
    // Whether the user's usage-sharing choice lets what identifies them go to the other modules.
    virtual bool usageSharingGiven() const { return false; }
    virtual std::string sessionIdentifier() const { return {}; }

    // The SDK's own events: logged whatever the usage-sharing choice (v and l are written as given).
    virtual void internal_logEvent(const std::string& n, const std::string& st1, const std::string& st2,
                                   const std::string& st3, std::int64_t v, std::int64_t l, const Json& data);
    virtual void internal_logEventDecimal(const std::string& n, const std::string& st1, const std::string& st2,
                                          const std::string& st3, std::optional<double> decimalValue, std::int64_t l,
                                          const Json& data);
    virtual void internal_setRevID(const std::string& id, const std::string& initialPlatform, bool synced);
    virtual std::string internal_getRevID() const { return {}; }
    virtual std::string internal_getSessionID() const { return {}; }
    virtual std::string internal_getUserIdentifier() const { return {}; }
    virtual void internal_userAgedUp();
    virtual void internal_setQZTargetedMarketing(bool on);
    virtual void internal_shortcircuitQZTargetedMarketingOff();
    virtual void internal_initializeFirebase(const Json& config);
    virtual void internal_updateFirebaseAdsConsentStatus(bool consent);
    virtual void internal_updateFirebaseUnderAgeUserStatus(bool underAge);
    virtual void internal_logFirebaseEvent(const std::string& name, const Json& extra);
    virtual void internal_trackRevenueInUsd(double usd, Json data);
    virtual void internal_updatePSValue(const std::string& value, const std::string& name, const std::string& mapKey,
                                        const std::string& fullType, const std::string& op, const std::string& reqId,
                                        bool isDeviceValue, const std::string& userID);
    virtual void internal_pinpointAttribute(const std::string& attribute, const std::string& data,
                                            const std::string& userID, const Json& extra);
    virtual void doUpdateDPSValue(const std::string& value, const std::string& name, const std::string& fullType,
                                  const std::string& op, const std::string& reqId, const std::string& userID);

    // The application's life cycle and notifications (the host's shell calls these).
    virtual void resumed() {}
    virtual void suspended() {}
    // Sends the kept records now; the check answers once that is done. Without a recorder there
    // is nothing kept to send.
    virtual std::function<bool()> submitKeptRecords() { return [] { return true; }; }
    virtual void memoryWarningReceived() {}
    virtual void productsValidated(const std::string& countryCode) { (void)countryCode; }
    // Sent by the host each drawn frame with the frame's time in seconds (frame-rate sampling).
    virtual void frameDrawn(double timestampSeconds) { (void)timestampSeconds; }

    virtual bool isInert() const { return true; }
};

} // namespace vokanalytics
