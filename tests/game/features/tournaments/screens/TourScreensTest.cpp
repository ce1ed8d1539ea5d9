// The tournament screens under the headless engine, on a catalogue and progress fixture served by
// the test game server: the lobby lists the tournaments the player can open, a card opens the
// information and leaderboard popup on the leaderboard tab, a leaderboard row opens the slider
// (message 118), Play with a loadout that breaks the criteria lists them in their popup, and the
// history and help popups.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/core/UnwiredReport.h"
#include "engine/cocostudio/ActionTimeline.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "game/core/api/KruspLogic.h"
#include "game/features/leaderboards/screens/LeaderboardScreens.h"
#include "game/features/leaderboards/screens/TourLeaderboardPanel.h"
#include "game/features/store/CurrencyManager.h"
#include "game/features/store/screens/RewardItems.h"
#include "game/features/store/screens/StoreScreens.h"
#include "game/features/tournaments/TourEpoch.h"
#include "game/features/tournaments/TourFeature.h"
#include "game/features/tournaments/TourViews.h"
#include "game/features/tournaments/screens/TourCostWidgets.h"
#include "game/features/tournaments/screens/TourCriteriaPopup.h"
#include "game/features/tournaments/screens/TourHistory.h"
#include "game/features/tournaments/screens/TourInfoScreen.h"
#include "game/features/tournaments/screens/TourLobby.h"
#include "game/features/tournaments/screens/TourModeChooser.h"
#include "game/features/tournaments/screens/TourRewardCells.h"
#include "game/features/tournaments/screens/TourScreens.h"
#include "game/screens/common/CocosSceneUtils.h"
#include "game/screens/common/FeatureServices.h"
#include "game/screens/common/UIFormat.h"
#include "game/screens/menus/CSMainMenu.h"
#include "gameserver/RoutesTournamentPlay.h"
#include "tests/game/core/HeadlessRound.h"
#include "tests/game/features/tournaments/TourTestSupport.h"
#include "tests/game/net/requests/RequestTestFixture.h"
#include "tests/game/screens/ScreenTestSupport.h"

namespace tour_screens_test {

constexpr int64_t kNow = 1700000000;

std::string ScreensTour(const std::string& id, const std::string& name, const char* category, int64_t start,
                        int64_t end, const std::string& extra)
{
    return R"({"tournamentId":")" + id + R"(","name":")" + name + R"(","description":"d","category":")" + category +
           R"(","startTime":)" + std::to_string(start) + R"(,"endTime":)" + std::to_string(end) +
           R"(,"joiningCost":{"type":"coins","value":100},"retryCost":{"type":"coins","value":25})"
           R"(,"ruleSet":{"gameDurationSeconds":60})" + extra + "}";
}

// Four tournaments: two running (the player joined the common one, whose criteria allow one
// boost), one ended with a reward waiting, one ended without a reward for the player's rank.
std::string ScreensCatalogue()
{
    const std::string tiers10 =
        R"(,"rewardTiers":[{"minRank":1,"maxRank":10,"reward":{"sku":"chest-silver","type":"coins","amount":100}}])";
    const std::string tiers3 =
        R"(,"rewardTiers":[{"minRank":1,"maxRank":3,"reward":{"sku":"chest-gold","type":"coins","amount":500}}])";
    return R"({"result":"success","tournaments":[)" +
           ScreensTour("tour-a", "Blitz", "common", kNow - 3600, kNow + 6 * 86400,
                       R"(,"criteria":{"rgRequirement":"none","maxBoosts":1})" + tiers10) + "," +
           ScreensTour("tour-b", "Vip Sprint", "vip", kNow - 3600, kNow + 5 * 86400, tiers10) + "," +
           ScreensTour("tour-c", "Last Cup", "common", kNow - 8 * 86400, kNow - 86400, tiers10) + "," +
           ScreensTour("tour-d", "Old Cup", "common", kNow - 9 * 86400, kNow - 2 * 86400, tiers3) + "]}";
}

// The text of a requirements-box row.
std::string RowText(cocos2d::Node* row)
{
    auto* text = row ? dynamic_cast<cocos2d::ui::Text*>(row->getChildByName("Text_TRule")) : nullptr;
    return text ? text->getString() : std::string();
}

// A reward tier over the given guaranteed reward elements (JSON array members).
std::shared_ptr<Tavo::TourTier> ScreensTier(int minRank, int maxRank, const std::string& rewards)
{
    const Tavo::StructuredData data = TourTest::Json(
        R"({"minRank":)" + std::to_string(minRank) + R"(,"maxRank":)" + std::to_string(maxRank) +
        R"(,"reward":{"sku":"tier","rewards":{"guaranteed":[)" + rewards + "]}}}");
    auto tier = std::make_shared<Tavo::TourTier>();
    EXPECT_TRUE(tier->Parse(data.GetRoot()));
    return tier;
}

const char* const kScreensProgress = R"({"result":"success","user_id":"u1","tournaments":[
  {"id":"tour-a","standing":6,"score":100,"claimed":false,"status":"active"},
  {"id":"tour-c","standing":6,"score":100,"claimed":false,"status":"inactive"},
  {"id":"tour-d","standing":6,"score":100,"claimed":false,"status":"inactive"}]})";

class TourScreensTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        TavoTest::GeneratedTours tours;
        tours.serverNow = kNow;
        TavoTest::AddTournamentPlayRoutes(server, tours);
        server.AddRoute("kruspV2/getAllTournaments.php", [this](const TavoTest::ServerRequest&, TavoTest::GameServer&) {
            return TavoTest::ServerReply::Json(catalogueJson);
        });
        server.AddRoute("kruspV2/getTournamentProgress.php", [this](const TavoTest::ServerRequest&, TavoTest::GameServer&) {
            return TavoTest::ServerReply::Json(progressJson);
        });
        ASSERT_TRUE(server.Start());
        driver = NetTest::MakeHttpDriver();
        Tavo::NetworkServiceManager::SetDefaultHttpDriver(driver.get());
        network = std::make_unique<Tavo::NetworkServiceManager>(driver.get());
        urls = std::make_shared<Tavo::URLManager>(Tavo::URLManager::RegistryWriter());
        urls->SetLoopbackEnvironment(server.GetPort());
        environment.userId = "u1";
        Tavo::UIFormat::SetClock([this] { return now; });

        MakeFeature();
        Tavo::GetTourScreenServices() = Tavo::TourScreenServices();
        Tavo::GetTourScreenServices().playCurrentTour = [this] { ++rounds; };
        Tavo::GetTourScreenServices().needsNickname = [this] { return nameless; };
        LoadTournaments();
        ASSERT_EQ(feature->GetController().GetTourCatalogue().GetTours().size(), 4u);

        Tavo::RegisterTourScreenReaders();
        // The information screen's leaderboard tab is the leaderboard panel.
        Tavo::RegisterLeaderboardScreenReaders();
        Tavo::RegisterStoreScreenReaders();
        RegisterMenuScreenReaders();
        const std::string popup = R"("isPopup":true,"zDepth":"Near")";
        manager = StartManager(RegistryJson({
            ViewJson("Lobby", "Scene_Mainmenu/Layer_Tournament.csb", "SplashState"),
            ViewJson("MainMenu", "Scene_Mainmenu/Scene_Mainmenu.csb", "SplashState"),
            ViewJson("TourInfoAndLB", "Scene_Tournament_Info_LB/Scene_Tournament_Info_LB.csb", "SplashState", popup),
            ViewJson("CSTourHistory", "Scene_Tournament/Scene_TournamentHistory.csb", "SplashState", popup),
            ViewJson("TournamentHelp", "Scene_Tournament/Scene_TournamentHelp.csb", "SplashState", popup),
            ViewJson("InvalidTourCriteriaPopup", "Scene_Boost/Scene_TournamentCriteria.csb", "SplashState",
                     R"("isPopup":true,"isPriorityPopup":true,"zDepth":"Nearer")"),
            ViewJson("OutofCurrency", "Common/Scene_OutOfCurrency.csb", "SplashState",
                     R"("isPopup":true,"isPriorityPopup":true,"zDepth":"Nearer")"),
            ViewJson("GenericPopup", "Common/Scene_GenericPopup.csb", "SplashState",
                     R"("isPopup":true,"isPriorityPopup":true,"zDepth":"Nearer")"),
            ViewJson("NameEntry", "Scene_Tournament/Scene_NameEntry.csb", "SplashState",
                     R"("isPopup":true,"isPriorityPopup":true,"zDepth":"Nearer")"),
        }));
        manager->GoToScene("Lobby", false);
        Frames(30);
    }

    void TearDown() override
    {
        ScreenTest::TearDown();
        Tavo::GetTourScreenServices() = Tavo::TourScreenServices();
        Tavo::UIFormat::SetClock(nullptr);
        feature.reset();
        network.reset();
        Tavo::NetworkServiceManager::DestroyInstance();
        Tavo::NetworkServiceManager::SetDefaultHttpDriver(nullptr);
        driver.reset();
        server.Stop();
    }

    // A fresh tournament feature over the server's current fixture.
    void MakeFeature()
    {
        feature.reset();
        Tavo::TourFeatureServices services;
        services.network = network.get();
        services.urls = urls;
        services.clock = [this] { return now; };
        services.callClock = [this] { return now; };
        services.listsShown = [] { return true; };
        services.isThrottleEnabled = [](const std::string&) { return true; };
        services.isNetworkReachable = [] { return true; };
        services.gameState = [this] { return gameState; };
        services.setGameState = [this](int state) { gameState = state; };
        services.trackerUserId = [] { return std::string("u1"); };
        services.platformId = [] { return std::string(); };
        services.engine = [this] { return roundEngine.get(); };
        feature = std::make_unique<Tavo::TourFeature>(services);
    }
    void LoadTournaments()
    {
        QZ::Messaging::GetDispatcher()->Send(Tavo::TourMessages::kClientConfigReceived, nullptr);
        RunTasks();
    }
    void RunTasks()
    {
        ASSERT_TRUE(NetTest::RunUntil(*driver, [this] {
            feature->Update(driver.get());
            QZ::Messaging::GetDispatcher()->DispatchPending();
            return feature->GetPendingTaskCount() == 0;
        }));
    }
    Tavo::CLTourMenu* Lobby() { return Root<Tavo::CLTourMenu>("Lobby"); }
    // The row node the information screen's leaderboard list binds to a row (null when none does).
    static Tavo::CLTourLeaderboardElement* Row(Tavo::CSTourInfoAndLB* info, int row)
    {
        auto* panel = dynamic_cast<Tavo::CLTourLeaderboard*>(info->GetLeaderboardPanel());
        if (!panel || !panel->GetList()) return nullptr;
        for (cocos2d::Node* cell : panel->GetList()->getItems())
            if (panel->GetList()->getCellIndex(cell) == row) return dynamic_cast<Tavo::CLTourLeaderboardElement*>(cell);
        return nullptr;
    }
    // Taps the last card of the lobby, scrolled into view.
    void TapLastCard()
    {
        Find<cocos2d::ui::ScrollView>("Lobby", "ScrollView_ActiveTours_extended")->jumpToBottom();
        Frames(2);
        TapCentre(Lobby()->GetCells().back()->GetRootPanel());
        Frames(30);
    }
    Tavo::CLActiveTourElement* Card(const std::string& id)
    {
        for (Tavo::CLActiveTourElement* cell : Lobby()->GetCells())
            if (cell->GetTourId() == id) return cell;
        return nullptr;
    }

    double now = static_cast<double>(kNow);
    std::string catalogueJson = ScreensCatalogue();
    std::string progressJson = kScreensProgress;
    TavoTest::GameServer server;
    std::unique_ptr<Tavo::CurlHttpDriver> driver;
    std::unique_ptr<Tavo::NetworkServiceManager> network;
    std::shared_ptr<Tavo::URLManager> urls;
    NetTest::FakeRequestEnvironment environment;
    NetTest::ScopedRequestEnvironment scopedEnvironment{&environment};
    std::unique_ptr<Tavo::TourFeature> feature;
    CocosSceneManager* manager = nullptr;
    int rounds = 0;
    bool nameless = false;
    int gameState = 6;
    std::unique_ptr<KruspCore::KruspLogic> roundEngine = KruspTest::MakeRoundEngine(1500);
};

