#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/ui/Text.h"
#include "engine/ui/Layout.h"
#include "game/screens/common/FeatureServices.h"
#include "game/screens/framework/CocosScreenClass.h"
#include "game/screens/gameend/CSGameEnd.h"
#include "game/screens/gameend/GameEndLayers.h"
#include "game/screens/menus/CurrencyTrail.h"
#include "game/screens/menus/MenuFrame.h"
#include "game/screens/menus/MenuSupport.h"
#include "tests/game/screens/MenuTestSupport.h"
#include "tests/game/screens/ScreenTestSupport.h"

namespace game_end_test {

// The leaderboard rows on the statistics pages, in place of the leaderboard feature's: whether a
// rise is pending is the test's, and being made ready is counted.
class HeldLeaderboardRows : public cocos2d::ui::Layout, public IGameEndLeaderboardRows {
public:
    static HeldLeaderboardRows* create() { return CreateScreenNode<HeldLeaderboardRows>(); }
    void Setup(bool) override {}
    void SetRunning(bool) override {}
    void SetReady(bool ready) override { readyCalls += ready ? 1 : 0; }
    bool IsRisePending() const override { return risePending; }
    void SkipToEnd() override {}
    static inline bool risePending = false;
    static inline int readyCalls = 0;
};

// The results screen over a blank scene; the round's record and the currency calls recorded.
class GameEndTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        GetFeatureServices() = FeatureServices();
        GetGameEndServices() = GameEndServices();
        GetFeatureServices().addPendingAmount = [this](int currency, int64_t amount, bool announce) {
            log.push_back("pending " + std::to_string(currency) + " " + std::to_string(amount) +
                          (announce ? " announced" : ""));
        };
        GetFeatureServices().setGameState = [this](int state) { log.push_back("state " + std::to_string(state)); };
        GetGameEndServices().lastRound = [this] { return round; };
    }
    void TearDown() override
    {
        GetFeatureServices() = FeatureServices();
        GetGameEndServices() = GameEndServices();
        ScreenTest::TearDown();
    }
    // With the currency panel the trails' particles fly into its icons; without it they have
    // nowhere to go.
    CSGameEnd* Show(bool withPanel = false)
    {
        std::vector<std::string> views = {MenuViewJson("Home", "Common/Scene_Blank.csb"),
                                          MenuViewJson("GameEnd", "Scene_PostGame/Scene_PostGame.csb",
                                                       withPanel ? R"("showCurrencyPanel":true)" : ""),
                                          MenuViewJson("GenericPopup", "Common/Scene_GenericPopup.csb",
                                                       R"("isPopup":true,"isPriorityPopup":true)")};
        if (withPanel)
            views.push_back(MenuViewJson("CurrencyPanel", "Common/Scene_Currency_Panel.csb", R"("zDepth":"Near")"));
        CocosSceneManager* manager = StartManager(RegistryJson(views));
        manager->GoToScene("GameEnd", false);
        return dynamic_cast<CSGameEnd*>(manager->GetView("GameEnd")->root);
    }
    // The type of the step that began last, or -1.
    static int Current(CSGameEnd* screen)
    {
        int type = -1;
        for (const auto& child : screen->GetRoot()->GetChildren())
            if (child->GetRunState() == 1 || child->GetRunState() == 2) type = static_cast<int>(child->GetData()->type);
        return type;
    }
    std::string Text(CSGameEnd* screen, const char* name)
    {
        auto* text = dynamic_cast<cocos2d::ui::Text*>(screen->getChildByName(name));
        return text ? text->getString() : "<none>";
    }

    RoundResultRecord round;
    std::vector<std::string> log;
};

