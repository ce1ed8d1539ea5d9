#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "game/features/ftue/flows/FtueFlags.h"
#include "game/features/ftue/flows/FtueMessages.h"
#include "game/features/ftue/manager/FTUEManager.h"
#include "tests/game/features/ftue/FtueTestDoubles.h"

namespace {

using Tavo::FTUEManager;
namespace Key = Tavo::FtueKey;

class FTUEManagerTest : public ::testing::Test {
protected:
    FTUEManagerTest() : screens(views) {}

    FTUEManager& Start()
    {
        manager = std::make_unique<FTUEManager>(host, views, screens, dispatcher);
        manager->OnViewsLoaded();
        return *manager;
    }
    void Show(const char* view)
    {
        host.topView = view;
        dispatcher.Send(FtueMessage::kSceneShown, const_cast<char*>(view));
    }
    void Send(int32_t id) { dispatcher.Send(id); }
    std::string Flags() { return host.strings[Key::kFlags]; }
    // A new player past the first two rounds, with `games` rounds counted.
    FTUEManager& StartAfterTutorial(int32_t games)
    {
        host.seenTutorial = true;
        host.registry[Key::kSeenTutorial] = true;
        host.bools[Key::kIsNewUser] = true;
        host.strings[Key::kFlags] = std::string(23, '0');
        host.ints[Key::kGamesPlayed] = games;
        return Start();
    }
    std::string Running() { return manager->IsFlowRunning() ? manager->GetCurrentFlow()->GetName() : ""; }
    // A new player on the menu after six rounds with every flow done but the free chest's.
    FTUEManager& StartBeforeTheChestsFlow()
    {
        host.gameState = 6;
        host.seenTutorial = true;
        host.registry[Key::kSeenTutorial] = true;
        host.bools[Key::kIsNewUser] = true;
        host.strings[Key::kFlags] = std::string(23, '1');
        host.strings[Key::kFlags][11] = '0';
        host.ints[Key::kGamesPlayed] = 6;
        return Start();
    }