TEST_F(TourScreensTest, TheLobbyListsTheTournamentsThePlayerCanOpen)
{
    Tavo::CLTourMenu* lobby = Lobby();
    ASSERT_NE(lobby, nullptr);
    EXPECT_EQ(lobby->GetState(), Tavo::CLTourMenu::kTourList);
    // Ended with a reward waiting first, then the running ones by category (vip first); the
    // ended tournament without a reward for the player's rank is history, not listed.
    EXPECT_EQ(lobby->GetTourIds(), (std::vector<std::string>{"tour-c", "tour-b", "tour-a"}));
    ASSERT_EQ(lobby->GetCells().size(), 3u);
    EXPECT_EQ(Card("tour-a")->GetTitle(), "Blitz");
    EXPECT_EQ(Card("tour-a")->GetDisplayState(), Tavo::CLActiveTourElement::kJoined);
    EXPECT_EQ(Card("tour-a")->GetPositionText(), "6th");
    EXPECT_EQ(Card("tour-a")->GetStatusText(), "6d");
    EXPECT_EQ(Card("tour-a")->GetCostText(), "RETRY 25 coins");
    EXPECT_EQ(Card("tour-b")->GetDisplayState(), Tavo::CLActiveTourElement::kNotJoined);
    EXPECT_EQ(Card("tour-b")->GetCostText(), "JOIN 100 coins");
    EXPECT_EQ(Card("tour-c")->GetDisplayState(), Tavo::CLActiveTourElement::kClaimReward);
    EXPECT_EQ(Card("tour-c")->GetMiddleText(), "Claim your Reward");
    EXPECT_EQ(Card("tour-c")->GetBottomText(), "Reward expires in 6d");
}

// Each card plays the animation of its display state on its state band, and the vip card's
// sheen and the claimable card's call to claim loop across them; a common running card has no
// sheen.
TEST_F(TourScreensTest, TheLobbysCardsAnimateTheirStateAndTheirSheen)
{
    struct Case {
        const char* id;
        const char* state;
        const char* sheen;  // null: no sheen
        cocos2d::Color3B band;
    };
    for (const Case& c : {Case{"tour-a", "animation_Ongoing", nullptr, {60, 180, 90}},
                          Case{"tour-b", "animation_Ongoing", "animation_Shine", {60, 180, 90}},
                          Case{"tour-c", "animation_Ended", "animation_ClaimRewardCTA", {120, 120, 135}}}) {
        SCOPED_TRACE(c.id);
        Tavo::CLActiveTourElement* card = Card(c.id);
        ASSERT_NE(card, nullptr);
        ASSERT_NE(card->GetElementTimeline(), nullptr);
        ASSERT_NE(card->GetSheenTimeline(), nullptr);
        cocos2d::Node* band = card->getChildByName("Panel_StateBand");
        cocos2d::Node* stripe = card->getChildByName("Image_Sheen");
        ASSERT_NE(band, nullptr);
        ASSERT_NE(stripe, nullptr);
        card->SetTournament(c.id);
        EXPECT_EQ(card->GetElementTimeline()->getPlayingName(), c.state);
        Frames(1);
        const uint8_t early = band->getOpacity();
        const float stripeStart = stripe->getPositionX();
        Frames(12);
        EXPECT_GT(band->getOpacity(), early) << "the band brightens into its state";
        EXPECT_TRUE(band->getColor() == c.band);
        if (c.sheen) {
            EXPECT_TRUE(card->GetSheenTimeline()->isPlaying());
            EXPECT_EQ(card->GetSheenTimeline()->getPlayingName(), c.sheen);
            EXPECT_GT(stripe->getPositionX(), stripeStart + 100.0f) << "the stripe sweeps across";
            Frames(200);
            EXPECT_TRUE(card->GetSheenTimeline()->isPlaying()) << "it loops";
        } else {
            EXPECT_FALSE(card->GetSheenTimeline()->isPlaying());
            EXPECT_FLOAT_EQ(stripe->getPositionX(), stripeStart);
        }
    }
}

// The lobby's refresh in place keeps its cards' state and sheen animations running where they
// are; a card whose state the refresh changes plays its new state's animation from its start.
TEST_F(TourScreensTest, TheLobbysRefreshInPlaceReplaysACardsAnimationsOnlyWhenItsStateChanged)
{
    Tavo::CLTourMenu* lobby = Lobby();
    ASSERT_NE(lobby, nullptr);
    const std::vector<Tavo::CLActiveTourElement*> cards = lobby->GetCells();
    ASSERT_EQ(cards.size(), 3u);
    Frames(30);
    // The frame each card's animations stand at after the refresh, against before it.
    const auto refreshed = [&] {
        std::vector<std::pair<int, int>> before;
        for (Tavo::CLActiveTourElement* card : cards)
            before.emplace_back(card->GetElementTimeline()->getCurrentFrame(),
                                card->GetSheenTimeline()->getCurrentFrame());
        lobby->RefreshTourList();
        EXPECT_EQ(lobby->GetCells(), cards) << "the same cards, refreshed in place";
        std::vector<std::pair<int, int>> after;
        for (Tavo::CLActiveTourElement* card : cards)
            after.emplace_back(card->GetElementTimeline()->getCurrentFrame(),
                               card->GetSheenTimeline()->getCurrentFrame());
        return std::make_pair(before, after);
    };
    const auto [before, after] = refreshed();
    for (size_t i = 0; i < cards.size(); ++i) {
        SCOPED_TRACE(cards[i]->GetTourId());
        EXPECT_EQ(after[i].first, before[i].first) << "the state's animation runs on";
        EXPECT_GT(after[i].first, 0);
        if (cards[i]->GetSheenTimeline()->isPlaying()) {
            EXPECT_EQ(after[i].second, before[i].second) << "the sheen runs on";
            EXPECT_GT(after[i].second, 0);
        }
    }
    EXPECT_TRUE(Card("tour-b")->GetSheenTimeline()->isPlaying());
    EXPECT_EQ(Card("tour-c")->GetSheenTimeline()->getPlayingName(), "animation_ClaimRewardCTA");

    // Past its end the contest the player never joined is over: its card alone starts over.
    Frames(10);
    now = static_cast<double>(kNow + 5 * 86400 + 60);
    const auto [lastBefore, lastAfter] = refreshed();
    const int ended = Card("tour-b")->GetDisplayState();
    ASSERT_NE(ended, Tavo::CLActiveTourElement::kNotJoined);
    for (size_t i = 0; i < cards.size(); ++i) {
        SCOPED_TRACE(cards[i]->GetTourId());
        cocostudio::timeline::ActionTimeline* timeline = cards[i]->GetElementTimeline();
        if (cards[i]->GetTourId() == "tour-b") {
            const char* animation = Tavo::CLActiveTourElement::StateAnimation(ended);
            EXPECT_EQ(timeline->getPlayingName(), animation);
            EXPECT_EQ(lastAfter[i].first, timeline->getAnimationInfo(animation).startIndex);
        } else {
            EXPECT_EQ(lastAfter[i].first, lastBefore[i].first);
        }
    }
}

