/*
 * Builds a board in play for each test, changes it through the cheat panel or a debug button, and
 * reads the result back from the engine, the board and a list of recorded calls. The fixture
 * creates the cheat manager before the board and destroys the board first, because the board is
 * entered in the manager's list for as long as it lives. Pass is the usual way in: opening the
 * panel fills the fields from the round, and closing it applies fields and pressed buttons
 * together. CheatWorld stands in for what the cheats reach outside the board, and tests change its
 * values between openings to switch behaviour. Several tests call SetUp themselves to get a fresh
 * board for each case.
 */
#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS
// The board's cheat panel and debug buttons, driven through the cheat registry as the debug screen
// drives them: fields written back, modes, the monkey switches and the gem buttons.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/core/StringUtils.h"
#include "TavoAppFramework/graphics/Graphics.h"
#include "TavoAppFramework/widgets/EditWidget.h"
#include "TavoAppFramework/widgets/UIBase.h"
#include "TavoAppFramework/widgets/WidgetContainer.h"
#include "game/core/board/Board.h"
#include "game/core/clock/KruspSpeedBonus.h"
#include "game/core/clock/TimerLogic.h"
#include "game/core/config/Config.h"
#include "game/core/gems/Gem.h"
#include "game/core/raregems/rules/RareDuduLogic.h"
#include "game/core/scoring/KruspScoreKeeper.h"
#include "game/core/tokens/CoinToken.h"
#include "game/core/tokens/CoinTokenLogic.h"
#include "game/ingame/board/debug/GameBoardCheats.h"
#include "game/ingame/board/debug/RandomMonkeyTester.h"
#include "tests/game/ingame/IngameTestDoubles.h"

namespace IngameTest {
namespace {

// What the monkey reaches beyond the board: its log lines and HUD lookups, recorded.
struct MonkeyHooks {
    std::vector<std::string> lines;
    std::vector<std::pair<std::string, Tavo::WidgetContainer*>> lookups;
    // The callbacks keep a pointer to this object, so it must stay in place and outlive the board
    // that calls them.
    void Wire(Tavo::MonkeyServices& services)
    {
        // Tag and message are joined into one line, which is the form the tests compare with, such
        // as "Setup: Starting Random Monkey Testing".
        services.logInfo = [this](const std::string& tag, const std::string& message) {
            lines.push_back(tag + ": " + message);
        };
        // The lookup is recorded with its root and then finds nothing, so tests see what was asked
        // for without building a HUD.
        services.findUiObject = [this](const std::string& path, Tavo::WidgetContainer* root) -> Tavo::UIBase* {
            lookups.emplace_back(path, root);
            return nullptr;
        };
        services.screenSizeClass = [] { return 0; };
        services.findFont = [](const std::string&) -> Tavo::Font* { return nullptr; };
    }
};

// What the cheats reach beyond the board, recorded.
struct CheatWorld {
    MonkeyHooks monkey;
    std::string selection;
    // One list for the different callbacks, so a test can check their order as well as whether
    // they ran.
    std::vector<std::string> calls;
    bool tokenGem = false;
    std::string logicName;
    Tavo::BoardCheatServices hooks;

