/*
 * Passes a user id to the client through one held slot and two flags guarded by mMutex.
 * mConnectAsked lets a single connect through; mConnectAnswered ends the holding, whichever way
 * the connection went. Completions and the hand-over run after the lock is released, because the
 * mutex is not recursive and a completion may call back in.
 */
#include "sdk/vokads/mediation/TapjoyConnection.h"

#include "sdk/vokads/core/Helpers.h"

namespace vokads {

void TapjoyConnection::connect(const std::string& sdkKey, std::function<void(bool connected)> done)
{
    {
        std::lock_guard lock(mMutex);
        if (mConnectAsked)
            return;
        mConnectAsked = true;
    }
    // The client's callback does not keep this object alive; `done` is still called when the
    // object has gone.
    std::weak_ptr<TapjoyConnection> weakSelf = weak_from_this();
    mClient->connect(sdkKey, [weakSelf, done = std::move(done)](bool connected) {
        if (auto self = weakSelf.lock())
            self->onConnect(connected);
        if (done)
            done(connected);
    });
}

bool TapjoyConnection::isConnecting() const
{
    std::lock_guard lock(mMutex);
    return mConnectAsked && !mConnectAnswered;
}

void TapjoyConnection::setUserIdentifier(const std::string& userId, std::function<void(bool accepted)> done)
{
    if (userId.empty()) {
        if (done)
            done(false);
        return;
    }
    std::function<void(bool)> replaced;
    bool handNow = false;
    {
        std::lock_guard lock(mMutex);
        // A moved-from std::function has no specified state, so the slot is emptied explicitly.
        replaced = std::move(mPending);
        mPending = nullptr;
        mUserId = userId;
        // Once the client has said how its connection went, nothing waits for it.
        handNow = mConnectAnswered || mClient->isConnected();
        if (!handNow)
            mPending = std::move(done);
    }
    if (replaced)
        replaced(false);
    if (handNow) {
        adsLog(mDebug, "Tapjoy setUserID");
        mClient->setUserIdentifier(userId, std::move(done));
    }
}

void TapjoyConnection::onConnect(bool connected)
{
    adsLog(mDebug, std::string("Tapjoy on connect: ") + (connected ? "TJC_Connect_Success" : "TJC_Connect_Failed"));
    std::function<void(bool)> pending;
    std::string userId;
    {
        // Answering and taking the held id happen under one lock, so a concurrent id is either
        // taken here or goes straight to the client.
        std::lock_guard lock(mMutex);
        mConnectAnswered = true;
        pending = std::move(mPending);
        mPending = nullptr;
        userId = mUserId;
    }
    if (!pending)
        return;
    adsLog(mDebug, "Tapjoy setUserID");
    mClient->setUserIdentifier(userId, std::move(pending));
}

}  // namespace vokads