// A card's cost widget says JOIN or RETRY, and the amount in compact form or FREE; its own
// timeline plays the cost's look or the free look on it, moving on frame by frame.
TEST_F(TourScreensTest, ACardsCostShowsTheWordsAndTheAmountOrFree)
{
    auto* cost = dynamic_cast<Tavo::CLTourCost*>(Card("tour-a")->getChildByName("Layer_Cost"));
    ASSERT_NE(cost, nullptr);
    auto text = [cost](const char* name) {
        auto* label = dynamic_cast<cocos2d::ui::Text*>(cost->getChildByName(name));
        return label && label->isVisible() ? label->getString() : std::string("(hidden)");
    };
    struct Case {
        bool retry;
        Tavo::TourCostRecord cost;
        const char* words;
        const char* amount;
        bool free;
    };
    for (const Case& c : {Case{true, {"coins", 250}, "RETRY", "250", false},
                          Case{false, {"currency1", 150000}, "JOIN", "150K", false},
                          Case{false, {"coins", 0}, "JOIN", "(hidden)", true},
                          Case{true, {"gold", 7}, "RETRY", "7", false}}) {
        cost->SetCost(c.retry, c.cost);
        EXPECT_EQ(text("JoinRetry_Text_01"), c.words) << c.cost.second;
        EXPECT_EQ(text("JoinRetry_Text_02"), c.words) << c.cost.second;
        EXPECT_EQ(text("Currency_Text"), c.amount) << c.cost.second;
        EXPECT_EQ(text("Text_Free"), c.free ? "FREE" : "(hidden)") << c.cost.second;
        cocostudio::timeline::ActionTimeline* timeline = cost->GetTimeline();
        ASSERT_NE(timeline, nullptr);
        const std::string look = c.free ? "animation_TFREE" : "animation_TCurrency";
        const std::vector<cocos2d::Action*> running = cost->getRunningActions();
        EXPECT_NE(std::find(running.begin(), running.end(), timeline), running.end()) << look;
        EXPECT_EQ(timeline->getPlayingName(), look);
        const int before = timeline->getCurrentFrame();
        Frames(3);
        EXPECT_GT(timeline->getCurrentFrame(), before) << look;
        EXPECT_LE(timeline->getCurrentFrame(), timeline->getAnimationInfo(look).endIndex) << look;
    }
}

// A state change plays its animation on the lobby: the error layer grows into place and fades in
// when the contests are not there, the list fades in when they are back.
TEST_F(TourScreensTest, TheLobbysStateChangesAnimateTheErrorLayerAndTheList)
{
    Tavo::CLTourMenu* lobby = Lobby();
    ASSERT_EQ(lobby->GetState(), Tavo::CLTourMenu::kTourList);
    cocos2d::Node* error = Find<cocos2d::Node>("Lobby", "Panel_TournamentError");
    cocos2d::Node* list = Find<cocos2d::Node>("Lobby", "ScrollView_ActiveTours_extended");
    ASSERT_NE(error, nullptr);
    ASSERT_NE(list, nullptr);
    Frames(15);
    EXPECT_EQ(list->getOpacity(), 255);
    lobby->SetState(Tavo::CLTourMenu::kCatalogueError, false, "");
    Frames(2);
    const uint8_t early = error->getOpacity();
    const float earlyScale = error->getScaleX();
    EXPECT_LT(early, 120);
    EXPECT_LT(earlyScale, 0.9f);
    EXPECT_EQ(list->getOpacity(), 255) << "the list keeps its resting value";
    Frames(5);
    EXPECT_GT(error->getOpacity(), early) << "the error layer fades in";
    EXPECT_GT(error->getScaleX(), earlyScale) << "and grows";
    Frames(10);
    EXPECT_EQ(error->getOpacity(), 255);
    EXPECT_FLOAT_EQ(error->getScaleX(), 1.0f);

    lobby->SetState(Tavo::CLTourMenu::kTourList, false, "");
    Frames(2);
    const uint8_t listEarly = list->getOpacity();
    EXPECT_LT(listEarly, 120);
    Frames(5);
    EXPECT_GT(list->getOpacity(), listEarly) << "the list fades in";
    Frames(10);
    EXPECT_EQ(list->getOpacity(), 255);
    EXPECT_EQ(error->getOpacity(), 255) << "the error layer keeps its resting value";
}

TEST_F(TourScreensTest, TheLobbyShowsLoadingAFailedCatalogueAndAnEmptyList)
{
    Tavo::CLTourMenu* lobby = Lobby();
    lobby->SetState(Tavo::CLTourMenu::kCatalogueError, false, "");
    EXPECT_EQ(lobby->GetErrorMode(), Tavo::CLTourMenu::kErrorFailed);
    EXPECT_EQ(lobby->GetErrorText(), "An error occured while loading Contests");
    // A catalogue of one long-expired tournament: nothing to list.
    catalogueJson = R"({"result":"success","tournaments":[)" +
                    ScreensTour("tour-z", "Gone", "common", kNow - 60 * 86400, kNow - 30 * 86400, "") + "]}";
    progressJson = R"({"result":"success","user_id":"u1","tournaments":[]})";
    MakeFeature();
    LoadTournaments();
    Frames(2);
    EXPECT_EQ(lobby->GetState(), Tavo::CLTourMenu::kMessage) << ::testing::PrintToString(lobby->GetTourIds());
    EXPECT_EQ(lobby->GetErrorText(), "There are no contests running right now. Please check back soon.");
    EXPECT_TRUE(Find<cocos2d::ui::Button>("Lobby", "Btn_History")->isEnabled());
}

// The lobby shown again reads the player's progress again only while the user report holds round
// data not yet sent (its scores may have moved the standings).
TEST_F(TourScreensTest, TheLobbyShownAgainResyncsTheProgressOnlyWhileTheUserReportHoldsScores)
{
    Tavo::CLTourMenu* lobby = Lobby();
    for (const bool pending : {false, true}) {
        Tavo::GetTourScreenServices().userReportHasPendingData = [pending] { return pending; };
        const size_t before = server.CountRequests("kruspV2/getTournamentProgress.php");
        lobby->DetachFromScene();
        lobby->AttachToScene();
        RunTasks();
        EXPECT_EQ(server.CountRequests("kruspV2/getTournamentProgress.php"), before + (pending ? 1u : 0u)) << pending;
        EXPECT_EQ(lobby->GetState(), Tavo::CLTourMenu::kTourList) << pending;
    }
    Tavo::GetTourScreenServices().userReportHasPendingData = nullptr;
}

// A card tapped while the user report holds scores not yet sent only reads the player's progress
// again: neither the claim nor the information opens. Once the report is sent, the claimable
// card claims its reward and tracks the claim, and a running card opens its information.
TEST_F(TourScreensTest, ACardTappedWhileTheUserReportHoldsScoresOnlyReadsTheProgressAgain)
{
    std::vector<std::string> events;
    // The player's actions (the lobby's errors are its own business).
    Tavo::SetTourEventSink([&events](int, const std::string& what, const std::string& screen, const std::string& tour) {
        if (what.rfind("BTN_", 0) == 0)
            events.push_back(what + " " + screen + " " + tour);
    });
    struct Reset {
        ~Reset() { Tavo::SetTourEventSink(nullptr); }
    } reset;
    std::vector<std::string> claimed;
    bool pending = true;
    Tavo::GetTourScreenServices().claimReward = [&claimed](const std::string& tour) { claimed.push_back(tour); };
    Tavo::GetTourScreenServices().userReportHasPendingData = [&pending] { return pending; };
    ASSERT_NE(Card("tour-c"), nullptr);
    ASSERT_NE(Card("tour-a"), nullptr);
    const size_t before = server.CountRequests("kruspV2/getTournamentProgress.php");
    Card("tour-c")->OnTap();
    Card("tour-a")->OnTap();
    RunTasks();
    EXPECT_EQ(server.CountRequests("kruspV2/getTournamentProgress.php"), before + 1);
    EXPECT_EQ(claimed, std::vector<std::string>{});
    EXPECT_FALSE(manager->IsPopupQueued("TourInfoAndLB"));
    EXPECT_EQ(events, std::vector<std::string>{});

    pending = false;
    ASSERT_EQ(Card("tour-c")->GetDisplayState(), Tavo::CLActiveTourElement::kClaimReward);
    Card("tour-c")->OnTap();
    EXPECT_EQ(claimed, std::vector<std::string>{"tour-c"});
    EXPECT_EQ(events, std::vector<std::string>{"BTN_TOURNAMENT_CLAIM_REWARD TOURNAMENT_LOBBY tour-c"});
    Card("tour-a")->OnTap();
    EXPECT_TRUE(manager->IsPopupQueued("TourInfoAndLB"));
}

