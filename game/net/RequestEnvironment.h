#pragma once

// What the request tasks need to know about the player, the device and the
// application, supplied by the layers above (player data, the application
// object, the platform shell). The network layer only asks through this seam.

#include <cstdint>
#include <string>

#include "TavoAppFramework/core/UnwiredReport.h"

namespace Tavo {

class IRequestEnvironment {
public:
    virtual ~IRequestEnvironment() = default;

    // ---- the player ------------------------------------------------------------
    // Logged in with the social network.
    virtual bool PlayerIsLoggedIn() const = 0;
    // The tracker's user id (the default-user id when nobody is logged in).
    virtual std::string GetUserId() const = 0;
    virtual bool IsLimitedLogin() const = 0;
    virtual std::string GetAccessToken() const = 0;
    // Seconds since 1970.
    virtual int64_t GetAccessTokenExpiry() const = 0;
    virtual bool PlayerIsAppleSignIn() const = 0;
    virtual std::string GetAppleId() const = 0;
    // The identity platform's player id; empty when there is none.
    virtual std::string GetCorvaneId() const = 0;
    // The application's synthetic user id.
    virtual std::string GetSecondaryId() const = 0;
    // Stores a new synthetic user id (keychain and application).
    virtual void SetSecondaryId(const std::string& id) = 0;
    // Whether the device keeps the secret the game server gave it to prove the player `playerId`
    // to the central services. Without one the server gives one only to a player that has none
    // yet (the first bind); the request saying so lets the server's log tell a lost secret.
    virtual bool HoldsServicesProof(const std::string& /*playerId*/) const
    {
        ReportUnwired("IRequestEnvironment::HoldsServicesProof");
        return false;
    }
    // The random key this install asks for its secrets with (made once and kept where the device
    // keeps secrets, never logged): until the device shows a secret the server gave, a request
    // with this key is given another, so a reply lost on its way costs it nothing. Empty when the
    // device can keep none.
    virtual std::string ServicesProofKey() const
    {
        ReportUnwired("IRequestEnvironment::ServicesProofKey");
        return std::string();
    }
    // The secret the device keeps for the player `playerId` (empty: none), which the requests that
    // change the player's record (reports, purchases, the deletion) show with the device's id:
    // once the player's secret was shown the server takes no other proof there. Never logged.
    virtual std::string ServicesProof(const std::string& /*playerId*/) const
    {
        ReportUnwired("IRequestEnvironment::ServicesProof");
        return std::string();
    }
    // Keeps the secret a reply gave the device for the player, where the device keeps secrets;
    // never logged.
    virtual void KeepServicesProof(const std::string& /*playerId*/, const std::string& /*proof*/)
    {
        ReportUnwired("IRequestEnvironment::KeepServicesProof");
    }

    // ---- the build and the device -----------------------------------------------
    // The bundle's build number as decimal text ("-1" without one).
    virtual std::string GetClientVersionString() const = 0;
    virtual int GetClientBuild() const = 0;
    virtual std::string GetHardwareModel() const = 0;
    virtual std::string GetOsVersion() const = 0;

    // ---- reply header effects --------------------------------------------------
    // The connected-data manager's login state (2 = logged in with the social network).
    virtual int GetLoginState() const = 0;
    // Asks the connected-data manager to re-authenticate on its next update.
    virtual void RequestAuthentication() = 0;
    // The session expired: log out and cancel the running task sequences.
    virtual void OnSessionExpired() = 0;
    // The server demands a newer client: the update popup and the stored state.
    virtual void ShowForcedUpdate(const std::string& message, const std::string& appUrl) = 0;

    // ---- crash reports -----------------------------------------------------------
    virtual void SetCrashReportValue(const std::string& key, const std::string& value) = 0;
};

// The process-wide environment, not owned; null until the application sets one.
void SetRequestEnvironment(IRequestEnvironment* environment);
IRequestEnvironment* GetRequestEnvironment();

// Records a crash-report value through the environment (nothing without one).
void SetCrashReportValue(const std::string& key, const std::string& value);

} // namespace Tavo
