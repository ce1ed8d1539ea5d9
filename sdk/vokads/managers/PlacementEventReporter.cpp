/*
 * Builds and delivers placement events for managers that derive from it, with the ad type and
 * mediation fixed at construction. The delegate is held weakly, so it may be gone by the time an
 * event is sent.
 */
#include "sdk/vokads/managers/PlacementEventReporter.h"

#include "sdk/vokads/core/Helpers.h"

namespace vokads {

PlacementEventReporter::PlacementEventReporter(std::string adType, std::string mediation)
    : mEventAdType(std::move(adType)), mEventMediation(std::move(mediation))
{
}

void PlacementEventReporter::setDelegate(std::weak_ptr<AdvertisingDelegate> delegate)
{
    std::lock_guard lock(mDelegateMutex);
    mDelegate = std::move(delegate);
}

std::shared_ptr<AdvertisingDelegate> PlacementEventReporter::delegate() const
{
    std::lock_guard lock(mDelegateMutex);
    return mDelegate.lock();
}

VokAdsPlacementEvent PlacementEventReporter::event(const std::string& placement, const char* status) const
{
    return makePlacementEvent(mEventAdType, placement, status, mEventMediation);
}

void PlacementEventReporter::send(VokAdsPlacementEvent placementEvent)
{
    // `delegate()` has released the mutex by the time the event goes out, so a delegate that calls
    // `setDelegate` from its handler does not deadlock. The strong pointer keeps it alive during
    // the call.
    notifyPlacementEvent(delegate(), placementEvent);
}

void PlacementEventReporter::sendError(const std::string& placement, const char* status, std::int64_t code,
                                       const std::string& message)
{
    VokAdsPlacementEvent e = event(placement, status);
    e.error = makeError(code, message);
    send(std::move(e));
}

} // namespace vokads
