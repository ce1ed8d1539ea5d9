// The quest controller: its states from replies and failures, the fetch rules, opening the quest
// scene with its popups and the wait for the play data, and the whole download against the
// loopback game server.

#include <gtest/gtest.h>

#include "game/features/quests/board/VKQRules.h"
#include "tests/game/features/quests/QuestTestSupport.h"
#include "tests/game/net/requests/RequestTestFixture.h"
#include "tests/support/gameserver/LocalServerClock.h"
#include "game/features/quests/VKQFeature.h"
#include "game/features/store/KeptClaims.h"
#include "game/features/store/PurchaseInfo.h"
#include "game/net/NetAppServices.h"
#include "tools/gameserver/LocalGame.h"
#include "tools/gameserver/LocalRoutes.h"

namespace {

using QuestTest::PageState;
using QuestTest::Progress;

class QuestControllerTest : public QuestTest::QuestWorld {};

TEST_F(QuestControllerTest, RepliesSetReadyNoQuestAndUnavailable)
{
    EXPECT_EQ(controller->GetState(), Tavo::kVKQIdle);
    EXPECT_TRUE(Fetch(Progress("q1", {{false, {1, 0, 0}}})));
    EXPECT_EQ(controller->GetState(), Tavo::kVKQReady);
    EXPECT_EQ(controller->GetQuestInfo()->questId, "q1");
    EXPECT_EQ(controller->GetPlayerId(), "p1");
    EXPECT_TRUE(controller->IsQuestAvailable());

    // No quest runs now: no quest, and the board says it will be back.
    now += 5000;
    EXPECT_FALSE(Fetch(Progress("q1", {})));
    EXPECT_EQ(controller->GetState(), Tavo::kVKQNoQuest);
    EXPECT_FALSE(controller->GetQuestInfo());
    popups.clear();
    EXPECT_FALSE(controller->OpenVKQScene());
    EXPECT_EQ(popups, std::vector<std::string>{"Oops!|Krusp Quest will be back soon!"});
    EXPECT_EQ(scenesShown, 0);

    controller->SetFetchFailed();
    EXPECT_EQ(controller->GetState(), Tavo::kVKQUnavailable);
    const int before = Count(Tavo::kVKQMsgStateChanged);
    controller->SetFetchFailed();  // the same state again is not announced
    EXPECT_EQ(Count(Tavo::kVKQMsgStateChanged), before);
    controller->SetIdle();
    EXPECT_EQ(posts.back(), std::make_pair(int(Tavo::kVKQMsgStateChanged), int64_t(Tavo::kVKQIdle)));
}

TEST_F(QuestControllerTest, FetchRules)
{
    EXPECT_EQ(controller->GetPlayerId(), "platform-1");  // before any reply, without a login
    configReceived = false;
    controller->FetchQuestData();
    EXPECT_EQ(controller->GetState(), Tavo::kVKQUnavailable);
    EXPECT_TRUE(requests.empty());
    controller->FetchQuestData(true, true);  // the sequence brings the configuration
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].inSequence);
    EXPECT_FALSE(requests[0].busyDialog);

    configReceived = true;
    MakeController();
    posts.clear();
    controller->FetchQuestData();
    controller->FetchQuestData();
    EXPECT_EQ(requests.size(), 2u);  // one more request only
    EXPECT_EQ(controller->GetState(), Tavo::kVKQReady);
    EXPECT_EQ(Count(Tavo::kVKQMsgStateChanged), 2);

    enabled = false;
    MakeController();
    controller->FetchQuestData();
    EXPECT_EQ(controller->GetState(), Tavo::kVKQIdle);
    EXPECT_EQ(requests.size(), 2u);
}

TEST_F(QuestControllerTest, OpeningTheSceneExplainsWhyItCannot)
{
    struct Case {
        bool online;
        bool enabled;
        bool fetched;
        const char* popup;
    } cases[] = {
        {false, true, true, "No Internet|Please make sure you are connected to the internet to access Krusp Quest."},
        {true, false, true, "Oops!|Krusp Quest will be back soon!"},
        {true, true, false,
         "Oops!|Something went wrong while trying to access Krusp Quest. Please try again in a few seconds."},
    };
    for (const Case& c : cases) {
        MakeController();
        popups.clear();
        if (c.fetched)
            Fetch(Progress("q1", {}));
        online = c.online;
        enabled = c.enabled;
        EXPECT_FALSE(controller->OpenVKQScene());
        EXPECT_EQ(popups, std::vector<std::string>{c.popup});
        online = enabled = true;
    }
    EXPECT_EQ(scenesShown, 0);
}

