/*
 * Connects the login and invite tasks to the application through a set of hooks. A task calls the
 * host, which passes the request to a hook and reads the session state afresh from another,
 * keeping no copy of it. Answers return by two paths: a session change enters through
 * OnSessionStateChanged and goes out to the registered listeners, while a request dialog's answer
 * comes through the callback given with the request and goes to that dialog's one listener. The
 * host itself remembers just the listeners and whether a dialog is open.
 */
#include "app/program/accounts/ProgramSocialLogin.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "game/ads/tracking/CustomTracking.h"
#include "game/net/MetricsManager.h"
#include "game/net/requests/SocialLoginTasks.h"

namespace Tavo {

namespace {

constexpr const char* kReadPermissions = "public_profile,user_friends,email";

}  // namespace

// Listeners are held as plain pointers and not owned, so one must be taken off before it is
// destroyed.
class ProgramSocialLogin::Host final : public ISocialLoginHost {
public:
    explicit Host(Hooks hooks) : mHooks(std::move(hooks)) {}

    void Changed(int32_t state)
    {
        // A listener may leave while it hears the change (a task that ends): each is checked again.
        const std::vector<IFBSessionStateChangeListener*> listeners = mListeners;
        // The loop walks a copy because a removal would invalidate iterators into mListeners. If A
        // and B are registered and A removes B while hearing the change, the search no longer
        // finds B and skips it without touching the object. A listener added during the round is
        // not in the copy and first hears the next change.
        for (IFBSessionStateChangeListener* listener : listeners)
            if (std::find(mListeners.begin(), mListeners.end(), listener) != mListeners.end())
                listener->OnFBSessionStateChange(static_cast<SocialLoginState>(state));
    }

    void AddSessionStateListener(IFBSessionStateChangeListener* listener) override
    {
        // A second registration is ignored, so a listener hears a change once and one removal is
        // enough.
        if (listener && std::find(mListeners.begin(), mListeners.end(), listener) == mListeners.end())
            mListeners.push_back(listener);
    }
    void RemoveSessionStateListener(IFBSessionStateChangeListener* listener) override
    {
        mListeners.erase(std::remove(mListeners.begin(), mListeners.end(), listener), mListeners.end());
    }
    std::string GetReadPermissions() const override
    {
        return mHooks.readPermissions.CallOr(std::string(kReadPermissions));
    }
    // The stand-in knows no limited login: app tracking plays no part in it.
    bool IsTrackingDenied() const override { return false; }
    void SetLoginTracking(bool limited) override { (void)limited; }
    bool OpenSession(const std::string& permissions, bool allowLoginUI) override
    {
        (void)allowLoginUI;
        // The hook returns nothing, so the result is read from the session state afterwards. False
        // can also mean that the answer is still to come; it then arrives through Changed.
        mHooks.openSession(permissions);
        // An answer already given is taken at once.
        return IsSessionOpen();
    }
    bool IsSessionOpen() const override { return GetSessionState() == SocialLoginState::Open; }
    bool IsSessionClosed() const override
    {
        // Read once so that both comparisons judge the same value. Opening counts as closed here,
        // and a state other than Open, Closed or Opening makes both this and IsSessionOpen false.
        const SocialLoginState state = GetSessionState();
        return state == SocialLoginState::Closed || state == SocialLoginState::Opening;
    }
    SocialLoginState GetSessionState() const override
    {
        // The number is cast as it comes, so the driver's values must agree with those of
        // SocialLoginState.
        return static_cast<SocialLoginState>(mHooks.sessionState.CallOr(0));
    }
    std::string GetSocialUserId() const override { return mHooks.userId.CallOr(std::string()); }
    void SetLastLoggedInSocialId(const std::string& id) override { mHooks.setLastSocialId(id); }
    void SetupForUser(const std::string& userId, bool resuming) override { mHooks.setupForUser(userId, resuming); }
    void SendSamplingDataReport() override { mHooks.reportSamplingData(); }
    int GetAppleSignInState() const override { return mHooks.appleSignInState.CallOr(0); }
    // A login's end sends the play session's start report, which a resumed session held back.
    void SendSessionStartReport() override { mHooks.sendSessionStartReport(); }
    void PostMessage(int messageId) override
    {
        // Without a dispatcher the message is dropped.
        if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher())
            dispatcher->Post(messageId);
    }

