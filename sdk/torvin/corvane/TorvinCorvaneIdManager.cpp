#include "sdk/torvin/corvane/TorvinCorvaneIdManager.h"

#include "sdk/torvin/base/TorvinBaseCore.h"
#include "sdk/torvin/corvane/TorvinCorvaneEnvironment.h"
#include "sdk/torvin/persistence/TorvinPersistence.h"

namespace QZ::Torvin {

namespace {

constexpr const char* kDataVersion = "1.0.0";

bool Valid(const std::optional<std::string>& id)
{
    return id && !id->empty();
}

std::string Shown(const std::optional<std::string>& id)
{
    return id ? *id : std::string("(null)");
}

// A player's id in a log line: the log file and the system log are kept and shared, the id is
// the player's across services, so the lines say only whether there is one.
std::string Masked(const std::optional<std::string>& id)
{
    if (!id)
        return "(null)";
    return id->empty() ? std::string("(empty)") : "(" + std::to_string(id->size()) + " digits)";
}

TorvinError IdError(int code, std::string reason)
{
    return TorvinError(nullptr, TorvinCorvaneIdManagerImpl::kErrorDomain, code, std::move(reason));
}

} // namespace

TorvinCorvaneIdManagerImpl::TorvinCorvaneIdManagerImpl(TorvinBaseCore* core) : mCore(core) {}

TorvinCorvaneIdManagerImpl::~TorvinCorvaneIdManagerImpl()
{
    TorvinNotificationCenter::defaultCenter().removeObserver(this);
}

std::shared_ptr<TorvinCorvaneIdManagerImpl> TorvinCorvaneIdManagerImpl::getComponent()
{
    return std::dynamic_pointer_cast<TorvinCorvaneIdManagerImpl>(TorvinBase::getComponent(kComponentId));
}

std::optional<std::string> TorvinCorvaneIdManagerImpl::environmentCorvaneId()
{
    std::shared_ptr<TorvinCorvaneEnvironmentImpl> environment = std::dynamic_pointer_cast<TorvinCorvaneEnvironmentImpl>(
        mCore ? mCore->componentManager().getComponent(TorvinCorvaneEnvironmentImpl::kComponentId) : nullptr);
    return environment ? environment->getCorvaneId() : std::nullopt;
}

std::optional<std::string> TorvinCorvaneIdManagerImpl::getCorvaneId()
{
    TorvinWrite(kTorvinLogVerbose, this, "getCorvaneId called...");
    {
        std::lock_guard<std::recursive_mutex> lock(mMutex);
        if (Valid(mCurrentId))
            return mCurrentId;
    }
    return getAnonymousCorvaneId();
}

std::optional<std::string> TorvinCorvaneIdManagerImpl::getAnonymousCorvaneId()
{
    TorvinWrite(kTorvinLogVerbose, this, "getAnonymousCorvaneId called...");
    {
        std::lock_guard<std::recursive_mutex> lock(mMutex);
        if (Valid(mAnonymousId))
            return mAnonymousId;
    }
    return environmentCorvaneId();
}

std::optional<std::string> TorvinCorvaneIdManagerImpl::authenticator() const
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    return mAuthenticator;
}

std::optional<TorvinError> TorvinCorvaneIdManagerImpl::loginWithCorvaneId(const std::string& id, const std::string& authenticator)
{
    TorvinWrite(kTorvinLogVerbose, this, "loginWithCorvaneId called...");
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (mAuthenticator)
        return IdError(kTorvinIdAlreadyInState, "Already logged in with authenticator, " + *mAuthenticator);
    if (id.empty() || id.find_first_not_of("0123456789") != std::string::npos)
        return IdError(kTorvinIdNotNumeric, "Corvane ID must be numeric digits.");
    if (authenticator.empty())
        return IdError(kTorvinIdNoAuthenticator, "Authenticator string required for login API.");
    mAuthenticator = authenticator;
    setCurrentCorvaneId(id);
    return std::nullopt;
}

