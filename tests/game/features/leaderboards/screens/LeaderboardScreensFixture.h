/*
 * SetUp() starts the server and wires the network stack, the tournament feature and the screens'
 * service tables to it, then opens a blank home scene for the test to build on. Requests move when
 * RunTasks() pumps the driver, while Frames() moves the screens, so a test usually alternates the
 * two. The routes and service callbacks read the fixture's plain members at the moment they are
 * called, so changing a member steers the next answer. The service tables, the clock and the
 * default driver are global, and TearDown() resets them because they point into the fixture.
 */
#pragma once

// The leaderboard screens' fixture: a headless engine with the generated layouts, a tournament
// feature over one running tournament served by the test game server (its leaderboard normal,
// tied or failing), a player set for the weekly screens and recorders behind every seam.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Text.h"
#include "game/core/api/KruspLogic.h"
#include "game/data/PlayerDataCache.h"
#include "game/data/PlayerRecord.h"
#include "game/data/UserTracker.h"
#include "game/features/leaderboards/LeaderboardServices.h"
#include "game/features/leaderboards/screens/LeaderboardScreens.h"
#include "game/features/leaderboards/screens/LeaderboardSwap.h"
#include "game/features/leaderboards/screens/TourLeaderboardPanel.h"
#include "game/features/leaderboards/screens/WeeklyLeaderboard.h"
#include "game/features/tournaments/TourFeature.h"
#include "game/features/tournaments/screens/TourScreens.h"
#include "game/screens/common/CocosGenericPopup.h"
#include "game/screens/common/UIFormat.h"
#include "game/screens/gameend/CSGameEnd.h"
#include "tests/game/core/HeadlessRound.h"
#include "tests/game/net/requests/RequestTestFixture.h"
#include "tests/game/screens/ScreenTestSupport.h"