// REFRESH before the client configuration came asks for it again, a stalled content check
// dropped first, unless a content download is under way (states 2 to 4) or a configuration
// request is already on its way; offline it does nothing.
TEST_F(TourScreensTest, TheLobbysRefreshBeforeTheConfigurationWaitsForARunningDownload)
{
    MakeFeature();
    ASSERT_FALSE(feature->IsClientConfigReceived());
    Tavo::CLTourMenu* lobby = Lobby();
    struct Case {
        int32_t content;
        bool requested;
        bool online;
        const char* done;
    };
    const Case cases[] = {{0, false, true, "drop fetch"}, {5, false, true, "drop fetch"},
                          {6, false, true, "drop fetch"}, {7, false, true, "drop fetch"},
                          {2, false, true, ""},           {3, false, true, ""},
                          {4, false, true, ""},           {0, true, true, ""},
                          {0, false, false, ""}};
    for (const Case& c : cases) {
        std::string done;
        Tavo::TourScreenServices& services = Tavo::GetTourScreenServices();
        services.contentDownloadState = [&c] { return c.content; };
        services.clientConfigRequestPending = [&c] { return c.requested; };
        services.networkAvailable = [&c] { return c.online; };
        services.dropStalledContentDownload = [&done] { done += done.empty() ? "drop" : " drop"; };
        services.fetchClientConfig = [&done] { done += done.empty() ? "fetch" : " fetch"; };
        lobby->OnRefresh();
        EXPECT_EQ(done, c.done) << "content state " << c.content << ", requested " << c.requested << ", online "
                                << c.online;
    }
    EXPECT_EQ(feature->GetPendingTaskCount(), 0u) << "nothing asked for the contests";
}

// Closed tournaments: a player the server bars from them is shown banned, any other is told they
// are not available.
// The lobby's errors and its HISTORY reach the tournaments' telemetry, with the lobby as the
// screen; a network that goes while the list is shown is told at once, without waiting for a
// message of the tournaments.
TEST_F(TourScreensTest, TheLobbyTellsALostNetworkAndReportsItsErrorsAndItsHistory)
{
    std::vector<std::string> events;
    Tavo::SetTourEventSink([&events](int, const std::string& what, const std::string& screen, const std::string&) {
        events.push_back(what + " " + screen);
    });
    struct Reset {
        ~Reset() { Tavo::SetTourEventSink(nullptr); }
    } reset;
    Tavo::CLTourMenu* lobby = Lobby();
    ASSERT_EQ(lobby->GetState(), Tavo::CLTourMenu::kTourList);
    lobby->SetState(Tavo::CLTourMenu::kCatalogueError, false, "");
    lobby->SetState(Tavo::CLTourMenu::kError, false, "");
    bool online = false;
    Tavo::GetTourScreenServices().networkAvailable = [&online] { return online; };
    lobby->SetState(Tavo::CLTourMenu::kCatalogueError, false, "");
    EXPECT_EQ(events, (std::vector<std::string>{"TOUR_CATALOGUE_FETCH_ERROR TOURNAMENT_LOBBY",
                                                "TOUR_PROGRESS_FETCH_ERROR TOURNAMENT_LOBBY",
                                                "TOUR_NO_INTERNET TOURNAMENT_LOBBY"}));
    online = true;
    lobby->DecideState();
    ASSERT_EQ(lobby->GetState(), Tavo::CLTourMenu::kTourList);
    lobby->OnNetworkStatusChanged(NetworkStatusTracker::WiFi, NetworkStatusTracker::NotReachable);
    EXPECT_EQ(lobby->GetState(), Tavo::CLTourMenu::kError);
    events.clear();
    lobby->DecideState();
    TapCentre(Find<cocos2d::ui::Button>("Lobby", "Btn_History"));
    Frames(2);
    EXPECT_EQ(events, std::vector<std::string>{"BTN_TOURNAMENT_HISTORY TOURNAMENT_LOBBY"});
}

TEST_F(TourScreensTest, TheClosedLobbyShowsABarredPlayerBanned)
{
    Tavo::CLTourMenu* lobby = Lobby();
    struct Case {
        bool banned;
        int mode;
        const char* text;
    };
    for (const Case& c : {Case{true, Tavo::CLTourMenu::kErrorBanned, ""},
                          Case{false, Tavo::CLTourMenu::kErrorText,
                               "Krusp Champions is currently not available, please check back soon"}}) {
        Tavo::GetTourScreenServices().playerBanned = [&c] { return c.banned; };
        lobby->SetState(Tavo::CLTourMenu::kUnavailable, false, "");
        EXPECT_EQ(lobby->GetErrorMode(), c.mode) << c.banned;
        EXPECT_EQ(lobby->GetErrorText(), c.text) << c.banned;
        EXPECT_FALSE(Find<cocos2d::ui::Button>("Lobby", "Btn_History")->isEnabled()) << c.banned;
    }
    Tavo::GetTourScreenServices().playerBanned = nullptr;
}

// While the information screen is shown, the light sweeps over the contest's icon, round after
// round.
TEST_F(TourScreensTest, TheInformationScreensIconShinesWhileItIsShown)
{
    TapLastCard();
    auto* info = Root<Tavo::CSTourInfoAndLB>("TourInfoAndLB");
    ASSERT_NE(info, nullptr);
    ASSERT_NE(info->GetSheenTimeline(), nullptr);
    cocos2d::Node* stripe = info->getChildByName("Image_InfoSheen");
    ASSERT_NE(stripe, nullptr);
    EXPECT_EQ(info->GetSheenTimeline()->getPlayingName(), "animation_Shine");
    float leftmost = 1000.0f, rightmost = -1000.0f;
    uint8_t brightest = 0;
    for (int i = 0; i < 200; ++i) {
        Frames(1);
        leftmost = std::min(leftmost, stripe->getPositionX());
        rightmost = std::max(rightmost, stripe->getPositionX());
        brightest = std::max(brightest, stripe->getOpacity());
    }
    EXPECT_GT(rightmost - leftmost, 100.0f) << "the stripe crosses the icon";
    EXPECT_GT(brightest, 100);
    EXPECT_TRUE(info->GetSheenTimeline()->isPlaying()) << "more than two rounds on, it still plays: it loops";
}

TEST_F(TourScreensTest, ACardOpensTheLeaderboardTabWhoseRowOpensTheSlider)
{
    ScreenMessageLog messages({Tavo::TourScreenMessages::kOpenSlider, Tavo::TourScreenMessages::kCloseSlider});
    TapLastCard();
    EXPECT_EQ(feature->GetController().GetCurrentTourId(), "tour-a");
    auto* info = Root<Tavo::CSTourInfoAndLB>("TourInfoAndLB");
    ASSERT_NE(info, nullptr);
    ASSERT_TRUE(manager->IsPopupQueued("TourInfoAndLB"));
    EXPECT_EQ(info->GetCurrentTab(), Tavo::CSTourInfoAndLB::kLeaderboardTab);
    EXPECT_TRUE(info->IsCostShown());

    // The leaderboard arrives and fills the tab.
    RunTasks();
    Frames(2);
    auto* board = dynamic_cast<Tavo::CLTourLeaderboard*>(info->GetLeaderboardPanel());
    ASSERT_NE(board, nullptr);
    EXPECT_TRUE(board->isVisible());
    ASSERT_EQ(board->GetRows().size(), 6u);
    ASSERT_NE(Row(info, 0), nullptr);
    ASSERT_NE(Row(info, 5), nullptr);
    EXPECT_EQ(Row(info, 0)->GetRankText(), "1");
    EXPECT_EQ(Row(info, 0)->GetNameText(), "Player 1");
    EXPECT_EQ(Row(info, 0)->GetScoreText(), "5,000");
    EXPECT_EQ(Row(info, 5)->GetNameText(), "YOU");
    // Every rank is in the first reward tier: gold, with the tier's coins inline.
    ExpectTimelineRuns(Row(info, 0)->getChildByName("Layer_RankTierBG"), "animation_RankTierGold");
    EXPECT_TRUE(Row(info, 0)->GetRewardCell()->isVisible());
    EXPECT_FALSE(Row(info, 0)->GetRewardCell()->IsChestShown());
    // Each row plays its own animation on its timeline: the first three places theirs, the others
    // the plain one, the player's own row its own and its looping shine.
    const std::pair<int, const char*> animations[] = {
        {0, "animation_LBTop3"}, {2, "animation_LBTop3"}, {3, "animation_LBNormal"}, {5, "animation_LBPlayer"}};
    for (const auto& [index, animation] : animations) {
        ASSERT_NE(Row(info, index)->GetRowTimeline(), nullptr);
        EXPECT_EQ(Row(info, index)->GetRowTimeline()->getPlayingName(), animation) << index;
    }
    auto* ownShine = Row(info, 5)->GetShineTimeline();
    ASSERT_NE(ownShine, nullptr);
    EXPECT_EQ(ownShine->getPlayingName(), "animation_Shine");
    EXPECT_FALSE(Row(info, 0)->GetShineTimeline()->isPlaying()) << "only the player's own row shines";
    cocos2d::Node* stripe = Row(info, 5)->getChildByName("Image_Shine");
    ASSERT_NE(stripe, nullptr);
    const float from = stripe->getPositionX();
    Frames(20);
    EXPECT_TRUE(ownShine->isPlaying());
    EXPECT_NE(stripe->getPositionX(), from) << "the shine sweeps across the row";
    TapCentre(Row(info, 1)->GetPlayerPanel());
    Frames(2);
    ASSERT_EQ(messages.Count(Tavo::TourScreenMessages::kOpenSlider), 1);
    EXPECT_EQ(info->GetPendingDismissMessage(), Tavo::TourScreenMessages::kCloseSlider);
    // The slider shows beside the row: its plate unfolds, then its replay is watchable (once its
    // moves are fetched).
    auto* slider = Find<Tavo::CLTourLeaderboardSlider>("TourInfoAndLB", "Layer_LBSlider");
    ASSERT_NE(slider, nullptr);
    EXPECT_TRUE(slider->isVisible());
    ASSERT_NE(slider->GetTimeline(), nullptr);
    EXPECT_EQ(slider->GetTimeline()->getPlayingName(), "animation_SliderIntro_WithoutTieBreaker");
    cocos2d::Node* plate = slider->getChildByName("Panel_SliderBack");
    ASSERT_NE(plate, nullptr);
    const float unfolding = plate->getScaleX();
    EXPECT_LT(unfolding, 0.8f);
    EXPECT_FALSE(slider->IsWatchEnabled()) << "not before the slider has opened";
    Frames(20);
    EXPECT_GT(plate->getScaleX(), unfolding);
    EXPECT_FLOAT_EQ(plate->getScaleX(), 1.0f);
    EXPECT_TRUE(slider->IsWatchEnabled());
    EXPECT_EQ(slider->GetTieBreakerText(), "");
    TapCentre(Find<cocos2d::ui::Layout>("TourInfoAndLB", "Scene_Info_Dismiss"));
    Frames(2);
    EXPECT_EQ(messages.Count(Tavo::TourScreenMessages::kCloseSlider), 1);
    EXPECT_EQ(info->GetPendingDismissMessage(), 0);

    // Watching fetches the rival's moves and plays them as the replay round.
    messages.entries.clear();
    TapCentre(Row(info, 0)->GetPlayerPanel());
    Frames(20);
    TapCentre(slider->GetWatchButton());
    Frames(2);
    EXPECT_EQ(messages.Count(Tavo::TourScreenMessages::kOpenSlider), 1);
    EXPECT_EQ(messages.Count(Tavo::TourScreenMessages::kCloseSlider), 1);
    EXPECT_EQ(feature->GetPendingTaskCount(), 1u);
    EXPECT_FALSE(slider->isVisible());
    RunTasks();
    EXPECT_EQ(server.CountRequests("kruspV2/getReplayData.php"), 1u);
    EXPECT_EQ(manager->GetPopupQueueNames(), std::vector<std::string>{"TourInfoAndLB"});
    EXPECT_EQ(gameState, 9);
    EXPECT_EQ(roundEngine->GetReplayLog().size(), 3u);

    // The info tab tells the rules.
    TapCentre(Find<cocos2d::ui::Button>("TourInfoAndLB", "Btn_Info"));
    Frames(2);
    EXPECT_EQ(info->GetCurrentTab(), Tavo::CSTourInfoAndLB::kInfoTab);
    Tavo::CLTourInfo* panel = info->GetInfoPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->IsBuilt());
    // The one rule line fills the box alone, centred; no divider without requirements.
    ASSERT_EQ(panel->GetBoxRows().size(), 1u);
    EXPECT_EQ(RowText(panel->GetBoxRows()[0]), "1m Game");
    EXPECT_FALSE(panel->GetDivider()->isVisible());
    ASSERT_EQ(panel->GetRewardList()->getItems().size(), 1u);
    auto* tier = dynamic_cast<Tavo::CLTourInfoRewardElement*>(panel->GetRewardList()->getItems().at(0));
    ASSERT_NE(tier, nullptr);
    EXPECT_EQ(tier->GetTitleText(), "1st-10th");
    // The joined player's first show plays the intro; back from the other tab it plays again, unbuilt.
    ExpectTimelineRuns(panel, "animation_Intro");
    TapCentre(Find<cocos2d::ui::Button>("TourInfoAndLB", "Btn_LB"));
    Frames(2);
    EXPECT_FALSE(panel->isVisible());
    TapCentre(Find<cocos2d::ui::Button>("TourInfoAndLB", "Btn_Info"));
    Frames(2);
    ExpectTimelineRuns(panel, "animation_Intro");
    EXPECT_EQ(panel->GetBoxRows().size(), 1u);
    EXPECT_EQ(panel->GetRewardList()->getItems().size(), 1u);
}