    CheatWorld()
    {
        monkey.Wire(hooks.monkey);
        hooks.dailyChallengeSelection = [this] { return selection; };
        // Steps through a short cycle: dc-1, then dc-2, then back to no selection, from which the
        // next step is dc-1 again.
        hooks.nextDailyChallengeSelection = [](const std::string& current) -> std::string {
            return current.empty() ? "dc-1" : current == "dc-1" ? "dc-2" : "";
        };
        hooks.setDailyChallengeSelection = [this](const std::string& s) { selection = s; };
        hooks.deactivateDailyChallenge = [this] { calls.push_back("deactivate"); };
        hooks.clearSamplingKey = [this] { calls.push_back("sampling"); };
        hooks.keepDeviceAwake = [this](bool awake) { calls.push_back(awake ? "awake" : "sleep"); };
        hooks.unequipRareGem = [this] { calls.push_back("unequip"); };
        hooks.loadResourceGroup = [this](const std::string& group) { calls.push_back("load " + group); };
        hooks.debugEquipRareGem = [this](int32_t id) { calls.push_back("equip " + std::to_string(id)); };
        // These callbacks read the members when they are called, so a test can change the rare gem
        // while the board lives and see it at the next use.
        hooks.rareGemLogicName = [this] { return logicName; };
        hooks.isTokenRareGem = [this] { return tokenGem; };
        hooks.tokensEarnedAndGoal = [] { return std::pair<int32_t, int32_t>{3, 8}; };
        hooks.characterTokenValues = [] { return std::string("5,10,20"); };
        hooks.characterPercentage = [] { return 40; };
        hooks.setNinePickerPrize = [this](int32_t value) { calls.push_back("prize " + std::to_string(value)); };
    }
    // The callbacks hold the address of this object. A copy's callbacks would go on writing into
    // the original, so copying is ruled out.
    CheatWorld(const CheatWorld&) = delete;
    CheatWorld& operator=(const CheatWorld&) = delete;
};

class Challenge : public Tavo::IDailyChallengeService {
public:
    bool IsRunning() const override { return running; }
    // Public so that a test can start and stop the challenge while the board keeps its pointer to
    // this object.
    bool running = false;
};

class ChangedCharacter : public Tavo::IBoardCharacter {
public:
    bool HasCharacterChanged() const override { return true; }
};

class BoardCheatsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Tests also call SetUp while a board exists. That board must go before the engine it
        // refers to is replaced below.
        board.reset();
        // Only the recorded calls start afresh. The selection, the gem's name and the sound log
        // keep their contents when a test calls SetUp again.
        world.calls.clear();
        cheats = Tavo::CheatManager::CreateInstance();
        engine = MakeBoardEngine(3000);
        // The test's own callbacks and challenge are added to this set of services. They are
        // passed as pointers to fixture members, which outlive the board.
        Tavo::BoardServices s = services.Services();
        s.cheats = &world.hooks;
        s.dailyChallenge = &challenge;
        setup.seed = 31;
        board = std::make_unique<Tavo::GameBoard>(*engine, Tavo::TRect<int>{0, 0, 640, 640}, s, setup, nullptr, character);
        for (int i = 0; i < 400; ++i) board->UpdateStep();  // into play, the clock running
    }
    void TearDown() override {
        // The board takes itself off the manager's list when it is destroyed, so the manager has
        // to be there until after this line.
        board.reset();
        Tavo::CheatManager::DestroyInstance();
    }

    // Opens the panel, writes the fields, presses the buttons and closes it.
    void Pass(const std::vector<std::pair<std::string, std::string>>& fields, const std::vector<std::string>& pressed,
              bool cancelled = false) {
        cheats->OpenScreen();
        // A name that matches no entry is skipped without an error, so a misspelt field or button
        // shows up only in the checks that follow. Fields not named here keep what the panel put
        // in them on opening, and are applied with that value.
        for (Tavo::CheatEntry& entry : cheats->mEntries) {
            for (const auto& [name, text] : fields) {
                // The cast to an edit widget relies on this check of the kind: a button's entry
                // has a button widget behind it.
                if (entry.name == name && entry.kind != Tavo::CheatKind::Button)
                    static_cast<Tavo::EditWidget*>(entry.widget)->mText = Tavo::NarrowToWideString(text);
            }
            for (const std::string& name : pressed) {
                if (entry.name == name && entry.kind == Tavo::CheatKind::Button) entry.pressed = true;
            }
        }
        cheats->CloseScreen(cancelled);
    }
    std::string ButtonLabel(const std::string& name) const {
        for (const Tavo::CheatEntry& entry : cheats->mEntries) {
            if (entry.name == name && entry.kind == Tavo::CheatKind::Button)
                return Tavo::WideToNarrowString(static_cast<Tavo::ButtonWidget*>(entry.widget)->mLabel);
        }
        // A text no button carries, so a missing entry fails the comparison with a readable
        // message.
        return "<missing>";
    }
    bool HasEntry(const std::string& name) const {
        for (const Tavo::CheatEntry& entry : cheats->mEntries) {
            if (entry.name == name) return true;
        }
        return false;
    }
    // Selects the first gem (row-major) whose colour is or is not `colour`.
    KruspCore::Gem* SelectGem(int colour, bool equal) {
        for (int row = 0; row < 8; ++row) {
            for (int column = 0; column < 8; ++column) {
                KruspCore::Gem* gem = engine->GetBoard()->GetGem(row, column);
                // Skips a gem when the colour test does not come out as asked. SelectGem(3, true)
                // passes over the gems of other colours, SelectGem(3, false) over those of colour
                // 3.
                if (gem == nullptr || (gem->GetColor() == colour) != equal) continue;
                board->MouseDown(static_cast<int>((column + 0.5f) * board->GetCellWidth()),
                                 static_cast<int>((row + 0.5f) * board->GetCellHeight()), 1);
                // A touch need not end in a selection: touching the selected gem again deselects
                // it. The search then goes on, and callers cancel an old selection first to start
                // cleanly.
                if (board->GetSelectedGem() == gem) return gem;
            }
        }
        return nullptr;
    }
    Tavo::GameBoardCheats& Cheats() { return *board->GetCheats(); }

