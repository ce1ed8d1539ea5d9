// The login and sign-in state machines, sequence outcomes, user switches,
// configuration follow-ups and the small services, on doubles.

#include "game/data/sync/ConnectedDataManager.h"
#include "game/net/NetworkServiceManager.h"
#include "game/net/UsageConsent.h"
#include "tests/game/data/sync/ManagerFixture.h"
#include "tests/game/net/NetTestSupport.h"

namespace SyncTest {

using Tavo::EAppleSignInState;
using Tavo::ELoginState;
using Tavo::SyncTask;
namespace Msg = Tavo::SyncMessage;

// Adds to the shared fixture the one setup several tests need. Most tests play a sequence's end by
// hand: they set what the sequence would have left on the doubles, then call OnTaskCompleted,
// OnTaskError or OnTaskCancelled with the sequence's name. The fixture is built anew for every
// TEST_F, but process-wide objects outlive it, so a test that touches one must put it back itself.
class StatesTest : public ManagerTest {
protected:
    // A logged-in social player "fb-7".
    void LogIn()
    {
        // Takes the resume path, not the login sequence, so no test that calls this has to account
        // for a login being started. The user, the flag and the token stand before ResumeSession
        // and the completion, which act on them.
        player.currentUser = "fb-7";
        player.loggedIn = true;
        session->token = "tok";
        manager->ResumeSession();
        manager->OnTaskCompleted("RESUME_SEQ");
        // Comes last so that a later look at Root() finds what the test itself queued and not the
        // resume's own tasks.
        ClearRoot();
    }
};

// The application's creator takes the process-wide network service when there is one.
TEST(ConnectedDataManagerCreate, TakesTheProcessWideNetworkServiceOrNone)
{
    // An instance left by an earlier test would make the first check fail, so the slate is wiped
    // first. The instance made below is destroyed again at the end, since it is shared by the
    // whole process and would be picked up by later tests.
    Tavo::NetworkServiceManager::DestroyInstance();
    EXPECT_EQ(Tavo::ConnectedDataManager::Create({})->GetNetworkService(), nullptr);
    Tavo::NetworkServiceManager& network = Tavo::NetworkServiceManager::GetInstance();
    EXPECT_EQ(Tavo::ConnectedDataManager::Create({})->GetNetworkService(), &network);
    Tavo::NetworkServiceManager::DestroyInstance();
}

TEST_F(StatesTest, LoginOutcomes)
{
    // The player starts as "u-1", yet "lastuser" is expected to read "fb-7" after the completion:
    // what is remembered is the social account's id and not the id the player had when the login
    // began.
    player.currentUser = "u-1";
    manager->StartLoginSequence();
    ClearRoot();
    // Set between the start and the completion, in place of the sequence that would have logged
    // the player in. No task really runs here.
    player.loggedIn = true;
    manager->OnTaskCompleted("LOGIN_SEQ");
    EXPECT_EQ(manager->GetLoginState(), ELoginState::LOGGED_IN);
    EXPECT_EQ(messages.Count(Msg::kSocialLoginEntered), 1);
    ASSERT_FALSE(host.popups.empty());
    EXPECT_EQ(host.popups.back().mTitle, "WELCOME!");
    EXPECT_EQ(host.popups.back().mMessage, "Start playing to unlock loads of new features! Access Stats from the "
                                           "leaderboard to see your high scores!");
    EXPECT_EQ(host.registry["lastuser"], "fb-7");
    EXPECT_TRUE(player.live.counters.mHasLoggedIn);
    EXPECT_FALSE(host.profileFlags["firsttime"]);

    // A failed login falls back to a plain configuration fetch.
    manager->CancelTasks(false, false, false);
    // CancelTasks takes the manager out of LOGGED_IN so that the failure can be played from a new
    // start. The root is then emptied so that its last entry, checked at the end, can come from
    // the failure alone.
    ClearRoot();
    player.loggedIn = false;
    player.currentUser = "u-1";
    manager->StartLoginSequence();
    ClearRoot();
    manager->OnTaskError("LOGIN_SEQ");
    EXPECT_EQ(manager->GetLoginState(), ELoginState::LOGGED_OUT);
    EXPECT_EQ(host.loginErrorKinds, (std::vector<int>{0}));
    // Root entries read as the sequence's name with its marks, then its tasks in square brackets.
    // Looking at back() asks what was queued last and leaves open what else came before it.
    EXPECT_EQ(Root().back(), "INDEPENDENT_FETCH_CONFIG(BM)[VXGetClientConfigTask(BM)]");
}

TEST_F(StatesTest, LoginCompleteOutOfTurnStillLogsIn)
{
    // No StartLoginSequence comes first: a pending login is no precondition of LoginComplete,
    // which reaches LOGGED_IN from rest as well.
    manager->LoginComplete();
    EXPECT_EQ(manager->GetLoginState(), ELoginState::LOGGED_IN);
}

TEST_F(StatesTest, TheWelcomeOfAPlayerWithEveryFeatureOpenPromisesNoMore)
{
    // Must be set before LoginComplete, which composes the text. With nothing left to unlock, the
    // opening sentence about new features falls away and the sentence about Stats stands alone,
    // under the same title.
    host.featuresToUnlock = false;
    manager->LoginComplete();
    ASSERT_FALSE(host.popups.empty());
    EXPECT_EQ(host.popups.back().mTitle, "WELCOME!");
    EXPECT_EQ(host.popups.back().mMessage, "Access Stats from the leaderboard to see your high scores!");
}

TEST_F(StatesTest, ResumeOutcomes)
{
    session->token = "tok";
    manager->ResumeSession();
    // A cancel is not an outcome for a resume: the machine stays in RESUME_PENDING, which is why
    // the same sequence can still fail below without being started again.
    manager->OnTaskCancelled("RESUME_SEQ");
    EXPECT_EQ(manager->GetLoginState(), ELoginState::RESUME_PENDING);
    // The session has to be expired before the error is played, because the dialog is expected
    // from the handling of that error. The count of one also shows that the earlier cancel raised
    // none.
    session->state = Tavo::kSocialSessionExpired;
    manager->OnTaskError("RESUME_SEQ");
    EXPECT_EQ(manager->GetLoginState(), ELoginState::LOGGED_OUT);
    EXPECT_EQ(host.sessionExpiredDialogs, 1);
}

TEST_F(StatesTest, LimitedLoginNonceGoesToTheKeychainAndIsClearedOnLogout)
{
    // The nonce is in place before LogIn because it is the login's completion that stores it. The
    // key must turn up in the keychain and not in the registry, and count() is used for the latter
    // because indexing a map would create the entry it asks about.
    session->limited = true;
    session->nonce = "n-1";
    LogIn();
    EXPECT_EQ(host.keychain["FBLimitedAuthToken"], "n-1");
    EXPECT_EQ(host.registry.count("FBLimitedAuthToken"), 0u);
    manager->CancelTasks(false, false, false);
    EXPECT_EQ(host.keychain["FBLimitedAuthToken"], "");
}

TEST_F(StatesTest, AppleSignInOutcomes)
{
    player.currentUser = "u-1";
    manager->StartAppleSignInSequence("apl-1");
    ASSERT_EQ(manager->GetAppleSignInState(), EAppleSignInState::SIGNIN_PENDING);
    // The flag stands in for the sequence's work and must precede the completion. The order of the
    // whole test matters: the cancel and the error further down are played against the signed-in
    // state reached here.
    player.appleSignedIn = true;
    manager->OnTaskCompleted("SIGNIN_SEQ");
    EXPECT_EQ(manager->GetAppleSignInState(), EAppleSignInState::SIGNED_IN);
    EXPECT_EQ(host.popups.back().mTitle, "THANK YOU!");
    EXPECT_EQ(messages.Count(Msg::kAppleSignInEntered), 1);

    // Cancelled while signed in: nothing; failing: the sign-out.
    manager->OnTaskCancelled("SIGNIN_SEQ");
    EXPECT_EQ(manager->GetAppleSignInState(), EAppleSignInState::SIGNED_IN);
    // The same sequence name gives opposite results from SIGNED_IN: the cancel before left the
    // state alone, while the error signs out, sends both the weekly reset and the sign-out
    // message, and queues a configuration fetch under the sign-out's name.
    manager->OnTaskError("SIGNIN_SEQ");
    EXPECT_EQ(manager->GetAppleSignInState(), EAppleSignInState::SIGNED_OUT);
    EXPECT_EQ(messages.Count(Msg::kWeeklyReset), 1);
    EXPECT_EQ(messages.Count(Msg::kAppleSignOutDone), 1);
    EXPECT_EQ(Root().back(), "APPLE_SIGNOUT(BM)[VXGetClientConfigTask(BM)]");
}

TEST_F(StatesTest, SilentSignInShowsNoThankYouOnlyOnce)
{
    // A player known to have signed in with Apple before, followed by a resumed session, makes the
    // first sign-in silent. The silence is spent by that one completion.
    player.live.counters.mHasAppleSignedIn = true;
    player.appleSignedIn = true;
    manager->ResumeSession();
    manager->StartAppleSignInSequence("apl-1");
    manager->OnTaskCompleted("SIGNIN_SEQ");
    EXPECT_TRUE(host.popups.empty());
    // The quiet form of the sign-out brings the machine back to rest so that the sign-in can be
    // started again. The second completion, for the same user, then shows the popup, so exactly
    // one is expected over both.
    manager->AppleSignOut(false, true);
    manager->StartAppleSignInSequence("apl-1");
    manager->OnTaskCompleted("SIGNIN_SEQ");
    ASSERT_EQ(host.popups.size(), 1u);
    EXPECT_EQ(host.popups[0].mTitle, "THANK YOU!");
}

TEST_F(StatesTest, QuietAppleSignOutOnlySendsItsMessages)
{
    player.currentUser = "apl-1";
    // Puts the game on a screen that a sign-out could be expected to leave. The empty gameStates
    // list below proves that the quiet form does not move the player off it.
    host.gameState = Tavo::SyncGameState::kBoosts;
    manager->AppleSignOut(false, true);
    EXPECT_TRUE(Root().empty());
    EXPECT_EQ(player.currentUser, "apl-1");
    EXPECT_TRUE(host.gameStates.empty());
    // Compares the whole list, so the order counts too: the weekly reset goes before the sign-out
    // message, and nothing else is sent. They arrive without DispatchPending, so they are sent at
    // once and not posted.
    EXPECT_EQ(messages.ids, (std::vector<int32_t>{Msg::kWeeklyReset, Msg::kAppleSignOutDone}));
}

TEST_F(StatesTest, LinkAndDeletionOutcomes)
{
    manager->OnTaskCompleted("FB_APPLE_LINK_SEQ");  // both machines at rest: nothing
    EXPECT_EQ(manager->GetLoginState(), ELoginState::LOGGED_OUT);
    EXPECT_TRUE(host.reports.empty());
    // A plain completion and a cancel with no confirmation come first. Each of the three endings
    // played here adds one entry to deletionOutcomes, so their order is the order of the list
    // checked below.
    manager->OnTaskCompleted("DELETE_MY_ACCOUNT_SEQ");
    manager->OnTaskCancelled("DELETE_MY_ACCOUNT_SEQ");
    // A confirmed deletion ends its sequence with a cancel: told as done. A cancel before any
    // confirmation is told as stopped, never as done.
    manager->OnAccountDeletionConfirmed();
    manager->OnTaskCancelled("DELETE_MY_ACCOUNT_SEQ");
    // An entry is true when the deletion was stopped. The completion gives false, the cancel
    // before the confirmation gives true, and the cancel after OnAccountDeletionConfirmed gives
    // false, because that one counts as done.
    EXPECT_EQ(host.deletionOutcomes, (std::vector<bool>{false, true, false}));
    manager->OnTaskError("DELETE_MY_ACCOUNT_SEQ");
    EXPECT_EQ(host.popups.back().mTitle, "Oops!");
}

TEST_F(StatesTest, CancelTasksForAnAnonymousPlayer)
{
    // Nobody is logged in, yet the session is still closed once and one report is still written.
    // What an anonymous player does not get is a "LastLoginTime", in contrast to the logged-in
    // player of the next test.
    manager->CancelTasks(false, false, false);
    EXPECT_EQ(player.currentUser, "_DEFAULTUSER_");
    ASSERT_EQ(host.reports.size(), 1u);
    EXPECT_EQ(host.reports[0].mType, "UIBehavior");
    EXPECT_TRUE(host.reports[0].Has("SNSUserID"));
    EXPECT_EQ(host.registryInts.count("LastLoginTime"), 0u);
    EXPECT_EQ(messages.Count(Msg::kLogoutDone), 0) << "posted, not sent";
    // Delivers the posted message. Code that reacts to kLogoutDone therefore runs after
    // CancelTasks has returned and sees the logout finished, not half done.
    dispatcher.DispatchPending();
    EXPECT_EQ(messages.Count(Msg::kLogoutDone), 1);
    EXPECT_EQ(session->closes, 1);
}

TEST_F(StatesTest, CancelTasksKeepsTheAppleUserAndTheUnreportedCoins)
{
    LogIn();
    // Set after LogIn, so that the social logout finds an Apple user to fall back on. With these
    // two values the current user becomes "apl-1" and not "_DEFAULTUSER_".
    player.live.counters.mHasAppleSignedIn = true;
    player.live.appleUserId = "apl-1";
    // Two separate slots with different amounts, 120 and 4, show that unreported changes come
    // through the logout slot by slot and are neither cleared nor mixed up.
    host.deltas[0] = 120;
    host.deltas[3] = 4;
    manager->CancelTasks(false, false, false);
    EXPECT_EQ(host.registryInts["LastLoginTime"], host.now);
    EXPECT_EQ(player.currentUser, "apl-1");
    EXPECT_EQ(host.deltas[0], 120);
    EXPECT_EQ(host.deltas[3], 4);
    EXPECT_EQ(host.registry["lastuser"], "");
}

TEST_F(StatesTest, ProfileChoiceButtonsAndCancel)
{
    manager->SetProfileChoicePending(true);
    manager->ShowProfileChoicePopup("Choose", "Which one?", "p", {"a", "b"}, "yes");
    ASSERT_EQ(host.popups.size(), 1u);
    EXPECT_EQ(host.popups[0].mPositiveName, "Overwrite");
    EXPECT_EQ(host.popups[0].mNegativeName, "Cancel");
    // While the choice is open a failing login cannot sign the player out.
    manager->LoginFailed(0, false);
    // A logout would have written a report, as the cancel at the end does, so the empty list shows
    // that LoginFailed stopped early while the choice was pending.
    EXPECT_TRUE(host.reports.empty());
    // The popup hands its callback the name of the button pressed, so "Cancel" must match
    // mNegativeName exactly. The click closes the choice first of all: the pending flag has to be
    // gone before a logout can take effect again.
    host.popups[0].mOnClick("Cancel");
    EXPECT_FALSE(manager->IsProfileChoicePending());
    EXPECT_EQ(host.reports.size(), 1u) << "cancel outside a sign-in cancels the tasks";
}

TEST_F(StatesTest, SwitchingUsers)
{
    // The memory a first switch finds was never loaded: it is not written as the guest's file, so
    // the guest the second switch starts afresh is the player the third one (a social account
    // without a file) takes along, reading the guest's file again.
    struct Case {
        // What the caller passes. A leading "A" marks an Apple id and is taken off: "A123" is
        // loaded as "123" and kept as Apple id "123". An empty id means the guest,
        // "_DEFAULTUSER_", and an id such as "u-9" is used as it stands.
        std::string userId;
        std::string loaded;
        std::vector<std::string> loads;
        std::vector<std::string> saves;  // nothing loaded is not saved; a loaded player is, on leaving
        std::string appleId;
        bool hasApple;
    } cases[] = {{"A123", "123", {"123"}, {}, "123", true},
                 {"", "_DEFAULTUSER_", {"_DEFAULTUSER_"}, {"123"}, "", false},
                 {"u-9", "u-9", {"u-9", "_DEFAULTUSER_"}, {"_DEFAULTUSER_", "u-9"}, "", false}};
    // The cases form a chain and cannot be reordered: each starts from the player the one before
    // left in memory. The second saves "123" because the first loaded it, and the third saves the
    // guest on leaving, tries "u-9", falls back to the guest's file and then saves "u-9".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.userId);
        player.loads.clear();
        player.saves.clear();
        manager->SetupForUser(c.userId, false);
        ASSERT_EQ(player.loads, c.loads);
        EXPECT_EQ(player.currentUser, c.loaded);
        EXPECT_EQ(player.saves, c.saves);
        EXPECT_EQ(player.live.appleUserId, c.appleId);
        EXPECT_EQ(player.live.counters.mHasAppleSignedIn, c.hasApple);
    }
    // Switching to the current user, whose data is loaded, neither saves nor reads his file: the
    // memory (with what it has not saved) stays.
    player.saves.clear();
    player.loads.clear();
    // Changed in memory and saved nowhere. Were the file read again, this 21 would be replaced by
    // the stored number, so its survival backs up the two empty lists.
    player.live.counters.mGamesPlayed = 21;
    manager->SetupForUser("u-9", false);
    EXPECT_TRUE(player.saves.empty());
    EXPECT_TRUE(player.loads.empty());
    EXPECT_EQ(player.live.counters.mGamesPlayed, 21);
}