// The information screen tracks each tab it shows with where the player came from (the view in
// front as it opens, then the tab left), and its close with the tab open then.
TEST_F(TourScreensTest, TheInformationScreenTracksItsTabsAndItsClose)
{
    std::vector<std::string> events;
    Tavo::SetTourEventSink([&events](int, const std::string& what, const std::string& screen, const std::string& tour) {
        if (what == "INFO_BTN" || what == "LEADERBOARD_BTN" || what == "CLOSE")
            events.push_back(what + " " + screen + " " + tour);
    });
    struct Reset {
        ~Reset() { Tavo::SetTourEventSink(nullptr); }
    } reset;
    TapLastCard();
    ASSERT_TRUE(manager->IsPopupQueued("TourInfoAndLB"));
    TapCentre(Find<cocos2d::ui::Button>("TourInfoAndLB", "Btn_Info"));
    Frames(2);
    TapCentre(Find<cocos2d::ui::Button>("TourInfoAndLB", "Btn_Close"));
    Frames(2);
    ASSERT_EQ(events.size(), 3u) << ::testing::PrintToString(events);
    EXPECT_EQ(events[0].rfind("LEADERBOARD_BTN ", 0), 0u) << events[0];
    EXPECT_NE(events[0], "LEADERBOARD_BTN  tour-a") << "the view it was opened from";
    EXPECT_EQ(events[0].substr(events[0].size() - 7), " tour-a") << events[0];
    EXPECT_EQ(events[1], "INFO_BTN TOURNAMENT_LEADERBOARD tour-a");
    EXPECT_EQ(events[2], "CLOSE TOURNAMENT_INFO tour-a");
}

// A contest that names its rare gem waits for the gem's content: the information screen asks the
// player to wait and does not offer the entry, until an installed download brings the gem.
TEST_F(TourScreensTest, TheInformationOfAContestWhoseGemIsNotHereWaitsForItsContent)
{
    const std::string vip = ScreensTour("tour-b", "Vip Sprint", "vip", kNow - 3600, kNow + 5 * 86400,
                                        R"(,"rewardTiers":[{"minRank":1,"maxRank":10,"reward":{"sku":"chest-silver","type":"coins","amount":100}}])");
    const size_t at = catalogueJson.find(vip);
    ASSERT_NE(at, std::string::npos);
    catalogueJson.replace(at, vip.size(),
                          ScreensTour("tour-b", "Vip Sprint", "vip", kNow - 3600, kNow + 5 * 86400,
                                      R"(,"criteria":{"rgRequirement":"SpecificRG","rgName":"vozevor","maxBoosts":3})"
                                      R"(,"rewardTiers":[{"minRank":1,"maxRank":10,"reward":{"sku":"chest-silver","type":"coins","amount":100}}])"));
    bool gemHere = false;
    Tavo::GetTourScreenServices().rareGemContentReady = [&gemHere](const std::string& gem) { return gem == "vozevor" && gemHere; };
    MakeFeature();
    LoadTournaments();
    Frames(2);
    ASSERT_NE(Card("tour-b"), nullptr);
    TapCentre(Card("tour-b")->GetRootPanel());
    Frames(30);
    auto* info = Root<Tavo::CSTourInfoAndLB>("TourInfoAndLB");
    ASSERT_NE(info, nullptr);
    auto* notice = Find<cocos2d::ui::Text>("TourInfoAndLB", "Text_DLC");
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->getString(), Tavo::CSTourInfoAndLB::kContentLoadingText);
    EXPECT_EQ(info->GetCostState(), Tavo::CSTourInfoAndLB::kCostWaitForContent);
    // A download of something else: still waiting.
    QZ::Messaging::GetDispatcher()->Send(Tavo::TourScreenMessages::kDownloadInstalled, nullptr);
    EXPECT_EQ(info->GetCostState(), Tavo::CSTourInfoAndLB::kCostWaitForContent);
    gemHere = true;
    QZ::Messaging::GetDispatcher()->Send(Tavo::TourScreenMessages::kDownloadInstalled, nullptr);
    EXPECT_EQ(notice->getString(), Tavo::CSTourInfoAndLB::kContentLoadedText);
    EXPECT_EQ(info->GetCostState(), Tavo::CSTourInfoAndLB::kCostPlay);
    EXPECT_TRUE(info->IsContentReady());
}