    QZ::Messaging::Dispatcher dispatcher;
    FtueTest::Host host;
    FtueTest::Views views;
    FtueTest::Screens screens;
    std::unique_ptr<FTUEManager> manager;
};

TEST_F(FTUEManagerTest, FirstStartMakesANewPlayer)
{
    Start();
    EXPECT_EQ(manager->GetUserType(), Tavo::kFtueNewUser);
    EXPECT_EQ(Flags(), std::string(23, '0'));
    EXPECT_TRUE(host.bools[Key::kIsNewUser]);
    EXPECT_EQ(manager->GetMaxFtueGames(), 7);                       // the Multiplier's lesson, after seven rounds
    EXPECT_EQ(manager->GetStepConfigs("SandboxGame")->size(), 7u);  // from the persistent file
    EXPECT_TRUE(manager->HasIncompleteFlows());
}

TEST_F(FTUEManagerTest, SeenTutorialWithoutFlagsMakesAReturningPlayer)
{
    host.registry[Key::kSeenTutorial] = true;
    Start();
    EXPECT_EQ(manager->GetUserType(), Tavo::kFtueExistingUser);
    EXPECT_EQ(Flags(), std::string(14, '0'));
    EXPECT_TRUE(host.bools[Key::kFirstUseComplete]);
    EXPECT_FALSE(host.bools[Key::kFirstTime]);
    Show("TutorialView");
    EXPECT_EQ(Running(), "");  // no "Welcome" once the tutorial was seen
}

TEST_F(FTUEManagerTest, WithoutTheReturningPlayerFileNoFlowEverStarts)
{
    host.files.erase(Tavo::kFtueExistingUserFile);
    Start();
    EXPECT_EQ(manager->GetController(), nullptr);
    Show("TutorialView");
    EXPECT_FALSE(manager->IsFlowRunning());
}

// The first two rounds of a new player: Welcome at the tutorial screen, the sandbox round on the
// tutorial board, then the blazing-speed round, whose last step marks the tutorial seen.
TEST_F(FTUEManagerTest, NewPlayerGoesThroughTheFirstRounds)
{
    Start();
    Show("TutorialView");
    ASSERT_EQ(Running(), "Welcome");
    EXPECT_EQ(host.events.back().second[2], "Displayed");
    manager->GetController()->OnTap();  // the tutorial button's copy
    EXPECT_EQ(Running(), "");
    EXPECT_EQ(Flags(), std::string(23, '0'));  // Welcome has no flag position

    Show("GameUI");
    ASSERT_EQ(Running(), "SandboxGame");
    EXPECT_EQ(screens.calls, std::vector<std::string>({"element 0 hidden", "element 2 hidden"}));
    Send(FtueMessage::kCountdownEnded);
    for (int step = 0; step < 4; ++step) {
        EXPECT_EQ(screens.calls.back(), "board " + std::to_string(step));
        Send(FtueMessage::kTutorialActionDone);
    }
    EXPECT_EQ(screens.calls.back(), "board 4");
    manager->GetController()->OnTap();  // the hint
    EXPECT_EQ(screens.calls.back(), "board 5");
    Send(FtueMessage::kTutorialActionDone);
    EXPECT_EQ(screens.calls.back(), "board 6");
    manager->GetController()->OnTap();
    EXPECT_EQ(screens.calls.back(), "element 0 shown");
    Show("MainMenu");  // not the game-end screen: ignored
    Show("GameEnd");
    EXPECT_EQ(screens.calls.back(), "label GameEnd/Btn_PlayAgain CONTINUE");
    Send(FtueMessage::kPostGamePanelExpanded);
    screens.Click("GameEnd/Btn_PlayAgain");
    EXPECT_EQ(host.gameState, 8);
    EXPECT_EQ(manager->pendingFlowName, "BlazingSpeedGame");
    manager->GetController()->OnTap();
    EXPECT_EQ(Running(), "");

    Show("GameUI");
    ASSERT_EQ(Running(), "BlazingSpeedGame");
    EXPECT_EQ(manager->pendingFlowName, "");
    EXPECT_EQ(screens.calls.back(), "play off");
    manager->GetController()->OnTap();
    Send(FtueMessage::kTutorialActionDone);
    manager->GetController()->OnTap();
    Send(FtueMessage::kTutorialActionDone);
    manager->GetController()->OnTap();
    EXPECT_EQ(screens.calls.back(), "play on");
    EXPECT_FALSE(host.registry[Key::kSeenTutorial]);
    Show("GameEnd");
    Send(FtueMessage::kPostGamePanelExpanded);
    EXPECT_TRUE(host.registry[Key::kSeenTutorial]);
    EXPECT_TRUE(host.seenTutorial);
    manager->GetController()->OnTap();
    EXPECT_EQ(Running(), "");
    EXPECT_EQ(manager->GetLastFinishedFlowName(), "BlazingSpeedGame");

    Show("GameUI");
    EXPECT_EQ(Running(), "");  // seen: no more tutorial rounds
}

TEST_F(FTUEManagerTest, SkippingTheWelcomeSkipsTheFirstRoundAndStartsTheSecond)
{
    Start();
    Show("TutorialView");
    screens.Click("TutorialView/btn_skip");
    ASSERT_FALSE(host.events.empty());
    EXPECT_EQ(host.events.back().second[1], "SandboxGame");
    EXPECT_EQ(host.events.back().second[2], "Skipped");
    // A round starts, the tutorial not yet seen; its trigger builds the second tutorial round.
    EXPECT_EQ(host.gameState, 8);
    EXPECT_FALSE(host.registry[Key::kSeenTutorial]);
    EXPECT_FALSE(host.seenTutorial);
    EXPECT_EQ(manager->pendingFlowName, "BlazingSpeedGame");
    manager->GetController()->OnTap();
    Show("GameUI");
    EXPECT_EQ(Running(), "BlazingSpeedGame");
    EXPECT_EQ(manager->pendingFlowName, "");
}

TEST_F(FTUEManagerTest, MainMenuFlowsWaitForTheirRoundsAndSetTheirFlag)
{
    StartAfterTutorial(0);
    host.gameState = 6;
    Show("MainMenu");
    ASSERT_EQ(Running(), "LeaderboardUnlocked");
    manager->GetController()->OnTap();
    EXPECT_EQ(Flags()[1], '1');
    EXPECT_EQ(Running(), "");  // the next main-menu flows need 3 rounds
    EXPECT_FALSE(host.bools["dailyspinunlocked"]);
    for (int i = 0; i < 3; ++i) manager->OnGamePlayed();
    EXPECT_EQ(host.ints[Key::kGamesPlayed], 3);
    // The spin board's flow unlocks it, then the daily challenge's comes.
    Show("MainMenu");
    EXPECT_EQ(Running(), "Daily_Spin_Unlocked");
    EXPECT_TRUE(host.bools["dailyspinunlocked"]);
    manager->GetController()->OnTap();
    EXPECT_EQ(Flags()[14], '1');
    Show("MainMenu");
    EXPECT_EQ(Running(), "Daily_Challenge_Unlocked");
    for (int i = 0; i < 10; ++i) manager->OnGamePlayed();
    EXPECT_EQ(host.ints[Key::kGamesPlayed], manager->GetMaxFtueGames());
}

// The chest's lesson needs the menu to itself: a popup queued or the full-screen loader up (what
// it waits for comes over the menu with its answer) keeps it from starting at the menu.
TEST_F(FTUEManagerTest, TheFreeChestsFlowWaitsWhileAPopupOrTheLoaderHoldsTheScreen)
{
    for (const bool popup : {true, false}) {
        host.freeChest = true;
        host.popupQueued = popup;
        host.networkLoader = !popup;
        StartBeforeTheChestsFlow();
        Show("MainMenu");
        EXPECT_EQ(Running(), "") << popup;
        host.popupQueued = host.networkLoader = false;
        Show("MainMenu");
        EXPECT_EQ(Running(), "Free_Mystery_Chest") << popup;
    }
}

// The store's catalogue may come after the main menu was shown: the chest's flow starts once the
// catalogue is in with its chest, while the player is still on the free menu, and not over a
// popup or the loader, on another screen, or before the chest is there.
TEST_F(FTUEManagerTest, TheFreeChestsFlowStartsWhenTheCatalogueComesWhileTheMenuIsShown)
{
    struct Case {
        const char* name;
        const char* top;
        bool popupQueued;
        bool loader;
        bool chest;
        const char* expected;
    };
    const Case cases[] = {
        {"on the menu", "MainMenu", false, false, true, "Free_Mystery_Chest"},
        {"over a popup", "MainMenu", true, false, true, ""},
        {"under the loader", "MainMenu", false, true, true, ""},
        {"on another screen", "StoreScene", false, false, true, ""},
        {"catalogue without the chest", "MainMenu", false, false, false, ""},
    };
    for (const Case& c : cases) {
        manager.reset();
        host = FtueTest::Host();
        host.freeChest = false;  // the catalogue has not come when the menu shows
        StartBeforeTheChestsFlow();
        Show("MainMenu");
        ASSERT_EQ(Running(), "") << c.name;
        host.topView = c.top;
        host.popupQueued = c.popupQueued;
        host.networkLoader = c.loader;
        host.freeChest = c.chest;
        Send(FtueMessage::kStoreCatalogueState);
        EXPECT_EQ(Running(), c.expected) << c.name;
    }
    // Once running, a later catalogue message leaves it as it is.
    host.topView = "MainMenu";
    host.freeChest = true;
    Send(FtueMessage::kStoreCatalogueState);
    ASSERT_EQ(Running(), "Free_Mystery_Chest");
    const size_t reported = host.events.size();
    Send(FtueMessage::kStoreCatalogueState);
    EXPECT_EQ(Running(), "Free_Mystery_Chest");
    EXPECT_EQ(host.events.size(), reported);
}

// The store lists the tutorial's chest while the chest's flow is the one taken up and is still to
// be completed; without the chest in the store the flow does not start and nothing is current.
TEST_F(FTUEManagerTest, TheFreeChestsFlowIsCurrentOnceTakenUpUntilItsFlagIsSet)
{
    for (const bool chest : {false, true}) {
        host.freeChest = chest;
        StartBeforeTheChestsFlow();
        EXPECT_TRUE(manager->IsFreeMysteryChestFlowPending());
        EXPECT_FALSE(manager->IsFreeMysteryChestFlowCurrent());
        Show("MainMenu");
        EXPECT_EQ(Running(), chest ? "Free_Mystery_Chest" : "") << chest;
        EXPECT_EQ(manager->IsFreeMysteryChestFlowCurrent(), chest);
    }
    // Completed, the flow stays the current one but is no longer pending.
    manager->GetController()->EndFlow(true);
    EXPECT_EQ(Flags()[11], '1');
    EXPECT_FALSE(manager->IsFreeMysteryChestFlowPending());
}

// The locked buttons' tooltips count the rounds still to play to the one that opens their
// feature: a main-menu flow's threshold, the round after its threshold for the item box, whose
// flow starts at the load-out and opens it in that round; none once it may open, none for a flag
// no flow sets.
TEST_F(FTUEManagerTest, RoundsToUnlockCountDownToEachFlowsThreshold)
{
    StartAfterTutorial(1);
    const struct {
        const char* flag;
        int32_t atOne, atFour;
    } cases[] = {{Key::kDailySpin, 2, 0},   {Key::kDailyChallenge, 2, 0},      {Key::kEvents, 4, 1},
                 {Key::kTournaments, 4, 1}, {Key::kHarvestAndInventory, 3, 0}, {Key::kQuestBoard, -1, -1}};
    for (const auto& c : cases) EXPECT_EQ(manager->GetRoundsToUnlock(c.flag), c.atOne) << c.flag;
    for (int i = 0; i < 3; ++i) manager->OnGamePlayed();
    for (const auto& c : cases) EXPECT_EQ(manager->GetRoundsToUnlock(c.flag), c.atFour) << c.flag;
    // A completed flow counts nothing any more.
    host.gameState = 6;
    Show("MainMenu");
    ASSERT_EQ(Running(), "LeaderboardUnlocked");
    manager->GetController()->OnTap();
    Show("MainMenu");
    ASSERT_EQ(Running(), "Daily_Spin_Unlocked");
    manager->GetController()->OnTap();
    EXPECT_EQ(manager->GetRoundsToUnlock(Key::kDailySpin), -1);
}

// The spin board is a popup over the main menu: its gift and reward popups closing over it leave
// its tutorial running; the board's own close, back to the menu, ends it.
TEST_F(FTUEManagerTest, SpinBoardTutorialOutlivesPopupsClosedOverTheBoard)
{
    StartAfterTutorial(0);
    host.gameState = 6;
    host.topView = "MainMenu";
    host.regularBoardAnswer = 1;
    dispatcher.Send(FtueMessage::kPopupShown, const_cast<char*>("SpinBoard"));
    ASSERT_EQ(Running(), "Regular_SpinBoard");
    host.popupQueued = true;
    for (const char* popup : {"SpinBoardFTUEReward", "SpinBoardReward"}) {
        dispatcher.Send(FtueMessage::kPopupClosedUnhandled, const_cast<char*>(popup));
        EXPECT_EQ(Running(), "Regular_SpinBoard") << popup;
    }
    host.popupQueued = false;
    dispatcher.Send(FtueMessage::kPopupClosedUnhandled, const_cast<char*>("SpinBoard"));
    EXPECT_EQ(Running(), "LeaderboardUnlocked");  // back on the menu, its own first flow
    EXPECT_EQ(manager->GetFlowFlag("Regular_SpinBoard"), '0');  // left for the next visit
}

// The main menu may be shown before the quest board's reply has come: the board's flow starts
// when the board becomes available while the player is still on the menu, and not over a popup,
// another screen or a running flow.
TEST_F(FTUEManagerTest, TheQuestBoardsFlowStartsWhenTheBoardComesWhileTheMenuIsShown)
{
    struct Case {
        const char* name;
        const char* top;
        bool popupQueued;
        bool boardAvailable;
        const char* expected;
    };
    const Case cases[] = {
        {"on the menu", "MainMenu", false, true, "VKQ_Unlocked"},
        {"over a popup", "MainMenu", true, true, ""},
        {"on another screen", "StoreScene", false, true, ""},
        {"board still missing", "MainMenu", false, false, ""},
    };
    for (const Case& c : cases) {
        manager.reset();
        host = FtueTest::Host();
        host.gameState = 6;
        host.seenTutorial = true;
        host.registry[Key::kSeenTutorial] = true;
        host.strings[Key::kFlags] = std::string(22, '1') + "0";
        host.ints[Key::kGamesPlayed] = 6;
        Start();
        Show("MainMenu");
        ASSERT_EQ(Running(), "") << c.name;  // the board has not come yet
        host.topView = c.top;
        host.popupQueued = c.popupQueued;
        host.questBoard = c.boardAvailable;
        Send(FtueMessage::kQuestBoardState);
        EXPECT_EQ(Running(), c.expected) << c.name;
    }
    // A flow already running is left alone.
    ASSERT_EQ(Running(), "");
    host.topView = "MainMenu";
    host.questBoard = true;
    Send(FtueMessage::kQuestBoardState);
    ASSERT_EQ(Running(), "VKQ_Unlocked");
    const size_t reported = host.events.size();
    Send(FtueMessage::kQuestBoardState);
    EXPECT_EQ(Running(), "VKQ_Unlocked");
    EXPECT_EQ(host.events.size(), reported);  // not displayed again
}

TEST_F(FTUEManagerTest, BoostUpgradeRewardPaysThreeThousandShardsOnce)
{
    StartAfterTutorial(2);
    Show("BoostLoadOutView");
    ASSERT_EQ(Running(), "Boost_Upgrade_Reward");
    Send(FtueMessage::kBoostAnimationEnded);
    EXPECT_EQ(screens.calls.back(), "BoostLoadOutView/Btn_Play disabled");
    manager->GetController()->OnTap();
    EXPECT_EQ(host.earned[3], 3000);
    EXPECT_EQ(Flags()[18], '1');
    EXPECT_TRUE(host.bools[Key::kBoostUpgradeRewardPaid]);
    // The rare-gem tutorial of the same screen follows; skipping it pays nothing.
    EXPECT_EQ(Running(), "RareGemUnlocked");
    manager->CompleteAllFlows();
    EXPECT_EQ(Running(), "");
    EXPECT_EQ(host.earned[3], 3000);

    // The flag lost (an older save came back): the flow runs again but pays nothing more.
    host.strings[Key::kFlags] = std::string(23, '0');
    manager->RebuildPendingFlows();
    Show("BoostLoadOutView");
    ASSERT_EQ(Running(), "Boost_Upgrade_Reward");
    Send(FtueMessage::kBoostAnimationEnded);
    manager->GetController()->OnTap();
    EXPECT_EQ(host.earned[3], 3000);
}

// The seventh load-out shows the diamonds' lesson first: the Detonator's lesson that follows it
// on the same load-out waits for the load-out's intro, which played before, so the load-out is
// asked to tell it again, and its end shows the lesson's message.
TEST_F(FTUEManagerTest, TheDetonatorsLessonAfterTheDiamondsOnTheSameLoadOutHasTheIntroToldAgain)
{
    constexpr size_t kDiamondsFlag = 4, kDetonatorFlag = 13;
    host.seenTutorial = true;
    host.registry[Key::kSeenTutorial] = true;
    host.bools[Key::kIsNewUser] = true;
    host.strings[Key::kFlags] = std::string(23, '1');
    host.strings[Key::kFlags][kDiamondsFlag] = host.strings[Key::kFlags][kDetonatorFlag] = '0';
    host.ints[Key::kGamesPlayed] = 6;
    Start();
    Show("BoostLoadOutView");
    Send(FtueMessage::kBoostAnimationEnded);
    ASSERT_EQ(Running(), "Boost_Upgrade_Currency2_Intro");
    const auto intros = [this] { return std::count(host.actions.begin(), host.actions.end(), "load-out intro"); };
    manager->GetController()->OnTap();
    EXPECT_EQ(intros(), 0);
    manager->GetController()->OnTap();
    ASSERT_EQ(Running(), "Boost_4_Unlock");
    EXPECT_EQ(intros(), 1);
    const std::string lesson =
        "message " + std::to_string(Tavo::FTUE_BOX_NONE) + " A new boost: Detonator! Tap it to unlock it.";
    std::vector<std::string>& shown = views.overlay.log;
    EXPECT_EQ(std::count(shown.begin(), shown.end(), lesson), 0);
    Send(FtueMessage::kBoostAnimationEnded);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), lesson), 1);
}

