/*
 * Passes advertising calls through three layers that share one interface. QueuingAdvertising
 * stores calls such as load and show until a real target exists and then replays them in order.
 * AdvertisingRouter picks a manager by ad type, asks the suppression checker before a load or
 * show, and filters the events coming back on their way to the outer delegate. AdsProxy forwards
 * to a connection that can be replaced and drops calls while there is none. In all three, pointers
 * are copied under a mutex and called after it is released, so a callee may call back in.
 */
#include "sdk/vokads/router/Router.h"

namespace vokads {

// ---- Call queue ----

std::shared_ptr<Advertising> QueuingAdvertising::target() const
{
    // The returned copy keeps the target alive for the length of the caller's call.
    std::lock_guard lock(mMutex);
    return mAdvertising;
}

void QueuingAdvertising::enqueueOrRun(Call call)
{
    std::shared_ptr<Advertising> target;
    {
        std::lock_guard lock(mMutex);
        // A queue that is not empty means delegateTo is still replaying. Running a new call
        // directly would let it overtake older ones, so it joins the end.
        if (!mAdvertising || !mQueue.empty()) {
            mQueue.push_back(std::move(call));
            return;
        }
        target = mAdvertising;
    }
    call(*target);
}

void QueuingAdvertising::delegateTo(std::shared_ptr<Advertising> advertising)
{
    // A null target leaves the queue as it is, still collecting calls for a later attempt.
    if (!advertising)
        return;
    {
        std::lock_guard lock(mMutex);
        // The first target stays for good. This also means that just one thread ever runs the
        // replay loop below.
        if (mAdvertising)
            return;
        mAdvertising = advertising;
    }
    while (true) {
        Call call;
        {
            std::lock_guard lock(mMutex);
            if (mQueue.empty())
                return;
            // The call is copied and its entry stays in the queue while it runs. That keeps the
            // queue non-empty, so enqueueOrRun goes on appending: if discard arrives while load is
            // replayed from [load, show], the queue becomes [load, show, discard] and the order
            // holds.
            call = mQueue.front();
        }
        call(*advertising);
        std::lock_guard lock(mMutex);
        // Removed only after the call has returned. Once the last entry is gone, later calls go
        // directly to the target.
        mQueue.pop_front();
    }
}

void QueuingAdvertising::buildInto(const std::weak_ptr<QueuingAdvertising>& queue,
                                   const std::function<std::shared_ptr<Advertising>()>& make)
{
    // The gate is shared separately from the queue, so its mutex and condition variable remain
    // usable here even after the queue is destroyed.
    std::shared_ptr<BuildGate> gate;
    {
        std::shared_ptr<QueuingAdvertising> held = queue.lock();
        if (!held)
            return;
        gate = held->mGate;
    }
    {
        std::lock_guard lock(gate->mutex);
        // close() came first, so make() is never called.
        if (gate->closed)
            return;
        // Set under the same lock as the test above, so close() either prevents this build or sees
        // it running and waits. The thread id lets close() recognise a call from within the build.
        gate->building = true;
        gate->builder = std::this_thread::get_id();
    }
    // The owners wait for the build (close), so the queue outlives this hold.
    if (std::shared_ptr<QueuingAdvertising> held = queue.lock())
        held->delegateTo(make());
    // Reached whether or not the queue still existed, so a waiting close() is always woken on this
    // path. The temporary hold on the queue has ended by now.
    std::lock_guard lock(gate->mutex);
    gate->building = false;
    gate->idle.notify_all();
}

void QueuingAdvertising::close()
{
    std::unique_lock lock(mGate->mutex);
    // Set before waiting, so no new build can begin once the current one is done.
    mGate->closed = true;
    // An owner letting go from inside the build (a call it replays) cannot wait for it.
    if (mGate->building && mGate->builder == std::this_thread::get_id())
        return;
    // The wait releases the gate's mutex, which buildInto needs to clear the flag. With no build
    // running it returns immediately.
    mGate->idle.wait(lock, [this] { return !mGate->building; });
}

bool QueuingAdvertising::isLoaded(const std::string& adType, const std::string& placement, const Json& extra)
{
    // Questions need an answer now and cannot be queued, so without a target the answer is false.
    // During replay the target is already set, and the answer may not yet reflect loads still
    // waiting.
    auto t = target();
    return t ? t->isLoaded(adType, placement, extra) : false;
}

void QueuingAdvertising::load(const std::string& adType, const std::string& placement, const Json& extra)
{
    // The capture copies the arguments, because the caller's references may be gone by the time
    // the call is replayed. The other queued calls rely on the same copying.
    enqueueOrRun([=](Advertising& a) { a.load(adType, placement, extra); });
}

void QueuingAdvertising::show(const std::string& adType, const std::string& placement, const Json& extra)
{
    enqueueOrRun([=](Advertising& a) { a.show(adType, placement, extra); });
}

void QueuingAdvertising::onAdvertisementImpression(const std::string& adType, const std::string& id, const Json& extra)
{
    enqueueOrRun([=](Advertising& a) { a.onAdvertisementImpression(adType, id, extra); });
}

void QueuingAdvertising::onAdvertisementClick(const std::string& adType, const std::string& id, const Json& extra)
{
    enqueueOrRun([=](Advertising& a) { a.onAdvertisementClick(adType, id, extra); });
}

void QueuingAdvertising::setUserIdentifier(const std::string& userId, const Json& extra)
{
    enqueueOrRun([=](Advertising& a) { a.setUserIdentifier(userId, extra); });
}

void QueuingAdvertising::discard(const std::string& adType, const std::string& id, const Json& extra)
{
    enqueueOrRun([=](Advertising& a) { a.discard(adType, id, extra); });
}

void QueuingAdvertising::setCustomProperties(const Json& properties)
{
    enqueueOrRun([=](Advertising& a) { a.setCustomProperties(properties); });
}

std::optional<VokAdsReward> QueuingAdvertising::getReward(const std::string& adType, const std::string& placement)
{
    // Like isLoaded, this answers at once, with no reward while there is no target.
    auto t = target();
    return t ? t->getReward(adType, placement) : std::nullopt;
}

void QueuingAdvertising::internal_updateRewardList(const Json& map)
{
    enqueueOrRun([=](Advertising& a) { a.internal_updateRewardList(map); });
}

void QueuingAdvertising::internal_updateAdsFrequency(const Json& rules)
{
    enqueueOrRun([=](Advertising& a) { a.internal_updateAdsFrequency(rules); });
}

void QueuingAdvertising::internal_setDuduData(const std::string& data, const Json& extra)
{
    enqueueOrRun([=](Advertising& a) { a.internal_setDuduData(data, extra); });
}

void QueuingAdvertising::internal_onNewSession()
{
    enqueueOrRun([](Advertising& a) { a.internal_onNewSession(); });
}

void QueuingAdvertising::internal_updateCrossPromotion(const std::string& adType, const Json& mapping,
                                                       const Json& impressions)
{
    // Not queued: before a target exists the update is dropped.
    if (auto t = target())
        t->internal_updateCrossPromotion(adType, mapping, impressions);
}

void QueuingAdvertising::setDelegate(std::weak_ptr<AdvertisingDelegate> delegate)
{
    // The weak pointer is what gets captured, so a waiting call does not keep the delegate alive.
    // If the delegate dies first, an expired pointer is handed on.
    enqueueOrRun([delegate](Advertising& a) { a.setDelegate(delegate); });
}

std::shared_ptr<AdvertisingDelegate> QueuingAdvertising::delegate() const
{
    auto t = target();
    return t ? t->delegate() : nullptr;
}

void QueuingAdvertising::canCollectPersonalData(const PrivacyStatus& status)
{
    if (auto t = target())
        t->canCollectPersonalData(status);
}

// ---- Router ----

std::shared_ptr<AdvertisingRouter> AdvertisingRouter::create(
    std::map<std::string, std::shared_ptr<AdvertisingBase>> handlers, std::shared_ptr<SuppressionRuleChecker> suppression,
    std::shared_ptr<AdsEventSink> eventHandler, std::vector<ConsentUpdater> consentUpdateHandlers,
    std::vector<ConsentUpdater> initHandlers)
{
    // The router has to be owned by a shared_ptr before it can be given to the managers as their
    // delegate. They receive it weakly, so managers and router do not keep each other alive.
    std::shared_ptr<AdvertisingRouter> router(new AdvertisingRouter());
    router->mHandlers = std::move(handlers);
    router->mSuppression = std::move(suppression);
    router->mEventHandler = std::move(eventHandler);
    router->mConsentUpdateHandlers = std::move(consentUpdateHandlers);
    router->mInitHandlers = std::move(initHandlers);
    for (auto& [type, manager] : router->mHandlers)
        if (manager)
            manager->setDelegate(std::static_pointer_cast<AdvertisingDelegate>(router));
    return router;
}

std::shared_ptr<AdvertisingBase> AdvertisingRouter::handler(const std::string& adType) const
{
    auto found = mHandlers.find(adType);
    // Read without the lock: the map is filled in create() and not changed afterwards.
    return found == mHandlers.end() ? nullptr : found->second;
}

bool AdvertisingRouter::isLoaded(const std::string& adType, const std::string& placement, const Json& extra)
{
    auto manager = handler(adType);
    return manager ? manager->isLoaded(adType, placement, extra) : false;
}

void AdvertisingRouter::loadOrShow(bool show, const std::string& adType, const std::string& placement,
                                   const Json& extra)
{
    auto manager = handler(adType);
    if (!manager) {
        // An unknown type gets its answer straight away as a finished load or show with an error,
        // so the caller is not left waiting for an event.
        VokAdsPlacementEvent e = makePlacementEvent(adType, placement, show ? Status::kShowFinished : Status::kLoadFinished, "");
        e.error = makeError(2, "No handler");
        notifyPlacementEvent(delegate(), e);
        return;
    }
    std::weak_ptr<AdvertisingRouter> weakSelf = weak_from_this();
    std::weak_ptr<AdvertisingBase> weakManager = manager;
    // The checker may call this later, so it owns copies of the arguments and holds router and
    // manager weakly. If either has gone by then, the load or show is silently dropped.
    auto completion = [weakSelf, weakManager, show, adType, placement, extra](bool suppress) {
        auto self = weakSelf.lock();
        if (!self)
            return;
        if (suppress) {
            // A suppressed call is reported with the started status plus an error, unlike the
            // finished status for a missing handler. Both go directly to the outer delegate and
            // not through onPlacementEvent, so mEventHandler is not told here.
            VokAdsPlacementEvent e =
                makePlacementEvent(adType, placement, show ? Status::kShowStarted : Status::kLoadStarted, "");
            e.error = makeError(2, show ? "Show suppressed" : "Load suppressed");
            notifyPlacementEvent(self->delegate(), e);
            return;
        }
        if (auto target = weakManager.lock()) {
            if (show)
                target->show(adType, placement, extra);
            else
                target->load(adType, placement, extra);
        }
    };
    // Without a checker nothing is suppressed and the manager is called before this method
    // returns.
    if (!mSuppression) {
        completion(false);
        return;
    }
    if (show)
        mSuppression->shouldSuppressAdForShow(adType, customPropertyDict(), completion);
    else
        mSuppression->shouldSuppressAdForLoad(adType, customPropertyDict(), completion);
}

void AdvertisingRouter::load(const std::string& adType, const std::string& placement, const Json& extra)
{
    loadOrShow(false, adType, placement, extra);
}

void AdvertisingRouter::show(const std::string& adType, const std::string& placement, const Json& extra)
{
    loadOrShow(true, adType, placement, extra);
}

void AdvertisingRouter::onAdvertisementImpression(const std::string& adType, const std::string& id, const Json& extra)
{
    if (auto manager = handler(adType))
        manager->onAdvertisementImpression(adType, id, extra);
}

void AdvertisingRouter::onAdvertisementClick(const std::string& adType, const std::string& id, const Json& extra)
{
    if (auto manager = handler(adType))
        manager->onAdvertisementClick(adType, id, extra);
}

void AdvertisingRouter::discard(const std::string& adType, const std::string& id, const Json& extra)
{
    if (auto manager = handler(adType))
        manager->discard(adType, id, extra);
}

void AdvertisingRouter::setUserIdentifier(const std::string& userId, const Json& extra)
{
    // An empty identifier is ignored, so it cannot be used to clear an earlier one.
    if (userId.empty())
        return;
    for (auto& [type, manager] : mHandlers)
        manager->setUserIdentifier(userId, extra);
}

void AdvertisingRouter::internal_setDuduData(const std::string& data, const Json& extra)
{
    if (data.empty())
        return;
    for (auto& [type, manager] : mHandlers)
        manager->internal_setDuduData(data, extra);
}

void AdvertisingRouter::setCustomProperties(const Json& properties)
{
    if (!properties.is_object())
        return;
    {
        std::lock_guard lock(mMutex);
        Json merged = mCustomProperties;
        // New keys are added and existing ones replaced: {"a": 1, "b": 2} updated with {"b": 3}
        // becomes {"a": 1, "b": 3}. Keys missing from the update stay.
        merged.update(properties);
        mCustomProperties = std::move(merged);
    }
    // All three keys must come in this one call; values merged earlier do not count. The lock is
    // already released, which matters because canCollectPersonalData takes it again. Consent goes
    // out before the managers see the properties.
    if (properties.contains("gdprApplies") && properties.contains("ccpaApplies") && properties.contains("underAgeUser"))
        canCollectPersonalData(PrivacyStatus::fromMap(properties));
    // Managers receive just the properties of this call; the merged set is kept for the
    // suppression checker.
    for (auto& [type, manager] : mHandlers)
        manager->setCustomProperties(properties);
}

Json AdvertisingRouter::customPropertyDict() const
{
    // Returns a copy, so the checker works on a snapshot that later updates do not touch.
    std::lock_guard lock(mMutex);
    return mCustomProperties;
}

std::optional<VokAdsReward> AdvertisingRouter::getReward(const std::string& adType, const std::string& placement)
{
    auto manager = handler(adType);
    return manager ? manager->getReward(adType, placement) : std::nullopt;
}

void AdvertisingRouter::internal_updateRewardList(const Json& map)
{
    for (auto& [type, manager] : mHandlers)
        manager->internal_updateRewardList(map);
}

void AdvertisingRouter::internal_updateAdsFrequency(const Json& rules)
{
    for (auto& [type, manager] : mHandlers)
        manager->internal_updateAdsFrequency(rules);
}

void AdvertisingRouter::internal_onNewSession()
{
    for (auto& [type, manager] : mHandlers)
        manager->internal_onNewSession();
}

void AdvertisingRouter::internal_updateCrossPromotion(const std::string& adType, const Json& mapping,
                                                      const Json& impressions)
{
    // Cross promotion applies to the two interstitial types; for other types the call has no
    // effect.
    if (adType != AdType::kInterstitial && adType != AdType::kRewardedInterstitial)
        return;
    if (auto manager = handler(adType))
        manager->internal_updateCrossPromotion(adType, mapping, impressions);
}

void AdvertisingRouter::setDelegate(std::weak_ptr<AdvertisingDelegate> delegate)
{
    std::lock_guard lock(mMutex);
    mDelegate = std::move(delegate);
}

std::shared_ptr<AdvertisingDelegate> AdvertisingRouter::delegate() const
{
    std::lock_guard lock(mMutex);
    return mDelegate.lock();
}

void AdvertisingRouter::canCollectPersonalData(const PrivacyStatus& status)
{
    std::vector<ConsentUpdater> once;
    {
        std::lock_guard lock(mMutex);
        if (!mInitHandlersTaken) {
            mInitHandlersTaken = true;
            // The handlers are moved out under the lock and run outside it. The flag makes sure
            // that of several callers just the first gets them, and they are destroyed when that
            // call ends.
            once.swap(mInitHandlers);
        }
    }
    // On the first call the init handlers run before the consent updaters, with the same status.
    // Later calls find the list empty and go straight to the updaters.
    for (const ConsentUpdater& updater : once)
        updater(status);
    for (const ConsentUpdater& updater : mConsentUpdateHandlers)
        updater(status);
}

void AdvertisingRouter::onPlacementEvent(const VokAdsPlacementEvent& event)
{
    std::shared_ptr<AdsEventSink> sink;
    {
        std::lock_guard lock(mMutex);
        sink = mEventHandler;
    }
    // The sink gets the event first and complete with its extra data, including events that are
    // held back from the delegate below.
    if (sink)
        sink->onPlacementEvent(event);
    // Revenue reports and show attempts stay internal, as does a banner's show-started event that
    // carries publisher revenue. The same events with an error set do reach the delegate.
    if (!event.error) {
        if (event.status == Status::kRevenueReport || event.status == Status::kShowAttempt)
            return;
        if (event.status == Status::kShowStarted && event.advertisementType == AdType::kBanner &&
            event.extra.is_object() && event.extra.contains(kPublisherRevenue))
            return;
    }
    auto target = delegate();
    if (!target)
        return;
    // With no extra object there is nothing to strip, so the original event is passed on.
    if (!event.extra.is_object()) {
        target->onPlacementEvent(event);
        return;
    }
    // Built from an empty event with four fields copied, so the extra data does not reach the
    // outer delegate. A new event field would have to be copied here to get through.
    VokAdsPlacementEvent stripped;
    stripped.advertisementType = event.advertisementType;
    stripped.placement = event.placement;
    stripped.status = event.status;
    stripped.error = event.error;
    target->onPlacementEvent(stripped);
}

void AdvertisingRouter::onRewardReceived(const VokAdsReward& reward)
{
    std::shared_ptr<AdsEventSink> sink;
    {
        std::lock_guard lock(mMutex);
        sink = mEventHandler;
    }
    // Rewards go to both receivers unfiltered, the sink first; custom actions go to the delegate
    // alone.
    if (sink)
        sink->onRewardReceived(reward);
    if (auto target = delegate())
        target->onRewardReceived(reward);
}

void AdvertisingRouter::onCustomActionReceived(const VokAdsCustomAction& action)
{
    if (auto target = delegate())
        target->onCustomActionReceived(action);
}

// ---- Proxy ----

void AdsProxy::connect(std::shared_ptr<AdvertisingBase> connection)
{
    std::shared_ptr<AdvertisingDelegate> current;
    {
        std::lock_guard lock(mMutex);
        // A null connection detaches the proxy, and calls after that have no effect. The old
        // connection is released here unless a call in progress still holds it.
        mConnection = connection;
        current = mDelegate.lock();
    }
    // Done outside the lock, with the delegate that was set by this time; one that has expired is
    // not passed on.
    if (connection && current)
        connection->setDelegate(current);
}

std::shared_ptr<AdvertisingBase> AdsProxy::getConnection() const
{
    // Callers hold the returned copy while they use it, so connect() can swap the connection
    // during a running call without destroying the object under it.
    std::lock_guard lock(mMutex);
    return mConnection;
}

bool AdsProxy::isLoaded(const std::string& adType, const std::string& placement, const Json& extra)
{
    auto c = getConnection();
    // Without a connection nothing counts as loaded.
    return c ? c->isLoaded(adType, placement, extra) : false;
}

void AdsProxy::load(const std::string& adType, const std::string& placement, const Json& extra)
{
    // Nothing is stored for later, unlike in QueuingAdvertising: a load made before connect() is
    // lost and has to be made again. The other forwarding calls behave the same way.
    if (auto c = getConnection())
        c->load(adType, placement, extra);
}

void AdsProxy::show(const std::string& adType, const std::string& placement, const Json& extra)
{
    if (auto c = getConnection())
        c->show(adType, placement, extra);
}

void AdsProxy::onAdvertisementImpression(const std::string& adType, const std::string& id, const Json& extra)
{
    if (auto c = getConnection())
        c->onAdvertisementImpression(adType, id, extra);
}

void AdsProxy::onAdvertisementClick(const std::string& adType, const std::string& id, const Json& extra)
{
    if (auto c = getConnection())
        c->onAdvertisementClick(adType, id, extra);
}

void AdsProxy::setUserIdentifier(const std::string& userId, const Json& extra)
{
    if (auto c = getConnection())
        c->setUserIdentifier(userId, extra);
}

void AdsProxy::discard(const std::string& adType, const std::string& id, const Json& extra)
{
    if (auto c = getConnection())
        c->discard(adType, id, extra);
}

void AdsProxy::setCustomProperties(const Json& properties)
{
    if (auto c = getConnection())
        c->setCustomProperties(properties);
}

std::optional<VokAdsReward> AdsProxy::getReward(const std::string& adType, const std::string& placement)
{
    auto c = getConnection();
    // No connection and no reward look the same to the caller.
    return c ? c->getReward(adType, placement) : std::nullopt;
}

void AdsProxy::internal_updateRewardList(const Json& map)
{
    if (auto c = getConnection())
        c->internal_updateRewardList(map);
}

void AdsProxy::internal_updateAdsFrequency(const Json& rules)
{
    if (auto c = getConnection())
        c->internal_updateAdsFrequency(rules);
}

void AdsProxy::internal_setDuduData(const std::string& data, const Json& extra)
{
    if (auto c = getConnection())
        c->internal_setDuduData(data, extra);
}

void AdsProxy::internal_onNewSession()
{
    if (auto c = getConnection())
        c->internal_onNewSession();
}

void AdsProxy::setDelegate(std::weak_ptr<AdvertisingDelegate> delegate)
{
    std::lock_guard lock(mMutex);
    // Kept weakly and remembered across connections, so connect() can give it to each new one.
    mDelegate = std::move(delegate);
}

std::shared_ptr<AdvertisingDelegate> AdsProxy::delegate() const
{
    std::lock_guard lock(mMutex);
    return mDelegate.lock();
}

} // namespace vokads