TEST_F(GameEndTest, TheBankedCoinsCountUpInTheCurrencyPanelWhoseIconBumpsAsParticlesArrive)
{
    round.coinsEarned = 40;
    int64_t pending = 0;
    // As the accounts do, each change is announced with the balance and its pending amount.
    GetFeatureServices().addPendingAmount = [&pending](int currency, int64_t amount, bool announce) {
        if (currency == 0) pending += amount;
        CLCurrencyPanel::BalanceChange change{currency, currency == 0 ? 1040 + pending : 0, announce};
        MenuSupport::SendMessage(36, &change);
    };
    // The round's coins are in the account already; the screen holds them back as pending until
    // their trail arrives.
    GetFeatureServices().currencyBalance = [&pending](int currency) { return currency == 0 ? 1040 + pending : 0; };
    CocosSceneManager* manager = StartManager(RegistryJson({
        MenuViewJson("GameEnd", "Scene_PostGame/Scene_PostGame.csb", R"("showCurrencyPanel":true)"),
        MenuViewJson("CurrencyPanel", "Common/Scene_Currency_Panel.csb", R"("zDepth":"Near")"),
    }));
    manager->GoToScene("GameEnd", false);
    auto* screen = dynamic_cast<CSGameEnd*>(manager->GetView("GameEnd")->root);
    ASSERT_NE(screen, nullptr);
    Frame();
    auto* panel = dynamic_cast<CLCurrencyPanel*>(manager->GetView("CurrencyPanel")->root);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetBalanceText(0), "1,000") << "the round's coins wait for their trail";
    for (int frame = 0; frame < 400 && !screen->AreCoinsBanked(); ++frame) Frame();
    ASSERT_TRUE(screen->AreCoinsBanked());
    EXPECT_TRUE(panel->IsCounting());
    EXPECT_GE(panel->GetCollectCount(0), 1);
    Frames(70);
    EXPECT_EQ(panel->GetBalanceText(0), "1,040");
}

TEST_F(GameEndTest, CoinsOnlyRunIntroWaitSmallPanelTrailWaitExpandAndBankAtTheFirstParticle)
{
    round.score = 12345;
    round.coinsEarned = 40;
    std::vector<std::string> messages;
    MessageRecorder recorder(messages, {78, 81, 82, 96, 100, 134});
    CSGameEnd* screen = Show(true);
    ASSERT_NE(screen, nullptr);
    // The panel's own unfocus as it comes on screen, then the results screen's three.
    EXPECT_EQ(messages, (std::vector<std::string>{"msg 82", "msg 78", "msg 82", "msg 100"}));
    EXPECT_EQ(log, (std::vector<std::string>{"pending 0 -40", "pending 3 0"}));
    EXPECT_FALSE(screen->AreCoinsBanked());

    // Frame by frame at 1/60 s: when each step begins, and when the coins are banked.
    std::vector<std::pair<int, int>> begins;  // frame, type
    int banked = -1, firstArrival = -1, trailStart = -1;
    int last = -2;
    for (int frame = 1; frame <= 400 && !screen->IsExpandDone(); ++frame) {
        Frame();
        const int now = Current(screen);
        if (now != last && now != -1) begins.emplace_back(frame, now);
        last = now;
        if (now == GameEndAnimation::kCoinTrail && trailStart < 0) trailStart = frame;
        if (screen->GetTrail() && screen->GetTrail()->GetArrivedCount() > 0 && firstArrival < 0) firstArrival = frame;
        if (screen->AreCoinsBanked() && banked < 0) banked = frame;
    }
    ASSERT_TRUE(screen->IsExpandDone());
    std::vector<int> types;
    for (const auto& b : begins) types.push_back(b.second);
    // The end of the expand adds the 0.3 s wait before the scoreboard wipe, begun in that frame.
    EXPECT_EQ(types, (std::vector<int>{GameEndAnimation::kIntro, GameEndAnimation::kWait, GameEndAnimation::kSmallPanel,
                                       GameEndAnimation::kCoinTrail, GameEndAnimation::kWait, GameEndAnimation::kExpand,
                                       GameEndAnimation::kWait}));
    // Intro (10 frames), then 0.1 s: the small panel begins 6 or 7 frames after the wait.
    EXPECT_NEAR(begins[2].first - begins[1].first, 6.5, 1.0);
    // The balance rises when the first particle arrives (after the trail's 0.1 s wait, a burst of
    // 0.40 to 0.42 s and a 0.4 s flight), not at its start.
    EXPECT_EQ(banked, firstArrival);
    EXPECT_NEAR(banked - trailStart, 56, 3);
    EXPECT_NE(std::find(log.begin(), log.end(), "pending 0 40 announced"), log.end());
    // The expand waits 0.2 s after the trail has finished.
    EXPECT_NEAR(begins[5].first - begins[4].first, 12.5, 1.0);
    EXPECT_EQ(std::count(messages.begin(), messages.end(), "msg 134"), 1);
    EXPECT_EQ(std::count(messages.begin(), messages.end(), "msg 96"), 0) << "no shard trail";
    // Outside tournaments the statistics turn to their second page 0.3 s later.
    Frames(30);
    EXPECT_TRUE(screen->GetRoot()->GetChildren().back()->GetData()->type == GameEndAnimation::kScoreboardWipe);
    EXPECT_EQ(screen->GetRoot()->GetChildren().back()->GetRunState(), 4);
}