// The results screen introduces the shards only after a round whose rare gem paid some, while a
// gem is set for the next round.
TEST_F(FTUEManagerTest, TheShardsIntroductionWaitsForARoundWhoseRareGemPaid)
{
    StartAfterTutorial(3);
    const struct {
        const char* gem;
        int64_t payout;
        bool starts;
    } cases[] = {{"", 0, false}, {"vozevor", 0, false}, {"", 40, false}, {"vozevor", 40, true}};
    for (const auto& c : cases) {
        host.nextRoundGem = c.gem;
        host.lastRoundPayout = c.payout;
        Show("GameEnd");
        EXPECT_EQ(Running() == "NinePickerCurrency3", c.starts) << c.gem << " " << c.payout;
    }
}

// The returning players' own flows: their steps, targets and cancel views as built.
TEST_F(FTUEManagerTest, ReturningPlayerFlowsPointAtWhatIsNew)
{
    host.registry[Key::kSeenTutorial] = true;
    Start();
    struct Case {
        const char* name;
        size_t steps;
        const char* cancelView;
        std::vector<std::string> firstTargets;
    };
    const std::vector<Case> cases = {
        {"QuickPlay_Existing", 1, "", {"MainMenu/Btn_Play"}},
        {"LandingPageButtons_Existing", 4, "BoostLoadOutView", {"MainMenu/Btn_Inventory"}},
        {"SpinBoard_Existing", 1, "SpinBoard", {"MainMenu/Panel_DailySpin"}},
        // Its targets are the load-out's cards, found by their number: none without a load-out
        // (the builder's test shows them found).
        {"AllClassicBoostsUnlocked_Existing", 3, "MainMenu", {}},
    };
    for (const Case& c : cases) {
        const auto flow = manager->CreateFTUEFlowForFlowName(c.name);
        EXPECT_EQ(flow->GetStepCount(), c.steps) << c.name;
        if (*c.cancelView) {
            EXPECT_TRUE(flow->IsCancelView(c.cancelView)) << c.name;
        }
        ASSERT_NE(flow->GetCurrentStep(), nullptr) << c.name;
        flow->GetCurrentStep()->GetOnShow()();
        std::vector<std::string> targets;
        for (const auto& target : flow->GetTargets()) targets.push_back(target.viewName + "/" + target.widgetName);
        EXPECT_EQ(targets, c.firstTargets) << c.name;
    }
    // The landing page's buttons are enabled each by its own step, in the flow's order.
    const auto buttons = manager->CreateFTUEFlowForFlowName("LandingPageButtons_Existing");
    screens.calls.clear();
    do {
        buttons->GetCurrentStep()->GetOnComplete()();
    } while (buttons->NextStep());
    EXPECT_EQ(screens.calls, (std::vector<std::string>{"MainMenu/Btn_Inventory enabled", "MainMenu/Btn_DC enabled",
                                                        "MainMenu/Btn_DS enabled", "MainMenu/Btn_Events enabled"}));
}

