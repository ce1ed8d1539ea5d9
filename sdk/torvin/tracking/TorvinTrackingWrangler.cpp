/*
 * Passes tracking calls on to the components found under kImplementationPrefix, using a list
 * copied from the component registry. mMutex guards that list, the two session flags and the held
 * events, and it is released before a component is called. For held events to go out,
 * setSessionState(true) has to come before logSessionPrepEvents, because the replay passes through
 * the same gate as a new event. The end of the file registers the tracking classes and ties them
 * to their component ids.
 */
#include "sdk/torvin/tracking/TorvinTrackingWrangler.h"

#include "sdk/torvin/base/TorvinBaseCore.h"
#include "sdk/torvin/tracking/TorvinTrackingCorvaneImpl.h"
#include "sdk/torvin/tracking/TorvinTargetedCrossPromotion.h"
#include "sdk/torvin/tracking/TorvinTrackingEventWrangler.h"

namespace QZ::Torvin {

void TorvinTrackingWrangler::refreshTrackingComponentList()
{
    // The new list is built before the lock is taken, so the registry is not queried under mMutex
    // and readers see either the old list or the complete new one. Components that are not
    // TorvinTracking are left out.
    std::vector<std::shared_ptr<TorvinTracking>> list;
    for (const std::shared_ptr<TorvinComponent>& component : TorvinBase::getComponentList(kImplementationPrefix))
        if (auto tracking = std::dynamic_pointer_cast<TorvinTracking>(component))
            list.push_back(std::move(tracking));
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    mTrackingComponents = std::move(list);
}

std::vector<std::shared_ptr<TorvinTracking>> TorvinTrackingWrangler::components()
{
    // Returns a copy, so a caller can walk it without the lock while another thread refreshes the
    // member; the shared pointers keep the components alive until the walk ends.
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    return mTrackingComponents;
}

void TorvinTrackingWrangler::logEvent(const std::string& type, const Json::Value& parameters)
{
    std::unique_lock<std::recursive_mutex> lock(mMutex);
    // An active session wins over a pending one: with both flags set, the event is forwarded, not
    // held.
    if (m_sessionIsActive) {
        lock.unlock();
        // Parameters may carry ids: the log names the type only.
        TorvinWrite(kTorvinLogDebug, this, "logEvent type(" + type + ")");
        refreshTrackingComponentList();
        for (const std::shared_ptr<TorvinTracking>& component : components())
            component->logEvent(type, parameters);
    } else if (m_isPreparingSession) {
        TorvinTrackingEventBase event;
        event.type = type;
        event.parameters = parameters;
        m_sessionPrepEvents.push_back(std::move(event));
    } else {
        lock.unlock();
        TorvinWrite(kTorvinLogDebug, this, "Ignoring event " + type + " because there is not an active session");
    }
}

void TorvinTrackingWrangler::setSessionState(bool active)
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    // Changes this flag alone. The preparation flag keeps its value and held events stay held
    // until logSessionPrepEvents is called.
    m_sessionIsActive = active;
}

void TorvinTrackingWrangler::setSessionPrepStatus(bool preparing)
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    m_isPreparingSession = preparing;
}

void TorvinTrackingWrangler::logSessionPrepEvents()
{
    std::vector<TorvinTrackingEventBase> events;
    {
        std::lock_guard<std::recursive_mutex> lock(mMutex);
        // The swap empties the member before the replay. If the session is still only being
        // prepared, logEvent puts each event back into m_sessionPrepEvents, which would grow the
        // vector under the loop if it were walked directly.
        events.swap(m_sessionPrepEvents);
    }
    for (const TorvinTrackingEventBase& event : events)
        logEvent(event.type, event.parameters);
}

bool TorvinTrackingWrangler::enable()
{
    // One enabled component is enough for true; with no components the answer is false.
    refreshTrackingComponentList();
    for (const std::shared_ptr<TorvinTracking>& component : components())
        if (component->enable())
            return true;
    return false;
}

void TorvinTrackingWrangler::setEnable(bool flag)
{
    const char* word = flag ? "ENABLE" : "DISABLE";
    TorvinWrite(kTorvinLogDebug, this, std::string("TRACK: ") + word + " tracking");
    refreshTrackingComponentList();
    bool alreadySet = false;
    for (const std::shared_ptr<TorvinTracking>& component : components()) {
        // The old value has to be read before setEnable changes it. One component already at the
        // requested value sets alreadySet for the whole call: with one on and one off,
        // setEnable(true) reaches both but logs no session start. With no components alreadySet
        // stays false, so a start can still be logged.
        if (component->enable() == flag) {
            TorvinWrite(kTorvinLogDebug, this, std::string("Setting enable to the same value: ") + word);
            alreadySet = true;
        }
        component->setEnable(flag);
    }
    // A start or resume event the event wrangler holds back opens the session once its waiting
    // period ends: a session started here as well would be a second one, left without its end
    // (the program launches the SDK and switches its tracking on in one go).
    bool preparing = false;
    {
        std::lock_guard<std::recursive_mutex> lock(mMutex);
        preparing = m_isPreparingSession;
    }
    // This runs after the loop, so each component has had its setEnable(true) before a session
    // start is logged. Switching off logs no event here.
    if (flag && preparing && !alreadySet)
        TorvinWrite(kTorvinLogDebug, this, "TRACK: the pending start event opens the session");
    else if (flag && !alreadySet)
        if (auto events = std::dynamic_pointer_cast<TorvinTrackingEventWrangler>(TorvinBase::getComponent(kEventWranglerId)))
            events->logAndCheckEventWithType("TORVINSTANDARD::SESSION_START");
}

