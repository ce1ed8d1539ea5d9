#pragma once
#include "sdk/vokanalytics/core/ConfigUtil.h"

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace vokanalytics {

class VokAnalyticsDefaults;

// The third-party analytics client the SDK mirrors events to. The host configures the client;
// the SDK hands it events, one user property and the user id.
class IFirebaseClient {
public:
    virtual ~IFirebaseClient() = default;
    virtual void logEvent(const std::string& name, const Json& parameters) = 0;
    virtual void setUserProperty(const std::string& value, const std::string& name) = 0;
    virtual void setUserID(const std::string& id) = 0;
    virtual std::string defaultAppName() const = 0;
};

// The client on Linux, which has none: the calls are recorded, in order, for the host to read.
// Only the latest `kMaxCalls` are kept, so a long session does not hold every event it made.
class RecordingFirebaseClient : public IFirebaseClient {
public:
    static constexpr std::size_t kMaxCalls = 1000;
    struct Call {
        std::string kind; // "event", "property" or "userID"
        std::string name;
        Json value;
    };
    void logEvent(const std::string& name, const Json& parameters) override;
    void setUserProperty(const std::string& value, const std::string& name) override;
    void setUserID(const std::string& id) override;
    std::string defaultAppName() const override { return "__FIRAPP_DEFAULT"; }
    std::vector<Call> calls() const;

private:
    void record(Call call);

    mutable std::mutex mMutex;
    std::deque<Call> mCalls;
};

// The analytics object's output to the third-party client. Events and the ads-consent setting
// made before `initialize` wait in a queue and are replayed in order once it runs; the under-age
// status applies at once and also governs replayed events. The queue holds at most
// `kMaxCachedEvents` events (the oldest go first): when no configuration ever arrives the output
// is never initialised, and an unbounded queue would grow for the whole session. The consent
// settings are never dropped.
class VokFirebase {
public:
    static constexpr std::size_t kMaxCachedEvents = 500;
    // `defaults` (may be none) receives the client's debug-mode request for the next launch; it
    // must outlive the output.
    explicit VokFirebase(std::shared_ptr<IFirebaseClient> client, VokAnalyticsDefaults* defaults = nullptr);
    ~VokFirebase();

    void initialize(const Json& config);
    void logEventWithName(const std::string& name, const Json& extra);
    void setAdsConsentStatus(bool consent);
    void setUnderAgeUserStatus(bool underAge);
    void setUserID(const std::string& id);
    bool initialized() const;

private:
    void flushCachedQueue();
    void internalLogEvent(const std::string& name, const Json& extra);
    void internalSetAdsConsentStatus(bool consent);

    std::shared_ptr<IFirebaseClient> mClient;
    VokAnalyticsDefaults* mDefaults = nullptr;
    mutable std::mutex mMutex;
    bool mInitialized = false;
    bool mEnabled = false;
    bool mSendRevID = false;
    bool mUnderAgeUser = false;
    struct CachedCall {
        bool event = false;
        std::function<void()> call;
    };
    std::deque<CachedCall> mCacheQueue;
    std::size_t mCachedEvents = 0;
};

} // namespace vokanalytics