TEST_F(StatesTest, FirstUserFromTheDefaultUserTellsTheTutorialOnce)
{
    // Values in the guest's memory, to be looked for after the switch. The loggedIn flag set below
    // is what makes "fb-1" count as a social login; the last part of the test clears it to get the
    // Apple-only case.
    player.live.counters.mOfflineLevel = 4;
    player.live.daily.mScore = 77;
    player.loggedIn = true;
    manager->SetupForUser("fb-1", false);
    EXPECT_EQ(player.live.counters.mOfflineLevel, 4);
    EXPECT_EQ(player.live.daily.mScore, 77) << "a first social login keeps the daily challenge";
    manager->SetupForUser("fb-2", false);
    // Counts over both switches. Leaving the guest for "fb-1" tells the tutorial, going on from
    // "fb-1" to "fb-2" does not, so the total is one.
    EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "TutorialPlayerChanged"), 1);

    // A first Apple-only sign-in from the anonymous player does not carry it.
    player.loggedIn = false;
    // Going back to the guest sets up a second first sign-in. The score of 55 is given after this
    // switch, so the zero at the end can only come from the switch to "A77".
    manager->SetupForUser("_DEFAULTUSER_", false);
    player.live.daily.mScore = 55;
    manager->SetupForUser("A77", false);
    EXPECT_EQ(player.live.daily.mScore, 0);
}