TEST_F(QuestControllerTest, PlayDataReachesTheServerBeforeTheSceneOpens)
{
    ASSERT_TRUE(Fetch(Progress("q1", {{false, {0, 0, 0}}})));
    reportPending = true;
    EXPECT_TRUE(controller->OpenVKQScene());
    EXPECT_EQ(reportsFlushed, 1);
    EXPECT_EQ(loader, "Hang on. Krusp Quest is loading...");
    EXPECT_EQ(scenesShown, 0);
    // Asked again before the answer: it waits for the report already sent.
    EXPECT_TRUE(controller->OpenVKQScene());
    EXPECT_EQ(reportsFlushed, 1);
    controller->HandleMessage(Tavo::kVKQMsgUserReportAnswered, 7);  // neither answer
    EXPECT_EQ(scenesShown, 0);
    controller->HandleMessage(Tavo::kVKQMsgUserReportAnswered, 2);
    EXPECT_EQ(scenesShown, 1);
    EXPECT_TRUE(loader.empty());
    EXPECT_EQ(lastSeen, kNow);

    EXPECT_TRUE(controller->OpenVKQScene());
    controller->HandleMessage(Tavo::kVKQMsgUserReportAnswered, 3);
    EXPECT_EQ(scenesShown, 1);
    EXPECT_EQ(popups.back(),
              "OOPS!|Something went wrong while trying to access Krusp Quest. Please try again in a few seconds.");
}

// A report that ended without its answer reaching the board: the next opening finds nothing
// pending and opens the scene, once.
TEST_F(QuestControllerTest, AWaitWhoseAnswerWentUnheardEndsAtTheNextOpening)
{
    ASSERT_TRUE(Fetch(Progress("q1", {{false, {0, 0, 0}}})));
    reportPending = true;
    EXPECT_TRUE(controller->OpenVKQScene());
    reportPending = false;
    EXPECT_TRUE(controller->OpenVKQScene());
    EXPECT_EQ(scenesShown, 1);
    EXPECT_TRUE(loader.empty());
    controller->HandleMessage(Tavo::kVKQMsgUserReportAnswered, 2);
    EXPECT_EQ(scenesShown, 1);
}

TEST_F(QuestControllerTest, TheBoardOpensOnItsOwnOnceADayWhileWorkIsLeft)
{
    ASSERT_TRUE(Fetch(Progress("q1", {{false, {1, 0, 0}}})));
    lastSeen = kNow - 86399;
    EXPECT_FALSE(controller->TryOpenFromMainMenu());
    lastSeen = kNow - 86400;
    EXPECT_TRUE(controller->TryOpenFromMainMenu());
    EXPECT_EQ(scenesShown, 1);
    EXPECT_FALSE(controller->TryOpenFromMainMenu());  // the opening recorded the time
    unlocked = false;
    lastSeen = 0;
    EXPECT_FALSE(controller->TryOpenFromMainMenu());
}

// While the data is on its way the board may still open by itself, unless it opened today or
// cannot open at all; the reply or a failure ends the wait.
TEST_F(QuestControllerTest, TheBoardIsAwaitedOnlyWhileItsDataIsOnItsWay)
{
    EXPECT_FALSE(controller->IsAutoOpenAwaited());
    controller->FetchQuestData(false, false);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(controller->IsAutoOpenAwaited());
    lastSeen = kNow - 100;
    EXPECT_FALSE(controller->IsAutoOpenAwaited());
    lastSeen = 0;
    unlocked = false;
    EXPECT_FALSE(controller->IsAutoOpenAwaited());
    unlocked = true;
    ASSERT_TRUE(Fetch(Progress("q1", {{false, {1, 0, 0}}})));
    EXPECT_FALSE(controller->IsAutoOpenAwaited());
    controller->FetchQuestData(false, false);
    controller->SetFetchFailed();
    EXPECT_FALSE(controller->IsAutoOpenAwaited());
}

