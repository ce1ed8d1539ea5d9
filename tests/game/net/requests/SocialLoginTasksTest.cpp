/*
 * Drives the Facebook login and friend-invite tasks against a scripted social host, with no
 * network involved. Each test puts a task in the running state, calls Send, then plays the
 * driver's part: Report moves the session state and tells the registered listeners, or the test
 * calls the dialog listener that the task handed over. The host writes its calls into one log, so
 * comparing that log checks the order of side effects as well as their presence. Final task status
 * and the crash value stored in the fake environment complete each check.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/net/requests/SocialLoginTasks.h"
#include "tests/game/net/NetTestSupport.h"

namespace {

using Tavo::SocialLoginState;
using Tavo::StructuredData;

// A social driver whose session state the test sets.
class ScriptedSocialHost : public Tavo::ISocialLoginHost {
public:
    SocialLoginState state = SocialLoginState::Closed;
    bool reuseToken = false;
    bool trackingDenied = false;
    bool canShowDialog = true;
    int appleState = 0;
    std::optional<std::string> inviteText;
    // Holds the pointers the tasks register, without owning them. A task has to take itself out
    // before it dies, which the "unregistered" log entry shows.
    std::vector<Tavo::IFBSessionStateChangeListener*> listeners;
    Tavo::IFBDialogListener* dialogListener = nullptr;
    std::string sentMessage;
    std::vector<std::string> log;

    void AddSessionStateListener(Tavo::IFBSessionStateChangeListener* l) override { listeners.push_back(l); }
    void RemoveSessionStateListener(Tavo::IFBSessionStateChangeListener* l) override
    {
        // Removes every entry equal to l, so a listener added twice would vanish in one call. The
        // log entry is written even when nothing matched.
        std::erase(listeners, l);
        log.push_back("unregistered");
    }
    std::string GetReadPermissions() const override { return "public_profile,user_friends"; }
    bool IsTrackingDenied() const override { return trackingDenied; }
    void SetLoginTracking(bool limited) override { log.push_back(limited ? "limited" : "tracking"); }
    bool OpenSession(const std::string& permissions, bool allowLoginUI) override
    {
        log.push_back("open " + permissions + (allowLoginUI ? " ui" : ""));
        return reuseToken;
    }
    bool IsSessionOpen() const override { return state == SocialLoginState::Open; }
    bool IsSessionClosed() const override
    {
        // Opening counts as closed here, so a session on its way up is closed and not open at
        // once. Only GetSessionState tells the two apart.
        return state == SocialLoginState::Closed || state == SocialLoginState::Opening;
    }
    SocialLoginState GetSessionState() const override { return state; }
    std::string GetSocialUserId() const override { return "fb-9"; }
    void SetLastLoggedInSocialId(const std::string& id) override { log.push_back("last " + id); }
    void SetupForUser(const std::string& id, bool resuming) override
    {
        log.push_back("user " + id + (resuming ? " resuming" : ""));
    }
    void SendSamplingDataReport() override { log.push_back("sampling"); }
    int GetAppleSignInState() const override { return appleState; }
    void SendSessionStartReport() override { log.push_back("session start"); }
    void PostMessage(int id) override { log.push_back("message " + std::to_string(id)); }
    std::optional<std::string> FindServerMessage(const std::string& name) const override
    {
        // Only the name "FriendInvite" can find a text, and only when the test has set one.
        // Otherwise the task gets no server message and must use its own.
        return name == "FriendInvite" ? inviteText : std::nullopt;
    }
    bool SendGameRequest(const std::string& kind, const StructuredData& data, Tavo::IFBDialogListener* l) override
    {
        log.push_back("dialog " + kind);
        sentMessage = data.GetString("$.message", "");
        // Kept so that the test can later complete or cancel the dialog itself. It is stored even
        // when the return value says that the dialog could not be shown.
        dialogListener = l;
        return canShowDialog;
    }
    void SubmitInviteReport(int action) override { log.push_back("invite report " + std::to_string(action)); }
    void TrackInviteSent(int32_t n) override { log.push_back("invited " + std::to_string(n)); }

    // The driver reports a new state to every registered listener (from a copy, as the manager does).
    void Report(SocialLoginState next)
    {
        state = next;
        // A listener may unregister itself inside the callback, and that erases from listeners.
        // Looping over the member directly would then use invalid iterators.
        const auto copy = listeners;
        for (auto* l : copy)
            l->OnFBSessionStateChange(next);
    }
};

struct SocialLoginFixture : ::testing::Test {
    NetTest::FakeRequestEnvironment environment;
    // Takes the address of environment, so environment has to be declared first. It is then also
    // destroyed last.
    NetTest::ScopedRequestEnvironment scoped{&environment};
    ScriptedSocialHost host;
};

using SocialLoginTasksTest = SocialLoginFixture;

// With a reusable token and a session still Opening, Send must leave the task running with one
// listener registered. Only the later change to Open completes it.
TEST_F(SocialLoginTasksTest, ResumeWaitsThroughOpeningUntilTheSessionOpens)
{
    host.reuseToken = true;
    host.state = SocialLoginState::Opening;
    Tavo::FBAuthorizeTask task(host, Tavo::FBAuthorizeTask::Resume);
    // Send is called directly here and not through Update, so the test sets the running state
    // itself.
    task.SetStatus(Tavo::TASK_RUNNING);
    task.Send();
    EXPECT_EQ(task.GetStatus(), Tavo::TASK_RUNNING);
    EXPECT_EQ(host.listeners.size(), 1u);
    host.Report(SocialLoginState::Open);
    EXPECT_EQ(task.GetStatus(), Tavo::TASK_DONE);
    // Resume opens the session without " ui". The user is set up before the listener goes away,
    // and message 41 and the session start report come last.
    EXPECT_EQ(host.log, (std::vector<std::string>{"tracking", "open public_profile,user_friends", "last fb-9",
                                                  "user fb-9 resuming", "sampling", "unregistered", "message 41",
                                                  "session start"}));
    EXPECT_TRUE(host.listeners.empty());
    EXPECT_EQ(environment.crashValues["FBAuthorizeTask"], "Login SUCCESS");
}

// Each row ends an interactive login in a different failed state. All of them expect TASK_ERROR
// and message 43, while the crash text and the session start report vary. The LoginFailed row with
// Apple state 3 is the one that expects no such report.
TEST_F(SocialLoginTasksTest, FailedLoginsEndAsFailuresWithTheirReason)
{
    struct Case {
        SocialLoginState state;
        int appleState;
        const char* crash;
        bool sessionReport;
    };
    const Case cases[] = {
        {SocialLoginState::CancelledByPlayer, 0, "Login CANCELED/FAILED", true},
        {SocialLoginState::LoginFailed, 3, "Login CANCELED/FAILED", false},
        {SocialLoginState::TokenExpired, 0, "Login SessionExpired", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.state));
        // A fresh host for each row keeps its log and listeners apart from those of the rows
        // before.
        ScriptedSocialHost h;
        // Denied tracking must turn the first log entry from "tracking" into "limited", ahead of
        // the open call.
        h.trackingDenied = true;
        h.appleState = c.appleState;
        Tavo::FBAuthorizeTask task(h, Tavo::FBAuthorizeTask::Interactive);
        task.SetStatus(Tavo::TASK_RUNNING);
        task.Send();
        EXPECT_EQ(task.GetStatus(), Tavo::TASK_RUNNING);  // interactive: the state comes later
        h.Report(c.state);
        EXPECT_EQ(task.GetStatus(), Tavo::TASK_ERROR);
        std::vector<std::string> expected = {"limited", "open public_profile,user_friends ui", "unregistered",
                                             "message 43"};
        if (c.sessionReport)
            expected.push_back("session start");
        EXPECT_EQ(h.log, expected);
        EXPECT_EQ(environment.crashValues["FBAuthorizeTask"], c.crash);
    }
}

// The 3 in "invite report 3" is an action code and not a head count: it stays 3 when nobody was
// picked. The count comes from the "to" list, so "a,b,c" gives "invited 3" and an empty list gives
// "invited 0". A cancelled dialog reports action 0 and tracks no count.
TEST_F(SocialLoginTasksTest, InviteRecordsWhatThePlayerDid)
{
    struct Case {
        const char* name;
        const char* to;  // null: cancelled
        std::vector<std::string> tail;
        int32_t status;
    };
    const Case cases[] = {
        {"three friends", "a,b,c", {"invite report 3", "invited 3"}, Tavo::TASK_DONE},
        {"nobody picked", "", {"invite report 3", "invited 0"}, Tavo::TASK_DONE},
        {"cancelled", nullptr, {"invite report 0"}, Tavo::TASK_CANCELLED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedSocialHost h;
        Tavo::FBInviteFriendsShareFeedTask task(h);
        task.SetStatus(Tavo::TASK_RUNNING);
        task.Send();
        // An ASSERT because the pointer is dereferenced below.
        ASSERT_EQ(h.dialogListener, &task);
        // This host has no inviteText, so the built-in text must be sent.
        EXPECT_EQ(h.sentMessage, Tavo::FBInviteFriendsShareFeedTask::kDefaultInvite);
        if (c.to) {
            StructuredData result;
            result.BeginObject();
            result.AddString("to", c.to);
            result.EndObject();
            h.dialogListener->DialogDidComplete("invite", result);
        } else {
            h.dialogListener->DialogWasCanceled("invite");
        }
        std::vector<std::string> expected = {"dialog invite"};
        expected.insert(expected.end(), c.tail.begin(), c.tail.end());
        EXPECT_EQ(h.log, expected);
        EXPECT_EQ(task.GetStatus(), c.status);
    }
}

// When the host refuses the dialog, no listener callback follows, so Send itself has to end the
// task. The same run shows that a server text replaces the default invite.
TEST_F(SocialLoginTasksTest, InviteThatCannotBeShownEndsAtOnce)
{
    host.canShowDialog = false;
    host.inviteText = "Join me";
    Tavo::FBInviteFriendsShareFeedTask task(host);
    task.SetStatus(Tavo::TASK_RUNNING);
    task.Send();
    EXPECT_EQ(host.sentMessage, "Join me");
    EXPECT_EQ(task.GetStatus(), Tavo::TASK_ERROR);
    EXPECT_EQ(environment.crashValues["FBInviteFriendsShareFeedTask"], "DialogDidFail");
}

} // namespace
