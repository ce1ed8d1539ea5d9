#include "sdk/torvin/corvane/TorvinCorvaneEnvironment.h"

#include <cstdio>

#include "sdk/torvin/base/TorvinBaseCore.h"
#include "sdk/torvin/corvane/TorvinCorvaneEnvironmentUpdater.h"
#include "sdk/torvin/persistence/TorvinPersistence.h"
#include "sdk/torvin/network/TorvinNetwork.h"
#include "sdk/torvin/corvane/TorvinCorvaneSettings.h"

namespace QZ::Torvin {

namespace {

double NowSeconds()
{
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

} // namespace

TorvinCorvaneEnvironmentImpl::TorvinCorvaneEnvironmentImpl(TorvinBaseCore* core, TorvinCorvaneSettings settings)
    : mCore(core), mSettings(std::move(settings))
{
}

TorvinCorvaneEnvironmentImpl::~TorvinCorvaneEnvironmentImpl()
{
    TorvinNotificationCenter::defaultCenter().removeObserver(this);
}

std::shared_ptr<TorvinCorvaneEnvironmentImpl> TorvinCorvaneEnvironmentImpl::getComponent()
{
    return std::dynamic_pointer_cast<TorvinCorvaneEnvironmentImpl>(TorvinBase::getComponent(kComponentId));
}

void TorvinCorvaneEnvironmentImpl::restore()
{
    restoreEnvironmentDataFromPersistent();
    refreshIfStale();
}

void TorvinCorvaneEnvironmentImpl::resume()
{
    {
        std::lock_guard<std::recursive_mutex> lock(mMutex);
        mRateLimitTrigger.reset();
    }
    refreshIfStale();
}

void TorvinCorvaneEnvironmentImpl::suspend()
{
    stopWaiting();
    {
        std::lock_guard<std::recursive_mutex> lock(mMutex);
        if (mUpdater)
            mUpdater->cancel();
        mUpdater.reset();
    }
    saveEnvironmentDataToPersistent();
}

void TorvinCorvaneEnvironmentImpl::cleanup()
{
    suspend();
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    mData.reset();
}

void TorvinCorvaneEnvironmentImpl::refreshIfStale()
{
    bool stale = false;
    {
        std::lock_guard<std::recursive_mutex> lock(mMutex);
        // A record without a response time counts as fresh.
        stale = !mData || (mData->mostRecentDirectorResponseTimestamp &&
                           NowSeconds() - *mData->mostRecentDirectorResponseTimestamp > kStaleSeconds);
    }
    if (stale)
        startCorvaneEnvironmentUpdate();
}

std::optional<TorvinError> TorvinCorvaneEnvironmentImpl::checkAndInitiateCorvaneEnvironmentUpdate()
{
    {
        std::lock_guard<std::recursive_mutex> lock(mMutex);
        if (mUpdater)
            return TorvinError::errorWithErrorCode(kTorvinErrorUpdateNotStarted, std::string("Update in progress."));
        if (mData && mData->mostRecentDirectorResponseTimestamp)
            return TorvinError::errorWithErrorCode(kTorvinErrorUpdateNotStarted, std::string("Environment data already cached."));
        if (isInCorvaneEnvironmentUpdateRateLimitingPeriod()) {
            const double passed = std::chrono::duration<double>(std::chrono::steady_clock::now() - *mRateLimitTrigger).count();
            char left[64];
            std::snprintf(left, sizeof left, "%.2f", kRateLimitSeconds - passed);
            TorvinWrite(kTorvinLogDebug, this,
                        std::string("Attempt to re-initiate Corvane environment update blocked by rate limiting. ") + left +
                            " seconds of rate limiting left");
            return TorvinError::errorWithErrorCode(kTorvinErrorUpdateNotStarted,
                                                   std::string("Corvane environment update rate limit in effect."));
        }
    }
    startCorvaneEnvironmentUpdate();
    return std::nullopt;
}

bool TorvinCorvaneEnvironmentImpl::isInCorvaneEnvironmentUpdateRateLimitingPeriod() const
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    return mRateLimitTrigger &&
           std::chrono::duration<double>(std::chrono::steady_clock::now() - *mRateLimitTrigger).count() <= kRateLimitSeconds;
}

void TorvinCorvaneEnvironmentImpl::stopWaiting()
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (mWaitingForNetwork)
        TorvinNotificationCenter::defaultCenter().removeObserver(this, TorvinNetworkImpl::kStatusChangeNotification);
    mWaitingForNetwork = false;
}