    Tavo::CheatManager* cheats = nullptr;
    // Not owned. SetUp passes it to the board's constructor, so a test that sets it must call
    // SetUp again for it to count.
    Tavo::IBoardCharacter* character = nullptr;
    CheatWorld world;
    Challenge challenge;
    RecordingServices services;
    Tavo::BoardRoundSetup setup;
    // Declared before the board so that it is destroyed after it, as the board holds a reference
    // to it.
    std::unique_ptr<KruspCore::KruspLogic> engine;
    std::unique_ptr<Tavo::GameBoard> board;
};

TEST_F(BoardCheatsTest, OpeningThePanelShowsTheRoundAndFreezesIt) {
    cheats->OpenScreen();
    int32_t time = -1;
    int64_t score = -1;
    ASSERT_TRUE(cheats->GetIntValue("Time", time));
    ASSERT_TRUE(cheats->GetInt64Value("Score", score));
    EXPECT_EQ(time, engine->GetTimerLogic()->GetRemaining());
    EXPECT_EQ(score, engine->GetScoreKeeper()->GetTotal());
    int32_t speed = -1;
    ASSERT_TRUE(cheats->GetIntValue("Current Speed Boost (%)", speed));
    // Shown as whole percent above the base speed, with the fraction cut off: a factor of 1.5
    // times the base reads 50, and the base itself reads 0.
    EXPECT_EQ(speed, static_cast<int32_t>((engine->GetSpeedFactor() / engine->GetConfig()->baseSpeedFactor - 1.0f) * 100.0f));
    // Entries are found by a fixed name, while the label on the button changes with the state.
    // Both labels here are the ones for nothing chosen yet.
    EXPECT_EQ(ButtonLabel("Monkey: DYNAMIC GEM"), "Monkey: Each Gem");
    EXPECT_EQ(ButtonLabel("DAILY CHALLENGE"), "DAILY CHALLENGE: current");
    EXPECT_FALSE(HasEntry("TokensEarned")) << "only with a token rare gem";
    EXPECT_FALSE(HasEntry("Character RG Values")) << "only once the character changed";
    EXPECT_TRUE(board->IsFrozen());

    // A frozen round does not move.
    const int32_t before = engine->GetTimerLogic()->GetRemaining();
    for (int i = 0; i < 20; ++i) board->UpdateStep();
    EXPECT_EQ(engine->GetTimerLogic()->GetRemaining(), before);

    // Cancelling only thaws it.
    cheats->CloseScreen(true);
    EXPECT_FALSE(board->IsFrozen());
    EXPECT_EQ(engine->GetTimerLogic()->GetRemaining(), before);

    // The panel asks for the token gem when it opens, so the same board gains the entry at the
    // next opening.
    world.tokenGem = true;
    cheats->OpenScreen();
    EXPECT_EQ(ButtonLabel("TokensEarned"), "TokensEarned: 3 of 8");
    cheats->CloseScreen(true);

    // Once the character has changed, its token values and percentage are shown too.
    ChangedCharacter changed;
    // The character goes in through the constructor, so the board has to be built again.
    character = &changed;
    SetUp();
    cheats->OpenScreen();
    std::string values;
    int32_t percentage = 0;
    EXPECT_TRUE(cheats->GetTextValue("Character RG Values", values));
    EXPECT_TRUE(cheats->GetIntValue("Character RG Percentage", percentage));
    EXPECT_EQ(values, "5,10,20");
    EXPECT_EQ(percentage, 40);
    cheats->CloseScreen(true);
    // The character is a local of this test and would be gone before TearDown runs, so the board
    // that points to it is destroyed here.
    board.reset();
}