bool TorvinTrackingWrangler::postEnable()
{
    refreshTrackingComponentList();
    for (const std::shared_ptr<TorvinTracking>& component : components())
        if (component->postEnable())
            return true;
    return false;
}

void TorvinTrackingWrangler::setPostEnable(bool flag)
{
    refreshTrackingComponentList();
    for (const std::shared_ptr<TorvinTracking>& component : components())
        component->setPostEnable(flag);
}

void TorvinTrackingWrangler::postQueuedNow()
{
    refreshTrackingComponentList();
    for (const std::shared_ptr<TorvinTracking>& component : components())
        component->postQueuedNow();
}

bool TorvinTrackingWrangler::isPostSettled()
{
    // Uses the list as last refreshed; an empty list counts as settled, and the first component
    // still busy decides the answer.
    for (const std::shared_ptr<TorvinTracking>& component : components())
        if (!component->isPostSettled())
            return false;
    return true;
}

void TorvinTrackingWrangler::addCustomSessionValue(const std::string& value, const std::string& key)
{
    // This and the next two calls do not refresh the list themselves. restore, logEvent or one of
    // the switch calls must have filled it, or the value reaches no component.
    for (const std::shared_ptr<TorvinTracking>& component : components())
        component->addCustomSessionValue(value, key);
}

void TorvinTrackingWrangler::removeCustomSessionValue(const std::string& key)
{
    for (const std::shared_ptr<TorvinTracking>& component : components())
        component->removeCustomSessionValue(key);
}

void TorvinTrackingWrangler::setTrackingAttribute(const std::string& value, const std::string& key)
{
    for (const std::shared_ptr<TorvinTracking>& component : components())
        component->setTrackingAttribute(value, key);
}

std::string TorvinTrackingWrangler::getSessionId()
{
    // Asks one implementation by its id instead of walking the list, and answers with an empty
    // text when that component is absent.
    auto corvane = std::dynamic_pointer_cast<TorvinTracking>(TorvinBase::getComponent(TorvinTrackingCorvaneImpl::kComponentId));
    return corvane ? corvane->getSessionId() : std::string();
}

// ---- the protocol's class operations and the registration ------------------------------------

std::shared_ptr<TorvinTracking> TorvinTracking::getComponent()
{
    return std::dynamic_pointer_cast<TorvinTracking>(TorvinBase::getComponent(kComponentId));
}

bool TorvinTracking::isTorvinStandardEvent(const std::optional<std::string>& type)
{
    // rfind with position 0 can match only at the start, so this is a prefix test; a type with the
    // prefix further in, or no type at all, gives false.
    return type && type->rfind(kStandardPrefix, 0) == 0;
}

bool TorvinTracking::isEventType(const std::optional<std::string>& a, const std::optional<std::string>& b)
{
    // Two absent types do not count as equal, unlike with the comparison std::optional itself
    // offers.
    return a && b && *a == *b;
}

void RegisterTorvinTrackingComponents(TorvinBaseCore* core)
{
    // The static initializer runs once per process, so the factories are registered a single time
    // however many cores are set up. The ids below are registered again for each core.
    static const bool classes = [] {
        TorvinComponentManager::registerClass("TorvinTrackingWrangler", [] { return std::make_shared<TorvinTrackingWrangler>(); });
        TorvinComponentManager::registerClass("TorvinTrackingCorvaneComponent",
                                              [] { return std::make_shared<TorvinTrackingCorvaneComponent>(); });
        TorvinComponentManager::registerClass("TorvinTargetedCrossPromotionImpl",
                                              [] { return std::make_shared<TorvinTargetedCrossPromotionImpl>(); });
        TorvinComponentManager::registerClass("TorvinTrackingEventWrangler",
                                              [] { return std::make_shared<TorvinTrackingEventWrangler>(); });
        return true;
    }();
    (void)classes;
    TorvinComponentManager& manager = core->componentManager();
    // Each class name must match one registered above, since the name is what links the id to its
    // factory.
    manager.registerComponentClass("TorvinTrackingWrangler", TorvinTracking::kComponentId);
    manager.registerComponentClass("TorvinTrackingCorvaneComponent", TorvinTrackingCorvaneImpl::kComponentId);
    manager.registerComponentClass("TorvinTargetedCrossPromotionImpl", TorvinTargetedCrossPromotionImpl::kComponentId);
    manager.registerComponentClass("TorvinTrackingEventWrangler", TorvinTracking::kEventWranglerId);
}

} // namespace QZ::Torvin
