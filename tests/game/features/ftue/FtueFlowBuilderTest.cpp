#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "game/features/boosts/screens/CSBoostLoadOut.h"
#include "game/features/ftue/builders/FtueMessageFormat.h"
#include "game/features/ftue/flows/FtueMessages.h"
#include "game/features/ftue/manager/FTUEManager.h"
#include "tests/game/features/ftue/FtueTestDoubles.h"

namespace {

using Tavo::FTUEFlow;
using Tavo::FTUEManager;

class FtueFlowBuilderTest : public ::testing::Test {
protected:
    FtueFlowBuilderTest() : screens(views) {}
    FTUEManager& Manager()
    {
        if (!manager) {
            manager = std::make_unique<FTUEManager>(host, views, screens, dispatcher);
            FTUEManager::Install(manager.get());
        }
        return *manager;
    }
    ~FtueFlowBuilderTest() override { FTUEManager::Install(nullptr); }

    // Each step as "start:blockOn:config message".
    std::vector<std::string> Steps(const std::string& name)
    {
        built = Manager().CreateFTUEFlowForFlowName(name);
        std::vector<std::string> steps;
        built->ResetSteps();
        for (const Tavo::FTUEStep* step = built->GetCurrentStep(); step; step = built->GetCurrentStep()) {
            const Tavo::FTUEStepConfigData* config = step->GetConfig();
            steps.push_back(std::to_string(step->GetStartMessage()) + ":" + std::to_string(step->GetBlockOn()) +
                            (config ? ":" + config->message : ""));
            built->NextStep();
        }
        return steps;
    }
    std::vector<int32_t> Starts(const std::string& name)
    {
        std::vector<int32_t> starts;
        for (const std::string& step : Steps(name)) starts.push_back(std::stoi(step.substr(0, step.find(':'))));
        return starts;
    }