TEST_F(BoardCheatsTest, ClosingThePanelWritesTheFieldsBack) {
    struct Case {
        std::string name;
        std::vector<std::pair<std::string, std::string>> fields;
        std::vector<std::string> pressed;
        int32_t timeLeft;  // -1: unchanged
    };
    // The cases are written against this reading but run on boards built anew, so they rely on
    // each SetUp reaching the same time after its 400 updates.
    const int32_t left = engine->GetTimerLogic()->GetRemaining();
    ASSERT_GT(left, 1000);
    const Case cases[] = {
        {"end now", {}, {"EndGameNow"}, Tavo::GameBoardCheats::kEndGameNowTime},
        {"time forward", {{"Time", std::to_string(left - 300)}}, {}, left - 300},
        {"time above left", {{"Time", std::to_string(left + 500)}}, {}, -1},
    };
    for (const Case& c : cases) {
        SetUp();
        const int32_t now = engine->GetTimerLogic()->GetRemaining();
        Pass(c.fields, c.pressed);
        EXPECT_EQ(engine->GetTimerLogic()->GetRemaining(), c.timeLeft < 0 ? now : c.timeLeft) << c.name;
        EXPECT_FALSE(board->IsFrozen()) << c.name;
        TearDown();
    }
    // The last case ended with TearDown, which destroyed both board and manager, so the remaining
    // checks need a new pair.
    SetUp();
    const int64_t target = engine->GetScoreKeeper()->GetTotal() + 12345;
    // The score and time fields hold totals, not amounts to add. The panel works out the
    // difference, so a target 12345 above the current total adds 12345.
    Pass({{"Score", std::to_string(target)}, {"ExtraTime", "700"}, {"Current Speed Boost (%)", "50"},
          {"9-Picker Prize Value", "4"}},
         {"RemoveSampling"});
    EXPECT_EQ(engine->GetScoreKeeper()->GetTotal(), target);
    EXPECT_EQ(engine->GetTimerLogic()->GetExtraTime(), 700);
    // 50 percent on top of the base is 1.5 times the base, the reverse of the figure shown when
    // the panel opens.
    EXPECT_FLOAT_EQ(engine->GetSpeedFactor(), 1.5f * engine->GetConfig()->baseSpeedFactor);
    EXPECT_EQ(world.calls, (std::vector<std::string>{"prize 4", "sampling"}));
    // Lower values take the difference back; a mistyped huge score moves it by one step only.
    Pass({{"ExtraTime", "200"}, {"Score", std::to_string(target - 345)}}, {});
    EXPECT_EQ(engine->GetTimerLogic()->GetExtraTime(), 200);
    EXPECT_EQ(engine->GetScoreKeeper()->GetTotal(), target - 345);
    // The difference is far beyond 32 bits. It is limited to INT32_MAX, 2147483647 points, so the
    // score rises by that much and does not wrap around.
    Pass({{"Score", "9000000000000000000"}}, {});
    EXPECT_EQ(engine->GetScoreKeeper()->GetTotal(), target - 345 + INT32_MAX);

    // The timed rare gem's speed counter is switched only for that gem.
    Pass({}, {"TokenMetaGame"});
    // The button has no effect until the rare gem's logic is named TicToc. From then on each press
    // switches the counter over.
    EXPECT_FALSE(board->ShowsSpeedCounter());
    world.logicName = "TicToc";
    Pass({}, {"TokenMetaGame"});
    EXPECT_TRUE(board->ShowsSpeedCounter());
    Pass({}, {"TokenMetaGame"});
    EXPECT_FALSE(board->ShowsSpeedCounter());
}

