/*
 * Lets the login tasks run against the program's own hooks instead of a social SDK. The host turns
 * each question or order of a task into a hook call, and a hook that is not set gives a neutral
 * answer or does nothing. State changes come the other way: the program calls
 * OnSessionStateChanged, and the host passes the new state to the listeners that registered with
 * it.
 */
#include "app/program/ProgramSocialLogin.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "game/net/requests/SocialLoginTasks.h"

namespace Tavo {

namespace {

constexpr const char* kReadPermissions = "public_profile,user_friends,email";

}  // namespace

class ProgramSocialLogin::Host final : public ISocialLoginHost {
public:
    explicit Host(Hooks hooks) : mHooks(std::move(hooks)) {}

    void Changed(int32_t state)
    {
        // A listener may leave while it hears the change (a task that ends): each is checked again.
        const std::vector<IFBSessionStateChangeListener*> listeners = mListeners;
        // The loop walks a copy, since a listener may add or remove others while it is called. A
        // pointer is looked up in the live list before it is used, so one removed midway is
        // skipped, even if already destroyed. One added midway first hears the next change.
        for (IFBSessionStateChangeListener* listener : listeners)
            if (std::find(mListeners.begin(), mListeners.end(), listener) != mListeners.end())
                listener->OnFBSessionStateChange(static_cast<SocialSessionState>(state));
    }

    void AddSessionStateListener(IFBSessionStateChangeListener* listener) override
    {
        // Null and repeated listeners are ignored, so each hears a change once and a single
        // removal is enough.
        if (listener && std::find(mListeners.begin(), mListeners.end(), listener) == mListeners.end())
            mListeners.push_back(listener);
    }
    void RemoveSessionStateListener(IFBSessionStateChangeListener* listener) override
    {
        mListeners.erase(std::remove(mListeners.begin(), mListeners.end(), listener), mListeners.end());
    }
    std::string GetReadPermissions() const override { return kReadPermissions; }
    // The stand-in knows no limited login: app tracking plays no part in it.
    bool IsTrackingDenied() const override { return false; }
    void SetLoginTracking(bool limited) override { (void)limited; }
    // False means only that the session is not open yet; an answer that comes later reaches the
    // listeners through Changed.
    bool OpenSession(const std::string& permissions, bool allowLoginUI) override
    {
        (void)permissions;
        (void)allowLoginUI;
        if (mHooks.openSession)
            mHooks.openSession();
        // An answer already given is taken at once.
        return IsSessionOpen();
    }
    bool IsSessionOpen() const override { return GetSessionState() == SocialSessionState::Open; }
    bool IsSessionClosed() const override
    {
        // A session still opening counts as closed here. This is not the plain opposite of
        // IsSessionOpen: a state other than Open, Closed or Opening answers false to both.
        const SocialSessionState state = GetSessionState();
        return state == SocialSessionState::Closed || state == SocialSessionState::Opening;
    }
    SocialSessionState GetSessionState() const override
    {
        // The hook's number is cast unchecked, so it must follow the numbering of
        // SocialSessionState; with no hook the state is 0.
        return static_cast<SocialSessionState>(mHooks.sessionState ? mHooks.sessionState() : 0);
    }
    std::string GetSocialUserId() const override { return mHooks.userId ? mHooks.userId() : std::string(); }
    void SetLastLoggedInSocialId(const std::string& id) override
    {
        if (mHooks.setLastSocialId)
            mHooks.setLastSocialId(id);
    }
    void SetupForUser(const std::string& userId, bool resuming) override
    {
        if (mHooks.setupForUser)
            mHooks.setupForUser(userId, resuming);
    }
    void SendSamplingDataReport() override
    {
        if (mHooks.reportSamplingData)
            mHooks.reportSamplingData();
    }
    int GetAppleSignInState() const override { return mHooks.appleSignInState ? mHooks.appleSignInState() : 0; }
    // A login's end sends the play session's start report, which a resumed session held back.
    void SendSessionStartReport() override
    {
        if (mHooks.sendSessionStartReport)
            mHooks.sendSessionStartReport();
    }
    void PostMessage(int messageId) override
    {
        // Without a dispatcher the message is dropped, not kept for later.
        if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher())
            dispatcher->Post(messageId);
    }

    // No invite task is made in this program (no game-request dialog on this system).
    std::optional<std::string> FindServerMessage(const std::string& name) const override
    {
        (void)name;
        return std::nullopt;
    }
    bool SendGameRequest(const std::string& requestKind, const StructuredData& data,
                         IFBDialogListener* listener) override
    {
        (void)requestKind;
        (void)data;
        (void)listener;
        return false;
    }
    void SubmitInviteReport(int actionType) override { (void)actionType; }
    void TrackInviteSent(int32_t recipients) override { (void)recipients; }

private:
    Hooks mHooks;
    // Not owned: a listener must remove itself before it is destroyed.
    std::vector<IFBSessionStateChangeListener*> mListeners;
};

ProgramSocialLogin::ProgramSocialLogin(Hooks hooks) : mHost(std::make_unique<Host>(std::move(hooks))) {}

// Defined here because the unique_ptr can delete Host only where the class is complete.
ProgramSocialLogin::~ProgramSocialLogin() = default;

std::unique_ptr<IDataTask> ProgramSocialLogin::MakeAuthorizeTask(int32_t mode)
{
    // The caller owns the task, but the host stays with this object, which must therefore outlive
    // the tasks it makes.
    return std::make_unique<FBAuthorizeTask>(*mHost, mode);
}

void ProgramSocialLogin::OnSessionStateChanged(int32_t state)
{
    mHost->Changed(state);
}

}  // namespace Tavo
