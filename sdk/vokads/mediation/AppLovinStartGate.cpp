/*
 * Holds the latest user id until `start` finds the client started, then passes it on with the lock
 * released.
 */
#include "sdk/vokads/mediation/AppLovinStartGate.h"

namespace vokads {

void AppLovinStartGate::start(const std::string& sdkKey)
{
    mClient->start(sdkKey);
    std::optional<std::string> pending;
    {
        std::lock_guard lock(mMutex);
        // Otherwise the id stays held until a later `start` call finds the client started.
        if (!mClient->isStarted())
            return;
        mInitialising = false;
        pending.swap(mPendingUserId);
    }
    if (pending)
        mClient->setUserId(*pending);
}

void AppLovinStartGate::setUserId(const std::string& userId)
{
    {
        std::lock_guard lock(mMutex);
        if (mInitialising) {
            mPendingUserId = userId;
            return;
        }
    }
    mClient->setUserId(userId);
}

} // namespace vokads