    QZ::Messaging::Dispatcher dispatcher;
    FtueTest::Host host;
    FtueTest::Views views;
    FtueTest::Screens screens;
    std::unique_ptr<FTUEManager> manager;
    std::unique_ptr<FTUEFlow> built;
};

TEST_F(FtueFlowBuilderTest, EveryFlowBuildsItsStepsAndCancelViews)
{
    struct Case {
        const char* name;
        size_t steps;
        std::vector<const char*> cancels;
    };
    const Case cases[] = {
        {"RareGemUnlocked", 4, {}},
        {"RareGemUnequipTip_Existing", 1, {}},
        {"Boost_1_Equip", 6, {"MainMenu"}},
        {"Boost1AndRGEquipAndUse_Existing", 7, {"MainMenu"}},
        {"Currency3Introduction_Existing", 2, {"HarvestView", "MainMenu"}},
        {"Boost_2_Unlock", 1, {}},
        {"Boost_3_Equip", 1, {}},
        {"FreeMysteryChest_Existing", 4, {"HarvestView", "BoostLoadOutView", "GameUI", "VKQScene"}},
        {"Tournaments_Unlocked", 2, {"HarvestView", "BoostLoadOutView", "GameUI"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Steps(c.name).size(), c.steps) << c.name;
        for (const char* view : c.cancels) EXPECT_TRUE(built->IsCancelView(view)) << c.name << " " << view;
        EXPECT_FALSE(built->IsCancelView("SpinBoard")) << c.name;
    }
}

// The regular board's steps follow the cells already claimed and the spins held.
TEST_F(FtueFlowBuilderTest, RegularSpinBoardStepsFollowTheClaimedCellsAndTheSpins)
{
    using namespace FtueMessage;
    struct Case {
        const char* name;
        int32_t claimed, reward, spins;
        std::vector<int32_t> starts;
    };
    const Case cases[] = {
        // A2 (reward) B C D E F G
        {"Regular_SpinBoard", 0, 10, 10, {kSpinAnimationEnded, 0, 0, kSpinTileEffectEnded, 0, kSpinFrenzyRefreshed, kSpinFrenzyRefreshed}},
        // A1 (what's new) B C D E F G: 9 spins are fewer than the reward
        {"Regular_SpinBoard_Existing", 0, 10, 9, {0, 0, 0, kSpinTileEffectEnded, 0, kSpinFrenzyRefreshed, kSpinFrenzyRefreshed}},
        {"Regular_SpinBoard", 0, 0, 50, {0, 0, kSpinTileEffectEnded, 0, kSpinFrenzyRefreshed, kSpinFrenzyRefreshed}},
        {"Regular_SpinBoard", 1, 10, 10, {kSpinAnimationEnded, 0, kSpinFrenzyRefreshed, kSpinFrenzyRefreshed}},
        {"Regular_SpinBoard", 3, 10, 10, {kSpinAnimationEnded, 0, kSpinFrenzyRefreshed}},
    };
    EXPECT_FALSE(Manager().GetStepConfigs("Regular_SpinBoard")->at(4)->hasIntro);  // as the file has it
    for (const Case& c : cases) {
        host.claimedCells = c.claimed;
        host.spinReward = c.reward;
        host.spinTotal = c.spins;
        EXPECT_EQ(Starts(c.name), c.starts) << c.name << " with " << c.claimed << " claimed";
        EXPECT_TRUE(built->IsCancelView("MainMenu"));
    }
    // The reward's message carries the reward; one claimed cell gave the second claim its intro,
    // and the records keep what the builds wrote into them.
    host.claimedCells = 0;
    const auto steps = Steps("Regular_SpinBoard");
    EXPECT_EQ(steps[0], std::to_string(kSpinAnimationEnded) + ":1:Here are 10 free spins to start with!");
    EXPECT_TRUE(Manager().GetStepConfigs("Regular_SpinBoard")->at(4)->hasIntro);
}

// The frenzy meter's step after the first claim ends by itself when the overlay has no fill bar
// to animate (the screens' double fills none).
TEST_F(FtueFlowBuilderTest, FrenzyStepGoesOnWithoutAFillBar)
{
    struct Counter : QZ::Messaging::IHandler {
        bool HandleMessage(int32_t, void*) override { return ++count, true; }
        int count = 0;
    } done;
    dispatcher.Subscribe(&done, FtueMessage::kTutorialActionDone, 0);
    host.claimedCells = 0;
    host.spinReward = 10;
    host.spinTotal = 10;
    ASSERT_EQ(Starts("Regular_SpinBoard")[3], FtueMessage::kSpinTileEffectEnded);
    built->ResetSteps();
    for (int i = 0; i < 3; ++i) built->NextStep();
    built->GetCurrentStep()->GetOnShow()();
    EXPECT_EQ(done.count, 0);  // after the short delay
    screens.RunTimers();
    EXPECT_EQ(done.count, 1);
}

TEST_F(FtueFlowBuilderTest, PremiumSpinBoardAddsTheFrenzyStepsStillMissing)
{
    using namespace FtueMessage;
    struct Case {
        int32_t count;
        bool animation, popup;
        size_t frenzySteps;
        int32_t firstStart;  // of the step after the frenzy steps
    };
    const Case cases[] = {
        {3, false, true, 4, 0}, {0, true, true, 0, kSpinAnimationEnded}, {0, false, true, 7, 0},
        {9, false, true, 0, 0}, {3, false, false, 0, 0},
    };
    for (const Case& c : cases) {
        Manager().premiumBoardStepCount = c.count;
        screens.spinAnimation = c.animation;
        screens.spinBoard = c.popup;
        const std::vector<int32_t> starts = Starts("Premium_SpinBoard");
        ASSERT_EQ(starts.size(), c.frenzySteps + 5) << c.count;
        for (size_t i = 0; i < c.frenzySteps; ++i) EXPECT_EQ(starts[i], kSpinFrenzyRefreshed);
        EXPECT_EQ(starts[c.frenzySteps], c.firstStart) << c.count;
        EXPECT_EQ(starts[c.frenzySteps + 1], kSpinPremiumSwitchShown);
        EXPECT_EQ(starts.back(), kSpinBoardReopen);
    }
    // A premium board of 150 minutes: its buy step speaks of 2 hours.
    host.premiumMinutes = 150;
    Manager().premiumBoardStepCount = 9;
    EXPECT_EQ(Steps("Premium_SpinBoard")[3], "0:1:Get the premium board: it lasts 2 hours.");
}

// The regular flow run by the controller: its timers and the popup's messages move it on, and
// its counter goes 1, 2, 3; the premium flow then brings it to 7 and shows the switch.
TEST_F(FtueFlowBuilderTest, SpinBoardFlowsRunOnTheirTimersAndMessagesAndCountTheSteps)
{
    using namespace FtueMessage;
    host.seenTutorial = true;
    host.registry[Tavo::FtueKey::kSeenTutorial] = true;
    host.bools[Tavo::FtueKey::kIsNewUser] = true;
    host.strings[Tavo::FtueKey::kFlags] = std::string(23, '0');
    FTUEManager& m = Manager();
    m.OnViewsLoaded();
    screens.targets["SpinBoard#0"] = FtueTest::FakeWidget(1);
    screens.targets["SpinBoard#1"] = FtueTest::FakeWidget(2);
    // No spin board to start a tutorial board on: both flows are completed without being shown.
    dispatcher.Send(kPopupShown, const_cast<char*>("SpinBoard"));
    EXPECT_FALSE(m.IsFlowRunning());
    EXPECT_TRUE(host.bools[Tavo::FtueKey::kRegularBoard]);
    EXPECT_TRUE(m.IsPremiumSpinBoardFlowCompleted());

    // Start the regular flow by hand, as the manager does once the board may start.
    auto flow = m.CreateFTUEFlowForFlowName("Regular_SpinBoard");
    m.GetController()->StartFlow(flow.get());
    screens.RunTimers();  // B: one second
    ASSERT_EQ(flow->GetCurrentStepIndex(), 1);
    m.GetController()->OnTap();  // C: the claim
    dispatcher.Send(kSpinTileEffectEnded);
    EXPECT_EQ(views.overlay.clones.back().first, FtueTest::FakeWidget(1));
    ASSERT_EQ(screens.timers.size(), 1u);
    EXPECT_EQ(screens.timers[0].first, "delayFrenzyAnimation 0.1");
    dispatcher.Send(kTutorialActionDone);  // the meters filled
    EXPECT_EQ(m.premiumBoardStepCount, 1);
    screens.timers.clear();
    m.GetController()->OnTap();  // E
    dispatcher.Send(kSpinFrenzyRefreshed);
    m.GetController()->OnTap();  // F
    EXPECT_EQ(m.premiumBoardStepCount, 2);
    dispatcher.Send(kSpinFrenzyRefreshed);
    screens.RunTimers();  // G: a tenth of a second
    EXPECT_EQ(m.premiumBoardStepCount, 3);
    EXPECT_EQ(m.GetController()->GetFlow(), nullptr);

    auto premium = m.CreateFTUEFlowForFlowName("Premium_SpinBoard");
    m.GetController()->StartFlow(premium.get());
    for (int i = 0; i < 4; ++i) {
        dispatcher.Send(kSpinFrenzyRefreshed);
        screens.RunTimers();
    }
    EXPECT_EQ(m.premiumBoardStepCount, 7);
    // P2 refreshed the switch and posted 156 for P3.
    EXPECT_EQ(screens.calls.back(), "premium refreshed");
    dispatcher.DispatchPending();
    EXPECT_EQ(premium->GetCurrentStepIndex(), 5);
    EXPECT_EQ(views.overlay.clones.back().first, FtueTest::FakeWidget(2));
    m.GetController()->EndFlow(false);
}

// A premium flow completed unseen part-way through the spin-board tutorial does not leave the
// premium switch hidden (the count 1 to 6) for the rest of the session.
TEST_F(FtueFlowBuilderTest, APremiumFlowCompletedUnseenLetsThePremiumSwitchShow)
{
    host.seenTutorial = true;
    host.registry[Tavo::FtueKey::kSeenTutorial] = true;
    host.bools[Tavo::FtueKey::kIsNewUser] = true;
    host.strings[Tavo::FtueKey::kFlags] = std::string(23, '0');
    FTUEManager& m = Manager();
    m.OnViewsLoaded();
    m.premiumBoardStepCount = 3;
    dispatcher.Send(FtueMessage::kPopupShown, const_cast<char*>("SpinBoard"));
    EXPECT_TRUE(m.IsPremiumSpinBoardFlowCompleted());
    EXPECT_EQ(m.premiumBoardStepCount, 7);
}

TEST_F(FtueFlowBuilderTest, RareGemAndFirstBoostFlowsGrantPickAndPauseTheRound)
{
    using namespace FtueMessage;
    FTUEManager& m = Manager();
    m.tutorialRareGemId = "duzoria";
    auto flow = m.CreateFTUEFlowForFlowName("Boost1AndRGEquipAndUse_Existing");
    m.GetController()->StartFlow(flow.get());
    EXPECT_EQ(host.actions, (std::vector<std::string>{"grant duzoria"}));
    m.GetController()->OnTap();
    dispatcher.Send(kPopupShown, const_cast<char*>("Store"));  // not the inventory
    EXPECT_EQ(flow->GetCurrentStepIndex(), 1);
    EXPECT_EQ(m.GetController()->GetState(), Tavo::FTUEFlowController::kWaitingForStart);
    dispatcher.Send(kPopupShown, const_cast<char*>("Inventory"));
    m.GetController()->OnTap();
    dispatcher.Send(kPopupClosed, const_cast<char*>("Inventory"));
    m.GetController()->OnTap();
    dispatcher.Send(kBoostCardOpenEnded);
    m.GetController()->OnTap();
    dispatcher.Send(kBoostMovedToSlot);
    m.GetController()->OnTap();
    dispatcher.Send(kPlayOn);
    EXPECT_EQ(host.actions.back(), "temporary off");
    EXPECT_EQ(screens.calls.back(), "round paused");
    m.GetController()->OnTap();
    EXPECT_EQ(screens.calls.back(), "round resumed");
    EXPECT_EQ(m.GetController()->GetFlow(), nullptr);
}

// The last two classic boosts are each pointed out on the load-out once its intro has played:
// the Detonator's card (the load-out's target 4) with the arrow on its left, the Multiplier's
// (target 2) on its right; a tap ends the flow.
TEST_F(FtueFlowBuilderTest, TheLastClassicBoostsArePointedOutOnTheLoadOutAfterItsIntro)
{
    const struct {
        const char* flow;
        int32_t target;
        Tavo::FTUE_ARROW arrow;
    } cases[] = {{"Boost_4_Unlock", 4, Tavo::FTUE_ARROW_LEFT}, {"Boost_5_Unlock", 2, Tavo::FTUE_ARROW_RIGHT}};
    FTUEManager& m = Manager();
    for (int32_t i = 0; i < 5; ++i)
        screens.targets["BoostLoadOutView#" + std::to_string(i)] = FtueTest::FakeWidget(10 + i);
    for (const auto& c : cases) {
        EXPECT_EQ(Steps(c.flow).size(), 1u) << c.flow;
        auto flow = m.CreateFTUEFlowForFlowName(c.flow);
        EXPECT_EQ(flow->GetCurrentStep()->GetViewName(), "BoostLoadOutView");
        EXPECT_EQ(flow->GetCurrentStep()->GetBlockOn(), Tavo::FTUE_STEP_BLOCK_ON_TAP_B);
        m.GetController()->StartFlow(flow.get());
        EXPECT_TRUE(flow->GetTargets().empty()) << c.flow << ": shown before the intro ended";
        dispatcher.Send(FtueMessage::kBoostAnimationEnded);
        ASSERT_EQ(flow->GetTargets().size(), 1u) << c.flow;
        EXPECT_EQ(flow->GetTargets()[0].widget, FtueTest::FakeWidget(10 + static_cast<uintptr_t>(c.target))) << c.flow;
        EXPECT_EQ(flow->GetTargets()[0].arrow, c.arrow) << c.flow;
        m.GetController()->OnTap();
        EXPECT_EQ(m.GetController()->GetFlow(), nullptr) << c.flow;
    }
}

// A returning player's load-out, once its intro has played, empties the slots and highlights the
// classic boosts' cards: the load-out's numbered targets, as the load-out numbers its boosts (its
// grid cards carry no widget names, so nothing is found by a boost's name), in the order ExtraTime,
// Multiplier, Mystery, Detonator, without arrows; the slots are then shown empty.
TEST_F(FtueFlowBuilderTest, TheReturningPlayersClassicBoostsAreTheLoadOutsCards)
{
    FTUEManager& m = Manager();
    std::map<std::string, cocos2d::ui::Widget*> cards;
    for (int32_t i = 0; i < 5; ++i) {
        cocos2d::ui::Widget* card = FtueTest::FakeWidget(30 + static_cast<uintptr_t>(i));
        screens.targets["BoostLoadOutView#" + std::to_string(i)] = card;
        cards[CSBoostLoadOut::GetFTUETargetName(i)] = card;
    }
    auto flow = m.CreateFTUEFlowForFlowName("AllClassicBoostsUnlocked_Existing");
    EXPECT_TRUE(flow->IsCancelView("MainMenu"));
    ASSERT_EQ(flow->GetCurrentStep()->GetViewName(), "BoostLoadOutView");
    m.GetController()->StartFlow(flow.get());
    EXPECT_TRUE(views.overlay.clones.empty()) << "shown before the intro ended";
    dispatcher.Send(FtueMessage::kBoostAnimationEnded);
    std::vector<std::pair<cocos2d::ui::Widget*, Tavo::FTUE_ARROW>> expected;
    for (const char* boost : {"ExtraTime", "Multiplier", "Mystery", "Detonator"})
        expected.emplace_back(cards.at(boost), Tavo::FTUE_ARROW_NONE);
    EXPECT_EQ(views.overlay.clones, expected);
    EXPECT_EQ(host.actions, (std::vector<std::string>{"unequip all"}));
    EXPECT_EQ(screens.calls, (std::vector<std::string>{"load-out refreshed"}));
    m.GetController()->OnTap();
    m.GetController()->OnTap();
    EXPECT_EQ(m.GetController()->GetFlow(), nullptr);
}

TEST(FtueMessageFormatTest, TheNumberTakesTheFirstIntegerConversionOnly)
{
    EXPECT_EQ(Tavo::FormatFtueCount("%d spins", 10, 128), "10 spins");
    EXPECT_EQ(Tavo::FormatFtueCount("100%% of %i, %d and %s", 3, 0), "100% of 3, %d and %s");
    EXPECT_EQ(Tavo::FormatFtueCount("no number", 3, 0), "no number");
    EXPECT_EQ(Tavo::FormatFtueCount(std::string(200, 'x') + "%d", 5, 128), std::string(127, 'x'));
    EXPECT_EQ(Tavo::FormatFtueCount("trailing %", 5, 128), "trailing %");
}

} // namespace