namespace LeaderboardTest {

// The tournament side stays at this moment: the server reports it as its time and the feature's
// clocks return it. The tournament starts 3600 seconds earlier and ends 6 * 86400 = 518400 seconds
// later, so it is running throughout.
inline constexpr int64_t kNow = 1700000000;

// The player set of the weekly screens, kept in its own player data cache.
struct PlayerSet {
    Tavo::PlayerDataCache cache{nullptr};
    // The tracker is a temporary over the cache, but the record it returns lives in the cache, so
    // a test may change the player through the pointer. It is null when the current user has no
    // record.
    Tavo::PlayerRecord* FindCurrent() { return Tavo::UserTracker(cache).GetCurrentUser(); }
};

// Set tiedBoard or leaderboardFails before the RunTasks() that fetches the board. The tournament
// itself is already loaded when the test body begins, so scoreObjective takes effect only after
// MakeFeature() and LoadTournaments() are called again.
class LeaderboardScreensTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        server.AddRoute("kruspV2/getAllTournaments.php", [this](const TavoTest::ServerRequest&, TavoTest::GameServer&) {
            // A score tournament is expressed by leaving the objective out of the reply, not by
            // naming another type.
            const std::string objective = scoreObjective ? "" : R"(,"objective":{"type":"dudu"})";
            return TavoTest::ServerReply::Json(
                R"({"result":"success","currentServerTime":)" + std::to_string(kNow) +
                R"(,"tournaments":[{"tournamentId":"tour-1","name":"Blitz","description":"d","category":"common",)"
                R"("startTime":)" + std::to_string(kNow - 3600) + R"(,"endTime":)" + std::to_string(kNow + 6 * 86400) +
                R"(,"leaderboardSize":30,"joiningCost":{"type":"coins","value":100},"retryCost":{"type":"coins","value":25})"
                R"(,"ruleSet":{"gameDurationSeconds":60})" + objective +
                R"(,"rewardTiers":[{"minRank":1,"maxRank":1,"reward":{"sku":"chest-gold","type":"coins","amount":500}},)"
                R"({"minRank":2,"maxRank":10,"reward":{"sku":"chest-silver","type":"coins","amount":100}}]}]})");
        });
        // Standing 21 and score 100 agree with the normal board below, where "u1" follows twenty
        // better players. The reward tiers end at rank 10, so this player has none.
        server.AddRoute("kruspV2/getTournamentProgress.php", [](const TavoTest::ServerRequest&, TavoTest::GameServer&) {
            return TavoTest::ServerReply::Json(R"({"result":"success","user_id":"u1","tournaments":[)"
                                               R"({"id":"tour-1","standing":21,"score":100,"claimed":false,"status":"active"}]})");
        });
        server.AddRoute("kruspV2/getTournamentLeaderboard.php", [this](const TavoTest::ServerRequest&,
                                                                       TavoTest::GameServer&) {
            // Checked on each request, so a test can let one fetch fail and have the next refresh
            // succeed.
            if (leaderboardFails)
                return TavoTest::ServerReply::Error(101, "the test's route takes no request of these values");
            std::string list;
            if (tiedBoard) {
                // "p3" and "u1" share 5000 points and differ only in the secondary score, 77
                // against 55, which puts the player fourth, just behind the opponent. Only "p3"
                // names a picture, so a picture request can be traced to the opponent.
                list = R"({"user_id":"p1","name":"Player 1","player_score":9000,"secondary_score":1},)"
                       R"({"user_id":"p2","name":"Player 2","player_score":8000,"secondary_score":2},)"
                       R"({"user_id":"p3","name":"Player 3","player_score":5000,"secondary_score":77,)"
                       R"("pic":"https://pictures.example/p3.png"},)"
                       R"({"user_id":"u1","name":"You","player_score":5000,"secondary_score":55},)"
                       R"({"user_id":"p5","name":"Player 5","player_score":1000,"secondary_score":5})";
            } else {
                // Scores fall from 20000 for "p1" (1000 * 20) to 1000 for "p20" (1000 * 1). Each
                // entry ends in a comma because the player's entry is appended after the loop.
                for (int i = 1; i <= 20; ++i)
                    list += R"({"user_id":"p)" + std::to_string(i) + R"(","name":"Player )" + std::to_string(i) +
                            R"(","player_score":)" + std::to_string(1000 * (21 - i)) + "},";
                list += R"({"user_id":"u1","name":"You","player_score":100})";
            }
            return TavoTest::ServerReply::Json(R"({"result":"success","leaderboard":[)" + list + "]}");
        });
        // A failed start leaves SetUp() here. GoogleTest then skips the test body but still runs
        // TearDown(), which has to cope with members that were not yet created.
        ASSERT_TRUE(server.Start());
        driver = NetTest::MakeHttpDriver();
        Tavo::NetworkServiceManager::SetDefaultHttpDriver(driver.get());
        network = std::make_unique<Tavo::NetworkServiceManager>(driver.get());
        urls = std::make_shared<Tavo::URLManager>(Tavo::URLManager::RegistryWriter());
        // Comes after Start() because it needs the port of the running server.
        urls->SetLoopbackEnvironment(server.GetPort());
        // Must match the "u1" of the routes and of trackerUserId in MakeFeature(), or the board's
        // own row would not belong to the player.
        environment.userId = "u1";
        Tavo::UIFormat::SetClock([this] { return static_cast<double>(weeklyNow); });

        MakeFeature();
        LoadTournaments();
        feature->GetController().SetCurrentTour("tour-1");

        Tavo::LeaderboardServices services;
        services.playerData = [this] { return &players.cache; };
        services.networkAvailable = [this] { return online; };
        services.maxRivals = [] { return 3; };
        services.maxPokes = [] { return 2; };
        services.registerRivalStatus = [this](Tavo::PlayerRecord&, bool flag) {
            ++rivalRequests;
            lastRivalFlag = flag;
        };
        services.registerUserName = [this](const std::string& name) { sentNames.push_back(name); };
        services.ageRestricted = [this] { return ageRestricted; };
        // With the boosts from FillWeeklyPlayers(), Detonate at 5 reaches its highest level and
        // shows "Max", while Scramble at 3 of 6 shows "LVL 3".
        services.maxBoostLevel = [](const std::string& boost) { return boost == "Detonate" ? 5 : 6; };
        services.setGameState = [this](int32_t state) { gameStates.push_back(state); };
        // The player starts as a guest. Tests that need a login replace this one callback through
        // GetLeaderboardServices().
        services.socialLoggedIn = [] { return false; };
        services.now = [this] { return weeklyNow; };
        // A key that was not written yet reads as false, and the lookup adds it to the map.
        services.readFlag = [this](const std::string& key) { return flags[key]; };
        services.writeFlag = [this](const std::string& key, bool value) { flags[key] = value; };
        Tavo::GetLeaderboardServices() = services;
        Tavo::GetTourScreenServices() = Tavo::TourScreenServices();

        // The readers are registered before any layout is loaded, so that its nodes come up as the
        // game's own classes, which Root() and Find() ask for.
        Tavo::RegisterTourScreenReaders();
        Tavo::RegisterLeaderboardScreenReaders();
        RegisterGameEndReaders();
        const std::string popup = R"("isPopup":true,"zDepth":"Near")";
        manager = StartManager(RegistryJson({
            ViewJson("Home", "Common/Scene_Blank.csb", "SplashState"),
            ViewJson("TourLB", "Scene_Tournament_Info_LB/Layer_Tournament_LB.csb", "SplashState", popup),
            ViewJson("TieTip", "Scene_Tournament_Info_LB/Layer_ToolTip_TieBreaker.csb", "SplashState", popup),
            ViewJson("TourInfoAndLB", "Scene_Tournament_Info_LB/Scene_Tournament_Info_LB.csb", "SplashState", popup),
            ViewJson("TieBreaker", "Scene_Tournament_Info_LB/Scene_TieBreaker.csb", "SplashState",
                     R"("isPopup":true,"isPriorityPopup":true,"zDepth":"Nearer")"),
            ViewJson("NameEntry", "Scene_Tournament/Scene_NameEntry.csb", "SplashState", popup),
            ViewJson("Weekly", "Scene_Mainmenu/Layer_Leaderboard.csb", "SplashState"),
            ViewJson("Swap", "Scene_PostGame/Layer_LeaderboardSwap.csb", "SplashState"),
            ViewJson("Rank", "Scene_PostGame/Layer_Rank.csb", "SplashState"),
            ViewJson("GameEnd", "Scene_PostGame/Scene_PostGame.csb", "SplashState"),
            ViewJson("GenericPopup", "Common/Scene_GenericPopup.csb", "SplashState",
                     R"("isPopup":true,"isPriorityPopup":true,"zDepth":"Nearer")"),
        }));
        manager->GoToScene("Home", false);
        Frames(10);
        dismissLog = std::make_unique<DismissLog>(this);
    }

    void TearDown() override
    {
        // Goes first, so the recorder unsubscribes before the screens are torn down.
        dismissLog.reset();
        ScreenTest::TearDown();
        Tavo::GetLeaderboardServices() = Tavo::LeaderboardServices();
        Tavo::GetTourScreenServices() = Tavo::TourScreenServices();
        Tavo::UIFormat::SetClock(nullptr);
        // The feature holds a raw pointer to the network manager, and the manager one to the
        // driver, so they are released in that order. The default driver is cleared before the
        // driver itself goes.
        feature.reset();
        network.reset();
        Tavo::NetworkServiceManager::DestroyInstance();
        Tavo::NetworkServiceManager::SetDefaultHttpDriver(nullptr);
        driver.reset();
        server.Stop();
    }

    void MakeFeature()
    {
        // Assigning the new feature alone would construct it while the old one was still alive;
        // the reset keeps the two from overlapping.
        feature.reset();
        Tavo::TourFeatureServices services;
        services.network = network.get();
        services.urls = urls;
        services.clock = [] { return static_cast<double>(kNow); };
        services.callClock = [] { return static_cast<double>(kNow); };
        services.listsShown = [] { return true; };
        services.isThrottleEnabled = [](const std::string&) { return true; };
        services.isNetworkReachable = [this] { return online; };
        services.gameState = [] { return 6; };
        services.trackerUserId = [] { return std::string("u1"); };
        services.platformId = [] { return std::string(); };
        services.engine = [this] { return roundEngine.get(); };
        feature = std::make_unique<Tavo::TourFeature>(services);
    }
    void LoadTournaments()
    {
        // This message makes the feature ask for its tournaments. RunTasks() waits for the
        // answers, so "tour-1" is known when it is made current.
        QZ::Messaging::GetDispatcher()->Send(Tavo::TourMessages::kClientConfigReceived, nullptr);
        RunTasks();
        feature->GetController().SetCurrentTour("tour-1");
    }
    void RunTasks()
    {
        // Messages are delivered before the pending count is read, so a task started by a handler
        // keeps the loop going. On a timeout the assertion leaves only this helper: the test is
        // marked failed, but its caller continues.
        ASSERT_TRUE(NetTest::RunUntil(*driver, [this] {
            feature->Update(driver.get());
            QZ::Messaging::GetDispatcher()->DispatchPending();
            return feature->GetPendingTaskCount() == 0;
        }));
    }

    // The panel as the information screen shows its tab: put up, then made visible.
    void ShowTourPanel()
    {
        // No requests are pumped here, so the panel is still loading on return. Call RunTasks()
        // and then Frames() to see the rows or the error.
        manager->ShowPopup("TourLB");
        Frames(30);
        if (Tavo::CLTourLeaderboard* panel = TourPanel()) panel->setVisible(true);
    }
    Tavo::CLTourLeaderboard* TourPanel() { return Root<Tavo::CLTourLeaderboard>("TourLB"); }

    std::string Text(const std::string& view, const char* name)
    {
        auto* text = Find<cocos2d::ui::Text>(view, name);
        // The marker turns a missing label into a readable failed comparison instead of a null
        // access.
        return text ? text->getString() : std::string("<missing>");
    }
    std::string LastPopupMessage() { return Text("GenericPopup", "Text_Notify_Desc"); }
    // A slot stands for a row element, not a place on screen: after the swap the player's element
    // is still slot 2 although it has moved to the top and shows rank 6. The slot must exist.
    static std::string RowRank(Tavo::CSLeaderboardSwap* swap, size_t slot)
    {
        return swap->GetSlots()[slot].element->GetRankText();
    }

    // The row element the recycled list binds to a row (null when none shows it).
    template <class Element, class List>
    static Element* CellForRow(List* list, int row)
    {
        // The list keeps cells for only some of its rows, so a cell's position among the items
        // says nothing about its row. The result is also null when the bound cell is not an
        // Element.
        for (cocos2d::Node* cell : list->getItems())
            if (list->getCellIndex(cell) == row) return dynamic_cast<Element*>(cell);
        return nullptr;
    }

    // Players "p1".."pN", best first (1000 points a place), the one at `localRank` (1-based)
    // being the current user `localId`; the first used two boosts.
    void FillWeeklyPlayers(int count, int localRank, const std::string& localId)
    {
        auto& list = Tavo::UserTracker(players.cache).GetUserList();
        // Destroys the earlier records, so take pointers from FindCurrent() after this call. With
        // a localRank outside 1 to count, no record gets localId.
        list.clear();
        for (int i = 1; i <= count; ++i) {
            Tavo::PlayerRecord p(i == localRank ? localId : "p" + std::to_string(i));
            p.mName = "Player " + std::to_string(i);
            // With ten players the eighth has 1000 * 3 = 3000 points. Raising that score to 5500
            // places the player between 6000 and 5000, which is sixth.
            p.mHighScore = 1000 * (count + 1 - i);
            if (i == 1) p.mBoosts = {{"Scramble", 3}, {"Detonate", 5}};
            list.push_back(p);
        }
        players.cache.SetCurrentUserId(localId);
        // The weekly screens run outside tournament mode.
        feature->GetController().SetCurrentTour("");
    }

    // Keeps the payload of the tie-breaker's message 120.
    struct DismissLog : QZ::Messaging::IHandler {
        explicit DismissLog(LeaderboardScreensTest* test) : owner(test)
        {
            QZ::Messaging::GetDispatcher()->Subscribe(this, Tavo::LeaderboardMessages::kTieBreakerDismissed, 50);
        }
        ~DismissLog() override { QZ::Messaging::GetDispatcher()->UnsubscribeAll(this); }
        bool HandleMessage(int32_t, void* payload) override
        {
            // Kept only to compare its address with the opponent's record; it is not dereferenced.
            owner->lastDismissPayload = payload;
            return true;
        }
        LeaderboardScreensTest* owner;
    };

    TavoTest::GameServer server;
    std::unique_ptr<Tavo::CurlHttpDriver> driver;
    std::unique_ptr<Tavo::NetworkServiceManager> network;
    std::shared_ptr<Tavo::URLManager> urls;
    NetTest::FakeRequestEnvironment environment;
    // Declared after the environment it points to, so it is destroyed first.
    NetTest::ScopedRequestEnvironment scopedEnvironment{&environment};
    std::unique_ptr<Tavo::TourFeature> feature;
    std::unique_ptr<KruspCore::KruspLogic> roundEngine = KruspTest::MakeRoundEngine(1500);
    CocosSceneManager* manager = nullptr;
    PlayerSet players;
    bool online = true;
    bool leaderboardFails = false;
    bool tiedBoard = false;
    bool scoreObjective = false;
    // On by default, which gives the nickname popup its block without the social login. Tests of
    // the login switch it off before opening the popup.
    bool ageRestricted = true;
    int rivalRequests = 0;
    bool lastRivalFlag = false;
    std::vector<std::string> sentNames;
    std::vector<int32_t> gameStates;
    std::map<std::string, bool> flags;
    // Moves the weekly screens' time and the UIFormat clock only; the tournament feature stays at
    // kNow.
    int64_t weeklyNow = kNow;
    void* lastDismissPayload = nullptr;
    std::unique_ptr<DismissLog> dismissLog;
};

}  // namespace LeaderboardTest
