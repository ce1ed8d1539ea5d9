#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "sdk/torvin/base/TorvinComponent.h"
#include "sdk/torvin/base/TorvinError.h"
#include "sdk/torvin/base/TorvinLog.h"

namespace QZ::Torvin {

class TorvinBaseCore;

// Errors of the id manager's own domain.
enum TorvinCorvaneIdManagerErrorCode : int {
    kTorvinIdWrongAuthenticator = 5000,
    kTorvinIdAlreadyInState = 5001,
    kTorvinIdNotNumeric = 5002,
    kTorvinIdNoAuthenticator = 5003,
};

// Which Corvane id speaks for the player: the anonymous id the user service gave this device,
// or the id an authenticator (one of the game's login systems) logged in with. Both are kept
// (the anonymous one in the documents, backed up); a change of a held id is announced; only
// the authenticator that logged in can log out.
class TorvinCorvaneIdManagerImpl : public TorvinComponent, public TorvinLogSource {
public:
    static constexpr const char* kComponentId = "com.qz.torvin.corvaneidmanager";
    static constexpr const char* kAnonymousStoreId = "com.qz.torvin.corvaneidmanager.anonymousId";
    static constexpr const char* kErrorDomain = "TorvinCorvaneIdManager";
    static constexpr const char* kAnonymousIdChangedNotification = "torvin.corvaneidmanager.notification.anonymous_corvane_id_changed";
    static constexpr const char* kCorvaneIdChangedNotification = "torvin.corvaneidmanager.notification.corvane_id_changed";

    explicit TorvinCorvaneIdManagerImpl(TorvinBaseCore* core);
    ~TorvinCorvaneIdManagerImpl() override;
    static std::shared_ptr<TorvinCorvaneIdManagerImpl> getComponent();

    std::string getComponentId() const override { return kComponentId; }
    std::string getLogSourceTitle() const override { return "CorvaneId"; }
    void restore() override { wakeup(); }
    void resume() override { wakeup(); }
    void suspend() override { sleep(); }
    void cleanup() override { sleep(); }

    // The logged-in id, else the anonymous one.
    std::optional<std::string> getCorvaneId();
    // The anonymous id held, else the one of the Corvane environment's record.
    std::optional<std::string> getAnonymousCorvaneId();
    std::optional<TorvinError> loginWithCorvaneId(const std::string& id, const std::string& authenticator);
    std::optional<TorvinError> logoutFromAuthenticator(const std::string& authenticator);

    std::optional<std::string> authenticator() const;

private:
    void wakeup();
    void sleep();
    void setAnonymousCorvaneId(const std::optional<std::string>& id);
    void setCurrentCorvaneId(const std::optional<std::string>& id);
    void restoreFromPersistent();
    void saveDataToPersistent();
    void onEnvironmentStartupRequestsFinished();
    std::optional<std::string> environmentCorvaneId();

    TorvinBaseCore* mCore;
    mutable std::recursive_mutex mMutex;
    std::optional<std::string> mCurrentId;
    std::optional<std::string> mAnonymousId;
    std::optional<std::string> mAuthenticator;
};

} // namespace QZ::Torvin