TEST_F(BoardCheatsTest, ModesAndTheFirstPressedActionButton) {
    struct Case {
        std::vector<std::string> pressed;
        bool stepMode, debugPanel;
    };
    const Case cases[] = {
        {{"Run", "Edit"}, false, false},
        {{"StepCheat", "Edit"}, true, false},
        {{"Edit", "Monkey Random"}, false, true},
        {{"RareGemTest"}, false, true},
    };
    for (const Case& c : cases) {
        SetUp();
        Pass({}, c.pressed);
        EXPECT_EQ(board->IsStepMode(), c.stepMode) << c.pressed.front();
        EXPECT_EQ(board->IsDebugPanelOpen(), c.debugPanel) << c.pressed.front();
        EXPECT_FALSE(board->GetMonkey()->IsRunning()) << "a mode button wins over the monkey";
        // The panel's buttons follow the panel; STEP and STEP 10 follow step mode alone.
        for (const Tavo::ButtonWidget* button : Cheats().GetDebugButtons()) {
            // The two step buttons have to stay reachable while the panel is closed, since step
            // mode needs them to move the round at all.
            const bool stepButton =
                button->mId == Tavo::GameBoardCheats::kStep || button->mId == Tavo::GameBoardCheats::kStepTen;
            EXPECT_EQ(button->mVisible, stepButton ? c.stepMode : c.debugPanel)
                << c.pressed.front() << " " << button->mId;
        }
        TearDown();
    }
    SetUp();
    Pass({}, {"RareGemTest"});
    // The prize field is applied on closing even though nobody changed it, so "prize 0" comes
    // ahead of what the button did.
    EXPECT_EQ(world.calls, (std::vector<std::string>{"prize 0", "load RareGemOffer"}));

    // Step mode runs only the granted steps.
    Pass({}, {"StepCheat"});
    const int32_t left = engine->GetTimerLogic()->GetRemaining();
    // With no steps granted, 30 updates leave the clock where it was.
    for (int i = 0; i < 30; ++i) board->UpdateStep();
    EXPECT_EQ(engine->GetTimerLogic()->GetRemaining(), left);
    // Ten steps are granted and 30 updates follow. The first ten use them up and the other 20 do
    // nothing, so the clock loses exactly 10.
    Cheats().ButtonDepress(Tavo::GameBoardCheats::kStepTen);
    for (int i = 0; i < 30; ++i) board->UpdateStep();
    EXPECT_EQ(engine->GetTimerLogic()->GetRemaining(), left - 10);
}

TEST_F(BoardCheatsTest, DailyChallengeAndMonkeyGemButtonsRelabelThemselves) {
    // A list of two known gems replaces the engine's, so the labels can be written out and the
    // cycle is complete after three presses.
    board->GetMonkey()->SetRareGems({"zuvevadod", "vozevor"});
    Pass({}, {"DAILY CHALLENGE"});
    EXPECT_EQ(world.selection, "dc-1");
    Pass({}, {"DAILY CHALLENGE"});
    EXPECT_EQ(world.selection, "dc-2");
    cheats->OpenScreen();
    EXPECT_EQ(ButtonLabel("DAILY CHALLENGE"), "DAILY CHALLENGE: dc-2");
    cheats->CloseScreen(true);

    const std::vector<std::string> labels = {"Monkey: ZUVEVADOD", "Monkey: VOZEVOR", "Monkey: Each Gem"};
    // The press is applied on closing, and the label is read at the next opening, so each step
    // needs two passes through the panel.
    for (const std::string& label : labels) {
        Pass({}, {"CYCLE Monkey RG"});
        cheats->OpenScreen();
        EXPECT_EQ(ButtonLabel("Monkey: DYNAMIC GEM"), label);
        cheats->CloseScreen(true);
    }
    // Cycling only chooses the gem; it does not start the monkey.
    EXPECT_FALSE(board->GetMonkey()->IsRunning());
}

// Left to the board, the monkey's gems are the rules engine's rare gems in its order: the cycle
// button steps through each of them, then back to every gem in turn.
TEST_F(BoardCheatsTest, TheMonkeyCyclesThroughTheRulesEnginesRareGems)
{
    std::vector<std::string> labels;
    // The expected labels are taken from the engine's own list in its order, so the test still
    // holds when gems are added to it.
    for (const auto& entry : engine->GetRareDuduLogic()->GetAll())
        labels.push_back("Monkey: " + Tavo::UppercaseString(entry.first));
    // With an empty list the loop would check nothing but the last label, so that case fails here.
    ASSERT_FALSE(labels.empty());
    labels.push_back("Monkey: Each Gem");
    for (const std::string& label : labels) {
        Pass({}, {"CYCLE Monkey RG"});
        cheats->OpenScreen();
        EXPECT_EQ(ButtonLabel("Monkey: DYNAMIC GEM"), label);
        cheats->CloseScreen(true);
    }
}

