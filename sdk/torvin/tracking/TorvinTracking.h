#pragma once

#include <chrono>
#include <optional>
#include <string>

#include <json/value.h>

#include "sdk/torvin/base/TorvinComponent.h"

namespace QZ::Torvin {

// One logged event: its type ("TORVINSTANDARD::..." or "CORVANETRACKING::..."), the caller's
// parameters (a JSON object of texts, or of objects for identity data) and when it arrived.
struct TorvinTrackingEventBase {
    std::string type;
    Json::Value parameters = Json::Value(Json::objectValue);
    std::optional<std::chrono::system_clock::time_point> timestamp;
};

// What the tracking front, the thread proxy and the implementations all speak.
class TorvinTracking : public TorvinComponent {
public:
    static constexpr const char* kComponentId = "com.qz.torvin.tracking";
    static constexpr const char* kImplementationPrefix = "com.qz.torvin.trackingimpl";
    static constexpr const char* kEventWranglerId = "com.qz.torvin.tracking.eventwrangler";
    static constexpr const char* kStandardPrefix = "TORVINSTANDARD::";

    virtual void logEvent(const std::string& type, const Json::Value& parameters) = 0;
    virtual void addCustomSessionValue(const std::string& value, const std::string& key) = 0;
    virtual void removeCustomSessionValue(const std::string& key) = 0;
    // Left as a no-op at every level of the stack: what the custom values should become on a
    // clear was never decided, and clearing them here would change what old sessions post.
    virtual void clearCustomSessionData() {}
    virtual void setTrackingAttribute(const std::string& value, const std::string& key) = 0;
    virtual std::string getSessionId() = 0;
    virtual bool enable() = 0;
    virtual void setEnable(bool flag) = 0;
    virtual bool postEnable() = 0;
    virtual void setPostEnable(bool flag) = 0;
    // The program is quitting: whatever is logged or queued goes out now in one post, instead of
    // waiting for the post timer. Settled once nothing is left to send or in flight, or once
    // nothing can go (tracking or posting off) or the post failed: what is left stays kept for
    // the next launch.
    virtual void postQueuedNow() = 0;
    virtual bool isPostSettled() = 0;

    // The front registered under "com.qz.torvin.tracking", or none.
    static std::shared_ptr<TorvinTracking> getComponent();
    static bool isTorvinStandardEvent(const std::optional<std::string>& type);
    // Case-sensitive; false when either is missing.
    static bool isEventType(const std::optional<std::string>& a, const std::optional<std::string>& b);
};

// Registers the four tracking components with the core's registry, in their fixed order.
class TorvinBaseCore;
void RegisterTorvinTrackingComponents(TorvinBaseCore* core);

} // namespace QZ::Torvin
