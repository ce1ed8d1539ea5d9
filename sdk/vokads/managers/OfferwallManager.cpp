/*
 * Shows an offerwall through its client, one at a time, and reports the result as placement
 * events. show() makes sure that the client has accepted the user id, then requests the content;
 * onContentReady() puts it on screen, and the appear and disappear callbacks send show-started and
 * show-finished. mIsAdPlaying is set in show() and must be cleared on each way out, or later shows
 * are refused. unitIdToPlacement() and delegate() lock mMutex themselves, so events are sent after
 * the scoped locks have ended.
 */
#include "sdk/vokads/managers/OfferwallManager.h"

#include "sdk/vokads/core/Helpers.h"

namespace vokads {

namespace {
constexpr const char* kOfferwallNetwork = "tapjoy";
}

std::shared_ptr<OfferwallManager> OfferwallManager::create(std::shared_ptr<IOfferwallClient> client,
                                                           Json placementMapping, bool indicatorViewEnabled)
{
    std::shared_ptr<OfferwallManager> manager(new OfferwallManager());
    manager->mClient = std::move(client);
    if (placementMapping.is_object())
        manager->mPlacementMapping = std::move(placementMapping);
    // The "*" entry is the unit for placements without their own. With {"*": "main", "shop":
    // "wall"}, "shop" gives "wall" and "gift" gives "main"; without "*" an unmapped placement
    // gives an empty unit, which show() rejects with error 2.
    if (manager->mPlacementMapping.contains("*") && manager->mPlacementMapping["*"].is_string())
        manager->mDefaultAdUnitId = manager->mPlacementMapping["*"].get<std::string>();
    manager->mIndicatorViewEnabled = indicatorViewEnabled;
    return manager;
}

std::string OfferwallManager::placementToUnitId(const std::string& placement) const
{
    auto found = mPlacementMapping.find(placement);
    if (found != mPlacementMapping.end() && found->is_string() && !found->get<std::string>().empty())
        return found->get<std::string>();
    return mDefaultAdUnitId;
}

// The client's callbacks name only the unit, so the way back uses what show() recorded. If two
// placements share a unit, the one shown last is returned; an unknown unit gives an empty text.
std::string OfferwallManager::unitIdToPlacement(const std::string& unitId) const
{
    std::lock_guard lock(mMutex);
    auto found = mAdUnitIdToPlacement.find(unitId);
    return found == mAdUnitIdToPlacement.end() ? "" : found->second;
}

void OfferwallManager::sendEvent(const std::string& placement, const char* status, const std::optional<AdError>& error)
{
    VokAdsPlacementEvent event = makePlacementEvent(AdType::kOfferWall, placement, status, kOfferwallNetwork);
    event.error = error;
    notifyPlacementEvent(delegate(), event);
}

void OfferwallManager::failToPlay(const std::string& unitId, const AdError& error)
{
    sendEvent(unitIdToPlacement(unitId), Status::kShowStarted, error);
}

void OfferwallManager::show(const std::string&, const std::string& placement, const Json&)
{
    const std::string unitId = placementToUnitId(placement);
    if (unitId.empty()) {
        sendEvent(placement, Status::kShowStarted, makeError(2, "No mapping for placement."));
        return;
    }
    {
        std::lock_guard lock(mMutex);
        // Recorded before the checks below, because failToPlay() receives the unit and looks up
        // the placement here. The last unit is kept for indicatorClosed(), which is told nothing
        // about what was loading.
        mAdUnitIdToPlacement[unitId] = placement;
        mLastShowStartedAdUnitId = unitId;
    }
    if (!mClient || !mClient->isConnected()) {
        failToPlay(unitId, makeError(3, "Tapjoy isn't connected."));
        return;
    }
    std::string userId;
    bool userIdSuccess = false;
    bool wasPlaying = false;
    {
        std::lock_guard lock(mMutex);
        userId = mUserId;
        userIdSuccess = mIsUserIdSuccess;
        if (!userId.empty()) {
            // Reading and setting the flag under one lock keeps two simultaneous shows from both
            // seeing it free. It stays untouched when the user id is empty, since that call ends
            // without playing.
            wasPlaying = mIsAdPlaying;
            mIsAdPlaying = true;
        }
    }
    if (userId.empty()) {
        failToPlay(unitId, makeError(3, "Tapjoy userId is empty."));
        return;
    }
    // The flag is not cleared here: it belongs to the show already running.
    if (wasPlaying) {
        failToPlay(unitId, makeError(3, "Tapjoy offerwall is playing."));
        return;
    }
    std::weak_ptr<OfferwallManager> weakSelf = weak_from_this();
    if (mIndicatorViewEnabled)
        showLoadingIndicator([weakSelf]() {
            if (auto self = weakSelf.lock())
                self->indicatorClosed();
        });
    // An id accepted earlier is not sent again; otherwise the content is requested only from the
    // client's answer.
    if (userIdSuccess) {
        requestContent(unitId);
        return;
    }
    mClient->setUserIdentifier(userId, [weakSelf, unitId](bool accepted) {
        auto self = weakSelf.lock();
        if (!self)
            return;
        if (accepted) {
            {
                std::lock_guard lock(self->mMutex);
                self->mIsUserIdSuccess = true;
            }
            self->requestContent(unitId);
            return;
        }
        {
            std::lock_guard lock(self->mMutex);
            // Nothing will play after a refused id, so the flag is released and the next show can
            // try again.
            self->mIsAdPlaying = false;
        }
        self->failToPlay(unitId, makeError(3, "Tapjoy setUserId is failed."));
        if (self->mIndicatorViewEnabled)
            hideLoadingIndicator();
    });
}

void OfferwallManager::requestContent(const std::string& unitId)
{
    // Uses mClient without a null test; show() has made that test before either path leads here.
    mClient->requestContent(unitId, weak_from_this());
}

// The common end for a failed request, unavailable content and a closed indicator. The flag is
// released before the event goes out, so a listener may start a new show from it.
void OfferwallManager::requestContentFailed(const std::string& unitId, const AdError& error)
{
    {
        std::lock_guard lock(mMutex);
        mIsAdPlaying = false;
    }
    failToPlay(unitId, error);
    if (mIndicatorViewEnabled)
        hideLoadingIndicator();
}

void OfferwallManager::indicatorClosed()
{
    std::string unitId;
    {
        std::lock_guard lock(mMutex);
        unitId = mLastShowStartedAdUnitId;
    }
    requestContentFailed(unitId, makeError(3, "Tapjoy offerwall is cancelled."));
}

void OfferwallManager::handUserId(const std::string& userId)
{
    if (!mClient)
        return;
    std::weak_ptr<OfferwallManager> weakSelf = weak_from_this();
    mClient->setUserIdentifier(userId, [weakSelf](bool accepted) {
        if (auto self = weakSelf.lock()) {
            std::lock_guard lock(self->mMutex);
            // A refusal is only noted here. show() then sees the flag unset and hands the id over
            // again before requesting content.
            self->mIsUserIdSuccess = accepted;
        }
    });
}

void OfferwallManager::setUserIdentifier(const std::string& userId, const Json&)
{
    {
        std::lock_guard lock(mMutex);
        // An empty id is stored as well, and show() then reports it as an error.
        mUserId = userId;
    }
    handUserId(userId);
}

void OfferwallManager::internal_setDuduData(const std::string& duduData, const Json&)
{
    // The text is encoded as it stands, without being parsed, and becomes the user id in place of
    // an earlier one.
    const std::string userId = base64Encode(duduData);
    {
        std::lock_guard lock(mMutex);
        mUserId = userId;
    }
    handUserId(userId);
}

void OfferwallManager::onRequestFailed(const std::string& unitId, const AdError& error)
{
    requestContentFailed(unitId, error);
}

void OfferwallManager::onContentReady(const std::string& unitId, bool available)
{
    if (!available) {
        requestContentFailed(unitId, makeError(3, "Tapjoy offerwall is not available."));
        return;
    }
    if (mIndicatorViewEnabled) {
        // The indicator doubles as the cancel signal: content is put on screen only if the
        // indicator is still up, and it is hidden first so that it does not cover the offerwall.
        if (isLoadingIndicatorShown()) {
            hideLoadingIndicator();
        } else {
            // The player closed the indicator while the content was on its way.
            {
                std::lock_guard lock(mMutex);
                mIsAdPlaying = false;
            }
            sendEvent(unitIdToPlacement(unitId), Status::kShowFinished, std::nullopt);
            return;
        }
    }
    std::shared_ptr<IOfferwallClient> client = mClient;
    // The task holds the client itself, so the client outlives the wait for the main thread even
    // if the manager does not.
    runOnMain([client, unitId]() { client->showContent(unitId); });
}

void OfferwallManager::onContentAppeared(const std::string& unitId)
{
    sendEvent(unitIdToPlacement(unitId), Status::kShowStarted, std::nullopt);
}

void OfferwallManager::onContentDisappeared(const std::string& unitId)
{
    {
        std::lock_guard lock(mMutex);
        // Released before show-finished is sent, so a show started in answer to that event is not
        // refused as already playing.
        mIsAdPlaying = false;
    }
    sendEvent(unitIdToPlacement(unitId), Status::kShowFinished, std::nullopt);
}

void OfferwallManager::setDelegate(std::weak_ptr<AdvertisingDelegate> delegate)
{
    std::lock_guard lock(mMutex);
    mDelegate = std::move(delegate);
}

std::shared_ptr<AdvertisingDelegate> OfferwallManager::delegate() const
{
    std::lock_guard lock(mMutex);
    // The delegate is held weakly, so this returns null once its owner has let it go.
    return mDelegate.lock();
}

} // namespace vokads