TEST_F(BoardCheatsTest, TheBoardHandsTheMonkeyItsServicesAndHudRoot) {
    Tavo::WidgetContainer hud;
    board->SetHudRoot(&hud);
    // No graphics object is needed here, because with the monkey off the overlay draws and looks
    // up nothing.
    board->DrawMonkeyOverlay(nullptr);
    EXPECT_TRUE(world.monkey.lookups.empty()) << "no overlay while the monkey is off";
    Pass({}, {"Monkey Random"});
    ASSERT_TRUE(board->GetMonkey()->IsRunning());
    EXPECT_EQ(world.monkey.lines, (std::vector<std::string>{"Setup: Starting Random Monkey Testing"}));
    Tavo::Graphics g;
    board->DrawMonkeyOverlay(&g);
    ASSERT_FALSE(world.monkey.lookups.empty());
    // The pair shows two things at once: the lookup went through the test's callback, and it
    // started from the root given to SetHudRoot.
    EXPECT_EQ(world.monkey.lookups.front(), std::make_pair(std::string("timer"), &hud));
}

// The speed counter of a timed rare gem: it counts the moves of the rules engine's speed chain,
// refreshes the screen at each step while shown, and adds one bonus for every ten moves of a chain.
TEST_F(BoardCheatsTest, TheSpeedCounterCountsTheChainAndPaysEveryTenMoves) {
    KruspCore::KruspSpeedBonus* speed = engine->GetSpeedBonus();
    const KruspCore::Config& config = *engine->GetConfig();
    int refreshes = 0;
    std::vector<std::string> lookups;
    // Records the counter's lookups and refreshes in place of a real screen. Returning no widget
    // leaves the drawing without a target, but the paths are still noted.
    Cheats().SetSpeedCounterScreen(
        [&](const std::string& path) -> Tavo::UIBase* {
            lookups.push_back(path);
            return nullptr;
        },
        [&] { ++refreshes; });
    // A chain granted as a boost grants it: the moves that start a chain count at once.
    speed->AddSpeedPoints(static_cast<float>(config.speedBonusValue4 + config.speedBonusValue5), true);
    board->UpdateStep();
    ASSERT_TRUE(speed->IsActive());
    EXPECT_EQ(Cheats().GetChainCounter(), 3);
    EXPECT_EQ(refreshes, 0) << "not shown: no step";
    Tavo::Graphics g;
    board->Draw(&g);
    EXPECT_TRUE(lookups.empty());

    world.logicName = "TicToc";
    // The chain must survive this pass through the panel, as the first count in the loop is 4 and
    // not 1.
    Pass({}, {"TokenMetaGame"});
    ASSERT_TRUE(board->ShowsSpeedCounter());
    KruspCore::KruspScoreKeeper* keeper = engine->GetScoreKeeper();
    for (int count = 4; count <= 12; ++count) {
        const int64_t before = keeper->GetTotal();
        speed->AddSpeedPoints(static_cast<float>(config.speedBonusValue5), false);  // one more counted move
        board->UpdateStep();
        ASSERT_TRUE(speed->IsActive()) << count;
        EXPECT_EQ(Cheats().GetChainCounter(), count);
        // The three moves before the counter was shown refreshed nothing, so count 4 is the first
        // refresh and count 12 the ninth.
        EXPECT_EQ(refreshes, count - 3);
        // The bonus falls due at the tenth move alone and is 1000 times the multiplier, so a
        // multiplier of 2 gives 2000. At other counts the total must not move, which also shows
        // that these speed points add no score themselves.
        const int64_t bonus = count == 10 ? static_cast<int64_t>(engine->GetMultiplier()) * 1000 : 0;
        EXPECT_EQ(keeper->GetTotal() - before, bonus) << count;
        if (count == 10) {
            EXPECT_EQ(Cheats().GetCounterFlashTicks(), 100);
            EXPECT_EQ(Cheats().GetCounterFlashValue(), bonus);
        }
    }
    // The flash was set to 100 at count 10 and loses one per update. Counts 11 and 12 took one
    // each.
    EXPECT_EQ(Cheats().GetCounterFlashTicks(), 98);
    board->Draw(&g);
    EXPECT_EQ(lookups, (std::vector<std::string>{"timer", "score"}));

    speed->Stop();
    // The counter follows the chain in the board's update, so the stop shows there only after one
    // more.
    board->UpdateStep();
    EXPECT_EQ(Cheats().GetChainCounter(), 0);
}