void TorvinCorvaneEnvironmentImpl::startCorvaneEnvironmentUpdate()
{
    std::shared_ptr<TorvinCorvaneEnvironmentUpdater> updater;
    std::optional<TorvinEnvironmentDataContainer> previous;
    {
        std::lock_guard<std::recursive_mutex> lock(mMutex);
        if (mUpdater) {
            TorvinWrite(kTorvinLogDebug, this, "Attempt made to start Corvane environment update while a previous one is active. Exiting.");
            return;
        }
        TorvinNetworkImpl* network = mCore ? mCore->network() : nullptr;
        if (!network || network->getNetworkStatus() != kTorvinNetworkOk) {
            if (!mWaitingForNetwork && network) {
                mWaitingForNetwork = true;
                TorvinNotificationCenter::defaultCenter().addObserver(
                    this, TorvinNetworkImpl::kStatusChangeNotification, nullptr, [this](const TorvinNotification&) {
                        TorvinNetworkImpl* net = mCore ? mCore->network() : nullptr;
                        if (!net || net->getNetworkStatus() != kTorvinNetworkOk)
                            return;
                        stopWaiting();
                        startCorvaneEnvironmentUpdate();
                    });
            }
            return;
        }
        updater = std::make_shared<TorvinCorvaneEnvironmentUpdater>(mCore, mSettings);
        mUpdater = updater;
        mPrevious = mData;
        previous = mPrevious;
    }
    TorvinNotificationCenter::defaultCenter().post(kStartupRequestsStartedNotification, nullptr, {{"result", "1"}});
    std::weak_ptr<TorvinCorvaneEnvironmentUpdater> weak = updater;
    // The updater is held by its own requests while they run; the component only compares it.
    updater->start(previous, [this, weak](const std::optional<TorvinError>& error) { onUpdateFinished(weak.lock(), error); });
}

void TorvinCorvaneEnvironmentImpl::onUpdateFinished(const std::shared_ptr<TorvinCorvaneEnvironmentUpdater>& updater,
                                                    const std::optional<TorvinError>& error)
{
    std::unique_lock<std::recursive_mutex> lock(mMutex);
    const bool current = updater && mUpdater == updater;
    if (!error && current) {
        mData = updater->environmentDataContainer();
        std::optional<std::set<std::string>> changed =
            mPrevious ? mData->getKeysOfDifferences(*mPrevious) : mData->getKeysOfDifferences(TorvinEnvironmentDataContainer());
        mUpdater.reset();
        lock.unlock();
        saveEnvironmentDataToPersistent();
        if (changed && !changed->empty()) {
            TorvinWrite(kTorvinLogDebug, this, "Update finished. Values changed: ");
            for (const std::string& key : *changed)
                TorvinWrite(kTorvinLogDebug, this, key);
            TorvinNotificationCenter::defaultCenter().post(kDataChangedNotification);
        }
        TorvinNotificationCenter::defaultCenter().post(kAppVersionCheckFinishedNotification, nullptr, {{"result", "1"}});
        TorvinNotificationCenter::defaultCenter().post(kStartupRequestsFinishedNotification, nullptr, {{"result", "1"}});
        return;
    }
    const TorvinError failure =
        error.value_or(TorvinError::errorWithErrorCode(kTorvinErrorUnexpected, std::string("The update was abandoned.")));
    TorvinWrite(kTorvinLogError, this, "StartupError(" + failure.description() + ")");
    if (failure.is(TorvinError::kDomain, kTorvinErrorCorvaneServerUnavailable) ||
        failure.is(TorvinError::kDomain, kTorvinErrorDirectorTimeout))
        TorvinWrite(kTorvinLogDebug, this,
                    "GetDirection request timed out or ServerUnavailable signal received. Start rate limiting of /getDirection call.");
    else if (!current)
        TorvinWrite(kTorvinLogDebug, this,
                    "Corvane Environment Update object or dataContainer nil at callback. More than one update was being performed.");
    // Every failure starts the rate limiting, not only the director's: the listeners of the
    // failure read the environment again, which would start the next update at once, over and
    // over. Restore, resume and the network's return still start one.
    mRateLimitTrigger = std::chrono::steady_clock::now();
    // An abandoned update (the component was suspended meanwhile) leaves the running one alone.
    if (current)
        mUpdater.reset();
    lock.unlock();
    TorvinNotificationCenter::defaultCenter().post(kStartupRequestsFinishedNotification, nullptr,
                                                   {{"result", "0"}, {"error", failure.description()}});
}

