#pragma once

// The platform services that the player data and its sync use: the social
// network's client session, Sign in with Apple and local notifications. Mail
// composition is the framework's IMessagingDriver. Each platform shell brings
// its own implementations; the game only sees these interfaces. All calls and
// callbacks happen on the main thread: a shell whose platform answers on
// another thread hands the answer over first.
//
// Header only on purpose: the shells implement these without linking the game.

#include <cstdint>
#include <string>

namespace Tavo {

class StructuredData;

// Session states of the social client. The login handling tests the failed
// and expired states by value.
enum SocialSessionState : int32_t {
    kSocialSessionClosed = 0,
    kSocialSessionOpening = 1,
    kSocialSessionOpen = 2,
    kSocialSessionLoginFailed = 4,
    // The player closed the login page or cancelled the login on it.
    kSocialSessionLoginCancelled = 5,
    // The open session's profile could not be read: the client logged out.
    kSocialSessionLost = 6,
    kSocialSessionExpired = 7,
};

class ISocialSessionListener {
public:
    virtual ~ISocialSessionListener() = default;
    virtual void OnSocialSessionStateChanged(int32_t state) = 0;
};

// The social network's client: the one interface both the player data code
// and the connected-data manager use. The manager's sync code once had its own
// narrower "social session" interface for the same object; it was folded into
// this one, under the name the driver's owner gives it, so a platform shell
// implements the client once.
class IFacebookDriver {
public:
    virtual ~IFacebookDriver() = default;
    virtual void Initialize(const std::string& appId) = 0;
    // The profile fields asked for at login ("id,name,picture").
    virtual void SetFieldList(const std::string& fields) = 0;
    virtual bool IsLimitedLogin() const = 0;
    // The nonce of a limited login; kept by the caller with the keychain items.
    virtual std::string GetLimitedLoginNonce() const = 0;
    virtual void SetLimitedLoginNonce(const std::string& nonce) = 0;
    // Starts a login; the outcome arrives as a state change (open or failed).
    virtual void OpenSession() = 0;
    virtual void CloseSession() = 0;
    virtual int32_t GetSessionState() const = 0;
    // Empty unless the session is open.
    virtual std::string GetUserId() const = 0;
    virtual std::string GetAccessToken() const = 0;
    // Not owned; nullptr removes it.
    virtual void SetSessionStateListener(ISocialSessionListener* listener) = 0;
};

enum class AppleCredentialState : int32_t {
    Revoked = 0,
    Authorized = 1,
    NotFound = 2,
    Transferred = 3,
};

class IAppleSignInListener {
public:
    virtual ~IAppleSignInListener() = default;
    // The sheet finished: a user id when the player signed in, empty when not.
    virtual void OnAppleAuthorization(const std::string& appleUserId) = 0;
    virtual void OnAppleCredentialState(const std::string& appleUserId, AppleCredentialState state) = 0;
};

class IAppleSignInDriver {
public:
    virtual ~IAppleSignInDriver() = default;
    virtual bool IsAvailable() const = 0;
    // Shows the sign-in sheet; the answer goes to the listener.
    virtual void RequestAuthorization(IAppleSignInListener& listener) = 0;
    // Asks whether a stored Apple user id may still be used.
    virtual void CheckCredentialState(const std::string& appleUserId, IAppleSignInListener& listener) = 0;
};

// Local (on-device) notifications.
class ILocalNotificationManager {
public:
    virtual ~ILocalNotificationManager() = default;
    virtual bool AreNotificationsEnabled() const = 0;
    // One record: "userInfo", "alertTitle", "alertBody", "useLocalTime",
    // "offsetDaysOnLocalTime" or "fireDate", "repeatInterval", ...
    virtual void ScheduleLocalNotification(const StructuredData& record) = 0;
    virtual void CancelAllLocalNotifications() = 0;
    // When set the push component registers in its disabled form.
    virtual void EnablePush(bool disabledForm) = 0;
};

}  // namespace Tavo