// What is new shows on the first main menu after an update, to returning players only, whatever
// they saw before; without an update only to a returning player who has not seen it yet. Its step
// shows the page; the page's end completes the flow, which keeps the running version as seen.
TEST_F(FTUEManagerTest, WhatIsNewShowsAfterAnUpdateToReturningPlayersOnly)
{
    struct Case {
        const char* label;
        bool returning;
        char flagBefore;
        int32_t message;
        bool shows;
        char flagAfter;
    };
    const Case cases[] = {
        {"new player, updated", false, '0', FtueMessage::kAppUpdated, false, '1'},
        {"new player, not updated", false, '0', FtueMessage::kAppNotUpdated, false, '0'},
        {"returning, seen before, updated", true, '1', FtueMessage::kAppUpdated, true, '1'},
        {"returning, never seen, updated", true, '0', FtueMessage::kAppUpdated, true, '1'},
        {"returning, never seen, not updated", true, '0', FtueMessage::kAppNotUpdated, true, '1'},
        {"returning, seen, not updated", true, '1', FtueMessage::kAppNotUpdated, false, '1'},
    };
    for (const Case& c : cases) {
        host = FtueTest::Host();
        screens.calls.clear();
        host.gameState = 6;
        host.seenTutorial = true;
        host.registry[Key::kSeenTutorial] = true;
        host.bools[Key::kIsNewUser] = !c.returning;
        host.strings[Key::kFlags] = std::string(c.returning ? 14 : 23, '1');
        host.strings[Key::kFlags][0] = c.flagBefore;
        host.ints[Key::kGamesPlayed] = 7;
        Start();
        const int seenAtStart = host.versionsSeen;
        Send(c.message);
        Show("MainMenu");
        const std::string flow = c.returning ? "WhatsNew_MessageCenter_Existing" : "WhatsNew_MessageCenter";
        EXPECT_EQ(Running() == flow, c.shows) << c.label << ": " << Running();
        EXPECT_EQ(std::ranges::count(screens.calls, std::string("popup whatsNew")), c.shows ? 1 : 0) << c.label;
        if (c.shows) {
            manager->GetController()->OnTap();
            EXPECT_EQ(Running(), "") << c.label;
            EXPECT_GT(host.versionsSeen, seenAtStart) << c.label;
        }
        EXPECT_EQ(Flags()[0], c.flagAfter) << c.label;
        Show("MainMenu");
        EXPECT_NE(Running(), flow) << c.label << ": once only";
    }
}

