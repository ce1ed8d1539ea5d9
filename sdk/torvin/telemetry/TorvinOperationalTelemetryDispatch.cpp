/*
 * Buffers telemetry events in two in-memory queues, one for each supported event type, until a
 * consumer takes them with getEvents. Logging an event first makes room by dropping older ones
 * when the queue is at its maximum, then appends, then posts a warning notification for queues
 * that are filling up. One recursive mutex guards the queues and the maximums, since the methods
 * call one another while holding it.
 */
#include "sdk/torvin/telemetry/TorvinOperationalTelemetryDispatch.h"

#include <algorithm>

#include "sdk/torvin/base/TorvinBaseCore.h"

namespace QZ::Torvin {

std::string TorvinOperationalTelemetryEvent::description() const
{
    std::string dictionary;
    // The separator goes before every pair but the first, giving for example "a=1, b=2".
    for (const auto& [key, value] : eventDictionary)
        dictionary += (dictionary.empty() ? "" : ", ") + key + "=" + value;
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(loggedTime.time_since_epoch()).count();
    return "TorvinOperationalTelemetryEvent(" + eventType + ")-(" + std::to_string(seconds) + ") > {" + dictionary + "}";
}

TorvinOperationalTelemetryDispatchImpl::TorvinOperationalTelemetryDispatchImpl()
{
    mMaximum[kNetworkType] = kDefaultMaximum;
    mMaximum[kPayloadType] = kDefaultMaximum;
}

std::shared_ptr<TorvinOperationalTelemetryDispatchImpl> TorvinOperationalTelemetryDispatchImpl::getComponent()
{
    return std::dynamic_pointer_cast<TorvinOperationalTelemetryDispatchImpl>(TorvinBase::getComponent(kComponentId));
}

// Null marks an unsupported type, which callers must check. The pointer leads into a member, so it
// is to be used only while mMutex is held.
std::vector<TorvinOperationalTelemetryEvent>* TorvinOperationalTelemetryDispatchImpl::queueOf(const std::string& eventType)
{
    if (eventType == kNetworkType)
        return &mNetworkMetrics;
    if (eventType == kPayloadType)
        return &mNetworkPayloads;
    return nullptr;
}

// A type with no stored maximum gets the default, so this answers for unsupported types too.
int TorvinOperationalTelemetryDispatchImpl::getMaxEventCount(const std::string& eventType) const
{
    if (eventType.empty()) {
        TorvinWrite(kTorvinLogError, this, "getMaxEventCount called with nil or empty eventType.");
        return kDefaultMaximum;
    }
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    auto it = mMaximum.find(eventType);
    return it == mMaximum.end() ? kDefaultMaximum : it->second;
}

// Zero turns logging off for the type and empties its queue, and a negative count means no limit.
// The trim runs at once, so a queue already at or above a new positive maximum loses events here,
// not at the next log.
void TorvinOperationalTelemetryDispatchImpl::setMaxEventCount(const std::string& eventType, int count)
{
    if (eventType.empty()) {
        TorvinWrite(kTorvinLogError, this, "setMaxEventCount called with nil or empty eventType.");
        return;
    }
    {
        std::lock_guard<std::recursive_mutex> lock(mMutex);
        mMaximum[eventType] = count;
    }
    trimEventQueue(eventType);
}

bool TorvinOperationalTelemetryDispatchImpl::canLogEvent(const std::string& eventType)
{
    const int maximum = getMaxEventCount(eventType);
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    std::vector<TorvinOperationalTelemetryEvent>* queue = queueOf(eventType);
    if (!queue) {
        TorvinWrite(kTorvinLogError, this, "canLogEvent, unsupported OT eventType, " + eventType + ".");
        return false;
    }
    // The negative case is tested before the cast, which would turn -1 into a huge unsigned
    // number. With a maximum of 10, the tenth event still fits and an eleventh does not.
    return maximum != 0 && (maximum < 0 || queue->size() < static_cast<std::size_t>(maximum));
}

void TorvinOperationalTelemetryDispatchImpl::trimEventQueue(const std::string& eventType)
{
    const int maximum = getMaxEventCount(eventType);
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    std::vector<TorvinOperationalTelemetryEvent>* queue = queueOf(eventType);
    if (!queue) {
        TorvinWrite(kTorvinLogError, this, "trimEventQueue, unsupported OT eventType, " + eventType + ".");
        return;
    }
    // A queue below its maximum is left alone; one exactly at it is trimmed, as it has no room for
    // the next event.
    if (maximum < 0 || queue->empty() || queue->size() < static_cast<std::size_t>(maximum))
        return;
    if (maximum == 0) {
        queue->clear();
        return;
    }
    // Dropping half the maximum at once spares a trim on every later log: with a maximum of 10 and
    // 10 events queued, 5 go and 5 stay.
    const int purge = maximum / 2;
    TorvinWrite(kTorvinLogInfo, this, "trimEventQueues, queue threshold surprassed, purging (" + std::to_string(purge) + ") older events");
    for (int i = 0; i < purge && !queue->empty(); ++i) {
        // The earliest logged; of equal times the first.
        auto oldest = std::min_element(queue->begin(), queue->end(), [](const auto& a, const auto& b) {
            return a.loggedTime < b.loggedTime;
        });
        queue->erase(oldest);
    }
}

void TorvinOperationalTelemetryDispatchImpl::logEvent(const std::string& eventType,
                                                      const std::map<std::string, std::string>& eventDictionary)
{
    if (eventType.empty()) {
        TorvinWrite(kTorvinLogError, this, "logEvent called with nil or empty eventType.");
        return;
    }
    if (eventDictionary.empty()) {
        TorvinWrite(kTorvinLogError, this, "logEvent called with nil or empty eventDictionary.");
        return;
    }
    TorvinOperationalTelemetryEvent event{eventType, eventDictionary, std::chrono::system_clock::now()};
    bool supported = false;
    {
        // Held across check, trim and append, so no other thread can fill the freed room in
        // between. The nested calls lock again, which needs the recursive mutex.
        std::lock_guard<std::recursive_mutex> lock(mMutex);
        if (std::vector<TorvinOperationalTelemetryEvent>* queue = queueOf(eventType)) {
            supported = true;
            if (!canLogEvent(eventType))
                trimEventQueue(eventType);
            // Asked again after the trim: with a maximum of 0 the queue is empty yet still takes
            // nothing, and the event is dropped.
            if (canLogEvent(eventType))
                queue->push_back(std::move(event));
        }
    }
    if (!supported)
        TorvinWrite(kTorvinLogError, this, "logEvent, unsupported OT eventType, " + eventType + ".");
    // Runs after the lock above is released, and also when the event was dropped or its type
    // unsupported.
    updateEventThresholdListeners();
}

void TorvinOperationalTelemetryDispatchImpl::updateEventThresholdListeners()
{
    for (const char* type : {kNetworkType, kPayloadType}) {
        const int maximum = getMaxEventCount(type);
        std::size_t count = 0;
        {
            std::lock_guard<std::recursive_mutex> lock(mMutex);
            count = queueOf(type)->size();
        }
        // Zero and unlimited queues give no warning. The threshold is cut to a whole number: a
        // maximum of 10 gives 7.5, so the warning starts at 7 events and repeats with each log
        // until the queue shrinks.
        if (maximum > 0 && count >= static_cast<std::size_t>(maximum * 0.75)) {
            TorvinNotificationCenter::defaultCenter().post(kThresholdWarningNotification, nullptr, {{"eventType", type}});
            TorvinWrite(kTorvinLogVerbose, this, "updateEventThresholdListeners, notifying listeners event queue is approaching threshold.");
        }
    }
}

// Taking the events also removes them, so each is handed out once. An empty list means nothing was
// queued; no value means the type was empty or unsupported.
std::optional<std::vector<TorvinOperationalTelemetryEvent>> TorvinOperationalTelemetryDispatchImpl::getEvents(const std::string& eventType)
{
    if (eventType.empty()) {
        TorvinWrite(kTorvinLogError, this, "getEvents called with nil or empty eventType.");
        return std::nullopt;
    }
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    std::vector<TorvinOperationalTelemetryEvent>* queue = queueOf(eventType);
    if (!queue) {
        TorvinWrite(kTorvinLogError, this, "getEvents, unsupported OT eventType, " + eventType + ".");
        return std::nullopt;
    }
    std::vector<TorvinOperationalTelemetryEvent> taken;
    // The swap empties the queue without copying the events.
    taken.swap(*queue);
    return taken;
}

} // namespace QZ::Torvin
