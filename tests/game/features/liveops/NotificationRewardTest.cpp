/*
 * Drives a NotificationRewardManager through a host built from recording lambdas, which puts the
 * clock, the scene state, popups, saves and server answers under the test's control. The usual
 * path is: a configuration fills the reward table, a launch makes a notification pending, a scene
 * change shows its popup, closing the popup sends the grant, and the server's answer ends it. The
 * stored callbacks close and answers let a test stop between those steps and look at the state
 * there. Saved data goes through JSON text and back, so member names and value types are checked
 * as they stand in a file.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "TavoAppFramework/reflection/json/JsonWriter.h"
#include "game/features/liveops/messagecenter/NotificationRewardManager.h"

namespace {

// The text is copied into a vector because the reader is given a pair of pointers into a writable
// buffer. A parse failure is reported with the text but does not stop the test, since EXPECT_TRUE
// carries on, so the caller still gets a tree.
Tavo::StructuredData ParseJson(const std::string& json)
{
    Tavo::StructuredData tree;
    std::vector<char> text(json.begin(), json.end());
    EXPECT_TRUE(Tavo::JsonReader().Parse(text.data(), text.data() + text.size(), tree, nullptr)) << json;
    return tree;
}

// The host's lambdas capture this and touch the recording members, so manager is declared last:
// members are built in declaration order and destroyed in reverse, which keeps the records alive
// for as long as the manager can call back.
class NotificationRewardTest : public ::testing::Test {
protected:
    NotificationRewardTest()
        : manager([this] {
              Tavo::NotificationRewardHost host;
              host.save = [this] { ++saves; };
              host.now = [this] { return now; };
              host.sceneState = [this] { return state; };
              host.showPopup = [this](const std::string& title, const std::string& message,
                                      std::function<void(const std::string&)> onClose) {
                  popups.push_back(title + "|" + message);
                  // A later popup replaces this callback, so a test has to close one popup before
                  // it brings up the next.
                  close = std::move(onClose);
              };
              host.requestServerGrant = [this](const Tavo::KeptNotificationGrant& grant,
                                               std::function<void(bool)> answered) {
                  // Recorded as id and amount in one string, so 50 coins for notification 12 read
                  // "12:50".
                  grants.push_back(grant.notification + ":" + std::to_string(grant.coins));
                  transactions.push_back(grant.transactionId);
                  // Nothing is answered here. The test calls the stored function itself, with true
                  // for an answered grant and false for no answer, and until then the grant counts
                  // as on its way.
                  answers.push_back(std::move(answered));
              };
              host.newTransactionId = [this] {
                  // Ids are zero-padded to 32 characters, the length the kept grants need to be
                  // read back: the first is 31 zeros and a "1". A shorter id would be dropped on
                  // loading, as the "short" entry below is.
                  std::string id = std::to_string(++madeIds);
                  return std::string(32 - id.size(), '0') + id;
              };
              return host;
          }())
    {
    }

    void Apply(const std::string& json) { manager.ApplyConfig(ParseJson(json)); }
    // The player data file's rewards and kept grants, as their two sections write them.
    std::string SavedFile()
    {
        // Both writers add their members to the one object opened here, so BeginObject and
        // EndObject have to enclose the two calls.
        Tavo::StructuredData saved;
        saved.BeginObject();
        manager.Serialize(saved);
        manager.KeptGrants().Save(saved);
        saved.EndObject();
        std::string text;
        Tavo::JsonWriter().WriteToString(text, saved.GetRoot());
        return text;
    }
    void LoadFile(const std::string& text)
    {
        // Both readers get the same root, because grants may stand in either of two members of it.
        // The tree is a local, alive for both calls.
        const Tavo::StructuredData file = ParseJson(text);
        manager.Deserialize(file.GetRoot());
        manager.KeptGrants().Load(file.GetRoot());
    }

    // Seconds, as the cycle tests add whole days of 86400 to it.
    double now = 1700000000;
    // At 5 a launch stays pending without a popup; the tests use 6 and 10 as the states that let
    // it be shown.
    int state = 5;
    int saves = 0;
    std::vector<std::string> popups;
    std::vector<std::string> grants;
    std::vector<std::string> transactions;
    std::vector<std::function<void(bool)>> answers;
    int madeIds = 0;
    // Empty until the first popup. Calling it earlier throws std::bad_function_call, which is why
    // tests check the popup count or set a state that shows popups first.
    std::function<void(const std::string&)> close;
    Tavo::NotificationRewardManager manager;
};

// Values come deliberately in mixed types: the id as number or text, hasGrant as "true", 1 or a
// boolean, maxGrant as "2". Of the four entries two reach the table, "12" and "free"; "plain" has
// no grant and the last has an empty id.
const char* kConfig = R"({"LNConfig":{"LocalNotifications":[
    {"id":12,"hasGrant":"true","maxGrant":"2","grantAmount":50},
    {"id":"free","hasGrant":1,"maxGrant":0,"grantAmount":10},
    {"id":"plain","hasGrant":false,"maxGrant":3},
    {"id":"","hasGrant":true,"maxGrant":3}]}})";

TEST_F(NotificationRewardTest, TheConfigurationSetsTheTableAndTheGrantCycle)
{
    Apply(kConfig);
    // The configuration names no GrantResetIn, so this is the default length of the cycle, in
    // days.
    EXPECT_EQ(manager.GetGrantResetIn(), 120);
    EXPECT_EQ(manager.GetGrantCycleStart(), 1700000000);
    ASSERT_EQ(manager.GetRewards().size(), 2u);
    // Id 12 was a number in the configuration but is looked up as text.
    EXPECT_TRUE(manager.CanGrant("12"));
    EXPECT_FALSE(manager.CanGrant("free"));  // maxGrant 0
    EXPECT_FALSE(manager.CanGrant("plain"));
    EXPECT_EQ(saves, 1);

    // A launch from notification 12 waits for the main menu, then asks the server for 50 coins.
    const Tavo::StructuredData launch = ParseJson(R"({"uid":"12"})");
    manager.OnStartupLocalNotification(&launch);
    // Pending is set although nothing is shown yet, so the launch is remembered until a fitting
    // scene arrives.
    EXPECT_EQ(manager.GetPending(), "12");
    EXPECT_TRUE(popups.empty());
    manager.OnSceneStateChanged(10);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0], "REWARD|Thank you for coming back!\nYou\u2019ve received 50 coins.");
    // Closing is what grants: the request leaves, the pending id is cleared and one of the two
    // allowed grants is used up. Showing the popup alone does none of this.
    close("OK");
    EXPECT_EQ(grants, std::vector<std::string>{"12:50"});
    EXPECT_EQ(manager.GetPending(), "");
    EXPECT_EQ(manager.GetRewards().at("12").grantsConsumed, 1);

    // Exactly the cycle's length later nothing resets; one day more starts a new cycle.
    now += 120 * 86400.0;
    // 120 days are 10368000 seconds, exactly the cycle's length. Applying the same configuration
    // again must not lose the count of grants already used, or each fetch would hand the player a
    // full allowance.
    Apply(kConfig);
    EXPECT_EQ(manager.GetRewards().at("12").grantsConsumed, 1);
    // Now 121 days have passed since the start, so the count returns to 0 and the cycle starts at
    // the current time, 1710454400.
    now += 86400;
    Apply(R"({"LNConfig":{"GrantResetIn":"30","LocalNotifications":[{"id":"12","hasGrant":true,"maxGrant":2}]}})");
    EXPECT_EQ(manager.GetRewards().at("12").grantsConsumed, 0);
    EXPECT_EQ(manager.GetGrantCycleStart(), static_cast<int64_t>(now));
    EXPECT_EQ(manager.GetGrantResetIn(), 30);
    EXPECT_EQ(manager.GetRewards().size(), 1u);
    // A configuration without the notification list empties the table; old entries do not linger.
    Apply(R"({"LNConfig":{}})");
    EXPECT_TRUE(manager.GetRewards().empty());
}

TEST_F(NotificationRewardTest, UnknownLaunchesAndVanishedEntriesGrantNothing)
{
    Apply(kConfig);
    manager.OnStartupLocalNotification(nullptr);
    const Tavo::StructuredData unknown = ParseJson(R"({"uid":"nope"})");
    manager.OnStartupLocalNotification(&unknown);
    EXPECT_EQ(manager.GetPending(), "");
    state = 6;
    // The uid is a number here and still matches the entry "12".
    const Tavo::StructuredData launch = ParseJson(R"({"uid":12})");
    manager.OnStartupLocalNotification(&launch);
    ASSERT_EQ(popups.size(), 1u);  // shown at once at the main menu
    // The entry goes away while its popup is open. The table is consulted again on closing, so no
    // request leaves, and the pending id is cleared all the same.
    Apply(R"({"LNConfig":{"LocalNotifications":[]}})");
    close("");
    EXPECT_TRUE(grants.empty());
    EXPECT_EQ(manager.GetPending(), "");
}

// The grant is kept, with its transaction, from before it leaves until the server answered it;
// without an answer it goes again under the same id at the next main menu or game-over screen,
// also from the saved file.
TEST_F(NotificationRewardTest, AGrantIsKeptUntilTheServerAnswersItAndGoesAgainUnderItsId)
{
    Apply(kConfig);
    state = 6;
    const Tavo::StructuredData launch = ParseJson(R"({"uid":"12"})");
    manager.OnStartupLocalNotification(&launch);
    // Taken after the popup is up, so that just the saves made by closing it are counted.
    const int savesBefore = saves;
    close("OK");
    ASSERT_EQ(grants, std::vector<std::string>{"12:50"});
    ASSERT_EQ(manager.GetKeptGrants().size(), 1u);
    EXPECT_EQ(manager.GetKeptGrants()[0].transactionId, transactions[0]);
    EXPECT_GE(saves, savesBefore + 2) << "kept in the file before it left";
    // A scene that would normally resend kept grants must skip one whose answer is still
    // outstanding, or it would be requested twice.
    manager.OnSceneStateChanged(6);
    EXPECT_EQ(grants.size(), 1u) << "not again while it is on its way";
    answers[0](false);
    EXPECT_EQ(manager.GetKeptGrants().size(), 1u) << "no answer: kept";

    LoadFile(SavedFile());
    ASSERT_EQ(manager.GetKeptGrants().size(), 1u);
    manager.OnSceneStateChanged(5);
    EXPECT_EQ(grants.size(), 1u) << "only at the main menu or the game-over screen";
    manager.OnSceneStateChanged(10);
    ASSERT_EQ(grants.size(), 2u);
    EXPECT_EQ(grants[1], "12:50");
    EXPECT_EQ(transactions[1], transactions[0]) << "under its own id";
    answers[1](true);
    EXPECT_TRUE(manager.GetKeptGrants().empty());
    manager.OnSceneStateChanged(6);
    EXPECT_EQ(grants.size(), 2u);
    EXPECT_EQ(manager.GetRewards().at("12").grantsConsumed, 1);

    // A file's kept grants are taken only in the form this client writes them, from their own
    // section as from the rewards' member where an earlier version kept them.
    for (const char* key : {"keptNotificationGrants", "KeptNotificationGrants"}) {
        SCOPED_TRACE(key);
        // One entry survives, id ending in 9 with 50 coins. The others fail on a short transaction
        // id, 0 coins, an empty notification id, or one of 65 characters. The refused 0-coin entry
        // does not block its transaction id for the later good one, but the last entry repeats an
        // id already taken and is dropped.
        LoadFile(std::string(R"({")") + key + R"(":[{"transactionId":"short","notifID":"12","coins":50},
            {"transactionId":"00000000000000000000000000000009","notifID":"12","coins":0},
            {"transactionId":"0000000000000000000000000000000a","notifID":"","coins":5},
            {"transactionId":"0000000000000000000000000000000b","notifID":")" +
                 std::string(65, '1') + R"(","coins":5},
            {"transactionId":"00000000000000000000000000000009","notifID":"12","coins":50},
            {"transactionId":"00000000000000000000000000000009","notifID":"13","coins":70}]})");
        ASSERT_EQ(manager.GetKeptGrants().size(), 1u);
        EXPECT_EQ(manager.GetKeptGrants()[0],
                  (Tavo::KeptNotificationGrant{"00000000000000000000000000000009", "12", 50}));
    }
}

// A player updating from a version that kept the grants in the rewards' member loses none: they
// are read from there, go to the server under their ids, and the next save keeps them only in
// their own section (where a grant of both is its own section's record).
TEST_F(NotificationRewardTest, GrantsKeptByAnEarlierVersionAreReadOnceAndMoveToTheirSection)
{
    // The two member names differ only in the case of the first letter: lower-case is the grants'
    // own section, upper-case the older place. Transaction 1 is in both and keeps its own
    // section's 50, not 9; transaction 2 comes from the older place, with its coins read from
    // text.
    LoadFile(R"({"NotificationRewards":[{"notifID":"12","maxGrant":2,"grantsConsumed":1,"grantAmount":50}],
        "keptNotificationGrants":[{"transactionId":"00000000000000000000000000000001","notifID":"12","coins":50}],
        "KeptNotificationGrants":[{"transactionId":"00000000000000000000000000000001","notifID":"12","coins":9},
                                  {"transactionId":"00000000000000000000000000000002","notifID":"12","coins":"50"}]})");
    const std::vector<Tavo::KeptNotificationGrant> kept = {{"00000000000000000000000000000001", "12", 50},
                                                           {"00000000000000000000000000000002", "12", 50}};
    ASSERT_EQ(manager.GetKeptGrants(), kept);
    manager.OnSceneStateChanged(6);
    // Kept grants go out on the scene change alone, without a popup, in the order they are kept.
    EXPECT_EQ(transactions, (std::vector<std::string>{kept[0].transactionId, kept[1].transactionId}));

    const std::string saved = SavedFile();
    Tavo::StructuredData file = ParseJson(saved);
    EXPECT_EQ(file.GetRoot()->FindMember("KeptNotificationGrants"), nullptr) << saved;
    ASSERT_NE(file.GetRoot()->GetMemberArray("keptNotificationGrants"), nullptr) << saved;
    LoadFile(saved);
    EXPECT_EQ(manager.GetKeptGrants(), kept);
    // This answer belongs to a request made before the reload, yet it still removes its grant and
    // leaves the other.
    answers[0](true);
    EXPECT_EQ(manager.GetKeptGrants(), std::vector<Tavo::KeptNotificationGrant>{kept[1]});
}

// No more grants are kept than a player could have on their way: a reward past the most is not
// asked for.
TEST_F(NotificationRewardTest, NoMoreThanTheMostGrantsAreKept)
{
    // maxGrant has to be no lower than the limit on kept grants, or the cycle's allowance would
    // run out first and the test would show nothing about that limit.
    Apply(R"({"LNConfig":{"LocalNotifications":[{"id":"12","hasGrant":true,"maxGrant":20,"grantAmount":50}]}})");
    state = 6;
    const Tavo::StructuredData launch = ParseJson(R"({"uid":"12"})");
    // Runs once more than the limit and never answers, so the last round meets a full list: its
    // popup still closes, but no request is recorded.
    for (size_t i = 0; i <= Tavo::NotificationRewardManager::kMostKeptGrants; ++i) {
        manager.OnStartupLocalNotification(&launch);
        close("OK");
    }
    EXPECT_EQ(manager.GetKeptGrants().size(), Tavo::NotificationRewardManager::kMostKeptGrants);
    EXPECT_EQ(grants.size(), Tavo::NotificationRewardManager::kMostKeptGrants);
}

TEST_F(NotificationRewardTest, TheTableSurvivesTheSavedFile)
{
    Apply(kConfig);
    // "free" has maxGrant 0 and cannot be granted, but being in the table is enough to make it
    // pending, which gives the file a pending id to carry.
    const Tavo::StructuredData launch = ParseJson(R"({"uid":"free"})");
    manager.OnStartupLocalNotification(&launch);
    Tavo::StructuredData saved;
    saved.BeginObject();
    manager.Serialize(saved);
    saved.EndObject();
    std::string text;
    Tavo::JsonWriter().WriteToString(text, saved.GetRoot());

    // Built with an empty host, as this manager only loads and is read back.
    Tavo::NotificationRewardManager restored({});
    const Tavo::StructuredData loaded = ParseJson(text);
    restored.Deserialize(loaded.GetRoot());
    EXPECT_EQ(restored.GetPending(), "free");
    EXPECT_EQ(restored.GetGrantCycleStart(), 1700000000);
    ASSERT_EQ(restored.GetRewards().size(), 2u);
    EXPECT_EQ(restored.GetRewards().at("12").grantAmount, 50);
    EXPECT_EQ(restored.GetRewards().at("12").maxGrant, 2);

    // Numbers serve as ids ("7"), "3" is read as 3, and the list entry that is no object is passed
    // over. The cycle start, absent here, becomes -1 instead of keeping the value loaded before.
    const Tavo::StructuredData odd =
        ParseJson(R"({"PendingNotificationReward":7,"NotificationRewards":[{"notifID":7,"maxGrant":"3"},5]})");
    restored.Deserialize(odd.GetRoot());
    EXPECT_EQ(restored.GetGrantCycleStart(), -1);
    EXPECT_EQ(restored.GetPending(), "7");
    EXPECT_EQ(restored.GetRewards().at("7").maxGrant, 3);
}

}  // namespace
