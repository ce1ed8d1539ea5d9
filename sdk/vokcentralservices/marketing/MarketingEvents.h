#pragma once
// The marketing event pipeline: for each analytics event the tag "EVENT_<name>" is fetched (one
// request per event name at a time, within the handle time-out) and its "action.<id>" members
// run as marketing actions; each firing is counted in the player's profile. An answer that came
// too late marks the event, whose next occurrence is served from the tag cache.
#include "sdk/vokcentralservices/core/Platform.h"
#include "sdk/vokcentralservices/marketing/MarketingActions.h"
#include "sdk/vokcentralservices/api/ServiceInterfaces.h"
#include "sdk/vokcentralservices/api/TagsService.h"

#include <memory>
#include <mutex>
#include <set>
#include <string>

namespace vokcentralservices {

class WorkerThread;

class MarketingEvents : public std::enable_shared_from_this<MarketingEvents> {
public:
    static std::shared_ptr<MarketingEvents> create(std::shared_ptr<IPlatform> platform,
                                                   std::shared_ptr<TagsService> tags,
                                                   std::weak_ptr<IProfileService> profile,
                                                   std::shared_ptr<MarketingActions> actions,
                                                   std::shared_ptr<WorkerThread> worker, const Logger& logger,
                                                   double handleTimeoutSeconds);

    // An empty name does nothing.
    void onEvent(const std::string& eventName);
    // Parses an event tag's value and runs its actions.
    void handleEventTag(const std::string& eventName, const TagRecord& result);

private:
    MarketingEvents(std::shared_ptr<IPlatform> platform, std::shared_ptr<TagsService> tags,
                    std::weak_ptr<IProfileService> profile, std::shared_ptr<MarketingActions> actions,
                    std::shared_ptr<WorkerThread> worker, const Logger& logger, double handleTimeoutSeconds);
    void requestTagForEvent(const std::string& eventName, std::int64_t start);
    void readCachedEventTag(const std::string& eventName, std::int64_t start);
    void onEventTagResult(std::int64_t start, const std::string& eventName, const TagRecord& result);
    void confirm(const std::string& prefix, std::int64_t nowSeconds, const std::string& id, bool firstInRun,
                 bool withFirstTs);

    std::shared_ptr<IPlatform> mPlatform;
    std::shared_ptr<TagsService> mTags;
    std::weak_ptr<IProfileService> mProfile;
    std::shared_ptr<MarketingActions> mActions;
    std::shared_ptr<WorkerThread> mWorker;
    Logger mLogger;
    double mHandleTimeout;
    std::mutex mMutex;
    std::set<std::string> mPending;
    std::set<std::string> mTimedOut;
    std::set<std::string> mSessionKeys;
};

} // namespace vokcentralservices