// The server's copy of the flags, kept before the update, says the page was seen: after an update
// it still shows, once.
TEST_F(FTUEManagerTest, WhatIsNewAfterAnUpdateOutlivesTheServersOlderCopy)
{
    host.gameState = 6;
    host.registry[Key::kSeenTutorial] = true;
    host.bools[Key::kIsNewUser] = false;
    host.strings[Key::kFlags] = std::string(14, '1');
    Start();
    Send(FtueMessage::kAppUpdated);
    Tavo::StructuredData reply;
    ASSERT_TRUE(
        Tavo::ParseFtueDocument(R"({"ftueV2Data": {"ftueV2Flags": "11111111111111", "ftueV2NewUser": false}})", reply));
    manager->ParseServerFtueData(nullptr, reply.GetRoot()->FindMember("ftueV2Data"));
    EXPECT_EQ(Flags()[0], '0');
    Show("MainMenu");
    ASSERT_EQ(Running(), "WhatsNew_MessageCenter_Existing");
    manager->GetController()->OnTap();
    manager->ParseServerFtueData(nullptr, reply.GetRoot()->FindMember("ftueV2Data"));
    Show("MainMenu");
    EXPECT_EQ(Running(), "");
    EXPECT_EQ(Flags(), std::string(14, '1'));
}