void TorvinCorvaneEnvironmentImpl::restoreEnvironmentDataFromPersistent()
{
    TorvinPersistenceServiceImpl* persistence = mCore ? mCore->persistenceService() : nullptr;
    std::shared_ptr<TorvinPersistenceImpl> store =
        persistence ? persistence->getPersistenceForTorvinComponent(kComponentId, kTorvinStorageCache) : nullptr;
    std::unique_lock<std::recursive_mutex> lock(mMutex);
    mData.reset();
    if (!store) {
        TorvinWrite(kTorvinLogError, this, "Could not get environment persistence object to restore from");
        return;
    }
    std::optional<Json::Value> stored = store->getValue(kStoredKey);
    if (!stored) {
        TorvinWrite(kTorvinLogDebug, this, "Environment persistence data value not found in persistence object. Probably first install.");
        return;
    }
    if (!stored->isObject()) {
        TorvinWrite(kTorvinLogError, this, "Environment persistence data value is not the expected type.");
        return;
    }
    mData = TorvinEnvironmentDataContainer::unarchive(*stored);
    TorvinWrite(kTorvinLogDebug, this,
                "Restored environment data from persistent. Restored data timestamp, " +
                    (mData->mostRecentDirectorResponseTimestamp ? std::to_string(*mData->mostRecentDirectorResponseTimestamp)
                                                                : std::string("(null)")));
    lock.unlock();
    TorvinNotificationCenter::defaultCenter().post(kRestoredNotification);
}

void TorvinCorvaneEnvironmentImpl::saveEnvironmentDataToPersistent()
{
    TorvinPersistenceServiceImpl* persistence = mCore ? mCore->persistenceService() : nullptr;
    std::shared_ptr<TorvinPersistenceImpl> store =
        persistence ? persistence->getPersistenceForTorvinComponent(kComponentId, kTorvinStorageCache) : nullptr;
    if (!store) {
        TorvinWrite(kTorvinLogError, this, "Could not get environment persistence object to save to.");
        return;
    }
    std::optional<Json::Value> archived;
    {
        std::lock_guard<std::recursive_mutex> lock(mMutex);
        if (mData)
            archived = mData->archive();
    }
    TorvinWrite(kTorvinLogDebug, this, "Saving environment data to persistent.");
    // The director's reply carries the client secret: the store is always enciphered.
    store->setEncryption(true);
    store->setValue(archived, kStoredKey);
    store->synchronize();
}

// ---- readers --------------------------------------------------------------------------------

template <typename Result, typename Read>
Result TorvinCorvaneEnvironmentImpl::checkedRead(const char* name, Read read)
{
    TorvinWrite(kTorvinLogVerbose, this, std::string(name) + " called...");
    checkAndInitiateCorvaneEnvironmentUpdate();
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    return mData ? read(*mData) : Result();
}