// A guest's first social login on this device: the account is the guest's player, its rank,
// experience, games played and unlocks carried, in the account's file only (the guest's file is
// not left beside it).
TEST_F(StatesTest, AFirstSocialLoginTakesTheGuestsProgressAlong)
{
    player.live.records.push_back({});
    // The reference points into the vector and is good only until the records change. It is last
    // used before SetupForUser, which may rebuild the list; after that the record is looked up
    // again by index.
    Tavo::PlayerRecord& guest = player.live.records.back();
    guest.mId = "_DEFAULTUSER_";
    guest.mXP = 111050;
    player.live.counters.mGamesPlayed = 14;
    guest.mHighScore = 12000;
    // Writes the guest's file, which the switch needs: it looks for "fb-1", finds no file, and
    // then reads the guest's. Without this save there would be nothing to carry over or to delete.
    player.Save();
    player.loggedIn = true;
    player.saves.clear();
    manager->SetupForUser("fb-1", false);
    EXPECT_EQ(player.loads, (std::vector<std::string>{"fb-1", "_DEFAULTUSER_"}));
    EXPECT_EQ(player.currentUser, "fb-1");
    // One record, now under "fb-1", means the guest's record became the account's and was not
    // copied next to it. It is asserted because the lines below index the list.
    ASSERT_EQ(player.live.records.size(), 1u);
    EXPECT_EQ(player.live.records[0].mId, "fb-1");
    EXPECT_EQ(player.live.records[0].mXP, 111050);
    EXPECT_EQ(player.live.counters.mGamesPlayed, 14);
    EXPECT_EQ(player.live.records[0].mHighScore, 12000);
    ASSERT_TRUE(player.files.count("fb-1"));
    EXPECT_EQ(player.files["fb-1"].records.at(0).mXP, 111050);
    EXPECT_EQ(player.deleted, std::vector<std::string>{"_DEFAULTUSER_"});
    EXPECT_EQ(player.files.count("_DEFAULTUSER_"), 0u);
}

