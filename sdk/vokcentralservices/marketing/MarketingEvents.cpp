/*
 * Looks up a tag for a named event, runs the actions listed in it and writes their firing times
 * and counts to the profile. onEvent admits a name, then asks the tags service or, after an
 * earlier late answer, has the worker try the cache first. Both ways end in onEventTagResult,
 * which releases the name, applies the time limit and passes a valid answer to handleEventTag. The
 * three name sets are shared between threads and used only under mMutex, which is released before
 * any other object is called.
 */
#include "sdk/vokcentralservices/marketing/MarketingEvents.h"

#include "sdk/vokcentralservices/core/Utilities.h"
#include "sdk/vokcentralservices/core/WorkerThread.h"

namespace vokcentralservices {

std::shared_ptr<MarketingEvents> MarketingEvents::create(std::shared_ptr<IPlatform> platform,
                                                         std::shared_ptr<TagsService> tags,
                                                         std::weak_ptr<IProfileService> profile,
                                                         std::shared_ptr<MarketingActions> actions,
                                                         std::shared_ptr<WorkerThread> worker, const Logger& logger,
                                                         double handleTimeoutSeconds)
{
    // The constructor is private, so std::make_shared cannot reach it. The object must be owned by
    // a shared_ptr, or weak_from_this() gives the callbacks an empty pointer and they do nothing.
    return std::shared_ptr<MarketingEvents>(new MarketingEvents(std::move(platform), std::move(tags),
                                                                std::move(profile), std::move(actions),
                                                                std::move(worker), logger, handleTimeoutSeconds));
}

MarketingEvents::MarketingEvents(std::shared_ptr<IPlatform> platform, std::shared_ptr<TagsService> tags,
                                 std::weak_ptr<IProfileService> profile, std::shared_ptr<MarketingActions> actions,
                                 std::shared_ptr<WorkerThread> worker, const Logger& logger, double handleTimeoutSeconds)
    : mPlatform(std::move(platform)), mTags(std::move(tags)), mProfile(std::move(profile)),
      mActions(std::move(actions)), mWorker(std::move(worker)), mLogger(logger), mHandleTimeout(handleTimeoutSeconds)
{
}

void MarketingEvents::onEvent(const std::string& eventName)
{
    if (eventName.empty())
        return;
    const std::int64_t start = mPlatform->getSteadyTime();
    bool timedOut = false;
    {
        std::lock_guard lock(mMutex);
        // A name already in flight is dropped, not queued. Only onEventTagResult removes it again,
        // so each path from here must end there or the event stays blocked.
        if (!mPending.insert(eventName).second)
            return;
        timedOut = mTimedOut.count(eventName) > 0;
    }
    if (!timedOut) {
        requestTagForEvent(eventName, start);
        return;
    }
    std::weak_ptr<MarketingEvents> self = weak_from_this();
    auto job = [self, eventName, start]() {
        if (auto alive = self.lock())
            alive->readCachedEventTag(eventName, start);
    };
    // Without a worker, or when run() returns false, the job runs on the calling thread, so the
    // name does not stay pending.
    if (!mWorker || !mWorker->run(job))
        job();
}

void MarketingEvents::requestTagForEvent(const std::string& eventName, std::int64_t start)
{
    std::weak_ptr<MarketingEvents> self = weak_from_this();
    mTags->getTag("EVENT_" + eventName, "{}", [self, eventName, start](const TagRecord& result) {
        if (auto alive = self.lock())
            alive->onEventTagResult(start, eventName, result);
    });
}

void MarketingEvents::readCachedEventTag(const std::string& eventName, std::int64_t start)
{
    TagRecord cached;
    // Without the player's yes the kept answer is not taken: the tags service answers from its
    // cache as not valid, so no message picked for the player is shown.
    if (mTags->requestsAllowed() && loadCachedTag(cached, *mPlatform, "EVENT_" + eventName, true).empty()) {
        cached.valid = true; // the cache now holds the server's late answer
        onEventTagResult(start, eventName, cached);
        return;
    }
    // The original start is passed on, so time spent waiting for the worker and trying the cache
    // counts towards the limit.
    requestTagForEvent(eventName, start);
}

void MarketingEvents::onEventTagResult(std::int64_t start, const std::string& eventName, const TagRecord& result)
{
    // Dividing by 1000000 gives the milliseconds that the limit uses. With a time-out of 2.5 the
    // limit is 2500: a difference of 2500999999 becomes 2500 and is in time, while 2501 is late.
    const std::int64_t elapsed = (mPlatform->getSteadyTime() - start) / 1000000;
    const auto limit = static_cast<std::int64_t>(mHandleTimeout * 1000.0);
    {
        std::lock_guard lock(mMutex);
        // The name is released before any action runs, so an action may raise the same event
        // again.
        mPending.erase(eventName);
        // Only a late but valid answer sends the next occurrence to the cache. A late invalid
        // answer, or any answer in time, clears the mark.
        if (elapsed > limit && result.valid)
            mTimedOut.insert(eventName);
        else
            mTimedOut.erase(eventName);
    }
    if (elapsed > limit) {
        mLogger.debug("event '" + eventName + "' timed out: " + std::to_string(elapsed) + "ms");
        return;
    }
    if (!result.valid) {
        mLogger.debug("event '" + eventName + "' ignore local cache.");
        return;
    }
    handleEventTag(eventName, result);
}

void MarketingEvents::handleEventTag(const std::string& eventName, const TagRecord& result)
{
    Json tag;
    std::string error;
    if (!parseJson(result.set, tag, error)) {
        mLogger.warning("failed to parse tag EVENT_" + eventName + ": " + error);
        return;
    }
    if (!tag.is_object())
        return;
    // The disabled keys are collected in a pass of their own, so the order of members does not
    // matter. "disabled.action.42": true puts "action.42" in the set; the string "true" would not
    // count.
    std::set<std::string> disabled;
    for (const auto& [key, value] : tag.items()) {
        if (startsWith(key, "disabled.") && value.is_boolean() && value.get<bool>())
            disabled.insert(key.substr(9));
    }
    for (const auto& [key, value] : tag.items()) {
        if (disabled.count(key)) {
            mLogger.debug("key '" + key + "' is disabled");
            continue;
        }
        if (!startsWith(key, "action."))
            continue;
        // "action.42" gives the id "42". A bare "action." gives an empty id: it is still
        // dispatched, but has no counts of its own.
        const std::string id = key.substr(7);
        ActionRecord action{jsonString(value, "a"), {}};
        const std::string gid = jsonString(value, "gid");
        const Json& data = jsonMember(value, "data");
        if (data.is_object()) {
            for (const auto& [name, member] : data.items()) {
                // Data members that are not strings are left out, numbers and booleans included.
                if (member.is_string())
                    action.actionData[name] = member.get<std::string>();
            }
        }
        // mMutex is not held here, so an action that enters onEvent does not deadlock.
        mActions->dispatchAction(eventName, action, id, &result);
        bool newAction = false;
        bool newGroup = false;
        {
            std::lock_guard lock(mMutex);
            // The prefixes keep an action id and an equal group id apart in the one set. insert()
            // reports true only for the first firing in this object's lifetime.
            if (!id.empty())
                newAction = mSessionKeys.insert("a:" + id).second;
            if (!gid.empty())
                newGroup = mSessionKeys.insert("g:" + gid).second;
        }
        const std::int64_t now = mPlatform->getTimeSeconds();
        if (!id.empty())
            confirm("act.", now, id, newAction, true);
        if (!gid.empty())
            confirm("act_g.", now, gid, newGroup, false);
    }
}

void MarketingEvents::confirm(const std::string& prefix, std::int64_t nowSeconds, const std::string& id,
                              bool firstInRun, bool withFirstTs)
{
    auto profile = mProfile.lock();
    // Once the profile service is gone the action has still run, but nothing is counted.
    if (!profile)
        return;
    const std::string base = prefix + id;
    const std::int64_t nowMs = nowSeconds * 1000;
    if (withFirstTs)
        profile->updateValue(ProfileValueUpdate{base + ".firstTs"}.setTimestamp(nowMs).setInsert(), false);
    profile->updateValue(ProfileValueUpdate{base + ".lastTs"}.setTimestamp(nowMs), false);
    profile->updateValue(ProfileValueUpdate{base + ".count"}.setInt(1).setIncrement(), false);
    // The first firing of a run sends a plain 1 and later ones an increment, so three firings send
    // 1, +1, +1. The count above is sent as an increment each time.
    ProfileValueUpdate session{base + ".sessionCount"};
    session.setInt(1);
    if (!firstInRun)
        session.setIncrement();
    profile->updateValue(session, false);
}

} // namespace vokcentralservices