TEST_F(GameEndTest, WithoutTheCurrencyPanelTheCoinsAreBankedWhenTheTrailEnds)
{
    round.coinsEarned = 40;
    CSGameEnd* screen = Show();
    ASSERT_NE(screen, nullptr);
    for (int frame = 0; frame < 400 && !screen->IsExpandDone(); ++frame) Frame();
    EXPECT_TRUE(screen->AreCoinsBanked());
    EXPECT_NE(std::find(log.begin(), log.end(), "pending 0 40 announced"), log.end());
    ASSERT_NE(screen->GetTrail(), nullptr);
    EXPECT_TRUE(screen->GetTrail()->GetParticles().empty());
}

TEST_F(GameEndTest, NoEarningsWaitHalfASecondBeforeTheExpand)
{
    CSGameEnd* screen = Show();
    ASSERT_NE(screen, nullptr);
    std::vector<int> types;
    for (const auto& child : screen->GetRoot()->GetChildren()) types.push_back(static_cast<int>(child->GetData()->type));
    EXPECT_EQ(types, (std::vector<int>{1, 0, 3, 0, 2}));
    EXPECT_FLOAT_EQ(screen->GetRoot()->GetChildren()[3]->GetData()->duration, 0.5f);
    EXPECT_TRUE(log.empty()) << "nothing pending without earnings";
    EXPECT_TRUE(screen->AreCoinsBanked());
}

// The reveal runs on the screen's nodes: the intro pops the finisher and the star medal in while
// the result card is still clear, the card then drops in, fading in, and the expand raises the
// big panel from below the screen to its place.
TEST_F(GameEndTest, TheIntroPopsTheBadgesInBeforeTheCardDropsInAndTheBigPanelRises)
{
    CSGameEnd* screen = Show();
    ASSERT_NE(screen, nullptr);
    cocos2d::Node* finisher = screen->getChildByName("Finisher");
    cocos2d::Node* medal = screen->getChildByName("Star_Medal");
    cocos2d::Node* card = screen->getChildByName("FileNode_PostGame_SmallPanel");
    cocos2d::Node* big = screen->getChildByName("FileNode_PostGame_BigPanel");
    ASSERT_TRUE(finisher && medal && card && big);
    float smallestBadge = 2;
    int frames = 0;
    for (; frames < 120 && Current(screen) <= 1; ++frames) {
        Frame();
        if (Current(screen) != 1 || finisher->getScaleX() >= 1.0f)
            continue;
        smallestBadge = std::min({smallestBadge, finisher->getScaleX(), medal->getScaleX()});
        EXPECT_EQ(card->getOpacity(), 0) << "the card waits for the intro";
    }
    EXPECT_LT(smallestBadge, 0.6f);
    EXPECT_FLOAT_EQ(finisher->getScaleX(), 1.0f);
    float highestCard = 0;
    for (; frames < 240 && !screen->IsSmallPanelShown(); ++frames) {
        Frame();
        if (Current(screen) == 3)
            highestCard = std::max(highestCard, card->getPositionY());
    }
    EXPECT_TRUE(screen->IsSmallPanelShown());
    EXPECT_GT(highestCard, 560.0f) << "the card drops from above its place";
    EXPECT_EQ(card->getOpacity(), 255);
    EXPECT_FLOAT_EQ(card->getPositionY(), 520.0f);
    float lowestBig = 1000;
    for (; frames < 480 && !screen->IsExpandDone(); ++frames) {
        Frame();
        if (big->isVisible())
            lowestBig = std::min(lowestBig, big->getPositionY());
    }
    EXPECT_TRUE(screen->IsExpandDone());
    EXPECT_LT(lowestBig, 0.0f) << "the big panel rises from below";
    EXPECT_FLOAT_EQ(big->getPositionY(), 60.0f);
}

