#pragma once
// What the offerwall manager asks of an offerwall client (a full-screen page of offers) and
// the callbacks it answers; on this platform the stand-in asks the local game server
// ("vokads/v1/offerwall") whether the page has content, and shows it, once it has connected with
// the network's key ("vokads/v1/offerwall/connect"): the server's picture over
// the game for the length the server scripted (through the presenter), or at once.
#include "sdk/vokads/core/AdRecords.h"
#include "sdk/vokads/mediation/StandInMediationClient.h"
#include "sdk/vokcentralservices/core/Platform.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace vokads {

class IOfferwallListener {
public:
    virtual ~IOfferwallListener() = default;
    virtual void onRequestFailed(const std::string& unitId, const AdError& error) = 0;
    virtual void onContentReady(const std::string& unitId, bool available) = 0;
    virtual void onContentAppeared(const std::string& unitId) = 0;
    virtual void onContentDisappeared(const std::string& unitId) = 0;
    // The client took the content request (before its content is ready), and the player
    // clicked an offer.
    virtual void onRequestSucceeded(const std::string&) {}
    virtual void onClicked(const std::string&) {}
};

// The player's privacy as the offerwall's network keeps it: the user consent ("1" or "0", only
// where GDPR applies), the US privacy string and whether the player is below the consent age.
struct OfferwallPrivacy {
    std::optional<std::string> userConsent;
    std::string usPrivacy;
    bool belowConsentAge = false;
    bool operator==(const OfferwallPrivacy&) const = default;
};

class IOfferwallClient {
public:
    virtual ~IOfferwallClient() = default;
    virtual void setPrivacy(const OfferwallPrivacy& privacy) = 0;
    // Connects with the network's key; `done` hears once, on any thread, whether it connected.
    virtual void connect(const std::string& sdkKey, std::function<void(bool connected)> done) = 0;
    virtual bool isConnected() const = 0;
    // The completion tells whether the client took the id; it may run on any thread.
    virtual void setUserIdentifier(const std::string& userId, std::function<void(bool accepted)> done) = 0;
    virtual void requestContent(const std::string& unitId, std::weak_ptr<IOfferwallListener> listener) = 0;
    virtual void showContent(const std::string& unitId) = 0;
};

class StandInOfferwallClient : public IOfferwallClient,
                               public std::enable_shared_from_this<StandInOfferwallClient> {
public:
    StandInOfferwallClient(std::shared_ptr<vokcentralservices::IPlatform> platform, std::string serverBase);

    // The server's "vokads/v1/offerwall/connect" takes the key, with the privacy given before
    // (the client is connected only once that has been given); connected once it answered so.
    void connect(const std::string& sdkKey, std::function<void(bool connected)> done) override;
    bool isConnected() const override;
    void setPrivacy(const OfferwallPrivacy& privacy) override;
    // The privacy last given, none before.
    std::optional<OfferwallPrivacy> privacy() const;
    void setUserIdentifier(const std::string& userId, std::function<void(bool accepted)> done) override;
    void requestContent(const std::string& unitId, std::weak_ptr<IOfferwallListener> listener) override;
    void showContent(const std::string& unitId) override;
    std::string userId() const;
    // Shows the page's picture for its length, as the mediation client's presenter does.
    void setPresenter(standin::Presenter presenter);

private:
    struct ReadyPage {
        std::weak_ptr<IOfferwallListener> listener;
        std::string picturePath;  // on the ad server, empty when the page has none
        Json show = Json::object();
    };
    std::shared_ptr<vokcentralservices::IPlatform> mPlatform;
    std::string mServerBase;
    mutable std::mutex mMutex;
    std::string mUserId;
    std::optional<OfferwallPrivacy> mPrivacy;
    bool mConnected = false;
    std::map<std::string, ReadyPage> mReady;
    standin::Presenter mPresenter;
};

} // namespace vokads