// A guest logging in to an account this device already keeps a file of (logged in here before
// and out again, or the copy a start plays until the kept session is open again, resumed): the
// guest's progress began as a copy of the account's, so the account keeps the larger of each
// total, and the guest's file goes.
TEST_F(StatesTest, AnAccountWithAFileKeepsTheLargerOfItsAndTheGuestsProgress)
{
    // The three totals that are compared, each on its own. The first and last live in the player's
    // record, the middle one in the counters, so a merge has to reach both places.
    struct Progress {
        int64_t xp;
        int32_t games;
        int64_t high;
    };
    struct Case {
        const char* name;
        // Handed to SetupForUser as its second argument. The last case sets it and expects the
        // same rule of the larger total to hold.
        bool resuming;
        Progress guest, account, kept;
    };
    // In "each ahead in one" no side wins as a whole: experience is the larger of 7000 and 5000,
    // games the larger of 3 and 8, the high score the larger of 9000 and 2000, which gives 7000, 8
    // and 9000. Adding up or choosing one side would fail here.
    const std::vector<Case> cases = {
        {"the guest played on", false, {9000, 12, 5000}, {5000, 10, 5000}, {9000, 12, 5000}},
        {"the account is ahead", false, {300, 1, 300}, {80000, 40, 20000}, {80000, 40, 20000}},
        {"each ahead in one", false, {7000, 3, 9000}, {5000, 8, 2000}, {7000, 8, 9000}},
        {"the start's copy, resumed", true, {6200, 5, 4000}, {5000, 4, 4000}, {6200, 5, 4000}},
    };
    for (const Case& c : cases) {
        // All cases run on one manager and one player double, so files, deletions, the current
        // user and the live data are set afresh each time. A file kept from the case before would
        // change which totals are compared.
        player.files.clear();
        player.deleted.clear();
        SyncTest::MemoryPlayerData::File account;
        account.records.push_back({});
        account.records.back().mId = "fb-2";
        account.records.back().mXP = c.account.xp;
        account.records.back().mHighScore = c.account.high;
        account.counters.mGamesPlayed = c.account.games;
        // Placed straight into the store, which makes this an account with a file. That is what
        // separates this test from the one before, where the account had none and took the guest's
        // progress whole.
        player.files["fb-2"] = account;
        player.currentUser = "_DEFAULTUSER_";
        player.live = {};
        player.live.records.push_back({});
        player.live.records.back().mId = "_DEFAULTUSER_";
        player.live.records.back().mXP = c.guest.xp;
        player.live.records.back().mHighScore = c.guest.high;
        player.live.counters.mGamesPlayed = c.guest.games;
        player.Save();
        player.loggedIn = true;
        manager->SetupForUser("fb-2", c.resuming);
        EXPECT_EQ(player.currentUser, "fb-2") << c.name;
        // Stops the test before the lines below follow the pointer.
        ASSERT_NE(player.CurrentRecord(), nullptr) << c.name;
        EXPECT_EQ(player.CurrentRecord()->mXP, c.kept.xp) << c.name;
        EXPECT_EQ(player.CurrentRecord()->mHighScore, c.kept.high) << c.name;
        EXPECT_EQ(player.live.counters.mGamesPlayed, c.kept.games) << c.name;
        // The stored file is checked as well as the memory: the merged totals must be written
        // before the guest's file is deleted, or the guest's share would be lost with the next
        // load.
        EXPECT_EQ(player.files["fb-2"].records.at(0).mXP, c.kept.xp) << c.name;
        EXPECT_EQ(player.deleted, std::vector<std::string>{"_DEFAULTUSER_"}) << c.name;
        EXPECT_EQ(player.files.count("_DEFAULTUSER_"), 0u) << c.name;
    }
}