TEST_F(GameEndTest, ASkipBanksAndJumpsToTheLastFramesOnce)
{
    round.coinsEarned = 10;
    round.shardsEarned = 2;
    std::vector<std::string> messages;
    MessageRecorder recorder(messages, {81, 134});
    CSGameEnd* screen = Show();
    ASSERT_NE(screen, nullptr);
    Frames(3);  // during the intro
    log.clear();
    cocos2d::Vec2 touch;
    QZ::Messaging::GetDispatcher()->Send(CSGameEnd::kMsgTouchEnded, &touch);
    EXPECT_EQ(log, (std::vector<std::string>{"pending 0 10 announced", "pending 3 2 announced"}));
    EXPECT_TRUE(screen->IsSmallPanelShown());
    EXPECT_TRUE(screen->IsExpandDone());
    EXPECT_FALSE(screen->IsSkipAllowed());
    EXPECT_EQ(messages, (std::vector<std::string>{"msg 81", "msg 134"}));
    EXPECT_TRUE(screen->getChildByName("FileNode_PostGame_BigPanel")->isVisible()) << "at the expand's last frame";
    // The wait and the scoreboard wipe follow; a second skip does nothing.
    ASSERT_EQ(screen->GetRoot()->GetChildren().size(), 2u);
    log.clear();
    QZ::Messaging::GetDispatcher()->Send(CSGameEnd::kMsgTouchEnded, &touch);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(screen->GetRoot()->GetChildren().size(), 2u);
}

TEST_F(GameEndTest, HeaderAndScoreAndCurrencyPanels)
{
    round.score = 1234567;
    round.highScore = 1000;
    round.coinsEarned = 1500;
    CSGameEnd* screen = Show();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(Text(screen, "Text_Score"), "1,234,567");
    EXPECT_EQ(Text(screen, "Text_NewHighScore"), "NEW HIGH SCORE");
    EXPECT_EQ(Text(screen, "Text_StarMedal"), "1M");
    EXPECT_FALSE(screen->getChildByName("Panel_Shards")->isVisible());
    EXPECT_EQ(Text(screen, "Text_Currency"), "1,500");

    round.objectiveHeader = "Dudu Destroyed";
    round.score = 0;
    round.highScore = 0;
    round.coinsEarned = 0;
    screen->DetachFromScene();
    screen->AttachToScene();
    EXPECT_EQ(Text(screen, "Text_NewHighScore"), "Dudu Destroyed");
    EXPECT_FALSE(screen->getChildByName("Star_Medal")->isVisible());
    EXPECT_TRUE(screen->OnBackKey());
    EXPECT_EQ(log.back(), "state 6");
}