std::optional<TorvinError> TorvinCorvaneIdManagerImpl::logoutFromAuthenticator(const std::string& authenticator)
{
    TorvinWrite(kTorvinLogVerbose, this, "logoutFromAuthenticator called...");
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (!mAuthenticator)
        return IdError(kTorvinIdAlreadyInState, "Already logged out.");
    if (authenticator.empty())
        return IdError(kTorvinIdNoAuthenticator, "Authenticator string required for logout API.");
    if (authenticator != *mAuthenticator)
        return IdError(kTorvinIdWrongAuthenticator, "Logout must be performed by the same authenticator that logged in, " + *mAuthenticator);
    mAuthenticator.reset();
    setCurrentCorvaneId(mAnonymousId);
    return std::nullopt;
}

void TorvinCorvaneIdManagerImpl::setAnonymousCorvaneId(const std::optional<std::string>& id)
{
    std::unique_lock<std::recursive_mutex> lock(mMutex);
    if (Valid(mAnonymousId) && !Valid(id)) {
        TorvinWrite(kTorvinLogError, this,
                    "Attempt to set invalid anonymous Corvane ID over existing ID, " + Masked(mAnonymousId) +
                        ". Ignoring attempt.");
        return;
    }
    const std::optional<std::string> old = mAnonymousId;
    mAnonymousId = id;
    saveDataToPersistent();
    if (Valid(old) && old != id)
        TorvinNotificationCenter::defaultCenter().post(kAnonymousIdChangedNotification, nullptr,
                                                       {{"previousCorvaneId", *old}, {"currentCorvaneId", id.value_or("")}});
    if (!mAuthenticator)
        setCurrentCorvaneId(id);
}

void TorvinCorvaneIdManagerImpl::setCurrentCorvaneId(const std::optional<std::string>& id)
{
    std::unique_lock<std::recursive_mutex> lock(mMutex);
    if (Valid(mCurrentId) && !Valid(id)) {
        TorvinWrite(kTorvinLogError, this,
                    "Attempt to set invalid current Corvane ID over existing ID, " + Masked(mCurrentId) +
                        ". Ignoring attempt.");
        return;
    }
    const std::optional<std::string> old = mCurrentId;
    mCurrentId = id;
    saveDataToPersistent();
    if (Valid(old) && old != id)
        TorvinNotificationCenter::defaultCenter().post(kCorvaneIdChangedNotification, nullptr,
                                                       {{"previousCorvaneId", *old}, {"currentCorvaneId", id.value_or("")}});
}

void TorvinCorvaneIdManagerImpl::saveDataToPersistent()
{
    TorvinPersistenceServiceImpl* persistence = mCore ? mCore->persistenceService() : nullptr;
    std::shared_ptr<TorvinPersistenceImpl> anonymous =
        persistence ? persistence->getPersistenceForTorvinComponent(kAnonymousStoreId, kTorvinStorageDocument) : nullptr;
    std::shared_ptr<TorvinPersistenceImpl> main =
        persistence ? persistence->getPersistenceForTorvinComponent(kComponentId, kTorvinStorageCache) : nullptr;
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (!anonymous) {
        TorvinWrite(kTorvinLogError, this, "Could not get anonymous Corvane ID persistence object to save to.");
    } else if (mAnonymousId) {
        TorvinWrite(kTorvinLogDebug, this, "Saving anonymous Corvane ID, " + Masked(mAnonymousId) + ", to persistent.");
        anonymous->setValue(Json::Value(kDataVersion), "dataVersion");
        anonymous->setValue(Json::Value(*mAnonymousId), "anonymousId");
        anonymous->setBackUp(true);
        anonymous->synchronize();
    }
    if (!main) {
        TorvinWrite(kTorvinLogError, this, "Could not get persistence object to save to.");
        return;
    }
    TorvinWrite(kTorvinLogDebug, this,
                "Saving current Corvane ID, " + Masked(mCurrentId) + ", and authenticator, " + Shown(mAuthenticator) +
                    ", to persistent.");
    main->setValue(Json::Value(kDataVersion), "dataVersion");
    main->setValue(mCurrentId ? std::optional<Json::Value>(Json::Value(*mCurrentId)) : std::nullopt, "currentId");
    main->setValue(mAuthenticator ? std::optional<Json::Value>(Json::Value(*mAuthenticator)) : std::nullopt, "authenticator");
    main->synchronize();
}

