#include "sdk/vokads/managers/AdsManager.h"

#include "sdk/vokads/core/Helpers.h"

#include <utility>

namespace vokads {

AdsRequest::AdsRequest(std::weak_ptr<AdsManager> manager, std::string placement, std::shared_ptr<NetworkAd> ad)
    : mManager(std::move(manager)), mPlacement(std::move(placement)), mAd(std::move(ad))
{
}

bool AdsRequest::isReady() const
{
    return mAd && mAd->isReady();
}

AdsManager::AdsManager(bool debugMode, std::string mediationNetwork)
    : mDebugMode(debugMode), mMediationNetwork(std::move(mediationNetwork))
{
}

void AdsManager::sendPlacementEvent(const std::string& status, const std::string& placement,
                                    const std::shared_ptr<AdvertisingDelegate>& delegate,
                                    const std::string& advertisementType, const std::string& mediationNetwork,
                                    const Json& impression)
{
    VokAdsPlacementEvent event = makePlacementEvent(advertisementType, placement, status, mediationNetwork);
    if (impression.is_object())
        event.extra = impression;
    notifyPlacementEvent(delegate, event);
}

void AdsManager::sendPlacementError(const std::string& status, const std::string& message, const std::string& placement,
                                    const std::shared_ptr<AdvertisingDelegate>& delegate,
                                    const std::string& advertisementType, std::int64_t errorState,
                                    const std::string& mediationNetwork)
{
    VokAdsPlacementEvent event = makePlacementEvent(advertisementType, placement, status, mediationNetwork);
    event.error = makeError(errorState, message);
    notifyPlacementEvent(delegate, event);
}

std::string AdsManager::placementToAdUnitID(const std::string& placement, const Json& placementMapping,
                                            const std::string& defaultAdUnitID)
{
    if (placementMapping.is_object()) {
        auto found = placementMapping.find(placement);
        if (found != placementMapping.end() && found->is_string())
            return found->get<std::string>();
    }
    return defaultAdUnitID;
}

void AdsManager::sendPlacementEvent(const std::string& status, const std::string& placement, const Json& impression)
{
    sendPlacementEvent(status, placement, delegate(), mAdvertisementType, mMediationNetwork, impression);
}

void AdsManager::sendPlacementError(const std::string& status, const std::string& message, const std::string& placement,
                                    std::int64_t errorState)
{
    sendPlacementError(status, message, placement, delegate(), mAdvertisementType, errorState, mMediationNetwork);
}

std::string AdsManager::adUnitOf(const std::string& placement) const
{
    return placementToAdUnitID(placement, mPlacementMapping, mDefaultAdUnit);
}

bool AdsManager::tryLoad(const std::string& adType, const std::string& placement, const Json& extra)
{
    const std::string adUnit = adUnitOf(placement);
    if (adUnit.empty()) {
        sendPlacementError(Status::kLoadStarted, "No mapping for placement.", placement, delegate(), adType, 2,
                           mMediationNetwork);
        return false;
    }
    std::shared_ptr<AdsRequest> request = loadAdUnitID(adUnit, placement, extra);
    if (!request)
        return false;
    insertRequest(adUnit, std::move(request));
    return true;
}

void AdsManager::load(const std::string& adType, const std::string& placement, const Json& extra)
{
    if (isLoaded(adType, placement, extra))
        sendPlacementEvent(Status::kLoadFinished, placement, delegate(), adType, mMediationNetwork);
    else if (tryLoad(adType, placement, extra))
        sendPlacementEvent(Status::kLoadStarted, placement, delegate(), adType, mMediationNetwork);
}

bool AdsManager::isLoaded(const std::string&, const std::string& placement, const Json&)
{
    std::shared_ptr<AdsRequest> request = getRequest(adUnitOf(placement));
    return request && request->isReady();
}

void AdsManager::show(const std::string& adType, const std::string& placement, const Json& extra)
{
    std::weak_ptr<AdsManager> weakSelf = weak_from_this();
    runOnMain([weakSelf, adType, placement, extra]() {
        auto self = weakSelf.lock();
        if (!self)
            return;
        if (!self->isLoaded(adType, placement, extra)) {
            sendPlacementError(Status::kShowStarted, "Not loaded", placement, self->delegate(), adType, 2,
                               self->mMediationNetwork);
            return;
        }
        if (std::shared_ptr<AdsRequest> request = self->getRequest(self->adUnitOf(placement)))
            request->show(self->mViewGetter ? self->mViewGetter() : nullptr);
    });
}

void AdsManager::setDelegate(std::weak_ptr<AdvertisingDelegate> delegate)
{
    std::lock_guard lock(mMutex);
    mDelegate = std::move(delegate);
}

std::shared_ptr<AdvertisingDelegate> AdsManager::delegate() const
{
    std::lock_guard lock(mMutex);
    return mDelegate.lock();
}

void AdsManager::insertRequest(const std::string& adUnit, std::shared_ptr<AdsRequest> request)
{
    std::shared_ptr<AdsRequest> replaced;
    std::lock_guard lock(mMutex);
    // The replaced request is released after the lock: its ad may call back into the manager.
    replaced = std::exchange(mRequests[adUnit], std::move(request));
}

std::shared_ptr<AdsRequest> AdsManager::getRequest(const std::string& adUnit) const
{
    std::lock_guard lock(mMutex);
    auto found = mRequests.find(adUnit);
    return found == mRequests.end() ? nullptr : found->second;
}

std::map<std::string, std::shared_ptr<AdsRequest>> AdsManager::getAllRequests() const
{
    std::lock_guard lock(mMutex);
    return mRequests;
}

void AdsManager::removeAllRequests()
{
    std::map<std::string, std::shared_ptr<AdsRequest>> dropped;
    std::lock_guard lock(mMutex);
    dropped.swap(mRequests);
}

void AdsManager::removeRequest(const NetworkAd* ad)
{
    std::vector<std::shared_ptr<AdsRequest>> dropped;
    std::lock_guard lock(mMutex);
    for (auto it = mRequests.begin(); it != mRequests.end();) {
        if (it->second && it->second->isSameAd(ad)) {
            dropped.push_back(std::move(it->second));
            it = mRequests.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace vokads