    std::optional<std::string> FindServerMessage(const std::string& name) const override
    {
        return mHooks.serverMessage.CallOr(std::nullopt, name);
    }
    // One dialog at a time; its answer reaches the listener unless the listener went first.
    bool SendGameRequest(const std::string& requestKind, const StructuredData& data,
                         IFBDialogListener* listener) override
    {
        if (mDialogOpen)
            return false;
        // The callback holds this host's address and may outlive it, so it also carries a weak
        // pointer to test before using that address.
        std::weak_ptr<int> alive = mAlive;
        const bool shown = mHooks.sendGameRequest(
            requestKind, data.GetString("$.title", "REQUEST"), data.GetString("$.message", ""),
            data.GetString("$.recipients", ""), [this, alive, requestKind](bool sent, const std::string& detail) {
                if (!alive.expired())
                    DialogEnded(requestKind, sent, detail);
            });
        if (shown) {
            // Only a shown dialog takes the slot: one that was not shown gives no answer, and
            // nothing would clear the flag again.
            mDialogOpen = true;
            mDialogListener = listener;
        }
        return shown;
    }
    void ForgetDialogListener(IFBDialogListener* listener) override
    {
        // Only the listener is forgotten. The dialog stays open, so new requests are still refused
        // until its answer arrives.
        if (mDialogListener == listener)
            mDialogListener = nullptr;
    }
    // Every invite is counted: the report is kept whatever the sampling (the metrics still keep
    // nothing without the player's usage-sharing consent).
    void SubmitInviteReport(int actionType) override
    {
        MetricsManager* metrics = mHooks.metrics.CallOr(nullptr);
        if (metrics == nullptr || !BeginInviteReport(*metrics, kInviteReport))
            return;
        // These values go onto the report that BeginInviteReport opened, so they must come after
        // it and before SubmitReport.
        AddEntrySource(*metrics);
        metrics->AddReportInt64("ActionType", actionType);
        metrics->AddReportString("InvitedSNSUserID", "NULL");
        metrics->AddReportString("Type", "FBFriend");
        metrics->SubmitReport();
    }
    void TrackInviteSent(int32_t recipients) override
    {
        // Unlike the invite report, the event goes out without metrics too, with an empty device
        // id.
        MetricsManager* metrics = mHooks.metrics.CallOr(nullptr);
        const auto text = [](std::string value) { return std::pair<int, std::string>{kTrackingKeyText, std::move(value)}; };
        // The ten values share one key, so only their position tells them apart, and the empty
        // ones must stay. With 2 unread messages and 3 recipients, the third value is "2" and the
        // fourth "3".
        mHooks.trackCustomEvent(
            kInviteSentEvent,
            {text("Invite Friends"), text("Invite Sent"), text(std::to_string(Read(mHooks.unreadMessages))),
             text(std::to_string(recipients)), text(""), text(""), text(""),
             text(metrics ? metrics->GetDeviceId() : std::string()), text(Read(mHooks.trackedUserId)), text("")});
    }

private:
    static constexpr const char* kInviteReport = "InviteInstance";
    static constexpr int kInviteSentEvent = 3734;

    // Unset, a source reports itself and reads as empty.
    template <typename Value>
    static Value Read(const Seam<Value()>& source)
    {
        return source();
    }
    // Opens the invite's report of that type with its session, the tracked user and the device;
    // false when the metrics keep nothing now.
    bool BeginInviteReport(MetricsManager& metrics, const std::string& type) const
    {
        if (metrics.CreateUnsampledReport(type, "1.0") == nullptr)
            return false;
        metrics.AddReportString("SessionID", Read(mHooks.sessionId));
        metrics.SetSnsUserId(Read(mHooks.trackedUserId));
        metrics.AddDeviceId("DeviceID");
        return true;
    }
    // Where the player was: the application's game state, on the open report.
    void AddEntrySource(MetricsManager& metrics) const { metrics.AddReportInt64("EntrySource", Read(mHooks.gameState)); }

    void DialogEnded(const std::string& requestKind, bool sent, const std::string& detail)
    {
        // The slot is emptied before the listener is called, so the listener can send another
        // request from within its answer. Clearing it afterwards would refuse that request.
        IFBDialogListener* listener = mDialogListener;
        mDialogOpen = false;
        mDialogListener = nullptr;
        if (listener == nullptr)
            return;
        // A request sent to "12,34" gives an object with "to" set to "12,34"; a failed one carries
        // code -1, the domain "social" and the detail as its description.
        StructuredData result;
        result.BeginObject();
        if (sent) {
            result.AddString("to", detail.c_str());
        } else {
            result.AddInt64("code", -1);
            result.AddString("domain", "social");
            result.AddString("description", detail.c_str());
        }
        result.EndObject();
        if (sent)
            listener->DialogDidComplete(requestKind, result);
        else
            listener->DialogDidFail(requestKind, result);
    }

    Hooks mHooks;
    std::vector<IFBSessionStateChangeListener*> mListeners;
    // A dialog's answer after this host is gone reaches nothing.
    std::shared_ptr<int> mAlive = std::make_shared<int>(0);
    // Kept apart from the listener pointer, since a dialog can still be open after its listener
    // was forgotten.
    bool mDialogOpen = false;
    IFBDialogListener* mDialogListener = nullptr;
};

ProgramSocialLogin::ProgramSocialLogin(Hooks hooks) : mHost(std::make_unique<Host>(std::move(hooks))) {}

// Defined here because destroying the unique_ptr needs the complete Host type, which the header
// only declares.
ProgramSocialLogin::~ProgramSocialLogin() = default;

std::unique_ptr<IDataTask> ProgramSocialLogin::MakeAuthorizeTask(int32_t mode)
{
    // The mode is handed on as given, with no range check here.
    return std::make_unique<FBAuthorizeTask>(*mHost, mode);
}

std::unique_ptr<IDataTask> ProgramSocialLogin::MakeInviteTask()
{
    return std::make_unique<FBInviteFriendsShareFeedTask>(*mHost);
}

void ProgramSocialLogin::OnSessionStateChanged(int32_t state)
{
    mHost->Changed(state);
}

}  // namespace Tavo