// A returning player's first load-out grants the tutorial's rare gem and hands out the Scrambler,
// each messaged step with its message from the shipped file; once done, the Scrambler is no
// longer the tutorial's, the item box is unlocked and the next load-out's flow is the classic
// boosts'.
TEST_F(FTUEManagerTest, AReturningPlayersFirstLoadOutGrantsTheRareGemAndHandsOutTheScrambler)
{
    using namespace FtueMessage;
    host.seenTutorial = true;
    host.registry[Key::kSeenTutorial] = true;
    Start();
    ASSERT_EQ(manager->GetUserType(), Tavo::kFtueExistingUser);
    EXPECT_FALSE(manager->IsBoostFlowCompleted("Scrambler"));
    EXPECT_FALSE(host.bools[Key::kHarvestAndInventory]);
    Show("BoostLoadOutView");
    ASSERT_EQ(Running(), "Boost1AndRGEquipAndUse_Existing");
    std::vector<std::string> messages;
    const auto shown = [&] {
        const Tavo::FTUEStep* step = manager->GetCurrentFlow() ? manager->GetCurrentFlow()->GetCurrentStep() : nullptr;
        messages.push_back(step && step->GetConfig() ? step->GetConfig()->message : "");
    };
    shown();
    manager->GetController()->OnTap();
    dispatcher.Send(kPopupShown, const_cast<char*>("Inventory"));
    shown();
    manager->GetController()->OnTap();
    // The step that points at the Scrambler and the first slot empties that slot, so the card's
    // USE has a slot to move the Scrambler into even when the load-out is full.
    const auto roomMade = [this] {
        return std::count(host.actions.begin(), host.actions.end(), "first slot for Scrambler");
    };
    EXPECT_EQ(roomMade(), 0);
    dispatcher.Send(kPopupClosed, const_cast<char*>("Inventory"));
    EXPECT_EQ(roomMade(), 1);
    shown();
    manager->GetController()->OnTap();
    dispatcher.Send(kBoostCardOpenEnded);
    shown();
    manager->GetController()->OnTap();
    dispatcher.Send(kBoostMovedToSlot);
    shown();
    manager->GetController()->OnTap();
    // The play button starts the round, whose start signal shows the last step.
    Show("GameUI");
    dispatcher.Send(kPlayOn);
    shown();
    manager->GetController()->OnTap();
    EXPECT_EQ(messages, (std::vector<std::string>{"Rare gems are here! Tap here to pick one.",
                                                  "Here is a free rare gem: tap it to take it into your next round.",
                                                  "Boosts help you score more: tap the Scrambler.", "", "",
                                                  "Tap your boost to use it!"}));
    EXPECT_EQ(Running(), "");
    EXPECT_EQ(manager->GetFlowFlag("Boost1AndRGEquipAndUse_Existing"), '1');
    EXPECT_TRUE(manager->IsBoostFlowCompleted("Scrambler"));
    EXPECT_TRUE(host.bools[Key::kHarvestAndInventory]);
    Show("BoostLoadOutView");
    EXPECT_EQ(Running(), "AllClassicBoostsUnlocked_Existing") << "the next load-out's";
}

