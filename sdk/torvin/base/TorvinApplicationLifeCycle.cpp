/*
 * Passes application events on to the core and to a list of registered observers. Events come in
 * through the notify calls, or from an attached app driver whose listeners lead to the same calls
 * while OS notifications are in use. On launch and foreground the core goes first, so observers
 * find it already told; on background and termination it goes last. The other events go to
 * observers only. Each fan-out walks a copy of the list, so observers may register or unregister
 * during a callback.
 */
#include "sdk/torvin/base/TorvinApplicationLifeCycle.h"

#include <algorithm>

#include "TavoAppFramework/app/IAppDriver.h"

namespace QZ::Torvin {

TorvinApplicationLifeCycleImpl::TorvinApplicationLifeCycleImpl(TorvinApplicationLifecycleObserver* core) : mCore(core)
{
}

TorvinApplicationLifeCycleImpl::~TorvinApplicationLifeCycleImpl()
{
    // Removes the listeners that point at this object. The driver is held by raw pointer and is
    // used here, so it must still exist, or have been detached earlier with
    // attachToAppDriver(nullptr).
    detachFromAppDriver();
}

void TorvinApplicationLifeCycleImpl::setup()
{
    // Registered once, whatever happened before.
    if (mUseOSNotification && mDriver) {
        // Kept in a local because detachFromAppDriver sets mDriver to null.
        Tavo::IAppDriver* driver = mDriver;
        detachFromAppDriver();
        attachToAppDriver(driver);
    }
}

void TorvinApplicationLifeCycleImpl::teardown()
{
    // Only the observers are dropped. The core pointer and the driver subscription stay, so driver
    // events still reach the core, and observers must register again to hear more.
    mObservers.clear();
}

void TorvinApplicationLifeCycleImpl::attachToAppDriver(Tavo::IAppDriver* driver)
{
    // Detaching first keeps a second attach, even to the same driver, from delivering each event
    // twice. A null driver therefore simply detaches.
    detachFromAppDriver();
    mDriver = driver;
    if (!driver)
        return;
    driver->mBackgroundListeners.Add(Tavo::Delegate0(this, &TorvinApplicationLifeCycleImpl::onDriverBackground));
    driver->mForegroundListeners.Add(Tavo::Delegate0(this, &TorvinApplicationLifeCycleImpl::onDriverForeground));
    driver->mBecomeActiveListeners.Add(Tavo::Delegate0(this, &TorvinApplicationLifeCycleImpl::onDriverActive));
    driver->mResignActiveListeners.Add(Tavo::Delegate0(this, &TorvinApplicationLifeCycleImpl::onDriverInactive));
}

void TorvinApplicationLifeCycleImpl::detachFromAppDriver()
{
    if (!mDriver)
        return;
    // Each listener is removed by building the same object and method pair that attachToAppDriver
    // added, so a listener added there needs its matching line here.
    mDriver->mBackgroundListeners.Remove(Tavo::Delegate0(this, &TorvinApplicationLifeCycleImpl::onDriverBackground));
    mDriver->mForegroundListeners.Remove(Tavo::Delegate0(this, &TorvinApplicationLifeCycleImpl::onDriverForeground));
    mDriver->mBecomeActiveListeners.Remove(Tavo::Delegate0(this, &TorvinApplicationLifeCycleImpl::onDriverActive));
    mDriver->mResignActiveListeners.Remove(Tavo::Delegate0(this, &TorvinApplicationLifeCycleImpl::onDriverInactive));
    mDriver = nullptr;
}

void TorvinApplicationLifeCycleImpl::useOSNotification(bool use)
{
    // Only the flag changes. The driver's listeners stay subscribed and test it at each event, so
    // turning it back on needs no new attach.
    mUseOSNotification = use;
}

void TorvinApplicationLifeCycleImpl::registerApplicationLifecycleObserver(TorvinApplicationLifecycleObserver* observer)
{
    // Null is ignored, but duplicates are not: an observer registered twice hears each event
    // twice. The list doesn't own its observers.
    if (observer)
        mObservers.push_back(observer);
}

void TorvinApplicationLifeCycleImpl::unregisterApplicationLifecycleObserver(TorvinApplicationLifecycleObserver* observer)
{
    std::erase(mObservers, observer);
}

void TorvinApplicationLifeCycleImpl::notifyApplicationLaunch(const TorvinLaunchOptions& options)
{
    if (mCore)
        mCore->onApplicationLaunchWithOptions(options);
    // Iterates over a copy. An observer added during the event first hears the next one; one
    // removed during it may still be called this time, so it must stay alive until the loop ends.
    for (TorvinApplicationLifecycleObserver* o : std::vector(mObservers))
        o->onApplicationLaunchWithOptions(options);
}

void TorvinApplicationLifeCycleImpl::notifyApplicationForeground()
{
    if (mCore)
        mCore->onApplicationForeground();
    for (TorvinApplicationLifecycleObserver* o : std::vector(mObservers))
        o->onApplicationForeground();
}

// Observers hear of the background and of termination while the components still run.
void TorvinApplicationLifeCycleImpl::notifyApplicationBackground()
{
    for (TorvinApplicationLifecycleObserver* o : std::vector(mObservers))
        o->onApplicationBackground();
    if (mCore)
        mCore->onApplicationBackground();
}

void TorvinApplicationLifeCycleImpl::notifyApplicationTerminate()
{
    for (TorvinApplicationLifecycleObserver* o : std::vector(mObservers))
        o->onApplicationTerminate();
    if (mCore)
        mCore->onApplicationTerminate();
}

void TorvinApplicationLifeCycleImpl::notifyApplicationActive()
{
    for (TorvinApplicationLifecycleObserver* o : std::vector(mObservers))
        o->onApplicationActive();
}

void TorvinApplicationLifeCycleImpl::notifyApplicationInactive()
{
    for (TorvinApplicationLifecycleObserver* o : std::vector(mObservers))
        o->onApplicationInactive();
}

bool TorvinApplicationLifeCycleImpl::notifyApplicationOpenedByUrl(const std::string& url,
                                                                  const std::string& sourceApplication)
{
    TorvinWrite(kTorvinLogDebug, this, "notifyApplicationOpenedByUrl url(" + url + ") sourceApp(" + sourceApplication + ")");
    // One snapshot serves both passes, so the observers asked to handle the URL are the same ones
    // that were told of it.
    const std::vector<TorvinApplicationLifecycleObserver*> observers = mObservers;
    for (TorvinApplicationLifecycleObserver* o : observers)
        o->onApplicationOpenedByUrl(url, sourceApplication);
    // Asks in registration order and stops at the first that returns true. With A, B and C where B
    // handles the URL, all three were told above, but C is not asked. With no observers the result
    // is false.
    return std::any_of(observers.begin(), observers.end(),
                       [&](TorvinApplicationLifecycleObserver* o) { return o->handleApplicationOpenedByUrl(url, sourceApplication); });
}

void TorvinApplicationLifeCycleImpl::notifyPushNotificationReceived(bool applicationActive,
                                                                    const std::map<std::string, std::string>& userInfo)
{
    TorvinWrite(kTorvinLogDebug, this, "notifyPushNotificationReceived");
    std::map<std::string, std::string> copy = userInfo;
    // Set on a copy because the caller's map is const; a value already under this key is
    // overwritten.
    copy["app.resume.pn"] = applicationActive ? "FALSE" : "TRUE";
    for (TorvinApplicationLifecycleObserver* o : std::vector(mObservers))
        o->onPushNotificationReceivedWithUserInfo(copy);
}

} // namespace QZ::Torvin
