// The sequences the manager builds: their names, flags, children and order,
// and when it builds none.

#include "tests/game/data/sync/ManagerFixture.h"

namespace SyncTest {

using Tavo::EAppleSignInState;
using Tavo::ELoginState;
using Tavo::SyncTask;
namespace Msg = Tavo::SyncMessage;

// Adds nothing to the fixture. Every test gets its own manager and doubles, so state carries over
// only between the cases of a table within one test.
class SequencesTest : public ManagerTest {};

TEST_F(SequencesTest, LaunchAndConfigurationSequencesHoldTheirChildrenInOrder)
{
    host.corvaneId = "cv-1";
    host.secondaryId = "old-2";
    host.upgradeState = 2;
    host.consentReady = false;
    manager->StartInitSyncSequence();
    manager->StartDefaultLaunchSequence();
    manager->StartRelaunchSequence();
    EXPECT_EQ(Root(), (std::vector<std::string>{
                          "INIT_SYNC_SEQ(B-)[VXUpgradeCorvane(--) CoppaAgeComplianceTask(B-)]",
                          "DEFAULT_LAUNCH(--)[CoppaAgeComplianceTask(B-) VXUpgradeCorvane(BM) "
                          "VXGetClientConfigTask(B-) VXSendUserReportTask(B-)]",
                          "RE_LAUNCH(B-)[GetMessageCenterConfig(--)]",
                      }));
    // Tasks are listed in the order they were created, so the front one belongs to the initial
    // sync and not to the launch sequence, which has an upgrade of its own.
    LabelTask* upgrade = factory.made.front();
    // The secondary id comes before the current one.
    EXPECT_EQ(upgrade->mArgs.mTexts, (std::vector<std::string>{"old-2", "cv-1"}));
    EXPECT_EQ(manager->GetNextRelaunchTime(), host.now + 1800);
}

// A new install's configuration goes beside the login (after the age compliance its minors'
// fields come from); once the login confirms the id it named, the launch's report follows its
// reply, a failed one's too (as it follows a launch's own failed configuration), and nothing asks
// for it again. Another id from the login has it asked for again, the report after it.
TEST_F(SequencesTest, ANewInstallsConfigurationGoesBesideTheLoginAndTheLaunchReportFollowsIt)
{
    // The cases vary the order of the two answers, the outcome of the configuration and the id the
    // login leaves. Only the changed id leads to a second fetch: the configuration was asked for
    // as cv-1, so under cv-7 it is fetched again ahead of the report.
    struct Case {
        const char* name;
        bool configFirst;        // the configuration's reply comes before the login's answer
        bool configFails;
        const char* confirmedId;  // the id the login's answer leaves
        std::vector<std::string> launch;  // the launch sequences once both are in
    } cases[] = {
        {"configuration first", true, false, "cv-1", {"DEFAULT_LAUNCH(--)[VXSendUserReportTask(B-)]"}},
        {"login first", false, false, "cv-1", {"DEFAULT_LAUNCH(--)[VXSendUserReportTask(B-)]"}},
        {"another id", true, false, "cv-7",
         {"DEFAULT_LAUNCH(--)[CoppaAgeComplianceTask(B-) VXGetClientConfigTask(B-) VXSendUserReportTask(B-)]"}},
        {"failed, then the login", true, true, "cv-1", {"DEFAULT_LAUNCH(--)[VXSendUserReportTask(B-)]"}},
        {"the login, then failed", false, true, "cv-1", {"DEFAULT_LAUNCH(--)[VXSendUserReportTask(B-)]"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearRoot();
        // The login answer of the previous case left the upgrade state at 1 and possibly another
        // id, so both are put back before the initial sync is built.
        host.upgradeState = 0;
        host.corvaneId = "cv-1";
        host.consentReady = false;
        manager->StartInitSyncSequence();
        ASSERT_EQ(Root(), (std::vector<std::string>{"INIT_SYNC_SEQ(B-)[VXUpgradeCorvane(--) CoppaAgeComplianceTask(B-) "
                                                    "VXGetClientConfigTask(B-)]"}));
        // The reply is played as a message only. The placeholder task itself never ends, so the
        // initial sync sequence stays in the root for the whole case.
        const auto configReply = [&] { dispatcher.Send(c.configFails ? Msg::kConfigFailed : Msg::kConfigReceived); };
        // The host must hold the new state and id before the launch sequence is started, because
        // that call decides from them whether the configuration already asked for still fits.
        const auto loginAnswer = [&] {
            host.upgradeState = 1;
            host.corvaneId = c.confirmedId;
            manager->StartDefaultLaunchSequence();
        };
        if (c.configFirst) {
            configReply();
            loginAnswer();
        } else {
            loginAnswer();
            // The one entry is the initial sync. With the reply outstanding, the launch call has
            // added no sequence at all, not even an empty one.
            EXPECT_EQ(Root().size(), 1u) << "the report went before the configuration's reply";
            configReply();
        }
        std::vector<std::string> launch;
        // Picks the sequences whose text starts with the launch name; the initial sync is still in
        // the root and would otherwise break the comparison.
        for (const std::string& sequence : Root())
            if (sequence.rfind("DEFAULT_LAUNCH", 0) == 0)
                launch.push_back(sequence);
        EXPECT_EQ(launch, c.launch);
    }
}

TEST_F(SequencesTest, NotificationSetupStartsTheInitialSyncUntilTheManagerGoes)
{
    host.upgradeState = 1;
    host.corvaneId = "cv-1";
    // The manager installed this handler when the fixture created it. The check is an ASSERT
    // because the next line calls the handler.
    ASSERT_TRUE(host.notificationSetupHandler);
    host.notificationSetupHandler();
    ASSERT_EQ(Root().size(), 1u);
    EXPECT_EQ(Root()[0].rfind("INIT_SYNC_SEQ", 0), 0u) << Root()[0];
    // Destroying the manager has to take the handler back from the host, which outlives it; a
    // later notification setup would otherwise call into a destroyed object.
    manager.reset();
    EXPECT_FALSE(host.notificationSetupHandler) << "a gone manager is not called";
}

TEST_F(SequencesTest, InitSyncWithoutIdentityClearsTheSecondaryIdAndQueuesNothing)
{
    host.secondaryId = "old";
    manager->StartInitSyncSequence();
    EXPECT_TRUE(Root().empty());
    // One entry in the list means that the secondary id was set exactly once, although no sequence
    // was built.
    EXPECT_EQ(host.secondaryIdsSet, (std::vector<std::string>{""}));
}

TEST_F(SequencesTest, AnonymousPlayerBeforeAnyUpgradeFetchesNothingButMovesTheRelaunch)
{
    host.upgradeState = 0;
    host.corvaneId = "cv-9";
    manager->StartIndependentFetchConfig(true, true, nullptr, true, true);
    EXPECT_TRUE(Root().empty());
    // The relaunch time moves even though the fetch was turned down.
    EXPECT_EQ(manager->GetNextRelaunchTime(), host.now + 1800);
    // The launch sequence is still appended, empty.
    manager->StartDefaultLaunchSequence();
    EXPECT_EQ(Root(), (std::vector<std::string>{"DEFAULT_LAUNCH(--)[]"}));
}

// An Apple link puts its validation between the authorization and the report. With the profile
// choice still open as well, the sequence ends after the validation, so no report, leaderboard or
// configuration is requested before the player has chosen.
TEST_F(SequencesTest, LoginSequenceDependsOnAppleLinkAndOpenProfileChoice)
{
    struct Case {
        bool apple;
        bool choicePending;
        std::string expected;
    } cases[] = {
        {false, false,
         "FB_LOGIN(BM)[FBAuthorizeTask(BM) VXSendDefaultUserReportTask(BM) VXGetLeaderboardTask(BM) "
         "VXGetClientConfigTask(BM)]"},
        {true, false,
         "FB_LOGIN(BM)[FBAuthorizeTask(BM) VXValidateAppleSignIn(BM) VXSendDefaultUserReportTask(BM) "
         "VXGetLeaderboardTask(BM) VXGetClientConfigTask(BM)]"},
        {true, true, "FB_LOGIN(BM)[FBAuthorizeTask(BM) VXValidateAppleSignIn(BM)]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        ClearRoot();
        // ClearRoot empties the root without telling the manager, whose login would still be
        // pending from the previous case, and a pending login refuses a new one. Cancelling brings
        // the state back.
        manager->CancelTasks(false, true, true);
        player.live.counters.mHasAppleSignedIn = c.apple;
        player.live.appleUserId = "apl-1";
        manager->SetProfileChoicePending(c.choicePending);
        player.currentUser = "u-1";
        manager->StartLoginSequence();
        EXPECT_EQ(Root(), std::vector<std::string>{c.expected});
        EXPECT_EQ(manager->GetLoginState(), ELoginState::LOGIN_PENDING);
        // The value is filed under the task's debug name, and its text differs from the sequence's
        // own name, FB_LOGIN.
        EXPECT_EQ(host.crashValues["FBAuthorizeTask"], "LOGIN_SEQ");
    }
}

// The three refusals are tried in turn on one manager. A refused login must leave the state at
// LOGGED_OUT, or the last part could not start one.
TEST_F(SequencesTest, LoginIsRefusedWhilePendingBlockedOrOffline)
{
    host.ageRestricted = true;
    manager->StartLoginSequence();
    host.ageRestricted = false;
    host.network = false;
    manager->StartLoginSequence();
    EXPECT_TRUE(Root().empty());
    EXPECT_EQ(manager->GetLoginState(), ELoginState::LOGGED_OUT);
    // Two refusals but one message: the age restriction is turned down without the network text.
    EXPECT_EQ(host.noNetworkMessages,
              (std::vector<std::string>{"Please connect to a network in order to log in to Facebook."}));
    host.network = true;
    manager->StartLoginSequence();
    // The first login is still pending, so the second call adds nothing and the root keeps one
    // sequence.
    manager->StartLoginSequence();
    EXPECT_EQ(Root().size(), 1u);
}

TEST_F(SequencesTest, AppleSignInFromResumeSkipsTheAgeCheckAndReportsTheUser)
{
    player.currentUser = "u-1";
    host.ageRestricted = true;
    manager->StartAppleSignInSequence("apl-1");
    // The control for the second half: with the same restriction and no resume under way, the
    // sign-in is refused.
    EXPECT_TRUE(Root().empty());

    player.live.counters.mHasAppleSignedIn = true;
    manager->ResumeSession();  // no social token and no nonce: the Apple resume
    ASSERT_EQ(manager->GetAppleSignInState(), EAppleSignInState::RESUME_PENDING);
    manager->ResumeSession();  // already resuming: nothing more
    // Removes the resume's sequence but leaves its state at RESUME_PENDING, which is what lets the
    // next sign-in through while the age restriction is still set.
    ClearRoot();
    manager->StartAppleSignInSequence("apl-1");
    EXPECT_EQ(Root(), (std::vector<std::string>{"APPLE_SIGNIN(BM)[VXValidateAppleSignIn(BM) "
                                                "VXGetClientConfigTask(BM) VXSendDefaultUserReportTask(B-)]"}));
    EXPECT_EQ(factory.Last(SyncTask::ValidateAppleSignIn)->mArgs.mArgument, 1);
    EXPECT_EQ(player.live.appleUserId, "apl-1");
    // The sign-in replaces the pending resume state.
    EXPECT_EQ(manager->GetAppleSignInState(), EAppleSignInState::SIGNIN_PENDING);
}

// The first call leaves the resume pending, so the second finds it under way and the root holds a
// single sequence.
TEST_F(SequencesTest, AppleResumeIsBuiltOnceForAnAppleOnlyPlayer)
{
    player.live.counters.mHasAppleSignedIn = true;
    manager->ResumeSession();
    manager->ResumeSession();
    EXPECT_EQ(Root(), (std::vector<std::string>{"APPLE_RESUME(BM)[AppleSignInAuthorizeTask(BM)]"}));
    EXPECT_EQ(factory.Last(SyncTask::AppleAuthorize)->mArgs.mArgument, 1);
}

TEST_F(SequencesTest, TrackingDeniedWithATokenAndNoNonceResumesNothing)
{
    session->token = "tok";
    host.trackingStatus = "ATTrackingManagerAuthorizationStatusDenied";
    manager->ResumeSession();
    // A resume can also begin in a later update, as it does with a restored nonce, so one update
    // is run before checking that nothing started.
    manager->Update();
    EXPECT_EQ(manager->GetLoginState(), ELoginState::LOGGED_OUT);
    EXPECT_EQ(factory.Last(SyncTask::SocialAuthorize), nullptr);
}

// Giving the nonce to the session and resuming are separate steps: ResumeSession does the first,
// and an Update does the second once the wait is over. The updates in between return without
// creating the authorization task.
TEST_F(SequencesTest, RestoredNonceResumeWaitsWithoutBlockingTheLoop)
{
    host.keychain["FBLimitedAuthToken"] = "nonce-5";
    host.trackingStatus = "ATTrackingManagerAuthorizationStatusDenied";
    host.gameState = Tavo::SyncGameState::kRound;  // keeps the periodic launch out of the way
    manager->ResumeSession();
    EXPECT_EQ(session->noncesGiven, (std::vector<std::string>{"nonce-5"}));
    manager->Update();
    EXPECT_EQ(factory.Last(SyncTask::SocialAuthorize), nullptr) << "resumed before the nonce settled";
    // One microsecond short of the wait. The next step brings it to exactly 500000, where the
    // resume starts, so the limit itself counts as elapsed.
    host.micros += 499999;
    manager->Update();
    EXPECT_EQ(factory.Last(SyncTask::SocialAuthorize), nullptr);
    host.micros += 1;
    manager->Update();
    // An ASSERT, since the following line dereferences the task.
    ASSERT_NE(factory.Last(SyncTask::SocialAuthorize), nullptr);
    EXPECT_EQ(factory.Last(SyncTask::SocialAuthorize)->mArgs.mArgument, 1);
    EXPECT_EQ(manager->GetLoginState(), ELoginState::RESUME_PENDING);
    EXPECT_TRUE(host.registry.empty()) << "the nonce is never kept in plain preferences";
}

TEST_F(SequencesTest, SocialResumeChecksTheAppleCredentialFirst)
{
    session->token = "tok";
    player.currentUser = "u-1";
    player.live.counters.mHasAppleSignedIn = true;
    manager->ResumeSession();
    // The report appears twice, before and after the configuration, and the second one is not
    // modal. The leaderboard neither blocks nor is modal, so the resume does not wait for it.
    EXPECT_EQ(Root(), (std::vector<std::string>{
                          "FB_RESUME(BM)[AppleSignInAuthorizeTask(BM) FBAuthorizeTask(BM) "
                          "VXSendDefaultUserReportTask(BM) VXGetLeaderboardTask(--) VXGetClientConfigTask(BM) "
                          "VXSendDefaultUserReportTask(B-)]"}));
    // A resume and a login are separate pending states; this sequence must set only the first.
    EXPECT_TRUE(manager->IsResumePending());
    EXPECT_FALSE(manager->IsLoginPending());
}

TEST_F(SequencesTest, ProfileSyncLinkAndRefreshSequences)
{
    player.currentUser = "u-1";
    manager->ShowProfileChoicePopup("T", "M", "p-1", {"cur-2", "con-3"}, "");
    manager->OnProfileChoice("Profile2");
    // The second text is the chosen profile, and the last two are both candidates in a fixed
    // order, con-3 before cur-2. Profile2 therefore gives con-3 in second place, and Profile1
    // below gives cur-2 with the rest unchanged.
    EXPECT_EQ(factory.Last(SyncTask::SyncProfiles)->mArgs.mTexts,
              (std::vector<std::string>{"p-1", "con-3", "con-3", "cur-2"}));
    manager->OnProfileChoice("Profile1");
    EXPECT_EQ(factory.Last(SyncTask::SyncProfiles)->mArgs.mTexts,
              (std::vector<std::string>{"p-1", "cur-2", "con-3", "cur-2"}));
    ClearRoot();
    // A link while an Apple sign-in is pending carries no report and no leaderboard.
    manager->OnProfileChoice("Overwrite");
    EXPECT_EQ(Root(), (std::vector<std::string>{
                          "CREATE_FB_APPLE_LINK(BM)[VXCreateAppleLink(BM) VXGetClientConfigTask(BM)]"}));
    ClearRoot();
    // With the user's configuration present, flushing sends the report; without it the
    // configuration would be fetched first, as the next test shows.
    manager->mHasUserConfig = true;
    manager->StartRefreshSequence();
    // The second refresh adds neither another flush nor another refresh sequence.
    manager->StartRefreshSequence();
    EXPECT_EQ(Root(), (std::vector<std::string>{"FlushPendingUserReports(B-)[VXSendUserReportTask(BM)]",
                                                "REFRESH(BM)[VXGetLeaderboardTask(--)]"}));
    EXPECT_EQ(host.refreshCooldown, 30000);
}

// Both calls flush into the same parent. The first adds the configuration fetch with a report
// behind it, and the second finds the fetch already asked for and adds nothing.
TEST_F(SequencesTest, FlushWithoutUserConfigFetchesTheConfigurationOnce)
{
    player.currentUser = "u-1";
    auto parent = std::make_unique<Tavo::ConnectedDataTaskSequence>("P");
    manager->FlushPendingUserReports(false, parent.get());
    manager->FlushPendingUserReports(false, parent.get());
    EXPECT_EQ(DescribeSyncTask(*parent),
              "P(--)[VXGetClientConfigTask(BM) VXSendDefaultUserReportTask(B-)]");
    // This parent was never put in the manager's root, so the test ends its unfinished tasks
    // itself.
    parent->Abort(Tavo::TASK_CANCELLED);
}

TEST_F(SequencesTest, FeatureOperationsWrapTheirTaskAsSpecified)
{
    player.loggedIn = true;
    manager->mHasUserConfig = true;
    // Each start is stored as a callable so that it runs after the root has been cleared, not
    // while the table is being built. The expected list is the whole root, so a separate flush
    // sequence has to be listed too: the scrapbook fetch queues one ahead of itself, while
    // unlocking a boost carries the report inside its own sequence.
    struct Case {
        std::function<void()> start;
        std::vector<std::string> expected;
    } cases[] = {
        {[&] { manager->StartFetchScrapbookSequence({}, nullptr, ""); },
         {"FlushPendingUserReports(B-)[VXSendUserReportTask(B-)]", "FETCH_SCRAPBOOK(BM)[VXGetScrapbooksTask(B-)]"}},
        {[&] { manager->StartFetchReplaySequence("r", "t", false, nullptr, ""); },
         {"FETCH_REPLAY(B-)[VXGetReplayDataTask(B-)]"}},
        {[&] { manager->StartUnlockBoostSequence("b", true); },
         {"UNLOCK_BOOST(BM)[VXSendUserReportTask(B-) VXManageBoostTask(B-)]"}},
        {[&] { manager->ResetHighScore(); }, {"ResetBoosts(--)[VXResetHighScoreTask(--)]"}},
        {[&] { manager->StartOfferwallRewardSequence(); },
         {"GET_OFFERWALL_REWARD(--)[VXGetOfferwallReward(--)]"}},
        {[&] { manager->TrackDailySpinAdReward(""); }, {}},
        {[&] { manager->TrackFreeCoinsAdReward(); }, {"VXTrackAdRewardTask(B-)[VXTrackAdRewardTask(B-)]"}},
        {[&] { manager->StartRareGemShare({"a"}); }, {"VXRareGemShare(--)[VXRareGemShareTask(--)]"}},
        {[&] { manager->FetchCharacterConfig(true, true, nullptr); },
         {"FetchCharacterConfig(B-)[VXGetCharacterConfig(BM)]"}},
        {[&] { manager->StartUpdateLegalTrackersSequence(3, nullptr); },
         {"UPDATE_LEGAL_TRACKERS(B-)[VXUpdateLegalTrackers(BM)]"}},
    };
    for (const Case& c : cases) {
        ClearRoot();
        c.start();
        EXPECT_EQ(Root(), c.expected);
    }
    // The call passed only "b" and true; the second text is added by the manager.
    EXPECT_EQ(factory.Last(SyncTask::ManageBoost)->mArgs.mTexts, (std::vector<std::string>{"b", "skill"}));
    // The message log is not cleared between cases, so this counts the whole table: only the gem
    // share case announces itself, and it does so once.
    EXPECT_EQ(messages.Count(Tavo::SyncMessage::kRareGemShareQueued), 1);
}

// With a parent given, each fetch becomes a direct child of it, without the wrapping sequence that
// the root gets. The flag passed to the boost fetch shows up as modal, not as blocking.
TEST_F(SequencesTest, FeatureFetchesWithAParentNeverTouchTheRoot)
{
    auto parent = std::make_unique<Tavo::ConnectedDataTaskSequence>("P");
    manager->FetchBoostConfig(true, parent.get());
    manager->FetchLocalNotifications(false, parent.get());
    manager->FetchFinisherConfig(false, parent.get());
    manager->FetchCharacterConfig(false, false, parent.get());
    EXPECT_TRUE(Root().empty());
    EXPECT_EQ(DescribeSyncTask(*parent), "P(--)[VXGetBoostConfig(-M) VXGetLocalNotificationTask(--) "
                                         "VXGetFinisherConfig(--) VXGetCharacterConfig(--)]");
    parent->Abort(Tavo::TASK_CANCELLED);
}

TEST_F(SequencesTest, NothingIsAppendedBeforeSyncingIsEnabledAndTheDroppedWorkEnds)
{
    // Takes back what the fixture's set-up enabled. The player is logged in, so the missing login
    // cannot be the reason that nothing is queued.
    manager->SetSyncEnabled(false);
    player.loggedIn = true;
    struct Listener : Tavo::ITaskListener {
        std::vector<std::string> cancelled;
        void OnTaskCancelled(const std::string& name) override { cancelled.push_back(name); }
    } listener;
    manager->StartFetchReplaySequence("r", "t", true, &listener, "FetchReplay");
    manager->StartRefreshSequence();
    manager->RegisterPoke(nullptr);
    EXPECT_TRUE(Root().empty());
    // Work that is dropped must still be reported to its listener, under the name given with the
    // request, or a caller would wait for an answer that never comes.
    EXPECT_EQ(listener.cancelled, (std::vector<std::string>{"FetchReplay"}));
}

TEST_F(SequencesTest, UnavailableTasksAreLeftOut)
{
    // The factory now returns null for this kind, and the builder has to skip the child instead of
    // adding a null task.
    factory.unavailable = {SyncTask::Leaderboard};
    manager->StartRefreshSequence();
    manager->StartInviteFriendsPostSequence();
    EXPECT_EQ(Root().back(), "FI_POST(BM)[FBInviteFriendsShareFeedTask(B-)]");
    // The refresh loses its only child but is still appended, empty. Counting from the end keeps
    // the check independent of any sequence queued before the refresh.
    EXPECT_EQ(Root()[Root().size() - 2], "REFRESH(BM)[]");
}

} // namespace SyncTest