TEST_F(QuestControllerTest, ProgressWhileTheSceneIsOpenIsLeftAlone)
{
    ASSERT_TRUE(Fetch(Progress("q1", {{false, {1, 0, 0}}})));
    sceneVisible = true;
    controller->ParseQuestProgress(QuestTest::Parse(R"({"questProgress":)" + Progress("q1", {{false, {4, 0, 0}}}) + "}"));
    EXPECT_EQ(controller->GetProgress()->GetTaskProgress(0, 0)->progress, 1);
    sceneVisible = false;
    controller->ParseQuestProgress(QuestTest::Parse(R"({"questProgress":)" + Progress("q1", {{false, {4, 0, 0}}}) + "}"));
    EXPECT_EQ(controller->GetProgress()->GetTaskProgress(0, 0)->progress, 4);
}

TEST_F(QuestControllerTest, SecretTreasureDrawsStayInRange)
{
    for (uint32_t seed : {1u, 2u, 77u, 4096u}) {
        Tavo::VKQController drawn(Tavo::VKQServices{.randomSeed = seed});
        EXPECT_GE(drawn.GetRequiredTaps(), 15);
        EXPECT_LE(drawn.GetRequiredTaps(), 24);
        EXPECT_GE(drawn.GetEasterEggPercent(), 50);
        EXPECT_LE(drawn.GetEasterEggPercent(), 98);
    }
    controller->SetEasterEgg("sku.treasure", true);
    EXPECT_EQ(controller->GetEasterEggProduct(), "sku.treasure");
    EXPECT_TRUE(controller->IsEasterEggClaimed());
}

// The real request against the loopback server.
class QuestServerTest : public TavoTest::RequestTaskTest {
protected:
    void SetUp() override
    {
        RequestTaskTest::SetUp();
        world.Init();
    }
    void TearDown() override
    {
        world.Cleanup();
        RequestTaskTest::TearDown();
    }
    QuestTest::QuestHarness world;
};

TEST_F(QuestServerTest, TheDownloadMakesTheBoardReadyAndAFailureUnavailable)
{
    const int64_t now = QuestTest::QuestHarness::kNow;
    const std::string reply = QuestTest::Reply("q-77", QuestTest::Quest("q1", now - 10, now + 10, 2),
                                               Progress("q1", {{true, {5, 10, 15}}, {false, {3, 0, 0}}}));
    server.AddRoute("kruspV2/getQuests.php", [reply](const TavoTest::ServerRequest&, TavoTest::GameServer&) {
        return TavoTest::ServerReply::Json(reply);
    });
    world.controller->FetchQuestData();
    Tavo::VXGetVKQCatalogueAndProgressTask task(manager.get(), urls, *world.controller);
    ASSERT_EQ(Run(task), Tavo::TASK_DONE);
    EXPECT_EQ(world.controller->GetState(), Tavo::kVKQReady);
    EXPECT_EQ(world.controller->GetPlayerId(), "q-77");
    EXPECT_EQ(world.controller->GetProgress()->GetActivePageId(), 1);
    EXPECT_EQ(world.controller->GetBadgeState(), Tavo::kVKQIconIdle);

    server.ScriptFailure("kruspV2/getQuests.php", {TavoTest::ScriptedFailure::Kind::ErrorCode, 100, 1});
    Tavo::VXGetVKQCatalogueAndProgressTask failing(manager.get(), urls, *world.controller);
    EXPECT_EQ(Run(failing), Tavo::TASK_ERROR);
    EXPECT_EQ(world.controller->GetState(), Tavo::kVKQUnavailable);
}

// The local game server's generated quest passes the client's checks, and a reported round
// moves the running quest's first page.
class QuestLocalServerTest : public QuestServerTest {
protected:
    void SetUp() override
    {
        QuestServerTest::SetUp();
        folder = documents / "localgame";
        game = std::make_unique<TavoServer::LocalGame>(folder.string());
        std::string error;
        ASSERT_TRUE(game->Prepare(error)) << error;
        TavoServer::AddLocalRoutes(server, *game);
        world.now = static_cast<double>(moment);
    }
    int32_t FetchNow()
    {
        Tavo::VXGetVKQCatalogueAndProgressTask task(manager.get(), urls, *world.controller);
        return Run(task);
    }
    // The feature's services over the local server, quests switched on.
    Tavo::VKQFeatureServices FeatureServices()
    {
        Tavo::VKQFeatureServices services;
        services.network = manager.get();
        services.urls = urls;
        services.clock = [this] { return world.now; };
        services.isThrottleEnabled = [](const std::string& name) { return name == "enableQuests"; };
        services.files = world.driver.get();
        services.documentsFolder = world.driver->GetDocumentsPath();
        return services;
    }
    // The client's clock and the server's at one moment inside the week: the server's quest is
    // then the week the client's clock is in, whenever the test runs.
    const Json::Int64 moment = TavoTest::MidWeek();
    const TavoTest::LocalServerClockAt serverClock{moment};
    std::filesystem::path folder;
    std::unique_ptr<TavoServer::LocalGame> game;
};