TEST_F(BoardCheatsTest, TheMonkeyButtonsSwitchTheMonkeyAndRestartTheRound) {
    Pass({}, {"Monkey Random"});
    EXPECT_TRUE(board->GetMonkey()->IsRunning());
    // The monkey starts its count from nothing before the new round begins, so this is 1 and not
    // 2. The tick count of 0 confirms that the round is new after the 400 updates in SetUp.
    EXPECT_EQ(board->GetRoundsStarted(), 1) << "the round counter starts again with the new round";
    EXPECT_EQ(board->GetTickCount(), 0);
    EXPECT_EQ(world.calls, (std::vector<std::string>{"prize 0", "awake", "unequip"}));
    // Any monkey button stops a running monkey, so this press of a different one ends it and does
    // not change its mode.
    Pass({}, {"Monkey: DYNAMIC GEM"});
    EXPECT_FALSE(board->GetMonkey()->IsRunning());
    EXPECT_EQ(world.calls.back(), "unequip");

    // A daily challenge is not handed to a monkey that is off; a running one leaves it.
    challenge.running = true;
    // Emptied so that the comparison below covers this one pass.
    world.calls.clear();
    Pass({}, {"Monkey Random"});
    EXPECT_FALSE(board->GetMonkey()->IsRunning());
    EXPECT_EQ(world.calls, std::vector<std::string>{"prize 0"}) << "nothing but the fields was applied";
    // The monkey refuses to start during a challenge, so it is started first and the challenge
    // switched on afterwards to reach the other case.
    challenge.running = false;
    Pass({}, {"Monkey Random"});
    challenge.running = true;
    Pass({}, {"Monkey Random"});
    EXPECT_FALSE(board->GetMonkey()->IsRunning());
    // A press while both are running ends the challenge, and the monkey is off afterwards.
    EXPECT_EQ(world.calls.back(), "deactivate");

    // Debug button 18 stops the monkey and restarts the round.
    challenge.running = false;
    Pass({}, {"Monkey Random"});
    ASSERT_TRUE(board->GetMonkey()->IsRunning());
    const int32_t rounds = board->GetRoundsStarted();
    Cheats().ButtonDepress(Tavo::GameBoardCheats::kStopMonkey);
    EXPECT_FALSE(board->GetMonkey()->IsRunning());
    // Here the count goes on by one, unlike the start of the monkey, which sets it back.
    EXPECT_EQ(board->GetRoundsStarted(), rounds + 1);
}

