#pragma once

// The social-network session and friend invites as tasks of the task
// sequences. Neither task talks to the game server: they drive the platform's
// social driver and end when it reports back.
//
// The invite ends even when the driver cannot show its dialog (no token):
// that refusal counts as a failed dialog, so the blocking invite sequence
// never holds the task tree.

#include <cstdint>
#include <optional>
#include <string>

#include "TavoAppFramework/reflection/data/StructuredData.h"
#include "game/net/DataTask.h"

namespace Tavo {

// The social driver's session states, as the login tasks read them.
enum class SocialLoginState : int32_t {
    Closed = 0,
    Opening = 1,  // a token exists, the user data is being fetched
    Open = 2,
    LoginFailed = 3,
    RefusedBySettings = 4,
    CancelledByPlayer = 5,
    UserDataFailed = 6,
    TokenExpired = 7,
};

class IFBSessionStateChangeListener {
public:
    virtual ~IFBSessionStateChangeListener() = default;
    virtual void OnFBSessionStateChange(SocialLoginState state) = 0;
};

class IFBDialogListener {
public:
    virtual ~IFBDialogListener() = default;
    virtual void DialogDidComplete(const std::string& requestKind, const StructuredData& result) = 0;
    virtual void DialogWasCanceled(const std::string& requestKind) = 0;
    virtual void DialogDidFail(const std::string& requestKind, const StructuredData& error) = 0;
};

// The connected-data manager, the social driver and the metrics side.
class ISocialLoginHost {
public:
    static constexpr int kMessageLoginSucceeded = 41;
    static constexpr int kMessageLoginFailed = 43;
    static constexpr int kAppleStateResuming = 3;

    virtual ~ISocialLoginHost() = default;
    // The manager forwards every state the driver reports to its listeners.
    virtual void AddSessionStateListener(IFBSessionStateChangeListener* listener) = 0;
    virtual void RemoveSessionStateListener(IFBSessionStateChangeListener* listener) = 0;
    virtual std::string GetReadPermissions() const = 0;
    // App tracking was denied: the login is a limited one.
    virtual bool IsTrackingDenied() const = 0;
    virtual void SetLoginTracking(bool limited) = 0;
    // True when the driver reused a valid token.
    virtual bool OpenSession(const std::string& permissions, bool allowLoginUI) = 0;
    virtual bool IsSessionOpen() const = 0;
    virtual bool IsSessionClosed() const = 0;
    virtual SocialLoginState GetSessionState() const = 0;
    virtual std::string GetSocialUserId() const = 0;
    // The common data's "LastLoggeinFBID".
    virtual void SetLastLoggedInSocialId(const std::string& id) = 0;
    virtual void SetupForUser(const std::string& userId, bool resuming) = 0;
    virtual void SendSamplingDataReport() = 0;
    virtual int GetAppleSignInState() const = 0;
    virtual void SendSessionStartReport() = 0;
    virtual void PostMessage(int messageId) = 0;

    // ---- invites ------------------------------------------------------------------
    // The server message of that name, if any.
    virtual std::optional<std::string> FindServerMessage(const std::string& name) const = 0;
    // False when the driver cannot show the dialog (then it calls no listener operation).
    virtual bool SendGameRequest(const std::string& requestKind, const StructuredData& data,
                                 IFBDialogListener* listener) = 0;
    // The listener is going: a dialog still open must not call it any more.
    virtual void ForgetDialogListener(IFBDialogListener* listener) { (void)listener; }
    // The "InviteInstance" report: action 3 sent, 0 cancelled.
    virtual void SubmitInviteReport(int actionType) = 0;
    virtual void TrackInviteSent(int32_t recipients) = 0;
};

class FBAuthorizeTask : public ConnectedDataTask, public IFBSessionStateChangeListener {
public:
    enum Mode : int32_t { Interactive = 0, Resume = 1 };

    FBAuthorizeTask(ISocialLoginHost& host, int32_t resumeMode);
    ~FBAuthorizeTask() override;

    void Send() override;
    void OnFBSessionStateChange(SocialLoginState state) override;

private:
    void Unregister();

    ISocialLoginHost& mHost;
    int32_t mResumeMode;
    bool mRegistered = false;
};

class FBInviteFriendsShareFeedTask : public ConnectedDataTask, public IFBDialogListener {
public:
    static constexpr const char* kDefaultInvite =
        "Come play Vantrelle Krusp with me! It'd be a lot more fun if you were playing, so come see if you can top my "
        "high score! New players receive free bonus Coins!";

    explicit FBInviteFriendsShareFeedTask(ISocialLoginHost& host);
    ~FBInviteFriendsShareFeedTask() override;

    void Send() override;
    void DialogDidComplete(const std::string& requestKind, const StructuredData& result) override;
    void DialogWasCanceled(const std::string& requestKind) override;
    void DialogDidFail(const std::string& requestKind, const StructuredData& error) override;

private:
    ISocialLoginHost& mHost;
};

} // namespace Tavo