void TorvinCorvaneIdManagerImpl::restoreFromPersistent()
{
    TorvinPersistenceServiceImpl* persistence = mCore ? mCore->persistenceService() : nullptr;
    std::shared_ptr<TorvinPersistenceImpl> main =
        persistence ? persistence->getPersistenceForTorvinComponent(kComponentId, kTorvinStorageCache) : nullptr;
    std::shared_ptr<TorvinPersistenceImpl> anonymous =
        persistence ? persistence->getPersistenceForTorvinComponent(kAnonymousStoreId, kTorvinStorageDocument) : nullptr;
    std::optional<std::string> stored;
    {
        std::lock_guard<std::recursive_mutex> lock(mMutex);
        if (main) {
            TorvinWrite(kTorvinLogDebug, this, "Loaded persistence data version, " + Shown(main->getStringValue("dataVersion")) + ".");
            mCurrentId = main->getStringValue("currentId");
            mAuthenticator = main->getStringValue("authenticator");
            TorvinWrite(kTorvinLogDebug, this,
                        "Loaded Corvane ID, " + Masked(mCurrentId) + ", with authenticator, " + Shown(mAuthenticator) +
                            ".");
        } else {
            TorvinWrite(kTorvinLogError, this, "Could not get persistence object to load from.");
        }
        if (anonymous) {
            TorvinWrite(kTorvinLogDebug, this, "Loaded persistence data version, " + Shown(anonymous->getStringValue("dataVersion")) + ".");
            stored = anonymous->getStringValue("anonymousId");
            TorvinWrite(kTorvinLogDebug, this, "Loaded anonymous Corvane ID, " + Masked(stored) + ".");
        } else {
            TorvinWrite(kTorvinLogError, this, "Could not get anonymous Corvane ID persistence object to load from.");
        }
    }
    setAnonymousCorvaneId(stored);
}

void TorvinCorvaneIdManagerImpl::wakeup()
{
    restoreFromPersistent();
    bool anonymousValid = false;
    {
        std::lock_guard<std::recursive_mutex> lock(mMutex);
        anonymousValid = Valid(mAnonymousId);
    }
    if (!anonymousValid)
        setAnonymousCorvaneId(environmentCorvaneId());
    {
        std::lock_guard<std::recursive_mutex> lock(mMutex);
        if (!Valid(mCurrentId))
            setCurrentCorvaneId(mAnonymousId);
    }
    TorvinNotificationCenter::defaultCenter().removeObserver(this, TorvinCorvaneEnvironmentImpl::kStartupRequestsFinishedNotification);
    TorvinNotificationCenter::defaultCenter().addObserver(this, TorvinCorvaneEnvironmentImpl::kStartupRequestsFinishedNotification,
                                                          nullptr, [this](const TorvinNotification&) {
                                                              onEnvironmentStartupRequestsFinished();
                                                          });
}

void TorvinCorvaneIdManagerImpl::onEnvironmentStartupRequestsFinished()
{
    setAnonymousCorvaneId(environmentCorvaneId());
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (!Valid(mCurrentId))
        setCurrentCorvaneId(mAnonymousId);
}

void TorvinCorvaneIdManagerImpl::sleep()
{
    TorvinNotificationCenter::defaultCenter().removeObserver(this, TorvinCorvaneEnvironmentImpl::kStartupRequestsFinishedNotification);
    saveDataToPersistent();
}

} // namespace QZ::Torvin
