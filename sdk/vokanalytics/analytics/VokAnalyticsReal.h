#pragma once
#include "sdk/vokanalytics/analytics/VokAnalytics.h"
#include "sdk/vokcentralservices/core/Platform.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace vokanalytics {

class IFirebaseClient;
class VokAnalyticsCacheService;
class VokAnalyticsDefaults;
class VokAnalyticsLogic;
class VokAnalyticsOutputsImpl;
class VokAnalyticsRecorder;
class VokAnalyticsTimerProxy;
class VokFirebase;
class VokPerformance;
class VokReachability;

// What the analytics object tells the event-bus module (identifier changes and the profile
// writes the central services should learn).
class VokAnalyticsEventListener {
public:
    virtual ~VokAnalyticsEventListener() = default;
    virtual void onUpdateSessionID() = 0;
    virtual void onUpdateUserIdentifier(const std::string& newId, const std::string& oldId) = 0;
    virtual void recordAnalyticsRequest(const Json& record) = 0;
    virtual void internalTargetedAdsChanged(bool on) = 0;
};

// What the SDK needs of the program that runs it on this platform.
struct VokAnalyticsHost {
    // HTTP, timers, UUIDs and MD5: the central services' platform object (on Linux the libcurl one).
    std::shared_ptr<vokcentralservices::IPlatform> platform;
    // The SDK's private folder: its user defaults, its keychain stand-in and the record cache.
    std::string folder;
    // Network status for the upload; none: the Linux shell's reading (a loopback host while its port
    // takes a connection).
    std::shared_ptr<VokReachability> reachability;
    // The third-party output; none: a recorder.
    std::shared_ptr<IFirebaseClient> firebase;
    // The tracking-authorisation status name; none: this platform's answer ("undefined").
    std::function<std::string()> trackingStatus;
};

// The working analytics object: owns the record pipeline, the recorder, the third-party output,
// the performance sampler and the cache service, keeps the identifiers every record carries,
// asks the session service for a session id every 60 s while in the foreground, fetches the
// geolocation once, filters the game's events by the usage-sharing choice and writes the player
// and device profile values.
//
// Consent: the usage-sharing and internal-targeted-ads choices count as refused until the user
// has answered. Until usage sharing is given nothing leaves the device: records are kept in the
// cache (of the game's events only the configured critical ones), no session, geolocation or
// cache-service request (each names the device) is made, and neither the profile requests for the
// central services nor the user and revenue ids for the other modules go out. Once given, what
// was held goes. A refusal drops what was held and keeps nothing more: no record, no request.
class VokAnalyticsReal : public VokAnalytics, public std::enable_shared_from_this<VokAnalyticsReal> {
public:
    VokAnalyticsReal(const Json& config, const Json& runtimeConfig, std::weak_ptr<VokAnalyticsEventListener> events,
                     VokAnalyticsHost host);
    ~VokAnalyticsReal() override;
    // Starts the session, the timers and the first requests; called once the object is shared.
    void start();

    void logEvent(const std::string& n, const std::string& st1, const std::string& st2, const std::string& st3,
                  std::int64_t v, std::int64_t l, const Json& data) override;
    void setUserIdentifier(const std::string& id) override;
    void setCustomProperties(const Json& properties) override;
    Json getCustomProperties() override;
    std::optional<VokAnalyticsGeoLocation> getGeoLocation() override;
    void perfSampleStart(const std::string& name, int type, const Json& data) override;
    void perfSampleEnd(const std::string& name, const Json& data) override;
    bool perfSampleAction(const std::string& name, int action) override;
    VokPerfMeasure perfGetValues() override;

    std::string analyticsDeviceIdentifier() const override { return mAnalyticsDeviceIdentifier; }
    std::string analyticsApplicationName() const override { return mAnalyticsApplicationName; }
    std::string analyticsEnvironment() const override { return mAnalyticsEnvironment; }
    std::string revenueIdentifier() const override;
    std::string sessionIdentifier() const override;

    void internal_logEvent(const std::string& n, const std::string& st1, const std::string& st2, const std::string& st3,
                           std::int64_t v, std::int64_t l, const Json& data) override;
    void internal_logEventDecimal(const std::string& n, const std::string& st1, const std::string& st2,
                                  const std::string& st3, std::optional<double> decimalValue, std::int64_t l,
                                  const Json& data) override;
    void internal_setRevID(const std::string& id, const std::string& initialPlatform, bool synced) override;
    std::string internal_getRevID() const override { return revenueIdentifier(); }
    std::string internal_getSessionID() const override { return sessionIdentifier(); }
    std::string internal_getUserIdentifier() const override;
    void internal_userAgedUp() override;
    void internal_setQZTargetedMarketing(bool on) override;
    void internal_shortcircuitQZTargetedMarketingOff() override;
    void internal_initializeFirebase(const Json& config) override;
    void internal_updateFirebaseAdsConsentStatus(bool consent) override;
    void internal_updateFirebaseUnderAgeUserStatus(bool underAge) override;
    void internal_logFirebaseEvent(const std::string& name, const Json& extra) override;
    void internal_trackRevenueInUsd(double usd, Json data) override;
    void internal_updatePSValue(const std::string& value, const std::string& name, const std::string& mapKey,
                                const std::string& fullType, const std::string& op, const std::string& reqId,
                                bool isDeviceValue, const std::string& userID) override;
    void internal_pinpointAttribute(const std::string& attribute, const std::string& data, const std::string& userID,
                                    const Json& extra) override;
    void doUpdateDPSValue(const std::string& value, const std::string& name, const std::string& fullType,
                          const std::string& op, const std::string& reqId, const std::string& userID) override;