TEST_F(TourScreensTest, PlayWithALoadoutThatBreaksTheCriteriaListsThem)
{
    TapLastCard();
    Tavo::TourReferee& referee = feature->GetReferee();
    referee.SetSlot(0, "scramble", 1);
    referee.SetSlot(1, "detonator", 1);
    ASSERT_FALSE(referee.IsValid());
    // The loadout's Play shows the criteria the loadout breaks.
    manager->ShowPopup(Tavo::TourViews::kInvalidCriteria);
    Frames(30);
    auto* popup = Root<Tavo::InvalidTourCriteriaPopup>("InvalidTourCriteriaPopup");
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(manager->IsPopupQueued("InvalidTourCriteriaPopup"));
    ASSERT_EQ(popup->GetLines().size(), 1u);
    EXPECT_EQ(popup->GetLines()[0]->GetText(), "Must not equip more than 1 Boost");
    EXPECT_FALSE(popup->GetLines()[0]->IsMet());
    // The line shows that only through its not-met animation, which ran as the popup showed.
    EXPECT_TRUE(popup->GetLines()[0]->getChildByName("Image_NotMet")->isVisible());
    EXPECT_FALSE(popup->GetLines()[0]->getChildByName("Image_Met")->isVisible());
    TapCentre(Find<cocos2d::ui::Button>("InvalidTourCriteriaPopup", "Btn_Close"));
    Frames(30);
    EXPECT_FALSE(manager->IsPopupQueued("InvalidTourCriteriaPopup"));

    // One boost meets them; without the retry cost the out-of-currency popup opens instead.
    referee.SetSlot(1, "", 0);
    ASSERT_TRUE(referee.IsValid());
    Tavo::CurrencyManager& currencies = Tavo::CurrencyManager::GetInstance();
    currencies.SetBalance(0, 10);
    TapCentre(Find<cocos2d::ui::Button>("TourInfoAndLB", "Btn_Cost"));
    Frames(30);
    EXPECT_EQ(rounds, 0);
    EXPECT_TRUE(manager->IsPopupQueued("OutofCurrency"));
    EXPECT_EQ(currencies.GetBalance(0), 10);
    manager->ClosePopup("OutofCurrency");
    Frames(30);

    // The information screen's cost button offers the retry at its cost.
    auto* entryCost = Root<Tavo::CSTourInfoAndLB>("TourInfoAndLB")->GetEntryCost();
    ASSERT_NE(entryCost, nullptr);
    EXPECT_EQ(entryCost->GetText(), "RETRY 25 coins");
    EXPECT_EQ(Find<cocos2d::ui::Text>("TourInfoAndLB", "Text_Id_02")->getString(), "RETRY");
    EXPECT_EQ(Find<cocos2d::ui::Text>("TourInfoAndLB", "Text_Cost")->getString(), "25");

    // With the coins, Play takes the retry cost once and starts the round.
    currencies.SetBalance(0, 100);
    TapCentre(Find<cocos2d::ui::Button>("TourInfoAndLB", "Btn_Cost"));
    Frames(2);
    EXPECT_EQ(rounds, 1);
    EXPECT_EQ(currencies.GetBalance(0) + currencies.GetPendingAmount(0), 75);
    TapCentre(Find<cocos2d::ui::Button>("TourInfoAndLB", "Btn_Cost"));
    Frames(2);
    EXPECT_EQ(rounds, 2);
    EXPECT_EQ(currencies.GetBalance(0) + currencies.GetPendingAmount(0), 75);

    // A loadout that breaks the criteria does not keep the player out: the way in leads to the
    // loadout, where it can be changed, and the criteria are listed only by the loadout's Play.
    referee.SetSlot(1, "detonator", 1);
    ASSERT_FALSE(referee.IsValid());
    TapCentre(Find<cocos2d::ui::Button>("TourInfoAndLB", "Btn_Cost"));
    Frames(2);
    EXPECT_EQ(rounds, 3);
    EXPECT_FALSE(manager->IsPopupQueued(Tavo::TourViews::kInvalidCriteria));
}

// A player without a nickname is asked for one first: Play opens the nickname popup over the
// information screen and charges nothing until the player has a name.
TEST_F(TourScreensTest, PlayAsksAPlayerWithoutANicknameForOneBeforeAnyCharge)
{
    nameless = true;
    TapLastCard();
    ASSERT_TRUE(feature->GetReferee().IsValid());
    Tavo::CurrencyManager& currencies = Tavo::CurrencyManager::GetInstance();
    currencies.SetBalance(0, 100);
    TapCentre(Find<cocos2d::ui::Button>("TourInfoAndLB", "Btn_Cost"));
    Frames(30);
    EXPECT_TRUE(manager->IsPopupQueued("NameEntry"));
    EXPECT_EQ(rounds, 0);
    EXPECT_EQ(currencies.GetBalance(0) + currencies.GetPendingAmount(0), 100);
    manager->ClosePopup("NameEntry");
    Frames(30);

    nameless = false;
    TapCentre(Find<cocos2d::ui::Button>("TourInfoAndLB", "Btn_Cost"));
    Frames(2);
    EXPECT_EQ(rounds, 1);
}

// Without the application's round nothing starts, so Play charges nothing and says why in the log.
TEST_F(TourScreensTest, PlayWithoutTheRoundToStartChargesNothing)
{
    Tavo::GetTourScreenServices().playCurrentTour = nullptr;
    TapLastCard();
    Tavo::TourReferee& referee = feature->GetReferee();
    referee.SetSlot(0, "scramble", 1);
    ASSERT_TRUE(referee.IsValid());
    Tavo::CurrencyManager& currencies = Tavo::CurrencyManager::GetInstance();
    currencies.SetBalance(0, 100);
    Tavo::ResetUnwiredReports();
    TapCentre(Find<cocos2d::ui::Button>("TourInfoAndLB", "Btn_Cost"));
    Frames(2);
    EXPECT_EQ(currencies.GetBalance(0) + currencies.GetPendingAmount(0), 100);
    EXPECT_EQ(Tavo::UnwiredReports(), std::vector<std::string>{"TourScreenServices::playCurrentTour"});
    EXPECT_TRUE(manager->IsPopupQueued("TourInfoAndLB"));
    Tavo::ResetUnwiredReports();
}

TEST_F(TourScreensTest, TheCriteriaLinesFollowTheReferee)
{
    struct Case {
        const char* criteria;
        std::vector<std::string> slots;
        std::string rareGem;
        std::vector<std::pair<std::string, bool>> lines;
    };
    const Case cases[] = {
        {R"({"maxBoosts":2})", {"a", "b", "c"}, "", {{"Must not equip more than 2 Boosts", false}}},
        {R"({"maxBoosts":0})", {}, "", {}},
        {R"({"maxBoosts":0})", {"a"}, "", {{"Must not Equip any Boost", false}}},
        {R"({"maxBoosts":3,"rgRequirement":"AnyRG"})", {}, "", {{"Any Rare Gem.", false}}},
        {R"({"maxBoosts":3,"rgRequirement":"none"})", {"a"}, "", {}},
    };
    for (const Case& c : cases) {
        Tavo::StructuredData tree;
        std::vector<char> text(c.criteria, c.criteria + std::char_traits<char>::length(c.criteria) + 1);
        Tavo::JsonReader reader;
        ASSERT_TRUE(reader.Parse(text.data(), text.data() + text.size() - 1, tree, nullptr));
        auto criteria = std::make_shared<Tavo::TourCriteria>();
        criteria->Parse(tree.GetRoot());
        Tavo::TourReferee referee;
        referee.SetCriteria(criteria);
        for (size_t i = 0; i < c.slots.size(); ++i) referee.SetSlot(static_cast<int>(i), c.slots[i], 1);
        std::vector<std::pair<std::string, bool>> lines;
        for (const auto& line : Tavo::TourCriterionLines(referee)) lines.emplace_back(line.text, line.met);
        EXPECT_EQ(lines, c.lines) << c.criteria;
    }
}

// With nothing ended to list, the history tells a player who is in a running contest that it
// shows once ended, and only a player in none that there was no contest.
TEST_F(TourScreensTest, AnEmptyHistorySaysWhetherThePlayerIsInARunningContest)
{
    const struct {
        const char* progress;
        const char* text;
    } cases[] = {
        {R"({"result":"success","user_id":"u1","tournaments":[
  {"id":"tour-a","standing":6,"score":100,"claimed":false,"status":"active"}]})",
         "Your Contests show here once they have ended."},
        {R"({"result":"success","user_id":"u1","tournaments":[]})", "You haven't participated in any Contests in last"},
    };
    for (const auto& c : cases) {
        progressJson = c.progress;
        MakeFeature();
        LoadTournaments();
        Frames(2);
        TapCentre(Find<cocos2d::ui::Button>("Lobby", "Btn_History"));
        Frames(30);
        auto* history = Root<Tavo::CSTourHistory>("CSTourHistory");
        ASSERT_NE(history, nullptr);
        EXPECT_TRUE(history->GetHistory().empty());
        EXPECT_TRUE(history->IsEmptyTextShown());
        EXPECT_EQ(history->GetEmptyText().rfind(c.text, 0), 0u) << history->GetEmptyText();
        TapCentre(Find<cocos2d::ui::Button>("CSTourHistory", "Btn_Close"));
        Frames(30);
    }
}

TEST_F(TourScreensTest, HistoryListsFinishedTournamentsAndHelpOffersItsCloseButton)
{
    TapCentre(Find<cocos2d::ui::Button>("Lobby", "Btn_History"));
    Frames(30);
    auto* history = Root<Tavo::CSTourHistory>("CSTourHistory");
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(history->GetHistory(), std::vector<std::string>{"tour-d"});
    ASSERT_EQ(history->GetRows().size(), 1u);
    EXPECT_EQ(history->GetRows()[0]->GetText("Title_Text"), "Old Cup");
    EXPECT_EQ(history->GetRows()[0]->GetText("Position_Text"), "6th");
    EXPECT_EQ(history->GetRows()[0]->GetText("EndTime_Text"), "2d ago");
    EXPECT_FALSE(history->IsEmptyTextShown());
    TapCentre(Find<cocos2d::ui::Button>("CSTourHistory", "Btn_Close"));
    Frames(30);

    TapCentre(Find<cocos2d::ui::Button>("Lobby", "Btn_Help_Tournament"));
    Frames(30);
    ASSERT_TRUE(manager->IsPopupQueued("TournamentHelp"));
    auto* help = Root<Tavo::CSTourHelp>("TournamentHelp");
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->GetCloseButton()->isVisible());
    EXPECT_FALSE(help->GetStartedButton()->isVisible());
    TapCentre(help->GetCloseButton());
    Frames(30);
    EXPECT_FALSE(manager->IsPopupQueued("TournamentHelp"));
}

}  // namespace tour_screens_test