// A round with an objective shows what it counted on the objective layer, headed by the objective;
// the card's own score text gives way to it, and a score round brings it back.
TEST_F(GameEndTest, AnObjectiveRoundShowsItsCountOnTheObjectiveLayer)
{
    round.score = 4550;
    round.objectiveHeader = "Total Dudu Destroyed";
    round.objectiveIcon = "AllDudu";
    round.objectiveValue = 1234;
    CSGameEnd* screen = Show();
    ASSERT_NE(screen, nullptr);
    cocos2d::Node* small = screen->getChildByName("FileNode_PostGame_SmallPanel");
    ASSERT_NE(small, nullptr);
    cocos2d::Node* layer = small->getChildByName("Layer_Objective");
    ASSERT_NE(layer, nullptr);
    auto* counted = dynamic_cast<cocos2d::ui::Text*>(layer->getChildByName("Text_Score"));
    auto* plain = dynamic_cast<cocos2d::ui::Text*>(small->getChildByName("Text_Score"));
    ASSERT_NE(counted, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(layer->isVisible());
    EXPECT_FALSE(plain->isVisible());
    EXPECT_EQ(counted->getString(), "1,234");
    EXPECT_EQ(Text(screen, "Text_NewHighScore"), "Total Dudu Destroyed");

    round = RoundResultRecord();
    round.score = 77;
    screen->DetachFromScene();
    screen->AttachToScene();
    EXPECT_FALSE(layer->isVisible());
    EXPECT_TRUE(plain->isVisible());
    EXPECT_EQ(plain->getString(), "77");
}

TEST(GameEndTables, StarMedals)
{
    struct Case {
        int64_t score;
        const char* name;
        const char* text;
    };
    const Case cases[] = {{24999, "", ""},           {25000, "sm_25", "25K"},    {249999, "sm_225", "225K"},
                          {250000, "sm_250", "250K"}, {299999, "sm_250", "250K"}, {300000, "sm_300", "300K"},
                          {499999, "sm_450", "450K"}, {500000, "sm_500", "500K"}, {999999, "sm_500", "500K"},
                          {1000000, "sm_1m", "1M"},   {2999999, "sm_1m", "1M"},   {3000000, "sm_3m", "3M"},
                          {5000000, "sm_5m", "5M"},   {10000000, "sm_10m", "10M"}, {99000000, "sm_10m", "10M"}};
    for (const Case& c : cases) {
        const std::string name = CSGameEnd::GetStarMedalName(CSGameEnd::StarMedalIndex(c.score));
        EXPECT_EQ(name, c.name) << c.score;
        EXPECT_EQ(CSGameEnd::StarMedalText(name), c.text) << c.score;
    }
}

TEST(GameEndTables, BoardStatisticsRate)
{
    struct Case {
        int32_t missed, roundTime;
        const char* rate;
    };
    const Case cases[] = {{30, 6000, "0.5"}, {125, 6000, "2.1"}, {0, 6000, "0"}, {3, 0, "3e+03"}, {7, -1, "-7e+02"}};
    for (const Case& c : cases) EXPECT_EQ(CSGameBoardStats::FormatRate(c.missed, c.roundTime), c.rate) << c.missed;
}

TEST_F(GameEndTest, DoubleCoinsAvailability)
{
    struct Case {
        bool frequency, allowed, adReady;
        double spend;
        int watchedSpender, watchedOther;
        int64_t coins;
        bool available;
    };
    // Limits: 3 ads for spenders, 2 for others; caps: 500 coins for spenders, 100 for others.
    const Case cases[] = {
        {true, true, true, 0.0, 0, 0, 100, true},
        {true, true, true, 0.0, 0, 0, 101, false},   // above the non-spender cap
        {true, true, true, 5.0, 0, 0, 101, true},    // a spender's cap is higher
        {true, true, true, 0.0, 0, 2, 10, false},    // non-spender limit reached
        {true, true, true, 0.0, 9, 1, 10, true},     // the spender count does not matter
        {false, true, true, 0.0, 0, 0, 10, false},
        {true, false, true, 0.0, 0, 0, 10, false},
        {true, true, false, 0.0, 0, 0, 10, false},
    };
    CSGameEnd* screen = Show();
    ASSERT_NE(screen, nullptr);
    GameEndServices& hooks = GetGameEndServices();
    const Case* current = nullptr;
    hooks.isAdFrequencyEnabled = [&current] { return current->frequency; };
    hooks.isDoubleCoinsByAdAllowed = [&current] { return current->allowed; };
    hooks.isRewardedAdAvailable = [&current](int type) { return type == 4 && current->adReady; };
    hooks.lifetimeSpend = [&current] { return current->spend; };
    hooks.doubleCoinsAdsWatched = [&current](bool spender) { return spender ? current->watchedSpender : current->watchedOther; };
    hooks.doubleCoinsAdLimit = [](bool spender) { return spender ? 3 : 2; };
    hooks.doubleCoinsRewardCap = [](bool spender) { return spender ? int64_t{500} : int64_t{100}; };
    // Each frame tells the watch tracker whether the offer is available.
    std::vector<std::pair<int, bool>> pending;
    GetFeatureServices().setAdOfferPending = [&pending](int type, bool offered) { pending.emplace_back(type, offered); };
    for (const Case& c : cases) {
        current = &c;
        round.coinsEarned = c.coins;
        screen->DetachFromScene();
        screen->AttachToScene();
        EXPECT_EQ(screen->IsDoubleCoinsAvailable(), c.available) << c.coins << " " << c.spend;
        pending.clear();
        screen->Update(0.0f);
        EXPECT_EQ(pending, (std::vector<std::pair<int, bool>>{{CSGameEnd::kDoubleCoinsRewardType, c.available}}));
    }
}

TEST_F(GameEndTest, TheDoubleCoinsRewardDoublesOnceAndFliesAgain)
{
    round.coinsEarned = 30;
    CSGameEnd* screen = Show();
    ASSERT_NE(screen, nullptr);
    std::vector<int64_t> granted;
    GetGameEndServices().grantDoubleCoins = [&granted](int64_t coins, bool) { granted.push_back(coins); };
    std::vector<std::string> events;
    GetFeatureServices().trackCustomEvent = [&events](int type, const std::vector<std::pair<int, std::string>>& slots) {
        events.push_back(std::to_string(type) + " " + slots[3].second);
    };
    cocos2d::Vec2 touch;
    QZ::Messaging::GetDispatcher()->Send(CSGameEnd::kMsgTouchEnded, &touch);
    const size_t steps = screen->GetRoot()->GetChildren().size();
    screen->OnDoubleCoinsReward(false);
    EXPECT_TRUE(granted.empty()) << "a failed ad changes nothing";
    screen->OnDoubleCoinsReward(true);
    screen->OnDoubleCoinsReward(true);
    EXPECT_EQ(granted, (std::vector<int64_t>{30}));
    EXPECT_EQ(Text(screen, "Text_Currency"), "60");
    EXPECT_EQ(events, (std::vector<std::string>{"3730 30.000000"}));
    ASSERT_EQ(screen->GetRoot()->GetChildren().size(), steps + 2) << "a wait and a coin trail";
    EXPECT_EQ(screen->GetRoot()->GetChildren().back()->GetData()->type, GameEndAnimation::kCoinTrail);
}

TEST_F(GameEndTest, AnIdleInterstitialWaitsForOpenDialogsAndOneInItsCycleKeepsGoing)
{
    CSGameEnd* screen = Show();
    ASSERT_NE(screen, nullptr);
    int state = 0, dialogs = 0, updates = 0;
    GameEndServices& hooks = GetGameEndServices();
    hooks.interstitialState = [&state] { return state; };
    hooks.updateInterstitial = [&updates] { ++updates; };
    hooks.openDialogCount = [&dialogs] { return dialogs; };
    struct Case {
        int state, dialogs, updates;
    };
    for (const Case& c : {Case{0, 0, 1}, Case{0, 1, 0}, Case{5, 2, 0}, Case{5, 0, 1}, Case{2, 1, 1}}) {
        SCOPED_TRACE("state " + std::to_string(c.state) + ", dialogs " + std::to_string(c.dialogs));
        state = c.state;
        dialogs = c.dialogs;
        updates = 0;
        screen->Update(0.0f);
        EXPECT_EQ(updates, c.updates);
    }
}

// Once the results have expanded and the round's report is out, the events page opens once: the
// page a link asked back, unless that link was for another rare gem (then it is forgotten), else
// the events start page when the round offers it; without the network it waits for it.
TEST_F(GameEndTest, TheEventsPageOpensOnceAfterTheExpand)
{
    struct Case {
        const char* name;
        std::string path, gem;
        bool offered, reportPending;
        std::vector<std::string> log;
    };
    const Case cases[] = {
        {"a page asked back", "events/tour", "", false, false, {"open events/tour"}},
        {"asked back for the round's gem", "events/gem", "Vozevor", false, false, {"open events/gem"}},
        {"asked back for another gem", "events/gem", "Rivere", true, false, {"forget"}},
        {"the start page offered", "", "", true, false, {"open "}},
        {"nothing to open", "", "", false, false, {}},
        {"the report still out", "events/tour", "", true, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        round.rareGem = "Vozevor";
        bool reachable = false;
        GameEndServices& hooks = GetGameEndServices();
        hooks.isUserReportPending = [&c] { return c.reportPending; };
        hooks.eventsReturnPath = [&c] { return c.path; };
        hooks.eventsReturnGem = [&c] { return c.gem; };
        hooks.isEventsPageOffered = [&c] { return c.offered; };
        hooks.clearEventsReturn = [this] { log.push_back("forget"); };
        hooks.openEventsPath = [this](const std::string& path) { log.push_back("open " + path); };
        GetFeatureServices().isNetworkReachable = [&reachable] { return reachable; };
        CSGameEnd* screen = Show();
        ASSERT_NE(screen, nullptr);
        for (int frame = 0; frame < 400 && !screen->IsExpandDone(); ++frame)
            Frame();
        ASSERT_TRUE(screen->IsExpandDone());
        log.clear();
        for (int frame = 0; frame < 3; ++frame)
            screen->Update(0.0f);
        EXPECT_TRUE(log.empty()) << "without the network";
        reachable = true;
        for (int frame = 0; frame < 3; ++frame)
            screen->Update(0.0f);
        EXPECT_EQ(log, c.log);
        TearDown();
        SetUp();
    }
}

TEST_F(GameEndTest, AnAdResultIsHandedOnAsADoubleCoinsAd)
{
    ASSERT_NE(Show(), nullptr);
    std::vector<std::pair<int, void*>> watched;
    GetFeatureServices().adWatched = [&watched](int type, void* result) { watched.emplace_back(type, result); };
    int result = 0;
    MenuSupport::SendMessage(CSGameEnd::kMsgAdEvent, &result);
    EXPECT_EQ(watched, (std::vector<std::pair<int, void*>>{{CSGameEnd::kDoubleCoinsRewardType, &result}}));
}

// SHARE posts the score for a player logged in with the social network; a player who is not, or
// whose post the network did not take, is told so by the popup and nothing passes as posted.
TEST_F(GameEndTest, TheScorePostGoesToTheSocialNetworkOrSaysWhyNot)
{
    struct Case {
        bool loggedIn, taken;
        bool asked, popup;
    };
    round.score = 1234567;
    CSGameEnd* screen = Show();
    ASSERT_NE(screen, nullptr);
    for (const Case& c : {Case{true, true, true, false}, Case{true, false, true, true}, Case{false, true, false, true}}) {
        std::vector<std::string> posts;
        GetFeatureServices().isSocialLoggedIn = [&c] { return c.loggedIn; };
        GetGameEndServices().postScore = [&](const std::string& title, const std::string& message) {
            posts.push_back(title + ": " + message);
            return c.taken;
        };
        auto* share = dynamic_cast<cocos2d::ui::Widget*>(screen->getChildByName("Btn_fshare"));
        ASSERT_NE(share, nullptr);
        EXPECT_TRUE(share->isVisible());
        ASSERT_TRUE(share->getClickEventListener());
        share->getClickEventListener()(share);
        CocosSceneManager* manager = CocosSceneManager::GetInstance();
        EXPECT_EQ(posts, c.asked ? std::vector<std::string>{"SCORE: I have scored 1,234,567"} : std::vector<std::string>{})
            << c.loggedIn << c.taken;
        EXPECT_EQ(manager->IsPopupQueued("GenericPopup"), c.popup) << c.loggedIn << c.taken;
        if (c.popup) manager->ClosePopup("GenericPopup");
        Frames(2);
    }
}

// The end of the expand makes the leaderboard rows ready; a rise pending on them plays its own
// animation, so no scoreboard wipe is added after it. Without one the wipe follows 0.3 s later.
TEST_F(GameEndTest, TheExpandsEndReadiesTheLeaderboardRowsAndAPendingRiseAddsNoWipe)
{
    for (const bool rise : {true, false}) {
        SCOPED_TRACE(rise ? "a rise pending" : "no rise");
        RegisterScreenReader<HeldLeaderboardRows>("CSLeaderboardSwap");
        HeldLeaderboardRows::risePending = rise;
        HeldLeaderboardRows::readyCalls = 0;
        round.coinsEarned = 0;
        CSGameEnd* screen = Show();
        ASSERT_NE(screen, nullptr);
        for (int frame = 0; frame < 400 && !screen->IsExpandDone(); ++frame)
            Frame();
        ASSERT_TRUE(screen->IsExpandDone());
        Frames(30);
        EXPECT_EQ(HeldLeaderboardRows::readyCalls, 1);
        const auto& steps = screen->GetRoot()->GetChildren();
        const bool wiped = std::any_of(steps.begin(), steps.end(), [](const auto& step) {
            return step->GetData()->type == GameEndAnimation::kScoreboardWipe;
        });
        EXPECT_EQ(wiped, !rise);
        // The next case on a new scene manager.
        TearDown();
        SetUp();
    }
}

} // namespace game_end_test