TEST_F(StatesTest, LoggingOutKeepsDeviceProgressButDropsThePendingUrl)
{
    LogIn();
    host.profileFlags["sound"] = true;
    player.live.counters.mOfflineLevel = 3;
    player.live.counters.mPendingUrl = "krusp://gift";
    player.live.records.push_back({});
    player.live.records.back().mId = "fb-7";
    player.live.records.back().mHighScore = 900;
    // The list of scores holds 1500, more than the record's own mHighScore of 900. The offline
    // high score expected after the logout is 1500, so the list is taken into account and not the
    // single field alone.
    player.live.records.back().mScores = {{1500, 3}};
    player.live.records.push_back({});
    player.live.records.back().mId = "friend";
    manager->SetupForUser("_DEFAULTUSER_", false);
    EXPECT_TRUE(player.loads.empty()) << "logout does not load a file";
    EXPECT_EQ(player.currentUser, "_DEFAULTUSER_");
    // Two records went in and one is left: the friend's is dropped and the remaining one carries
    // the guest's id. The settings and the offline level are untouched, as they belong to the
    // device and not to the account.
    ASSERT_EQ(player.live.records.size(), 1u);
    EXPECT_EQ(player.live.records[0].mId, "_DEFAULTUSER_");
    EXPECT_EQ(player.live.counters.mOfflineHighScore, 1500);
    EXPECT_EQ(player.live.counters.mOfflineLevel, 3);
    EXPECT_TRUE(host.profileFlags["sound"]);
    EXPECT_EQ(player.live.counters.mPendingUrl, "");
}