namespace tour_screens_test {

TEST_F(TourScreensTest, AfterATournamentReplayTheNextMainMenuOpensTheLeaderboardAgain)
{
    // A rival's replay without moves is refused; nothing switches.
    Tavo::TourReplay replay;
    std::string error;
    replay.header.parsed = true;
    replay.header.logicVersion = 12;
    EXPECT_EQ(feature->PlayReplay(replay, KruspCore::KruspLogic::GetInstance(), error), Tavo::TourReplay::kNoMoves);
    EXPECT_EQ(gameState, 6);

    feature->GetController().SetCurrentTour("tour-d");
    gameState = 9;
    feature->FinishReplay();
    EXPECT_TRUE(feature->IsReturningToTournament());
    ScreenMessageLog views({54});
    std::string name = "Leaderboard";
    QZ::Messaging::GetDispatcher()->Send(54, name.data());
    EXPECT_TRUE(feature->IsReturningToTournament());
    name = "MainMenu";
    QZ::Messaging::GetDispatcher()->Send(54, name.data());
    Frames(30);
    EXPECT_FALSE(feature->IsReturningToTournament());
    // tour-d is over for the player: its history first, then its leaderboard.
    EXPECT_EQ(manager->GetPopupQueueNames(), (std::vector<std::string>{"CSTourHistory", "TourInfoAndLB"}));
    QZ::Messaging::GetDispatcher()->Send(54, name.data());
    EXPECT_EQ(manager->GetPopupQueueNames().size(), 2u);
}

}  // namespace tour_screens_test

namespace tour_screens_test {

TEST_F(TourScreensTest, TheMainMenusTournamentPageHoldsTheLobby)
{
    GetFeatureServices() = FeatureServices();
    GetFeatureServices().profileFlag = [](const std::string& key) { return key == "tournamentsunlocked"; };
    CSMainMenu::ResetProcessState();
    manager->GoToScene("MainMenu", false);
    Frames(60);
    auto* lobby = Find<Tavo::CLTourMenu>("MainMenu", "FileNode_TournamentLobby");
    ASSERT_NE(lobby, nullptr);
    EXPECT_EQ(lobby->GetState(), Tavo::CLTourMenu::kTourList);
    EXPECT_EQ(lobby->GetTourIds(), (std::vector<std::string>{"tour-c", "tour-b", "tour-a"}));
    EXPECT_EQ(lobby->GetCells().size(), 3u);
    GetFeatureServices() = FeatureServices();
}

}  // namespace tour_screens_test

namespace tour_screens_test {

const char* const kCoins = R"({"type":"coins","amount":100})";
const char* const kGems = R"({"type":"gems","amount":5})";
const char* const kFireGem = R"({"type":"gem","name":"fire","amount":1})";

TEST_F(TourScreensTest, ALeaderboardRowDrawsOneCurrencyAndOneGemInlineAndAnythingElseAsTheChest)
{
    CocosView* view = Lobby()->GetOwnerView();
    auto* cell = dynamic_cast<Tavo::CLTourLeaderboardReward*>(
        CocosSceneUtils::CreateNode("Scene_Tournament_Info_LB/Layer_Tournament_LB_Reward.csb", view));
    ASSERT_NE(cell, nullptr);
    Lobby()->addChild(cell);
    auto* addition = cell->GetBackground()->getChildByName("Addition_Text");
    ASSERT_NE(addition, nullptr);
    // The row's currency is the small item, abbreviated from 1,000 on.
    auto* small = dynamic_cast<Tavo::CurrencyRewardSmallUIItem*>(cell->GetCurrencyItem());
    ASSERT_NE(small, nullptr);
    const auto thousands = ScreensTier(1, 1, R"({"type":"coins","amount":1500})");
    EXPECT_TRUE(cell->SetReward(&thousands, true));
    EXPECT_EQ(small->GetAmountText(), "1.5K");

    struct Case {
        std::string rewards;
        bool chest;
        bool gem;
        bool currency;
    };
    const Case cases[] = {
        {std::string(kCoins) + "," + kFireGem, false, true, true},
        {std::string(kFireGem) + "," + kCoins, false, true, true},
        {kCoins, false, false, true},
        {kFireGem, false, true, false},
        {std::string(kCoins) + "," + kGems, true, false, false},
        {std::string(kCoins) + "," + kGems + "," + kFireGem, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rewards);
        const auto tier = ScreensTier(1, 1, c.rewards);
        EXPECT_TRUE(cell->SetReward(&tier, true));
        EXPECT_TRUE(cell->GetRewardPanel()->isVisible());
        EXPECT_EQ(cell->IsChestShown(), c.chest);
        EXPECT_EQ(cell->GetBackground()->isVisible(), !c.chest);
        if (c.chest) continue;
        EXPECT_EQ(cell->GetGemItem()->isVisible(), c.gem);
        EXPECT_EQ(cell->GetCurrencyItem()->isVisible(), c.currency);
        EXPECT_EQ(addition->isVisible(), c.gem && c.currency);
        if (c.gem && c.currency) {
            // The gem left of the sign, the currency right of it.
            EXPECT_LT(cell->GetGemItem()->getPositionX(), addition->getPositionX());
            EXPECT_GT(cell->GetCurrencyItem()->getPositionX(), addition->getPositionX());
            EXPECT_EQ(dynamic_cast<Tavo::GemRewardUIItem*>(cell->GetGemItem())->GetGemName(), "fire");
        } else {
            // Alone, an item sits in the middle of the background.
            cocos2d::Node* item = c.gem ? cell->GetGemItem() : cell->GetCurrencyItem();
            EXPECT_FLOAT_EQ(item->getPositionX(), cell->GetBackground()->getContentSize().width / 2);
        }
    }

    // No tier, or a tier without rewards: nothing to show, the panel as asked, the background hidden.
    const std::shared_ptr<Tavo::TourTier> none;
    EXPECT_FALSE(cell->SetReward(&none, false));
    EXPECT_FALSE(cell->GetRewardPanel()->isVisible());
    EXPECT_FALSE(cell->GetBackground()->isVisible());
    const auto empty = ScreensTier(1, 1, "");
    EXPECT_FALSE(cell->SetReward(&empty, true));
    EXPECT_TRUE(cell->GetRewardPanel()->isVisible());
    EXPECT_FALSE(cell->GetBackground()->isVisible());
}

TEST_F(TourScreensTest, ATierCellNamesItsRanksAndStacksItsRewardsWithTheGemsAtTheBottom)
{
    CocosView* view = Lobby()->GetOwnerView();
    const struct {
        int minRank;
        int maxRank;
        const char* title;
    } titles[] = {{1, 1, "1st"}, {11, 20, "11th-20th"}, {21, 21, "21st"}, {4, 10, "4th-10th"}};
    for (const auto& t : titles) EXPECT_EQ(Tavo::TourTierTitle(t.minRank, t.maxRank), t.title);

    auto* cell = dynamic_cast<Tavo::CLTourInfoRewardElement*>(
        CocosSceneUtils::CreateNode("Scene_Tournament_Info_LB/Layer_Tournament_InfoRewardElement.csb", view));
    ASSERT_NE(cell, nullptr);
    Lobby()->addChild(cell);
    const auto tier = ScreensTier(11, 20, std::string(kFireGem) + "," + kCoins);
    cell->SetTier(&tier);
    EXPECT_EQ(cell->GetTitleText(), "11th-20th");
    ASSERT_EQ(cell->GetItems().size(), 2u);
    // In a list, currencies take the small item.
    auto* currency = dynamic_cast<Tavo::CurrencyRewardSmallUIItem*>(cell->GetItems()[0]);
    auto* gem = dynamic_cast<Tavo::GemRewardUIItem*>(cell->GetItems()[1]);
    ASSERT_NE(currency, nullptr);
    ASSERT_NE(gem, nullptr);
    EXPECT_TRUE(currency->isVisible());
    EXPECT_TRUE(gem->isVisible());
    EXPECT_GT(currency->getPositionY(), gem->getPositionY());
    EXPECT_GT(gem->getPositionY(), 0.0f);

    // One reward alone is shown large, in its template's place.
    auto* single = dynamic_cast<Tavo::CLTourInfoRewardElement*>(
        CocosSceneUtils::CreateNode("Scene_Tournament_Info_LB/Layer_Tournament_InfoRewardElement.csb", view));
    ASSERT_NE(single, nullptr);
    Lobby()->addChild(single);
    const auto one = ScreensTier(1, 1, kCoins);
    single->SetTier(&one);
    ASSERT_EQ(single->GetItems().size(), 1u);
    EXPECT_NE(dynamic_cast<Tavo::CurrencyRewardUIItem*>(single->GetItems()[0]), nullptr);
    const cocos2d::Node* big = single->getChildByName("Panel_Currency_Big");
    EXPECT_EQ(single->GetItems()[0]->getPosition(), big->getPosition());
    EXPECT_FLOAT_EQ(single->GetItems()[0]->getContentSize().width * single->GetItems()[0]->getScaleX(),
                    big->getContentSize().width * big->getScaleX());
}

const char* const kOneTier = R"(,"rewardTiers":[{"minRank":1,"maxRank":3,"reward":{"sku":"c","type":"coins","amount":5}}])";

// The current tournament asks for a rare gem and plays under three rules.
class TourInfoPanelTest : public TourScreensTest {
protected:
    TourInfoPanelTest()
    {
        catalogueJson = R"({"result":"success","tournaments":[)" +
                        ScreensTour("tour-a", "Blitz", "common", kNow - 3600, kNow + 6 * 86400,
                                    R"(,"criteria":{"rgRequirement":"AnyRG"})"
                                    R"(,"rewardTiers":[{"minRank":1,"maxRank":1,"reward":{"sku":"a","type":"coins","amount":5}},)"
                                    R"({"minRank":2,"maxRank":5,"reward":{"sku":"b","type":"coins","amount":2}}])") +
                        "," + ScreensTour("tour-b", "Vip", "vip", kNow - 3600, kNow + 86400, kOneTier) + "," +
                        ScreensTour("tour-c", "C", "common", kNow - 3600, kNow + 86400, kOneTier) + "," +
                        ScreensTour("tour-d", "D", "common", kNow - 3600, kNow + 86400, kOneTier) + "]}";
        // The rule set of the first tournament: speed, turbo and the round length.
        const std::string plain = R"("ruleSet":{"gameDurationSeconds":60})";
        const size_t at = catalogueJson.find(plain);
        catalogueJson.replace(at, plain.size(),
                              R"("ruleSet":{"gameDurationSeconds":60,"eternalBlazingSpeed":true,"fastGemDrop":true})");
        progressJson = R"({"result":"success","user_id":"u1","tournaments":[]})";
    }
};

TEST_F(TourInfoPanelTest, RequirementsTakeTheirShareOfTheBoxAboveTheRules)
{
    feature->GetController().SetCurrentTour("tour-a");
    Tavo::ShowTourInfo(Tavo::CSTourInfoAndLB::kInfoTab);
    Frames(30);
    auto* info = Root<Tavo::CSTourInfoAndLB>("TourInfoAndLB");
    ASSERT_NE(info, nullptr);
    Tavo::CLTourInfo* panel = info->GetInfoPanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->IsBuilt());
    // Not joined: the first show idles.
    ExpectTimelineRuns(panel, "animation_Idle");
    const auto& rows = panel->GetBoxRows();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(RowText(rows[0]), "Equip Any Rare Gem.");
    EXPECT_EQ(RowText(rows[1]), "1m Game");
    EXPECT_EQ(RowText(rows[3]), "Turbo Mode");
    const float h = rows[0]->getChildByName("Text_TRule")->getContentSize().height;
    const float box = panel->getChildByName("Panel_TRequirements")->getContentSize().height;
    // One line of four: the requirement's quarter on top, the divider under it.
    ASSERT_TRUE(panel->GetDivider()->isVisible());
    EXPECT_FLOAT_EQ(panel->GetDivider()->getPositionY(), 0.75f * box);
    EXPECT_FLOAT_EQ(rows[0]->getPositionY(), 0.75f * box + (0.25f * box - h) / 2 + h);
    // The rules top to bottom in the lower three quarters.
    EXPECT_GT(rows[1]->getPositionY(), rows[2]->getPositionY());
    EXPECT_GT(rows[2]->getPositionY(), rows[3]->getPositionY());
    EXPECT_LE(rows[1]->getPositionY(), 0.75f * box);
    EXPECT_GE(rows[3]->getPositionY() - h, 0.0f);
    ASSERT_EQ(panel->GetRewardList()->getItems().size(), 2u);
    EXPECT_EQ(dynamic_cast<Tavo::CLTourInfoRewardElement*>(panel->GetRewardList()->getItems().at(1))->GetTitleText(),
              "2nd-5th");
}

}  // namespace tour_screens_test