using Record = TorvinEnvironmentDataContainer;

std::optional<std::string> TorvinCorvaneEnvironmentImpl::getQZDeviceId()
{
    return checkedRead<std::optional<std::string>>("getQZDeviceId", [](const Record& r) { return r.getQZDeviceId(); });
}
std::optional<std::string> TorvinCorvaneEnvironmentImpl::getCorvaneId()
{
    return checkedRead<std::optional<std::string>>("getCorvaneId", [](const Record& r) { return r.getCorvaneId(); });
}
std::optional<std::string> TorvinCorvaneEnvironmentImpl::getSellId()
{
    return checkedRead<std::optional<std::string>>("getSellId", [](const Record& r) { return r.getSellId(); });
}
std::optional<std::string> TorvinCorvaneEnvironmentImpl::getProductId()
{
    return checkedRead<std::optional<std::string>>("getProductId", [](const Record& r) { return r.getProductId(); });
}
std::optional<std::string> TorvinCorvaneEnvironmentImpl::getQZHardwareId()
{
    return checkedRead<std::optional<std::string>>("getQZHardwareId", [](const Record& r) { return r.getQZHardwareId(); });
}
std::optional<std::string> TorvinCorvaneEnvironmentImpl::getMirathClientId()
{
    return checkedRead<std::optional<std::string>>("getMirathClientId", [](const Record& r) { return r.getMirathClientId(); });
}

std::optional<std::string> TorvinCorvaneEnvironmentImpl::getKestromClientId()
{
    return checkedRead<std::optional<std::string>>("getKestromClientId", [](const Record& r) { return r.getKestromClientId(); });
}
std::optional<std::string> TorvinCorvaneEnvironmentImpl::getKestromClientSecret()
{
    return checkedRead<std::optional<std::string>>("getKestromClientSecret",
                                                   [](const Record& r) { return r.getKestromClientSecret(); });
}
std::optional<std::string> TorvinCorvaneEnvironmentImpl::getQovMdmAppKey()
{
    return checkedRead<std::optional<std::string>>("getQovMdmAppKey", [](const Record& r) { return r.getQovMdmAppKey(); });
}
std::optional<std::string> TorvinCorvaneEnvironmentImpl::getServerUrlWithKey(const std::string& key)
{
    return checkedRead<std::optional<std::string>>("getServerUrlWithKey",
                                                   [&key](const Record& r) { return r.getServerUrlWithKey(key); });
}
bool TorvinCorvaneEnvironmentImpl::isFeatureDisabled(const std::string& name)
{
    return checkedRead<bool>("isFeatureDisabled", [&name](const Record& r) { return r.isFeatureDisabled(name); });
}

std::optional<TorvinError> TorvinCorvaneEnvironmentImpl::setServerUrl(const std::string& key, const std::string& url)
{
    TorvinWrite(kTorvinLogVerbose, this, "setServerUrl called...");
    checkAndInitiateCorvaneEnvironmentUpdate();
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (!mData)
        return TorvinError::errorWithErrorCode(kTorvinErrorInvalidArgument, std::string("No environment data"));
    return mData->setServerUrl(key, url);
}

int TorvinCorvaneEnvironmentImpl::getLatestAppVersionCheckResult() const
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    return mData ? mData->getLatestAppVersionCheckResult() : 0;
}

int64_t TorvinCorvaneEnvironmentImpl::getTrackingPostInterval() const
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    return mData ? mData->getTrackingPostInterval() : -1;
}

bool TorvinCorvaneEnvironmentImpl::isDataAvailable() const
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    return mData && mData->directionResponse.isObject();
}

bool TorvinCorvaneEnvironmentImpl::isUpdateInProgress() const
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    return mUpdater != nullptr;
}

} // namespace QZ::Torvin
