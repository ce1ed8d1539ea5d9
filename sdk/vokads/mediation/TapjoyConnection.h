#pragma once
// The offerwall's network (Tapjoy) as the offerwall manager meets it: the client connects with
// the network's key once, and a user id given before the connection has come is held, with its
// completion, until the client says it connected or that it could not (a failed connection still
// hands the id over, and the client answers it). A later id replaces one still held, whose
// completion then hears false; an empty id is answered false at once, so no caller waits for ever.
// Everything else goes straight to the client.
#include "sdk/vokads/mediation/OfferwallClient.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace vokads {

class TapjoyConnection : public IOfferwallClient, public std::enable_shared_from_this<TapjoyConnection> {
public:
    // With `debug` the connection and the id's hand-over are logged.
    TapjoyConnection(std::shared_ptr<IOfferwallClient> client, bool debug) : mClient(std::move(client)), mDebug(debug)
    {
    }

    // Connects the client with the key; a second call while connecting or connected does nothing.
    void connect(const std::string& sdkKey, std::function<void(bool connected)> done) override;
    bool isConnected() const override { return mClient->isConnected(); }
    void setPrivacy(const OfferwallPrivacy& privacy) override { mClient->setPrivacy(privacy); }
    void setUserIdentifier(const std::string& userId, std::function<void(bool accepted)> done) override;
    void requestContent(const std::string& unitId, std::weak_ptr<IOfferwallListener> listener) override
    {
        mClient->requestContent(unitId, std::move(listener));
    }
    void showContent(const std::string& unitId) override { mClient->showContent(unitId); }

    bool isConnecting() const;

private:
    // The client's word on its connection: the held id goes to it.
    void onConnect(bool connected);

    std::shared_ptr<IOfferwallClient> mClient;
    const bool mDebug;
    mutable std::mutex mMutex;
    bool mConnectAsked = false;
    bool mConnectAnswered = false;
    std::string mUserId;
    std::function<void(bool)> mPending;
};

}  // namespace vokads