namespace tour_screens_test {

// The mode chooser over a registry kept in the test and the unlocked flag it sets.
class TourModeChooserTest : public TourScreensTest {
protected:
    void SetUp() override
    {
        TourScreensTest::SetUp();
        auto& services = Tavo::GetTourScreenServices();
        services.tournamentsUnlocked = [this] { return unlocked; };
        services.networkAvailable = [this] { return online; };
        services.readRegistryNumber = [this](const std::string& name, int64_t& value) {
            auto found = registry.find(name);
            if (found == registry.end()) return false;
            value = found->second;
            return true;
        };
        services.writeRegistryNumber = [this](const std::string& name, int64_t value) { registry[name] = value; };
        // No main menu has settled on a page yet (the chooser takes that page up when attached).
        CSMainMenu::ResetProcessState();
    }
    // A chooser as the main menu's view would load and attach it.
    Tavo::CLGameplayMode* MakeChooser()
    {
        auto* chooser = dynamic_cast<Tavo::CLGameplayMode*>(
            CocosSceneUtils::CreateNode("Scene_Mainmenu/Layer_PlayMode.csb", Lobby()->GetOwnerView()));
        EXPECT_NE(chooser, nullptr);
        if (!chooser) return nullptr;
        Lobby()->addChild(chooser);
        if (!chooser->IsReady()) chooser->AttachToScene();
        return chooser;
    }
    void Post(int id, bool instant)
    {
        QZ::Messaging::GetDispatcher()->Send(id, instant ? reinterpret_cast<void*>(1) : nullptr);
    }

    bool unlocked = false;
    bool online = true;
    std::map<std::string, int64_t> registry;
};

TEST_F(TourModeChooserTest, TheLockedButtonExplainsWhyAndTheUnlockTagsTheButtonNew)
{
    Tavo::CLGameplayMode* chooser = MakeChooser();
    ASSERT_NE(chooser, nullptr);
    online = false;
    EXPECT_EQ(Tavo::CLGameplayMode::LockedTipText(), "Krusp Champions requires internet connection to play");
    online = true;
    EXPECT_EQ(Tavo::CLGameplayMode::LockedTipText(),
              feature->GetController().IsTournamentsEnabled()
                  ? "Keep playing to unlock Krusp Champions!"
                  : "Krusp Champions is currently not available, please check back soon");
    int normalTurns = 0;
    int tourTurns = 0;
    chooser->SetModeCallbacks([&] { ++normalTurns; }, [&] { ++tourTurns; });
    Post(Tavo::CLGameplayMode::kMsgNormalPage, true);
    EXPECT_EQ(chooser->GetMode(), Tavo::CLGameplayMode::kNormalMode);
    EXPECT_FALSE(chooser->IsNewTagShown());

    // The unlock: taps wait until it ends, then 129 tells the tutorial.
    ScreenMessageLog messages({Tavo::CLGameplayMode::kMsgUnlockEnded});
    Post(Tavo::CLGameplayMode::kMsgStartUnlock, false);
    EXPECT_FALSE(chooser->IsReady());
    TapCentre(static_cast<cocos2d::ui::Widget*>(chooser->getChildByName("Button_NormalMode")));
    EXPECT_EQ(normalTurns, 0);
    Frames(20);
    EXPECT_TRUE(chooser->IsReady());
    EXPECT_EQ(messages.Count(Tavo::CLGameplayMode::kMsgUnlockEnded), 1);
    EXPECT_TRUE(chooser->IsNewTagShown());
    EXPECT_EQ(chooser->GetVisitCount(), 0);
    unlocked = true;
    TapCentre(static_cast<cocos2d::ui::Widget*>(chooser->getChildByName("Button_NormalMode")));
    EXPECT_EQ(normalTurns, 1);
    EXPECT_EQ(chooser->GetTutorialTarget(0), chooser->getChildByName("Button_TourMode"));
    EXPECT_EQ(Tavo::CLGameplayMode::GetTutorialAsset(3), "Scene_Mainmenu/Layer_PlayMode.csb");
}

TEST_F(TourModeChooserTest, TheNewTagLastsFiveVisitsThenTheAlertTellsOfNewTournaments)
{
    unlocked = true;
    const int64_t latest = static_cast<int64_t>(feature->GetController().GetTourCatalogue().GetLatestStartTime());
    ASSERT_GT(latest, 0);
    for (int visit = 1; visit <= Tavo::CLGameplayMode::kNewTagVisits; ++visit) {
        SCOPED_TRACE(visit);
        Tavo::CLGameplayMode* chooser = MakeChooser();
        ASSERT_NE(chooser, nullptr);
        // One visit counts per chooser life.
        Post(Tavo::CLGameplayMode::kMsgTourPage, true);
        Post(Tavo::CLGameplayMode::kMsgTourPage, true);
        EXPECT_EQ(chooser->GetVisitCount(), visit);
        EXPECT_EQ(registry["TourVisitCount"], visit);
        EXPECT_EQ(chooser->IsNewTagShown(), visit < Tavo::CLGameplayMode::kNewTagVisits);
        // Tournament mode records the newest start and keeps the alert off.
        EXPECT_EQ(registry["TourMaxStartTime"], latest);
        EXPECT_FALSE(chooser->IsAlertShown());
        chooser->DetachFromScene();
        chooser->removeFromParent();
    }
    // Back in normal mode, a tournament started since the last look raises the alert.
    registry["TourMaxStartTime"] = latest - 10;
    Tavo::CLGameplayMode* chooser = MakeChooser();
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->GetVisitCount(), Tavo::CLGameplayMode::kNewTagVisits);
    Post(Tavo::CLGameplayMode::kMsgNormalPage, false);
    EXPECT_TRUE(chooser->IsAlertShown());
    Post(Tavo::CLGameplayMode::kMsgTourPage, true);
    EXPECT_FALSE(chooser->IsAlertShown());
    EXPECT_EQ(registry["TourMaxStartTime"], latest);
    // Seen, and the waiting reward already announced: nothing new to tell.
    ASSERT_TRUE(feature->GetController().GetProgressHandler().HasUnclaimedReward("u1"));
    Post(Tavo::CLGameplayMode::kMsgNormalPage, true);
    EXPECT_FALSE(chooser->IsAlertShown());
    Post(Tavo::CLGameplayMode::kMsgTourProgressChanged, false);
    EXPECT_FALSE(chooser->IsAlertShown());
    chooser->DetachFromScene();
    chooser->removeFromParent();

    // With nothing new started, a waiting reward raises the alert at the next update only.
    Tavo::CLGameplayMode* next = MakeChooser();
    ASSERT_NE(next, nullptr);
    Post(Tavo::CLGameplayMode::kMsgNormalPage, true);
    EXPECT_TRUE(next->IsAlertShown());
    Post(Tavo::CLGameplayMode::kMsgProgressChanged, false);
    EXPECT_FALSE(next->IsAlertShown());
}

}  // namespace tour_screens_test
