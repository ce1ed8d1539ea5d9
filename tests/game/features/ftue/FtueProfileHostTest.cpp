// The tutorial's host in the application: the tutorial's rare gem reaches the rare-gem tracker
// with the uses the player keeps, and is equipped through it; no gem, no call. The tutorial's
// tracking events and metrics events reach the application's calls. The tutorial board's arrow is
// the game screen's, placed at the step's gem.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "TavoAppFramework/widgets/UIImage.h"
#include "TavoAppFramework/widgets/UISceneBuilder.h"
#include "game/features/boosts/BoostManager.h"
#include "game/features/ftue/screens/FtueFeature.h"
#include "game/features/meta/GameProfileSetting.h"
#include "game/ingame/view/GameScreen.h"
#include "tests/game/features/boosts/BoostTestSupport.h"
#include "tests/game/ingame/IngameTestDoubles.h"

namespace {

// Makes only the screen's arrow, counting how often.
class ArrowLibrary : public Tavo::ISceneBuilder {
public:
    bool CreateScene(const std::string&, Tavo::UIController*, Tavo::WidgetContainer*) override { return false; }
    Tavo::UIBase* CreateObject(const std::string& name, Tavo::UIController*) override
    {
        if (name != Tavo::GameScreen::kTipArrowName) return nullptr;
        ++made;
        return new Tavo::UIImage();
    }
    Tavo::UIBase* GetObject(const std::string&, Tavo::WidgetContainer*) override { return nullptr; }
    int made = 0;
};

TEST(FtueProfileHostTest, TheTutorialGemIsGrantedTwoUsesAndEquippedThroughTheTracker)
{
    Tavo::GameProfileSetting profile;
    std::vector<std::string> calls;
    Tavo::FtueAppCalls app;
    app.grantRareGem = [&](const std::string& gem, int32_t uses) { calls.push_back("grant " + gem + " " + std::to_string(uses)); };
    app.equipRareGem = [&](const std::string& gem) { calls.push_back("equip " + gem); };
    app.nextRoundRareGem = [] { return std::string("vozevor"); };
    Tavo::FtueProfileHost host(profile, app);

    host.GrantTutorialRareGem("");
    host.EquipTutorialRareGem("");
    EXPECT_TRUE(calls.empty());
    host.GrantTutorialRareGem("vozevor");
    host.EquipTutorialRareGem("vozevor");
    EXPECT_EQ(calls, (std::vector<std::string>{"grant vozevor 2", "equip vozevor"}));
    EXPECT_EQ(host.GetNextRoundRareGem(), "vozevor");

    // Without the tracker's calls both are safe no-ops.
    Tavo::FtueProfileHost bare(profile, Tavo::FtueAppCalls{});
    bare.GrantTutorialRareGem("vozevor");
    bare.EquipTutorialRareGem("vozevor");
    EXPECT_EQ(bare.GetNextRoundRareGem(), "");
}

// A flow's event carries every value as a text; the tutorial board's steps go to the metrics
// report with parameter 0.
TEST(FtueProfileHostTest, TrackingAndTutorialEventsReachTheApplication)
{
    Tavo::GameProfileSetting profile;
    std::vector<std::pair<int32_t, std::vector<std::pair<int32_t, std::string>>>> tracked;
    std::vector<std::pair<int32_t, int32_t>> reported;
    Tavo::FtueAppCalls app;
    app.trackCustomEvent = [&](int32_t id, const std::vector<std::pair<int32_t, std::string>>& slots) {
        tracked.emplace_back(id, slots);
    };
    app.reportTutorialEvent = [&](int32_t type, int32_t parameter) { reported.emplace_back(type, parameter); };
    Tavo::FtueProfileHost host(profile, app);
    Tavo::FtueBoardHost board(host);

    host.TrackCustomEvent(4105, {"7", "Regular_SpinBoard", "Completed"});
    ASSERT_EQ(tracked.size(), 1u);
    EXPECT_EQ(tracked[0].first, 4105);
    EXPECT_EQ(tracked[0].second, (std::vector<std::pair<int32_t, std::string>>{
                                     {15, "7"}, {15, "Regular_SpinBoard"}, {15, "Completed"}}));
    board.ReportTutorialEvent(4);
    EXPECT_EQ(reported, (std::vector<std::pair<int32_t, int32_t>>{{4, 0}}));

    // A board step and the welcome screen's skip button carry the player's spend, coins and ids,
    // with keys 2 to 5 empty.
    app.lifetimeSpent = [] { return 12.5; };
    app.displayedCurrency = [](int32_t currency) { return currency == 0 ? int64_t{9000000000} : int64_t{7}; };
    app.deviceId = [] { return std::string("device-1"); };
    app.userId = [] { return std::string("user-2"); };
    Tavo::FtueProfileHost player(profile, app);
    Tavo::FtueBoardHost playerBoard(player);
    tracked.clear();
    playerBoard.TrackStep(3);
    player.TrackTutorialStep("TUTORIAL SKIP");
    ASSERT_EQ(tracked.size(), 2u);
    for (size_t i = 0; i < tracked.size(); ++i) {
        EXPECT_EQ(tracked[i].first, 3647);
        EXPECT_EQ(tracked[i].second, (std::vector<std::pair<int32_t, std::string>>{
                                         {15, i == 0 ? "3.000000" : "TUTORIAL SKIP"},
                                         {0, ""},
                                         {0, ""},
                                         {0, ""},
                                         {0, ""},
                                         {15, "12.500000"},
                                         {15, "9000000000"},
                                         {15, "device-1"},
                                         {15, "user-2"},
                                         {15, ""}}));
    }
    tracked.clear();

    // Without the calls nothing is sent and nothing breaks.
    Tavo::FtueProfileHost bare(profile, Tavo::FtueAppCalls{});
    Tavo::FtueBoardHost bareBoard(bare);
    bare.TrackCustomEvent(4105, {"x"});
    bareBoard.ReportTutorialEvent(2);
    bareBoard.TrackStep(1);
    EXPECT_TRUE(tracked.empty());
}

// Each choice of the welcome screen and of the screen after the tutorial round goes to the metrics
// report before or with its move: type 1 on the welcome screen, type 8 after the round. Both ways
// into a tutorial round empty the equipped boosts; the skip button taps twice, the back key once.
TEST(FtueProfileHostTest, TheWelcomeScreensChoicesReachTheMetricsReport)
{
    Tavo::GameProfileSetting profile;
    std::vector<std::string> log;
    Tavo::FtueAppCalls app;
    app.reportTutorialEvent = [&](int32_t type, int32_t parameter) {
        log.push_back("report " + std::to_string(type) + " " + std::to_string(parameter));
    };
    app.setGameState = [&](int32_t state) { log.push_back("state " + std::to_string(state)); };
    app.sound = [&](const std::string& event) { log.push_back(event); };
    BoostTest::MemoryPlayer player;
    Tavo::BoostManagerServices services;
    services.player = &player;
    Tavo::BoostManager& boosts = Tavo::BoostManager::GetInstance();
    boosts.SetServices(services);
    const auto equipTwo = [&] {
        boosts.EquipBoostAtSlot("boostA", 0);
        boosts.EquipBoostAtSlot("boostC", 2);
    };
    const auto loadout = [&] { return std::vector<std::string>(player.loadout.begin(), player.loadout.end()); };
    const std::vector<std::string> empty(3);
    QZ::Messaging::Dispatcher dispatcher;
    Tavo::FtueFeature feature(profile, app, dispatcher);
    const Tavo::TutorialWelcomeActions actions = feature.WelcomeActions();
    equipTwo();
    actions.tutorial();
    EXPECT_EQ(loadout(), empty);
    equipTwo();
    actions.proceed();
    EXPECT_EQ(player.loadout[0], "boostA");  // going to the main menu keeps the loadout
    actions.replay();
    EXPECT_EQ(loadout(), empty);
    actions.skip();  // as the back key does
    EXPECT_EQ(log, (std::vector<std::string>{"report 1 1", "state 8", "Play_generic_tap", "state 6", "report 8 0",
                                             "report 8 1", "state 8", "report 1 0", "state 6", "Play_generic_tap"}));
    log.clear();
    actions.skip();  // as the skip button does
    actions.skipTapped();
    EXPECT_EQ(log, (std::vector<std::string>{"report 1 0", "state 6", "Play_generic_tap", "Play_generic_tap"}));
    boosts.SetServices({});
}

// The arrow appears once the step's mask is full, beside the step's gem, bobs there while it shows,
// and goes with the step: the next step places it again at its own gem.
TEST(FtueProfileHostTest, TheArrowOfTheGameScreenPointsAtTheStepsGem)
{
    Tavo::GameProfileSetting profile;
    Tavo::FtueProfileHost host(profile, Tavo::FtueAppCalls{});
    Tavo::FtueBoardHost boardHost(host);
    IngameTest::RecordingServices services;
    std::unique_ptr<KruspCore::KruspLogic> engine = IngameTest::MakeBoardEngine(6000);
    Tavo::OwnedImageSource pictures;
    ArrowLibrary library;
    Tavo::GameScreenSetup setup;
    setup.services = services.Services();
    setup.engine = engine.get();
    setup.images = &pictures;
    setup.builder = &library;
    setup.round.seed = 77;
    Tavo::TutorialBoard* tutorial = nullptr;
    setup.makeBoard = [&](KruspCore::KruspLogic& logic, const Tavo::TRect<int>& rect, const Tavo::BoardServices& board,
                          const Tavo::BoardRoundSetup& round) -> Tavo::GameBoard* {
        Tavo::BoardRoundSetup scripted = round;
        scripted.tutorial = true;
        tutorial = new Tavo::TutorialBoard(logic, rect, board, scripted, &boardHost);
        tutorial->InitBoard();
        return tutorial;
    };
    Tavo::GameScreen screen(setup, false);
    screen.CreateBoard({10, 20, 640, 640});  // cells of 80 x 80 from (10, 20)
    ASSERT_NE(tutorial, nullptr);
    for (int i = 0; i < 100; ++i) tutorial->Update();
    EXPECT_EQ(screen.GetTipArrow(), nullptr);  // no step, no arrow

    struct Case {
        int32_t step;
        int32_t x, y, angle;
    };
    // Step 0: right of (5, 0); step 1: right of (0, 0), as above the top row it would leave the
    // board; step 2: below (4, 6).
    for (const Case& c :
         {Case{0, 10 + 6 * 80, 20, 0}, Case{1, 10 + 1 * 80, 20, 0}, Case{2, 10 + 4 * 80, 20 + 7 * 80, 270}}) {
        tutorial->SetStep(c.step);
        if (Tavo::UIImage* arrow = screen.GetTipArrow()) EXPECT_FALSE(arrow->mVisible) << c.step;
        for (int i = 0; i < 400 && tutorial->GetHighlight() < Tavo::TutorialBoard::kMaxHighlight; ++i) tutorial->Update();
        tutorial->Update();
        Tavo::UIImage* arrow = screen.GetTipArrow();
        ASSERT_NE(arrow, nullptr) << c.step;
        EXPECT_TRUE(arrow->mVisible) << c.step;
        EXPECT_EQ(screen.GetTipArrowX(), c.x) << c.step;
        EXPECT_EQ(screen.GetTipArrowY(), c.y) << c.step;
        EXPECT_EQ(screen.GetTipArrowAngle(), c.angle) << c.step;
        // While it shows, more full-mask ticks leave it bobbing where it is.
        for (int i = 0; i < 5; ++i) {
            tutorial->Update();
            screen.Update();
        }
        EXPECT_EQ(screen.GetTipArrowX(), c.x) << c.step;
        EXPECT_EQ(screen.GetTipArrowY(), c.y) << c.step;
    }
    EXPECT_EQ(library.made, 1);  // one arrow, re-placed

    // A step without a scripted move hides it and shows none.
    tutorial->SetStep(4);
    for (int i = 0; i < 30; ++i) tutorial->Update();
    EXPECT_FALSE(screen.GetTipArrow()->mVisible);
}

}  // namespace