    std::function<bool()> submitKeptRecords() override;
    void resumed() override;
    void suspended() override;
    void memoryWarningReceived() override;
    void productsValidated(const std::string& countryCode) override;
    void frameDrawn(double timestampSeconds) override;
    bool isInert() const override { return false; }

    // Profile writes: one record on the profile stream, forwarded to the central services when
    // no request id was given (marketing attributes never are).
    void doUpdatePSValue(const std::string& value, const std::string& name, const std::string& mapKey,
                         const std::string& fullType, const std::string& op, const std::string& reqId,
                         const std::string& association, const std::string& eventType, const std::string& userID,
                         const Json& json);
    std::string buildRequestIdHash(const std::string& association, const std::string& userID, const std::string& name,
                                   const std::string& fullType, const std::string& value);
    void updateStandardPPSValues(const std::string& userIdentifier, bool shouldUpdateDeviceAttributes);
    // Writes the device value "att_status" when the tracking-authorisation status differs from the
    // one last written (at start and on every return to the foreground).
    void logATTStatusToVorlaki();

    // For the host and tests.
    VokAnalyticsRecorder& recorder() { return *mRecorder; }
    VokFirebase& firebase() { return *mFirebase; }
    VokAnalyticsLogic& logic() { return *mLogic; }
    VokPerformance* performance() { return mPerformance.get(); }
    VokAnalyticsCacheService* cacheService() { return mCacheService.get(); }
    const std::string& sessionIDURL() const { return mSessionIDURL; }
    // One session-id request (the timer's step).
    void requestSessionID(bool discardResults);
    // The geolocation request's headers that name the device, the player and the revenue id.
    static constexpr const char* kGeoDeviceHeader = "X-Vok-Device-Id";
    static constexpr const char* kGeoPlayerHeader = "X-Vok-Player-Id";
    static constexpr const char* kGeoRevenueHeader = "X-Vok-Rev-Id";

private:
    // The user let what describes them leave the device.
    bool usageSharingGiven() const override;
    void requestGeolocation();
    void startSessionIDTimer();
    void stopSessionIDTimer();
    void sendDataToCacheService();
    void forwardPSToVCS(const std::string& value, const std::string& name, const std::string& fullType,
                        const std::string& op, const std::string& association, const std::string& reqId);
    void releaseHeldForwards();
    void submitProfile();
    void setChoice(const Json& properties, const char* key, bool& target);

    Json mConfig;
    Json mRuntimeConfig;
    VokAnalyticsHost mHost;
    std::weak_ptr<VokAnalyticsEventListener> mEvents;
    std::unique_ptr<VokAnalyticsDefaults> mDefaults;
    std::shared_ptr<std::atomic<bool>> mUploadAllowed = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<VokAnalyticsRecorder> mRecorder;
    std::shared_ptr<VokAnalyticsOutputsImpl> mOutputs;
    std::shared_ptr<VokAnalyticsLogic> mLogic;
    std::unique_ptr<VokFirebase> mFirebase;
    std::unique_ptr<VokPerformance> mPerformance;
    std::shared_ptr<VokAnalyticsCacheService> mCacheService;
    std::shared_ptr<VokAnalyticsTimerProxy> mSessionIDTimer;
    std::mutex mMutex; // the timer, the choices and the tracking state below
    std::int64_t mMemoryWarnings = 0;
    std::string mPpsStreamName, mPpsAppName, mMarketplace, mPpsEnvironment;
    bool mProfileEnabled = false;
    std::string mAnalyticsApplicationName, mAnalyticsEnvironment, mAnalyticsDeviceIdentifier;
    std::string mStreamName, mGeoURL, mSessionIDURL;
    std::int64_t mSessionLimitForOrphanEvent = 3;
    std::atomic<bool> mAppPaused{false};
    bool mSendVorlakiMTU = true;
    bool mUsageSharing = false;
    Json mCriticalEvents;
    bool mInternalTargetedAds = false;
    bool mShortcircuitQZTargetedMarketing = false;
    bool mVersionChanged = false;
    std::string mAppTrackingAuthorizationStatus; // the status last written as "att_status"
    // Profile requests for the central services made before the usage-sharing answer.
    static constexpr std::size_t kMaxHeldForwards = 1000;
    std::vector<Json> mHeldForwards;
};

} // namespace vokanalytics