TEST_F(QuestLocalServerTest, GeneratedQuestIsReadyAndCountsRounds)
{
    ASSERT_EQ(FetchNow(), Tavo::TASK_DONE);
    ASSERT_EQ(world.controller->GetState(), Tavo::kVKQReady) << (world.crashes.empty() ? "" : world.crashes[0]);
    const auto quest = world.controller->GetQuestInfo();
    ASSERT_EQ(quest->GetPages().size(), 3u);
    EXPECT_EQ(quest->GetPages()[2]->GetTasks().size(), 4u);
    EXPECT_EQ(quest->GetTaskInfo(0, 1)->deeplink, "openspinboard");
    const std::string player = world.controller->GetPlayerId();
    game->WithPlayer(player, [this](Json::Value& p) { TavoServer::CountQuestRounds(*game, R"([{"score":1}])", p); });
    ASSERT_EQ(FetchNow(), Tavo::TASK_DONE);
    const auto progress = world.controller->GetProgress();
    EXPECT_EQ(progress->GetTaskProgress(0, 0)->GetProgress(), 1);  // "Play 1 round": done
    EXPECT_EQ(progress->GetTaskProgress(0, 1)->GetProgress(), 1);
    EXPECT_EQ(progress->GetTaskProgress(1, 0)->GetProgress(), 0);  // only the open page counts
    EXPECT_EQ(world.controller->GetBadgeState(), Tavo::kVKQIconTaskCompleted);
}

// The program's quest feature: the client configuration's message sends the quest request,
// whose reply makes the board ready; the progress file lives in the documents folder given.
// Records the quest events the feature sends through the application's tracking.
class QuestEventRecorder : public Tavo::INetAppServices {
public:
    void TrackCustomEvent(int eventId, const std::vector<std::pair<int, std::string>>& slots) override
    {
        ids.push_back(eventId);
        last = slots;
    }
    std::vector<int> ids;
    std::vector<std::pair<int, std::string>> last;
};

TEST_F(QuestLocalServerTest, TheFeatureFetchesOnTheConfigurationMessage)
{
    QZ::Messaging::CreateDispatcher();
    QuestEventRecorder events;
    Tavo::SetNetAppServices(&events);
    Tavo::VKQFeatureServices services = FeatureServices();
    bool unlocked = false;
    services.questUnlocked = [&unlocked] { return unlocked; };
    Tavo::VKQFeature feature(std::move(services));
    EXPECT_EQ(Tavo::VKQFeature::GetInstance(), &feature);
    QZ::Messaging::GetDispatcher()->Send(Tavo::VKQFeature::kMsgClientConfigReceived);
    ASSERT_EQ(feature.GetPendingTaskCount(), 1u);
    EXPECT_TRUE(NetTest::RunUntil(*driver, [&] { return feature.GetPendingTaskCount() == 0; }, 10.0,
                                  [&] { feature.Update(driver.get()); }));
    EXPECT_EQ(feature.GetController().GetState(), Tavo::kVKQReady);
    EXPECT_EQ(feature.GetProgressFile().GetPath(), world.FilePath());
    // The board unlocked after the feature started: its events say so.
    unlocked = true;
    Tavo::TrackQuestAction(feature.GetController().GetTrackingContext(), "Quests Open", "MainMenu", -1, -1);
    EXPECT_EQ(events.ids, std::vector<int>{Tavo::kVKQEventAction});
    ASSERT_GE(events.last.size(), 3u);
    EXPECT_EQ(events.last[2].second, "Unlocked");
    Tavo::SetNetAppServices(nullptr);
}