// A link still to be acted on survives the load of the player's file: one that arrived before the
// load goes along, one the file kept from an earlier start stays, and of both the earlier (the
// file's) wins; the player left behind keeps none.
TEST_F(StatesTest, ALoadKeepsTheFilesPendingUrlElseTakesTheOneCarried)
{
    struct Case {
        const char* name;
        const char* carried;
        const char* inFile;
        const char* pending;
    };
    const Case cases[] = {{"only carried", "krusp://new", "", "krusp://new"},
                          {"only in the file", "", "krusp://kept", "krusp://kept"},
                          {"both", "krusp://new", "krusp://kept", "krusp://kept"},
                          {"neither", "", "", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        player.files.clear();
        player.currentUser = "_DEFAULTUSER_";
        player.live = {};
        player.live.counters.mPendingUrl = c.carried;
        // Indexing creates the file for "fb-3" even where the link is empty, so the load finds a
        // file in every case and the outcome depends on the two links alone.
        player.files["fb-3"].counters.mPendingUrl = c.inFile;
        manager->SetupForUser("fb-3", false);
        ASSERT_EQ(player.currentUser, "fb-3");
        EXPECT_EQ(player.live.counters.mPendingUrl, c.pending);
        // The guest's file need not exist after the switch. Asking with count() first keeps the
        // check from creating the entry by indexing it.
        if (player.files.count("_DEFAULTUSER_"))
            EXPECT_EQ(player.files["_DEFAULTUSER_"].counters.mPendingUrl, "");
    }
}

TEST_F(StatesTest, AFailedLoadOfTheDefaultUserGetsMedalsAndOpponents)
{
    // No file for the guest exists, so the load fails and a new player has to be built: a current
    // record with its full set of medals, and opponents to play against offline.
    manager->SetupForUser("_DEFAULTUSER_", false);
    ASSERT_NE(player.CurrentRecord(), nullptr);
    EXPECT_EQ(player.CurrentRecord()->mMedals.size(), 19u);
    EXPECT_TRUE(host.Called("OfflineOpponents"));
}

TEST_F(StatesTest, ConfigurationMessagesAndFollowUps)
{
    dispatcher.Send(Msg::kConfigFailed);
    EXPECT_TRUE(manager->IsConfigFailed());
    EXPECT_TRUE(factory.cachedApplied.empty()) << "cached configurations wait for the main menu";
    // The gate for cached configurations. The first failure above set the failed flag but applied
    // nothing; the same message after this call applies the three cached ones in the order listed.
    manager->SetCachedConfigsApplied();
    dispatcher.Send(Msg::kConfigFailed);
    EXPECT_EQ(factory.cachedApplied,
              (std::vector<SyncTask>{SyncTask::CharacterConfig, SyncTask::FinisherConfig, SyncTask::LocalNotifications}));
    EXPECT_TRUE(host.Called("SettleSpinBoards"));

    // Both switches are set before the message because the follow-up tasks are chosen while it is
    // handled. The list below is compared in full, so order and number of the queued tasks are
    // fixed, with the legal trackers last.
    host.finisherSwitch = true;
    manager->SetLegalTrackersPending(true);
    dispatcher.Send(Msg::kConfigReceived);
    EXPECT_FALSE(manager->IsConfigFailed());
    EXPECT_EQ(Root(), (std::vector<std::string>{
                          "FetchBoostConfig(--)[VXGetBoostConfig(--)]",
                          "FetchCharacterConfig(--)[VXGetCharacterConfig(--)]",
                          "FetchFinisherConfig(--)[VXGetFinisherConfig(--)]",
                          "GetLocalNotification(--)[VXGetLocalNotificationTask(--)]",
                          "FetchMessageCenterConfig(--)[GetMessageCenterConfig(--)]",
                          "UPDATE_LEGAL_TRACKERS(B-)[VXUpdateLegalTrackers(BM)]",
                      }));
    EXPECT_EQ(factory.Last(SyncTask::UpdateLegalTrackers)->mArgs.mArgument, 3);
    EXPECT_TRUE(manager->HandleMessage(77, nullptr));
}

TEST_F(StatesTest, ServerClientVersionAndSchedule)
{
    manager->SetServerClientVersion(12);
    // The same version a second time is no change: one message is expected for the two calls. The
    // message is posted, so it has to be dispatched before it can be counted.
    manager->SetServerClientVersion(12);
    dispatcher.DispatchPending();
    EXPECT_EQ(messages.Count(Msg::kServerClientVersionChanged), 1);
    EXPECT_EQ(manager->GetClientVersionCode(), 12);

    struct Case {
        std::string json;
        int32_t expected;
    } cases[] = {{"{}", 1800},
                 {R"({"syncDelay":600})", 600},
                 {R"({"syncDelay":"900"})", 900},
                 {R"({"syncDelay":"9x"})", 900},
                 {R"({"syncDelay":0})", 900},
                 {R"({"syncDelay":99999999999})", 900}};
    // The same manager runs through all cases, so their order matters. An answer without the key
    // gives 1800; 600 and the text "900" are taken. The last three, "9x", 0 and a number too large
    // for 32 bits, leave the 900 set before them in place.
    for (const Case& c : cases) {
        manager->ApplySyncDelay(NetTest::FromJson(c.json));
        EXPECT_EQ(manager->GetTaskScheduleSyncDelay(0), c.expected) << c.json;
    }
    EXPECT_EQ(manager->GetTaskScheduleSyncDelay(1), 0);
}

TEST_F(StatesTest, WeeklyResetOfALocalPlayer)
{
    player.currentUser = "u-1";
    auto& record = player.FindOrCreateCurrentRecord();
    // The trace of a reset: 700 moves to mHighScoreLastWeek, mHighScore returns to 0, and the
    // score list becomes the single entry {700, 0}. The boosts and the levelled mark are dropped.
    record.mHighScore = 700;
    record.mBoosts = {{"b1", 1}};
    player.live.counters.mAlreadyLeveled = true;
    manager->ResetUserTransientState();
    // Looked up again after the reset and not taken from the reference above, so the checks do not
    // rely on the record having stayed where it was.
    const auto* current = player.CurrentRecord();
    EXPECT_EQ(current->mHighScore, 0);
    EXPECT_EQ(current->mHighScoreLastWeek, 700);
    EXPECT_EQ(current->mScores, (std::vector<Tavo::PlayerRecord::ScoreEntry>{{700, 0}}));
    EXPECT_TRUE(current->mBoosts.empty());
    EXPECT_FALSE(player.live.counters.mAlreadyLeveled);
    EXPECT_TRUE(host.Called("WeeklyStep"));

    // While a login is pending nothing changes, but the message still goes out.
    player.CurrentRecord()->mHighScore = 50;
    manager->StartLoginSequence();
    manager->ResetUserTransientState();
    EXPECT_EQ(player.CurrentRecord()->mHighScore, 50);
    // The reset posts its message, so nothing has been delivered until now. The two expected are
    // one from the first reset and one from the reset during the pending login.
    dispatcher.DispatchPending();
    EXPECT_EQ(messages.Count(Msg::kWeeklyReset), 2);
}

TEST_F(StatesTest, UpdateRelaunchesAfterThePeriodAndNotDuringARound)
{
    // Starting the fetch also plans the next relaunch, 1800 seconds on. The steps below walk
    // around that moment: at 1800 it is not yet due, at 1801 it is.
    manager->StartIndependentFetchConfig(true, true, nullptr, false, true);
    ClearRoot();
    host.now += 1800;
    manager->Update();
    EXPECT_TRUE(Root().empty()) << "equal to the relaunch time does not count";
    host.now += 1;
    // Time is up, but a round is being played, so the relaunch is held back and not dropped: it
    // comes with a later Update once the game state has changed.
    host.gameState = Tavo::SyncGameState::kRound;
    manager->Update();
    EXPECT_TRUE(Root().empty());
    host.gameState = 0;
    manager->SetAuthDialogPending();
    manager->Update();
    EXPECT_EQ(host.authDialogs, 1);
    EXPECT_TRUE(Root().empty()) << "the dialog takes the whole step";
    // The dialog's request was used up by the step before, so this step shows no second dialog and
    // gets on to the relaunch that was due all along.
    manager->Update();
    EXPECT_EQ(host.authDialogs, 1);
    ASSERT_EQ(Root().size(), 1u);
    // rfind with position 0 looks for the name at the very start, so this is a test for a prefix
    // that leaves the rest of the sequence's text open.
    EXPECT_EQ(Root()[0].rfind("DEFAULT_LAUNCH", 0), 0u);
}

// The configuration's sync delay counts from the fetch that brought it: a shorter one brings the
// next fetch forward, a longer one puts it off.
TEST_F(StatesTest, TheServersSyncDelayMovesThePlannedRelaunch)
{
    // Remembered before the fetch starts, as both delays must be added to this moment. The second
    // gives fetched + 3600 and not fetched + 60 + 3600, so a new delay replaces the former one.
    const int32_t fetched = static_cast<int32_t>(host.now);
    manager->StartIndependentFetchConfig(true, true, nullptr, false, true);
    ClearRoot();
    manager->ApplySyncDelay(NetTest::FromJson(R"({"syncDelay":60})"));
    EXPECT_EQ(manager->GetNextRelaunchTime(), fetched + 60);
    manager->ApplySyncDelay(NetTest::FromJson(R"({"syncDelay":"3600"})"));
    EXPECT_EQ(manager->GetNextRelaunchTime(), fetched + 3600);
    host.now += 3600;
    manager->Update();
    EXPECT_TRUE(Root().empty());
    host.now += 1;
    manager->Update();
    ASSERT_EQ(Root().size(), 1u);
    EXPECT_EQ(Root()[0].rfind("DEFAULT_LAUNCH", 0), 0u);
}

TEST_F(StatesTest, SmallServices)
{
    // Hiding a loader that was never shown must not reach the host. The call list, compared again
    // after a real pair, holds just that pair.
    manager->HideFullScreenLoader();
    EXPECT_TRUE(host.calls.empty());
    manager->ShowFullScreenLoader(0);
    manager->HideFullScreenLoader();
    EXPECT_EQ(host.calls, (std::vector<std::string>{"ShowLoader", "HideLoader"}));
    EXPECT_TRUE(host.gameStates.empty());
    // The argument is the game state to go to: 11 is set once over the show and the hide, whereas
    // the 0 used before sets none.
    manager->ShowFullScreenLoader(11);
    manager->HideFullScreenLoader();
    EXPECT_EQ(host.gameStates, (std::vector<int32_t>{11}));

    EXPECT_EQ(Tavo::ConnectedDataManager::FormatDebugTime(0), "forever");
    // The argument is in seconds since 1970 in UTC, so 86400 is exactly one day on. Zero is not
    // formatted as a date at all but has a word of its own.
    EXPECT_EQ(Tavo::ConnectedDataManager::FormatDebugTime(86400), "Friday, 02-January-1970 00:00:00");

    // A negative parameter means that there is none, and the field is left out of the report. Zero
    // is a real value and is written as "0", so the test for absence must not be a test for zero.
    manager->ReportTutorialEvent(3, -1);
    manager->ReportTutorialEvent(3, 0);
    ASSERT_EQ(host.reports.size(), 2u);
    EXPECT_FALSE(host.reports[0].Has("TutorialEventParam"));
    EXPECT_EQ(host.reports[1].Find("TutorialEventParam"), "0");

    EXPECT_FALSE(manager->IsUserReportPending());
    manager->mHasUserConfig = true;
    manager->FlushPendingUserReports(false, nullptr);
    EXPECT_TRUE(manager->IsUserReportPending());
    EXPECT_FALSE(manager->IsMessageCenterConfigQueued());
}

TEST_F(StatesTest, ReadPermissionsFollowTheKnownTable)
{
    struct Case {
        std::string asked;
        // The result follows the order of the known table, not that of the request: " email ,
        // public_profile " loses its blanks and comes out as "public_profile,email". Names not in
        // the table are dropped without upsetting the others.
        std::string expected;
    } cases[] = {{"public_profile,user_friends,email", "public_profile,user_friends,email"},
                 {" email , public_profile ", "public_profile,email"},
                 {"email,made_up", "email"},
                 {"", ""}};
    for (const Case& c : cases) {
        manager->SetReadPermissions(c.asked);
        EXPECT_EQ(manager->GetReadPermissions(), c.expected) << c.asked;
    }
}

TEST_F(StatesTest, SessionStateListenersMayLeaveWhileTold)
{
    struct Listener : Tavo::ISocialSessionStateListener {
        Tavo::ConnectedDataManager* manager = nullptr;
        bool leaves = false;
        int calls = 0;
        void OnSessionStateChanged(Tavo::IFacebookDriver*, int) override
        {
            ++calls;
            if (leaves) {
                // Removes itself from the list while the manager is walking through it. The walk
                // has to survive that without skipping the listener that comes next or calling the
                // one that left.
                manager->RemoveSessionStateListener(this);
            }
        }
    } leaving, staying, twice;
    for (Listener* listener : {&leaving, &staying, &twice}) {
        listener->manager = manager.get();
    }
    leaving.leaves = true;
    manager->AddSessionStateListener(&leaving);
    manager->AddSessionStateListener(&staying);
    manager->AddSessionStateListener(&twice);
    // Registering twice is kept as two entries. Removing takes away one of them, so a single call
    // is expected in the first pass.
    manager->AddSessionStateListener(&twice);
    manager->RemoveSessionStateListener(&twice);  // only the first of the two goes
    manager->NotifySessionStateListeners(nullptr, 1);
    EXPECT_EQ(leaving.calls, 1);
    EXPECT_EQ(staying.calls, 1) << "the others are told in the same pass";
    EXPECT_EQ(twice.calls, 1);
    manager->NotifySessionStateListeners(nullptr, 1);
    EXPECT_EQ(leaving.calls, 1);
    EXPECT_EQ(staying.calls, 2);
}

TEST_F(StatesTest, SocialDriverIsSetUpAndItsStateChangesReachTheListeners)
{
    // Nothing in this test has called the driver yet: the setup happened when the fixture made the
    // manager, with the fields to ask for given before the initialisation.
    EXPECT_EQ(session->setup, (std::vector<std::string>{"fields:id,name,picture", "init:"}));
    struct Listener : Tavo::ISocialSessionStateListener {
        std::vector<std::pair<Tavo::IFacebookDriver*, int>> heard;
        void OnSessionStateChanged(Tavo::IFacebookDriver* driver, int state) override
        {
            heard.emplace_back(driver, state);
        }
    } listener;
    manager->AddSessionStateListener(&listener);
    session->ChangeState(Tavo::kSocialSessionOpen);
    ASSERT_EQ(listener.heard.size(), 1u);
    EXPECT_EQ(listener.heard[0].first, manager->GetFacebookDriver());
    EXPECT_EQ(listener.heard[0].second, Tavo::kSocialSessionOpen);
    // The listener is a local that dies before the fixture's manager, so it must be taken off. It
    // also keeps the second entry below attributable to the other manager.
    manager->RemoveSessionStateListener(&listener);

    // Without a platform client the manager's stand-in is never logged in.
    RecordingHost bare;
    // Services without a social session. The host and services are declared before the manager
    // that uses them, so they are destroyed after it.
    Tavo::ConnectedDataManager::Services services;
    services.host = &bare;
    services.playerData = &player;
    Tavo::ConnectedDataManager offline(services);
    offline.AddSessionStateListener(&listener);
    Tavo::IFacebookDriver* driver = offline.GetFacebookDriver();
    ASSERT_NE(driver, nullptr);
    // Opening fails at once and is reported through the usual listener path, so a waiting caller
    // gets an answer. Together with the earlier open state that makes two entries heard.
    driver->OpenSession();
    EXPECT_EQ(driver->GetUserId(), "");
    EXPECT_EQ(driver->GetAccessToken(), "");
    ASSERT_EQ(listener.heard.size(), 2u);
    EXPECT_EQ(listener.heard[1].second, Tavo::kSocialSessionLoginFailed);
}

TEST_F(StatesTest, InitPreparesTournamentsAndThePushListenerOnlyWithANotificationManager)
{
    manager->Init();
    EXPECT_EQ(host.calls, (std::vector<std::string>{"TournamentController", "PushListener"}));

    // Emptied so that the second Init is judged alone. The lack of a notification manager takes
    // away the push listener but not the tournaments.
    host.calls.clear();
    host.hasNotificationManager = false;
    manager->Init();
    EXPECT_EQ(host.calls, (std::vector<std::string>{"TournamentController"}));
}

TEST_F(StatesTest, ProxyForwardsToTheManager)
{
    Tavo::ConnectedDataManagerProxy proxy(manager.get());
    // One value is set through the proxy and read from the manager, which shows that the proxy
    // keeps no copy of its own. The login started on the manager is likewise seen at once through
    // the proxy.
    proxy.SetMaxPokesPerDay(3);
    proxy.SetMaxRivals(5);
    EXPECT_EQ(manager->GetMaxPokesPerDay(), 3);
    EXPECT_EQ(proxy.GetMaxRivals(), 5);
    EXPECT_EQ(proxy.GetPlayerDataCache(), &player);
    manager->StartLoginSequence();
    EXPECT_TRUE(proxy.IsLoginPending());
    EXPECT_FALSE(proxy.IsResumePending());
}

TEST_F(StatesTest, DailyChallengeReportNumbersPayoutsByTier)
{
    struct Host : RecordingHost {
        void DescribeDailyChallenge(Tavo::DailyChallengeMetricsRecord& record) const override
        {
            // Slots 0 and 2 are filled and slot 1 stays empty. The first slot is reported without
            // a number, the third as "PayoutType3", and the empty one in between is left out
            // without the later one moving up.
            record.mPayouts[0] = {"coins", 100};
            record.mPayouts[2] = {"gems", 3};
            record.mStarsEarned = 3;
        }
    };
    Host describing;
    Tavo::ConnectedDataManager::Services services;
    services.host = &describing;
    services.playerData = &player;
    Tavo::ConnectedDataManager local(services);
    local.ReportDailyChallengeMetrics(true, true);
    ASSERT_EQ(describing.reports.size(), 1u);
    const Tavo::SyncReport& report = describing.reports[0];
    EXPECT_EQ(report.Find("PayoutAmount"), "100");
    EXPECT_FALSE(report.Has("PayoutAmount2"));
    EXPECT_EQ(report.Find("PayoutType3"), "gems");
    EXPECT_EQ(report.Find("RareGemUsed"), "false");
    local.ReportDailyChallengeMetrics(false, false);
    // The first report carried "RareGemUsed" as "false", so here its absence, not its value, tells
    // the second kind of report apart.
    EXPECT_FALSE(describing.reports[1].Has("RareGemUsed"));
}

} // namespace SyncTest

