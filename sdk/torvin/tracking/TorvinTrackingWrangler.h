#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "sdk/torvin/base/TorvinLog.h"
#include "sdk/torvin/tracking/TorvinTracking.h"

namespace QZ::Torvin {

// The tracking front ("com.qz.torvin.tracking"): fans every call out to the registered tracking
// implementations and gates events by session: forwarded while a session runs, held while one
// is being prepared (and replayed after its start), dropped otherwise.
class TorvinTrackingWrangler : public TorvinTracking, public TorvinLogSource {
public:
    std::string getComponentId() const override { return kComponentId; }
    std::string getLogSourceTitle() const override { return "TrackingWrangler"; }
    void restore() override { refreshTrackingComponentList(); }

    void logEvent(const std::string& type, const Json::Value& parameters) override;
    void addCustomSessionValue(const std::string& value, const std::string& key) override;
    void removeCustomSessionValue(const std::string& key) override;
    void setTrackingAttribute(const std::string& value, const std::string& key) override;
    std::string getSessionId() override;
    bool enable() override;
    void setEnable(bool flag) override;
    bool postEnable() override;
    void setPostEnable(bool flag) override;
    void postQueuedNow() override;
    bool isPostSettled() override;

    // Driven by the event wrangler.
    void setSessionState(bool active);
    void setSessionPrepStatus(bool preparing);
    void logSessionPrepEvents();
    void refreshTrackingComponentList();

private:
    std::vector<std::shared_ptr<TorvinTracking>> components();

    std::recursive_mutex mMutex;
    bool m_sessionIsActive = false;
    bool m_isPreparingSession = false;
    std::vector<TorvinTrackingEventBase> m_sessionPrepEvents;
    std::vector<std::shared_ptr<TorvinTracking>> mTrackingComponents;
};

} // namespace QZ::Torvin