TEST_F(BoardCheatsTest, GemButtonsToggleTheSelectedGem) {
    // Without a selected gem nothing happens.
    board->CancelSelection();
    for (int id : {0, 1, 2, 3, 4}) Cheats().ButtonDepress(id);
    services.sound.log.clear();
    // ButtonPress gives just the click. The action belongs to ButtonDepress, which the other
    // checks call.
    Cheats().ButtonPress(2);
    EXPECT_EQ(services.sound.log, std::vector<std::string>{"play_click"});

    // Each kind comes with what a gem of that kind is made with in play: the flame's and the
    // star's creation sounds, the multiplier's ring.
    struct Case {
        int button;
        int kind;
        const char* madeSound;
    };
    for (const Case c :
         {Case{1, KruspCore::kGemMultiplier, nullptr}, Case{2, KruspCore::kGemFlame, "play_flamegem_created"},
          Case{3, KruspCore::kGemStar, "play_stargem_created"}, Case{4, KruspCore::kGemHypercube, nullptr}}) {
        // The gem from the last pass may still be selected, and touching it again would deselect
        // it.
        board->CancelSelection();
        // Takes the first gem whose colour is not -1. The previous pass switched its gem back, so
        // the same one may come up again and must be a normal gem.
        KruspCore::Gem* gem = SelectGem(-1, false);
        ASSERT_NE(gem, nullptr);
        ASSERT_EQ(gem->GetKind(), KruspCore::kGemNormal);
        // Removes the sound of the selecting touch, so what is searched below was caused by the
        // button.
        services.sound.log.clear();
        Cheats().ButtonDepress(c.button);
        EXPECT_EQ(gem->GetKind(), c.kind) << "button " << c.button;
        const auto& heard = services.sound.log;
        if (c.madeSound != nullptr)
            EXPECT_NE(std::find(heard.begin(), heard.end(), c.madeSound), heard.end()) << "button " << c.button;
        if (c.kind == KruspCore::kGemMultiplier) {
            const auto& rings = board->GetMultiplierRings();
            // Exactly one ring has to belong to this gem: none would leave the multiplier
            // unmarked, and two would mean it was made twice.
            EXPECT_EQ(std::count_if(rings.begin(), rings.end(), [gem](const auto& ring) { return ring->gem == gem; }),
                      1);
        }
        Cheats().ButtonDepress(c.button);
        EXPECT_EQ(gem->GetKind(), KruspCore::kGemNormal) << "button " << c.button << " pressed twice";
    }

    // Coins only on colour 3: placed, then collected and taken off.
    board->CancelSelection();
    KruspCore::Gem* other = SelectGem(3, false);
    ASSERT_NE(other, nullptr);
    Cheats().ButtonDepress(Tavo::GameBoardCheats::kCoin);
    EXPECT_EQ(other->GetTags().count(KruspCore::CoinTokenLogic::kCoinTag), 0u);
    board->CancelSelection();
    KruspCore::Gem* three = SelectGem(3, true);
    ASSERT_NE(three, nullptr);
    // Counted before the coin is placed, because placing must not collect it; the one extra token
    // has to come from the second press.
    const size_t collected = engine->GetCoinTokenLogic()->GetCollectedTokens().size();
    Cheats().ButtonDepress(Tavo::GameBoardCheats::kCoin);
    ASSERT_EQ(three->GetTags().count(KruspCore::CoinTokenLogic::kCoinTag), 1u);
    Cheats().ButtonDepress(Tavo::GameBoardCheats::kCoin);
    // The second press does not just remove the coin. It goes through collection, so the tag is
    // gone and the newest collected token is marked as collected.
    EXPECT_EQ(three->GetTags().count(KruspCore::CoinTokenLogic::kCoinTag), 0u);
    ASSERT_EQ(engine->GetCoinTokenLogic()->GetCollectedTokens().size(), collected + 1);
    EXPECT_TRUE(engine->GetCoinTokenLogic()->GetCollectedTokens().back()->collected);
}

TEST_F(BoardCheatsTest, NumberedButtonsStepEquipAndToggleMonkeyOptions) {
    Cheats().ButtonDepress(Tavo::GameBoardCheats::kStep);
    // A step button sets the number of steps and does not add to it: 10 after 1 leaves 10, not 11.
    EXPECT_EQ(board->GetStepsLeft(), 1);
    Cheats().ButtonDepress(Tavo::GameBoardCheats::kStepTen);
    EXPECT_EQ(board->GetStepsLeft(), 10);
    // These four ids are passed on unchanged as the number of the gem to equip.
    for (int id = 9; id <= 12; ++id) Cheats().ButtonDepress(id);
    EXPECT_EQ(world.calls, (std::vector<std::string>{"equip 9", "equip 10", "equip 11", "equip 12"}));
    const int32_t options = board->GetMonkeyOptions();
    // From id 13 on, each button flips one option bit, counted from the lowest: 13 flips bit 0 and
    // 17 flips bit 4, together 0b10001. Pressing 17 again puts bit 4 back and leaves bit 0
    // flipped.
    Cheats().ButtonDepress(13);
    Cheats().ButtonDepress(17);
    EXPECT_EQ(board->GetMonkeyOptions(), options ^ 0b10001);
    Cheats().ButtonDepress(17);
    EXPECT_EQ(board->GetMonkeyOptions(), options ^ 0b00001);
    const int32_t rounds = board->GetRoundsStarted();
    Cheats().ButtonDepress(Tavo::GameBoardCheats::kReset);
    EXPECT_EQ(board->GetRoundsStarted(), rounds + 1);
    Cheats().ButtonDepress(99);  // unknown ids do nothing
    EXPECT_EQ(board->GetRoundsStarted(), rounds + 1);
}

TEST_F(BoardCheatsTest, TheBoardLeavesTheRegistryWithItsButtons) {
    ASSERT_EQ(cheats->mCheaters.size(), 1u);
    EXPECT_EQ(Cheats().GetDebugButtons().size(), 9u);
    // The manager outlives the board here, so its list can still be read. An entry left in it
    // would point to a destroyed board the next time the panel opened.
    board.reset();
    EXPECT_TRUE(cheats->mCheaters.empty());
}

}  // namespace
}  // namespace IngameTest

#endif  // TAVO_DEBUG_TOOLS