// A returning player's classic boosts flow ends with the boost upgrade's 3,000 shards, paid once.
TEST_F(FTUEManagerTest, ReturningPlayersClassicBoostsFlowPaysTheShardsOnce)
{
    host.registry[Key::kSeenTutorial] = true;
    // The first load-out's rare gem and Scrambler are behind the player.
    host.bools[Key::kIsNewUser] = false;
    host.strings[Key::kFlags] = "00100000000000";
    Start();
    Show("BoostLoadOutView");
    ASSERT_EQ(Running(), "AllClassicBoostsUnlocked_Existing");
    Send(FtueMessage::kBoostAnimationEnded);
    manager->GetController()->OnTap();
    manager->GetController()->OnTap();
    EXPECT_EQ(Running(), "");
    EXPECT_EQ(host.earned[3], 3000);
    EXPECT_TRUE(manager->boostUpgradeRewardGranted);
    EXPECT_EQ(manager->GetFlowFlag("AllClassicBoostsUnlocked_Existing"), '1');
    EXPECT_EQ(std::count(screens.calls.begin(), screens.calls.end(), "trail 10 of 3"), 1);
}

TEST_F(FTUEManagerTest, SkippedRewardFlowPaysNothing)
{
    StartAfterTutorial(2);
    Show("BoostLoadOutView");
    ASSERT_EQ(Running(), "Boost_Upgrade_Reward");
    const size_t eventsBefore = host.events.size();
    manager->CompleteAllFlows();
    EXPECT_EQ(host.events.size(), eventsBefore + 1);  // the running flow, reported once
    EXPECT_EQ(host.earned[3], 0);
    for (const auto& flow : manager->GetFlowInfos(Tavo::kFtueNewUser))
        EXPECT_EQ(manager->GetFlowFlag(flow->name), '1') << flow->name;
    EXPECT_EQ(host.events.back().second[2], "Completed");
    EXPECT_EQ(host.ints[Key::kGamesPlayed], manager->GetMaxFtueGames());
}

