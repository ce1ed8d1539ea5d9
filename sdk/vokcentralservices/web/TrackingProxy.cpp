/*
 * Wraps the system's tracking permission and translates its raw status into the numbers callers
 * receive. Availability is checked before the system is asked for a status or a request, which
 * also covers a missing system object. Answers come back asynchronously through request(), which
 * may hold one back and ask again before passing it on. The minimum version and the retry flag are
 * shared state under mMutex.
 */
#include "sdk/vokcentralservices/web/TrackingProxy.h"

#include <tuple>

namespace vokcentralservices {

namespace {

// The table is indexed by the raw status, so its order is fixed: 0 not determined, 1 restricted, 2
// denied, 3 authorized.
const char* statusName(std::uint32_t raw)
{
    static const char* const kNames[] = {
        "ATTrackingManagerAuthorizationStatusNotDetermined", "ATTrackingManagerAuthorizationStatusRestricted",
        "ATTrackingManagerAuthorizationStatusDenied", "ATTrackingManagerAuthorizationStatusAuthorized"};
    return raw < 4 ? kNames[raw] : "undefined";
}

} // namespace

// Tuples compare from left to right: 14.5.0 is at least 14.4.9 because the minor number decides
// before the patch is looked at.
bool SystemVersion::atLeast(const SystemVersion& other) const
{
    return std::tie(major, minor, patch) >= std::tie(other.major, other.minor, other.patch);
}

std::shared_ptr<TrackingProxy> TrackingProxy::create(const Logger& logger, std::shared_ptr<ITrackingSystem> system)
{
    return std::shared_ptr<TrackingProxy>(new TrackingProxy(logger, std::move(system)));
}

TrackingProxy::TrackingProxy(const Logger& logger, std::shared_ptr<ITrackingSystem> system)
    : mLogger(Logger::withTag(logger, "VokTrackingManagerProxy")), mSystem(std::move(system))
{
    mFrameworkPresent = mSystem && mSystem->loadFramework();
    if (!mFrameworkPresent)
        mLogger.info("Can't load ATTrackingManager");
}

void TrackingProxy::setAppTrackingMinOS(std::int32_t major, std::int32_t minor, std::int32_t micro)
{
    std::lock_guard lock(mMutex);
    mMinOS = {major, minor, micro};
}

bool TrackingProxy::isAppTrackingAvailable()
{
    SystemVersion minOS;
    {
        std::lock_guard lock(mMutex);
        minOS = mMinOS;
    }
    // mFrameworkPresent must stay first: it is false when mSystem is null, and the short circuit
    // then skips the calls through that pointer.
    return mFrameworkPresent && mSystem->systemVersion().atLeast(minOS) && mSystem->hasUsageDescription();
}

// Shifts the known statuses 0 to 3 to 2 to 5, so denied (2) becomes 4 and authorized (3) becomes
// 5. This leaves 0 for "unavailable or unknown".
std::int32_t TrackingProxy::mapStatus(std::uint32_t raw) { return raw < 4 ? static_cast<std::int32_t>(raw) + 2 : 0; }

std::int32_t TrackingProxy::getAppTrackingStatus()
{
    return isAppTrackingAvailable() ? mapStatus(mSystem->authorizationStatus()) : 0;
}

// Uses mSystem without a null check, so call it only after isAppTrackingAvailable() has returned
// true. If the proxy is gone when the system answers, the completion isn't called.
void TrackingProxy::request(std::function<void(std::uint32_t)> completion)
{
    std::weak_ptr<TrackingProxy> weakSelf = weak_from_this();
    mSystem->requestAuthorization([weakSelf, completion](std::uint32_t status) {
        auto self = weakSelf.lock();
        if (!self)
            return;
        const SystemVersion version = self->mSystem->systemVersion();
        bool hold = false;
        {
            std::lock_guard lock(self->mMutex);
            // Held back only on 17.4 with any patch number, when the answer says denied but the
            // stored status still reads 0. Setting the flag under the same lock means one answer
            // at most is held: a denial after the retry is passed on even if the stored status
            // hasn't changed.
            hold = version.major == 17 && version.minor == 4 && status == 2 && !self->mWorkaroundArmed &&
                   self->mSystem->authorizationStatus() == 0;
            if (hold)
                self->mWorkaroundArmed = true;
        }
        if (!hold) {
            completion(status);
            return;
        }
        // "Denied" while the stored status is still "not determined": the player has not
        // answered yet. Ask again each time the app becomes active.
        self->mLogger.info("iOS 17.4.x ATT bug detected");
        self->mSystem->onBecameActive([weakSelf, completion] {
            if (auto again = weakSelf.lock())
                again->request(completion);
        });
    });
}

void TrackingProxy::requestAppTracking(std::function<void(std::int32_t)> callback)
{
    if (!callback)
        return;
    // The unavailable case answers 0 before this function returns, while other answers arrive
    // through the system's completion; callers have to cope with both.
    if (!isAppTrackingAvailable()) {
        callback(0);
        return;
    }
    std::weak_ptr<TrackingProxy> weakSelf = weak_from_this();
    request([weakSelf, callback](std::uint32_t raw) {
        const std::int32_t mapped = mapStatus(raw);
        // A raw status above 3 maps to 0 and is only logged, as "undefined".
        if (mapped != 0)
            callback(mapped);
        if (auto self = weakSelf.lock())
            self->mLogger.info(std::string("[VokCentralServices] Privacy Status: ") + statusName(raw));
    });
}

} // namespace vokcentralservices