// With the connected-data manager fetching after each configuration, the feature's own message
// fetches nothing: one request per configuration, whichever hears of it first.
TEST_F(QuestLocalServerTest, TheManagersFetchIsTheOnlyOneWhenItHasOne)
{
    QZ::Messaging::CreateDispatcher();
    Tavo::VKQFeatureServices services = FeatureServices();
    services.fetchedByManager = true;
    Tavo::VKQFeature feature(std::move(services));
    feature.FetchAfterConfiguration();
    QZ::Messaging::GetDispatcher()->Send(Tavo::VKQFeature::kMsgClientConfigReceived);
    ASSERT_EQ(feature.GetPendingTaskCount(), 1u);
    EXPECT_EQ(feature.GetController().GetState(), Tavo::kVKQFetching);
    EXPECT_TRUE(NetTest::RunUntil(*driver, [&] { return feature.GetPendingTaskCount() == 0; }, 10.0,
                                  [&] { feature.Update(driver.get()); }));
    EXPECT_EQ(feature.GetController().GetState(), Tavo::kVKQReady);
}

// A chest claim kept from an earlier run can only be answered while the server's quests still
// hold its quest, page and reward. Once a quest reply was read, a claim of anything the reply
// does not hold is dropped and the player's data saved; before a reply (a user report's progress
// alone, a failed fetch) nothing is known gone, and claims of other kinds are not the board's.
TEST_F(QuestLocalServerTest, AKeptChestClaimOfAQuestTheServerNoLongerHasIsDropped)
{
    const int64_t now = static_cast<int64_t>(world.now);
    const std::string running = QuestTest::Reply("p1", QuestTest::Quest("q1", now - 10, now + 1000, 2),
                                                 Progress("q1", {{false, {0, 0, 0}}, {false, {0, 0, 0}}}));
    struct Case {
        const char* name;
        std::string reply;  // empty: the fetch fails
        std::vector<std::string> kept;
        int saves;
    };
    const std::vector<Case> cases = {
        {"the quest runs", running, {"page", "cup"}, 1},
        {"no quest at all", R"({"result":"success","user_id":"p1","quests":[],"questProgress":null})", {"cup"}, 1},
        {"the fetch fails", "", {"page", "other-page", "other-reward", "gone", "cup", "unreadable"}, 0},
    };
    QZ::Messaging::CreateDispatcher();
    Tavo::KeptClaims& claims = Tavo::KeptClaims::GetInstance();
    for (const Case& c : cases) {
        claims.Clear();
        const int32_t quest = Tavo::PurchaseInfo::kQuestClaim;
        claims.Keep({"page", quest, "chest.quest", "q1,0"});
        claims.Keep({"other-page", quest, "chest.quest", "q1,5"});
        claims.Keep({"other-reward", quest, "chest.older", "q1,1"});
        claims.Keep({"gone", quest, "chest.quest", "last-weeks-quest,0"});
        claims.Keep({"cup", Tavo::PurchaseInfo::kTournamentClaim, "chest-silver", "last-week"});
        claims.Keep({"unreadable", quest, "chest.quest", "q1"});
        if (c.reply.empty())
            server.ScriptFailure("kruspV2/getQuests.php", {TavoTest::ScriptedFailure::Kind::ErrorCode, 100, 1});
        else
            server.AddRoute("kruspV2/getQuests.php", [reply = c.reply](const TavoTest::ServerRequest&, TavoTest::GameServer&) {
                return TavoTest::ServerReply::Json(reply);
            });
        int saves = 0;
        Tavo::VKQFeatureServices services = FeatureServices();
        services.saveUserData = [&saves] { ++saves; };
        Tavo::VKQFeature feature(std::move(services));
        // A user report's progress before any quest reply: nothing is known gone yet.
        QZ::Messaging::GetDispatcher()->Send(Tavo::kVKQProgressChanged);
        EXPECT_EQ(claims.Records().size(), 6u) << c.name;
        QZ::Messaging::GetDispatcher()->Send(Tavo::VKQFeature::kMsgClientConfigReceived);
        ASSERT_TRUE(NetTest::RunUntil(*driver, [&] { return feature.GetPendingTaskCount() == 0; }, 10.0,
                                      [&] { feature.Update(driver.get()); }))
            << c.name;
        QZ::Messaging::GetDispatcher()->DispatchPending();
        std::vector<std::string> kept;
        for (const Tavo::KeptClaims::Record& record : claims.Records())
            kept.push_back(record.transactionId);
        EXPECT_EQ(kept, c.kept) << c.name;
        EXPECT_EQ(saves, c.saves) << c.name;
    }
    claims.Clear();
}

}  // namespace