TEST_F(FTUEManagerTest, ServerFlagsMergeIntoTheProfile)
{
    host.seenTutorial = true;
    Start();
    Tavo::StructuredData reply;
    ASSERT_TRUE(Tavo::ParseFtueDocument(
        R"({"ftue": {"ftuefreechestsku": "chest.free", "NewUser": [{"name": "Daily_Challenge_Unlocked", "minGamesRequired": "1"}]},
            "ftueV2Data": {"ftueV2Flags": "01", "ftueV2NewUser": false}})",
        reply));
    host.strings[Key::kFlags] = "1101" + std::string(19, '0');
    manager->EnableFlagSync();
    manager->ParseServerFtueData(reply.GetRoot()->FindMember("ftue"), reply.GetRoot()->FindMember("ftueV2Data"));
    EXPECT_EQ(manager->GetFreeChestSku(), "chest.free");
    EXPECT_EQ(manager->GetUserType(), Tavo::kFtueExistingUser);
    EXPECT_EQ(Flags(), "111" + std::string(11, '0'));
    EXPECT_FALSE(host.bools[Key::kIsNewUser]);
    EXPECT_TRUE(manager->NeedsFlagSync());  // the profile now differs from the server's copy
    host.upgradeState = 0;
    EXPECT_FALSE(manager->NeedsFlagSync());

    // A copy that is not made of '0' and '1' is refused whole.
    Tavo::StructuredData damaged;
    ASSERT_TRUE(Tavo::ParseFtueDocument(R"({"ftueV2Flags": "1111x", "ftueV2NewUser": false})", damaged));
    manager->ParseServerFtueData(nullptr, damaged.GetRoot());
    EXPECT_EQ(Flags(), "111" + std::string(11, '0'));
}

TEST_F(FTUEManagerTest, BoostQueriesFollowTheFlags)
{
    Start();
    EXPECT_EQ(manager->GetFlowForBoost("Scrambler"), "Boost_1_Equip");
    EXPECT_EQ(manager->GetFlowForBoost("Gemerator"), "");
    EXPECT_TRUE(manager->IsBoostFlowCompleted("Gemerator"));
    EXPECT_FALSE(manager->IsBoostFlowCompleted("Detonator"));
    dispatcher.Send(FtueMessage::kBoostCardOpened, const_cast<char*>("Mystery"));
    EXPECT_TRUE(manager->WasBoostCardOpened("Mystery"));
    EXPECT_FALSE(manager->WasBoostCardOpened(""));
}

} // namespace