namespace SyncTest {

// The profile keeps the player's usage-sharing answer: the stats setting makes it the usage
// consent, and the metrics and the crash collection are on only once it is given.
TEST_F(StatesTest, TheStatsSettingFollowsTheUsageSharingAnswerAndNeverAssumesIt)
{
    struct Case {
        std::map<std::string, bool> flags;
        Tavo::UsageAnswer answer;
    };
    const Case cases[] = {
        {{}, Tavo::UsageAnswer::kNone},
        {{{"sendstats", true}}, Tavo::UsageAnswer::kNone},  // a saved default, no answer
        {{{"usageSharingAnswered", true}, {"sendstats", false}}, Tavo::UsageAnswer::kRefused},
        {{{"usageSharingAnswered", true}, {"sendstats", true}}, Tavo::UsageAnswer::kAccepted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags.size());
        // Replaces the whole set of flags, so an answer from the case before cannot linger. The
        // two switch lists are emptied for the same reason: each case expects exactly one call to
        // either.
        host.profileFlags = c.flags;
        host.metricsSwitches.clear();
        host.crashCollectionSwitches.clear();
        manager->ApplyStatsSetting();
        // No answer and a refusal both count as not given. In both cases the switches must still
        // be told false explicitly; leaving them uncalled would fail the comparison.
        const bool given = c.answer == Tavo::UsageAnswer::kAccepted;
        EXPECT_EQ(Tavo::UsageConsent::GetAnswer(), c.answer);
        EXPECT_EQ(host.metricsSwitches, std::vector<bool>{given});
        EXPECT_EQ(host.crashCollectionSwitches, std::vector<bool>{given});
    }
    // The answer is held for the whole process and not by the fixture, so it is put back to none
    // for the tests that follow.
    Tavo::UsageConsent::SetAnswer(Tavo::UsageAnswer::kNone);
}

} // namespace SyncTest
